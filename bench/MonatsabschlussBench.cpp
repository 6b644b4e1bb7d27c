// Closing a month of 5,000 invoices of three lines each: MACHE_MONATSABSCHLUSS takes every invoice into the
// journal (three revenue bookings with their VAT rows per invoice) and closes March, in one transaction as
// the closing window runs it. Printed: invoices per second; target under 30 s.
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// The fill loop, the success check and the throughput all use this count, so the size can change
// here without touching them.
const int kRechnungen = BenchSize(5000, 50);

// Reads the first column of the first row as a number. Qt's value(0) falls back to a default on an
// empty list, so a missing row comes out as 0: without the FIRMA_JAHR row the closing month reads
// 0 instead of 3 and the run fails.
int zahl(fb::Database& db, const char* sql)
{
    return fb::testing::firstColumn(db, QString::fromLatin1(sql)).value(0).toInt();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("monatsabschlussbench.fdb"));
    fb::Database& db = temp.db();
    // three lines on two revenue accounts, prices from 10.00 to 99.99, dated over March
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
            "WHILE (I < %1) DO BEGIN "
            "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, UEBERNOMMEN) VALUES "
            "(100000 + :I, 2025, 1, :I + 1, CAST(CAST(:I + 1 AS INTEGER) AS VARCHAR(11)), 'K1', "
            "DATEADD(MOD(:I, 31) DAY TO CAST('2025-03-01' AS "
            "DATE)), '2', 'N'); "
            "INSERT INTO LEISTUNGSABRECHNUNG (ID, RECHNUNG, KONTONAME, TARIF, TARIFTYP, ISBRUTTO, HLPREIS, "
            "NLPREIS, "
            "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT) VALUES (300000 + 3 * :I, 100000 + "
            ":I, 164, "
            "'T1', 0, 0, 10 + MOD(:I * 7, 90), 0, 0, 1, 0, 1, 0, 1, 1); "
            "INSERT INTO LEISTUNGSABRECHNUNG (ID, RECHNUNG, KONTONAME, TARIF, TARIFTYP, ISBRUTTO, HLPREIS, "
            "NLPREIS, "
            "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT) VALUES (300001 + 3 * :I, 100000 + "
            ":I, 164, "
            "'T2', 0, 0, 12.34, 0, 0, 1, 0, 1, 0, 1, 1); "
            "INSERT INTO LEISTUNGSABRECHNUNG (ID, RECHNUNG, KONTONAME, TARIF, TARIFTYP, ISBRUTTO, HLPREIS, "
            "NLPREIS, "
            "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT) VALUES (300002 + 3 * :I, 100000 + "
            ":I, 150, "
            "'T3', 0, 0, 0.99 + MOD(:I, 50), 0, 0, 1, 0, 1, 0, 1, 1); "
            "EXECUTE PROCEDURE RECHNUNG_AKTUALISIEREN (100000 + :I, NULL, 0); "
            "I = I + 1; END END")
            .arg(kRechnungen));

    fb::Transaction trans(db);
    trans.start();
    QElapsedTimer timer;
    // Started after the fill and the transaction start, so the time covers prepare, execute and
    // commit.
    timer.start();
    fb::Statement st(db, trans);
    // Firm 1, month 3, year 2025: these must match the dates filled above and the ABSCHLUSS check
    // below.
    st.prepare(QStringLiteral("EXECUTE PROCEDURE MACHE_MONATSABSCHLUSS (1, 3, 2025)"));
    st.execute();
    const int anzahl = st.value(0).toInt();
    // The checks below get db and not trans, so the closing has to be committed before they can
    // see its rows.
    trans.commit();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    // 5,000 invoices in 20 s would print 250 invoices/s. Missing the target does not change the
    // exit code.
    std::printf(
        "month closing of %d invoices of three lines in %.2f s: %.0f invoices/s (target under 30 s)\n",
        kRechnungen, sekunden, kRechnungen / sekunden);
    const int offen = zahl(db, "SELECT COUNT(*) FROM RECHNUNG WHERE UEBERNOMMEN <> 'J'");
    const int abschluss = zahl(db, "SELECT ABSCHLUSS FROM FIRMA_JAHR WHERE FIRMA = 1 AND JAHR = 2025");
    // Two bookings are expected per invoice, matching its two accounts 164 and 150: 10,000 for
    // 5,000 invoices.
    const int buchungen = zahl(db, "SELECT COUNT(*) FROM BUCHUNG WHERE ISTUST = 'N'");
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig =
        anzahl != kRechnungen || offen != 0 || abschluss != 3 || buchungen != 2 * kRechnungen;
    if (unvollstaendig)
        std::printf("Rechnungen nicht geschrieben: %d übernommen, %d offen, Abschluss %d, %d Buchungen\n",
                    anzahl, offen, abschluss, buchungen);
    return unvollstaendig ? 1 : 0;
}
