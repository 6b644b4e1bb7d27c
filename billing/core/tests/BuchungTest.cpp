// The booking module on a real database in its caller's transaction: net and VAT of customer bookings,
// the VAT side, the bookings that do not happen, the balances they leave, the messages of closed months
// and missing VAT accounts, the two steps of a supplier booking, the rules learned from the text, and
// that the module never commits but marks itself modified.
#include "billing/core/tests/BuchungTestDatabase.h"

#include "billing/core/BillingCoreClasses.h"
#include "billing/core/DatenBuchung.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ClassRegistry.h"
#include "platform/firebird/FbError.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

Currency betrag(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}

class BuchungTest : public BuchungTestDatabase
{
public:
    std::unique_ptr<TDMBuchung> dm;

    void SetUp() override
    {
        BuchungTestDatabase::SetUp();
        dm.reset(CreateDataModule<TDMBuchung>());
        dm->SetTransaction(trans.get());
        dm->Firma = 1;
        dm->Buchungsdatum = QDateTime(QDate(2025, 5, 15), QTime(10, 0));
    }
    void TearDown() override
    {
        dm.reset();
        BuchungTestDatabase::TearDown();
    }

    // The message of the EBuchungsException the call raises; empty when it raises none.
    template <class F> QString meldung(F&& call)
    {
        try {
            call();
        } catch (const EBuchungsException& e) {
            return e.message();
        }
        return {};
    }
    QVariantList hauptzeile()
    {
        return sql(QStringLiteral(
            "SELECT CAST(ROUND(BETRAG * 100, 0) AS INTEGER), CAST(ROUND(UST * 100, 0) AS "
            "INTEGER), CAST(ROUND(BRUTTO * 100, 0) AS INTEGER) FROM BUCHUNG WHERE ISTUST = 'N'"));
    }
};

} // namespace

TEST_F(BuchungTest, ACustomerBookingSplitsTheGrossIntoNetAndVatOnTheDecimalAmount)
{
    const struct
    {
        const char* brutto;
        double prozent;
        bool runden;
        qint64 netto, ust; // 1/10000
    } cases[] = {
        {"120,00", 20, true, 1000000, 200000},
        {"10,00", 20, true, 83300, 16700},
        {"0,15", 20, true, 1200, 300}, // 0.125 net: a half cent goes to the even cent
        {"0,45", 20, true, 3800, 700}, // 0.375 net
        {"10,00", 20, false, 83333, 16667},
        {"11,00", 10, true, 100000, 10000},
        {"-120,00", 20, true, -1000000, -200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.brutto) + (c.runden ? " gerundet" : ""));
        Currency netto;
        Currency ust;
        TDMBuchung::NettoUndUst(betrag(c.brutto), c.prozent, c.runden, netto, ust);
        EXPECT_EQ(netto.raw(), c.netto);
        EXPECT_EQ(ust.raw(), c.ust);

        sql(QStringLiteral("DELETE FROM BUCHUNG"));
        dm->BucheKunde(kKunden, kErloese, QVariant(), QStringLiteral("bk"), betrag(c.brutto), c.prozent,
                       c.runden);
        EXPECT_EQ(
            one(QStringLiteral("SELECT CAST(ROUND(BETRAG * 10000, 0) AS INTEGER) || '/' || "
                               "CAST(ROUND(UST * 10000, 0) AS INTEGER) FROM BUCHUNG WHERE ISTUST = 'N'")),
            QVariant(QStringLiteral("%1/%2").arg(c.netto).arg(c.ust)));
    }
}

TEST_F(BuchungTest, EqualAccountsOrAGrossOfZeroBookNothingAndRaiseNothing)
{
    dm->BucheKunde(kKunden, kKunden, QVariant(), QStringLiteral("bk"), betrag("120,00"), 20, true);
    dm->BucheKunde(kKunden, kErloese, QVariant(), QStringLiteral("bk"), Currency(), 20, true);
    EXPECT_FALSE(dm->BucheFIBU(kKassa, kKassa, 0, QVariant(), QVariant(), QStringLiteral("ER"),
                               betrag("50,00"), Currency()));
    EXPECT_FALSE(dm->BucheFIBU(kKassa, kKunden, 0, QVariant(), QVariant(), QStringLiteral("ER"), Currency(),
                               Currency()));
    EXPECT_EQ(zeilen(), 0);
    EXPECT_FALSE(trans->UpdatesPending());
}

// Debit 159 (the customer's charge) puts the VAT on the credit (revenue) account's side, any other debit
// account on its own side.
TEST_F(BuchungTest, TheVatSideFollowsTheCustomerAccount)
{
    konto(9001, "2810", 6, kUmsatzsteuer);
    const struct
    {
        int soll, haben;
        int ustSoll, ustHaben;
    } cases[] = {
        {kKunden, kErloese, kErloese, kUmsatzsteuer}, // charge: debit revenue, credit its VAT account
        {kErloese, kKunden, kUmsatzsteuer, kErloese}, // credit note
        {9001, kKunden, kUmsatzsteuer, 9001},         // payment on a bank account with VAT account
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soll);
        sql(QStringLiteral("DELETE FROM BUCHUNG"));
        dm->BucheKunde(c.soll, c.haben, QVariant(), QStringLiteral("bk"), betrag("24,00"), 20, true);
        EXPECT_EQ(sql(QStringLiteral("SELECT SOLLKTO, HABENKTO FROM BUCHUNG WHERE ISTUST = 'J'")),
                  (QVariantList{c.ustSoll, c.ustHaben}));
    }
}

TEST_F(BuchungTest, AChargeLeavesTheGrossOnTheCustomerTheNetOnRevenueAndTheVatOnTheOutputVatAccount)
{
    dm->BucheKunde(kKunden, kErloese, QVariant(), QStringLiteral("bk"), betrag("120,00"), 20, true);
    EXPECT_EQ(saldoCent(kKunden), 12000);
    EXPECT_EQ(saldoCent(kErloese), -10000);
    EXPECT_EQ(saldoCent(kUmsatzsteuer), -2000);
}

TEST_F(BuchungTest, TheCallersValuesGoIntoTheBookingAndTheModuleNeverCommits)
{
    sql(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR) VALUES (9011, 2025, 1, 4)"));
    dm->BelegNr = QStringLiteral("R-4");
    dm->SetText(QStringLiteral("Zahlung der Rechnung 4 vom Mai für Rauchfang und Kessel"));
    dm->Buchungstext = QStringLiteral("Bar bezahlt");
    dm->Kunde = QStringLiteral("K100");
    dm->BucheKunde(kKassa, kKunden, 9011, QStringLiteral("zz"), betrag("60,00"), 0, true);
    EXPECT_EQ(
        sql(QStringLiteral(
            "SELECT BUCHUNGSART, SOLLKTO, HABENKTO, DATUM, FIRMA, BELEGNR, TEXT, BUCHUNGSTEXT, "
            "KUNDE, ADRBUCH, RECHNUNG, BRUTTO FROM BUCHUNG")),
        (QVariantList{QStringLiteral("zz"), kKassa, kKunden, QDateTime(QDate(2025, 5, 15), QTime(0, 0)), 1,
                      QStringLiteral("R-4"), QStringLiteral("Zahlung der Rechnung 4 vom Mai für Rauch"),
                      QStringLiteral("Bar bezahlt"), QStringLiteral("K100"), QVariant(), 9011, 60.0}));
    EXPECT_EQ(dm->Text().size(), 40);
    EXPECT_TRUE(trans->UpdatesPending());
    EXPECT_TRUE(committed(QStringLiteral("SELECT ID FROM BUCHUNG")).isEmpty());
}

// The last day of the closed month raises the long message (not "Buchung fehlgeschlagen"); the first day
// of the next month books.
TEST_F(BuchungTest, AClosedMonthRaisesItsLongMessageAndTheNextMonthBooks)
{
    abschluss(1, 2025, 4);
    dm->Buchungsdatum = QDateTime(QDate(2025, 4, 30), QTime(18, 0));
    EXPECT_EQ(meldung([&] {
                  dm->BucheKunde(kKunden, kErloese, QVariant(), QStringLiteral("bk"), betrag("12,00"), 20,
                                 true);
              }),
              QStringLiteral(
                  "Aktion kann nicht durchgeführt werden !\n\rDas Rechnungs/Buchungs-Datum wurde bereits "
                  "durch den Monatsabschluß abgeschlossen.\n\r\n\rABHILFE: Erstellen Sie die "
                  "Rechnung/Buchung mit einem späteren Datum."));
    EXPECT_EQ(meldung([&] {
                  dm->BucheFIBU(kKassa, kErloese, 0, QVariant(), QVariant(), QStringLiteral("ER"),
                                betrag("12,00"), betrag("2,00"));
              }),
              TDMBuchung::MonatsabschlussText());
    EXPECT_EQ(zeilen(), 0);
    EXPECT_FALSE(trans->UpdatesPending());

    dm->Buchungsdatum = QDateTime(QDate(2025, 5, 1), QTime(7, 0));
    dm->BucheKunde(kKunden, kErloese, QVariant(), QStringLiteral("bk"), betrag("12,00"), 20, true);
    EXPECT_EQ(zeilen(), 2);

    // Deleting a booking of a month closed afterwards is refused with the database's own error.
    abschluss(1, 2025, 5);
    const int id = one(QStringLiteral("SELECT ID FROM BUCHUNG WHERE ISTUST = 'N'")).toInt();
    EXPECT_THROW(dm->DeleteBuchung(id), fb::Error);
    EXPECT_EQ(zeilen(), 2);
}

// The VAT-account text only where batch booking asks for it; any other refusal, and a booking without
// date, is "Buchung fehlgeschlagen". Nothing is booked.
TEST_F(BuchungTest, EveryOtherRefusalIsBuchungFehlgeschlagenAndBooksNothing)
{
    konto(9021, "7400", 10); // an expense account without VAT account
    EXPECT_EQ(meldung([&] {
                  dm->BucheFIBU(9021, kKassa, 0, QVariant(), QVariant(), QStringLiteral("ER"),
                                betrag("12,00"), betrag("2,00"));
              }),
              QStringLiteral("Dem Konto ist kein Umsatzsteuerkonto zugewiesen. Ust-Buchung nicht möglich !"));
    EXPECT_EQ(meldung([&] {
                  dm->BucheKunde(9021, kKassa, QVariant(), QStringLiteral("bk"), betrag("12,00"), 20, true);
              }),
              QStringLiteral("Buchung fehlgeschlagen"));
    dm->BelegNr = QStringLiteral("1234567890123456789012"); // one character more than the column takes
    EXPECT_EQ(meldung([&] {
                  dm->BucheKunde(kKunden, kErloese, QVariant(), QStringLiteral("bk"), betrag("12,00"), 20,
                                 true);
              }),
              QStringLiteral("Buchung fehlgeschlagen"));
    dm->BelegNr.clear();
    dm->Buchungsdatum = QDateTime();
    EXPECT_EQ(meldung([&] {
                  dm->BucheFIBU(kKassa, kErloese, 0, QVariant(), QVariant(), QStringLiteral("ER"),
                                betrag("12,00"), Currency());
              }),
              QStringLiteral("Buchung fehlgeschlagen"));
    EXPECT_EQ(zeilen(), 0);
    EXPECT_FALSE(trans->UpdatesPending());
}

TEST_F(BuchungTest, ASupplierBookingGoesOverTheIntermediateAccountInTwoSteps)
{
    konto(9031, "7500", 10, kVorsteuer); // expense
    konto(9032, "3300", 14);             // the supplier's account
    sql(QStringLiteral("INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG) VALUES (9033, 'Rauchfangbedarf')"));
    dm->SetText(QStringLiteral("Kehrbesen"));
    dm->Buchungsdatum = QDateTime(QDate(2025, 6, 20), QTime(9, 0));
    EXPECT_TRUE(dm->BucheFIBU(9031, kKassa, 9032, QDateTime(QDate(2025, 6, 2), QTime(8, 0)), 9033,
                              QStringLiteral("  "), betrag("36,00"), betrag("6,00")));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT SOLLKTO, HABENKTO, DATUM, CAST(BETRAG AS INTEGER), CAST(UST AS INTEGER), "
                           "ADRBUCH, KUNDE, RECHNUNG, COALESCE(BUCHUNGSART, '-') FROM BUCHUNG "
                           "WHERE ISTUST = 'N' ORDER BY DATUM")),
        (QVariantList{9031, 9032, QDateTime(QDate(2025, 6, 2), QTime(0, 0)), 30, 6, 9033, QVariant(),
                      QVariant(), QStringLiteral("-"), 9032, kKassa,
                      QDateTime(QDate(2025, 6, 20), QTime(0, 0)), 36, 0, 9033, QVariant(), QVariant(),
                      QStringLiteral("-")}));
    EXPECT_EQ(saldoCent(9031), 3000);
    EXPECT_EQ(saldoCent(kVorsteuer), 600);
    EXPECT_EQ(saldoCent(9032), 0);
    EXPECT_EQ(saldoCent(kKassa), -3600);
    EXPECT_TRUE(trans->UpdatesPending());
}

// Batch booking takes the VAT as typed: the net amount is the gross less it, not rounded to the cent.
TEST_F(BuchungTest, BatchBookingTakesTheNetAmountAsGrossLessVatWithoutRounding)
{
    konto(9035, "7510", 10, kVorsteuer);
    ASSERT_TRUE(dm->BucheFIBU(9035, kKassa, 0, QVariant(), QVariant(), QStringLiteral("ER"),
                              betrag("12,3456"), betrag("2,0577")));
    EXPECT_EQ(one(QStringLiteral("SELECT CAST(ROUND(BETRAG * 10000, 0) AS INTEGER) || '/' || "
                                 "CAST(ROUND(UST * 10000, 0) AS INTEGER) FROM BUCHUNG WHERE ISTUST = 'N'")),
              QVariant(QStringLiteral("102879/20577")));
}

TEST_F(BuchungTest, AFailingSecondStepLeavesNothingAfterTheCallersRollback)
{
    konto(9041, "7600", 10, kVorsteuer);
    konto(9042, "3310", 14);
    abschluss(1, 2025, 5);
    dm->Buchungsdatum = QDateTime(QDate(2025, 5, 31), QTime(9, 0)); // the second step's date is closed
    EXPECT_EQ(meldung([&] {
                  dm->BucheFIBU(9041, kKassa, 9042, QDateTime(QDate(2025, 6, 2), QTime(8, 0)), QVariant(),
                                QStringLiteral("ER"), betrag("36,00"), betrag("6,00"));
              }),
              TDMBuchung::MonatsabschlussText());
    EXPECT_EQ(zeilen(), 2); // the first step waits for the caller
    trans->Rollback();
    trans->StartTransaction();
    EXPECT_EQ(zeilen(), 0);
}

// The words of the text (at least four characters, lower-cased) are learned with the call's debit
// account, the intermediate account, the supplier and the kind; a failing rule never undoes the booking.
TEST_F(BuchungTest, BatchBookingLearnsRulesFromTheWordsOfItsText)
{
    konto(9051, "7700", 10, kVorsteuer);
    konto(9052, "3320", 14);
    dm->SetText(QStringLiteral("Heizöl LIEFERUNG xy"));
    ASSERT_TRUE(dm->BucheFIBU(9051, kKassa, 9052, dm->Buchungsdatum, QVariant(), QStringLiteral("ER"),
                              betrag("120,00"), betrag("20,00")));
    ASSERT_TRUE(dm->BucheFIBU(9051, kKassa, 0, QVariant(), QVariant(), QStringLiteral("ER"), betrag("60,00"),
                              betrag("10,00")));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT SOLLKTO, COALESCE(ZWISCHENKTO, 0), BUCHUNGSART, STRINGTERM, ANZAHL, "
                           "CAST(LASTBETRAG AS INTEGER) FROM BUCHUNGSREGEL ORDER BY STRINGTERM, ZWISCHENKTO "
                           "NULLS FIRST")),
        (QVariantList{9051, 0,    QStringLiteral("ER"), QStringLiteral("heizöl"),    1, 60,
                      9051, 9052, QStringLiteral("ER"), QStringLiteral("heizöl"),    1, 120,
                      9051, 0,    QStringLiteral("ER"), QStringLiteral("lieferung"), 1, 60,
                      9051, 9052, QStringLiteral("ER"), QStringLiteral("lieferung"), 1, 120}));

    // A rule another user is counting at this moment cannot be stored: the booking stands all the same.
    auto anderer = temp->attachAnother();
    fb::testing::execute(*anderer,
                         QStringLiteral("INSERT INTO BUCHUNGSREGEL (SOLLKTO, BUCHUNGSART, STRINGTERM, "
                                        "ANZAHL) VALUES (9051, 'ER', 'kehrbesen', 1)"));
    {
        fb::Transaction sperre(*anderer);
        sperre.start();
        fb::testing::seenIn(
            *anderer, sperre,
            QStringLiteral("UPDATE BUCHUNGSREGEL SET ANZAHL = 2 WHERE STRINGTERM = 'kehrbesen'"));
        dm->SetText(QStringLiteral("Kehrbesen"));
        const int vorher = zeilen();
        EXPECT_TRUE(dm->BucheFIBU(9051, kKassa, 0, QVariant(), QVariant(), QStringLiteral("ER"),
                                  betrag("12,00"), betrag("2,00")));
        EXPECT_EQ(zeilen(), vorher + 2);
        sperre.rollback();
    }
    fb::testing::execute(*anderer,
                         QStringLiteral("DELETE FROM BUCHUNGSREGEL WHERE STRINGTERM = 'kehrbesen'"));
}

TEST_F(BuchungTest, DeleteBuchungRemovesTheBookingWithItsVatRowAndMarksTheModuleModified)
{
    const int id =
        one(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', 159, 164, '15.05.2025', 1, 20, 4, '', "
                           "'', '', NULL, NULL, NULL, 'S')"))
            .toInt();
    sql(QStringLiteral(
        "EXECUTE PROCEDURE MACHE_BUCHUNG ('zz', 153, 159, '15.05.2025', 1, 24, 0, '', '', '', NULL, "
        "NULL, NULL, 'H')"));
    ASSERT_EQ(zeilen(), 3);
    ASSERT_FALSE(trans->UpdatesPending());
    dm->DeleteBuchung(id);
    EXPECT_EQ(sql(QStringLiteral("SELECT SOLLKTO FROM BUCHUNG")), fb::testing::ints({kKassa}));
    EXPECT_TRUE(trans->UpdatesPending());
}

TEST_F(BuchungTest, BillingCoreClassesMakeTheBookingAndAccountModulesByTheirNames)
{
    RegisterBillingCoreClasses();
    for (const char* name : {"TDMBuchung", "TDMKontenBasis"}) {
        const TBillingModuleCreator create =
            ClassRegistry<TBillingModuleCreator>::Find(QString::fromLatin1(name));
        ASSERT_TRUE(create) << name;
        QObject owner;
        TDMVater* module = create(&owner);
        ASSERT_TRUE(module);
        EXPECT_TRUE(module->inherits(name));
        EXPECT_EQ(module->parent(), &owner);
    }
}
