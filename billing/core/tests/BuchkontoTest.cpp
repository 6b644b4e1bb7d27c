// The ledger module on bookings of a real database: the period of each kind, the timer that gathers any
// number of changes into one reload, parameters written only when they differ, the side and firm
// filters, the VAT type, the special filter and the delete with the database's refusal.
#include "billing/core/DatenBuchkonto.h"
#include "billing/core/tests/BuchungTestDatabase.h"

#include "components/controls/ZPDBComponent.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/firebird/FbError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives a TDMBuchkonto against real bookings and checks which rows and balances it shows and how
// often it opens its queries. SetUp books four entries that touch the customer account and hooks
// counters onto the module and its two datasets. The period, side, firm and account changes take
// effect through a timer, so neuGeladen has to run the event loop before rows or balances are
// read; the special filter, Reload and DeleteBuchung are checked without that wait. The helper
// februar gives a known state with zeroed counters. Expected balances follow from the four gross
// amounts: 120 + 60 - 30 + 12 = 162.
class BuchkontoTest : public BuchungTestDatabase
{
public:
    std::unique_ptr<TDMBuchkonto> dm;
    // Counted up by OnRefreshed; neuGeladen also watches it to know when a reload is over, so the
    // handler must stay connected.
    int refreshed = 0;
    int kontoChanged = 0;
    int deleted = 0;
    // Counts openings through BeforeOpen, so 0 after a reload proves that the query was left as it
    // was and not read again.
    int buchungOpens = 0;
    int saldoOpens = 0;

    void SetUp() override
    {
        // The base comes first: the transaction and the SQL helper used below belong to it.
        BuchungTestDatabase::SetUp();
        // One booking lies in January so that February has an opening balance of 120. Firm 2 gets
        // the single credit entry, which lets the side and the firm filters be told apart by the
        // rows they leave.
        buche("10.01.2024", 1, kKunden, kErloese, 100, 20, "S", "Jänner");
        buche("15.02.2024", 1, kKunden, kErloese, 50, 10, "S", "Kehrung");
        buche("15.02.2024", 2, kKassa, kKunden, 30, 0, "H", "Zahlung");
        buche("20.02.2024", 1, kKunden, kErloese, 10, 2, "S", "Messung");
        dm.reset(CreateDataModule<TDMBuchkonto>());
        dm->SetTransaction(trans.get());
        dm->OnRefreshed = [this](QObject* sender) {
            EXPECT_EQ(sender, dm.get());
            ++refreshed;
        };
        dm->OnKontoChanged = [this](QObject*) { ++kontoChanged; };
        dm->OnBuchungDeleted = [this](QObject*) { ++deleted; };
        dm->TABuchung->BeforeOpen = [this](data::DataSet&) { ++buchungOpens; };
        dm->TASaldo->BeforeOpen = [this](data::DataSet&) { ++saldoOpens; };
    }
    void TearDown() override
    {
        // The module goes before the base is torn down, because it was handed the base's
        // transaction as a raw pointer.
        dm.reset();
        BuchungTestDatabase::TearDown();
    }

    void buche(const char* datum, int firma, int soll, int haben, double netto, double ust, const char* art,
               const char* text)
    {
        // The arguments fill the placeholders in ascending number, not in the order of the
        // parameters: the text is %7 and the side letter %8, although the signature has them the
        // other way round. Only the text is read as UTF-8, for the umlaut in "Jänner".
        sql(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', %1, %2, '%3', %4, %5, %6, 'B', '%7', "
                           "'', 'K1', NULL, NULL, '%8')")
                .arg(soll)
                .arg(haben)
                .arg(QString::fromLatin1(datum))
                .arg(firma)
                .arg(netto)
                .arg(ust)
                .arg(QString::fromUtf8(text))
                .arg(QString::fromLatin1(art)));
    }
    // Runs the event loop until the ledger reloaded once more (at most five seconds).
    bool neuGeladen()
    {
        // Taken at the call, so a reload that ran earlier does not count. Call this after the
        // change and before anything else runs the event loop.
        const int vorher = refreshed;
        QDeadlineTimer frist(5000);
        while (refreshed == vorher && !frist.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        return refreshed > vorher;
    }
    // The customer account, February 2024, reloaded; the counters start from there.
    void februar()
    {
        // The ASSERT macros leave the function with a plain return, which is why this helper is
        // void.
        ASSERT_TRUE(dm->LocateKonto(kKunden));
        dm->SetDatum(QDate(2024, 2, 15));
        dm->SetZeitraum(TDMBuchkonto::ZeitraumMonat);
        ASSERT_TRUE(neuGeladen());
        // Choosing the account and the first load have already raised these events. Without the
        // reset a test would count them as its own.
        refreshed = kontoChanged = buchungOpens = saldoOpens = 0;
    }
    // The texts of the rows shown.
    QStringList texte()
    {
        QStringList list;
        // Moves the dataset's cursor through to the end, so a test that cares about the current
        // row must look at it before calling this.
        for (dm->TABuchung->First(); !dm->TABuchung->Eof(); dm->TABuchung->Next())
            list << NamedText(dm->TABuchung, "TEXT");
        return list;
    }
    // A Null balance reads as 0.0.
    double saldo(const char* feld) { return NamedValue(dm->TASaldo, feld).toDouble(); }
};

} // namespace

TEST(BuchkontoPeriode, EachKindGivesItsPeriod)
{
    // The dates sit on the edges: a month's last day as input, December, and February in leap and
    // ordinary years. The kind for all bookings ignores the date and gives a fixed span.
    const struct
    {
        QDate datum;
        int zeitraum;
        QDate von, bis;
    } cases[] = {
        {QDate(2024, 2, 15), TDMBuchkonto::ZeitraumTag, QDate(2024, 2, 15), QDate(2024, 2, 15)},
        // a leap year's February
        {QDate(2024, 2, 15), TDMBuchkonto::ZeitraumMonat, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        // 2100 is no leap year
        {QDate(2100, 2, 15), TDMBuchkonto::ZeitraumMonat, QDate(2100, 2, 1), QDate(2100, 2, 28)},
        {QDate(2023, 2, 28), TDMBuchkonto::ZeitraumMonat, QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(2024, 12, 31), TDMBuchkonto::ZeitraumMonat, QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {QDate(2100, 7, 4), TDMBuchkonto::ZeitraumJahr, QDate(2100, 1, 1), QDate(2100, 12, 31)},
        {QDate(2024, 2, 15), TDMBuchkonto::ZeitraumAlle, QDate(1900, 1, 1), QDate(2100, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datum.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.zeitraum));
        QDate von, bis;
        TDMBuchkonto::Periode(c.datum, c.zeitraum, von, bis);
        EXPECT_EQ(von, c.von);
        EXPECT_EQ(bis, c.bis);
    }
}

TEST(BuchkontoPeriode, OnlyTheVatKindsAreTyp1)
{
    // Runs past both neighbours of 11 and 12, so a range check that is one too wide would show up.
    // The conditional binds weaker than the ||, so the expected value is 1 for either kind.
    for (int art = 0; art <= 14; ++art)
        EXPECT_EQ(TDMBuchkonto::KontoTyp(art), art == 11 || art == 12 ? 1 : 0) << art;
    // An account without a kind, as a Null field delivers it, counts as an ordinary one.
    EXPECT_EQ(TDMBuchkonto::KontoTyp(QVariant()), 0);
}

// Five changes in a row, as typing and clicking make them: one reload half a second after the last, and
// no further tick waiting.
TEST_F(BuchkontoTest, FiveSetterCallsInARowGiveOneReload)
{
    ASSERT_TRUE(dm->LocateKonto(kKunden));
    // Choosing the account has already started the timer; the setters below must extend this wait
    // and not add a second one.
    EXPECT_TRUE(dm->ZPTimer->Enabled());
    dm->SetDatum(QDate(2024, 2, 1));
    dm->SetZeitraum(TDMBuchkonto::ZeitraumJahr);
    dm->SetFirma(1);
    dm->SetAnzeige(TDMBuchkonto::AnzeigeSoll | TDMBuchkonto::AnzeigeHaben);
    dm->SetDatum(QDate(2024, 2, 15));
    EXPECT_EQ(dm->ZPTimer->Interval(), 500);
    EXPECT_TRUE(dm->ZPTimer->Enabled());
    EXPECT_EQ(refreshed, 0);
    // Nothing has been loaded yet: the setters themselves must not open the bookings.
    EXPECT_FALSE(dm->TABuchung->Active());

    ASSERT_TRUE(neuGeladen());
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(dm->ZPTimer->Enabled());
    EXPECT_EQ(buchungOpens, 1);
    EXPECT_EQ(saldoOpens, 1);
    // The kind was set between two dates, and the period comes from the last state of both: the
    // year around 15 February 2024.
    EXPECT_EQ(dm->VonDatum(), QDate(2024, 1, 1));
    EXPECT_EQ(dm->BisDatum(), QDate(2024, 12, 31));
    // The firm is set but its flag is not: all firms.
    EXPECT_EQ(texte(), (QStringList{QStringLiteral("Jänner"), QStringLiteral("Kehrung"),
                                    QStringLiteral("Zahlung"), QStringLiteral("Messung")}));
    // The whole year on the customer account: 120 + 60 + 12 debit less 30 credit.
    EXPECT_DOUBLE_EQ(saldo("ENDSALDO"), 162.0);
}

TEST_F(BuchkontoTest, ValuesThatChangeNoParameterReopenNothing)
{
    februar();
    // another day of the same month, the same kind: the same period
    dm->SetDatum(QDate(2024, 2, 3));
    dm->SetZeitraum(TDMBuchkonto::ZeitraumMonat);
    // The firm changes, but without the firm flag it does not reach the queries.
    dm->SetFirma(2);
    ASSERT_TRUE(neuGeladen());
    EXPECT_EQ(buchungOpens, 0);
    EXPECT_EQ(saldoOpens, 0);
    // The timer still ends in OnRefreshed even when no query had to be reopened.
    EXPECT_EQ(refreshed, 1);

    // The kind now narrows the period to the date set above, 3 February. That changes the date
    // parameters, so both queries open once, and no booking falls on that day.
    dm->SetZeitraum(TDMBuchkonto::ZeitraumTag);
    ASSERT_TRUE(neuGeladen());
    EXPECT_EQ(buchungOpens, 1);
    EXPECT_EQ(saldoOpens, 1);
    EXPECT_TRUE(texte().isEmpty());
    EXPECT_EQ(NamedValue(dm->TASaldo, "VonDatum").toDate(), QDate(2024, 2, 3));
    EXPECT_EQ(NamedValue(dm->TASaldo, "BisDatum").toDate(), QDate(2024, 2, 3));
}

// Both sides together need no condition at all. That case comes last, so it also shows that the
// condition of the single side before it is taken away again.
TEST_F(BuchkontoTest, TheSideFlagsShowOneSideThroughOneConditionOnIstSollHaben)
{
    februar();
    const struct
    {
        int anzeige;
        QStringList texte;
        QString bedingung;
    } cases[] = {
        {TDMBuchkonto::AnzeigeHaben, {QStringLiteral("Zahlung")}, QStringLiteral("ISTSOLLHABEN")},
        {TDMBuchkonto::AnzeigeSoll,
         {QStringLiteral("Kehrung"), QStringLiteral("Messung")},
         QStringLiteral("ISTSOLLHABEN")},
        {TDMBuchkonto::AnzeigeSoll | TDMBuchkonto::AnzeigeHaben,
         {QStringLiteral("Kehrung"), QStringLiteral("Zahlung"), QStringLiteral("Messung")},
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anzeige);
        dm->SetAnzeige(c.anzeige);
        ASSERT_TRUE(neuGeladen());
        EXPECT_EQ(texte(), c.texte);
        const TZPConditions& conditions = dm->FLTBuchung->Conditions();
        ASSERT_EQ(conditions.count(), c.bedingung.isEmpty() ? 0 : 1);
        if (!c.bedingung.isEmpty()) {
            EXPECT_EQ(conditions.at(0).name, c.bedingung);
        }
        // the period's totals stay those of both sides
        EXPECT_DOUBLE_EQ(saldo("DIFFSOLL"), 72.0);
        EXPECT_DOUBLE_EQ(saldo("DIFFHABEN"), 30.0);
    }
}

TEST_F(BuchkontoTest, TheFirmFiltersOnlyWithItsFlagAndAFirm)
{
    februar();
    const int beide = TDMBuchkonto::AnzeigeSoll | TDMBuchkonto::AnzeigeHaben;
    const struct
    {
        int anzeige;
        // A QVariant, because the first case needs a Null firm: the flag alone must not empty the
        // list.
        QVariant firma;
        QStringList texte;
        // Unlike the side flags, the firm also changes the balances. The January booking of 120
        // belongs to firm 1, so firm 2 starts at 0.
        double start;
    } cases[] = {
        {beide | TDMBuchkonto::AnzeigeFirma,
         QVariant(),
         {QStringLiteral("Kehrung"), QStringLiteral("Zahlung"), QStringLiteral("Messung")},
         120},
        {beide | TDMBuchkonto::AnzeigeFirma, 2, {QStringLiteral("Zahlung")}, 0},
        {beide | TDMBuchkonto::AnzeigeFirma, 1, {QStringLiteral("Kehrung"), QStringLiteral("Messung")}, 120},
        {beide, 2, {QStringLiteral("Kehrung"), QStringLiteral("Zahlung"), QStringLiteral("Messung")}, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firma.toString().toStdString() + " " + std::to_string(c.anzeige));
        // Both setters run before the wait, so one reload covers the new flags and the new firm.
        dm->SetAnzeige(c.anzeige);
        dm->SetFirma(c.firma);
        ASSERT_TRUE(neuGeladen());
        EXPECT_EQ(texte(), c.texte);
        EXPECT_DOUBLE_EQ(saldo("STARTSALDO"), c.start);
    }
}

// Choosing another account in the list reloads, with the VAT type of that account.
TEST_F(BuchkontoTest, ScrollingTheAccountListReloadsWithTheAccountsType)
{
    februar();
    ASSERT_TRUE(dm->LocateKonto(kUmsatzsteuer));
    EXPECT_EQ(kontoChanged, 1);
    EXPECT_TRUE(dm->ZPTimer->Enabled());
    ASSERT_TRUE(neuGeladen());
    EXPECT_EQ(dm->TABuchung->ParamByName(QStringLiteral("TYP")).AsInteger(), 1);
    EXPECT_EQ(dm->TASaldo->ParamByName(QStringLiteral("TYP")).AsInteger(), 1);
    // The VAT ledger names 2000 as the counter account, whereas the customer ledger lists the
    // February charges under 4010.
    EXPECT_EQ(NamedText(dm->TABuchung, "GEGENNR"), QStringLiteral("2000"));
    // Back to an account of another kind, to see that TYP falls to 0 again and does not keep the
    // value of the account before.
    ASSERT_TRUE(dm->LocateKonto(kErloese));
    ASSERT_TRUE(neuGeladen());
    EXPECT_EQ(dm->TABuchung->ParamByName(QStringLiteral("TYP")).AsInteger(), 0);
    EXPECT_EQ(dm->TABuchung->ParamByName(QStringLiteral("KONTO")).AsInteger(), kErloese);
}

TEST_F(BuchkontoTest, TheSpecialFilterShowsTheRowsWithTheFieldsValue)
{
    februar();
    dm->SetFilterField(QStringLiteral("GEGENNR"));
    dm->SetFilterValue(QStringLiteral("4010"));
    // Field and value alone filter nothing until the filter is switched on. From here on the rows
    // change at once, with no wait for the timer.
    EXPECT_EQ(texte().size(), 3);
    dm->SetFilterActive(true);
    EXPECT_TRUE(dm->Filtering());
    EXPECT_EQ(texte(), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Messung")}));
    dm->SetFilterValue(QStringLiteral("2700"));
    EXPECT_EQ(texte(), QStringList{QStringLiteral("Zahlung")});
    // a Null value or no field filters nothing
    dm->SetFilterValue(QVariant());
    EXPECT_FALSE(dm->Filtering());
    EXPECT_EQ(texte().size(), 3);
    dm->SetFilterValue(QStringLiteral("2700"));
    dm->SetFilterField(QString());
    EXPECT_EQ(texte().size(), 3);
    // Field and value are complete again before the switch goes off, so the three rows that follow
    // are due to the switch alone.
    dm->SetFilterField(QStringLiteral("GEGENNR"));
    dm->SetFilterActive(false);
    EXPECT_EQ(texte().size(), 3);
}

TEST_F(BuchkontoTest, DeletingABookingTakesItsVatRowAndReloadsTheLedgerUncommitted)
{
    // The bookings are there for every user; the suite's database is emptied again at the end.
    trans->Commit();
    // The module keeps working in this transaction, so it has to be running again after the
    // commit.
    trans->StartTransaction();
    // A destructor does the cleaning so that it also happens when an ASSERT leaves the test early.
    struct Leeren
    {
        BuchkontoTest* test;
        ~Leeren()
        {
            // First drops the module's uncommitted delete, then removes the committed bookings for
            // good. The last start leaves a running transaction, as the other tests do, for
            // TearDown.
            test->trans->Rollback();
            test->trans->StartTransaction();
            test->sql(QStringLiteral("DELETE FROM BUCHUNG"));
            test->trans->Commit();
            test->trans->StartTransaction();
        }
    } leeren{this};
    februar();
    ASSERT_TRUE(dm->TABuchung->Locate(QStringLiteral("TEXT"), QStringLiteral("Messung")));
    // Read before the delete, since the row is gone from the dataset afterwards and the id is
    // needed to look for its VAT row.
    const int id = NamedValue(dm->TABuchung, "ID").toInt();
    EXPECT_FALSE(dm->UpdatesPending());
    dm->DeleteBuchung();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(dm->UpdatesPending());
    // No event loop runs between the delete and this check: DeleteBuchung has to reload before it
    // returns.
    EXPECT_EQ(texte(), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Zahlung")}));
    // 162 less the 12 gross of the deleted booking.
    EXPECT_DOUBLE_EQ(saldo("ENDSALDO"), 150.0);
    // One arg call fills both occurrences of %1. Within the test's own transaction the booking and
    // the VAT row that points to it are gone.
    EXPECT_EQ(zeilen(QStringLiteral("ID = %1 OR HAUPTID = %1").arg(id)), 0);
    // nothing is committed: another user still sees the booking and its VAT row
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ID = %1 OR HAUPTID = %1").arg(id)),
              fb::testing::ints({2}));
}

TEST_F(BuchkontoTest, ADeleteInAClosedMonthIsRefusedAndLeavesTheLedgerAsItWas)
{
    februar();
    // Closes February 2024 for firm 1, the firm and month of the booking "Messung".
    abschluss(1, 2024, 2);
    ASSERT_TRUE(dm->TABuchung->Locate(QStringLiteral("TEXT"), QStringLiteral("Messung")));
    // Written out instead of EXPECT_THROW because the database's message is checked too.
    try {
        dm->DeleteBuchung();
        ADD_FAILURE() << "gelöscht";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("abgeschlossenes Monat")))
            << e.message().toStdString();
    }
    EXPECT_EQ(deleted, 0);
    // The bookings of SetUp are uncommitted here as well, but they were made by plain SQL past the
    // module and do not mark it as modified.
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(buchungOpens, 0);
    EXPECT_EQ(NamedText(dm->TABuchung, "TEXT"), QStringLiteral("Messung"));
    // Three bookings with VAT take two rows each and the payment without VAT takes one: 3 * 2 + 1
    // = 7.
    EXPECT_EQ(zeilen(), 7);
}

TEST_F(BuchkontoTest, ReloadReadsTheBookingsAgainOnTheCurrentRow)
{
    februar();
    ASSERT_TRUE(dm->TABuchung->Locate(QStringLiteral("TEXT"), QStringLiteral("Zahlung")));
    // Booked past the module in the same transaction, so the ledger cannot know of it until Reload
    // reads again.
    buche("16.02.2024", 1, kKunden, kErloese, 1, 0.2, "S", "Nachtrag");
    dm->Reload();
    // Checked before texte() moves the cursor. The new row of 16 February sorts in behind this
    // one.
    EXPECT_EQ(NamedText(dm->TABuchung, "TEXT"), QStringLiteral("Zahlung"));
    EXPECT_EQ(texte(), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Zahlung"),
                                    QStringLiteral("Nachtrag"), QStringLiteral("Messung")}));
    // The 162 from before plus 1 net and 0.2 VAT.
    EXPECT_DOUBLE_EQ(saldo("ENDSALDO"), 163.2);
}

TEST_F(BuchkontoTest, AnUnknownPeriodKindIsRefused)
{
    // A valid kind is set first, so the last check can tell that a refused value is not stored and
    // the earlier one stays.
    dm->SetZeitraum(TDMBuchkonto::ZeitraumJahr);
    EXPECT_THROW(dm->SetZeitraum(4), ERuVexaError);
    EXPECT_THROW(dm->SetZeitraum(-1), ERuVexaError);
    EXPECT_EQ(dm->Zeitraum(), TDMBuchkonto::ZeitraumJahr);
}
