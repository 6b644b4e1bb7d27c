/*
 * Supplies the data, queries and listeners for tests of the appliance wizards. The fixture's SetUp
 * fills the shared wizard database on first use and sets two options for each test. The two select
 * texts read those rows, and the condition helpers look into the filter a wizard has built. For
 * the sending side, listenToModule records selection messages in toModule, and selections48 turns
 * the record into lists that a test can compare; it stays empty unless listenToModule was called
 * first.
 */
#include "appliances/tests/ApplianceWizardSupport.h"

#include "shell/core/OptionsRegistry.h"

namespace appliancewizardtest {

// Counts from the day of the run, so due dates keep their distance from today whenever the tests
// run: dayText(-5) on 3 May gives "28.04." and the year.
QString dayText(int days)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

void fillApplianceTables()
{
    // The wizard database serves more than one test, and a second CREATE TABLE or a repeated ID
    // would fail. The flag is set before the statements run, so they are not started a second
    // time, even if one of them fails.
    static bool done = false;
    if (done) return;
    done = true;
    fb::Database& db = wizardDatabase().db();
    // The digits tie the rows together: object K2 has appliance 8002 and task 8102.
    // TEST_KOBJEKTJAHR stays empty. Tasks are due in 10 days, except K5 in 100, K7 today and K8
    // five days ago. Measurement 8402 lies just inside the bounds with 10.5 and 24.9, while 8405
    // and 8406 sit on them with 10 and 25. Quotes in ANLASS and the apostrophe in TYPBEZEICHNUNG,
    // doubled for SQL, exercise the escaping of texts.
    const QStringList statements{
        s("CREATE TABLE TEST_KOBJEKT (ID INTEGER NOT NULL PRIMARY KEY, OBJEKT VARCHAR(10), ABRMONAT SMALLINT)"),
        s("CREATE TABLE TEST_KOBJEKTJAHR (OBJEKT VARCHAR(10), PARTEIID INTEGER)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (1, 'K1', 0)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (2, 'K2', 3)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (3, 'K3', 12)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (4, 'K4', 0)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (5, 'K5', 0)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (6, 'K6', 0)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (7, 'K7', 0)"),
        s("INSERT INTO TEST_KOBJEKT VALUES (8, 'K8', 0)"),
        // Appliances: 1 stays, 2 old, 3 fuel kind "-", 4 not testable, 5 due too late, object K6 has none,
        // 7 stays (type name with an apostrophe), 8 overdue stays.
        s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFFTYP, BRENNSTOFF, ALTANLAGE, "
          "PRUEFPFLICHT, PRUEFBAR, EIGENPRUEFUNG, W_BAUJAHR, NENNLEISTUNG_MAX, TYPBEZEICHNUNG, W_LAGE, BETRIEB) "
          "VALUES (8001, 'K1', '1', 'F', 'HS', 'Holz', 'N', 'J', 'J', 'J', 1990, 20, 'Kachelofen', "
          "'Keller' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'links', 1)"),
        s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, ALTANLAGE, PRUEFPFLICHT, PRUEFBAR, "
          "EIGENPRUEFUNG) VALUES (8002, 'K2', '1', 'F', 'J', 'J', 'J', 'J')"),
        s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, ALTANLAGE, PRUEFPFLICHT, PRUEFBAR, "
          "EIGENPRUEFUNG) VALUES (8003, 'K3', '1', '-', 'N', 'J', 'J', 'J')"),
        s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, ALTANLAGE, PRUEFPFLICHT, PRUEFBAR, "
          "EIGENPRUEFUNG) VALUES (8004, 'K4', '1', 'Ö', 'N', 'J', 'N', 'J')"),
        s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, ALTANLAGE, PRUEFPFLICHT, PRUEFBAR, "
          "EIGENPRUEFUNG) VALUES (8005, 'K5', '1', 'G', 'N', 'J', 'J', 'J')"),
        s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFFTYP, BRENNSTOFF, ALTANLAGE, "
          "PRUEFPFLICHT, PRUEFBAR, EIGENPRUEFUNG, W_BAUJAHR, NENNLEISTUNG_MAX, TYPBEZEICHNUNG, BRENNERTYP) "
          "VALUES (8007, 'K7', '1', 'G', 'XX', 'HS', 'N', 'J', 'J', 'J', 2010, 80, 'O''Neil Therm', 'B')"),
        s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFFTYP, BRENNSTOFF, ALTANLAGE, "
          "PRUEFPFLICHT, PRUEFBAR, EIGENPRUEFUNG, W_BAUJAHR, TYPBEZEICHNUNG) "
          "VALUES (8008, 'K8', '1', 'Ö', NULL, 'Heizöl', 'N', 'J', 'J', 'J', 2000, 'Ölkessel')"),
        s("INSERT INTO AUFGABEN (ID, OBJEKT, REFERENZID, FAELLIGBIS) VALUES (8101, 'K1', 8001, '%1')")
            .arg(dayText(10)),
        s("INSERT INTO AUFGABEN (ID, OBJEKT, REFERENZID, FAELLIGBIS) VALUES (8102, 'K2', 8002, '%1')")
            .arg(dayText(10)),
        s("INSERT INTO AUFGABEN (ID, OBJEKT, REFERENZID, FAELLIGBIS) VALUES (8103, 'K3', 8003, '%1')")
            .arg(dayText(10)),
        s("INSERT INTO AUFGABEN (ID, OBJEKT, REFERENZID, FAELLIGBIS) VALUES (8104, 'K4', 8004, '%1')")
            .arg(dayText(10)),
        s("INSERT INTO AUFGABEN (ID, OBJEKT, REFERENZID, FAELLIGBIS) VALUES (8105, 'K5', 8005, '%1')")
            .arg(dayText(100)),
        s("INSERT INTO AUFGABEN (ID, OBJEKT, REFERENZID, FAELLIGBIS) VALUES (8107, 'K7', 8007, '%1')")
            .arg(dayText(0)),
        s("INSERT INTO AUFGABEN (ID, OBJEKT, REFERENZID, FAELLIGBIS) VALUES (8108, 'K8', 8008, '%1')")
            .arg(dayText(-5)),
        // Examiners of the address book.
        s("INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (8201, 'Ing.', 'Eva', 'Prüf')"),
        s("INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (8301, 8201, 'EP', 'Prüfer')"),
        // Measurements: 8401 to 8404 plausible, 8405 flue-gas temperature 10, 8406 CO2 25.
        s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ANLASS, PRUEFER, EM_ABGASTEMP, EM_CO2) VALUES "
          "(8401, 'K1', '1', '10.03.2026', 'Der \"Test\" Anlass', 8301, 120, 8)"),
        s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ANLASS, PRUEFER, EM_ABGASTEMP, EM_CO2) VALUES "
          "(8402, 'K7', '1', '11.03.2026', 'EEF', NULL, 10.5, 24.9)"),
        s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ANLASS, PRUEFER, EM_ABGASTEMP, EM_CO2) VALUES "
          "(8403, 'K8', '1', '12.03.2026', 'EEF', 8301, 90, 10)"),
        s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ANLASS, PRUEFER, EM_ABGASTEMP, EM_CO2) VALUES "
          "(8404, 'K4', '1', '01.02.2025', 'EEF', NULL, 90, 10)"),
        s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ANLASS, PRUEFER, EM_ABGASTEMP, EM_CO2) VALUES "
          "(8405, 'K5', '1', '13.03.2026', 'EEF', NULL, 10, 10)"),
        s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ANLASS, PRUEFER, EM_ABGASTEMP, EM_CO2) VALUES "
          "(8406, 'K5', '1', '14.03.2026', 'EEF', NULL, 100, 25)"),
    };
    // The list order counts: both test tables must exist before rows go into them.
    for (const QString& sql : statements)
        db.executeImmediate(sql);
}

// The LEFT JOIN keeps objects without a row in TEST_KOBJEKTJAHR, which is the case for all those
// filled in here; an inner join would return nothing. The reference stays valid because the text
// is a local static, built on the first call.
const QString& kesselObjektSelect()
{
    static const QString sql = s("SELECT O.ID, O.OBJEKT FROM TEST_KOBJEKT O LEFT JOIN TEST_KOBJEKTJAHR OB ON "
                                 "OB.OBJEKT = O.OBJEKT ORDER BY O.ID");
    return sql;
}

// A measurement names its appliance by object and BEZEICHNUNG, not by ID. As the appliances here
// are all called '1', both columns are needed in the join. The names and house numbers are
// constants that are the same in each row, and LEER is NULL in each row, with a text type from the
// CAST.
const QString& messungSelect()
{
    // The measurement report's master list: measurement E, appliance F, the object's party row OB.
    static const QString sql =
        s("SELECT E.ID, E.OBJEKT, E.FEUERSTAETTE, F.BRENNSTOFF, F.BRENNSTOFFTYP, F.BRENNSTOFFART, F.W_LAGE, "
          "E.ANLASS, E.EM_ABGASTEMP, E.EM_CO2, E.DATUM, 'Drei' AS PARTEINAME3, 'Zwei' AS PARTEINAME2, "
          "'1a' AS HNR, '7' AS PARTEIHNR, CAST(NULL AS VARCHAR(10)) AS LEER "
          "FROM EMISSION E JOIN VW_FEUER F ON F.OBJEKT = E.OBJEKT AND F.BEZEICHNUNG = E.FEUERSTAETTE "
          "LEFT JOIN TEST_KOBJEKTJAHR OB ON OB.OBJEKT = E.OBJEKT ORDER BY E.ID");
    return sql;
}

// Returns only the texts, in the filter's order; names are not included and disabled conditions
// are left out.
QStringList conditionTexts(const TZPFilter& filter)
{
    QStringList texts;
    for (const TZPConditions::Condition& c : filter.Conditions().items())
        if (c.enabled) texts << c.text;
    return texts;
}

// Takes the first condition with that name, ignoring case, and does not look at whether it is
// enabled. An empty result means either that there is no such condition or that its text is empty.
QString conditionText(const TZPFilter& filter, const QString& name)
{
    for (const TZPConditions::Condition& c : filter.Conditions().items())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.text;
    return QString();
}

// The base set-up comes first, as the rows and options build on what it prepares. The rows are
// filled once, but the options are set again for each test.
void ApplianceWizardFixture::SetUp()
{
    WizardFixture::SetUp();
    fillApplianceTables();
    SetOptionDirect(1, 2026);
    SetOptionDirect(104, 2027);
}

// Attaches a source to the same message hub as the wizard, mm->ZP(). Only MSG_OBJEKT_SELECTION is
// recorded; other messages are dropped. The handler captures the fixture, so no message may arrive
// after the fixture is gone.
void ApplianceWizardFixture::listenToModule(QObject* report)
{
    auto* source = new TZPMessageSource(report);
    source->SetMessageHandler(mm->ZP());
    source->SetOnMessage([this](TZPMessage& m) {
        if (m.Msg == MSG_OBJEKT_SELECTION) toModule.push_back({m.Msg, m.Value, m.Sender});
    });
}

// One entry per recorded message, in order of arrival. A value that is not a list gives an empty
// entry, so the count still matches the number of messages.
QList<QVariantList> ApplianceWizardFixture::selections48() const
{
    QList<QVariantList> result;
    for (const BusRecord& r : toModule)
        result << r.value.toList();
    return result;
}

} // namespace appliancewizardtest
