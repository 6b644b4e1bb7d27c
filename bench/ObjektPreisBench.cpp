// "Objektliste mit Preisen" as the office prints it from a property window: 5,000 properties of 2026 with
// three priced services each, every row priced by the report's own price engine while the report is
// prepared, then written to PDF. Printed: records per second from the start of the run to the written
// file (aim: 250 on two cores), with the preparation and the PDF apart. Every property must be in the
// PDF once.
#include "bench/BenchSize.h"
#include "bench/ReportBenchRun.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QRegularExpression>
#include <cstdio>

namespace {

const int kPreisObjekte = BenchSize(5000, 30);
const QString kReport = QStringLiteral("Objektliste mit Preisen");

// Properties P00000 .. of 2026 on 20 routes and 50 streets, each with its occupant as customer, billed up
// to a month between 0 and 5; three services on three tariffs (a fireplace every month, a boiler four
// times, a check once) at 20 % VAT; every second property has an invoice of the year.
void anlegen(fb::Database& db, int anzahl)
{
    const char* const stammdaten[] = {
        "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (90001, '6020', 'A', 'Innsbruck')",
        "INSERT INTO KONTONAME (ID, NUMMER, UST_PROZ) VALUES (90001, '4000', 20)",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T1', 'Fang', 90001)",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T2', 'Kessel', 90001)",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T3', 'Überprüfung', 90001)",
        "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
        "VALUES (90001, 'T1', 0, '2026-01-01', 10)",
        "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
        "VALUES (90002, 'T2', 0, '2026-01-01', 25)",
        "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
        "VALUES (90003, 'T3', 0, '2026-01-01', 40)",
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) "
        "VALUES (90001, 2026, 'P00000', '9', 'N', 3)",
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 50) DO BEGIN "
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (90010 + :I, 'Gasse ' || :I, 90001); "
        "I = I + 1; END END",
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20) DO BEGIN "
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (90100 + :I, 'R' || :I, 'Route ' || :I); "
        "I = I + 1; END END",
        "INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (79901, 'Innsbruck')",
    };
    for (const char* sql : stammdaten)
        fb::testing::execute(db, QString::fromUtf8(sql));
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(10); DECLARE K INTEGER; BEGIN "
            "WHILE (I < %1) DO BEGIN N = 'P' || LPAD(:I, 5, '0'); "
            "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) "
            "VALUES (100000 + :I, 'Vorname' || MOD(:I, 97), 'Name' || :I, 90010 + MOD(:I, 50), "
            "1 + MOD(:I, 200)); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (100000 + :I, :N, 100000 + :I); "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, GEMEINDENR, AKTIVIERT) "
            "VALUES (100000 + :I, :N, :N, 100000 + :I, 79901, 'J'); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, PREISKLASSE) "
            "VALUES (100000 + :I, :N, 2026, :N, 100000 + :I, 90100 + MOD(:I, 20), 'B', 0); "
            "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) "
            "VALUES (100000 + :I, :N, 2026, MOD(:I, 6)); "
            "K = 200000 + 3 * :I; "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) "
            "VALUES (:K, :N, :N, 1, 'Fang'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) "
            "VALUES (:K, :K, 2026, 'T1', 'TTTTTTTTTTTT', 1); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) "
            "VALUES (:K + 1, :N, :N, 2, 'Kessel'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) "
            "VALUES (:K + 1, :K + 1, 2026, 'T2', 'TFFTFFTFFTFF', 1); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) "
            "VALUES (:K + 2, :N, :N, 3, 'Überprüfung'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) "
            "VALUES (:K + 2, :K + 2, 2026, 'T3', 'FFFFFTFFFFFF', 1); "
            "IF (MOD(:I, 2) = 0) THEN "
            "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG) VALUES (:N, 90001, 55); "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("objektpreisbench.fdb"));
    anlegen(temp.db(), kPreisObjekte);

    const ReportBenchResult lauf =
        RunReportBench(temp.params(), kReport, QRegularExpression(QStringLiteral("^\\s*P\\d{5}\\s")));
    if (!lauf.gefunden) {
        std::printf("%s\n", qPrintable(lauf.fehler));
        return 1;
    }
    std::printf("%d properties (3 services each), prepared in %.2f s (%d pages), with the PDF %.2f s: "
                "%.0f records/s (aim: 250)\n",
                kPreisObjekte, lauf.vorbereitet, lauf.seiten, lauf.gesamt, kPreisObjekte / lauf.gesamt);
    // P00000, billed up to month 0 and printed for June: January to May open (five fireplace sweeps and
    // two boiler sweeps, 100,00 net), one invoice of 55,00 net
    if (!lauf.geschrieben || lauf.zeilen.size() != kPreisObjekte ||
        !lauf.zeilen.value(0).endsWith(u"120,00 66,00 0/2026") || !lauf.meldungen.isEmpty())
        std::printf("Liste nicht geschrieben: %d von %d Objekten im PDF, erste Zeile \"%s\"; %s %s\n",
                    int(lauf.zeilen.size()), kPreisObjekte, qPrintable(lauf.zeilen.value(0)),
                    qPrintable(lauf.fehler), qPrintable(lauf.meldungen.join(u'|')));
    return 0;
}
