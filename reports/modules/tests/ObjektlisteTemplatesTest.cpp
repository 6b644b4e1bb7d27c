// The object list templates printed from a new database: the rows in the order of option 210, and the
// monthly, open and billed amounts of the priced list.
#include "foundation/data/ConnectionGlobals.h"
#include "reports/modules/tests/TemplateTestSupport.h"

using namespace templatetest;

namespace {

// O-100 (Zach, Anichstraße 9, route R2, billed up to March) and O-200 (Berger, Hauptplatz 2, route R1),
// both swept every month at 10,00 net on an account without VAT.
const char* const kObjektRows[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (811, '6020', 'A', 'Innsbruck')",
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (812, '8010', 'A', 'Graz')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (911, 'Anichstraße', 811)",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (912, 'Hauptplatz', 812)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3001, 'Josef', 'Zach', 911, 9)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3002, 'Maria', 'Berger', 912, 2)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (3101, 'K-1', 3001)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (3102, 'K-2', 3002)",
    "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (3201, 'R1', 'Route eins')",
    "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (3202, 'R2', 'Route zwei')",
    "INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (70101, 'Innsbruck')",
    "INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (60101, 'Graz')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, GEMEINDENR, AKTIVIERT) VALUES (3301, 'O-100', 'K-1', "
    "3001, "
    "70101, 'J')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, GEMEINDENR, AKTIVIERT) VALUES (3302, 'O-200', 'K-2', "
    "3002, "
    "60101, 'J')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, PREISKLASSE) VALUES (3401, "
    "'O-100', 2026, 'K-1', 3001, 3202, 'B', 0)",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, PREISKLASSE) VALUES (3402, "
    "'O-200', 2026, 'K-2', 3002, 3201, 'A', 0)",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (3401, 'O-100', 2026, 3)",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (3402, 'O-200', 2026, 0)",
    "INSERT INTO KONTONAME (ID, NUMMER, UST_PROZ) VALUES (3501, '3501', 0)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T-K', 'Kehrung', 3501)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (3601, 'T-K', 0, "
    "'2026-01-01', 10)",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (3701, 'O-100', 'K-1', 1, "
    "'Fang')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (3702, 'O-200', 'K-2', 1, "
    "'Fang')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (3701, 3701, 2026, 'T-K', "
    "'TTTTTTTTTTTT', 1)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (3702, 3702, 2026, 'T-K', "
    "'TTTTTTTTTTTT', 2)",
};

// Inserts the rows once for the suite, and the tests only print them. A test that changes a row
// has to put it back, because the next one reads the same database.
class ObjektlisteTemplatesTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        fb::ConnectionParams p;
        p.database = DatabaseFile();
        p.user = GetServiceUser();
        fb::Database db(p);
        // Uses a connection of its own that is closed again before the first test starts.
        db.attach();
        for (const char* sql : kObjektRows)
            fb::testing::execute(db, QString::fromUtf8(sql));
        db.detach();
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        // Both options carry the year of the inserted OBJEKT_JAHR and KEHRBUCH rows; with another
        // year the lists would not find them.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
    }
};

// The objects of the text in page order.
QStringList objektZeilen(const QString& text)
{
    // Keeps the lines in print order, so their position shows the sorting. Collapsing the blanks
    // makes the column widths of the layout irrelevant to the comparisons.
    QStringList found;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(s("O-100")) || line.contains(s("O-200"))) found << line.simplified();
    return found;
}

} // namespace

TEST_F(ObjektlisteTemplatesTest, ObjektlisteListsOccupantAddressRouteAndMunicipalityInTheChosenOrder)
{
    ASSERT_TRUE(ImportTemplate(s("Objektliste")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Objektliste'")),
              QVariantList{s("110/110")});
    // By number O-100 comes first, while by occupant (Berger before Zach) or route (R1 before R2)
    // O-200 does. The two settings therefore cannot give the same page by chance.
    const struct
    {
        int sortart;
        QStringList erste;
    } faelle[] = {{0, {s("O-100"), s("O-200")}}, {1, {s("O-200"), s("O-100")}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.sortart);
        SetOptionDirect(210, f.sortart);
        // Drops the report of the previous round, so the next print starts afresh with the new
        // option value.
        catalogue.reset();
        const QString text = PrintToText(s("Objektliste"), nullptr, true);
        const QStringList zeilen = objektZeilen(text);
        ASSERT_EQ(zeilen.size(), 2) << text.toStdString();
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(zeilen[i].startsWith(f.erste[i])) << zeilen[i].toStdString();
        // Zach's line is the first in one round and the second in the other; the expected order
        // tells which.
        const QString zach = zeilen[f.erste.indexOf(s("O-100"))];
        EXPECT_TRUE(zach.contains(s("Josef Zach"))) << zach.toStdString();
        EXPECT_TRUE(zach.contains(s("Anichstraße 9, 6020 Innsbruck"))) << zach.toStdString();
        EXPECT_TRUE(zach.contains(s("R2"))) << zach.toStdString();
        EXPECT_TRUE(zach.contains(s("70101"))) << zach.toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(ObjektlisteTemplatesTest, ObjektlisteMitPreisenShowsTheMonthlyOpenAndBilledAmounts)
{
    ASSERT_TRUE(ImportTemplate(s("Objektliste mit Preisen")));
    EXPECT_EQ(
        Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Objektliste mit Preisen'")),
        QVariantList{s("210/210")});
    SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
    SetOptionDirect(210, 0);
    // Sets the month up to which the list prices. June still appears in the month rows, but the
    // open amount ends with May.
    ReportSelection().Monat = 6;
    const QString text = PrintToText(s("Objektliste mit Preisen"), nullptr, true);
    const QStringList zeilen = objektZeilen(text);
    // The object lines end in the billed month and year: 3/2026 for ABRMONAT 3, and 0/2026 where
    // nothing has been billed. For O-200 the open amount is 5 times 24,00, which is 120,00.
    ASSERT_EQ(zeilen.size(), 2) << text.toStdString();
    EXPECT_TRUE(zeilen[0].startsWith(s("O-100"))) << zeilen[0].toStdString();
    // O-100 is billed up to March: April and May are open, 12,00 gross each
    EXPECT_TRUE(zeilen[0].endsWith(s("24,00 0,00 3/2026"))) << zeilen[0].toStdString();
    // O-200 sweeps two pieces: 24,00 a month, open January to May
    EXPECT_TRUE(zeilen[1].endsWith(s("120,00 0,00 0/2026"))) << zeilen[1].toStdString();
    // the month rows, each under its object: priced after the billed month up to June
    QStringList monatszeilen;
    // A month row is recognised by having exactly twelve values, one a month, with amounts and no
    // object number.
    for (const QString& line : text.split(u'\n'))
        if (line.simplified().split(u' ').size() == 12 && line.contains(s(",00")) && !line.contains(s("O-")))
            monatszeilen << line.simplified();
    // For O-100 January to March are zero because they are billed, April to June show 12,00 each,
    // and the rest lies after the chosen month. O-200 starts in January, with twice the amount for
    // its two pieces.
    EXPECT_EQ(monatszeilen,
              (QStringList{s("0,00 0,00 0,00 12,00 12,00 12,00 0,00 0,00 0,00 0,00 0,00 0,00"),
                           s("24,00 24,00 24,00 24,00 24,00 24,00 0,00 0,00 0,00 0,00 0,00 0,00")}))
        << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(ObjektlisteTemplatesTest, BemerkungslisteShowsEveryObjectWithItsInfoAgreementAndFreeText)
{
    ASSERT_TRUE(ImportTemplate(s("Bemerkungsliste")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Bemerkungsliste'")),
              QVariantList{s("110/110")});
    // Only O-100 gets remarks, so O-200 shows what the list does with an object that has none.
    Execute(s("UPDATE OBJEKT SET TEXT = 'Hund im Hof', VEREINBARUNG = 'Schlüssel beim "
              "Nachbarn', FREITEXT = 'Dachboden über Leiter' WHERE NUMMER = 'O-100'"));
    // O-100 has to come first, because its block is cut out below as the text up to O-200.
    SetOptionDirect(210, 0);
    const QString text = PrintToText(s("Bemerkungsliste"), nullptr, true);
    // Put back right after printing and before the first check that can end the test, so the
    // remarks never reach another test.
    Execute(s("UPDATE OBJEKT SET TEXT = NULL, VEREINBARUNG = NULL, FREITEXT = NULL WHERE NUMMER = 'O-100'"));
    ASSERT_EQ(objektZeilen(text).size(), 2) << "an object without remarks is listed as well\n"
                                            << text.toStdString();
    EXPECT_TRUE(text.contains(s("Bemerkungsliste")));
    const QString zach = objektZeilen(text).first();
    EXPECT_TRUE(zach.contains(s("Josef Zach")) && zach.contains(s("Anichstraße 9, 6020 Innsbruck")))
        << zach.toStdString();
    // Takes the text between the two object numbers, which proves that the remarks stand under
    // O-100 and not just somewhere on the page. Collapsing the blanks also joins wrapped lines.
    const QString nachZach = text.section(s("O-100"), 1).section(s("O-200"), 0, 0).simplified();
    EXPECT_TRUE(nachZach.contains(s("Info: Hund im Hof"))) << text.toStdString();
    EXPECT_TRUE(nachZach.contains(s("Vereinbarung: Schlüssel beim Nachbarn"))) << text.toStdString();
    EXPECT_TRUE(nachZach.contains(s("Freitext: Dachboden über Leiter"))) << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
