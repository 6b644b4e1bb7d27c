#include "reports/engine/PreviewFormats.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/office/Workbook.h"
#include "platform/reportkit/PreparedReport.h"

#include <QLocale>
#include <QSaveFile>
#include <map>

namespace {

// Texts whose top edges lie this close (millimetres) share a row.
constexpr double kRowTolerance = 2.0;

struct PlacedText
{
    double x = 0;
    double y = 0;
    QString text;
};

// The visible texts of a page by rows (top to bottom), each row left to right.
std::vector<std::vector<PlacedText>> rowsOf(const reportkit::PreparedPage& page)
{
    std::vector<PlacedText> texts;
    for (const reportkit::PreparedObject& o : page.objects) {
        if (!o.visible || o.kind != reportkit::ObjectKind::Memo || o.text.trimmed().isEmpty()) continue;
        texts.push_back({o.rect.left(), o.rect.top(), o.text.trimmed()});
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedText& a, const PlacedText& b) { return a.y < b.y; });
    std::vector<std::vector<PlacedText>> rows;
    for (const PlacedText& t : texts) {
        if (rows.empty() || t.y - rows.back().front().y > kRowTolerance) rows.emplace_back();
        rows.back().push_back(t);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const PlacedText& a, const PlacedText& b) { return a.x < b.x; });
    return rows;
}

QString rtfEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c == u'\r')
            continue;
        else if (c == u'\t')
            out += QStringLiteral("\\tab ");
        else if (c.unicode() < 0x80)
            out += c;
        else
            // RTF's \u takes a signed 16-bit number, then one fallback character
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
    }
    return out;
}

} // namespace

void ExportSpreadsheet(const reportkit::PreparedReport& report, const QString& fileName)
{
    office::Workbook book;
    office::Worksheet* sheet = book.AddSheet(QStringLiteral("Bericht"));
    // the program's number format: decimal comma, thousands point
    const QLocale german(QLocale::German, QLocale::Germany);
    int row = 1;
    for (const reportkit::PreparedPage& page : report.pages) {
        const auto rows = rowsOf(page);
        // columns by the distinct left edges of the page, to the millimetre
        std::map<int, int> columns;
        for (const auto& r : rows)
            for (const PlacedText& t : r)
                columns.emplace(int(std::lround(t.x)), 0);
        int n = 0;
        for (auto& [x, column] : columns)
            column = ++n;
        for (const auto& r : rows) {
            if (row > office::kMaxRows) break;
            for (const PlacedText& t : r) {
                const int column = std::min(columns[int(std::lround(t.x))], office::kMaxColumns);
                bool ok = false;
                const double number = german.toDouble(t.text, &ok);
                sheet->SetValue(row, column, ok ? QVariant(number) : QVariant(t.text));
            }
            ++row;
        }
        ++row;
    }
    try {
        book.Save(fileName);
    } catch (const office::WorkbookError& e) {
        throw ERuVexaError(e.message());
    }
}

void ExportRtf(const reportkit::PreparedReport& report, const QString& fileName)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n");
    bool firstPage = true;
    for (const reportkit::PreparedPage& page : report.pages) {
        if (!firstPage) rtf += QStringLiteral("\\page\n");
        firstPage = false;
        for (const auto& row : rowsOf(page)) {
            QStringList cells;
            for (const PlacedText& t : row)
                cells << rtfEscaped(t.text);
            rtf += cells.join(QStringLiteral("\\tab ")) + QStringLiteral("\\par\n");
        }
    }
    rtf += u'}';
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf.toLatin1()) < 0 || !file.commit())
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden").arg(fileName));
}
