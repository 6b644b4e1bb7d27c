// Workbooks written by the library are read back by our own reader and by an outside one (xlsx2csv),
// and hostile files end the reading with an error instead of eating the machine.
#include "platform/office/Workbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

#include <map>
#include <string>

using office::Workbook;
using office::WorkbookError;

namespace {

// The sheets of a file as xlsx2csv reads them: name → lines.
std::map<QString, QStringList> ReadWithXlsx2csv(const QString& file, QStringList* order = nullptr)
{
    std::map<QString, QStringList> sheets;
    QProcess p;
    p.start(QStringLiteral("xlsx2csv"),
            {QStringLiteral("-a"), QStringLiteral("-d"), QStringLiteral(";"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QString current;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // A new sheet starts with "-------- <number> - <name>".
        if (line.startsWith(QLatin1String("-------- "))) {
            current = line.section(QStringLiteral(" - "), 1);
            sheets[current];
            if (order) *order << current;
            continue;
        }
        QString l = line;
        l.remove(QLatin1Char('\r'));
        if (!current.isEmpty() && !l.isEmpty()) sheets[current] << l;
    }
    return sheets;
}

bool HaveXlsx2csv()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xlsx2csv")).isEmpty();
}

// A zip archive of these parts, as bytes.
QByteArray MakeZip(const QTemporaryDir& dir, const std::map<std::string, QByteArray>& parts)
{
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, data] : parts) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

const QByteArray kWorkbookXml =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Eins" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kRelsXml =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(</Relationships>)";

QByteArray SheetXml(const QByteArray& rows)
{
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

} // namespace

TEST(Workbook, WrittenCellsAndSheetsReadBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Auswertung.xlsx"));
    {
        Workbook book;
        office::Worksheet* sql = book.AddSheet(QStringLiteral("SQL"));
        sql->SetValue(1, 1, QStringLiteral("Tabelle"));
        sql->SetValue(1, 2, QStringLiteral("SQL"));
        sql->SetValue(2, 1, QStringLiteral("Kunden"));
        sql->SetValue(2, 2, QStringLiteral("SELECT NAME\nFROM KUNDE"));
        office::Worksheet* data = book.AddSheet(QStringLiteral("Daten"));
        data->SetValue(1, 1, QStringLiteral("Größe"));
        data->SetValue(2, 1, 12.5);
        data->SetValue(3, 1, 7);
        data->SetValue(4, 1, true);
        data->SetFormula(5, 1, QStringLiteral("=A2+A3"), 19.5);
        data->SetValue(3, 4, QStringLiteral("weit rechts"));
        book.Save(file);
    }

    const auto book = Workbook::Load(file);
    ASSERT_EQ(book->SheetCount(), 2);
    EXPECT_EQ(book->Sheet(0)->Name(), QStringLiteral("SQL"));
    office::Worksheet* data = book->SheetByName(QStringLiteral("daten"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(book->Sheet(0)->Value(2, 2).toString(), QStringLiteral("SELECT NAME\nFROM KUNDE"));
    EXPECT_EQ(data->Value(1, 1).toString(), QStringLiteral("Größe"));
    EXPECT_EQ(data->Value(2, 1).toDouble(), 12.5);
    EXPECT_EQ(data->Value(3, 1).toDouble(), 7.0);
    EXPECT_EQ(data->Value(4, 1), QVariant(true));
    EXPECT_EQ(data->GetCell(5, 1).formula, QStringLiteral("A2+A3"));
    EXPECT_EQ(data->Value(5, 1).toDouble(), 19.5);
    EXPECT_EQ(data->FirstRow(), 1);
    EXPECT_EQ(data->LastRow(), 5);
    EXPECT_EQ(data->FirstColumn(), 1);
    EXPECT_EQ(data->LastColumn(), 4);
    EXPECT_TRUE(data->Value(9, 9).isNull());

    if (!HaveXlsx2csv()) GTEST_SKIP() << "xlsx2csv fehlt";
    QStringList order;
    auto sheets = ReadWithXlsx2csv(file, &order);
    EXPECT_EQ(order, (QStringList{QStringLiteral("SQL"), QStringLiteral("Daten")}));
    EXPECT_EQ(sheets[QStringLiteral("Daten")].value(0), QStringLiteral("Größe;;;"));
    EXPECT_EQ(sheets[QStringLiteral("Daten")].value(2), QStringLiteral("7;;;weit rechts"));
}

TEST(Workbook, OpenedWorkbookGetsASheetAfterTheFirstAndAClearedSheet)
{
    if (!HaveXlsx2csv()) GTEST_SKIP() << "xlsx2csv fehlt";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Mappe.xlsx"));
    {
        Workbook book;
        book.AddSheet(QStringLiteral("SQL"))->SetValue(1, 1, QStringLiteral("Tabelle"));
        office::Worksheet* old = book.AddSheet(QStringLiteral("Kunden"));
        old->SetValue(1, 1, QStringLiteral("alt"));
        old->SetValue(7, 3, 99);
        book.AddSheet(QStringLiteral("Ende"))->SetValue(1, 1, QStringLiteral("bleibt"));
        book.Save(file);
    }
    {
        const auto book = Workbook::Load(file);
        office::Worksheet* kunden = book->SheetByName(QStringLiteral("Kunden"));
        ASSERT_NE(kunden, nullptr);
        kunden->Clear();
        kunden->SetValue(1, 1, QStringLiteral("NAME"));
        kunden->SetValue(2, 1, QStringLiteral("Huber"));
        office::Worksheet* fresh = book->AddSheetAfterFirst(QStringLiteral("Objekte"));
        fresh->SetValue(1, 1, QStringLiteral("ORT"));
        fresh->SetValue(2, 1, QStringLiteral("Linz"));
        book->Save(file);
    }
    QStringList order;
    auto sheets = ReadWithXlsx2csv(file, &order);
    EXPECT_EQ(order, (QStringList{s("SQL"), s("Objekte"), s("Kunden"), s("Ende")}));
    EXPECT_EQ(sheets[s("Kunden")], (QStringList{s("NAME"), s("Huber")}));
    EXPECT_EQ(sheets[s("Objekte")], (QStringList{s("ORT"), s("Linz")}));
    EXPECT_EQ(sheets[s("Ende")], (QStringList{s("bleibt")}));
    // No temporary file is left beside the workbook.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{s("Mappe.xlsx")}));
}

TEST(Workbook, SheetNamesFollowTheSpreadsheetRules)
{
    Workbook book;
    book.AddSheet(s("Daten"));
    const struct
    {
        const char* name;
        bool ok;
    } cases[] = {{"Kunden 2024", true},
                 {"", false},
                 {"a:b", false},
                 {"x[1]", false},
                 {"Daten", false},
                 {"DATEN", false},
                 {"1234567890123456789012345678901", true},
                 {"12345678901234567890123456789012", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ok)
            EXPECT_NE(book.AddSheet(QString::fromUtf8(c.name)), nullptr);
        else
            EXPECT_THROW(book.AddSheet(QString::fromUtf8(c.name)), WorkbookError);
    }
}

TEST(Workbook, HostileOrForeignFilesAreRefused)
{
    QTemporaryDir dir;
    const QByteArray oleHeader = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0');
    const QByteArray zeros(65 * 1024 * 1024, '\0');
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"an old .xls file", oleHeader},
        {"text", QByteArray("Tabelle;SQL\n")},
        {"empty", QByteArray()},
        {"zip without workbook", MakeZip(dir, {{"hallo.txt", "hallo"}})},
        {"part unpacking beyond the limit", MakeZip(dir, {{"xl/workbook.xml", kWorkbookXml},
                                                          {"xl/_rels/workbook.xml.rels", kRelsXml},
                                                          {"xl/worksheets/sheet1.xml", zeros}})},
        {"row beyond the sheet",
         MakeZip(dir, {{"xl/workbook.xml", kWorkbookXml},
                       {"xl/_rels/workbook.xml.rels", kRelsXml},
                       {"xl/worksheets/sheet1.xml", SheetXml(R"(<row r="1048577"><c><v>1</v></c></row>)")}})},
        {"column beyond the sheet",
         MakeZip(dir,
                 {{"xl/workbook.xml", kWorkbookXml},
                  {"xl/_rels/workbook.xml.rels", kRelsXml},
                  {"xl/worksheets/sheet1.xml", SheetXml(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")}})},
        {"shared text that does not exist",
         MakeZip(dir, {{"xl/workbook.xml", kWorkbookXml},
                       {"xl/_rels/workbook.xml.rels", kRelsXml},
                       {"xl/worksheets/sheet1.xml",
                        SheetXml(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)")}})},
        {"broken XML",
         MakeZip(dir, {{"xl/workbook.xml", kWorkbookXml},
                       {"xl/_rels/workbook.xml.rels", kRelsXml},
                       {"xl/worksheets/sheet1.xml", SheetXml(R"(<row r="1"><c r="A1"><v>1</c></row>)")}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Workbook::LoadFromData(c.data), WorkbookError);
    }
}

TEST(Workbook, ReadsSharedInlineAndRichTexts)
{
    QTemporaryDir dir;
    const QByteArray shared =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Kehrung</t></si>)"
        R"(<si><r><t>Fett</t></r><r><t xml:space="preserve"> und normal</t></r></si></sst>)";
    const QByteArray rows =
        R"(<row r="2"><c r="B2" t="s"><v>1</v></c><c t="inlineStr"><is><t>danach</t></is></c>)"
        R"(<c t="b"><v>0</v></c><c t="str"><f>A1&amp;"x"</f><v>Kehrungx</v></c></row>)"
        R"(<row><c t="s"><v>0</v></c></row>)";
    const auto book = Workbook::LoadFromData(MakeZip(dir, {{"xl/workbook.xml", kWorkbookXml},
                                                           {"xl/_rels/workbook.xml.rels", kRelsXml},
                                                           {"xl/sharedStrings.xml", shared},
                                                           {"xl/worksheets/sheet1.xml", SheetXml(rows)}}));
    office::Worksheet* sheet = book->Sheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Name(), s("Eins"));
    EXPECT_EQ(sheet->Value(2, 2).toString(), s("Fett und normal"));
    EXPECT_EQ(sheet->Value(2, 3).toString(), s("danach"));
    EXPECT_EQ(sheet->Value(2, 4), QVariant(false));
    EXPECT_EQ(sheet->GetCell(2, 5).formula, s("A1&\"x\""));
    EXPECT_EQ(sheet->Value(2, 5).toString(), s("Kehrungx"));
    EXPECT_EQ(sheet->Value(3, 1).toString(), s("Kehrung"));
}
