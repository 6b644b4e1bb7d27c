// The journal modules on the bookkeeping of JournalTestSupport.h: their selections, the debit and credit
// lists of the booking journal and the account journal with its balances and VAT split.
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/journal/DatenFRFIBU.h"
#include "reports/journal/JournalClasses.h"
#include "reports/journal/tests/JournalTestSupport.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <memory>

namespace {

// The tests share one set of bookings, entered once for the suite. The module classes are
// registered and the report selection emptied around each test, because both live outside the
// modules a test creates.
class FRBuchung : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        journaltest::BucheJournal(*temp);
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearReportSelection();
        RegisterJournalReportClasses();
    }
    void TearDown() override
    {
        UnregisterJournalReportClasses();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
    }

    // Sends a selection to one module by message, as name and value, instead of calling a method
    // of the module.
    static void auswahl(QObject* module, const char* name, const QVariant& wert)
    {
        SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{s(name), wert}, module, nullptr);
    }
    static void maerz(QObject* module)
    {
        auswahl(module, "ZEITRAUM", QVariantList{s("01.03.2024 00:00:00"), s("31.03.2024 23:59:59")});
    }
    // Lists one column over all rows. The set is closed and opened again first, so that conditions
    // changed since the last opening take effect; afterwards it is open and at its end, and a
    // caller has to locate a row before reading one.
    static QStringList spalte(data::DataSet& ds, const char* name)
    {
        QStringList out;
        if (ds.Active()) ds.Close();
        ds.Open();
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName(s(name))->AsString();
        return out;
    }
    // Puts the account list on the row that a following KONTO 0 selection takes as the chosen
    // account.
    static void aufKonto(TDMFRBasisJournal& m, const char* nummer)
    {
        m.TAKontoName->Open();
        ASSERT_TRUE(m.TAKontoName->Locate(s("NUMMER"), s(nummer)));
    }
};

} // namespace

TEST_F(FRBuchung, JournalModulesAreMadeByClassNameAndType)
{
    for (const char* name : {"TDMFRBuchung", "TDMFRBuchungSumme", "TDMFRFIBU", "TDMFRBuchungExport"}) {
        std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s(name), nullptr));
        ASSERT_TRUE(m) << name;
        EXPECT_TRUE(m->inherits(name)) << name;
    }
    // The export module is missing here on purpose: it is made by name only and is not entered for
    // the report catalogue.
    for (const char* name : {"TDMFRBuchung", "TDMFRBuchungSumme", "TDMFRFIBU"})
        EXPECT_TRUE(ClassRegistry<TReportModuleCreator>::Contains(s(name))) << name;
}

// Checks each selection twice over: by the receipts that remain in the journal and by the values
// left in the report selection for the printed report.
TEST_F(FRBuchung, SelectionRestrictsBookingsAndSetsTheReportValues)
{
    std::unique_ptr<TDMFRBuchung> m(CreateDataModule<TDMFRBuchung>(nullptr));
    // the journal lists the bookings without their VAT lines, by date
    EXPECT_EQ(spalte(*m->TAMaster, "BELEGNR"),
              (QStringList{s("EB"), s("K-7"), s("K-8"), s("U-9"), s("U-10"), s("2024-10001"),
                           s("B-4711/Büro"), s("KA-17"), s("2024-10002"), s("KA-18")}));
    // The period cuts the ten bookings of the year down to the four of March.
    maerz(m.get());
    EXPECT_EQ(ReportSelection().VonDatum, QDate(2024, 3, 1));
    EXPECT_EQ(ReportSelection().BisDatum, QDate(2024, 3, 31));
    EXPECT_EQ(spalte(*m->TAMaster, "BELEGNR").size(), 4);
    // the date is listed without its time
    EXPECT_EQ(m->TAMaster->FieldByName(s("DATUM"))->AsDateTime().time(), QTime(0, 0));

    struct Fall
    {
        const char* name;
        QVariant wert;
        QStringList belege;
    };
    aufKonto(*m, "2800");
    // The cases run on one module in this order, each on top of the selections before it. FIRMA
    // with an empty text therefore has to follow FIRMA 2 to lift it again, and KONTO 1 lifts KONTO
    // 0. The account 2800 located above is the one KONTO 0 picks.
    const Fall faelle[] = {
        {"FIRMA", s("2"), {s("B-4711/Büro")}},
        {"FIRMA", s(""), {s("2024-10001"), s("B-4711/Büro"), s("KA-17"), s("2024-10002")}},
        {"MANDANT", s("1"), {s("2024-10001"), s("KA-17"), s("2024-10002")}},
        // client 99: every firm
        {"MANDANT", s("99"), {s("2024-10001"), s("B-4711/Büro"), s("KA-17"), s("2024-10002")}},
        // only a number is a client: the text changes nothing in the statement
        {"MANDANT", s("1) OR (1=1"), {s("2024-10001"), s("B-4711/Büro"), s("KA-17"), s("2024-10002")}},
        {"KONTO", 0, {s("B-4711/Büro"), s("KA-17")}},
        {"KONTO", 1, {s("2024-10001"), s("B-4711/Büro"), s("KA-17"), s("2024-10002")}},
    };
    for (const Fall& f : faelle) {
        auswahl(m.get(), f.name, f.wert);
        EXPECT_EQ(spalte(*m->TAMaster, "BELEGNR"), f.belege)
            << f.name << " " << f.wert.toString().toStdString();
    }
    aufKonto(*m, "2800");
    auswahl(m.get(), "KONTO", 0);
    EXPECT_EQ(ReportSelection().KontoID, journaltest::kBank);
    EXPECT_EQ(ReportSelection().KontoNr, 2800);
    EXPECT_EQ(ReportSelection().Kontoname, s("Bank"));
    // With a chosen account, the account for the debit and credit lists is the same row as
    // KontoID.
    EXPECT_EQ(ReportSelection().Buchungskonto, journaltest::kBank);
    auswahl(m.get(), "KONTO", 1);
    EXPECT_EQ(ReportSelection().KontoID, 0);
    EXPECT_EQ(ReportSelection().Kontoname, QString());
    // all accounts: the debit and credit lists fall back to the customers' account
    EXPECT_EQ(ReportSelection().Buchungskonto, 159);
    auswahl(m.get(), "FIRMA", s("1"));
    EXPECT_EQ(ReportSelection().Firma, 1);
    auswahl(m.get(), "FIRMA", s(""));
    EXPECT_EQ(ReportSelection().Firma, 0);
}

TEST_F(FRBuchung, DebitAndCreditListsPerCounterAccountAndDay)
{
    std::unique_ptr<TDMFRBuchung> m(CreateDataModule<TDMFRBuchung>(nullptr));
    maerz(m.get());
    auswahl(m.get(), "MANDANT", s(""));
    auswahl(m.get(), "KONTO", 1);
    // account 2000 (row 159) on the debit side: B1 and B5 against 4000, per day
    EXPECT_EQ(spalte(*m->TASoll, "KONTONR"), (QStringList{s("4000"), s("4000")}));
    // The two invoices of 10 and 25 March are both 120 gross against 4000. They stay two rows
    // instead of one row of 240, because each day is listed separately.
    EXPECT_EQ(spalte(*m->TASoll, "BRUTTO"), (QStringList{s("120"), s("120")}));
    // on the credit side: the bank payment of B2
    EXPECT_EQ(spalte(*m->TAHaben, "KONTONR"), QStringList{s("2800")});

    // The parameter 1 ties both lists to the current day of TADatum, 0 lists the whole period
    // again. The second call spells the function name in small letters, so the name has to be
    // found regardless of case.
    QVariantList params{1};
    QVariant val;
    ASSERT_TRUE(m->ExecuteUserFunction(s("UF_NachDatum"), params, val));
    EXPECT_TRUE(val.toBool());
    // one day at a time: the days come from TADatum
    ASSERT_TRUE(m->TADatum->Locate(s("DATUM"), QDateTime(QDate(2024, 3, 25), QTime(0, 0))));
    // 25 March has only the invoice, on the debit side; 20 March has the bank payment, on the
    // credit side.
    EXPECT_EQ(m->TASoll->RecordCount(), 1);
    EXPECT_EQ(m->TAHaben->RecordCount(), 0);
    ASSERT_TRUE(m->TADatum->Locate(s("DATUM"), QDateTime(QDate(2024, 3, 20), QTime(0, 0))));
    EXPECT_EQ(m->TAHaben->RecordCount(), 1);
    params = {0};
    ASSERT_TRUE(m->ExecuteUserFunction(s("uf_nachdatum"), params, val));
    EXPECT_EQ(m->TASoll->RecordCount(), 2);
}

// Here the period and the firm are not sent to the module. A message source stands in for the
// window and answers when it is asked for them, and it is declared before the module so that it
// outlives it.
TEST_F(FRBuchung, BookingSumsTakePeriodAndFirmFromTheCallingWindow)
{
    // the window answers the questions for the month and the firm
    TZPMessageSource fenster(nullptr, bus.get());
    fenster.SetOnMessage([](TZPMessage& Mess) {
        // Mess.Value carries the question in and the answer out. Questions other than MONAT and
        // FIRMA are left unhandled, so only these two selections come from the window.
        if (Mess.Msg != MSG_GET_CURRENT_KEY) return;
        if (Mess.Value.toString() == u"MONAT")
            Mess.Value = QVariantList{s("01.03.2024"), s("31.03.2024 23:59:59")};
        else if (Mess.Value.toString() == u"FIRMA")
            Mess.Value = s("2");
        else
            return;
        Mess.Result = 1;
        Mess.Handled = true;
    });
    std::unique_ptr<TDMFRBuchungSumme> m(CreateDataModule<TDMFRBuchungSumme>(nullptr));
    m->ClearParams();
    // Firm 2 has a single booking in March, so this one receipt shows that both answers were
    // applied.
    EXPECT_EQ(spalte(*m->TAMaster, "BELEGNR"), QStringList{s("B-4711/Büro")});
    EXPECT_EQ(ReportSelection().Firma, 2);
    EXPECT_EQ(ReportSelection().VonDatum, QDate(2024, 3, 1));
}

// Compares the balances of the journal with the sums the database procedure gives for the same
// account, client and period, so the expected values follow the bookings and are not fixed
// numbers. The customers' account is then checked with figures worked out by hand.
TEST_F(FRBuchung, AccountJournalBalancesAgainstTheClientSums)
{
    std::unique_ptr<TDMFRFIBU> m(CreateDataModule<TDMFRFIBU>(nullptr));
    maerz(m.get());
    auswahl(m.get(), "MANDANT", s("1"));
    auswahl(m.get(), "KONTO", 1);
    EXPECT_EQ(ReportSelection().Firma, 1);
    // firm 1 in March: the customers, revenue, VAT and bank accounts were used
    EXPECT_EQ(spalte(*m->TAMaster, "NUMMER"), (QStringList{s("2000"), s("2800"), s("3500"), s("4000")}));
    for (data::DataSet* detail :
         {(data::DataSet*)m->TASaldo, (data::DataSet*)m->TABuchung, (data::DataSet*)m->TASummeSoll})
        detail->Open();
    // The detail sets were opened once before the loop, so the comparison of TASaldo in each round
    // also shows that it follows the current account.
    for (m->TAMaster->First(); !m->TAMaster->Eof(); m->TAMaster->Next()) {
        const QString nummer = m->TAMaster->FieldByName(s("NUMMER"))->AsString();
        const QVariantList summe =
            committed(s("SELECT DIFFSALDO FROM VWP_KONTOSUMMENMANDANT(%1, 1, '01.03.2024', '31.03.2024', 0)")
                          .arg(m->TAMaster->FieldByName(s("ID"))->AsInteger()));
        EXPECT_DOUBLE_EQ(m->TAMaster->FieldByName(s("Saldo"))->AsFloat(), summe.value(0).toDouble())
            << nummer.toStdString();
        EXPECT_EQ(m->TAMaster->FieldByName(s("Mandant"))->AsInteger(), 1);
        ASSERT_TRUE(m->TASaldo->Active());
        EXPECT_DOUBLE_EQ(m->TASaldo->FieldByName(s("DIFFSALDO"))->AsFloat(), summe.value(0).toDouble());
    }
    // the customers' account: 33,33 opening balance before March, +120 +120 -120 in March
    ASSERT_TRUE(m->TAMaster->Locate(s("NUMMER"), s("2000")));
    EXPECT_DOUBLE_EQ(m->TAMaster->FieldByName(s("Saldo"))->AsFloat(), 120.0);
    // The opening balance was booked on the credit side, hence the minus sign; -33.33 and the
    // 120.00 of March give 86.67.
    EXPECT_DOUBLE_EQ(m->TASaldo->FieldByName(s("STARTSALDO"))->AsFloat(), -33.33);
    EXPECT_DOUBLE_EQ(m->TASaldo->FieldByName(s("ENDSALDO"))->AsFloat(), 86.67);
    // These are the two invoices and the bank payment; the two debits against 4000 give one row in
    // TASummeSoll.
    EXPECT_EQ(m->TABuchung->RecordCount(), 3);
    EXPECT_EQ(m->TASummeSoll->RecordCount(), 1);

    // one account only
    aufKonto(*m, "2800");
    auswahl(m.get(), "KONTO", 0);
    EXPECT_EQ(spalte(*m->TAMaster, "NUMMER"), QStringList{s("2800")});
    EXPECT_EQ(ReportSelection().KontoNr, 2800);
}

// Covers both ways to split an invoice into net and tax: from its own amounts when they fit a
// single rate, otherwise from the database. The two invoices are chosen so that each takes one of
// the ways.
TEST_F(FRBuchung, VatSplitOfTheInvoiceBehindABooking)
{
    std::unique_ptr<TDMFRFIBU> m(CreateDataModule<TDMFRFIBU>(nullptr));
    maerz(m.get());
    auswahl(m.get(), "MANDANT", s(""));
    auswahl(m.get(), "KONTO", 1);
    m->TAMaster->Open();
    ASSERT_TRUE(m->TAMaster->Locate(s("NUMMER"), s("4000")));
    data::DataSet& b = *m->TABuchung;
    b.Open();
    // Reads from the current row, so each group of checks has to locate its booking first.
    const auto wert = [&b](const char* name) { return b.FieldByName(s(name))->AsFloat(); };
    // neither invoice has lines: GET_RECHUST answers 0 for each rate
    EXPECT_EQ(committed(s("SELECT ERLOES20 FROM GET_RECHUST(8002)")).value(0).toDouble(), 0.0);
    // 100,00 net and 120,00 gross is 20 %: the invoice's own amounts, without asking GET_RECHUST
    ASSERT_TRUE(b.Locate(s("RECHNUNG"), 8001));
    EXPECT_DOUBLE_EQ(wert("Netto20"), 100.0);
    EXPECT_DOUBLE_EQ(wert("Ust20"), 20.0);
    EXPECT_DOUBLE_EQ(wert("Netto10"), 0.0);
    // The account 4000 is on the credit side of the invoice, so its gross amount counts negative.
    EXPECT_DOUBLE_EQ(wert("Saldo"), -120.0);
    // 100,00 and 115,00 is no single rate: the revenue per rate comes from GET_RECHUST
    ASSERT_TRUE(b.Locate(s("RECHNUNG"), 8002));
    EXPECT_DOUBLE_EQ(wert("Netto20"), 0.0);
    EXPECT_DOUBLE_EQ(wert("Ust20"), 0.0);

    // the booking type: passed, or the account's own again
    QVariantList params{1, 1};
    QVariant val;
    ASSERT_TRUE(m->ExecuteUserFunction(s("UF_Buchungstyp"), params, val));
    // The row is located again after each call, so the check does not depend on where the call
    // leaves the cursor.
    ASSERT_TRUE(m->TAMaster->Locate(s("NUMMER"), s("4000")));
    EXPECT_EQ(m->TAMaster->FieldByName(s("Buchtyp"))->AsInteger(), 1);
    params = {0, 1};
    ASSERT_TRUE(m->ExecuteUserFunction(s("UF_BUCHUNGSTYP"), params, val));
    ASSERT_TRUE(m->TAMaster->Locate(s("NUMMER"), s("4000")));
    EXPECT_EQ(m->TAMaster->FieldByName(s("Buchtyp"))->AsInteger(), 0);
    ASSERT_TRUE(m->TAMaster->Locate(s("NUMMER"), s("3500")));
    EXPECT_EQ(m->TAMaster->FieldByName(s("Buchtyp"))->AsInteger(), 1);
}
