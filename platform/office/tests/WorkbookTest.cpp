// Workbooks written by the library are read back by our own reader and by an outside one (xlsx2csv),
// and hostile files end the reading with an error instead of eating the machine.
#include "platform/office/Workbook.h"
#include "platform/office/testing/XlsFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

#include <QDate>

#include <cstring>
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

// The parts of a zip archive: name → content.
std::map<QString, QByteArray> ZipContents(const QString& file)
{
    std::map<QString, QByteArray> parts;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    EXPECT_NE(z, nullptr);
    if (!z) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray content(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, content.data(), st.size);
        zip_fclose(f);
        parts[QString::fromUtf8(st.name)] = content;
    }
    zip_close(z);
    return parts;
}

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
    // The spreadsheet program computes formulas when it opens the file: none is stored as computed.
    EXPECT_TRUE(data->Value(5, 1).isNull());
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
    QByteArray loop = office::testing::XlsWorkbook(true);
    loop.replace(512 + 2 * 4, 4,
                 office::testing::Le32(2)); // the stream's first sector names itself as the next
    QByteArray outside = office::testing::XlsWorkbook(true);
    outside.replace(512 + 2 * 4, 4, office::testing::Le32(90000));
    QByteArray shortRecord = office::testing::XlsWorkbook(false);
    const qsizetype number = shortRecord.indexOf(QByteArray::fromHex("03020e00"));
    ASSERT_GT(number, 0);
    shortRecord.replace(number + 2, 2, office::testing::Le16(4)); // a number record too short for its number
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"an .xls file of zeros", oleHeader},
        {"an .xls file whose sector chain loops", loop},
        {"an .xls file naming a sector outside it", outside},
        {"an .xls file with a record too short", shortRecord},
        {"an .xls file of its header only", office::testing::XlsWorkbook(true).left(512)},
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

namespace {

// A workbook as a spreadsheet program leaves it: styles, a column width, a row height, a merged
// range, a picture and a chart in a drawing, a defined name, a calculation chain and a second sheet.
std::map<std::string, QByteArray> FormattedWorkbookParts()
{
    const QByteArray decl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                            "\n";
    auto relation = [](int id, const char* type, const char* target) {
        return QByteArray(R"(<Relationship Id="rId)") + QByteArray::number(id) +
               R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)" + type +
               R"(" Target=")" + target + R"("/>)";
    };
    const QByteArray relationships =
        decl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    return {
        {"[Content_Types].xml",
         decl +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
             R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
             R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
             R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
             R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
             R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
             R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
             R"(<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)"
             R"(<Override PartName="/xl/charts/chart1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawingml.chart+xml"/>)"
             R"(</Types>)"},
        {"_rels/.rels",
         relationships + relation(1, "officeDocument", "xl/workbook.xml") + "</Relationships>"},
        {"xl/workbook.xml",
         decl +
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
             R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
             R"(<bookViews><workbookView activeTab="0"/></bookViews><sheets>)"
             R"(<sheet name="Daten" sheetId="1" r:id="rId1"/><sheet name="Ende" sheetId="4" state="hidden" r:id="rId2"/>)"
             R"(</sheets><definedNames><definedName name="Summe">Daten!$B$1:$B$2</definedName></definedNames>)"
             R"(<calcPr calcId="191029"/></workbook>)"},
        {"xl/_rels/workbook.xml.rels", relationships + relation(1, "worksheet", "worksheets/sheet1.xml") +
                                           relation(2, "worksheet", "worksheets/sheet2.xml") +
                                           relation(3, "styles", "styles.xml") +
                                           relation(4, "sharedStrings", "sharedStrings.xml") +
                                           relation(5, "calcChain", "calcChain.xml") + "</Relationships>"},
        {"xl/styles.xml",
         decl +
             R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
             R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="14"/><name val="Arial"/></font></fonts>)"
             R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
             R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
             R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
             R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
             R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>)"
             R"(</styleSheet>)"},
        {"xl/sharedStrings.xml",
         decl +
             R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
             R"(<si><t>Kehrung</t></si><si><r><rPr><b/></rPr><t>Fett</t></r><r><t xml:space="preserve"> normal</t></r></si></sst>)"},
        {"xl/calcChain.xml",
         decl +
             R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B2" i="1"/></calcChain>)"},
        {"xl/worksheets/sheet1.xml",
         decl +
             R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
             R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
             R"(<dimension ref="A1:C3"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
             R"(<cols><col min="1" max="1" width="31.5" customWidth="1"/></cols><sheetData>)"
             R"(<row r="1" spans="1:2" ht="30" customHeight="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1"><v>5</v></c></row>)"
             R"(<row r="2"><c r="B2" s="1"><f>B1*2</f><v>10</v></c><c r="C2" t="e"><v>#N/A</v></c></row>)"
             R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="B3" s="1"/></row>)"
             R"(</sheetData><mergeCells count="1"><mergeCell ref="A3:C3"/></mergeCells>)"
             R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
             R"(<drawing r:id="rId1"/></worksheet>)"},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         relationships + relation(1, "drawing", "../drawings/drawing1.xml") + "</Relationships>"},
        {"xl/drawings/drawing1.xml",
         decl +
             R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
             R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><xdr:absoluteAnchor><xdr:pos x="0" y="0"/>)"
             R"(<xdr:ext cx="952500" cy="952500"/><xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>)"},
        {"xl/drawings/_rels/drawing1.xml.rels", relationships + relation(1, "image", "../media/image1.png") +
                                                    relation(2, "chart", "../charts/chart1.xml") +
                                                    "</Relationships>"},
        {"xl/media/image1.png",
         QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                             "0000000d49444154789c6360f8cfc0000003010100c9fe92ef0000000049454e44ae426082")},
        {"xl/charts/chart1.xml",
         decl +
             R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart/></c:chartSpace>)"},
        {"xl/worksheets/sheet2.xml",
         decl + R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)"},
    };
}

} // namespace

// Saving changes only what changed: every other part stays as it was, byte for byte, and each cell
// keeps its style; the spreadsheet program is asked to compute the formulas anew and is not told
// stale results.
TEST(Workbook, SavingAnOpenedWorkbookKeepsWhatItDoesNotChange)
{
    QTemporaryDir dir;
    const auto original = FormattedWorkbookParts();
    const QString file = dir.filePath(s("Auswertung.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeZip(dir, original));
    }
    {
        // saved unchanged: every part as it was
        const auto book = Workbook::Load(file);
        book->Save(file);
        const auto parts = ZipContents(file);
        ASSERT_EQ(parts.size(), original.size());
        for (const auto& [name, content] : original)
            EXPECT_EQ(parts.at(QString::fromStdString(name)), content) << name;
    }
    {
        const auto book = Workbook::Load(file);
        office::Worksheet* data = book->SheetByName(s("Daten"));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetCell(1, 1).style, 1);
        EXPECT_EQ(data->Value(2, 2).toDouble(), 10.0); // as the file computed it
        data->SetValue(1, 2, 7);
        data->SetValue(1, 1, s("Kehrung & Prüfung"));
        data->SetValue(4, 1, QDate(2024, 3, 1));
        book->AddSheetAfterFirst(s("Neu"))->SetValue(1, 1, s("Kehrung"));
        book->Save(file);
    }
    const auto parts = ZipContents(file);
    for (const char* kept : {"_rels/.rels", "xl/worksheets/sheet2.xml", "xl/worksheets/_rels/sheet1.xml.rels",
                             "xl/drawings/drawing1.xml", "xl/drawings/_rels/drawing1.xml.rels",
                             "xl/media/image1.png", "xl/charts/chart1.xml"})
        EXPECT_EQ(parts.at(s(kept)), original.at(kept)) << kept;
    EXPECT_EQ(parts.count(s("xl/calcChain.xml")), 0u);

    const QString sheet = QString::fromUtf8(parts.at(s("xl/worksheets/sheet1.xml")));
    for (const char* text :
         {R"(<cols><col min="1" max="1" width="31.5" customWidth="1"/></cols>)",
          R"(<row r="1" ht="30" customHeight="1">)", R"(<c r="A1" s="1" t="s"><v>2</v></c>)",
          R"(<c r="B1"><v>7</v></c>)", R"(<c r="B2" s="1"><f>B1*2</f></c>)",
          R"(<c r="C2" t="e"><v>#N/A</v></c>)", R"(<c r="A3" t="s"><v>1</v></c><c r="B3" s="1"/>)",
          R"(<c r="A4" s="2"><v>45352</v></c>)",
          R"(<mergeCells count="1"><mergeCell ref="A3:C3"/></mergeCells>)", R"(<drawing r:id="rId1"/>)",
          R"(<dimension ref="A1:C4"/>)"})
        EXPECT_TRUE(sheet.contains(s(text))) << text << "\n" << sheet.toStdString();
    const QString workbook = QString::fromUtf8(parts.at(s("xl/workbook.xml")));
    for (const char* text :
         {R"(<definedNames><definedName name="Summe">Daten!$B$1:$B$2</definedName></definedNames>)",
          R"(<calcPr calcId="191029" fullCalcOnLoad="1"/>)",
          R"(<sheet name="Ende" sheetId="4" state="hidden" r:id="rId2"/>)"})
        EXPECT_TRUE(workbook.contains(s(text))) << text << "\n" << workbook.toStdString();
    const QString styles = QString::fromUtf8(parts.at(s("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(s(R"(<cellXfs count="3">)"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(s(R"(<xf numFmtId="14" )"))) << styles.toStdString();
    // new texts are added behind the old ones, which the kept cells point at
    const QString shared = QString::fromUtf8(parts.at(s("xl/sharedStrings.xml")));
    EXPECT_TRUE(shared.contains(s(R"(uniqueCount="3">)"))) << shared.toStdString();
    EXPECT_TRUE(shared.contains(
        s(R"(<si><r><rPr><b/></rPr><t>Fett</t></r><r><t xml:space="preserve"> normal</t></r></si>)"
          R"(<si><t>Kehrung &amp; Prüfung</t></si></sst>)")))
        << shared.toStdString();
    EXPECT_FALSE(QString::fromUtf8(parts.at(s("xl/_rels/workbook.xml.rels"))).contains(s("calcChain")));
    EXPECT_FALSE(QString::fromUtf8(parts.at(s("[Content_Types].xml"))).contains(s("calcChain")));

    const auto book = Workbook::Load(file);
    ASSERT_EQ(book->SheetCount(), 3);
    EXPECT_EQ(book->Sheet(1)->Name(), s("Neu"));
    EXPECT_EQ(book->Sheet(1)->Value(1, 1).toString(), s("Kehrung"));
    EXPECT_EQ(book->Sheet(2)->Value(1, 1).toString(), s("Kehrung"));
    const office::Worksheet* data = book->Sheet(0);
    EXPECT_EQ(data->Value(1, 1).toString(), s("Kehrung & Prüfung"));
    EXPECT_EQ(data->GetCell(1, 1).style, 1);
    EXPECT_EQ(data->Value(1, 2).toDouble(), 7.0);
    EXPECT_EQ(data->GetCell(2, 2).formula, s("B1*2"));
    EXPECT_TRUE(data->Value(2, 2).isNull()); // no stale 10
    EXPECT_EQ(data->Value(3, 1).toString(), s("Fett normal"));
    EXPECT_EQ(data->Value(4, 1).toDouble(), 45352.0);

    if (!HaveXlsx2csv()) GTEST_SKIP() << "xlsx2csv fehlt";
    auto sheets = ReadWithXlsx2csv(file);
    EXPECT_EQ(sheets[s("Neu")], (QStringList{s("Kehrung")}));
}

TEST(Workbook, ReadsTheValuesOfOldXlsFiles)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "in the file's sectors" : "in the mini stream");
        const auto book = Workbook::LoadFromData(office::testing::XlsWorkbook(large));
        EXPECT_TRUE(book->FromOldFormat());
        ASSERT_EQ(book->SheetCount(), 2);
        EXPECT_EQ(book->Sheet(1)->Name(), s("SQL"));
        EXPECT_EQ(book->Sheet(1)->Value(1, 1).toString(), s("Kehrung"));
        const office::Worksheet* daten = book->Sheet(0);
        EXPECT_EQ(daten->Name(), s("Daten"));
        EXPECT_EQ(daten->Value(1, 1).toString(), s("Kehrung"));
        EXPECT_EQ(daten->Value(1, 2).toString(), s("Größe"));
        EXPECT_EQ(daten->Value(2, 1).toDouble(), 12.5);
        EXPECT_EQ(daten->Value(2, 2).toDouble(), 7.0);
        EXPECT_DOUBLE_EQ(daten->Value(2, 3).toDouble(), 123.45);
        EXPECT_EQ(daten->Value(3, 1).toDouble(), 1.0);
        EXPECT_EQ(daten->Value(3, 2).toDouble(), 2.0);
        EXPECT_EQ(daten->Value(4, 1), QVariant(true));
        EXPECT_EQ(daten->Value(4, 2).toString(), s("#DIV/0!"));
        EXPECT_EQ(daten->Value(5, 1).toDouble(), 19.5);
        EXPECT_EQ(daten->Value(5, 2).toString(), s("Linz"));
    }
}

// A part whose name differs from the usual one only in case is another part: new texts go to a
// shared-text part of their own, and the saved workbook reads back.
TEST(Workbook, NewTextsFindTheirPartWhateverOtherPartsAreNamed)
{
    QTemporaryDir dir;
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(</Relationships>)";
    const QString file = dir.filePath(s("Mappe.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeZip(
            dir, {{"[Content_Types].xml",
                   R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
                  {"xl/workbook.xml", kWorkbookXml},
                  {"xl/_rels/workbook.xml.rels", rels},
                  {"Xl/sharedStrings.xml", "kein XML"},
                  {"xl/worksheets/sheet1.xml", SheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")}}));
    }
    {
        const auto book = Workbook::Load(file);
        book->Sheet(0)->SetValue(2, 1, s("Kehrung"));
        book->Save(file);
    }
    const auto book = Workbook::Load(file);
    EXPECT_EQ(book->Sheet(0)->Value(1, 1).toDouble(), 1.0);
    EXPECT_EQ(book->Sheet(0)->Value(2, 1).toString(), s("Kehrung"));
    EXPECT_EQ(ZipContents(file).at(s("Xl/sharedStrings.xml")), QByteArray("kein XML"));
}

// Workbooks whose parts name the spreadsheet namespace with a prefix (as some programs write them)
// get their new cells, texts, sheets and settings with that prefix.
TEST(Workbook, PrefixedPartsStayReadable)
{
    QTemporaryDir dir;
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QString file = dir.filePath(s("Mappe.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeZip(
            dir,
            {{"[Content_Types].xml",
              R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>)"},
             {"xl/workbook.xml",
              R"(<x:workbook xmlns:x=")" + main +
                  R"(" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                  R"(<x:sheets><x:sheet name="Eins" sheetId="1" rel:id="rId1"/></x:sheets></x:workbook>)"},
             {"xl/_rels/workbook.xml.rels", kRelsXml},
             {"xl/sharedStrings.xml",
              R"(<x:sst xmlns:x=")" + main +
                  R"(" count="1" uniqueCount="1"><x:si><x:t>alt</x:t></x:si></x:sst>)"},
             {"xl/worksheets/sheet1.xml",
              R"(<x:worksheet xmlns:x=")" + main +
                  R"("><x:sheetData><x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>)"}}));
    }
    {
        const auto book = Workbook::Load(file);
        book->Sheet(0)->SetValue(2, 1, s("neu"));
        book->AddSheet(s("Zwei"))->SetValue(1, 1, 3);
        book->Save(file);
    }
    const auto book = Workbook::Load(file);
    ASSERT_EQ(book->SheetCount(), 2);
    EXPECT_EQ(book->Sheet(0)->Value(1, 1).toString(), s("alt"));
    EXPECT_EQ(book->Sheet(0)->Value(2, 1).toString(), s("neu"));
    EXPECT_EQ(book->Sheet(1)->Value(1, 1).toDouble(), 3.0);
    const QString workbook = QString::fromUtf8(ZipContents(file).at(s("xl/workbook.xml")));
    EXPECT_TRUE(workbook.contains(s(R"(<x:sheet name="Zwei" sheetId="2" rel:id=")")))
        << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(s(R"(<x:calcPr fullCalcOnLoad="1"/></x:workbook>)")))
        << workbook.toStdString();
    const QString shared = QString::fromUtf8(ZipContents(file).at(s("xl/sharedStrings.xml")));
    EXPECT_TRUE(shared.contains(s("<x:si><x:t>alt</x:t></x:si><x:si><x:t>neu</x:t></x:si></x:sst>")))
        << shared.toStdString();
}

// openpyxl declares the relationship prefix of "r:id" on each <sheet> element, not on the workbook:
// a workbook it made, changed and saved by us, must still name that prefix, or no reader opens it.
TEST(Workbook, SheetsDeclaringTheirOwnNamespacesStayReadableEverywhere)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(s("Auswertung.xlsx"));
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {s("-c"),
                                                     s("import sys, openpyxl\n"
                                                       "wb = openpyxl.Workbook()\n"
                                                       "ws = wb.active\n"
                                                       "ws.title = 'SQL'\n"
                                                       "ws['A1'] = 'Tabelle'\n"
                                                       "wb.create_sheet('Objekte')['A1'] = 'alt'\n"
                                                       "wb.save(sys.argv[1])\n"),
                                                     file});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(QString::fromUtf8(ZipContents(file).at(s("xl/workbook.xml"))).contains(s("<sheet xmlns:r=")));
    {
        const auto book = Workbook::Load(file);
        book->SheetByName(s("Objekte"))->SetValue(1, 1, s("neu"));
        book->AddSheet(s("Kunden"))->SetValue(1, 1, 7);
        book->Save(file);
    }
    // our own reader
    const auto book = Workbook::Load(file);
    ASSERT_EQ(book->SheetCount(), 3);
    EXPECT_EQ(book->Sheet(0)->Value(1, 1).toString(), s("Tabelle"));
    EXPECT_EQ(book->SheetByName(s("Objekte"))->Value(1, 1).toString(), s("neu"));
    EXPECT_EQ(book->SheetByName(s("Kunden"))->Value(1, 1).toDouble(), 7.0);
    // openpyxl
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {s("-c"),
                 s("import sys, openpyxl\n"
                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                   "print('|'.join(ws.title + '=' + str(ws['A1'].value) for ws in wb.worksheets))\n"),
                 file});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                  s("SQL=Tabelle|Objekte=neu|Kunden=7"));
    }
    // xlsx2csv
    if (!HaveXlsx2csv()) GTEST_SKIP() << "xlsx2csv not installed";
    const auto sheets = ReadWithXlsx2csv(file);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets.at(s("Objekte")), QStringList{s("neu")});
    EXPECT_EQ(sheets.at(s("Kunden")), QStringList{s("7")});
}
