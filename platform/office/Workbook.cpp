#include "platform/office/Workbook.h"

#include "platform/office/ZipParts.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>

#include <cstdio>
#include <limits>

namespace office {

namespace {

constexpr qint64 kMaxPartBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
constexpr int kMaxSheets = 255;
constexpr qsizetype kMaxCells = 2000000;
// All parts together, so that many sheets naming one huge part cannot multiply it.
constexpr qint64 kMaxTotalBytes = 256LL * 1024 * 1024;
constexpr int kMaxStringLength = 32767;

QString CannotRead(const QString& why)
{
    return QStringLiteral("Die Arbeitsmappe kann nicht gelesen werden: ") + why;
}

// The workbook's parts; a missing part is null, a damaged or oversized one ends the reading.
class Archive
{
public:
    explicit Archive(const QByteArray& data) : m_parts(ZipParts::Open(data, kMaxPartBytes, kMaxTotalBytes))
    {
        if (!m_parts) throw WorkbookError(CannotRead(QStringLiteral("keine Excel-Arbeitsmappe (.xlsx)")));
    }

    QByteArray Read(const QString& name) const
    {
        QByteArray content;
        switch (m_parts->Read(name, content)) {
        case ZipParts::Status::Damaged:
            throw WorkbookError(CannotRead(QStringLiteral("Teil %1 ist beschädigt").arg(name)));
        case ZipParts::Status::TooLarge:
            throw WorkbookError(CannotRead(QStringLiteral("Teil %1 ist zu groß").arg(name)));
        case ZipParts::Status::Ok:
        case ZipParts::Status::Missing:
            break;
        }
        return content;
    }

private:
    std::unique_ptr<ZipParts> m_parts;
};

void CheckXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw WorkbookError(CannotRead(QStringLiteral("Teil %1: %2").arg(part, xml.errorString())));
}

// The relationship targets of the workbook by id, and the shared strings' target.
struct Relations
{
    QHash<QString, QString> targets;
    QString sharedStrings;
};

QString PartPath(const QString& target)
{
    QString path = target;
    if (path.startsWith(QLatin1Char('/')))
        path = path.mid(1);
    else
        path = QStringLiteral("xl/") + path;
    return QDir::cleanPath(path);
}

Relations ReadRelations(const QByteArray& data)
{
    Relations r;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QString id = xml.attributes().value(QLatin1String("Id")).toString();
        const QString target = xml.attributes().value(QLatin1String("Target")).toString();
        const QString type = xml.attributes().value(QLatin1String("Type")).toString();
        if (xml.attributes().value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
        r.targets.insert(id, PartPath(target));
        if (type.endsWith(QLatin1String("/sharedStrings"))) r.sharedStrings = PartPath(target);
    }
    CheckXml(xml, QStringLiteral("xl/_rels/workbook.xml.rels"));
    return r;
}

// The text of an <si> or <is> element: its <t> texts, also those of rich-text runs.
QString ReadRichText(QXmlStreamReader& xml, const QString& part)
{
    QString text;
    const QString end = xml.name().toString();
    int depth = 1;
    while (!xml.atEnd() && depth > 0) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("t")) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            } else if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement(); // phonetic hints are no part of the text
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
        if (text.size() > kMaxStringLength * 4)
            throw WorkbookError(CannotRead(QStringLiteral("Teil %1: Text zu lang").arg(part)));
    }
    CheckXml(xml, part);
    Q_UNUSED(end);
    return text;
}

QStringList ReadSharedStrings(const QByteArray& data, const QString& part)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
            strings << ReadRichText(xml, part);
            if (strings.size() > kMaxCells) throw WorkbookError(CannotRead(QStringLiteral("zu viele Texte")));
        }
    }
    CheckXml(xml, part);
    return strings;
}

// "B12" → row 12, column 2; false when the reference is no cell reference within the sheet's limits.
bool ParseReference(QStringView ref, int& row, int& column)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns) return false;
        ++i;
    }
    qint64 r = 0;
    const qsizetype digitsFrom = i;
    while (i < ref.size() && ref[i].isDigit() && ref[i].unicode() < 128) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > kMaxRows) return false;
        ++i;
    }
    if (i != ref.size() || i == digitsFrom || c == 0 || r == 0) return false;
    row = int(r);
    column = int(c);
    return true;
}

void ReadSheet(const QByteArray& data, const QString& part, const QStringList& shared, Worksheet& sheet,
               qsizetype& totalCells)
{
    QXmlStreamReader xml(data);
    int currentRow = 0;
    int nextColumn = 1;
    auto fail = [&](const QString& why) {
        throw WorkbookError(CannotRead(part + QStringLiteral(": ") + why));
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++currentRow;
            } else {
                bool ok = false;
                currentRow = r.toInt(&ok);
                if (!ok) fail(QStringLiteral("ungültige Zeile"));
            }
            if (currentRow < 1 || currentRow > kMaxRows) fail(QStringLiteral("Zeile außerhalb des Blatts"));
            nextColumn = 1;
            continue;
        }
        if (xml.name() != QLatin1String("c")) continue;
        int row = currentRow;
        int column = nextColumn;
        const QStringView ref = xml.attributes().value(QLatin1String("r"));
        if (!ref.isEmpty() && !ParseReference(ref, row, column)) fail(QStringLiteral("ungültige Zelle"));
        if (row < 1 || column < 1 || column > kMaxColumns) fail(QStringLiteral("Zelle außerhalb des Blatts"));
        nextColumn = column + 1;
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        QString value;
        QString formula;
        QString inlineText;
        bool hasValue = false;
        bool hasInline = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) break;
            if (token != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (xml.name() == QLatin1String("f")) {
                formula = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == QLatin1String("is")) {
                inlineText = ReadRichText(xml, part);
                hasInline = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        CheckXml(xml, part);
        QVariant v;
        if (type == QLatin1String("s")) {
            if (hasValue) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    fail(QStringLiteral("ungültiger Textverweis"));
                v = shared.at(index);
            }
        } else if (type == QLatin1String("inlineStr")) {
            if (hasInline) v = inlineText;
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
            if (hasValue) v = value;
        } else if (type == QLatin1String("b")) {
            if (hasValue) v = value.trimmed() == QLatin1String("1");
        } else if (hasValue) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            v = ok ? QVariant(number) : QVariant(value);
        }
        if (v.isNull() && formula.isEmpty()) continue;
        if (++totalCells > kMaxCells) fail(QStringLiteral("zu viele Zellen"));
        if (formula.isEmpty())
            sheet.SetValue(row, column, v);
        else
            sheet.SetFormula(row, column, formula, v);
    }
    CheckXml(xml, part);
}

QByteArray ReadFileLimited(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(fileName));
    if (file.size() > kMaxFileBytes) throw WorkbookError(CannotRead(QStringLiteral("Datei zu groß")));
    return file.readAll();
}

} // namespace

WorkbookError::WorkbookError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// ----------------------------------------------------------------------------------------- Worksheet

void Worksheet::CheckPosition(int row, int column) const
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw WorkbookError(QStringLiteral("Zelle %1/%2 liegt außerhalb des Tabellenblatts %3")
                                .arg(row)
                                .arg(column)
                                .arg(m_name));
}

Cell Worksheet::GetCell(int row, int column) const
{
    return m_cells.value(Key(row, column));
}

void Worksheet::SetValue(int row, int column, const QVariant& value)
{
    CheckPosition(row, column);
    if (value.isNull() || !value.isValid()) {
        m_cells.remove(Key(row, column));
        return;
    }
    m_cells.insert(Key(row, column), Cell{value, {}});
}

void Worksheet::SetFormula(int row, int column, const QString& formula, const QVariant& cachedValue)
{
    CheckPosition(row, column);
    QString f = formula;
    if (f.startsWith(QLatin1Char('='))) f.remove(0, 1);
    if (f.isEmpty()) {
        SetValue(row, column, cachedValue);
        return;
    }
    m_cells.insert(Key(row, column), Cell{cachedValue, f});
}

void Worksheet::Clear()
{
    m_cells.clear();
}

int Worksheet::FirstRow() const
{
    int result = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it) {
        const int r = int(*it >> 32);
        if (result == 0 || r < result) result = r;
    }
    return result;
}

int Worksheet::LastRow() const
{
    int result = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        result = std::max(result, int(*it >> 32));
    return result;
}

int Worksheet::FirstColumn() const
{
    int result = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it) {
        const int c = int(*it & 0xffffffffu);
        if (result == 0 || c < result) result = c;
    }
    return result;
}

int Worksheet::LastColumn() const
{
    int result = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        result = std::max(result, int(*it & 0xffffffffu));
    return result;
}

// ------------------------------------------------------------------------------------------ Workbook

Workbook::Workbook() = default;

Workbook::~Workbook()
{
    qDeleteAll(m_sheets);
}

Worksheet* Workbook::Sheet(int index) const
{
    return index >= 0 && index < m_sheets.size() ? m_sheets.at(index) : nullptr;
}

Worksheet* Workbook::SheetByName(const QString& name) const
{
    for (Worksheet* s : m_sheets)
        if (s->Name().compare(name, Qt::CaseInsensitive) == 0) return s;
    return nullptr;
}

bool Workbook::ValidSheetName(const QString& name)
{
    if (name.isEmpty() || name.size() > 31) return false;
    for (const QChar c : name)
        if (QStringView(u":\\/?*[]").contains(c)) return false;
    return !name.startsWith(QLatin1Char('\'')) && !name.endsWith(QLatin1Char('\''));
}

Worksheet* Workbook::InsertSheet(int index, const QString& name)
{
    if (!ValidSheetName(name))
        throw WorkbookError(QStringLiteral("\"%1\" ist kein gültiger Name für ein Tabellenblatt").arg(name));
    if (SheetByName(name))
        throw WorkbookError(QStringLiteral("Ein Tabellenblatt \"%1\" gibt es schon").arg(name));
    if (m_sheets.size() >= kMaxSheets) throw WorkbookError(QStringLiteral("Zu viele Tabellenblätter"));
    auto* sheet = new Worksheet(name);
    m_sheets.insert(std::clamp(index, 0, int(m_sheets.size())), sheet);
    return sheet;
}

std::unique_ptr<Workbook> Workbook::Load(const QString& fileName)
{
    return LoadFromData(ReadFileLimited(fileName));
}

std::unique_ptr<Workbook> Workbook::LoadFromData(const QByteArray& data)
{
    Archive archive(data);
    const QByteArray workbookXml = archive.Read(QStringLiteral("xl/workbook.xml"));
    if (workbookXml.isNull())
        throw WorkbookError(CannotRead(QStringLiteral("keine Excel-Arbeitsmappe (.xlsx)")));
    const Relations relations = ReadRelations(archive.Read(QStringLiteral("xl/_rels/workbook.xml.rels")));

    QStringList shared;
    const QString sharedPart =
        relations.sharedStrings.isEmpty() ? QStringLiteral("xl/sharedStrings.xml") : relations.sharedStrings;
    const QByteArray sharedXml = archive.Read(sharedPart);
    if (!sharedXml.isNull()) shared = ReadSharedStrings(sharedXml, sharedPart);

    auto book = std::make_unique<Workbook>();
    qsizetype totalCells = 0;
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
            continue;
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        QString id;
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) id = a.value().toString();
        if (book->SheetCount() >= kMaxSheets)
            throw WorkbookError(CannotRead(QStringLiteral("zu viele Tabellenblätter")));
        if (name.isEmpty() || book->SheetByName(name))
            throw WorkbookError(CannotRead(QStringLiteral("ungültiger Name eines Tabellenblatts")));
        auto* sheet = new Worksheet(name);
        book->m_sheets.append(sheet);
        const QString part = relations.targets.value(id);
        if (part.isEmpty()) continue; // a sheet without content (a chart sheet, for one) stays empty
        const QByteArray sheetXml = archive.Read(part);
        if (!sheetXml.isNull()) ReadSheet(sheetXml, part, shared, *sheet, totalCells);
    }
    CheckXml(xml, QStringLiteral("xl/workbook.xml"));
    return book;
}

namespace {

// Excel's day number of a date (1900 date system, with its leap day of 1900).
double ExcelDayNumber(const QDateTime& when)
{
    const QDate base(1899, 12, 30);
    const QDate date = when.date();
    double days = double(base.daysTo(date));
    days += double(when.time().msecsSinceStartOfDay()) / 86400000.0;
    return days;
}

void WriteCell(lxw_worksheet* ws, lxw_format* dateFormat, int row, int column, const Cell& cell)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    lxw_error error = LXW_NO_ERROR;
    const QVariant& v = cell.value;
    if (!cell.formula.isEmpty()) {
        const QByteArray f = (QStringLiteral("=") + cell.formula).toUtf8();
        if (v.typeId() == QMetaType::QString)
            error = worksheet_write_formula_str(ws, r, c, f.constData(), nullptr,
                                                v.toString().toUtf8().constData());
        else
            error = worksheet_write_formula_num(ws, r, c, f.constData(), nullptr, v.toDouble());
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            error = worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, nullptr);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            error = worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            break;
        case QMetaType::QDate:
            error = worksheet_write_number(ws, r, c, ExcelDayNumber(QDateTime(v.toDate(), QTime(0, 0))),
                                           dateFormat);
            break;
        case QMetaType::QDateTime:
            error = worksheet_write_number(ws, r, c, ExcelDayNumber(v.toDateTime()), dateFormat);
            break;
        default: {
            QString text = v.toString();
            if (text.size() > kMaxStringLength) text.truncate(kMaxStringLength);
            error = text.isEmpty() ? worksheet_write_blank(ws, r, c, nullptr)
                                   : worksheet_write_string(ws, r, c, text.toUtf8().constData(), nullptr);
        }
        }
    }
    if (error != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("Zelle %1/%2 kann nicht geschrieben werden: %3")
                                .arg(row)
                                .arg(column)
                                .arg(QString::fromUtf8(lxw_strerror(error))));
}

} // namespace

void Workbook::Save(const QString& fileName) const
{
    const QFileInfo target(fileName);
    QString tempName;
    {
        // Only the free name is wanted: the library writes the file itself.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.~") + target.completeBaseName() +
                            QStringLiteral("-XXXXXX.xlsx"));
        if (!temp.open())
            throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName));
        tempName = temp.fileName();
    }
    const QByteArray tempPath = QFile::encodeName(tempName);
    lxw_workbook_options options{};
    lxw_workbook* wb = workbook_new_opt(tempPath.constData(), &options);
    if (!wb) throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName));
    try {
        lxw_format* dateFormat = workbook_add_format(wb);
        format_set_num_format(dateFormat, "dd.mm.yyyy");
        QList<Worksheet*> sheets = m_sheets;
        for (Worksheet* sheet : sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->Name().toUtf8().constData());
            if (!ws)
                throw WorkbookError(
                    QStringLiteral("Das Tabellenblatt %1 kann nicht geschrieben werden.").arg(sheet->Name()));
            for (auto it = sheet->Cells().cbegin(); it != sheet->Cells().cend(); ++it)
                WriteCell(ws, dateFormat, int(it.key() >> 32), int(it.key() & 0xffffffffu), it.value());
        }
        // An empty workbook still needs a sheet to be a valid file.
        if (sheets.isEmpty()) workbook_add_worksheet(wb, nullptr);
    } catch (...) {
        workbook_close(wb);
        QFile::remove(tempName);
        throw;
    }
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(tempName);
        throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                                .arg(fileName, QString::fromUtf8(lxw_strerror(closed))));
    }
    if (std::rename(tempPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(tempName);
        throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName));
    }
}

} // namespace office
