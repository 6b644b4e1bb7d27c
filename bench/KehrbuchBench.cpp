// "Kehrbuch" as the office prints it: 2,000 properties of 2026, each with three service lines, one flue
// and one appliance with its measurement task, every line with its month texts, schedule, last sweep and
// party worked out while the report is prepared, then written to PDF. Printed: properties and pages per
// second from the start of the run to the written file (aim: 100 properties per second on two cores).
// Every property must be in the PDF once.
#include "bench/BenchSize.h"
#include "bench/ReportBenchRun.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QRegularExpression>
#include <cstdio>

namespace {

const int kObjekte = BenchSize(2000, 20);
const QString kReport = QStringLiteral("Kehrbuch");

// Properties K00000 .. of 2026 on 20 routes and 50 streets, each with its occupant as customer and one
// party; three lines (a fireplace every month with its swept days, a boiler four times, a check once),
// one flue and one appliance with a measurement task done in February.
void anlegen(fb::Database& db, int anzahl)
{
    const char* const stammdaten[] = {
        "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (90001, '6020', 'A', 'Innsbruck')",
        "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('T1', 'Fang')",
        "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('T2', 'Kessel')",
        "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('T3', 'Überprüfung')",
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 50) DO BEGIN "
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (90010 + :I, 'Gasse ' || :I, 90001); "
        "I = I + 1; END END",
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20) DO BEGIN "
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (90100 + :I, 'R' || :I, 'Route ' || :I); "
        "I = I + 1; END END",
    };
    for (const char* sql : stammdaten)
        fb::testing::execute(db, QString::fromUtf8(sql));
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(10); DECLARE K INTEGER; BEGIN "
            "WHILE (I < %1) DO BEGIN N = 'K' || LPAD(:I, 5, '0'); "
            "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) "
            "VALUES (100000 + :I, 'Vorname' || MOD(:I, 97), 'Name' || :I, 90010 + MOD(:I, 50), "
            "1 + MOD(:I, 200)); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (100000 + :I, :N, 100000 + :I); "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) "
            "VALUES (100000 + :I, :N, :N, 100000 + :I, 'J'); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, PREISKLASSE, "
            "ARBEITSSTATUS, HK) VALUES (100000 + :I, :N, 2026, :N, 100000 + :I, 90100 + MOD(:I, 20), 'B', 0, "
            "'005050050000', 2); "
            "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (100000 + :I, :N, 2026, 0); "
            "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR) VALUES (100000 + :I, :N, 'W1', 100000 + "
            ":I, 1); "
            "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG, DURCHMESSER1) "
            "VALUES (400000 + :I, :N, 'R1', 1, 20); "
            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, TYPBEZEICHNUNG) "
            "VALUES (500000 + :I, :N, '1', 'R1', 'Therme'); "
            "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, REFERENZID, NAECHSTERTERMIN) "
            "VALUES (600000 + :I, :N, 3, 12, 'Abgasmessung', 500000 + :I, '2027-02-12'); "
            "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, AUFGABENID) "
            "VALUES (700000 + :I, :N, 2026, 2, '2026-02-12', 3, 600000 + :I); "
            "K = 200000 + 3 * :I; "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, PARTEIID, RAUCHFANG) "
            "VALUES (:K, :N, :N, 1, 'Fang', 100000 + :I, 'R1'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK, KEHRTAG) "
            "VALUES (:K, :K, 2026, 'T1', 'SSTTTTTTTTTT', 1, '1201+0902'); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, FEUERSTAETTE) "
            "VALUES (:K + 1, :N, :N, 2, 'Kessel', '1'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) "
            "VALUES (:K + 1, :K + 1, 2026, 'T2', 'TFFTFFTFFTFF', 1); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) "
            "VALUES (:K + 2, :N, :N, 3, 'Überprüfung'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) "
            "VALUES (:K + 2, :K + 2, 2026, 'T3', 'FFFFFTFFFFFF', 2); "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("kehrbuchbench.fdb"));
    anlegen(temp.db(), kObjekte);

    const ReportBenchResult lauf =
        RunReportBench(temp.params(), kReport, QRegularExpression(QStringLiteral("^\\s*K\\d{5}\\s")),
                       [] { ReportSelection().Jahr = 2026; });
    if (!lauf.gefunden) {
        std::printf("%s\n", qPrintable(lauf.fehler));
        return 1;
    }
    std::printf(
        "%d properties (3 lines, a flue and an appliance each), prepared in %.2f s (%d pages), with the "
        "PDF %.2f s: %.0f properties/s (aim: 100), %.1f pages/s\n",
        kObjekte, lauf.vorbereitet, lauf.seiten, lauf.gesamt, kObjekte / lauf.gesamt,
        lauf.seiten / lauf.gesamt);
    if (!lauf.geschrieben || lauf.zeilen.size() != kObjekte || !lauf.meldungen.isEmpty())
        std::printf("Kehrbuch nicht geschrieben: %d von %d Objekten im PDF; %s %s\n", int(lauf.zeilen.size()),
                    kObjekte, qPrintable(lauf.fehler), qPrintable(lauf.meldungen.join(u'|')));
    return 0;
}
