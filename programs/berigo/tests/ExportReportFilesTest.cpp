/*
 * Checks the set of files written for a report row, and that the main program can read it back.
 * Each test inserts a complete row, makes it current in the catalogue and lets it write; the
 * results are compared byte for byte, since the texts are in Windows-1252 and the template is
 * binary. One file carries the key columns and options, the others the template, the background
 * and, if there is one, the dataset definition. The last test closes the circle by importing the
 * set into a second database and comparing the columns.
 */
#include "programs/berigo/tests/DesignerTestSupport.h"

#include "foundation/texts/ReportOptionStream.h"
#include "shell/core/TDM.h"

#include <QDir>
#include <QTemporaryDir>

using namespace designertest;

namespace {

const QVariant kNull;
const char* const kHeader = "Typ;Name;Text;Wert;Notiz;Format\r\n";

// Takes the bytes as they stand, without conversion, so an escape such as \xDC is one byte in the
// expected file. It ends at the first zero byte.
QByteArray latin1(const char* text)
{
    return QByteArray(text);
}

} // namespace

// The options file byte for byte: the description lines field by field and the option rows after them.
TEST_F(DesignerFixture, OptionsFileIsWrittenFieldByField)
{
    struct Case
    {
        const char* why;
        StoredRow row;
        QByteArray expected;
    };
    // The two rows of type 0 hold other values than the columns, 9 against a TYP of 7 for
    // instance. They must not reach the file, which gets its description rows from the columns.
    const QString options = QStringLiteral("Typ;Name;Text;Wert;Notiz;Format\r\n0;Typ;;9;alt;\r\n"
                                           "3;Titel;Überschrift;Rechnung;;\r\n0;DMTyp;;1;1.0;\r\n"
                                           "1;Zitat;\"a;b\";\"sagt \"\"ja\"\"\";;\r\n");
    // In the first case "0;Typ;1123;7" is the id followed by TYP. The FRVERSION row holds base
    // key, version, option key and active flag, so it reads ";4;;J" without keys and "30;2;5;N" in
    // the second case. The literal is split after \xDC because the letters "be" that follow would
    // be read as further hex digits.
    const Case cases[] = {
        {"key columns, type 0 rows left out, umlaut in Windows-1252, empty values as two quotes",
         {1123, QStringLiteral("Export Standard"), 7, 110, QStringLiteral("DATEN"), 100, 4, kNull, kNull,
          QStringLiteral("J"), QStringLiteral("Standard"), options, kNull, kNull, kNull},
         latin1(kHeader) + "0;Typ;1123;7;\"Standard\";\r\n0;DMTyp;;110;3.8.0;\r\n0;FRVERSION;;4;;J\r\n"
                           "0;DMName;;DATEN;;\r\n0;WizardTyp;;100;;\r\n"
                           "3;Titel;\"\xDC"
                           "berschrift\";\"Rechnung\";\"\";\"\"\r\n"
                           "1;Zitat;\"a;b\";\"sagt \"\"ja\"\"\";\"\";\"\"\r\n"},
        {"a quote and a line break in the description survive, Null columns are empty",
         {1124, QStringLiteral("Export Zitat"), kNull, kNull, kNull, kNull, 2, 30, 5, QStringLiteral("N"),
          QStringLiteral("Er sagt \"nein\"\r\nzweite Zeile"), kNull, kNull, kNull, kNull},
         latin1(kHeader) + "0;Typ;1124;;\"Er sagt \"\"nein\"\"\r\nzweite Zeile\";\r\n0;DMTyp;;;3.8.0;\r\n"
                           "0;FRVERSION;30;2;5;N\r\n0;DMName;;;;\r\n0;WizardTyp;;;;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        insertRow(db(), c.row);
        stand(c.row.id);
        EXPECT_EQ(designer->OptionsFileBytes(), c.expected);
    }
}

// ".frf", ".frh" byte for byte, ".wsq" only with a dataset definition; nothing else in the folder.
TEST_F(DesignerFixture, FileSetHoldsTheBlobsAndTheDefinitionWhenThereIsOne)
{
    // The length is given because of the zero byte in the middle, where a plain conversion would
    // stop. The text has 16 bytes and the 17th is the closing zero of the literal, so a zero at
    // the end has to survive too.
    const QByteArray report("<?xml?>\0\xFF binary", 17);
    struct Case
    {
        const char* why;
        StoredRow row;
        QStringList files;
        QByteArray background;
    };
    const Case cases[] = {
        {"no dataset definition: three files, an empty background",
         {1130, QStringLiteral("Ohne WSQ"), 1, 1, QStringLiteral("DATEN"), 0, 4, kNull, kNull,
          QStringLiteral("J"), kNull, kNull, report, kNull, kNull},
         {"Ohne WSQ.dat", "Ohne WSQ.frf", "Ohne WSQ.frh"},
         QByteArray()},
        {"with a dataset definition: four files",
         {1131, QStringLiteral("Mit WSQ"), 1, 1, QStringLiteral("DATEN"), 0, 2, kNull, kNull,
          QStringLiteral("J"), kNull, kNull, report, QByteArray("logo"),
          QStringLiteral("[TADaten]\r\nSELECT Ä")},
         {"Mit WSQ.dat", "Mit WSQ.frf", "Mit WSQ.frh", "Mit WSQ.wsq"},
         QByteArray("logo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir out;
        insertRow(db(), c.row);
        stand(c.row.id);
        ASSERT_TRUE(designer->ExportReportFilesTo(out.path()));
        // The exact list also shows that no other file was left. A Null background still gives a
        // .frh, which is empty.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), c.files);
        EXPECT_EQ(readAll(out.filePath(c.row.name + ".frf")), report);
        EXPECT_EQ(readAll(out.filePath(c.row.name + ".frh")), c.background);
        // An invalid value means the row has no definition, and then there is no file to read. The
        // umlaut in it comes out as the single byte \xC4.
        if (c.row.wsq.isValid())
            EXPECT_EQ(readAll(out.filePath(c.row.name + ".wsq")), "[TADaten]\r\nSELECT \xC4");
    }
}

// A folder that cannot take the files gives false and leaves no file, complete or half.
TEST_F(DesignerFixture, UnwritableTargetGivesFalseAndLeavesNoHalfFile)
{
    insertRow(db(), {1140, QStringLiteral("Blockiert"), 1, 1, QStringLiteral("DATEN"), 0, 4, kNull, kNull,
                     QStringLiteral("J"), kNull, kNull, QByteArray("t"), kNull, kNull});
    stand(1140);
    QTemporaryDir out;
    // An ordinary file whose path is then given as the target folder, so nothing can be created
    // below it.
    QFile plain(out.filePath(QStringLiteral("keinOrdner")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(designer->ExportReportFilesTo(plain.fileName()));
    // Hidden files are listed as well, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keinOrdner"});

    // the options file cannot take its place: the files before it are complete, no temporary file stays
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("Blockiert.dat")));
    EXPECT_FALSE(designer->ExportReportFilesTo(out.path()));
    // Only files are listed, so the folder in the place of the .dat does not appear. The template
    // and background are there because they are written before the options file.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Blockiert.frf", "Blockiert.frh", "keinOrdner"}));
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("Blockiert.frf"))), "t");
}

// What the main program reads from the set is what the row holds.
TEST_F(DesignerFixture, FileSetImportsIntoAnotherDatabaseUnchanged)
{
    const QString options =
        QStringLiteral("Typ;Name;Text;Wert;Notiz;Format\r\n"
                       "3;Titel;Überschrift;Rechnung;;\r\n1;Logo;;J;Zeigt \"das\" Logo;\r\n");
    // Every column is filled, and the description has quotes and a line break, so a column that is
    // lost or cut short on the way shows up. The 10 bytes of the template include one outside
    // ASCII.
    const StoredRow row{1000150,
                        QStringLiteral("Rundreise"),
                        7,
                        110,
                        QStringLiteral("ANDERS"),
                        100,
                        4,
                        30,
                        5,
                        QStringLiteral("N"),
                        QStringLiteral("Mit \"Zitat\"\r\nund Zeile"),
                        options,
                        QByteArray("template \xE4", 10),
                        QByteArray("background"),
                        QStringLiteral("[TADaten]\r\nSELECT 1")};
    insertRow(db(), row);
    stand(row.id);
    QTemporaryDir out;
    ASSERT_TRUE(designer->ExportReportFilesTo(out.path()));

    schema::testing::SchemaTestDatabase second(QStringLiteral("berigo-second.fdb"));
    {
        // The import module lives only in this block and is gone before the result is read. The
        // check then uses a transaction of its own, so it sees what the import has committed.
        TDM dm;
        dm.DB().setParams(second.params());
        dm.DB().attach();
        ASSERT_TRUE(dm.ImportReport(out.path(), row.name, false));
    }
    fb::Transaction tr(second.db());
    tr.start();
    const QVariantList got = fb::Statement::selectRow(
        second.db(), tr,
        QStringLiteral(
            "SELECT ID, TYP, DMTYP, DMNAME, WIZARDTYP, FRVERSION, BASEID, OPTID, AKTIV, BESCHREIBUNG, "
            "OPTIONS, REPORT, HINTERGRUND, WSQ FROM REPORT WHERE NAME = 'Rundreise'"));
    // Stops here if the row was not found as expected, before the accesses by position below.
    ASSERT_EQ(got.size(), 14);
    EXPECT_EQ(got.at(0).toInt(), row.id);
    const char* const names[] = {"TYP",    "DMTYP", "DMNAME", "WIZARDTYP",   "FRVERSION",
                                 "BASEID", "OPTID", "AKTIV",  "BESCHREIBUNG"};
    // In the order of the SELECT from TYP on. The ID is at position 0, which is why the loop reads
    // one position further than it counts.
    const QVariant expected[] = {row.typ,    row.dmTyp, row.dmName, row.wizardTyp,   row.frVersion,
                                 row.baseId, row.optId, row.aktiv,  row.beschreibung};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(got.at(i + 1).toString(), expected[i].toString()) << names[i];
    // the option rows besides the description rows the import puts in front
    QList<QStringList> rows;
    // Rows of type 0 are skipped because they come from the import and are not part of the
    // original options.
    for (const QStringList& r : TZPReportOptionStream::ReadRecords(got.at(10).toString()))
        if (r.at(0) != QLatin1String("0")) rows << r.mid(0, 6);
    QList<QStringList> stored;
    // Both sides go through the same reader and are compared by their first six fields, so a
    // different quoting in the stored text does not matter.
    for (const QStringList& r : TZPReportOptionStream::ReadRecords(options))
        stored << r.mid(0, 6);
    EXPECT_EQ(rows, stored);
    EXPECT_EQ(got.at(11).toByteArray(), row.report.toByteArray());
    EXPECT_EQ(got.at(12).toByteArray(), row.hintergrund.toByteArray());
    EXPECT_EQ(got.at(13).toString(), row.wsq.toString());
}
