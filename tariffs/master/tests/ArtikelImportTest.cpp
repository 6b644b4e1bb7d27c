// The article import on a real database: the value conversions, new and updated articles from small
// supplier files (whose contents Python's csv module reads independently), discount groups created once
// per supplier, the dated price rows, the stored schemas and the final report of skipped records.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ReportOptionStream.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "tariffs/master/ArtikelImportRegeln.h"
#include "tariffs/master/DatenCSVImportArtikel.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The starting rows, inserted once for the whole suite. Supplier 9002 already owns a discount
// group 'A', so an import for 9001 must not take it over just because the code matches. The four
// articles differ in how their price dates lie relative to 2025-03-01, the validity date from
// SetUp. Articles 2, 3, 4 and 8 are left out on purpose of the new-article checks.
const char* const kImportZeilen[] = {
    "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP) VALUES (9001, 'Ofenbau Huber', 'Lieferant')",
    "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP) VALUES (9002, 'Andere GmbH', 'Lieferant')",
    "INSERT INTO RABATTGRUPPE (ID, KURZBEZEICHNUNG, LIEFERID, RABATT) VALUES (9100, 'A', 9002, -20)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('AAA000000001', 'Alt', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9201, 'AAA000000001', 0, "
    "'2024-01-01', 5)",
    // its current price is already dated on the validity date
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('AAA000000005', 'Rosette alt', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9202, 'AAA000000005', 0, "
    "'2025-03-01', 2)",
    // its newest price lies after the validity date
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('AAA000000006', 'Öffnung alt', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9203, 'AAA000000006', 0, "
    "'2024-01-01', 30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9204, 'AAA000000006', 0, "
    "'2025-06-01', 35)",
    // rewriting its newest row would collide with the row on the validity date
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('AAA000000007', 'Futter alt', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9205, 'AAA000000007', 0, "
    "'2025-03-01', 1)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9206, 'AAA000000007', 0, "
    "'2025-06-01', 1.5)",
};

// Each line is a tariff field, "=" and the file's column. A right side in single quotes is a fixed
// text instead: KATEGORIE gets 'Zubehör' for each record, whatever the file holds.
const QStringList kMapping{s("TARIFNR=Artikelnr"), s("NAME=Bezeichnung"),     s("KATEGORIE='Zubehör'"),
                           s("RABATTGRUPPE=Rabattcode"), s("RABATT=Rabatt"), s("HAUPTBETRAG=Preis")};

QString fixture(const char* name)
{
    // The path starts at the source directory, so the tests find their files from any working
    // directory.
    return ruvexa::BuildSourceDir() + s("/tariffs/master/tests/data/") + QString::fromLatin1(name);
}

// One record as the expected side of a comparison. The price still contains the VAT, so tests
// divide it by 1.2 to get the amount the import should store at 20 percent.
struct PythonZeile
{
    QString nummer;
    QString name;
    double brutto = 0;
};

// The file's records as Python's csv module reads them (";" separated, the file's own encoding).
QList<PythonZeile> pythonCsv(const QString& file, const char* encoding)
{
    const QString python = QStandardPaths::findExecutable(s("python3"));
    // An empty list tells the callers to skip their comparison, so a machine without Python does
    // not report failures.
    if (python.isEmpty()) return {};
    // newline='' leaves line breaks to the csv module, which needs them untouched to read quoted
    // fields. The price drops its thousands points before the comma becomes the decimal point, so
    // "1.200,00" turns into "1200.00"; the other order would delete the decimal point too.
    const char* script = "import csv,sys\n"
                         "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
                         "    for r in csv.DictReader(f, delimiter=';'):\n"
                         "        p = r['Preis'].replace('.', '').replace(',', '.')\n"
                         "        sys.stdout.write(r['Artikelnr'] + '\\t' + r['Bezeichnung'] + '\\t' + p + '\\n')\n";
    QProcess proc;
    proc.start(python, {s("-c"), QString::fromLatin1(script), file, QString::fromLatin1(encoding)});
    // Waits up to 60 seconds for the script to end, so that the output read below is complete.
    proc.waitForFinished(60000);
    QList<PythonZeile> zeilen;
    for (const QString& line : QString::fromUtf8(proc.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        // Tab and line feed separate the script's output. A name containing one of them would
        // arrive in pieces with another number of parts, and those are dropped, which the size
        // checks in the tests would then notice.
        if (f.size() == 3) zeilen.append({f[0], f[1], f[2].toDouble()});
    }
    return zeilen;
}

// Gives each test a new import module set up for supplier 9001, 20 percent VAT and a validity
// date. The seed rows are shared by the suite, so each test has to leave them as it found them:
// TearDown calls Undo on the module. The tests count on that, for example when one expects article
// 4 to be absent although another imports it.
class ArtikelImportTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // This static method hides the one of the base class, so the base has to be called by
        // hand. It goes first because the rows are inserted through temp.
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kImportZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<TDMCSVImportArtikel> dm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        dm.reset(CreateDataModule<TDMCSVImportArtikel>());
        dm->OpenDataSets();
        // ArtikelNrFormat is not set here. Tests that expect numbers like AAA000004711 from an
        // import therefore also check the module's default format, "AAA#9".
        dm->SetMapping(kMapping);
        dm->LieferID = 9001;
        dm->UstProzent = 20;
        // The seed prices are dated around this day: before it (article 1), on it (5), on both
        // sides (6), and on it and after it (7).
        dm->Gueltig = QDate(2025, 3, 1);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed, so the module may not exist. Undo has to come
        // before the module is destroyed, and both before the base class takes its own set-up
        // down.
        if (dm) dm->Undo();
        dm.reset();
        ModuleDatabaseTest::TearDown();
    }
    QVariantList sql(const QString& text)
    {
        // Reads inside the module's own transaction, so rows it has written but not committed are
        // seen. The tests select one column per query and get one list entry per row.
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), text);
    }
    // The class-0 rows of an article, oldest first, as "yyyyMMdd:amount".
    QStringList preise(const QString& nummer)
    {
        // Both queries share this condition and order, so entry i of the dates and entry i of the
        // amounts come from the same row as long as an article's dates differ.
        const QString bedingung = s(" FROM TARIFPREIS WHERE TARIF = '%1' AND PREISKLASSE = 0 ORDER BY DATUM").arg(nummer);
        const QVariantList daten = sql(s("SELECT DATUM") + bedingung);
        const QVariantList betraege = sql(s("SELECT HAUPTBETRAG") + bedingung);
        QStringList zeilen;
        // QString::number writes at most six significant digits, so a tiny rounding remainder from
        // the VAT division does not show: 10 stays "10" and 1.5 stays "1.5".
        for (qsizetype i = 0; i < daten.size(); ++i)
            zeilen << daten[i].toDate().toString(s("yyyyMMdd")) + u':' + QString::number(betraege.value(i).toDouble());
        return zeilen;
    }
};

} // namespace

TEST(ArtikelImportRegeln, ArticleNumbersAndPricesWithoutVat)
{
    struct Fall
    {
        const char* format;
        const char* wert;
        const char* ergebnis;
    };
    // A format is a prefix, "#", a width of up to two digits and a suffix. "AB#3X" with 7 pads to
    // 007 and gives AB007X. In "A#123" the width is 12 and the 3 is already suffix. The limit of
    // 20 characters counts the suffix alone: A05 plus B to U makes 23 characters. Without "#" the
    // prefix is not used either, and the bare value comes back.
    const Fall faelle[] = {
        {"AAA#9", "4711", "AAA000004711"},
        {"AB#3X", "7", "AB007X"},
        {"#", "7", "7"},                       // no digits: width 0
        {"NR-", "4711", "4711"},               // no "#": unchanged
        {"AAA#9", "12345678901", "AAA12345678901"}, // longer than the width: whole
        {"A#2BCDEFGHIJKLMNOPQRSTUVWXYZ", "5", "A05BCDEFGHIJKLMNOPQRSTU"}, // at most 20 characters after
        {"A#123", "5", "A0000000000053"},      // two digits at most: width 12
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(artikelimport::FormatArtikelNr(QString::fromUtf8(f.format), QString::fromUtf8(f.wert)),
                  QString::fromUtf8(f.ergebnis))
            << f.format << " " << f.wert;

    struct Betrag
    {
        const char* text;
        double ust;
        std::optional<double> netto;
    };
    // The VAT is divided out, not subtracted: 12 / 1.2 = 10 and 11 / 1.1 = 10. A point is a
    // thousands separator when a comma follows, as in "1.200,00", but a decimal point in "12.00".
    const Betrag betraege[] = {
        {"12,00", 20, 10.0}, {"12.00", 20, 10.0}, {"1.200,00", 20, 1000.0}, {"11", 10, 10.0},
        {"7,5", 0, 7.5},     {"abc", 20, std::nullopt}, {"", 20, std::nullopt}, {"1,2,3", 0, std::nullopt},
    };
    // The comparison has no tolerance, and an empty optional never equals a number, so unreadable
    // text must not come back as 0.
    for (const Betrag& b : betraege)
        EXPECT_EQ(artikelimport::BetragOhneUst(QString::fromUtf8(b.text), b.ust), b.netto) << b.text;
}

TEST_F(ArtikelImportTest, ConvertValueByField)
{
    struct Fall
    {
        const char* feld;
        const char* wert;
        QVariant ergebnis;
    };
    dm->ArtikelNrFormat = s("AAA#9");
    // Four fields are treated as amounts and lose the 20 percent from SetUp, so 6 becomes 5. An
    // empty amount gives an invalid QVariant, not 0. Text fields pass through untouched: NAME
    // keeps "12,00" and FILTERNR keeps its leading blank.
    const Fall faelle[] = {
        {"TARIFNR", "4711", s("AAA000004711")},
        {"EKPREIS", "12,00", 10.0},
        {"EKNEBENPREIS", "6", 5.0},
        {"HAUPTBETRAG", "1,20", 1.0},
        {"NEBENBETRAG", "", QVariant()},
        {"NAME", "12,00", s("12,00")},
        {"FILTERNR", " 3", s(" 3")},
    };
    for (const Fall& f : faelle) {
        // A fresh variable for each case, so a result left over from the previous field cannot
        // pass as this one's.
        QVariant v;
        dm->ConvertValue(QString::fromLatin1(f.feld), QString::fromUtf8(f.wert), v);
        EXPECT_EQ(v, f.ergebnis) << f.feld;
    }
    QVariant v;
    // Text that is present but no amount throws, unlike the empty amount above.
    EXPECT_ANY_THROW(dm->ConvertValue(s("EKPREIS"), s("zwölf"), v));
    // The format is looked up at each conversion, so changing it takes effect without reloading
    // anything.
    dm->ArtikelNrFormat = s("AB#3X");
    dm->ConvertValue(s("TARIFNR"), s("7"), v);
    EXPECT_EQ(v, QVariant(s("AB007X")));
}

TEST_F(ArtikelImportTest, NewAndUpdatedArticlesWithTheirPriceRows)
{
    const QList<PythonZeile> datei = pythonCsv(fixture("artikel-a.csv"), "cp1252");
    if (datei.isEmpty()) GTEST_SKIP() << "python3 fehlt";
    // Six records have numbers that can be stored, and one becomes too long.
    ASSERT_EQ(datei.size(), 7);

    // The first flag allows unknown numbers to be added, the second allows existing ones to be
    // updated. The result counts the skipped articles: the overlong number and article 7, whose
    // price rows collide.
    EXPECT_EQ(dm->ImportFile(fixture("artikel-a.csv"), true, true), 2);

    for (const PythonZeile& z : datei) {
        const QString nummer = artikelimport::FormatArtikelNr(s("AAA#9"), z.nummer);
        // "AAA#9" does not shorten long values, so a number of 20 digits becomes 23 characters.
        // Such an article must be absent, and none of the checks below apply to it.
        if (nummer.size() > 20) {
            EXPECT_TRUE(sql(s("SELECT TARIFNR FROM TARIF WHERE TARIFNR = '%1'").arg(nummer)).isEmpty());
            continue;
        }
        // This includes article 7: although the report names it, its new name is expected in
        // TARIF. Only its price rows stay as they were.
        EXPECT_EQ(sql(s("SELECT NAME FROM TARIF WHERE TARIFNR = '%1'").arg(nummer)).value(0).toString(), z.name)
            << nummer.toStdString();
        EXPECT_EQ(sql(s("SELECT LIEFERID FROM TARIF WHERE TARIFNR = '%1'").arg(nummer)).value(0).toInt(), 9001);
        EXPECT_EQ(sql(s("SELECT KATEGORIE FROM TARIF WHERE TARIFNR = '%1'").arg(nummer)).value(0).toString(),
                  s("Zubehör"));
        // Only 2 and 3 are new to the database, so each has exactly one price row, on the validity
        // date. The others have seed prices and are checked one by one below.
        if (z.nummer == u"2" || z.nummer == u"3")
            EXPECT_EQ(preise(nummer), (QStringList{s("20250301:") + QString::number(z.brutto / 1.2)})) << nummer.toStdString();
    }
    // a new article's defaults
    EXPECT_EQ(sql(s("SELECT KONTONAME || KEHRSCHEMA || AKTIVIERT || EXTRA || FUERLEISTUNG || TARIFTYP || "
                    "JAHRESMODUS || COALESCE(ROUTENINDEX, '-') FROM TARIF WHERE TARIFNR = 'AAA000000002'")),
              (QVariantList{s("164FFFFFFFFFFFFJJN00-")}));
    // an older current price: a row on the validity date is added
    EXPECT_EQ(preise(s("AAA000000001")), (QStringList{s("20240101:5"), s("20250301:10")}));
    // the current price already dated on the validity date: no row, whatever the file says
    EXPECT_EQ(preise(s("AAA000000005")), (QStringList{s("20250301:2")}));
    // the newest row after the validity date is rewritten to it
    EXPECT_EQ(preise(s("AAA000000006")), (QStringList{s("20240101:30"), s("20250301:40")}));
    // the collision leaves the rows as they were
    EXPECT_EQ(preise(s("AAA000000007")), (QStringList{s("20250301:1"), s("20250601:1.5")}));

    // Both failures share one message at the end; there is no box per article.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), s("2 Artikel konnten nicht gespeichert werden und wurden übersprungen.\r\n"
                               "Die ersten Artikelnummern: AAA12345678901234567890, AAA000000007"));
}

TEST_F(ArtikelImportTest, DiscountGroupIsCreatedOncePerSupplierOverTwoFiles)
{
    dm->ImportFile(fixture("artikel-a.csv"), true, true);
    // The second file is UTF-8 while the first is cp1252, so the import has to tell the encodings
    // apart by itself.
    const QList<PythonZeile> b = pythonCsv(fixture("artikel-b.csv"), "utf-8");
    if (b.isEmpty()) GTEST_SKIP() << "python3 fehlt";
    dm->ImportFile(fixture("artikel-b.csv"), true, true);

    EXPECT_EQ(sql(s("SELECT KURZBEZEICHNUNG FROM RABATTGRUPPE WHERE LIEFERID = 9001 ORDER BY KURZBEZEICHNUNG")),
              (QVariantList{s("A"), s("B"), s("C")}));
    // Sorted like the codes above, so the pairs are A -10, B 0 and C -3.
    EXPECT_EQ(sql(s("SELECT RABATT FROM RABATTGRUPPE WHERE LIEFERID = 9001 ORDER BY KURZBEZEICHNUNG")),
              (QVariantList{-10.0, 0.0, -3.0}));
    // the other supplier's group "A" stays its own
    EXPECT_EQ(sql(s("SELECT COUNT(*) FROM RABATTGRUPPE WHERE KURZBEZEICHNUNG = 'A'")).value(0).toInt(), 2);
    // Articles 1 and 2 come from the first file and 4 from the second. One distinct id means the
    // second file reused the group the first had created.
    EXPECT_EQ(sql(s("SELECT COUNT(DISTINCT RABATTID) FROM TARIF WHERE TARIFNR IN ('AAA000000001', "
                    "'AAA000000002', 'AAA000000004')")).value(0).toInt(), 1);
    // Rules out that the shared group is the 'A' of supplier 9002.
    EXPECT_EQ(sql(s("SELECT R.LIEFERID FROM TARIF T JOIN RABATTGRUPPE R ON R.ID = T.RABATTID WHERE T.TARIFNR = "
                    "'AAA000000004'")).value(0).toInt(), 9001);
    // Both articles of this file are new, so each has a single price row, the gross price divided
    // by 1.2.
    for (const PythonZeile& z : b)
        EXPECT_EQ(preise(artikelimport::FormatArtikelNr(s("AAA#9"), z.nummer)),
                  (QStringList{s("20250301:") + QString::number(z.brutto / 1.2)}));
}

TEST_F(ArtikelImportTest, OnlyUpdateSkipsUnknownAndOnlyAddAppendsEvenExisting)
{
    // Updating only: both numbers of this file are unknown, so nothing is written. Leaving them
    // out is not a failure, hence no message box.
    dm->ImportFile(fixture("artikel-b.csv"), false, true);
    EXPECT_TRUE(sql(s("SELECT TARIFNR FROM TARIF WHERE TARIFNR IN ('AAA000000004', 'AAA000000008')")).isEmpty());
    EXPECT_TRUE(boxes.isEmpty());

    dm->ImportFile(fixture("artikel-a.csv"), true, false);
    // every record appended: the existing numbers fail on the key and are reported
    ASSERT_EQ(boxes.size(), 1);
    // Of the seven records, 1, 5, 6 and 7 exist already and one number is too long, which makes 5.
    // Articles 2 and 3 remain and are stored.
    EXPECT_TRUE(boxes.first().startsWith(s("5 Artikel konnten nicht gespeichert werden"))) << boxes.first().toStdString();
    // The record was tried as a new row and not as an update, so the old name stays.
    EXPECT_EQ(sql(s("SELECT NAME FROM TARIF WHERE TARIFNR = 'AAA000000001'")).value(0).toString(), s("Alt"));
    EXPECT_EQ(sql(s("SELECT NAME FROM TARIF WHERE TARIFNR = 'AAA000000003'")).value(0).toString(), s("Bogen 90°"));
}

TEST_F(ArtikelImportTest, SchemaIsStoredPerFileAndASchemaFileOverridesItsLines)
{
    QTemporaryDir dir;
    // The name has two dots on purpose. The stored schema goes by the full name "huber.2025.csv",
    // while the schema file beside it is called only "huber.schema", the part before the first
    // dot.
    const QString datei = dir.filePath(s("huber.2025.csv"));
    ASSERT_TRUE(QFile::copy(fixture("artikel-b.csv"), datei));
    const QStringList spalten{s("Artikelnr"), s("Bezeichnung"), s("Preis"), s("Rabattcode"), s("Rabatt")};
    QStringList mitOptionen = kMapping;
    // Options start with "@" and are stored and loaded together with the column lines.
    mitOptionen << s("@UST=20");
    dm->SetMapping(mitOptionen);
    dm->SaveSchema(datei);
    EXPECT_EQ(sql(s("SELECT KATEGORIE FROM TEXTE WHERE TITEL = 'huber.2025.csv'")),
              (QVariantList{s("TDMCSVIMPORTARTIKEL")}));

    // Emptied so that the mapping compared below can only come from the stored schema.
    dm->SetMapping({});
    EXPECT_TRUE(dm->LoadSchemaForFile(datei, spalten));
    EXPECT_EQ(dm->Mapping(), mitOptionen);
    // another name: no schema
    EXPECT_FALSE(dm->LoadSchemaForFile(dir.filePath(s("anders.csv")), spalten));

    // "huber.schema" beside the file: its line wins, the stored others stay
    QFile schema(dir.filePath(s("huber.schema")));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    schema.write("NAME='Fest'\r\n");
    // Closing writes the buffered text to disk before the module opens the file.
    schema.close();
    EXPECT_TRUE(dm->LoadSchemaForFile(datei, spalten));
    // The overriding line moves to the front; in kMapping the first line was TARIFNR. The
    // unchanged size shows that it replaced the stored NAME line instead of joining it.
    EXPECT_EQ(dm->Mapping().first(), s("NAME='Fest'"));
    EXPECT_EQ(dm->Mapping().size(), mitOptionen.size());

    // a column the file lacks
    EXPECT_FALSE(dm->LoadSchemaForFile(datei, {s("Artikelnr"), s("Preis")}));
    // The only box of this test: the file without a schema was turned down silently, and just the
    // missing column is reported.
    EXPECT_EQ(boxes, (QStringList{s("Schema passt nicht zur Datei!")}));
}

TEST_F(ArtikelImportTest, CancellingStopsBeforeTheNextRecord)
{
    QList<int> schritte;
    // The callback returns true to go on and false to cancel. The first report leaves one entry in
    // the list and continues (1 < 2); the second leaves two and stops the import.
    dm->OnProgress = [&schritte](int prozent) {
        schritte << prozent;
        return schritte.size() < 2; // the second report meets the user's cancel
    };
    dm->ImportFile(fixture("artikel-b.csv"), true, true);
    EXPECT_TRUE(dm->Cancelled());
    // Guards the two index accesses that follow.
    ASSERT_GE(schritte.size(), 2);
    EXPECT_LT(schritte[0], schritte[1]);
    // the first record is in, the second was not started
    EXPECT_EQ(sql(s("SELECT COUNT(*) FROM TARIF WHERE TARIFNR IN ('AAA000000004', 'AAA000000008')")).value(0).toInt(), 1);
}

TEST_F(ArtikelImportTest, ReadsTheRecordsTheWayPythonsCsvDoes)
{
    QFile f(fixture("artikel-a.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes go through the import's own decoding, so this test covers encoding and record
    // splitting together.
    TZPReportOptionStream stream(TDMCSVImportBasis::DecodeFileText(f.readAll()));
    const QList<PythonZeile> python = pythonCsv(fixture("artikel-a.csv"), "cp1252");
    if (python.isEmpty()) GTEST_SKIP() << "python3 fehlt";
    int n = 0;
    for (stream.First(); !stream.Eof(); stream.Next(), ++n) {
        // Stops before python[n] is read past its end if the stream yields too many records; the
        // check after the loop catches too few.
        ASSERT_LT(n, python.size());
        EXPECT_EQ(stream.GetFieldValue(s("Artikelnr")), python[n].nummer);
        // The column is spelled "Bezeichnung" in the file, so this also shows that the lookup
        // ignores upper and lower case.
        EXPECT_EQ(stream.GetFieldValue(s("bezeichnung")), python[n].name);
    }
    EXPECT_EQ(n, python.size());
}

TEST_F(ArtikelImportTest, DamagedLinesAreSkippedWholeAndNamedInTheReport)
{
    struct Fall
    {
        const char* zeile;
        const char* nummer; // the article the line would have written
        const char* meldung;
    };
    const Fall faelle[] = {
        {"9;Kurz;3,60", "AAA000000009", "Zeile 3: 3 statt 5 Felder, die Zeile ist beschädigt."},
        {"10;Rohr; verzinkt;3,60;;", "AAA000000010", "Zeile 3: 6 statt 5 Felder, die Zeile ist beschädigt."},
        {"11;Rohr;zwölf;;", "AAA000000011", "Zeile 3, Spalte „Preis“: „zwölf“ ist kein gültiger Betrag."},
        {"12;Rohr;3,60;X;zehn", "AAA000000012",
         "Zeile 3, Spalte „Rabatt“: 'zehn' ist kein gültiger Gleitkommawert für Feld 'RABATT'"},
        // an existing article keeps its name and prices
        {"1;Neuer Name;abc;;", "AAA000000001", "Zeile 3, Spalte „Preis“: „abc“ ist kein gültiger Betrag."},
    };
    for (const Fall& f : faelle) {
        // The boxes of a test add up, so each case starts with an empty list.
        boxes.clear();
        const QString text = s("Artikelnr;Bezeichnung;Preis;Rabattcode;Rabatt\r\n20;Gut;1,20;;\r\n") +
                             QString::fromUtf8(f.zeile) + s("\r\n21;Auch gut;2,40;;\r\n");
        // All cases share one module. From the second case on, articles 20 and 21 exist and are
        // updated, with a price already dated on the validity date, so the damaged line stays the
        // only one skipped.
        EXPECT_EQ(dm->ImportText(text, true, true), 1) << f.zeile;
        ASSERT_EQ(boxes.size(), 1) << f.zeile;
        EXPECT_EQ(boxes.first(), s("1 Artikel konnten nicht gespeichert werden und wurden übersprungen.\r\n"
                                   "Fehler in der Datei:\r\n") +
                                     QString::fromUtf8(f.meldung))
            << f.zeile;
        const QString nummer = QString::fromLatin1(f.nummer);
        if (nummer == u"AAA000000001") {
            EXPECT_EQ(sql(s("SELECT NAME FROM TARIF WHERE TARIFNR = '%1'").arg(nummer)).value(0).toString(),
                      s("Alt"));
            // No row dated 2025-03-01 was added: the bad price stopped the whole record, including
            // its new name.
            EXPECT_EQ(preise(nummer), (QStringList{s("20240101:5")}));
        } else {
            EXPECT_TRUE(sql(s("SELECT TARIFNR FROM TARIF WHERE TARIFNR = '%1'").arg(nummer)).isEmpty())
                << f.zeile;
        }
        // the lines around it are imported
        EXPECT_EQ(
            sql(s(
                "SELECT NAME FROM TARIF WHERE TARIFNR IN ('AAA000000020', 'AAA000000021') ORDER BY TARIFNR")),
            (QVariantList{s("Gut"), s("Auch gut")}))
            << f.zeile;
    }
}

TEST(ReportOptionStreamZeilen, FieldCountAndLineOfEachRecord)
{
    TZPReportOptionStream stream(s("a;b;c\r\n1;2;3\r\n\r\n4;5\r\n\"6\r\n7\";8;9;10\n11;12;13"));
    QStringList gelesen;
    for (stream.First(); !stream.Eof(); stream.Next())
        gelesen << s("%1:%2").arg(stream.RecordLine()).arg(stream.RecordFieldCount());
    EXPECT_EQ(gelesen, (QStringList{s("2:3"), s("4:2"), s("5:4"), s("7:3")}));
}
