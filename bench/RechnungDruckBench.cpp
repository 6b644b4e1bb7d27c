// "Rechnung" as the office prints it: 1,000 one-page invoices of 2026 with five lines each, prepared
// through the invoice module (balances, bank, payment-slip lines and QR text of every invoice) and sent
// to a PDF printer, every printed invoice marked printed and committed by itself. Printed: pages per
// second from the start of the run to the written file (aim: 40 pages per second on two cores). Every
// invoice must be in the PDF once and be marked printed.
#include "bench/BenchSize.h"
#include "bench/ReportBenchRun.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QRegularExpression>
#include <cstdio>

namespace {

const int kRechnungen = BenchSize(1000, 10);

// Firm 1 with its account, customers R0000 .. each with one property and one invoice of 2026 over five
// lines of one revenue account.
void anlegen(fb::Database& db, int anzahl)
{
    const QString stammdaten[] = {
        QStringLiteral("INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (90001, '5020', 'A', 'Salzburg')"),
        QStringLiteral("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (90001, 'Getreidegasse', 90001)"),
        QStringLiteral("INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (20404, 1, 'SBGSAT2SXXX', "
                       "'Salzburger Sparkasse')"),
        QStringLiteral(
            "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR, BLZ, KTONR) VALUES (90001, 'Franz', "
            "'Fang', 90001, 3, 20404, '06123456789')"),
        QStringLiteral("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1) VALUES (90001, 20404, "
                       "'06123456789', '%1', 'Franz Fang')")
            .arg(BuildIbanAT(QStringLiteral("06123456789"), 20404)),
        QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (90001, 1, 90001, 90001)"),
        QStringLiteral("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, UST_PROZ) VALUES (90001, '4010', "
                       "'Kehrerlöse', 20)"),
    };
    for (const QString& sql : stammdaten)
        db.executeImmediate(sql);
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(10); DECLARE L INTEGER; BEGIN "
            "WHILE (I < %1) DO BEGIN N = 'R' || LPAD(:I, 4, '0'); "
            "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) "
            "VALUES (100000 + :I, 'Vorname' || MOD(:I, 97), 'Name' || :I, 90001, 1 + MOD(:I, 200)); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (100000 + :I, :N, 100000 + :I); "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (100000 + :I, :N, :N, 100000 "
            "+ :I, "
            "'J'); "
            "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
            "NETTOBETRAG, UST, RECHNUNGSBETRAG, STATUS, KUNDEVORNAME, KUNDENAME1, KUNDESTRASSE, KUNDEHNR, "
            "KUNDEPLZ, KUNDEORT) VALUES (100000 + :I, 2026, 1, 10000 + :I, '2026/1/' || CAST(10000 + :I AS "
            "INTEGER), :N, "
            "'10.03.2026', '24.03.2026', 1, 6, 150, 30, 180, '1', 'Vorname', 'Name' || :I, 'Getreidegasse', "
            "3, "
            "'5020', 'Salzburg'); "
            "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1, STRASSE, HNR, PLZ, "
            "ORT) "
            "VALUES (:N, 100000 + :I, 150, 30, 'Vorname', 'Name' || :I, 'Getreidegasse', 3, '5020', "
            "'Salzburg'); "
            "L = 0; WHILE (L < 5) DO BEGIN "
            "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
            "ISBRUTTO, "
            "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT, LFDNR, PROBE) "
            "VALUES "
            "(200000 + 5 * :I + :L, :N, 100000 + :I, 90001, 'T' || :L, 'Leistung ' || :L, 0, 0, 30, 0, 0, 1, "
            "0, "
            "1, 0, 1, 1, :L + 1, 'N'); "
            "L = L + 1; END "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("rechnungdruckbench.fdb"));
    anlegen(temp.db(), kRechnungen);

    const ReportBenchResult lauf =
        RunReportBench(temp.params(), QStringLiteral("Rechnung"),
                       QRegularExpression(QStringLiteral("Rechnung Nr\\. 2026/1/")), {}, true);
    if (!lauf.gefunden) {
        std::printf("%s\n", qPrintable(lauf.fehler));
        return 1;
    }
    const QVariantList gedruckt = fb::testing::firstColumn(
        temp.db(), QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE STATUS = '9'"));
    const int markiert = gedruckt.isEmpty() ? 0 : gedruckt.first().toInt();
    std::printf(
        "%d invoices (five lines each), prepared in %.2f s (%d pages), printed to PDF with the write-back "
        "in %.2f s: %.1f pages/s (aim: 40)\n",
        kRechnungen, lauf.vorbereitet, lauf.seiten, lauf.gesamt, lauf.seiten / lauf.gesamt);
    if (!lauf.geschrieben || lauf.zeilen.size() != kRechnungen || lauf.seiten != kRechnungen ||
        markiert != kRechnungen || !lauf.meldungen.isEmpty())
        std::printf(
            "Rechnungen nicht geschrieben: %d von %d im PDF, %d Seiten, %d als gedruckt markiert; %s %s\n",
            int(lauf.zeilen.size()), kRechnungen, lauf.seiten, markiert, qPrintable(lauf.fehler),
            qPrintable(lauf.meldungen.join(u'|')));
    return 0;
}
