/*
 * Walks files held in memory record by record, in three layers: fixed-size binary records, text
 * records made of lines, and separator-delimited records below a header line. Moving the cursor
 * sets a position or a record number and leads to the virtual ReadRecord, which finds the bytes or
 * lines of the record and passes them to a parsing hook of the derived class. The binary layer
 * keeps m_pos at the start of the current record, the text layer behind it. The text layer
 * therefore counts m_recNo itself and goes back only by reading again from the start. Data has to
 * be set and First called before values are read.
 */
#include "interfaces/UnitZPStreams.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"

#include <QFile>
#include <QFileInfo>

// --- TZPFileStream

void TZPFileStream::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                               .arg(QFileInfo(fileName).fileName(), file.errorString()));
    SetData(file.readAll());
}

void TZPFileStream::SetData(const QByteArray& bytes)
{
    // Clear is virtual, so each derived class drops its own state as well. It has to come first
    // because it also empties m_data.
    Clear();
    m_data = bytes;
}

void TZPFileStream::Clear()
{
    m_data.clear();
    m_pos = 0;
    m_lastRecordEnd = 0;
    m_eof = false;
}

void TZPFileStream::EnsureLayout() const
{
    // The flag is set before the hook runs, so an InitRecordLayout that itself asks for RecordSize
    // does not recurse. The lower limit of 1 also keeps the divisions in GetRecNo and Last from
    // dividing by zero.
    if (m_layoutDone) return;
    m_layoutDone = true;
    const_cast<TZPFileStream*>(this)->InitRecordLayout();
    // a record of no bytes would never move the cursor
    if (m_recordSize < 1) const_cast<TZPFileStream*>(this)->m_recordSize = 1;
    if (m_headerSize < 0) const_cast<TZPFileStream*>(this)->m_headerSize = 0;
}

int TZPFileStream::RecordSize() const
{
    EnsureLayout();
    return m_recordSize;
}

int TZPFileStream::HeaderSize() const
{
    EnsureLayout();
    return m_headerSize;
}

void TZPFileStream::First()
{
    Seek(HeaderSize());
    ReadRecord();
}

void TZPFileStream::Next()
{
    Seek(m_pos + RecordSize());
    ReadRecord();
}

void TZPFileStream::Prior()
{
    if (Bof()) return;
    Seek(m_pos - RecordSize());
    ReadRecord();
}

// The product is formed in qsizetype, so a large record number does not overflow int.
void TZPFileStream::MoveTo(int recNo)
{
    Seek(HeaderSize() + qsizetype(recNo) * RecordSize());
    ReadRecord();
}

void TZPFileStream::Last()
{
    // The -1 keeps a file that ends exactly on a record boundary from counting one too many: with
    // a header of 10 and records of 20, 50 bytes give 39 / 20 = 1 and so position 30, as do 45
    // bytes with a partial record. Data no longer than the header gives 0, and ReadRecord then
    // sets Eof.
    const qsizetype records = (m_data.size() - 1 - HeaderSize()) / RecordSize();
    Seek(HeaderSize() + qMax(qsizetype(0), records) * RecordSize());
    ReadRecord();
}

int TZPFileStream::GetRecNo() const
{
    return int((m_pos - HeaderSize()) / RecordSize());
}

void TZPFileStream::ReadRecord()
{
    const QByteArray record = m_data.mid(m_pos, RecordSize());
    // At the end the cursor is put right behind the last record, however far a jump went, so that
    // Prior steps back onto it. Repeated calls of Next stay there too.
    if (record.isEmpty()) {
        m_eof = true;
        m_pos = m_lastRecordEnd;
        return;
    }
    m_eof = false;
    // the slot of a partial last record counts whole, so that Prior from the end finds it again
    m_lastRecordEnd = m_pos + RecordSize();
    ProcessRecord(record);
}

void TZPFileStream::RereadRecord()
{
    // Goes to a hook of its own, so a derived class can tell a second reading from a first one.
    // The cursor stays where it is, even when nothing is left.
    const QByteArray record = m_data.mid(m_pos, RecordSize());
    if (record.isEmpty()) {
        m_eof = true;
        return;
    }
    ProcessRereadRecord(record);
}

bool TZPFileStream::MatchField(int index, const QString& value, int options) const
{
    Q_UNUSED(options);
    bool ok = false;
    const int recNo = value.trimmed().toInt(&ok);
    return index == 3 && ok && recNo == GetRecNo();
}

// --- TZPTextFileStream

void TZPTextFileStream::SetData(const QByteArray& bytes)
{
    TZPFileStream::SetData(bytes);
    // Has to follow the base call, whose Clear resets both the encoding flag and the data start.
    // The three bytes of the mark are skipped here and in First, so they never show up in the
    // first line.
    m_utf8 = m_data.startsWith("\xEF\xBB\xBF");
    m_dataStart = m_utf8 ? 3 : 0;
    m_pos = m_dataStart;
}

void TZPTextFileStream::Clear()
{
    TZPFileStream::Clear();
    m_utf8 = false;
    m_dataStart = 0;
    m_recordStart = 0;
    m_lines.clear();
    m_recNo = 0;
    // nothing read yet: a text stream stands at its end until First reads
    m_eof = true;
}

void TZPTextFileStream::First()
{
    m_recNo = 0;
    m_pos = m_dataStart;
    // ReadRecord only ever sets this flag and tests it after its loop, so it must be cleared
    // before reading.
    m_eof = false;
    ReadRecord();
}

void TZPTextFileStream::Next()
{
    if (m_eof)
        return;
    // Counted before reading because parsers look at m_recNo to tell the header, record 0, from
    // data. If nothing is left, ReadRecord takes the step back.
    ++m_recNo;
    ReadRecord();
}

void TZPTextFileStream::Prior()
{
    if (m_recNo > 0)
        MoveTo(m_recNo - 1);
    m_eof = false;
}

void TZPTextFileStream::MoveTo(int recNo)
{
    // Going from record 3 to 5 reads two records; going from 3 to 1 starts over with First. A
    // number past the end stops at Eof, with m_recNo on the last record.
    if (recNo < m_recNo || m_eof)
        First();
    while (m_recNo < recNo && !m_eof)
        Next();
}

void TZPTextFileStream::Last()
{
    // Ends with Eof set, unlike the fixed-size version, which stands on the last record.
    while (!m_eof)
        Next();
}

void TZPTextFileStream::RereadRecord()
{
    // The position already lies behind the record, so it is put back after parsing; otherwise the
    // following Next would read the same lines again.
    const qsizetype keep = m_pos;
    m_pos = m_recordStart;
    ParseRecord();
    m_pos = keep;
}

bool TZPTextFileStream::ReadLine(QString& line)
{
    if (m_pos >= m_data.size())
        return false;
    qsizetype end = m_pos;
    const qsizetype size = m_data.size();
    const char* bytes = m_data.constData();
    // Searching the raw bytes before decoding works for both encodings, as no byte of a multi-byte
    // UTF-8 character equals a line feed or form feed.
    while (end < size && bytes[end] != '\n' && bytes[end] != '\f')
        ++end;
    QByteArray raw = m_data.mid(m_pos, end - m_pos);
    // Skips the line end if there is one. "a\nb" gives "a" and moves to 2, then "b" and moves to
    // 3, the size, where the next call returns false. A final line feed adds no empty line.
    m_pos = end < size ? end + 1 : end;
    raw.replace('\r', QByteArray());
    raw.replace('\0', ' ');
    line = DecodeLine(raw);
    return true;
}

QString TZPTextFileStream::DecodeLine(const QByteArray& bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : CodePage::fromWindows1252(bytes);
}

void TZPTextFileStream::ReadRecord()
{
    m_recordStart = m_pos;
    m_lines.clear();
    QString line;
    // Asked before the first line is read, so IsRecordComplete must return false for empty
    // m_lines. A record still incomplete when the data ends is not parsed.
    while (!IsRecordComplete()) {
        if (!ReadLine(line)) {
            m_eof = true;
            break;
        }
        m_lines.append(line);
    }
    if (m_eof) {
        if (m_recNo > 0)
            --m_recNo;
        return;
    }
    ParseRecord();
}

// --- TZPCSVFileStream

namespace {

// The next character after pos that is not a blank, CR, LF or NUL; a null character at the end.
QChar csvNextSignificant(const QString& text, qsizetype pos)
{
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(0))
            return c;
    }
    return QChar();
}

QString csvStripQuotes(const QString& value)
{
    // Removes one pair of equal quotes, single or double. A lone quote character stays, and so do
    // quotes inside: "a""b" gives a""b.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString csvTrimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0) {
        const QChar c = text.at(n - 1);
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            break;
        --n;
    }
    return text.left(n);
}

} // namespace

void TZPCSVFileStream::Clear()
{
    // The separator and OnHeaderRead are left alone, so both can be set before the data is loaded.
    TZPTextFileStream::Clear();
    m_headerText.clear();
    m_headerComment.clear();
    m_recordText.clear();
    m_fieldNames.clear();
    m_values.clear();
}

void TZPCSVFileStream::First()
{
    m_headerText.clear();
    m_headerComment.clear();
    m_fieldNames.clear();
    m_values.clear();
    m_recordText.clear();
    TZPTextFileStream::First();
    // The base call has read the header as record 0. With no data record below it, Next sets Eof,
    // the number falls back to 0 and the values stay empty.
    if (!m_eof)
        Next();
}

// Decides whether a quoted value is still open, in which case the record goes on in the next line.
// All lines so far are scanned again each time: x;"one leaves the quote open, and adding two";y
// closes it because a separator follows the quote. A quote opens a value only after a separator,
// so never in the first field.
bool TZPCSVFileStream::IsRecordComplete()
{
    if (m_lines.isEmpty())
        return false;
    int quotes = 0;
    bool afterSeparator = false;
    bool inQuotes = false;
    const QString text = m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            ++quotes;
            if (afterSeparator || inQuotes) {
                const QChar next = csvNextSignificant(text, i);
                if (afterSeparator || (!next.isNull() && next == m_separator))
                    inQuotes = !inQuotes;
                else if (next.isNull() && quotes % 2 == 0)
                    inQuotes = !inQuotes;
            }
        } else if (c == m_separator) {
            afterSeparator = true;
        } else if (c != QLatin1Char(' ')) {
            afterSeparator = false;
        }
    }
    return !inQuotes;
}

void TZPCSVFileStream::ParseRecord()
{
    m_recordText = csvTrimRight(m_lines.join(QStringLiteral("\r\n")));
    if (m_recNo == 0) {
        m_headerText = m_recordText;
        // Must run before the split, or the text in braces would end up in the field names.
        ExtractHeaderComment();
        m_fieldNames.clear();
        const QStringList parts = m_headerText.toLower().split(m_separator);
        for (const QString& part : parts)
            m_fieldNames.append(csvStripQuotes(part.trimmed()));
        m_values.clear();
        if (OnHeaderRead)
            OnHeaderRead(*this);
        return;
    }
    ParseValues();
}

void TZPCSVFileStream::ExtractHeaderComment()
{
    QString comment;
    bool capturing = false;
    // Runs backwards from a closing brace to the opening one, so "a;b {v1}" leaves "a;b" and the
    // comment "v1". Overwriting with blanks keeps the length, and with it the loop index, valid.
    for (qsizetype i = m_headerText.size() - 1; i >= 0; --i) {
        const QChar c = m_headerText.at(i);
        if (capturing) {
            m_headerText[i] = QLatin1Char(' ');
            if (c == QLatin1Char('{'))
                capturing = false;
            else
                comment.prepend(c);
        } else if (c == QLatin1Char('}')) {
            capturing = true;
            m_headerText[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('{')) {
            m_headerText[i] = QLatin1Char(' ');
        }
    }
    m_headerText = m_headerText.trimmed();
    m_headerComment = comment.trimmed();
}

void TZPCSVFileStream::ParseValues()
{
    const int count = static_cast<int>(m_fieldNames.size());
    // One entry per field name, whatever the line holds: missing values stay empty and surplus
    // ones are dropped.
    m_values = QStringList();
    m_values.reserve(count);
    for (int i = 0; i < count; ++i)
        m_values.append(QString());
    if (count == 0)
        return;
    int index = 0;
    bool afterSeparator = false;
    bool inQuotes = false;
    QString collected;
    const QString& text = m_recordText;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // With three fields, 7;"a;b";z gives 7, a;b and z. The separator inside the quotes is
        // collected as text, and the closing quote is recognised by the separator after it.
        if (c == m_separator && !inQuotes) {
            m_values[index] = csvStripQuotes(collected);
            collected.clear();
            afterSeparator = true;
            if (++index >= count)
                return;
        } else if (c == QLatin1Char('"') && (afterSeparator || inQuotes)) {
            const QChar next = csvNextSignificant(text, i);
            if (afterSeparator || (!next.isNull() && next == m_separator))
                inQuotes = !inQuotes;
            collected.append(c);
        } else if (c == QLatin1Char(' ')) {
            collected.append(c);
        } else {
            collected.append(c);
            afterSeparator = false;
        }
    }
    // The last value has no separator behind it and is stored here; index is still below count, as
    // the loop returns otherwise.
    m_values[index] = csvStripQuotes(collected);
}

int TZPCSVFileStream::IndexOfField(const QString& name) const
{
    // The hook runs first and lower case follows, because m_fieldNames is kept in lower case. Of
    // duplicate names the first column is found.
    const QString normal = NormalizeFieldName(name).toLower();
    if (normal.isEmpty())
        return -1;
    return static_cast<int>(m_fieldNames.indexOf(normal));
}

QString TZPCSVFileStream::GetFieldValueByIndex(int index) const
{
    if (index < 0)
        return QString();
    // A column past the end of the values still passes through the hook, with an empty text.
    return FormatFieldValue(index < m_values.size() ? m_values.at(index) : QString(), index);
}

QString TZPCSVFileStream::GetFieldValue(const QString& name) const
{
    return GetFieldValueByIndex(IndexOfField(name));
}

bool TZPCSVFileStream::MatchField(int index, const QString& value, int options) const
{
    QString field = GetFieldValueByIndex(index);
    QString sought = value;
    if (options & moCaseInsensitive) {
        field = field.toLower();
        sought = sought.toLower();
    }
    // An empty sought text matches every field here.
    if (options & moPartialKey)
        return field.startsWith(sought);
    return field == sought;
}

bool TZPCSVFileStream::Locate(const QString& fieldNames, const QStringList& values, int options)
{
    First();
    return LocateNext(fieldNames, values, options);
}

// Tests the current record first, so to go on after a hit the caller has to call Next before
// searching again. A missing value counts as an empty text, and a search without a hit ends at
// Eof.
bool TZPCSVFileStream::LocateNext(const QString& fieldNames, const QStringList& values, int options)
{
    const QStringList names = fieldNames.split(QLatin1Char(';'));
    while (!Eof()) {
        bool match = true;
        for (int i = 0; i < names.size() && match; ++i) {
            const QString sought = names.size() == 1 ? values.value(0) : values.value(i);
            match = MatchField(IndexOfField(names.at(i).trimmed()), sought, options);
        }
        if (match)
            return true;
        Next();
    }
    return false;
}
