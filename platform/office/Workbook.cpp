#include "platform/office/Workbook.h"

#include "platform/office/XlsReader.h"
#include "platform/office/XlsWriter.h"
#include "platform/office/ZipParts.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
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
    QStringList Names() const { return m_parts->Names(); }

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

QByteArray ReadFileLimited(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(fileName));
    if (file.size() > kMaxFileBytes) throw WorkbookError(CannotRead(QStringLiteral("Datei zu groß")));
    return file.readAll();
}

} // namespace

// The parts of an opened workbook, in the archive's order, and what saving needs to know of them.
struct Workbook::Package
{
    QList<std::pair<QString, QByteArray>> parts;
    QString sharedStringsPart;        // empty when the workbook has none
    bool sharedStringsListed = false; // among the workbook's relationships
    QStringList sharedStrings;

    // Names are compared exactly, as the archive's reader finds them.
    QByteArray Part(const QString& name) const
    {
        for (const auto& [n, content] : parts)
            if (n == name) return content;
        return {};
    }
    void SetPart(const QString& name, const QByteArray& content)
    {
        for (auto& [n, c] : parts)
            if (n == name) {
                c = content;
                return;
            }
        parts.append({name, content});
    }
    void RemovePart(const QString& name)
    {
        parts.removeIf([&](const auto& p) { return p.first == name; });
    }
};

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
    Cell cell = m_cells.value(Key(row, column));
    cell.style = m_styles.value(Key(row, column));
    return cell;
}

void Worksheet::Touch(quint64 key)
{
    if (m_xlsSheet >= 0) m_xlsTouched.insert(key);
    m_keptCells.remove(key);
    m_keptFormulas.remove(key);
    m_changed = true;
}

void Worksheet::SetValue(int row, int column, const QVariant& value)
{
    CheckPosition(row, column);
    Touch(Key(row, column));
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
    Touch(Key(row, column));
    m_cells.insert(Key(row, column), Cell{cachedValue, f});
}

void Worksheet::Clear()
{
    m_cells.clear();
    m_styles.clear();
    m_keptCells.clear();
    m_keptFormulas.clear();
    m_xlsCleared = true;
    m_xlsTouched.clear();
    m_changed = true;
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

// ------------------------------------------------------------------------------------ XML splicing

namespace {

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelationNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kRelationTypes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kSheetContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");

QString Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\t':
        case '\n':
            out += c;
            break;
        default:
            // XML cannot hold the other control characters: the spreadsheet programs' escape
            if (c.unicode() < 0x20 || c.unicode() == 0xfffe || c.unicode() == 0xffff)
                out += QStringLiteral("_x%1_").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString AttributesText(const QXmlStreamAttributes& attributes)
{
    QString out;
    for (const QXmlStreamAttribute& a : attributes)
        out += u' ' + a.qualifiedName().toString() + QStringLiteral("=\"") + Escaped(a.value().toString()) +
               u'"';
    return out;
}

// An element of a part: where it lies in the part's text and what its start tag holds.
struct Element
{
    QString name;          // the local name
    QString qualifiedName; // with the prefix
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations namespaces;
    int depth = 0;       // the root is 1
    qsizetype start = 0; // of the start tag
    qsizetype afterStartTag = 0;
    qsizetype end = 0; // after the end tag

    bool SelfClosing() const { return afterStartTag == end; }
    QString Prefix() const
    {
        const qsizetype colon = qualifiedName.indexOf(u':');
        return colon < 0 ? QString() : qualifiedName.left(colon + 1);
    }
    QString Attribute(const QString& qualified) const
    {
        for (const QXmlStreamAttribute& a : attributes)
            if (a.qualifiedName() == qualified) return a.value().toString();
        return {};
    }
    // The start tag with the attribute set (an empty value removes it).
    QString StartTag(const QString& attribute = {}, const QString& value = {}, bool close = false) const
    {
        QString tag = u'<' + qualifiedName;
        for (const QXmlStreamNamespaceDeclaration& n : namespaces)
            tag += (n.prefix().isEmpty() ? QStringLiteral(" xmlns")
                                         : QStringLiteral(" xmlns:") + n.prefix().toString()) +
                   QStringLiteral("=\"") + Escaped(n.namespaceUri().toString()) + u'"';
        QXmlStreamAttributes kept;
        bool set = false;
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.qualifiedName() != attribute) {
                kept.append(a);
            } else if (!value.isEmpty()) {
                kept.append(a.qualifiedName().toString(), value);
                set = true;
            }
        }
        if (!set && !attribute.isEmpty() && !value.isEmpty()) kept.append(attribute, value);
        return tag + AttributesText(kept) + (close ? QStringLiteral("/>") : QStringLiteral(">"));
    }
};

// The elements of a part down to `maxDepth`, in document order; raises for broken XML.
QList<Element> Elements(const QString& text, const QString& part, int maxDepth)
{
    QList<Element> elements;
    QList<qsizetype> open; // indexes into elements, or -1 below maxDepth
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (open.size() >= maxDepth) {
                open.append(-1);
                continue;
            }
            Element e;
            e.name = xml.name().toString();
            e.qualifiedName = xml.qualifiedName().toString();
            e.attributes = xml.attributes();
            e.namespaces = xml.namespaceDeclarations();
            e.depth = int(open.size()) + 1;
            e.afterStartTag = qsizetype(xml.characterOffset());
            // The reader's offset lies right after a token; a start tag holds no other '<'.
            e.start = text.lastIndexOf(u'<', e.afterStartTag - 1);
            open.append(elements.size());
            elements.append(e);
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            const qsizetype index = open.takeLast();
            if (index >= 0) elements[index].end = qsizetype(xml.characterOffset());
        }
    }
    if (xml.hasError())
        throw WorkbookError(CannotRead(QStringLiteral("Teil %1: %2").arg(part, xml.errorString())));
    return elements;
}

const Element* Find(const QList<Element>& elements, const QString& name, int depth)
{
    for (const Element& e : elements)
        if (e.depth == depth && e.name == name) return &e;
    return nullptr;
}

// Changes of a part's text, applied from the back so that the offsets stay right.
class Splices
{
public:
    void Replace(qsizetype from, qsizetype to, const QString& text) { m_edits.append({from, to, text}); }
    void Insert(qsizetype at, const QString& text) { Replace(at, at, text); }
    // Puts children at the end of an element (opening a self-closing one).
    void Append(const QString& text, const Element& e, const QString& children)
    {
        if (e.SelfClosing())
            Replace(e.start, e.end, e.StartTag() + children + QStringLiteral("</") + e.qualifiedName + u'>');
        else
            Insert(text.lastIndexOf(QLatin1String("</"), e.end - 1), children);
    }
    void Remove(const Element& e) { Replace(e.start, e.end, {}); }
    bool IsEmpty() const { return m_edits.isEmpty(); }
    QString Applied(QString text) const
    {
        QList<Edit> edits = m_edits;
        std::stable_sort(edits.begin(), edits.end(),
                         [](const Edit& a, const Edit& b) { return a.from > b.from; });
        for (const Edit& e : edits)
            text.replace(e.from, e.to - e.from, e.text);
        return text;
    }

private:
    struct Edit
    {
        qsizetype from;
        qsizetype to;
        QString text;
    };
    QList<Edit> m_edits;
};

// The text of an XML part; the office formats write UTF-8, a part in another encoding is refused
// where it would have to be changed.
QString PartText(const QByteArray& data, const QString& part)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(data);
    if (decoder.hasError() || data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        throw WorkbookError(CannotRead(QStringLiteral("Teil %1 ist nicht UTF-8-kodiert").arg(part)));
    return text;
}

QString ColumnName(int column)
{
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString CellReference(int row, int column)
{
    return ColumnName(column) + QString::number(row);
}

// Excel's day number of a date (1900 date system, with its leap day of 1900).
double ExcelDayNumber(const QDateTime& when)
{
    const QDate base(1899, 12, 30);
    double days = double(base.daysTo(when.date()));
    days += double(when.time().msecsSinceStartOfDay()) / 86400000.0;
    return days;
}

QString NumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A cell's value as the workbook files hold it: a truth value, a number (a date as its day number,
// telling so) or a text of at most 32,767 characters; null for none.
QVariant StoredValue(const QVariant& v, bool* date = nullptr)
{
    if (date) *date = false;
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        if (date) *date = true;
        return ExcelDayNumber(v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                             : v.toDateTime());
    default:
        return v.toString().left(kMaxStringLength);
    }
}

} // namespace

// What writing a sheet asks of the workbook: the index of a shared text and a style for dates.
struct SheetWriting
{
    std::function<int(const QString&)> sharedString;
    std::function<int()> dateStyle;
};

struct SheetStore
{
    static void Read(const QString& text, const QString& part, const QStringList& shared, Worksheet& sheet,
                     qsizetype& totalCells);
    static QString SheetData(const Worksheet& sheet, const QString& prefix, SheetWriting& writing);
    static QString Dimension(const Worksheet& sheet);
    static bool HoldsFormulas(const Worksheet& sheet)
    {
        if (!sheet.m_keptFormulas.isEmpty()) return true;
        for (const Cell& c : sheet.m_cells)
            if (!c.formula.isEmpty()) return true;
        return false;
    }
};

void SheetStore::Read(const QString& text, const QString& part, const QStringList& shared, Worksheet& sheet,
                      qsizetype& totalCells)
{
    QXmlStreamReader xml(text);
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
            QXmlStreamAttributes kept;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.qualifiedName() != QLatin1String("r") && a.qualifiedName() != QLatin1String("spans"))
                    kept.append(a);
            if (!kept.isEmpty()) sheet.m_rows.insert(currentRow, kept);
            continue;
        }
        if (xml.name() != QLatin1String("c")) continue;
        const qsizetype cellStart = text.lastIndexOf(u'<', qsizetype(xml.characterOffset()) - 1);
        int row = currentRow;
        int column = nextColumn;
        const QStringView ref = xml.attributes().value(QLatin1String("r"));
        if (!ref.isEmpty() && !ParseReference(ref, row, column)) fail(QStringLiteral("ungültige Zelle"));
        if (row < 1 || column < 1 || column > kMaxColumns) fail(QStringLiteral("Zelle außerhalb des Blatts"));
        nextColumn = column + 1;
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        const int style = xml.attributes().value(QLatin1String("s")).toInt();
        QString value;
        QString formula;
        QString formulaElement;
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
                const qsizetype from = text.lastIndexOf(u'<', qsizetype(xml.characterOffset()) - 1);
                formula = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                formulaElement = text.mid(from, qsizetype(xml.characterOffset()) - from);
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
        if (v.isNull() && formulaElement.isEmpty() && style == 0) continue;
        if (++totalCells > kMaxCells) fail(QStringLiteral("zu viele Zellen"));
        const quint64 key = Worksheet::Key(row, column);
        // Set directly: what the file held is no change.
        if (style != 0) sheet.m_styles.insert(key, style);
        if (!formulaElement.isEmpty()) {
            // A formula shared from another cell has no text of its own: the cell keeps its element.
            sheet.m_keptFormulas.insert(key, formulaElement);
            if (!v.isNull() || !formula.isEmpty()) sheet.m_cells.insert(key, Cell{v, formula});
        } else if (!v.isNull()) {
            sheet.m_cells.insert(key, Cell{v, {}});
            sheet.m_keptCells.insert(key, text.mid(cellStart, qsizetype(xml.characterOffset()) - cellStart));
        }
    }
    CheckXml(xml, part);
}

QString SheetStore::Dimension(const Worksheet& sheet)
{
    if (sheet.IsEmpty()) return QStringLiteral("A1");
    const QString first = CellReference(sheet.FirstRow(), sheet.FirstColumn());
    const QString last = CellReference(sheet.LastRow(), sheet.LastColumn());
    return first == last ? first : first + u':' + last;
}

QString SheetStore::SheetData(const Worksheet& sheet, const QString& p, SheetWriting& writing)
{
    QList<quint64> keys = sheet.m_cells.keys();
    for (auto it = sheet.m_styles.keyBegin(); it != sheet.m_styles.keyEnd(); ++it)
        if (!sheet.m_cells.contains(*it)) keys.append(*it);
    for (auto it = sheet.m_keptFormulas.keyBegin(); it != sheet.m_keptFormulas.keyEnd(); ++it)
        if (!sheet.m_cells.contains(*it) && !sheet.m_styles.contains(*it)) keys.append(*it);
    for (auto it = sheet.m_rows.keyBegin(); it != sheet.m_rows.keyEnd(); ++it)
        keys.append(Worksheet::Key(*it, 0)); // a row of its own: heights and styles without cells
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    QString out = u'<' + p + QStringLiteral("sheetData>");
    int openRow = 0;
    for (const quint64 key : keys) {
        const int row = int(key >> 32);
        const int column = int(key & 0xffffffffu);
        if (row != openRow) {
            if (openRow) out += QStringLiteral("</") + p + QStringLiteral("row>");
            out += u'<' + p + QStringLiteral("row r=\"") + QString::number(row) + u'"' +
                   AttributesText(sheet.m_rows.value(row)) + u'>';
            openRow = row;
        }
        if (column == 0) continue;
        if (const auto kept = sheet.m_keptCells.constFind(key); kept != sheet.m_keptCells.cend()) {
            out += *kept;
            continue;
        }
        int style = sheet.m_styles.value(key);
        QString start = u'<' + p + QStringLiteral("c r=\"") + CellReference(row, column) + u'"';
        const QString end = QStringLiteral("</") + p + QStringLiteral("c>");
        // A formula is written without a computed value: the spreadsheet program computes it on opening.
        if (const auto kept = sheet.m_keptFormulas.constFind(key); kept != sheet.m_keptFormulas.cend()) {
            if (style) start += QStringLiteral(" s=\"%1\"").arg(style);
            out += start + u'>' + *kept + end;
            continue;
        }
        const Cell cell = sheet.m_cells.value(key);
        if (!cell.formula.isEmpty()) {
            if (style) start += QStringLiteral(" s=\"%1\"").arg(style);
            out += start + u'>' + u'<' + p + QStringLiteral("f>") + Escaped(cell.formula) +
                   QStringLiteral("</") + p + QStringLiteral("f>") + end;
            continue;
        }
        bool date = false;
        const QVariant v = StoredValue(cell.value, &date);
        QString type;
        QString value;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::Bool:
            type = QStringLiteral("b");
            value = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case QMetaType::Double:
            if (std::isfinite(v.toDouble())) {
                value = NumberText(v.toDouble());
            } else {
                type = QStringLiteral("e");
                value = QStringLiteral("#NUM!");
            }
            if (date && style == 0) style = writing.dateStyle();
            break;
        default:
            type = QStringLiteral("s");
            value = QString::number(writing.sharedString(v.toString()));
        }
        if (style) start += QStringLiteral(" s=\"%1\"").arg(style);
        if (!type.isEmpty()) start += QStringLiteral(" t=\"") + type + u'"';
        if (value.isEmpty())
            out += start + QStringLiteral("/>");
        else
            out += start + u'>' + u'<' + p + QStringLiteral("v>") + value + QStringLiteral("</") + p +
                   QStringLiteral("v>") + end;
    }
    if (openRow) out += QStringLiteral("</") + p + QStringLiteral("row>");
    return out + QStringLiteral("</") + p + QStringLiteral("sheetData>");
}

// -------------------------------------------------------------------------------- reading a package

std::unique_ptr<Workbook> Workbook::Load(const QString& fileName)
{
    return LoadFromData(ReadFileLimited(fileName));
}

std::unique_ptr<Workbook> Workbook::LoadFromData(const QByteArray& data)
{
    if (IsCompoundFile(data)) {
        auto book = std::make_unique<Workbook>();
        book->m_oldFormat = true;
        book->m_xlsFile = data;
        for (const XlsSheet& s : ReadXls(data)) {
            auto* sheet = new Worksheet(s.name);
            sheet->m_xlsSheet = book->SheetCount();
            sheet->m_loadedName = s.name;
            sheet->m_changed = false;
            book->m_sheets.append(sheet);
            for (const XlsCell& c : s.cells)
                sheet->m_cells.insert(Worksheet::Key(c.row, c.column), Cell{c.value, {}});
        }
        return book;
    }
    Archive archive(data);
    const QByteArray workbookXml = archive.Read(QStringLiteral("xl/workbook.xml"));
    if (workbookXml.isNull())
        throw WorkbookError(CannotRead(QStringLiteral("keine Excel-Arbeitsmappe (.xlsx)")));
    const Relations relations = ReadRelations(archive.Read(QStringLiteral("xl/_rels/workbook.xml.rels")));

    auto book = std::make_unique<Workbook>();
    book->m_package = std::make_unique<Package>();
    Package& package = *book->m_package;
    for (const QString& name : archive.Names())
        package.parts.append({name, archive.Read(name)});

    const QString sharedPart =
        relations.sharedStrings.isEmpty() ? QStringLiteral("xl/sharedStrings.xml") : relations.sharedStrings;
    const QByteArray sharedXml = archive.Read(sharedPart);
    if (!sharedXml.isNull()) {
        package.sharedStrings = ReadSharedStrings(sharedXml, sharedPart);
        package.sharedStringsPart = sharedPart;
        package.sharedStringsListed = !relations.sharedStrings.isEmpty();
    }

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
        sheet->m_loadedName = name;
        sheet->m_element = xml.attributes();
        sheet->m_elementNamespaces = xml.namespaceDeclarations();
        sheet->m_changed = false;
        const QString part = relations.targets.value(id);
        if (part.isEmpty()) continue; // a sheet without content (a chart sheet, for one) stays empty
        const QByteArray sheetXml = archive.Read(part);
        if (sheetXml.isNull()) continue;
        sheet->m_part = part;
        SheetStore::Read(PartText(sheetXml, part), part, package.sharedStrings, *sheet, totalCells);
    }
    CheckXml(xml, QStringLiteral("xl/workbook.xml"));
    return book;
}

// ---------------------------------------------------------------------------------- writing a package

namespace {

// The parts of a new workbook: the package's frame, a workbook without sheets and the default style.
QList<std::pair<QString, QByteArray>> NewPackage()
{
    return {
        {QStringLiteral("[Content_Types].xml"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
         R"(</Types>)"},
        {QStringLiteral("_rels/.rels"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
        {QStringLiteral("xl/workbook.xml"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<bookViews><workbookView/></bookViews><sheets/></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         R"(</Relationships>)"},
        {QStringLiteral("xl/styles.xml"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
         R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
         R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
         R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
         R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
         R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
         R"(</styleSheet>)"},
    };
}

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// The namespace prefix (with its colon) that a part's root declares for a namespace; null when none.
QString DeclaredPrefix(const Element& root, const QString& uri)
{
    for (const QXmlStreamNamespaceDeclaration& n : root.namespaces)
        if (n.namespaceUri() == uri)
            return n.prefix().isEmpty() ? QStringLiteral("") : n.prefix().toString() + u':';
    return {};
}

// Adds relationships or content types at the end of a part's root and removes those `drop` names.
QByteArray EditList(const Workbook::Package& package, const QString& part, const QStringList& added,
                    const std::function<bool(const Element&)>& drop)
{
    const QString text = PartText(package.Part(part), part);
    const QList<Element> elements = Elements(text, part, 2);
    if (elements.isEmpty()) throw WorkbookError(CannotRead(QStringLiteral("Teil %1 ist leer").arg(part)));
    Splices splices;
    for (const Element& e : elements)
        if (e.depth == 2 && drop(e)) splices.Remove(e);
    const QString prefix = elements.first().Prefix();
    QString children;
    for (const QString& a : added)
        children += u'<' + prefix + a;
    if (!children.isEmpty()) splices.Append(text, elements.first(), children);
    return splices.IsEmpty() ? package.Part(part) : Utf8(splices.Applied(text));
}

} // namespace

void WriteReplacing(const QString& fileName, const std::function<bool(const QString& tempName)>& write)
{
    const QFileInfo target(fileName);
    QString tempName;
    {
        // Only the free name is wanted: the writer writes the file itself.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.~") + target.completeBaseName() +
                            QStringLiteral("-XXXXXX.") + target.suffix());
        if (!temp.open())
            throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName));
        tempName = temp.fileName();
    }
    bool written = false;
    try {
        written = write(tempName);
    } catch (...) {
        QFile::remove(tempName);
        throw;
    }
    if (!written || std::rename(QFile::encodeName(tempName).constData(),
                                QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(tempName);
        throw WorkbookError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName));
    }
}

namespace {

// What the .xls reader gives back for such a value.
QVariant XlsReadBack(const QVariant& v)
{
    const QVariant stored = StoredValue(v);
    if (stored.typeId() == QMetaType::Double && !std::isfinite(stored.toDouble()))
        return QStringLiteral("#NUM!");
    return stored;
}

} // namespace

QByteArray Workbook::XlsData() const
{
    QList<XlsSheetEdit> edits;
    bool changed = false;
    for (const Worksheet* sheet : m_sheets) {
        XlsSheetEdit edit{sheet->m_xlsSheet, sheet->Name(), sheet->m_xlsCleared, {}};
        const bool whole = sheet->m_xlsSheet < 0 || sheet->m_xlsCleared;
        QList<quint64> keys = whole ? sheet->m_cells.keys() : sheet->m_xlsTouched.values();
        std::sort(keys.begin(), keys.end());
        for (const quint64 key : keys) {
            const int row = int(key >> 32);
            const int column = int(key & 0xffffffffu);
            const Cell cell = sheet->m_cells.value(key);
            if (row > 65536 || column > 256)
                throw WorkbookError(
                    QStringLiteral("Die Arbeitsmappe kann nicht gespeichert werden: die Zelle %1/%2 "
                                   "des Tabellenblatts %3 liegt außerhalb der 65.536 Zeilen und "
                                   "256 Spalten einer .xls-Arbeitsmappe")
                        .arg(row)
                        .arg(column)
                        .arg(sheet->Name()));
            if (!cell.formula.isEmpty())
                throw WorkbookError(
                    QStringLiteral("Die Arbeitsmappe kann nicht gespeichert werden: in eine "
                                   ".xls-Arbeitsmappe werden keine Formeln geschrieben (Zelle "
                                   "%1/%2 des Tabellenblatts %3)")
                        .arg(row)
                        .arg(column)
                        .arg(sheet->Name()));
            XlsCellEdit c{row, column, {}, false};
            c.value = StoredValue(cell.value, &c.date);
            edit.cells.append(c);
        }
        changed = changed || whole || !edit.cells.isEmpty() || sheet->Name() != sheet->m_loadedName;
        edits.append(edit);
    }
    if (!changed) return m_xlsFile;
    const QByteArray data = WriteXls(m_xlsFile, edits);

    // What was written reads back as the sheets in memory, or is not written at all.
    const QList<XlsSheet> back = ReadXls(data);
    bool same = back.size() == m_sheets.size();
    for (qsizetype i = 0; same && i < back.size(); ++i) {
        const Worksheet* sheet = m_sheets[i];
        same = back[i].name == sheet->Name() && back[i].cells.size() == sheet->m_cells.size();
        for (const XlsCell& c : back[i].cells) {
            if (!same) break;
            const auto it = sheet->m_cells.constFind(Worksheet::Key(c.row, c.column));
            same = it != sheet->m_cells.cend() && XlsReadBack(it->value) == c.value;
        }
    }
    if (!same)
        throw WorkbookError(QStringLiteral("Die Arbeitsmappe kann nicht gespeichert werden: die geschriebene "
                                           ".xls-Datei gibt die Zellen nicht wieder"));
    return data;
}

void Workbook::Save(const QString& fileName) const
{
    if (m_oldFormat && !fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        const QByteArray data = XlsData();
        WriteReplacing(fileName, [&](const QString& temp) {
            QFile f(temp);
            return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
        });
        return;
    }
    Package package;
    if (m_package) {
        package = *m_package;
    } else {
        package.parts = NewPackage();
    }
    bool changed = !m_package;
    for (const Worksheet* sheet : m_sheets)
        changed = changed || sheet->m_changed || sheet->Name() != sheet->m_loadedName;
    if (changed) Write(package);
    WriteReplacing(fileName, [&](const QString& temp) { return ZipParts::Write(temp, package.parts); });
}

void Workbook::Write(Package& package) const
{
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    QStringList addedRelations;
    QStringList addedTypes;

    // The relationships of the workbook: ids taken and the style part.
    QStringList ids;
    QString stylesPart;
    {
        const QString text = PartText(package.Part(relsPart), relsPart);
        for (const Element& e : Elements(text, relsPart, 2)) {
            if (e.depth != 2) continue;
            ids << e.Attribute(QStringLiteral("Id"));
            if (e.Attribute(QStringLiteral("Type")).endsWith(QLatin1String("/styles")))
                stylesPart = PartPath(e.Attribute(QStringLiteral("Target")));
        }
    }
    auto newId = [&] {
        int n = int(ids.size()) + 1;
        while (ids.contains(QStringLiteral("rId%1").arg(n)))
            ++n;
        ids << QStringLiteral("rId%1").arg(n);
        return ids.last();
    };
    auto partTaken = [&](const QString& name) {
        for (const auto& [n, content] : package.parts)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };

    // New texts go to the end of the shared texts, so that the cells kept as they were still find
    // theirs.
    QHash<QString, int> stringIndex;
    for (qsizetype i = package.sharedStrings.size() - 1; i >= 0; --i)
        stringIndex.insert(package.sharedStrings.at(i), int(i));
    QStringList newStrings;
    // A date style is added to the style part once, when a date is written into an unstyled cell.
    int dateStyle = -1;
    SheetWriting writing;
    writing.sharedString = [&](const QString& text) {
        const auto found = stringIndex.constFind(text);
        if (found != stringIndex.cend()) return *found;
        const int index = int(package.sharedStrings.size() + newStrings.size());
        newStrings << text;
        stringIndex.insert(text, index);
        return index;
    };
    writing.dateStyle = [&] {
        if (dateStyle >= 0) return dateStyle;
        if (stylesPart.isEmpty()) {
            stylesPart = QStringLiteral("xl/styles.xml");
            package.SetPart(stylesPart, NewPackage().last().second);
            addedRelations << QStringLiteral(
                                  "Relationship Id=\"%1\" Type=\"%2styles\" Target=\"styles.xml\"/>")
                                  .arg(newId(), kRelationTypes);
            addedTypes << QStringLiteral("Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                                         "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
        }
        const QString text = PartText(package.Part(stylesPart), stylesPart);
        const QList<Element> elements = Elements(text, stylesPart, 3);
        const Element* xfs = Find(elements, QStringLiteral("cellXfs"), 2);
        if (!xfs) throw WorkbookError(CannotRead(QStringLiteral("Teil %1 ohne Zellformate").arg(stylesPart)));
        int count = 0;
        for (const Element& e : elements)
            if (e.depth == 3 && e.start > xfs->start && e.end <= xfs->end && e.name == QLatin1String("xf"))
                ++count;
        Splices splices;
        // 14: the spreadsheet programs' built-in short date of the user's language
        splices.Append(
            text, *xfs,
            u'<' + xfs->Prefix() +
                QStringLiteral("xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                               "applyNumberFormat=\"1\"/>"));
        if (!xfs->SelfClosing())
            splices.Replace(xfs->start, xfs->afterStartTag,
                            xfs->StartTag(QStringLiteral("count"), QString::number(count + 1)));
        package.SetPart(stylesPart, Utf8(splices.Applied(text)));
        return dateStyle = count;
    };

    // The sheets: changed ones get their cells anew; once anything changed, also those holding
    // formulas, whose computed values may be stale now.
    QString sheetsXml;
    int sheetId = 0;
    for (const Worksheet* sheet : m_sheets)
        sheetId = std::max(sheetId, sheet->m_element.value(QLatin1String("sheetId")).toInt());
    const QString workbookText = PartText(package.Part(workbookPart), workbookPart);
    const QList<Element> workbookElements = Elements(workbookText, workbookPart, 2);
    if (workbookElements.isEmpty())
        throw WorkbookError(CannotRead(QStringLiteral("xl/workbook.xml ist leer")));
    const Element& workbookRoot = workbookElements.first();
    const QString p = workbookRoot.Prefix();
    QString r = DeclaredPrefix(workbookRoot, kRelationNs);
    const QString rDeclaration = r.isNull() ? QStringLiteral(" xmlns:r=\"%1\"").arg(kRelationNs) : QString();
    if (r.isNull()) r = QStringLiteral("r:");

    // A workbook needs a sheet to be a valid file.
    std::unique_ptr<Worksheet> placeholder;
    QList<const Worksheet*> written(m_sheets.cbegin(), m_sheets.cend());
    if (written.isEmpty()) {
        placeholder = std::make_unique<Worksheet>(QStringLiteral("Tabelle1"));
        written << placeholder.get();
    }
    for (const Worksheet* sheet : written) {
        if (!sheet->m_loadedName.isEmpty()) {
            if (!sheet->m_part.isEmpty() && (sheet->m_changed || SheetStore::HoldsFormulas(*sheet))) {
                const QString text = PartText(package.Part(sheet->m_part), sheet->m_part);
                const QList<Element> elements = Elements(text, sheet->m_part, 2);
                Splices splices;
                const Element* data = Find(elements, QStringLiteral("sheetData"), 2);
                if (!data)
                    throw WorkbookError(
                        QStringLiteral("Das Blatt %1 hat keine Zellen, in die geschrieben werden kann.")
                            .arg(sheet->Name()));
                splices.Replace(data->start, data->end,
                                SheetStore::SheetData(*sheet, data->Prefix(), writing));
                if (const Element* dimension = Find(elements, QStringLiteral("dimension"), 2))
                    splices.Replace(
                        dimension->start, dimension->end,
                        dimension->StartTag(QStringLiteral("ref"), SheetStore::Dimension(*sheet), true));
                package.SetPart(sheet->m_part, Utf8(splices.Applied(text)));
            }
            QXmlStreamAttributes element;
            for (const QXmlStreamAttribute& a : sheet->m_element)
                element.append(a.qualifiedName().toString(), a.qualifiedName() == QLatin1String("name")
                                                                 ? sheet->Name()
                                                                 : a.value().toString());
            QString declarations;
            for (const QXmlStreamNamespaceDeclaration& n : sheet->m_elementNamespaces)
                declarations += (n.prefix().isEmpty() ? QStringLiteral(" xmlns")
                                                      : QStringLiteral(" xmlns:") + n.prefix().toString()) +
                                QStringLiteral("=\"") + Escaped(n.namespaceUri().toString()) + u'"';
            sheetsXml += u'<' + p + QStringLiteral("sheet") + declarations + AttributesText(element) +
                         QStringLiteral("/>");
            continue;
        }
        int n = 1;
        while (partTaken(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n)))
            ++n;
        const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
        const QString id = newId();
        package.SetPart(
            part, Utf8(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                      "<worksheet xmlns=\"%1\"><dimension ref=\"%2\"/>")
                           .arg(kMainNs, SheetStore::Dimension(*sheet)) +
                       SheetStore::SheetData(*sheet, QString(), writing) + QStringLiteral("</worksheet>")));
        addedRelations
            << QStringLiteral(
                   "Relationship Id=\"%1\" Type=\"%2worksheet\" Target=\"worksheets/sheet%3.xml\"/>")
                   .arg(id, kRelationTypes)
                   .arg(n);
        addedTypes
            << QStringLiteral("Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, kSheetContentType);
        sheetsXml += u'<' + p + QStringLiteral("sheet name=\"") + Escaped(sheet->Name()) +
                     QStringLiteral("\" sheetId=\"%1\"").arg(++sheetId) + rDeclaration + u' ' + r +
                     QStringLiteral("id=\"") + id + QStringLiteral("\"/>");
    }

    if (!newStrings.isEmpty()) {
        QString si;
        if (package.sharedStringsPart.isEmpty() || !package.sharedStringsListed) {
            // also a part of the usual name that no relationship names, whose texts the cells use
            if (package.sharedStringsPart.isEmpty()) {
                package.sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
                package.SetPart(
                    package.sharedStringsPart,
                    Utf8(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                        "<sst xmlns=\"%1\"/>")
                             .arg(kMainNs)));
            }
            package.sharedStringsListed = true;
            addedRelations << QStringLiteral("Relationship Id=\"%1\" Type=\"%2sharedStrings\" "
                                             "Target=\"sharedStrings.xml\"/>")
                                  .arg(newId(), kRelationTypes);
            if (!QString::fromUtf8(package.Part(typesPart))
                     .contains(QLatin1String("PartName=\"/xl/sharedStrings.xml\""), Qt::CaseInsensitive))
                addedTypes << QStringLiteral(
                    "Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>");
        }
        const QString part = package.sharedStringsPart;
        const QString text = PartText(package.Part(part), part);
        const QList<Element> elements = Elements(text, part, 1);
        if (elements.isEmpty()) throw WorkbookError(CannotRead(QStringLiteral("Teil %1 ist leer").arg(part)));
        const Element& root = elements.first();
        const QString sp = root.Prefix();
        for (const QString& s : newStrings) {
            const bool keepSpace = s != s.trimmed() || s.contains(u'\n');
            si += u'<' + sp + QStringLiteral("si><") + sp +
                  (keepSpace ? QStringLiteral("t xml:space=\"preserve\">") : QStringLiteral("t>")) +
                  Escaped(s) + QStringLiteral("</") + sp + QStringLiteral("t></") + sp +
                  QStringLiteral("si>");
        }
        Splices splices;
        const QString unique = QString::number(package.sharedStrings.size() + newStrings.size());
        if (root.SelfClosing()) {
            // the count of uses is left out: no reader needs it
            Element opened = root;
            opened.attributes.clear();
            for (const QXmlStreamAttribute& a : root.attributes)
                if (a.qualifiedName() != QLatin1String("count")) opened.attributes.append(a);
            splices.Replace(root.start, root.end,
                            opened.StartTag(QStringLiteral("uniqueCount"), unique) + si +
                                QStringLiteral("</") + root.qualifiedName + u'>');
        } else {
            Element trimmed = root;
            trimmed.attributes.clear();
            for (const QXmlStreamAttribute& a : root.attributes)
                if (a.qualifiedName() != QLatin1String("count")) trimmed.attributes.append(a);
            splices.Replace(root.start, root.afterStartTag,
                            trimmed.StartTag(QStringLiteral("uniqueCount"), unique));
            splices.Append(text, root, si);
        }
        package.SetPart(part, Utf8(splices.Applied(text)));
    }

    // The workbook part: the list of sheets, and computing every formula when the file is opened.
    {
        Splices splices;
        const Element* sheetsElement = Find(workbookElements, QStringLiteral("sheets"), 2);
        if (!sheetsElement)
            throw WorkbookError(CannotRead(QStringLiteral("xl/workbook.xml ohne Tabellenblätter")));
        splices.Replace(sheetsElement->start, sheetsElement->end,
                        sheetsElement->StartTag() + sheetsXml + QStringLiteral("</") +
                            sheetsElement->qualifiedName + u'>');
        if (const Element* calc = Find(workbookElements, QStringLiteral("calcPr"), 2)) {
            splices.Replace(
                calc->start, calc->SelfClosing() ? calc->end : calc->afterStartTag,
                calc->StartTag(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"), calc->SelfClosing()));
        } else {
            // calcPr's place in the schema: before these, or at the end
            static const QStringList later = {
                QStringLiteral("oleSize"),        QStringLiteral("customWorkbookViews"),
                QStringLiteral("pivotCaches"),    QStringLiteral("smartTagPr"),
                QStringLiteral("smartTagTypes"),  QStringLiteral("webPublishing"),
                QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"),
                QStringLiteral("extLst")};
            const QString calcPr = u'<' + p + QStringLiteral("calcPr fullCalcOnLoad=\"1\"/>");
            const Element* before = nullptr;
            for (const Element& e : workbookElements)
                if (e.depth == 2 && later.contains(e.name)) {
                    before = &e;
                    break;
                }
            if (before)
                splices.Insert(before->start, calcPr);
            else
                splices.Append(workbookText, workbookRoot, calcPr);
        }
        package.SetPart(workbookPart, Utf8(splices.Applied(workbookText)));
    }

    // The calculation chain lists the formula cells the file had; cells changed since would make the
    // spreadsheet program call the file damaged. It is made anew on the next computation.
    QString chainPart;
    auto isChain = [&](const Element& e) {
        if (!e.Attribute(QStringLiteral("Type")).endsWith(QLatin1String("/calcChain"))) return false;
        chainPart = PartPath(e.Attribute(QStringLiteral("Target")));
        return true;
    };
    package.SetPart(relsPart, EditList(package, relsPart, addedRelations, isChain));
    if (!chainPart.isEmpty()) package.RemovePart(chainPart);
    package.SetPart(
        typesPart, EditList(package, typesPart, addedTypes, [&](const Element& e) {
            return !chainPart.isEmpty() &&
                   e.Attribute(QStringLiteral("PartName")).compare(u'/' + chainPart, Qt::CaseInsensitive) ==
                       0;
        }));
}

} // namespace office
