// The sweep book printed from a new database: the schedule line and the month quantities of a line,
// its last sweep, its party and the appliance's last and next check.
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "reports/modules/tests/TemplateTestSupport.h"

using namespace templatetest;

namespace {

// K-100 (Zach, Anichstraße 9) with one line swept in March (done on the 14th), July and November, two
// pieces each, in flat W1 of Huber, and appliance 1 checked on 12 February with the next check due.
const char* const kKehrbuchRows[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (821, '6020', 'A', 'Innsbruck')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (921, 'Anichstraße', 821)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3011, 'Josef', 'Zach', 921, 9)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3012, 'Anna', 'Huber', 921, 9)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (3111, 'KB-1', 3011)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (3311, 'K-100', 'KB-1', 3011, 'J')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, PREISKLASSE, ARBEITSSTATUS, HK) VALUES "
    "(3411, "
    "'K-100', 2026, 'KB-1', 3011, 0, '000000000000', 0)",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (3411, 'K-100', 2026, 0)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR) VALUES (3511, 'K-100', 'W1', 3012, 1)",
    "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('KB-T', 'Kehrung')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, PARTEIID) VALUES (3711, 'K-100', "
    "'KB-1', 1, "
    "'Fang Küche', 3511)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK, KEHRTAG) VALUES (3711, 3711, 2026, "
    "'KB-T', 'FFSFFFTFFFTF', 2, '++1403++++++++')",
    // two lines planned for December: the bathroom's swept on the 5th, the cellar's not yet
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (3712, 'K-100', 'KB-1', 2, "
    "'Fang Bad')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK, KEHRTAG) VALUES (3712, 3712, 2026, "
    "'KB-T', 'FFFFFFFFFFFT', 1, '+++++++++++0512')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (3713, 'K-100', 'KB-1', 3, "
    "'Fang Keller')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (3713, 3713, 2026, "
    "'KB-T', 'FFFFFFFFFFFT', 1)",
    "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (3811, 'K-100', '1', "
    "'Therme')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, REFERENZID, NAECHSTERTERMIN) VALUES "
    "(3911, "
    "'K-100', 3, 12, 'Abgasmessung', 3811, '2027-02-12')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, AUFGABENID) VALUES (3912, "
    "'K-100', "
    "2026, 2, '2026-02-12', 3, 3911)",
};

class KehrbuchTemplateTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        ExecuteInSuite(kKehrbuchRows);
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
    }
};

} // namespace

TEST_F(KehrbuchTemplateTest, KehrbuchPrintsTheScheduleLineAndTheMonthQuantitiesOfEachLine)
{
    ASSERT_TRUE(ImportTemplate(s("Kehrbuch")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Kehrbuch'")),
              QVariantList{s("311/300")});
    const QString text = PrintToText(s("Kehrbuch"), nullptr, true);
    ASSERT_FALSE(text.isEmpty());
    const auto zeileMit = [&text](const QString& name) {
        for (const QString& line : text.split(u'\n'))
            if (line.contains(name)) return line.simplified();
        return QString();
    };
    // the header's last month and the last sweep's column stand apart
    EXPECT_TRUE(zeileMit(s("Kehrschema")).contains(s("Dez Letzte Kehrung"))) << text.toStdString();
    const struct
    {
        const char* name;
        const char* schema;
        const char* rest; // after the schedule: the months' quantities or sweep days, the last sweep, ...
    } zeilen[] = {
        // the day a sweep was done stands in its month, the quantity in the others
        {"Fang Küche", "FFSFFFTFFFTF", " 14.03 2 2 14.03.2026 W1 Huber"},
        {"Fang Bad", "FFFFFFFFFFFT", " 05.12 Dez 2026"},
        // not swept yet: the quantity planned, nothing that looks like a sweep
        {"Fang Keller", "FFFFFFFFFFFT", " 1 Dez 2026"},
    };
    for (const auto& z : zeilen) {
        SCOPED_TRACE(z.name);
        const QString zeile = zeileMit(s(z.name));
        ASSERT_FALSE(zeile.isEmpty()) << text.toStdString();
        const QString schema = FormatKehrschema(s(z.schema), QString(), 0).simplified();
        EXPECT_TRUE(zeile.startsWith(s(z.name) + u' ' + schema + s(z.rest))) << zeile.toStdString();
    }
    EXPECT_TRUE(text.contains(s("K-100"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Josef Zach"))) << text.toStdString();
    QString feuer;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(s("Feuerstätte 1"))) feuer = line.simplified();
    EXPECT_TRUE(feuer.contains(s("Abgasmessung"))) << text.toStdString();
    EXPECT_TRUE(feuer.contains(s("zuletzt 12.02.2026"))) << feuer.toStdString();
    EXPECT_TRUE(feuer.contains(s("nächste 12.02.2027"))) << feuer.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// The lists of the appliance data on the sweep book's module: each object with its appliances, and
// each object with its open defects (a remedied one is left out).
TEST_F(KehrbuchTemplateTest, KessellisteAndMaengellisteListTheAppliancesAndTheOpenDefectsOfEachObject)
{
    Execute(s("INSERT INTO MANGEL (ID, OBJEKT, NUMMER, TEXT, ERSTELLDATUM, WARNDATUM, LEBENSGEFAHR) VALUES "
              "(3921, 'K-100', '1', 'Abgasrohr undicht', '2026-03-02', '2026-04-30', 'J')"));
    Execute(s("INSERT INTO MANGEL (ID, OBJEKT, NUMMER, TEXT, ERSTELLDATUM, BEHEBUNGSDATUM) VALUES "
              "(3922, 'K-100', '1', 'Putztür fehlt', '2026-01-10', '2026-01-20')"));
    // an object of the year whose only defect is remedied: no open defect, not on the defect list
    for (const char* sql :
         {"INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3013, 'Maria', 'Moser', 921, 11)",
          "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (3312, 'K-200', 'KB-1', 3013, 'J')",
          "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, PREISKLASSE, ARBEITSSTATUS, HK) VALUES "
          "(3412, 'K-200', 2026, 'KB-1', 3013, 0, '000000000000', 0)",
          "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (3412, 'K-200', 2026, 0)",
          "INSERT INTO MANGEL (ID, OBJEKT, NUMMER, TEXT, ERSTELLDATUM, BEHEBUNGSDATUM) VALUES "
          "(3923, 'K-200', '2', 'Rauchrohr rostig', '2026-01-10', '2026-01-20')"})
        Execute(QString::fromUtf8(sql));
    const struct
    {
        const char* report;
        const char* line;  // the line of the appliance or defect, as it starts
        QStringList holds; // what that line holds after it
        const char* left;  // what the list leaves out
    } faelle[] = {
        {"Kesselliste", "1 Therme", {s("12.02.2026"), s("12.02.2027")}, nullptr},
        {"Mängelliste",
         "1 Abgasrohr undicht (Lebensgefahr)",
         {s("02.03.2026"), s("30.04.2026")},
         "Putztür fehlt"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.report);
        ASSERT_TRUE(ImportTemplate(QString::fromUtf8(f.report)));
        EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = '%1'")
                             .arg(QString::fromUtf8(f.report))),
                  QVariantList{s("312/300")});
        const QString text = PrintToText(QString::fromUtf8(f.report), nullptr, true);
        ASSERT_TRUE(text.contains(QString::fromUtf8(f.report))) << text.toStdString();
        EXPECT_TRUE(text.contains(s("K-100")) && text.contains(s("Josef Zach"))) << text.toStdString();
        QString zeile;
        for (const QString& line : text.split(u'\n'))
            if (line.simplified().startsWith(QString::fromUtf8(f.line))) zeile = line.simplified();
        ASSERT_FALSE(zeile.isEmpty()) << text.toStdString();
        for (const QString& value : f.holds)
            EXPECT_TRUE(zeile.contains(value)) << zeile.toStdString();
        if (f.left) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(f.left))) << text.toStdString();
            EXPECT_FALSE(text.contains(s("K-200")) || text.contains(s("Maria Moser"))) << text.toStdString();
        }
        catalogue.reset();
    }
    Execute(s("DELETE FROM MANGEL WHERE ID IN (3921, 3922, 3923)"));
    for (const char* sql : {"DELETE FROM OBJEKT_JAHR_RECH WHERE ID = 3412", "DELETE FROM OBJEKT_JAHR WHERE ID = 3412",
                            "DELETE FROM OBJEKT WHERE ID = 3312", "DELETE FROM PERSON WHERE ID = 3013"})
        Execute(QString::fromUtf8(sql));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
