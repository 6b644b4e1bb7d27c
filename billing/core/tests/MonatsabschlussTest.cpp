// The month closing of the database: the firms of a client (VW_MANDANTEN), MACHE_MONATSABSCHLUSS taking the
// invoices up to a month into the journal and closing it, and the account totals and result accounts of a
// month (GET_MONATSKONTEN, GET_MONATSABSCHLUSS) against sums worked out by hand.
#include "billing/core/tests/BuchungTestDatabase.h"

#include "platform/firebird/FbError.h"

#include <gtest/gtest.h>

namespace {

class MonatsabschlussTest : public BuchungTestDatabase
{
public:
    // Firms 1, 2 and 3; client 5 groups firms 1 and 2.
    void SetUp() override
    {
        BuchungTestDatabase::SetUp();
        for (int firma : {1, 2, 3})
            sql(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (%1, %2)")
                    .arg(9000 + firma)
                    .arg(firma));
        sql(QStringLiteral("INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (5, 1)"));
        sql(QStringLiteral("INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (5, 2)"));
    }

    // An invoice of the firm without lines (its sums 0), not taken over.
    void rechnung(int id, int firma, const char* datum, const char* status)
    {
        sql(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, "
                           "NETTOBETRAG, UST, RECHNUNGSBETRAG, UEBERNOMMEN) VALUES (%1, 2025, %2, %1, '%1', "
                           "'K1', '%3', '%4', 0, 0, 0, 'N')")
                .arg(id)
                .arg(firma)
                .arg(QString::fromLatin1(datum), QString::fromLatin1(status)));
    }
    QVariantList uebernommen()
    {
        return sql(
            QStringLiteral("SELECT ID FROM RECHNUNG WHERE UEBERNOMMEN = 'J' AND ID >= 7000 ORDER BY ID"));
    }
    QVariant abschlussVon(int firma, int jahr)
    {
        return one(QStringLiteral("SELECT ABSCHLUSS FROM FIRMA_JAHR WHERE FIRMA = %1 AND JAHR = %2")
                       .arg(firma)
                       .arg(jahr));
    }
    // The closing state the window shows: the least closed month over the client's firms.
    QVariant zustand(int mandant, int jahr)
    {
        return one(
            QStringLiteral("SELECT MIN(F.ABSCHLUSS) FROM FIRMA_JAHR F WHERE F.JAHR = %2 AND F.FIRMA IN "
                           "(SELECT M.FIRMA FROM VW_MANDANTEN M WHERE M.MANDANT = %1)")
                .arg(mandant)
                .arg(jahr));
    }
    QVariant schliesse(int firma, int monat)
    {
        return one(
            QStringLiteral("EXECUTE PROCEDURE MACHE_MONATSABSCHLUSS (%1, %2, 2025)").arg(firma).arg(monat));
    }
    void buche(int soll, int haben, double netto, double ust, const char* ustBuchArt, const char* datum,
               int firma)
    {
        sql(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('AR', %1, %2, '%3', %4, %5, %6, 'B', 'T', NULL, "
                           "'K1', NULL, NULL, '%7')")
                .arg(soll)
                .arg(haben)
                .arg(QString::fromLatin1(datum))
                .arg(firma)
                .arg(netto)
                .arg(ust)
                .arg(QString::fromLatin1(ustBuchArt)));
    }
    bool abgewiesen(const QString& text)
    {
        try {
            sql(text);
        } catch (const fb::Error& e) {
            return e.message().contains(QStringLiteral("abgeschlossenes Monat"));
        }
        return false;
    }
};

} // namespace

TEST_F(MonatsabschlussTest, ClientNinetyNineHoldsEveryFirmUntilTheTableListsItself)
{
    const auto firmen = [this](int mandant) {
        return sql(
            QStringLiteral("SELECT FIRMA FROM VW_MANDANTEN WHERE MANDANT = %1 ORDER BY FIRMA").arg(mandant));
    };
    EXPECT_EQ(firmen(5), fb::testing::ints({1, 2}));
    EXPECT_EQ(firmen(99), fb::testing::ints({1, 2, 3}));
    sql(QStringLiteral("INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (99, 2)"));
    EXPECT_EQ(firmen(99), fb::testing::ints({2}));
    EXPECT_EQ(firmen(5), fb::testing::ints({1, 2}));
}

TEST_F(MonatsabschlussTest, ClosingAMonthTakesOverItsInvoicesAndRefusesEarlierBookings)
{
    abschluss(1, 2025, 1);
    abschluss(2, 2025, 3);
    // the client's state is its least closed firm
    EXPECT_EQ(zustand(5, 2025), QVariant(1));

    rechnung(7001, 1, "10.02.2025", "1");
    rechnung(7002, 1, "31.03.2025 23:30:00", "9");
    rechnung(7003, 1, "15.03.2025", "A");
    rechnung(7004, 1, "01.04.2025", "1");
    rechnung(7005, 1, "20.03.2025", "0");
    rechnung(7006, 2, "20.04.2025", "2");
    // an invoice with a line: its take-over books it
    rechnung(7007, 1, "05.03.2025", "2");
    sql(QStringLiteral(
        "INSERT INTO LEISTUNGSABRECHNUNG (ID, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
        "ISBRUTTO, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT) "
        "VALUES (7107, 7007, 164, 'T1', 'Kehrung', 0, 0, 10, 0, 0, 1, 0, 1, 0, 1, 1)"));
    sql(QStringLiteral("EXECUTE PROCEDURE RECHNUNG_AKTUALISIEREN (7007, NULL, 0)"));
    const double betrag =
        one(QStringLiteral("SELECT RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = 7007")).toDouble();
    ASSERT_GT(betrag, 0);

    EXPECT_EQ(schliesse(1, 3), QVariant(4));
    EXPECT_EQ(uebernommen(), fb::testing::ints({7001, 7002, 7003, 7007}));
    EXPECT_EQ(abschlussVon(1, 2025), QVariant(3));
    EXPECT_EQ(zustand(5, 2025), QVariant(3));
    EXPECT_NEAR(one(QStringLiteral("SELECT SUM(BRUTTO) FROM BUCHUNG WHERE RECHNUNG = 7007 AND SOLLKTO = 159"))
                    .toDouble(),
                betrag, 0.001);

    // March is closed for firm 1, April is not
    EXPECT_TRUE(
        abgewiesen(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('AR', 153, 159, '31.03.2025', 1, 5, "
                                  "0, 'B', 'T', NULL, 'K1', NULL, NULL, 'S')")));
    buche(153, 159, 5, 0, "S", "01.04.2025", 1);

    // closing an earlier month keeps the later one; a firm without a row gets one
    EXPECT_EQ(schliesse(1, 2), QVariant(0));
    EXPECT_EQ(abschlussVon(1, 2025), QVariant(3));
    EXPECT_EQ(schliesse(3, 5), QVariant(0));
    EXPECT_EQ(abschlussVon(3, 2025), QVariant(5));
    EXPECT_EQ(uebernommen(), fb::testing::ints({7001, 7002, 7003, 7007}));

    // the reset of the closing module: the client's firms in that year only
    abschluss(1, 2024, 12);
    sql(QStringLiteral("UPDATE FIRMA_JAHR SET ABSCHLUSS = 0 WHERE JAHR = 2025 AND FIRMA IN "
                       "(SELECT FIRMA FROM VW_MANDANTEN WHERE MANDANT = 5)"));
    EXPECT_EQ(abschlussVon(1, 2025), QVariant(0));
    EXPECT_EQ(abschlussVon(2, 2025), QVariant(0));
    EXPECT_EQ(abschlussVon(1, 2024), QVariant(12));
    EXPECT_EQ(abschlussVon(3, 2025), QVariant(5));
}

TEST_F(MonatsabschlussTest, AFailingInvoiceClosesNothing)
{
    rechnung(7001, 1, "10.03.2025", "1");
    // header sums that no rounding of its (missing) lines gives
    rechnung(7002, 1, "11.03.2025", "1");
    sql(QStringLiteral("UPDATE RECHNUNG SET NETTOBETRAG = 10, UST = 2 WHERE ID = 7002"));
    // a failing statement leaves nothing behind in the caller's transaction
    EXPECT_THROW(schliesse(1, 3), fb::Error);
    EXPECT_TRUE(uebernommen().isEmpty());
    EXPECT_TRUE(abschlussVon(1, 2025).isNull());
}

TEST_F(MonatsabschlussTest, AccountTotalsAndResultAccountsOfAMonthAgreeWithHandSums)
{
    konto(9101, "7000", 0);
    sql(QStringLiteral("UPDATE KONTONAME SET UVACODE = 2 WHERE ID = 9101"));
    // revenue 100 + 20 VAT, the VAT on the credit side
    buche(kKunden, kErloese, 100, 20, "S", "10.03.2025", 1);
    // a payment at the end of the last day, in the other firm of the client
    buche(kKassa, kKunden, 120, 0, "S", "31.03.2025 18:00:00", 2);
    // a credit of 10 + 2 VAT, the VAT on the debit side
    buche(kErloese, kKunden, 10, 2, "H", "12.03.2025", 1);
    // an expense paid in cash
    buche(9101, kKassa, 50, 0, "S", "13.03.2025", 1);
    // outside: another firm, another month
    buche(kKunden, kErloese, 1000, 200, "S", "14.03.2025", 3);
    buche(kKunden, kErloese, 1000, 200, "S", "01.04.2025", 1);

    const QString zeitraum = QStringLiteral("('01.03.2025', '31.03.2025 23:59:59', 5)");
    // ID, then debit net, VAT, gross, credit net, VAT, gross and the balance, in cents
    const QVariantList konten =
        sql(QStringLiteral(
                "SELECT ID || ':' || KTONR || ':' || CAST(SOLLNETTO * 100 AS INTEGER) || '/' || "
                "CAST(SOLLUST * 100 AS INTEGER) || '/' || CAST(SOLLBRUTTO * 100 AS INTEGER) || ':' || "
                "CAST(HABENNETTO * 100 AS INTEGER) || '/' || CAST(HABENUST * 100 AS INTEGER) || '/' || "
                "CAST(HABENBRUTTO * 100 AS INTEGER) || ':' || CAST(SALDO * 100 AS INTEGER) "
                "FROM GET_MONATSKONTEN ") +
            zeitraum);
    EXPECT_EQ(konten, (QVariantList{
                          QStringLiteral("159:2000:10000/2000/12000:13000/200/13200:-1200"),
                          QStringLiteral("153:2700:12000/0/12000:5000/0/5000:7000"),
                          QStringLiteral("156:3500:200/0/200:2000/0/2000:-1800"),
                          QStringLiteral("164:4010:3000/200/3200:10200/2000/12200:-9000"),
                          QStringLiteral("9101:7000:5000/0/5000:0/0/0:5000"),
                      }));

    const QVariantList erfolg =
        sql(QStringLiteral("SELECT ID || ':' || KTONAME || ':' || CAST(NETTO * 100 AS INTEGER) || '/' || "
                           "CAST(UST * 100 AS INTEGER) || '/' || CAST(BRUTTO * 100 AS INTEGER) "
                           "FROM GET_MONATSABSCHLUSS ") +
            zeitraum);
    EXPECT_EQ(erfolg, (QVariantList{QStringLiteral("164:Erlöse:9000/1800/10800"),
                                    QStringLiteral("9101:Konto 7000:-5000/0/-5000")}));

    // client 99 holds every firm: firm 3's booking counts then
    EXPECT_EQ(one(QStringLiteral("SELECT CAST(NETTO * 100 AS INTEGER) FROM GET_MONATSABSCHLUSS "
                                 "('01.03.2025', '31.03.2025 23:59:59', 99) WHERE ID = 164")),
              QVariant(109000));
}
