/*
 * Replaces the contents of the test database with one small, connected inspection case and
 * provides the fixture that works on it. The SQL goes through a callback, so another fixture can
 * run the same rows on its own connection. After the base has connected, SetUp inserts the rows,
 * puts a map in place of the program's option texts and creates the default loader. TearDown
 * releases these before it rolls back and lets the base close. Tests expect the ids and figures
 * used here, so a changed value changes their results.
 */
#pragma once
// The rows of the test report's tests: the object "A1" with the parties 1 ("Mayr", key 1020) and 2, the oil
// appliance "1" of party 1 with the measurements of 1.3.2023 (1040) and 5.3.2024 (1041), the inspectors
// "PR1" (601) and "PR2" (602), the devices "Testo 330" (501, number 7) and "Wöhler A" (502, number 8), the
// fuels "HL" (oil, with its constants) and "EG" (gas), and the '_Vorlage' templates of an oil appliance and
// its measurement.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"

#include <QMap>

#include <functional>
#include <memory>

// Runs the statements in the order written; the ids are fixed so that rows can refer to each other
// and tests can name them.
inline void PruefberichtTestRows(const std::function<void(const char*)>& execute)
{
    // Measurements go before appliances, parties before objects, and persons last. The object
    // '_Vorlage' stays, because the template rows below are attached to it.
    for (const char* sql : {"DELETE FROM AUFGABEN", "DELETE FROM TERMINERLEDIGT", "DELETE FROM EMISSION",
                            "DELETE FROM FEUERSTAETTE", "DELETE FROM RAUCHFANG", "DELETE FROM PARTEI",
                            "DELETE FROM OBJEKT_JAHR", "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
                            "DELETE FROM KUNDE", "DELETE FROM MESSGERAET", "DELETE FROM ADRESSBUCH",
                            "DELETE FROM BRENNSTOFF", "DELETE FROM PERSON WHERE ID >= 1000"})
        execute(sql);
    execute("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1001, 'Huber', 'Anna')");
    // Person 1005 is both party 1 and, further down, the inspector "PR2"; 1001 is customer,
    // resident and party 2.
    execute("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1005, 'Mayr', 'Karl')");
    execute("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1006, 'Prüfer', 'Paul')");
    execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (1002, 'K1', 1001)");
    execute("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (1003, 'A1', 'K1', 1001, 2024)");
    execute(
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (1004, 'A1', 2024, 'K1', 1001)");
    execute("INSERT INTO PARTEI (ID, OBJEKT, LFDNR, WGSNR, PERSON) VALUES (1020, 'A1', 1, 'Top 1', 1005)");
    execute("INSERT INTO PARTEI (ID, OBJEKT, LFDNR, WGSNR, PERSON) VALUES (1021, 'A1', 2, 'Top 2', 1001)");
    // The appliance refers to its party by id, while the measurements find the appliance by object
    // and designation.
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, W_TYPE, PARTEIID) VALUES "
            "(1030, 'A1', '1', 'Ö', 'Altkessel', 1020)");
    // The two measurements differ in CO2, 11 and 12, which tells a test which of them was loaded.
    execute(
        "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, EINHEIT, EM_CO2, ANLASS, TERMINTYP) VALUES "
        "(1040, 'A1', '1', '2023-03-01', 0, 11, 'Erstmessung', 3)");
    execute(
        "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, EINHEIT, EM_CO2, ANLASS, TERMINTYP) VALUES "
        "(1041, 'A1', '1', '2024-03-05', 0, 12, 'Jahresmessung', 3)");
    execute(
        "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP, PERSON) VALUES (601, 'PR1', 'Prüfer', 1006)");
    execute(
        "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP, PERSON) VALUES (602, 'PR2', 'Prüfer', 1005)");
    execute("INSERT INTO MESSGERAET (ID, NR, NAME, AKTIV) VALUES (501, 7, 'Testo 330', 'J')");
    execute("INSERT INTO MESSGERAET (ID, NR, NAME, AKTIV) VALUES (502, 8, 'Wöhler A', 'J')");
    execute("INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART) VALUES ('HL', 'Heizöl leicht', 'Ö')");
    execute("INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART) VALUES ('EG', 'Erdgas', 'G')");
    // Templates of the oil appliance and its measurement.
    execute("DELETE FROM FEUERSTAETTE WHERE OBJEKT = '_Vorlage'");
    execute(
        "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, W_TYPE) VALUES (1011, '_Vorlage', "
        "'V1', 'Ö', 'Vorlagekessel')");
    // CO2 13, inspector 602 and device 502 differ from the values of the stored measurements, so
    // values taken from the template can be recognised.
    execute("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, EM_CO2, PRUEFER, MESSGERAET1, ANLASS, "
            "TERMINTYP) VALUES (1012, '_Vorlage', 'V1', '2000-01-01', 13, 602, 502, 'Vorlageanlass', 3)");
    // The constants are one text of name=value lines. ASCII_CHAR(13) and ASCII_CHAR(10) put the
    // line breaks into it, and decimals have a comma.
    execute(
        "UPDATE BRENNSTOFF SET KOEFFIZIENTEN = 'Formel=Siegert' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
        "'Typ=2' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'K1=700100' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
        "'Hu=42700' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'VL=11,2' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
        "'VAtr=10,5' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Vw=1,4' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
        "'CO2Max=15,4' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'A=1' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
        "'F=0,59' "
        "WHERE KENNUNG = 'HL'");
    // Has to follow the insert of appliance 1030: an update that finds no row changes nothing and
    // reports no error.
    execute("UPDATE FEUERSTAETTE SET BRENNSTOFFTYP = 'HL', BRENNSTOFF = 'HEL', NENNLEISTUNG_MAX = 20, "
            "W_BAUJAHR = "
            "2005, BRENNERTYP = 'G' WHERE ID = 1030");
}

// The rows above, the working year 2024 and the default loader of the '_Vorlage' templates.
class PruefberichtDatabaseTest : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        PruefberichtTestRows([this](const char* sql) { execute(sql); });
        options = {{1, QStringLiteral("2024")}, {274, QStringLiteral("0")}};
        // The map is read at the moment of the call, so a test can change an option later. A
        // number not in the map gives an empty text.
        SetOptionTextReader([this](int number) { return options.value(number); });
        loader = std::make_unique<TDMLoadDefault>(connection->DB());
    }
    void TearDown() override
    {
        loader.reset();
        // The reader captured this fixture and must not outlive it.
        SetOptionTextReader(nullptr);
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }

    QMap<int, QString> options;
    std::unique_ptr<TDMLoadDefault> loader;
};
