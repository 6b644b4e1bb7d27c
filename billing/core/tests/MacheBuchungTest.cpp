// The booking procedures of the database as the programs call them: the rows MACHE_BUCHUNG writes for a
// booking with VAT and additional accounts, the journal view, the delete rule and its closed months, the
// rules APPLYBUCHUNGSREGEL counts, and the VAT accounts a new database brings.
#include "billing/core/tests/BuchungTestDatabase.h"

#include "platform/firebird/FbError.h"

#include <gtest/gtest.h>

namespace {

class MacheBuchungTest : public BuchungTestDatabase
{
public:
    // MACHE_BUCHUNG with the kind "AR" on 15.05.2025 for firm 1; the ID of its main row.
    int buche(int soll, int haben, double netto, double ust, const char* ustBuchArt)
    {
        return one(QStringLiteral(
                       "EXECUTE PROCEDURE MACHE_BUCHUNG ('AR', %1, %2, '15.05.2025', 1, %3, %4, 'B-7', "
                       "'Rauchfang', 'Kehrung Mai', 'K1', NULL, NULL, '%5')")
                       .arg(soll)
                       .arg(haben)
                       .arg(netto)
                       .arg(ust)
                       .arg(QString::fromLatin1(ustBuchArt)))
            .toInt();
    }
    fb::Error fehler(const QString& text)
    {
        try {
            sql(text);
        } catch (const fb::Error& e) {
            return e;
        }
        ADD_FAILURE() << "kein Fehler: " << text.toStdString();
        return fb::Error(QStringLiteral("kein Fehler"));
    }
};

} // namespace

TEST_F(MacheBuchungTest, ANewDatabaseBooksTheVatOfItsFixedRevenueAccountsOnTheOutputVatAccount)
{
    EXPECT_EQ(
        sql(QStringLiteral("SELECT ID || ':' || KONTOART || ':' || CAST(UST_PROZ AS INTEGER) FROM KONTONAME "
                           "WHERE ID IN (156, 157) ORDER BY ID")),
        (QVariantList{QStringLiteral("156:11:20"), QStringLiteral("157:12:20")}));
    // 178: the cancellation account books the VAT of a cancellation back there
    EXPECT_EQ(sql(QStringLiteral("SELECT ID FROM KONTONAME WHERE USTKONTO = 156 ORDER BY ID")),
              fb::testing::ints({150, 154, 162, 164, 178}));
}

// Main row net with VAT and gross; the VAT row moves the VAT between the account that carries it and its
// VAT account, so that every account keeps its net amount.
TEST_F(MacheBuchungTest, TheVatRowMovesTheVatFromTheCarryingAccountToItsVatAccount)
{
    konto(9101, "7000", 10, kVorsteuer);
    const struct
    {
        const char* art;
        int soll, haben;
        int ustSoll, ustHaben; // the VAT row
        qint64 saldoSoll, saldoHaben, saldoUstKonto;
    } cases[] = {
        // debit 159: the credit (revenue) account carries the output VAT
        {"S", kKunden, kErloese, kErloese, kUmsatzsteuer, 12000, -10000, -2000},
        // a purchase: the debit (expense) account carries the input VAT
        {"H", 9101, kKassa, kVorsteuer, 9101, 10000, -12000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.art);
        sql(QStringLiteral("DELETE FROM BUCHUNG"));
        const int id = buche(c.soll, c.haben, 100, 20, c.art);
        EXPECT_EQ(sql(QStringLiteral(
                          "SELECT ISTUST, SOLLKTO, HABENKTO, BETRAG, UST, BRUTTO FROM BUCHUNG WHERE ID = %1")
                          .arg(id)),
                  (QVariantList{QStringLiteral("N"), c.soll, c.haben, 100.0, 20.0, 120.0}));
        const int ustId = one(QStringLiteral("SELECT USTID FROM BUCHUNG WHERE ID = %1").arg(id)).toInt();
        EXPECT_EQ(
            sql(QStringLiteral("SELECT ISTUST, SOLLKTO, HABENKTO, BETRAG, UST, BRUTTO, HAUPTID FROM BUCHUNG "
                               "WHERE ID = %1")
                    .arg(ustId)),
            (QVariantList{QStringLiteral("J"), c.ustSoll, c.ustHaben, 20.0, 0.0, 20.0, id}));
        EXPECT_EQ(saldoCent(c.soll), c.saldoSoll);
        EXPECT_EQ(saldoCent(c.haben), c.saldoHaben);
        EXPECT_EQ(saldoCent(c.art[0] == 'S' ? kUmsatzsteuer : kVorsteuer), c.saldoUstKonto);
    }
}

TEST_F(MacheBuchungTest, EveryParameterLandsInItsColumnAndTheJournalNamesBothAccounts)
{
    sql(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR) VALUES (9201, 2025, 1, 17)"));
    sql(QStringLiteral("INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG) VALUES (9202, 'Rauchfangbedarf')"));
    const int id =
        one(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('zz', 153, 159, '03.06.2025 14:30', 2, 50, 0, "
                           "'B-1', 'Zahlung', 'Zahlung Juni', 'K7', 9202, 9201, 'H')"))
            .toInt();
    EXPECT_EQ(sql(QStringLiteral(
                      "SELECT BUCHUNGSART, SOLLKTO, HABENKTO, DATUM, FIRMA, BETRAG, UST, BRUTTO, BELEGNR, "
                      "TEXT, BUCHUNGSTEXT, KUNDE, ADRBUCH, RECHNUNG, ISTUST, USTID, SOLLNR, SOLLBEZ, "
                      "HABENNR, HABENBEZ FROM BUCHUNGSJOURNAL WHERE ID = %1")
                      .arg(id)),
              (QVariantList{QStringLiteral("zz"),
                            153,
                            159,
                            QDateTime(QDate(2025, 6, 3), QTime(14, 30)),
                            2,
                            50.0,
                            0.0,
                            50.0,
                            QStringLiteral("B-1"),
                            QStringLiteral("Zahlung"),
                            QStringLiteral("Zahlung Juni"),
                            QStringLiteral("K7"),
                            9202,
                            9201,
                            QStringLiteral("N"),
                            QVariant(),
                            QStringLiteral("2700"),
                            QStringLiteral("Kassa"),
                            QStringLiteral("2000"),
                            QStringLiteral("Kunden")}));
    // Without VAT there is no VAT row.
    EXPECT_EQ(zeilen(), 1);
}

TEST_F(MacheBuchungTest, AVatBookingOnAnAccountWithoutVatAccountIsRefusedAndBooksNothing)
{
    konto(9301, "7100", 10);
    const fb::Error e =
        fehler(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('ER', 9301, 153, '15.05.2025', 1, 100, "
                              "20, '', '', '', NULL, NULL, NULL, 'H')"));
    EXPECT_TRUE(e.message().contains(QLatin1String("UST_BUCHUNG"))) << e.message().toStdString();
    EXPECT_EQ(zeilen(), 0);
}

// An account with an additional account books net x percent / 100 more, from itself onto the additional
// account on its own side, rounded to the cent (a half cent to the even cent); a negative percent books
// back.
TEST_F(MacheBuchungTest, AnAccountWithAdditionalAccountBooksItsShareOnItsOwnSide)
{
    konto(9401, "9400", 13);                // private share
    konto(9402, "7200", 10, 0, 9401, 40);   // expense, 40 % private
    konto(9403, "4900", 1, 0, 9401, -12.5); // revenue with a negative share
    const struct
    {
        int soll, haben;
        double netto;
        qint64 zusatz; // the additional row's amount, cents
        int zusatzSoll, zusatzHaben;
    } cases[] = {
        {9402, kKassa, 100.0, 4000, 9401, 9402},
        {9402, kKassa, 0.03125, 1, 9401, 9402}, // 1.25 cents: 1 cent
        {9402, kKassa, 0.0375, 2, 9401, 9402},  // 1.5 cents: to the even 2
        {9402, kKassa, 0.0625, 2, 9401, 9402},  // 2.5 cents: to the even 2
        {9402, kKassa, 0.0875, 4, 9401, 9402},  // 3.5 cents: to the even 4
        {kKassa, 9403, 100.0, -1250, 9403, 9401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.netto);
        sql(QStringLiteral("DELETE FROM BUCHUNG"));
        const int id = buche(c.soll, c.haben, c.netto, 0, "H");
        EXPECT_EQ(sql(QStringLiteral("SELECT SOLLKTO, HABENKTO, CAST(ROUND(BETRAG * 100, 0) AS INTEGER), "
                                     "CAST(ROUND(BRUTTO * 100, 0) AS INTEGER), UST, ISTUST FROM BUCHUNG "
                                     "WHERE HAUPTID = %1")
                          .arg(id)),
                  (QVariantList{c.zusatzSoll, c.zusatzHaben, c.zusatz, c.zusatz, 0.0, QStringLiteral("N")}));
    }
}

TEST_F(MacheBuchungTest, DeletingABookingTakesItsVatAndAdditionalRowsExceptInAClosedMonth)
{
    konto(9501, "9500", 13);
    konto(9502, "7300", 10, kVorsteuer, 9501, 20);
    const int erste = buche(9502, kKassa, 100, 20, "H");
    const int zweite = buche(kKunden, kErloese, 50, 10, "S");
    ASSERT_EQ(zeilen(), 5);

    sql(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(erste));
    EXPECT_EQ(sql(QStringLiteral("SELECT ID FROM BUCHUNG WHERE HAUPTID IS NULL")),
              fb::testing::ints({zweite}));
    EXPECT_EQ(zeilen(), 2);

    abschluss(1, 2025, 5);
    const fb::Error e = fehler(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(zweite));
    EXPECT_TRUE(e.message().contains(QLatin1String("abgeschlossenes Monat"))) << e.message().toStdString();
    EXPECT_EQ(zeilen(), 2);
}

// ABSCHLUSS is the last closed month of the firm and year: a date up to its end is refused, the next
// month, another year and another firm book.
TEST_F(MacheBuchungTest, AClosedMonthOfTheFirmRefusesTheBooking)
{
    abschluss(1, 2025, 5);
    const struct
    {
        const char* datum;
        int firma;
        bool gebucht;
    } cases[] = {
        {"31.05.2025 23:59", 1, false}, {"01.01.2025", 1, false}, {"01.06.2025", 1, true},
        {"31.05.2024", 1, true},        {"31.05.2025", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datum);
        const QString call =
            QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('AR', 159, 164, '%1', %2, 100, 20, '', "
                           "'', '', NULL, NULL, NULL, 'S')")
                .arg(QString::fromLatin1(c.datum))
                .arg(c.firma);
        const int vorher = zeilen();
        if (c.gebucht) {
            sql(call);
            EXPECT_EQ(zeilen(), vorher + 2);
        } else {
            const fb::Error e = fehler(call);
            EXPECT_TRUE(e.message().contains(QLatin1String("abgeschlossenes Monat")))
                << e.message().toStdString();
            EXPECT_EQ(zeilen(), vorher);
        }
    }
}

TEST_F(MacheBuchungTest, ARuleIsOneRowPerAccountsSupplierKindAndWordCountingItsBookings)
{
    const char* const aufrufe[] = {
        "(7200, 153, NULL, 'ER', 10, NULL, 'heizöl')", "(7200, 153, NULL, 'ER', 30, NULL, 'heizöl')",
        "(7200, 160, NULL, 'ER', 40, NULL, 'heizöl')", // another credit account: the same rule
        "(7200, 153, 9600, 'ER', 50, NULL, 'heizöl')", "(7200, 153, NULL, NULL, 60, NULL, 'heizöl')",
        "(7200, 153, NULL, 'ER', 70, 9202, 'heizöl')", "(7200, 153, NULL, 'ER', 80, NULL, 'lieferung')",
    };
    for (const char* aufruf : aufrufe)
        sql(QStringLiteral("EXECUTE PROCEDURE APPLYBUCHUNGSREGEL ") + QString::fromUtf8(aufruf));
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT COALESCE(ZWISCHENKTO, 0), COALESCE(BUCHUNGSART, '-'), COALESCE(ADRBUCH, 0), "
                  "STRINGTERM, ANZAHL, CAST(LASTBETRAG AS INTEGER) FROM BUCHUNGSREGEL "
                  "ORDER BY STRINGTERM, ANZAHL DESC, ZWISCHENKTO, BUCHUNGSART, ADRBUCH")),
              (QVariantList{0,    QStringLiteral("ER"), 0,    QStringLiteral("heizöl"),    3, 40,
                            0,    QStringLiteral("-"),  0,    QStringLiteral("heizöl"),    1, 60,
                            0,    QStringLiteral("ER"), 9202, QStringLiteral("heizöl"),    1, 70,
                            9600, QStringLiteral("ER"), 0,    QStringLiteral("heizöl"),    1, 50,
                            0,    QStringLiteral("ER"), 0,    QStringLiteral("lieferung"), 1, 80}));
}

// An invoice is booked with its number as the voucher: year, firm and number, up to 21 characters with a
// firm number of several digits. Its take-over books every row with the whole number.
TEST_F(MacheBuchungTest, AnInvoiceOfAFirmWithSeveralDigitsIsTakenOverWithItsWholeNumberAsVoucher)
{
    int id = 7300;
    for (const int firma : {123, 12345}) {
        ++id;
        const QString renr = QStringLiteral("2025/%1/1050001").arg(firma);
        SCOPED_TRACE(renr.toStdString());
        sql(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, "
                           "NETTOBETRAG, UST, RECHNUNGSBETRAG, UEBERNOMMEN) VALUES (%1, 2025, %2, 1050001, "
                           "'%3', 'K1', '05.03.2025', '2', 0, 0, 0, 'N')")
                .arg(id)
                .arg(firma)
                .arg(renr));
        sql(QStringLiteral("INSERT INTO LEISTUNGSABRECHNUNG (ID, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, "
                           "TARIFTYP, ISBRUTTO, "
                           "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, VONMONAT, BISMONAT) "
                           "VALUES (%1, %2, "
                           "%3, 'T1', 'Kehrung', 0, 0, 10, 0, 0, 1, 0, 1, 0, 1, 1)")
                .arg(id + 100)
                .arg(id)
                .arg(kErloese));
        sql(QStringLiteral("EXECUTE PROCEDURE RECHNUNG_AKTUALISIEREN (%1, NULL, 0)").arg(id));
        sql(QStringLiteral("EXECUTE PROCEDURE RECHNUNG_UEBERNEHMEN (%1)").arg(id));

        EXPECT_EQ(one(QStringLiteral("SELECT UEBERNOMMEN FROM RECHNUNG WHERE ID = %1").arg(id)),
                  QVariant("J"));
        // the main row and its VAT row
        EXPECT_EQ(
            sql(QStringLiteral("SELECT BELEGNR FROM BUCHUNG WHERE RECHNUNG = %1 OR HAUPTID IN (SELECT ID "
                               "FROM BUCHUNG WHERE RECHNUNG = %1)")
                    .arg(id)),
            (QVariantList{renr, renr}));
    }
    // The longest number the invoice header holds.
    const QString lang = QStringLiteral("2025/32767/0123456789");
    const int buchung =
        one(QStringLiteral(
                "EXECUTE PROCEDURE MACHE_BUCHUNG ('AR', %1, %2, '15.05.2025', 1, 10, 2, '%3', 'T', "
                "NULL, 'K1', NULL, NULL, 'S')")
                .arg(kKunden)
                .arg(kErloese)
                .arg(lang))
            .toInt();
    EXPECT_EQ(sql(QStringLiteral("SELECT BELEGNR FROM BUCHUNG WHERE ID = %1 OR HAUPTID = %1").arg(buchung)),
              (QVariantList{lang, lang}));
}

// A VAT or additional row alone is refused (a correction on the VAT account), with every row kept; the
// booking itself goes with all of them.
TEST_F(MacheBuchungTest, AVatOrAdditionalRowCannotBeDeletedWithoutItsBooking)
{
    konto(9601, "9600", 13);
    konto(9602, "7400", 10, kVorsteuer, 9601, 20);
    const int buchung = buche(9602, kKassa, 100, 20, "H");
    const int vorher = zeilen();
    const QVariant ustId = one(QStringLiteral("SELECT USTID FROM BUCHUNG WHERE ID = %1").arg(buchung));
    ASSERT_FALSE(ustId.isNull());
    const QVariant zusatzId =
        one(QStringLiteral("SELECT ID FROM BUCHUNG WHERE HAUPTID = %1 AND ISTUST = 'N'").arg(buchung));
    ASSERT_FALSE(zusatzId.isNull());

    for (const QVariant& neben : {ustId, zusatzId}) {
        const fb::Error e = fehler(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(neben.toInt()));
        EXPECT_TRUE(e.message().contains(QLatin1String("nur mit ihrer Buchung")))
            << e.message().toStdString();
        EXPECT_EQ(zeilen(), vorher);
    }
    sql(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(buchung));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ID = %1 OR HAUPTID = %1").arg(buchung)),
              QVariantList{0});
    // a second booking deleted in the same transaction afterwards behaves the same
    const int zweite = buche(kKunden, kErloese, 50, 10, "S");
    const QVariant zweiteUst = one(QStringLiteral("SELECT USTID FROM BUCHUNG WHERE ID = %1").arg(zweite));
    fehler(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(zweiteUst.toInt()));
    EXPECT_EQ(zeilen(QStringLiteral("ID = %1 OR HAUPTID = %1").arg(zweite)), 2);
}

// The invoice's account row follows every booking by its own share: after bookings are added, changed,
// moved to another invoice and deleted, it holds what a full count of the bookings gives.
TEST_F(MacheBuchungTest, TheInvoiceAccountFollowsEveryBookingChangeAsAFullCountWould)
{
    for (const int id : {7401, 7402})
        sql(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, "
                           "UEBERNOMMEN) VALUES (%1, 2025, 1, %1, '%1', 'K1', '05.03.2025', '1', 'N')")
                .arg(id));
    const auto buchung = [this](const char* art, int soll, int haben, double netto, double ust,
                                const char* datum, int rechnung) {
        return one(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('%1', %2, %3, '%4', 1, %5, %6, 'B', 'T', "
                                  "NULL, 'K1', NULL, %7, 'S')")
                       .arg(QString::fromLatin1(art))
                       .arg(soll)
                       .arg(haben)
                       .arg(QString::fromLatin1(datum))
                       .arg(netto)
                       .arg(ust)
                       .arg(rechnung))
            .toInt();
    };
    const QString spalten = QStringLiteral(
        "SELECT ID, SOLL, ERLOES_SOLL, UST_SOLL, HABEN, ERLOES_HABEN, UST_HABEN, SALDO, OFFEN, RK_UST, "
        "EINGANG, "
        "RK_MAHNSPESEN, RK_VERZUGSZINSEN FROM RECHNUNGSKONTO WHERE ID IN (7401, 7402) ORDER BY ID");
    const auto gleichGanzGezaehlt = [&](const char* schritt) {
        SCOPED_TRACE(schritt);
        const QVariantList gefuehrt = sql(spalten);
        for (const int id : {7401, 7402})
            sql(QStringLiteral("EXECUTE PROCEDURE RECHNUNGSKONTO_RECHNEN (%1)").arg(id));
        EXPECT_EQ(gefuehrt, sql(spalten));
    };

    const int re = buchung("re", kKunden, kErloese, 100, 20, "05.03.2025", 7401);
    buchung("ms", kKunden, 155, 5, 0, "10.04.2025", 7401);
    buchung("vz", kKunden, 155, 1.25, 0, "10.04.2025", 7401);
    const int zahlung1 = buchung("zz", kKassa, kKunden, 50, 0, "20.04.2025", 7401);
    const int zahlung2 = buchung("zz", kKassa, kKunden, 30, 0, "25.04.2025", 7401);
    buchung("re", kKunden, kErloese, 10, 2, "05.03.2025", 7402);
    gleichGanzGezaehlt("gebucht");
    EXPECT_EQ(one(QStringLiteral("SELECT SALDO FROM RECHNUNGSKONTO WHERE ID = 7401")), QVariant(46.25));

    sql(QStringLiteral("UPDATE BUCHUNG SET BETRAG = 60, BRUTTO = 60 WHERE ID = %1").arg(zahlung1));
    gleichGanzGezaehlt("Betrag geändert");
    sql(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(zahlung2));
    gleichGanzGezaehlt("letzte Zahlung gelöscht");
    EXPECT_EQ(one(QStringLiteral("SELECT EINGANG FROM RECHNUNGSKONTO WHERE ID = 7401")).toDate(),
              QDate(2025, 4, 20));
    sql(QStringLiteral("UPDATE BUCHUNG SET RECHNUNG = 7402 WHERE ID = %1").arg(zahlung1));
    gleichGanzGezaehlt("Zahlung auf die andere Rechnung");
    sql(QStringLiteral("UPDATE BUCHUNG SET HABENKTO = %1 WHERE ID = %2").arg(kErloese).arg(zahlung1));
    gleichGanzGezaehlt("Konto geändert");
    sql(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(re));
    gleichGanzGezaehlt("Übernahme gelöscht");
    // a row without its sums (as an older database may keep) is counted whole by the next booking
    sql(QStringLiteral("UPDATE RECHNUNGSKONTO SET SOLL = NULL WHERE ID = 7402"));
    buchung("zz", kKassa, kKunden, 5, 0, "30.04.2025", 7402);
    gleichGanzGezaehlt("Zeile ohne Summen");
}
