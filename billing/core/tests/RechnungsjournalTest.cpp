// The way of an invoice through the journal on a schema database: its account row, taking it over,
// cancelling it, taking a cancelled number back, offsetting two invoices, repairing the account rows, the
// cash payment of its orders, the customers' balances and the closed months.
#include "billing/core/tests/RechnungTestDatabase.h"

#include "shell/core/OptionsRegistry.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <vector>

namespace {

// Accounts of the suite: a 10 % revenue account with its VAT account, and a cash account of its own.
constexpr const char* kJournalKonten[] = {
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO) VALUES (9160, '4020', "
    "'Erlöse 10', 1, 10, 156)",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9153, '2710', 'Kassa 2', 7, "
    "0)",
};

qint64 rjCent(const QVariant& value)
{
    return std::llround(value.toDouble() * 100);
}

QVariantList rjCents(const QVariantList& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out << (v.isNull() ? QVariant() : QVariant(rjCent(v)));
    return out;
}

QVariantList rjCt(std::initializer_list<qint64> values)
{
    QVariantList out;
    for (qint64 v : values)
        out << v;
    return out;
}

class Rechnungsjournal : public RechnungTest
{
public:
    static void SetUpTestSuite()
    {
        RechnungTest::SetUpTestSuite();
        for (const char* sql : kJournalKonten)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        ClearOptions();
        RechnungTest::TearDown();
    }

    struct Zeile
    {
        int konto;
        double hlPreis;
        int isBrutto = 0;
        const char* objekt = "O3";
    };
    // An invoice of the object with these lines (type 5, quantity 1), totalled as the invoice run does.
    int rechnung(const std::vector<Zeile>& zeilen, bool rundung = false, const char* objekt = "O3",
                 const char* kunde = "K1", int firma = 1, int abrMonat = 3)
    {
        const int id = erstellen(QString::fromLatin1(objekt), QString::fromLatin1(kunde), 5, true, 2025,
                                 firma, QVariant(), abrMonat);
        for (const Zeile& z : zeilen)
            zeile(id, z);
        exec->ExecRechnungAktualisieren(id, QString::fromLatin1(objekt), rundung);
        return id;
    }
    void zeile(int RechID, const Zeile& z, const QString& extra = QString())
    {
        run(QStringLiteral("INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIFTYP, "
                           "ISBRUTTO, HLPREIS, NLPREIS, MINDESTPREIS, STK, GM, ANZAHL, ZUSCHLAG, KEHRBUCH) "
                           "VALUES (GEN_ID(G$ID, 1), '%1', %2, %3, 5, %4, %5, 0, 0, 1, 0, 1, 0, %6)")
                .arg(QString::fromLatin1(z.objekt))
                .arg(RechID)
                .arg(z.konto)
                .arg(z.isBrutto)
                .arg(z.hlPreis, 0, 'g', 17)
                .arg(extra.isEmpty() ? QStringLiteral("NULL") : extra));
    }
    // SOLL, HABEN, SALDO, OFFEN of the invoice list, in cents.
    QVariantList liste(int RechID)
    {
        return rjCents(seen(
            QStringLiteral("SELECT SOLL, HABEN, SALDO, OFFEN FROM VW_RECHNUNG WHERE ID = %1").arg(RechID)));
    }
    // Debit less credit of the account (gross of every row), in cents; of one firm when given.
    qint64 saldo(int konto, int firma = 0)
    {
        return rjCent(
            seenOne(QStringLiteral(
                        "SELECT COALESCE(SUM(IIF(SOLLKTO = %1, BRUTTO, 0)), 0) - COALESCE(SUM(IIF(HABENKTO = "
                        "%1, BRUTTO, 0)), 0) FROM BUCHUNG WHERE %1 IN (SOLLKTO, HABENKTO) %2")
                        .arg(konto)
                        .arg(firma ? QStringLiteral("AND FIRMA = %1").arg(firma) : QString())));
    }
    int buchungen(const QString& where = QStringLiteral("1=1"))
    {
        return seenOne(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ") + where).toInt();
    }
    // Everything an invoice is made of, to see that a refused call changed nothing.
    QVariantList stand(int RechID)
    {
        return seen(
            QStringLiteral(
                "SELECT R.STATUS, R.UEBERNOMMEN, R.RECHNUNGSBETRAG, R.DATUM, RK.SOLL, RK.HABEN, "
                "RK.RK_STORNO, RK.BERICHTIGUNG, (SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE "
                "RECHNUNG = R.ID), (SELECT COUNT(*) FROM BUCHUNG), (SELECT SUM(BETRAG) FROM "
                "OBJEKTABRECHNUNG WHERE RECHNUNG = R.ID) FROM RECHNUNG R LEFT JOIN RECHNUNGSKONTO RK ON "
                "RK.ID = R.ID WHERE R.ID = %1")
                .arg(RechID));
    }
    void buche(const char* art, int soll, int haben, double betrag, int RechID, double ust = 0,
               const char* datum = "20.03.2025", int firma = 1)
    {
        run(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG('%1', %2, %3, '%4', %5, %6, %7, 'B', 'T', NULL, "
                           "'K1', NULL, %8, 'S')")
                .arg(QString::fromLatin1(art))
                .arg(soll)
                .arg(haben)
                .arg(QString::fromLatin1(datum))
                .arg(firma)
                .arg(betrag, 0, 'g', 17)
                .arg(ust, 0, 'g', 17)
                .arg(RechID));
    }
    void abschluss(int firma, int jahr, int monat)
    {
        run(QStringLiteral("UPDATE OR INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (%1, %2, %3) "
                           "MATCHING (FIRMA, JAHR)")
                .arg(firma)
                .arg(jahr)
                .arg(monat));
    }
    QString fehler(const std::function<void()>& call) { return QString::fromUtf8(errorOf(call).what()); }
};

} // namespace

// 100.00 net at 20 %: before the take-over nothing is booked and the whole amount is open; the take-over
// books the customer's debit against revenue and VAT and returns the gross; a second one books nothing.
TEST_F(Rechnungsjournal, TakingOverBooksTheInvoiceAndItsAccountFollows)
{
    const int id = rechnung({{164, 100.0}});
    EXPECT_EQ(liste(id), rjCt({0, 0, 0, 12000}));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)).toInt(),
              0);

    EXPECT_DOUBLE_EQ(exec->ExecRechnungUebernehmen(id), 120.0);
    EXPECT_EQ(liste(id), rjCt({12000, 0, 12000, 12000}));
    EXPECT_EQ(
        seen(QStringLiteral("SELECT B.BUCHUNGSART, B.SOLLKTO, B.HABENKTO, B.DATUM, B.FIRMA, B.BELEGNR, "
                            "B.KUNDE, B.RECHNUNG FROM BUCHUNG B WHERE B.RECHNUNG = %1 AND B.ISTUST = 'N'")
                 .arg(id)),
        (QVariantList{"re", 159, 164, QDateTime(QDate(2025, 3, 12), QTime(0, 0)), 1,
                      seenOne(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(id)), "K1", id}));
    EXPECT_EQ(
        rjCents(seen(QStringLiteral("SELECT ERLOES_SOLL, UST_SOLL, RK_UST FROM RECHNUNGSKONTO WHERE ID = %1")
                         .arg(id))),
        rjCt({10000, 2000, 2000}));
    EXPECT_EQ(saldo(159), 12000);
    EXPECT_EQ(saldo(164), -10000);
    EXPECT_EQ(saldo(156), -2000);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT UEBERNOMMEN FROM RECHNUNG WHERE ID = %1").arg(id)).toString(),
              QStringLiteral("J"));

    const int vorher = buchungen();
    EXPECT_DOUBLE_EQ(exec->ExecRechnungUebernehmen(id), 0.0);
    EXPECT_EQ(buchungen(), vorher);
}

// Whatever the prices and the rounding, the bookings of a take-over are the header to the cent: per
// revenue account the net and VAT the totals were made of, a credit note with negative amounts on the
// same sides.
TEST_F(Rechnungsjournal, TheBookingsOfATakeOverAreExactlyTheHeader)
{
    struct Case
    {
        const char* name;
        std::vector<Zeile> zeilen;
        bool rundung;
    };
    const Case cases[] = {
        {"drei Konten, Bruttopreise",
         {{164, 8.375, 1}, {164, 19.99, 1}, {9160, 3.333, 1}, {9160, 7.77, 1}, {168, 12.345, 1}},
         false},
        {"drei Konten, gemischt, gerundet", {{164, 8.375, 1}, {164, 1.0}, {9160, 3.333}, {168, 0.125}}, true},
        {"Nettopreise", {{164, 33.335}, {9160, 0.045}, {168, 1.005}}, false},
        {"Gutschrift", {{164, -50.005, 1}, {9160, -12.5}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int id = rechnung(k.zeilen, k.rundung);
        const QVariantList kopf = rjCents(seen(
            QStringLiteral("SELECT NETTOBETRAG, UST, RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = %1").arg(id)));
        const double betrag = exec->ExecRechnungUebernehmen(id);
        EXPECT_EQ(std::llround(betrag * 100), kopf.value(2).toLongLong());
        EXPECT_EQ(rjCents(seen(QStringLiteral("SELECT SUM(BETRAG), SUM(UST), SUM(BRUTTO) FROM BUCHUNG WHERE "
                                              "RECHNUNG = %1 AND ISTUST = 'N' AND SOLLKTO = 159")
                                   .arg(id))),
                  kopf);
        EXPECT_EQ(buchungen(QStringLiteral("RECHNUNG = %1 AND ISTUST = 'N' AND SOLLKTO <> 159").arg(id)), 0);
        EXPECT_EQ(buchungen(QStringLiteral("RECHNUNG = %1 AND ISTUST = 'N'").arg(id)),
                  seenOne(QStringLiteral("SELECT COUNT(DISTINCT KONTONAME) FROM LEISTUNGSABRECHNUNG WHERE "
                                         "RECHNUNG = %1")
                              .arg(id))
                      .toInt());
        EXPECT_EQ(liste(id).value(0), kopf.value(2));
        trans->Rollback();
    }
}

// A header whose totals fit no rounding of its lines (changed after it was totalled) is not taken over.
TEST_F(Rechnungsjournal, AHeaderThatDoesNotFitItsLinesIsNotTakenOver)
{
    const int id = rechnung({{164, 100.0}});
    run(QStringLiteral("UPDATE RECHNUNG SET NETTOBETRAG = 90, UST = 18, RECHNUNGSBETRAG = 108 WHERE ID = %1")
            .arg(id));
    const QVariantList vorher = stand(id);
    EXPECT_TRUE(fehler([&] {
                    exec->ExecRechnungUebernehmen(id);
                }).contains(QStringLiteral("passen nicht zu ihren Zeilen")));
    EXPECT_EQ(stand(id), vorher);
}

// The account row follows every booking that names the invoice: payments with their date, dunning fees
// and interest, and a deleted booking.
TEST_F(Rechnungsjournal, TheAccountRowFollowsEveryBookingOfTheInvoice)
{
    const int id = rechnung({{164, 100.0}});
    exec->ExecRechnungUebernehmen(id);
    buche("ms", 159, 155, 5.0, id);
    buche("vz", 159, 155, 2.5, id);
    buche("zz", 153, 159, 50.0, id, 0, "20.03.2025");
    buche("zz", 153, 159, 20.0, id, 0, "25.03.2025");
    EXPECT_EQ(liste(id), rjCt({12750, 7000, 5750, 5750}));
    EXPECT_EQ(rjCents(seen(QStringLiteral("SELECT RK_MAHNSPESEN, RK_VERZUGSZINSEN, ERLOES_HABEN FROM "
                                          "RECHNUNGSKONTO WHERE ID = %1")
                               .arg(id))),
              rjCt({500, 250, 7000}));
    EXPECT_EQ(
        seenOne(QStringLiteral("SELECT EINGANG FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)).toDateTime(),
        QDateTime(QDate(2025, 3, 25), QTime(0, 0)));

    run(QStringLiteral(
            "DELETE FROM BUCHUNG WHERE RECHNUNG = %1 AND BUCHUNGSART = 'zz' AND DATUM = '25.03.2025'")
            .arg(id));
    EXPECT_EQ(liste(id), rjCt({12750, 5000, 7750, 7750}));
    EXPECT_EQ(
        seenOne(QStringLiteral("SELECT EINGANG FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)).toDateTime(),
        QDateTime(QDate(2025, 3, 20), QTime(0, 0)));
}

// Cancelling a taken-over invoice: with option 185 "N" the revenue account is debited back, with "J" the
// first active cancellation account; either way the customer's account and the VAT are back at 0. The
// invoice is "7" with nothing left to bill, its sweep months and orders are open again, and its account
// row keeps the cancelled gross and the reason.
TEST_F(Rechnungsjournal, CancellingATakenOverInvoiceBooksItBack)
{
    struct Case
    {
        const char* option;
        qint64 erloese;
        qint64 storno;
    };
    const Case cases[] = {{"N", 0, 0}, {"J", -10000, 10000}};
    const QString grund = QStringLiteral("Falscher Kunde: ") + QString(100, u'x');
    for (const Case& k : cases) {
        SCOPED_TRACE(k.option);
        SetOption(185, QString::fromLatin1(k.option), true);
        // the firm's own cancellation accounts in place of the new database's one
        run(QStringLiteral("UPDATE KONTONAME SET AKTIV = 'N' WHERE KONTOART = 3"));
        run(QStringLiteral(
            "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO, AKTIV) "
            "VALUES (9301, '4900', 'Storno alt', 3, 20, 156, 'N')"));
        run(QStringLiteral("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO) "
                           "VALUES (9302, '4910', 'Storno', 3, 20, 156)"));
        run(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (9401, 'O3')"));
        run(QStringLiteral(
                "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, ABRSTATUS) VALUES (9402, 9401, 2025, %1)")
                .arg(0x1F));
        run(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 3 WHERE OBJEKT = 'O3' AND JAHR = 2025"));
        const int id = erstellen(QStringLiteral("O3"), QStringLiteral("K1"));
        zeile(id, {164, 100.0}, QStringLiteral("9402"));
        exec->ExecRechnungAktualisieren(id, QStringLiteral("O3"), false);
        run(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, OBJEKT, JAHR, STATUS, RECHNUNGID, BEZAHLT) VALUES (9411, "
                "'O3', 2025, 5, %1, NULL)")
                .arg(id));
        run(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, OBJEKT, JAHR, STATUS, RECHNUNGID, BEZAHLT) VALUES (9412, "
                "'O3', 2025, 5, %1, 30)")
                .arg(id));
        exec->ExecRechnungUebernehmen(id);

        exec->ExecRechnungStornieren(id, grund, QDateTime(QDate(2025, 4, 2), QTime(15, 30)));
        EXPECT_EQ(saldo(159), 0);
        EXPECT_EQ(saldo(156), 0);
        EXPECT_EQ(saldo(164), k.erloese);
        EXPECT_EQ(saldo(9302), k.storno);
        EXPECT_EQ(saldo(9301), 0);
        EXPECT_EQ(
            seen(QStringLiteral("SELECT DISTINCT DATUM, BUCHUNGSART FROM BUCHUNG WHERE RECHNUNG = %1 AND "
                                "BUCHUNGSART = 'st'")
                     .arg(id)),
            (QVariantList{QDateTime(QDate(2025, 4, 2), QTime(0, 0)), "st"}));
        EXPECT_EQ(liste(id), rjCt({12000, 12000, 0, 0}));
        EXPECT_EQ(
            seen(QStringLiteral("SELECT STATUS, NETTOBETRAG, UST, RECHNUNGSBETRAG, (SELECT COUNT(*) FROM "
                                "LEISTUNGSABRECHNUNG WHERE RECHNUNG = R.ID), (SELECT BETRAG FROM "
                                "OBJEKTABRECHNUNG WHERE RECHNUNG = R.ID) FROM RECHNUNG R WHERE ID = %1")
                     .arg(id)),
            (QVariantList{"7", 0.0, 0.0, 0.0, 0, 0.0}));
        EXPECT_EQ(
            seen(QStringLiteral("SELECT RK_STORNO, BERICHTIGUNG FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)),
            (QVariantList{120.0, grund.left(80)}));
        EXPECT_EQ(seenOne(QStringLiteral("SELECT ABRSTATUS FROM KEHRBUCH WHERE KBID = 9402")).toInt(), 0x18);
        EXPECT_EQ(
            seenOne(QStringLiteral("SELECT ABRMONAT FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'O3' AND JAHR = "
                                   "2025"))
                .toInt(),
            0);
        EXPECT_EQ(seen(QStringLiteral("SELECT ID, STATUS, RECHNUNGID FROM AUFTRAG ORDER BY ID")),
                  (QVariantList{9411, 2, QVariant(), 9412, 3, QVariant()}));

        // A cancelled invoice stays as it is.
        const QVariantList storniert = stand(id);
        exec->ExecRechnungStornieren(id, QStringLiteral("noch einmal"),
                                     QDateTime(QDate(2025, 4, 3), QTime()));
        EXPECT_EQ(stand(id), storniert);
        trans->Rollback();
    }
}

// Without an active cancellation account, option 185 "J" refuses the cancellation, and so does a credit
// booking (a payment) for either option; nothing changes.
TEST_F(Rechnungsjournal, ACancellationThatCannotBeBookedIsRefused)
{
    struct Case
    {
        const char* name;
        const char* option;
        bool zahlung;
        const char* text;
    };
    const Case cases[] = {
        {"kein Stornokonto", "J", false, "kein aktives Konto der Art \"Storno, Uneinbringlich\""},
        {"Zahlung, Erlöskonto", "N", true, "Rechnungen mit Habenbuchung können NICHT mehr storniert werden."},
        {"Zahlung, Stornokonto", "J", true,
         "Rechnungen mit Habenbuchung können NICHT mehr storniert werden."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetOption(185, QString::fromLatin1(k.option), true);
        // the firm's own cancellation accounts in place of the new database's one
        run(QStringLiteral("UPDATE KONTONAME SET AKTIV = 'N' WHERE KONTOART = 3"));
        run(QStringLiteral(
            "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO, AKTIV) "
            "VALUES (9301, '4900', 'Storno alt', 3, 20, 156, 'N')"));
        const int id = rechnung({{164, 100.0}});
        exec->ExecRechnungUebernehmen(id);
        if (k.zahlung) {
            run(QStringLiteral(
                "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO) "
                "VALUES (9302, '4910', 'Storno', 3, 20, 156)"));
            buche("zz", 153, 159, 10.0, id);
        }
        const QVariantList vorher = stand(id);
        EXPECT_TRUE(fehler([&] {
                        exec->ExecRechnungStornieren(id, QStringLiteral("Grund"),
                                                     QDateTime(QDate(2025, 4, 2), QTime()));
                    }).contains(QString::fromUtf8(k.text)));
        EXPECT_EQ(stand(id), vorher);
        trans->Rollback();
    }
}

// An invoice never taken over is cancelled without bookings; billing the object again for the same
// month takes it back under its number, for another month draws a new one.
TEST_F(Rechnungsjournal, ACancelledInvoiceIsTakenBackWhenTheSameMonthIsBilledAgain)
{
    const int id = rechnung({{164, 100.0}});
    const QVariant nummer = seenOne(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(id));
    exec->ExecRechnungStornieren(id, QStringLiteral("falscher Monat"),
                                 QDateTime(QDate(2025, 3, 20), QTime()));
    EXPECT_EQ(buchungen(), 0);
    EXPECT_EQ(
        seen(
            QStringLiteral("SELECT RK_STORNO, BERICHTIGUNG, SOLL FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)),
        (QVariantList{120.0, "falscher Monat", 0.0}));
    EXPECT_EQ(liste(id), rjCt({0, 0, 0, 0}));

    // another month: a new number; the same month: the cancelled invoice again
    const int anderer =
        erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2025, 1, QVariant(), 4);
    EXPECT_NE(anderer, id);
    EXPECT_NE(seenOne(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(anderer)), nummer);
    QVariant wieder;
    exec->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(), 2025, 2, 3, 1,
                                QDateTime(QDate(2025, 3, 28), QTime(9, 0)),
                                QDateTime(QDate(2025, 4, 11), QTime()), 0, 0, QVariant(), 5, true, wieder);
    EXPECT_EQ(wieder.toInt(), id);
    EXPECT_EQ(
        seen(QStringLiteral("SELECT RENR, STATUS, DATUM, FAELLIG, VONMONAT, BISMONAT FROM RECHNUNG WHERE "
                            "ID = %1")
                 .arg(id)),
        (QVariantList{nummer, "1", QDateTime(QDate(2025, 3, 28), QTime(0, 0)),
                      QDateTime(QDate(2025, 4, 11), QTime(0, 0)), 2, 3}));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)).toInt(),
              0);
    zeile(id, {164, 50.0});
    exec->ExecRechnungAktualisieren(id, QStringLiteral("O3"), false);
    EXPECT_EQ(liste(id), rjCt({0, 0, 0, 6000}));

    // a catch-up invoice (ID 0) and another object never take it back
    exec->ExecRechnungStornieren(id, QString(), QDateTime(QDate(2025, 3, 29), QTime()));
    QVariant nachverrechnung;
    exec->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(), 2025, 1, 3, 1,
                                QDateTime(QDate(2025, 3, 28), QTime()), QDateTime(), 0, 0, QVariant(), 5,
                                false, nachverrechnung);
    EXPECT_NE(nachverrechnung.toInt(), id);
    const int o1 = erstellen(QStringLiteral("O1"), QStringLiteral("K1"));
    EXPECT_NE(o1, id);
}

// Offsetting moves the open balance of the first invoice onto the second through account 9900: within a
// firm 9900 is back at 0 in it, across firms over both; a balance of 0 books nothing.
TEST_F(Rechnungsjournal, OffsettingMovesTheBalanceThroughTheClearingAccount)
{
    struct Case
    {
        const char* name;
        int bisFirma;
    };
    const Case cases[] = {{"eine Firma", 1}, {"zwei Firmen", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int von = rechnung({{164, 100.0}});
        const int bis = rechnung({{164, 50.0}}, false, "O3", "K1", k.bisFirma);
        exec->ExecRechnungUebernehmen(von);
        exec->ExecRechnungUebernehmen(bis);
        buche("zz", 153, 159, 20.0, von);
        exec->ExecRechnungenAusgleichen(von, bis, 1, k.bisFirma);
        EXPECT_EQ(liste(von), rjCt({12000, 12000, 0, 0}));
        EXPECT_EQ(liste(bis), rjCt({16000, 0, 16000, 16000}));
        EXPECT_EQ(saldo(190), 0);
        EXPECT_EQ(saldo(190, 1), k.bisFirma == 1 ? 0 : 10000);
        EXPECT_EQ(saldo(190, 2), k.bisFirma == 1 ? 0 : -10000);
        EXPECT_EQ(
            seen(QStringLiteral("SELECT RECHNUNG, FIRMA, SOLLKTO, HABENKTO, BRUTTO, UST, DATUM FROM BUCHUNG "
                                "WHERE BUCHUNGSART = 'ag' ORDER BY ID")),
            (QVariantList{von, 1, 190, 159, 100.0, 0.0, QDateTime(QDate::currentDate(), QTime(0, 0)), bis,
                          k.bisFirma, 159, 190, 100.0, 0.0, QDateTime(QDate::currentDate(), QTime(0, 0))}));
        EXPECT_EQ(boxes.size(), k.bisFirma == 1 ? 0 : 1);

        const int vorher = buchungen();
        exec->ExecRechnungenAusgleichen(von, bis, 1, k.bisFirma);
        EXPECT_EQ(buchungen(), vorher);
        boxes.clear();
        trans->Rollback();
    }
}

// A broken account row is recomputed from the bookings of the customer's invoices.
TEST_F(Rechnungsjournal, ResetOffenRepairsTheAccountRows)
{
    const int id = rechnung({{164, 100.0}});
    const int ohne = rechnung({{164, 10.0}});
    exec->ExecRechnungUebernehmen(id);
    buche("zz", 153, 159, 20.0, id);
    const QVariantList richtig = seen(QStringLiteral("SELECT * FROM RECHNUNGSKONTO WHERE ID = %1").arg(id));
    run(QStringLiteral(
            "UPDATE RECHNUNGSKONTO SET SOLL = 5, HABEN = 0, SALDO = 999, OFFEN = 999, UST_SOLL = 1, "
            "EINGANG = NULL WHERE ID = %1")
            .arg(id));
    exec->ExecResetOffen(QStringLiteral("K1"));
    EXPECT_EQ(seen(QStringLiteral("SELECT * FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)), richtig);
    EXPECT_EQ(liste(id), rjCt({12000, 2000, 10000, 10000}));
    // an invoice without bookings gets no row: its whole amount stays open
    EXPECT_EQ(liste(ohne), rjCt({0, 0, 0, 1200}));
}

// The cash paid for the invoice's orders: the invoice is taken over and each cash account's sum booked as a
// payment on the invoice date.
TEST_F(Rechnungsjournal, TheCashOfTheOrdersIsBookedAsPayment)
{
    const int id = rechnung({{164, 100.0}});
    run(QStringLiteral(
            "INSERT INTO AUFTRAG (ID, OBJEKT, JAHR, STATUS, RECHNUNGID, BEZAHLT, KASSAKONTO) VALUES "
            "(9421, 'O3', 2025, 5, %1, 30, NULL)")
            .arg(id));
    run(QStringLiteral(
            "INSERT INTO AUFTRAG (ID, OBJEKT, JAHR, STATUS, RECHNUNGID, BEZAHLT, KASSAKONTO) VALUES "
            "(9422, 'O3', 2025, 5, %1, 40, 9153)")
            .arg(id));
    run(QStringLiteral(
            "INSERT INTO AUFTRAG (ID, OBJEKT, JAHR, STATUS, RECHNUNGID, BEZAHLT, KASSAKONTO) VALUES "
            "(9423, 'O3', 2025, 5, %1, 5, 9153)")
            .arg(id));
    exec->ExecBarauftragVerbuchen(id);
    EXPECT_EQ(liste(id), rjCt({12000, 7500, 4500, 4500}));
    EXPECT_EQ(saldo(153), 3000);
    EXPECT_EQ(saldo(9153), 4500);
    EXPECT_EQ(
        seenOne(QStringLiteral("SELECT EINGANG FROM RECHNUNGSKONTO WHERE ID = %1").arg(id)).toDateTime(),
        QDateTime(QDate(2025, 3, 12), QTime(0, 0)));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT UEBERNOMMEN FROM RECHNUNG WHERE ID = %1").arg(id)).toString(),
              QStringLiteral("J"));
}

// The balances of a customer from the account rows of the invoices: by date, firm, collective number and
// due date; one invoice's earlier balance without itself and the later ones.
TEST_F(Rechnungsjournal, TheBalanceProcedures)
{
    struct Rechnung
    {
        const char* datum;
        const char* faellig;
        int firma;
        const char* sammelNr;
        double netto; // taken over at 20 %
    };
    const Rechnung rechnungen[] = {
        {"01.02.2025", "15.02.2025", 1, "0", 100},  // 120
        {"01.03.2025", "31.03.2025", 1, "S7", 10},  // 12
        {"01.03.2025", "31.03.2025", 1, "S7", 1},   // 1.20, same day, higher key
        {"10.03.2025", "10.04.2025", 2, "0", 1000}, // 1200
        {"20.03.2025", NULL, 1, "S7", 0.1},         // 0.12, due on its date
    };
    QList<int> ids;
    for (const Rechnung& r : rechnungen) {
        const int id = rechnung({{164, r.netto}});
        run(QStringLiteral(
                "UPDATE RECHNUNG SET DATUM = '%1', FAELLIG = %2, FIRMA = %3, SAMMELNR = '%4' WHERE ID "
                "= %5")
                .arg(QString::fromLatin1(r.datum))
                .arg(r.faellig ? QStringLiteral("'%1'").arg(QString::fromLatin1(r.faellig))
                               : QStringLiteral("NULL"))
                .arg(r.firma)
                .arg(QString::fromLatin1(r.sammelNr))
                .arg(id));
        exec->ExecRechnungUebernehmen(id);
        ids << id;
    }
    // another customer's invoice counts nowhere, nor does one never taken over
    exec->ExecRechnungUebernehmen(rechnung({{164, 7}}, false, "O4", "K2"));
    rechnung({{164, 3}});

    struct Case
    {
        QString sql;
        qint64 cent;
    };
    const Case cases[] = {
        {"SELECT SALDO FROM GET_SALDO('K1', '31.12.2500', NULL, NULL)", 133332},
        {"SELECT SALDO FROM GET_SALDO('K1', '01.03.2025', NULL, '0')", 13320},
        {"SELECT SALDO FROM GET_SALDO('K1', '31.12.2500', 1, NULL)", 13332},
        {"SELECT SALDO FROM GET_SALDO('K1', '31.12.2500', NULL, 'S7')", 1332},
        {"SELECT SALDO FROM GET_SALDO('K2', '31.12.2500', NULL, NULL)", 840},
        {"SELECT SALDO FROM GET_SALDO('K9', '31.12.2500', NULL, NULL)", 0},
        {QStringLiteral("SELECT SALDO FROM GET_RECHSALDO(%1, '01.03.2025', 'J')").arg(ids[2]), 1200},
        {QStringLiteral("SELECT SALDO FROM GET_RECHSALDO(%1, '01.03.2025', 'J')").arg(ids[1]), 0},
        {QStringLiteral("SELECT SALDO FROM GET_RECHSALDO(%1, '20.03.2025', 'J')").arg(ids[4]), 1320},
        {QStringLiteral("SELECT SALDO FROM GET_RECHSALDO(%1, '31.03.2025', 'N')").arg(ids[4]), 1320},
        {QStringLiteral("SELECT SALDO FROM GET_RECHSALDO(%1, '30.03.2025', 'N')").arg(ids[4]), 0},
        {QStringLiteral("SELECT SALDO FROM GET_RECHSALDO(%1, '01.04.2025', 'J')").arg(ids[0]), 1332},
        {"SELECT SALDO FROM GET_FAELLIGESSALDO('K1', '31.12.2500', NULL, NULL, 'N')", 133332},
        {"SELECT SALDO FROM GET_FAELLIGESSALDO('K1', '31.03.2025', NULL, NULL, 'N')", 13332},
        {"SELECT SALDO FROM GET_FAELLIGESSALDO('K1', '20.03.2025', NULL, NULL, 'N')", 12012},
        {"SELECT SALDO FROM GET_FAELLIGESSALDO('K1', '20.03.2025', NULL, NULL, 'J')", 133332},
        {"SELECT SALDO FROM GET_FAELLIGESSALDO('K1', '31.12.2500', 2, '0', 'N')", 120000},
        {"SELECT SALDO FROM GET_FAELLIGESSALDO('K1', '31.12.2500', 1, 'S7', 'J')", 1332},
    };
    for (const Case& k : cases)
        EXPECT_EQ(rjCent(seenOne(k.sql)), k.cent) << k.sql.toStdString();
}

// In a closed month nothing is taken over, cancelled, offset or invoiced, and nothing is written.
TEST_F(Rechnungsjournal, AClosedMonthRefusesEveryBookingAndInvoice)
{
    SetOption(185, QStringLiteral("N"), true);
    const int offen = rechnung({{164, 100.0}});
    const int uebernommen = rechnung({{164, 50.0}});
    exec->ExecRechnungUebernehmen(uebernommen);
    run(QStringLiteral(
            "INSERT INTO AUFTRAG (ID, OBJEKT, JAHR, STATUS, RECHNUNGID, BEZAHLT) VALUES (9431, 'O3', "
            "2025, 5, %1, 10)")
            .arg(offen));
    abschluss(1, 2025, 3);
    const QVariantList vorherOffen = stand(offen);
    const QVariantList vorherUebernommen = stand(uebernommen);
    const QString text = QStringLiteral("abgeschlossenes Monat");

    EXPECT_TRUE(fehler([&] { exec->ExecRechnungUebernehmen(offen); }).contains(text));
    EXPECT_TRUE(fehler([&] {
                    exec->ExecRechnungStornieren(uebernommen, QStringLiteral("zu spät"),
                                                 QDateTime(QDate(2025, 3, 31), QTime(12, 0)));
                }).contains(text));
    EXPECT_TRUE(fehler([&] { exec->ExecBarauftragVerbuchen(offen); }).contains(text));
    QVariant neu = -1;
    EXPECT_TRUE(fehler([&] {
                    exec->ExecRechnungErstellen(QStringLiteral("O1"), QStringLiteral("K1"), QVariant(), 2025,
                                                1, 3, 1, QDateTime(QDate(2025, 3, 30), QTime()), QDateTime(),
                                                0, 0, QVariant(), 5, true, neu);
                }).contains(text));
    EXPECT_EQ(stand(offen), vorherOffen);
    EXPECT_EQ(stand(uebernommen), vorherUebernommen);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG")).toInt(), 2);

    // offsetting books today: refused while today's month is closed
    abschluss(1, QDate::currentDate().year(), QDate::currentDate().month());
    EXPECT_TRUE(fehler([&] { exec->ExecRechnungenAusgleichen(uebernommen, offen, 1, 1); }).contains(text));
    EXPECT_EQ(stand(uebernommen), vorherUebernommen);
    abschluss(1, QDate::currentDate().year(), 0);
    abschluss(1, 2025, 3);

    // a cancelled invoice is not taken back into a closed month either
    exec->ExecRechnungStornieren(offen, QString(), QDateTime(QDate(2025, 3, 31), QTime()));
    const QVariantList storniert = stand(offen);
    EXPECT_TRUE(fehler([&] {
                    exec->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(), 2025,
                                                1, 3, 1, QDateTime(QDate(2025, 3, 30), QTime()), QDateTime(),
                                                0, 0, QVariant(), 5, true, neu);
                }).contains(text));
    EXPECT_EQ(stand(offen), storniert);

    // the next month is open: the cancellation dated in April books
    exec->ExecRechnungStornieren(uebernommen, QStringLiteral("April"), QDateTime(QDate(2025, 4, 1), QTime()));
    EXPECT_EQ(liste(uebernommen), rjCt({6000, 6000, 0, 0}));
}
