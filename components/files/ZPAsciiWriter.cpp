#include "components/files/ZPAsciiWriter.h"

#include "platform/core/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QSaveFile>

namespace {

bool IsTextLike(data::FieldType t)
{
    switch (t) {
    case data::FieldType::String:
    case data::FieldType::FixedChar:
    case data::FieldType::Date:
    case data::FieldType::Time:
    case data::FieldType::DateTime:
    case data::FieldType::Memo:
    case data::FieldType::Blob:
        return true;
    default:
        return false;
    }
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// CR, LF and CR LF all become CR LF.
QString NormalisedLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

TZPAsciiWriter::TZPAsciiWriter(QObject* parent) : TZPDBComponent(parent) {}

TZPAsciiWriter::~TZPAsciiWriter() = default;

data::DataSource* TZPAsciiWriter::MasterSource() const
{
    return m_masterSource;
}

void TZPAsciiWriter::SetMasterSource(data::DataSource* source)
{
    m_masterSource = source;
}

QString TZPAsciiWriter::CleanValue(const QString& value)
{
    const qsizetype rtf = value.indexOf(QLatin1String("{\\rtf"));
    if (rtf >= 0 && rtf < 4) return {};
    QString result = value;
    if (result.count(u'"') % 2 == 1) result.replace(u'"', u' ');
    qsizetype end = result.size();
    while (end > 0 && result[end - 1].unicode() <= 32)
        --end;
    result.truncate(end);
    return result;
}

void TZPAsciiWriter::GetSeparators(QString& field, QString& record) const
{
    field = m_trennFeld;
    record = m_trennSatz;
    if (field == QLatin1String("(TAB)"))
        field = QStringLiteral("\t");
    else if (field == QLatin1String("(Return)"))
        field = QStringLiteral("\r");
    if (record == QLatin1String("(TAB)"))
        record = QStringLiteral("\t");
    else if (record == QLatin1String("(Return)"))
        record.clear();
    if (field.isEmpty()) throw EAsciiException(QStringLiteral("Kein Feld-Trennzeichen angegeben"));
}

bool TZPAsciiWriter::Written(const data::Field& field) const
{
    return !m_onlyVisible || field.Visible();
}

void TZPAsciiWriter::Execute()
{
    if (!DataSet()) return;
    WriteFieldNames();
    WriteRecords();
}

void TZPAsciiWriter::WriteFieldNames()
{
    data::DataSet* master = m_masterSource ? m_masterSource->DataSet() : nullptr;
    if (master) master->Open();
    data::DataSet* ds = DataSet();
    if (ds) ds->Open();
    QString fieldSep, recordSep;
    GetSeparators(fieldSep, recordSep);
    m_lines.clear();
    m_fieldValues.clear();
    QString line;
    if (ds) {
        for (data::Field* f : ds->Fields()) {
            if (!Written(*f)) continue;
            QString name = f->DisplayName();
            bool skip = false;
            if (OnWriteFieldName) OnWriteFieldName(f, name, skip);
            if (skip) continue;
            line += Quoted(name) + fieldSep;
        }
    }
    line += Quoted(m_zusatzName) + fieldSep;
    line += recordSep;
    bool skip = false;
    if (BeforeWriteFieldNames) BeforeWriteFieldNames(line, skip);
    if (!skip) m_lines.append(line);
}

void TZPAsciiWriter::WriteRecord(data::DataSet& ds, const QString& fieldSep, const QString& recordSep)
{
    QString line;
    for (data::Field* f : ds.Fields()) {
        if (!Written(*f)) continue;
        QString value = CleanValue(f->AsString());
        bool skip = false;
        if (OnWriteFieldData) OnWriteFieldData(f, value, skip);
        if (skip) continue;
        if (m_textmarker && IsTextLike(f->DataType()))
            line += Quoted(value.replace(u'"', u'\'')) + fieldSep;
        else
            line += value + fieldSep;
    }
    line += Quoted(m_zusatz) + fieldSep;
    line += recordSep;
    if (m_removeLF && (line.contains(u'\r') || line.contains(u'\n'))) {
        line = NormalisedLineBreaks(line);
        line.replace(u'\n', u' ');
        line.remove(u'\r');
    }
    bool skip = false;
    if (BeforeWriteRecord) BeforeWriteRecord(line, skip);
    if (skip) return;
    m_lines.append(line);
    if (AfterWriteRecord) AfterWriteRecord(this);
    if (!DataField().isEmpty())
        if (data::Field* named = ds.FindField(DataField())) m_fieldValues.append(named->AsString());
}

void TZPAsciiWriter::WriteRecords()
{
    data::DataSet* ds = DataSet();
    if (!ds) return;
    QString fieldSep, recordSep;
    GetSeparators(fieldSep, recordSep);
    data::DataSet* master = m_masterSource ? m_masterSource->DataSet() : nullptr;
    if (master) master->Open();
    data::DataSet* loop = master ? master : ds;
    ds->Open();
    loop->First();
    while (!loop->Eof()) {
        WriteRecord(*ds, fieldSep, recordSep);
        if (!master) {
            ds->Next();
            continue;
        }
        // A master record without details has written its one line with empty values.
        ds->Next();
        if (ds->Eof()) master->Next();
    }
}

void TZPAsciiWriter::SaveToFile()
{
    if (m_filename.isEmpty()) return;
    QString text;
    qsizetype length = 0;
    for (const QString& line : std::as_const(m_lines))
        length += line.size() + 2;
    text.reserve(length);
    for (const QString& line : std::as_const(m_lines))
        text += line + QStringLiteral("\r\n");
    QSaveFile file(m_filename);
    if (!file.open(QIODevice::WriteOnly))
        throw EAsciiException(
            QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(m_filename));
    file.write(CodePage::toWindows1252(text));
    if (!file.commit())
        throw EAsciiException(
            QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(m_filename));
    if (AfterFileWritten) AfterFileWritten(this);
}
