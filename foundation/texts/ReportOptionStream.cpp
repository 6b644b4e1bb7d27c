/*
 * Parses and writes semicolon-separated records kept in one string. A single scanner, readRecord,
 * serves both the cursor and the static ReadRecords. First takes the first record as header and
 * lets Next load the first data record; lookups by name then go through the lower-cased header
 * names. After SetText no record is loaded, so First, or Locate which calls it, must run before
 * values can be read.
 */
#include "foundation/texts/ReportOptionStream.h"

// ReadRecords skips lines equal to this text, while First accepts whatever header line the text
// brings.
const QString TZPReportOptionStream::Header = QStringLiteral("Typ;Name;Text;Wert;Notiz;Format");

namespace {

const QChar kSep(u';');
const QChar kQuote(u'"');

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// Whether the quote at i closes a quoted field: after it, blanks aside, come the separator, a line end
// or the end of the text. A quote followed by anything else is a quote of the value (older writers did
// not double them).
bool quoteCloses(const QString& text, qsizetype i)
{
    // In "5" x"; the quote after 5 meets x beyond the blank and stays in the value, while the
    // quote after x meets the separator and closes the field. NUL characters count as blanks here.
    qsizetype j = i + 1;
    while (j < text.size() && (text[j] == u' ' || text[j] == QChar(0)))
        ++j;
    return j >= text.size() || text[j] == kSep || isLineEnd(text[j]);
}

} // namespace

void TZPReportOptionStream::SetText(const QString& text)
{
    m_text = text;
    m_pos = 0;
    // A text that is not empty is not at its end although no record is loaded yet; record number 0
    // marks this state and makes the field getters return empty text.
    m_eof = text.isEmpty();
    m_recNo = 0;
    m_headerText.clear();
    m_fieldNames.clear();
    m_values.clear();
    m_recordText.clear();
    m_recordFieldCount = 0;
    m_recordLine = 0;
    m_countedPos = 0;
    m_countedLines = 0;
}

void TZPReportOptionStream::Clear() { SetText(QString()); }

void TZPReportOptionStream::WriteLine(const QString& line)
{
    // The cursor and m_eof stay as they are, so First must run before lines written to an empty
    // stream can be read.
    m_text += line;
    m_text += QLatin1String("\r\n");
}

void TZPReportOptionStream::WriteOption(const QString& typ, const QString& name, const QString& text,
                                        const QString& wert, const QString& notiz, const QString& format)
{
    // No header is written here. A list meant for First needs one as its first line, or its first
    // option is taken for the header.
    WriteLine(QuoteField(typ) + kSep + QuoteField(name) + kSep + QuoteField(text) + kSep + QuoteField(wert, true) +
              kSep + QuoteField(notiz, true) + kSep + QuoteField(format));
}

QString TZPReportOptionStream::QuoteField(const QString& field, bool forceQuotes)
{
    const bool needs = field.contains(kSep) || field.contains(kQuote) || field.contains(u'\r') ||
                       field.contains(u'\n');
    if (!needs && !forceQuotes) return field;
    QString doubled = field;
    // The value a"b is written as "a""b", which readRecord turns back into a"b.
    doubled.replace(kQuote, QLatin1String("\"\""));
    return kQuote + doubled + kQuote;
}

QString TZPReportOptionStream::JoinFields(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << QuoteField(f);
    return out.join(kSep);
}

bool TZPReportOptionStream::readRecord(QStringList& fields, QString& raw)
{
    fields.clear();
    // empty lines are no records
    while (m_pos < m_text.size() && (isLineEnd(m_text[m_pos]) || m_text[m_pos] == QChar(0)))
        ++m_pos;
    if (m_pos >= m_text.size()) return false;
    const qsizetype start = m_pos;
    // After First has moved the cursor back, the count may lie beyond this record and starts over.
    // Otherwise just the stretch since the last record is counted, so a full pass looks at each
    // character once for this.
    if (start < m_countedPos) {
        m_countedPos = 0;
        m_countedLines = 0;
    }
    for (; m_countedPos < start; ++m_countedPos) {
        const QChar c = m_text[m_countedPos];
        // CR LF counts once, at its LF; a CR without LF counts by itself. Breaks inside quoted
        // values count too, so the number matches the line in the text.
        if (c == u'\n' ||
            (c == u'\r' && (m_countedPos + 1 >= m_text.size() || m_text[m_countedPos + 1] != u'\n')))
            ++m_countedLines;
    }
    m_recordLine = m_countedLines + 1;
    QString cur;
    bool quoted = false;
    bool fieldStart = true;
    qsizetype i = m_pos;
    for (; i < m_text.size(); ++i) {
        const QChar c = m_text[i];
        // Inside quotes separators and line ends belong to the value, so one record may span
        // several lines.
        if (quoted) {
            if (c != kQuote) {
                cur += c;
            } else if (i + 1 < m_text.size() && m_text[i + 1] == kQuote) {
                cur += kQuote; // a doubled quote
                ++i;
            } else if (quoteCloses(m_text, i)) {
                quoted = false;
            } else {
                cur += c;
            }
            continue;
        }
        if (isLineEnd(c)) break;
        if (c == kSep) {
            fields << cur;
            cur.clear();
            fieldStart = true;
            continue;
        }
        // A quote opens a quoted field only as its very first character; in a"b, or after a
        // leading blank, it is an ordinary character.
        if (c == kQuote && fieldStart && cur.isEmpty()) {
            quoted = true;
            fieldStart = false;
            continue;
        }
        if (c == QChar(0)) {
            cur += u' ';
        } else {
            cur += c;
        }
        fieldStart = false;
    }
    // The last field has no separator behind it and is added here, so "a;b;" gives three fields,
    // the third empty.
    fields << cur;
    raw = m_text.mid(start, i - start);
    while (!raw.isEmpty() && (raw.back() == u' ' || isLineEnd(raw.back())))
        raw.chop(1);
    // past the line end
    if (i < m_text.size() && m_text[i] == u'\r') ++i;
    // Together with the step before, this takes CR LF, a lone CR or a lone LF as one line end.
    if (i < m_text.size() && m_text[i] == u'\n') ++i;
    m_pos = i;
    return true;
}

void TZPReportOptionStream::First()
{
    m_pos = 0;
    m_recNo = 0;
    // Must be cleared before Next is called, which returns at once while it is set.
    m_eof = false;
    m_fieldNames.clear();
    m_headerText.clear();
    QStringList fields;
    QString raw;
    if (!readRecord(fields, raw)) {
        m_eof = true;
        m_values.clear();
        m_recordText.clear();
        return;
    }
    m_headerText = raw.trimmed();
    for (const QString& f : fields)
        m_fieldNames << f.trimmed().toLower();
    Next();
}

void TZPReportOptionStream::Next()
{
    if (m_eof) return;
    QStringList fields;
    QString raw;
    if (!readRecord(fields, raw)) {
        m_eof = true; // the cursor keeps the last record
        return;
    }
    ++m_recNo;
    m_recordText = raw;
    m_recordFieldCount = int(fields.size());
    // Cut or padded to the header's length, so that each index IndexOfField finds is valid here:
    // under six header names a record of four fields gets two empty texts.
    m_values = fields.mid(0, m_fieldNames.size());
    while (m_values.size() < m_fieldNames.size())
        m_values << QString();
}

int TZPReportOptionStream::IndexOfField(const QString& name) const
{
    // An unknown name gives -1, which GetFieldValueByIndex answers with empty text.
    return int(m_fieldNames.indexOf(name.trimmed().toLower()));
}

QString TZPReportOptionStream::GetFieldValueByIndex(int index) const
{
    if (index < 0 || index >= m_values.size() || m_recNo < 1) return {};
    return m_values[index];
}

QString TZPReportOptionStream::GetFieldValue(const QString& name) const
{
    return GetFieldValueByIndex(IndexOfField(name));
}

bool TZPReportOptionStream::Locate(const QString& fieldNames, const QStringList& values, bool caseInsensitive)
{
    First();
    return LocateNext(fieldNames, values, caseInsensitive);
}

bool TZPReportOptionStream::LocateNext(const QString& fieldNames, const QStringList& values, bool caseInsensitive)
{
    const QStringList names = fieldNames.split(kSep);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The search starts with the current record, not the one after it. To go on after a hit, call
    // Next first, or the same record is found again.
    for (; !m_eof; Next()) {
        bool match = true;
        for (qsizetype n = 0; n < names.size() && match; ++n) {
            // A name without a value in the list is compared with empty text, which an unknown
            // field name also matches.
            const QString sought = n < values.size() ? values[n] : QString();
            match = GetFieldValue(names[n]).compare(sought, cs) == 0;
        }
        if (match) return true;
    }
    return false;
}

QList<QStringList> TZPReportOptionStream::ReadRecords(const QString& text)
{
    TZPReportOptionStream stream(text);
    QList<QStringList> out;
    QStringList fields;
    QString raw;
    while (stream.readRecord(fields, raw)) {
        // Compared as a raw line and without regard to position, so a header repeated in the
        // middle of joined lists is dropped too.
        if (raw.compare(Header, Qt::CaseInsensitive) == 0) continue;
        // Short records are filled up to six fields; longer ones keep their extra fields, so
        // nothing is lost when they are written back.
        while (fields.size() < 6)
            fields << QString();
        out << fields;
    }
    return out;
}
