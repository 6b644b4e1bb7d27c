// The dunning modules on a schema database. Firm 1 (account 701) and customers:
//   D0 (MAHNTYP 0, account 702 inactive): 7101 no level 150,00 open; 7102 level "1" 60,00; 7103 "2" 30,00;
//      7104 "3" 20,00; 7105 "I" 15,00; 7106 "X" 25,00; 7107 no level 0,20 open
//   D2 (MAHNTYP 2): 7201 200,00        D3 (MAHNTYP 3): 7301 200,00
//   DK (MAHNTYP 0): 7401 50,00 (due balance below the minimum of 100)
// every invoice dated 01.01.2026 and due 15.01.2026.
#include "billing/core/DatenMahnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/modules/DatenExecFRStore.h"
#include "reports/modules/DatenFRMahnung.h"
#include "reports/modules/ReportModuleClasses.h"
#include "reports/modules/WizardFRMahnung.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

// The dunning question answered with OK, the next level of each invoice and no fees.
class MahnDialog : public QWidget, public IMahnungDialog
{
public:
    // Static, because the module gets its dialog from the window factory and the test never holds
    // the object. SetUp sets the count back to 0.
    static inline int gezeigt = 0;
    // Last open amount handed to Init, kept here so that a test can read it after the dialog is
    // gone.
    static inline Currency offen;
    void BindModule(TDMMahnung*) override {}
    void SetFirma(data::DataSet*) override {}
    void SetSpesenEditable(bool) override {}
    void Init(const QString&, Currency Offen, const QDate&) override { offen = Offen; }
    int ShowModal() override
    {
        ++gezeigt;
        return mrOk;
    }
    // A fixed date, which returns in the payment text of the letter: "Mahnung vom 02.03.2026".
    QDate MahnDatum() const override { return QDate(2026, 3, 2); }
    // A null value chooses no level, so an invoice goes to its own next one, such as from "1" to
    // "2".
    QVariant MahnstufeParam() const override { return QVariant(); }
    // Charged for each invoice dunned. It makes the difference between the 150 open on 7101 and
    // the 155 listed in the letter.
    Currency Spesen() const override { return Currency::fromInt(5); }
    Currency Zinsen() const override { return Currency(); }
};

// An invoice and an amount of it in cents.
struct Betrag
{
    int id;
    int cent;
    // A Currency holds ten-thousandths in its raw value, so cents are multiplied by 100: 11000
    // cents become 1100000, which is 110,00. The cast comes before the multiplication, so the
    // product is formed in 64 bits.
    Currency betrag() const { return Currency::fromRaw(qint64(cent) * 100); }
};

// Built from the same account number and bank code as bank account 701 in SetUp; the letter test
// expects this very IBAN in the QR text.
const QString kIbanFirma = BuildIbanAT(QStringLiteral("12345678901"), 20111);

// Rebuilds its rows before each test, so a test may dun, pay or block as it likes without putting
// anything back.
class FRMahnung : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        // Lets code that reads options as text see the options of this test. TearDown takes the
        // reader out again.
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        ClearReportSelection();
        MahnDialog::gezeigt = 0;
        // From here on a module that asks the factory for the dunning dialog gets MahnDialog,
        // which answers without a user.
        RegisterWindowClass(s("TDLGMahnung"), [](QWidget*) -> QWidget* { return new MahnDialog; });
        // Dependent rows go first: the invoices of a dunning before the dunning, accounts before
        // invoices, invoices before customers, and persons last.
        const char* const reset[] = {"DELETE FROM REPORTS_PRINTED", "DELETE FROM MAHNUNG_RECHNUNG",
                                     "DELETE FROM MAHNUNG",         "DELETE FROM BUCHUNG",
                                     "DELETE FROM RECHNUNGSKONTO",  "DELETE FROM RECHNUNG",
                                     "DELETE FROM KUNDE",           "DELETE FROM FIRMA",
                                     "DELETE FROM BANKKONTO",       "DELETE FROM BANK",
                                     "DELETE FROM PERSON"};
        // The trigger RECHNUNG_BD is off only while the tables are emptied. It is switched on
        // again before the new rows are written, so the tests run with it.
        execute("ALTER TRIGGER RECHNUNG_BD INACTIVE");
        for (const char* sql : reset)
            execute(sql);
        execute("ALTER TRIGGER RECHNUNG_BD ACTIVE");
        execute("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWWXXX', 'Erste Bank')");
        temp->db().executeImmediate(
            QStringLiteral(
                "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1, AKTIV) VALUES (701, "
                "20111, '12345678901', '%1', 'Rauchfangkehrer Fang', 'J')")
                .arg(kIbanFirma));
        // Inactive account of customer D0. The letter has to fall back to the firm's account 701
        // because of it.
        execute("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1, AKTIV) VALUES (702, 20111, "
                "'99999999999', 'AT483200000012345864', 'Altes Konto', 'N')");
        execute("INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (7001, 'Franz', 'Fang')");
        // Invoices refer to the firm by BEZEICHNUNG, here 1, and not by its ID 7001.
        execute("INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (7001, 1, 7001, 701)");
        execute("INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (7002, 'Doris', 'Dunn')");
        // MAHNTYP "0" lets a customer be dunned, "2" skips the customer this time and "3" is for
        // one who is never dunned. The filters and the skipping below depend on these codes.
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON, MAHNTYP, BANK) VALUES (7100, 'D0', 7002, '0', 702)");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON, MAHNTYP) VALUES (7200, 'D2', 7002, '2')");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON, MAHNTYP) VALUES (7300, 'D3', 7002, '3')");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON, MAHNTYP) VALUES (7400, 'DK', 7002, '0')");
        struct R
        {
            int id;
            const char* kunde;
            double offen;
            const char* art;
        };
        // D0 owes 150 + 60 + 30 + 20 + 15 + 25 + 0,20 = 300,20 in total. The minimum is compared
        // with this sum per customer, which is why D0's small invoices are listed while DK's 50,00
        // is not.
        const R rechnungen[] = {{7101, "D0", 150, nullptr}, {7102, "D0", 60, "1"},
                                {7103, "D0", 30, "2"},      {7104, "D0", 20, "3"},
                                {7105, "D0", 15, "I"},      {7106, "D0", 25, "X"},
                                {7107, "D0", 0.2, nullptr}, {7201, "D2", 200, nullptr},
                                {7301, "D3", 200, nullptr}, {7401, "DK", 50, nullptr}};
        for (const R& r : rechnungen) {
            temp->db().executeImmediate(
                QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, "
                               "RECHNUNGSBETRAG, STATUS, RECHNUNGART, KUNDENAME1) VALUES (%1, 2026, 1, %1, "
                               "'2026/1/%1', '%2', '01.01.2026', '15.01.2026', %3, '9', %4, 'Dunn')")
                    .arg(r.id)
                    .arg(s(r.kunde))
                    .arg(r.offen)
                    .arg(r.art ? QStringLiteral("'%1'").arg(s(r.art)) : s("NULL")));
            // The account row carries the invoice's ID and the full amount as open. Tests with
            // part payments change this row.
            temp->db().executeImmediate(
                QStringLiteral(
                    "INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (%1, %2, 0, "
                    "%2, %2)")
                    .arg(r.id)
                    .arg(r.offen));
        }
        // The proposal module is a child of owner and is destroyed with it.
        owner.reset(CreateDataModule<TDMModuleVater>());
        vorschlag = CreateDataModule<TDMFRErstelleMahnung>(owner.get());
    }
    void TearDown() override
    {
        // The modules go first, while the dialog class, the options and the database they work
        // with still exist.
        owner.reset();
        UnregisterWindowClass(s("TDLGMahnung"));
        ClearReportSelection();
        SetOptionTextReader(nullptr);
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    // The proposal's invoice IDs under the wizard's standing conditions.
    QList<int> liste()
    {
        // Strictly greater, so invoice 7107 with exactly 0,20 stays out.
        vorschlag->FLTMaster->SetCondition(s("R.Offen"), s("R.Offen>0.2"), true);
        vorschlag->FLTMaster->SetActive(true);
        vorschlag->SetDefaultOrder();
        // Filter and order are set before the list is closed and opened, so that the new statement
        // carries both.
        vorschlag->TAMaster->Close();
        vorschlag->TAMaster->Open();
        QList<int> ids;
        for (vorschlag->TAMaster->First(); !vorschlag->TAMaster->Eof(); vorschlag->TAMaster->Next())
            ids << vorschlag->TAMaster->FieldByName(s("ID"))->AsInteger();
        // The loop ends behind the last row; going back gives the caller a valid current invoice.
        vorschlag->TAMaster->First();
        return ids;
    }

    std::unique_ptr<TDMModuleVater> owner;
    // Not owned here, but a child of owner, and no longer valid once owner is reset.
    TDMFRErstelleMahnung* vorschlag = nullptr;
};

} // namespace

TEST_F(FRMahnung, TheProposalListsOpenInvoicesOfCustomersAboveTheMinimumAndNeverAnAmountOf20Cents)
{
    // defaults: minimum 100, every invoice due by 1.1.2100; DK's 50,00 stays below
    EXPECT_EQ(liste(), (QList<int>{7101, 7102, 7103, 7104, 7105, 7106, 7201, 7301}));
    // The three spellings of the parameter name used here show that its case does not matter. A
    // minimum of 10 lets DK's 50,00 in.
    vorschlag->SetMasterParam(s("mindestsaldo"), 10);
    EXPECT_EQ(liste(), (QList<int>{7101, 7102, 7103, 7104, 7105, 7106, 7201, 7301, 7401}));
    // Together with the next step this pins the comparison: 200,00 is above 199,99 and listed, but
    // not above 200 and left out.
    vorschlag->SetMasterParam(s("MINDESTSALDO"), 199.99);
    EXPECT_EQ(liste(), (QList<int>{7101, 7102, 7103, 7104, 7105, 7106, 7201, 7301}));
    vorschlag->SetMasterParam(s("Mindestsaldo"), 200);
    EXPECT_EQ(liste(), (QList<int>{7101, 7102, 7103, 7104, 7105, 7106})) << "only D0's 300,20 above 200";
    // No invoice was due by this date, as they fall due on 15.01.2026. The list is still expected
    // to hold nine invoices.
    vorschlag->SetMasterParam(s("Faelligkeitsdatum"), QDate(2025, 12, 31));
    vorschlag->SetMasterParam(s("Mindestsaldo"), 10);
    // 'J': every invoice counts, due or not
    EXPECT_EQ(liste().size(), 9);
}

TEST_F(FRMahnung, MahnenDunsTheCurrentInvoiceCommitsItAndRefreshesTheRow)
{
    // Opens the list; Mahnen works on the row the list stands on.
    liste();
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7102));
    EXPECT_TRUE(vorschlag->Mahnen());
    EXPECT_EQ(MahnDialog::gezeigt, 1);
    EXPECT_EQ(committed(s("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = 7102")), QVariantList{s("2")});
    // The refresh must keep the position: the list is still on 7102 and shows its new level
    // without being reopened by the test.
    EXPECT_EQ(vorschlag->TAMaster->FieldByName(s("ID"))->AsInteger(), 7102);
    EXPECT_EQ(vorschlag->TAMaster->FieldByName(s("RECHNUNGART"))->AsString(), s("2"));
    // the question only for the first invoice of the module's life
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7101));
    EXPECT_TRUE(vorschlag->Mahnen());
    EXPECT_EQ(MahnDialog::gezeigt, 1);
    // An invoice without a level starts at "1".
    EXPECT_EQ(committed(s("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = 7101")), QVariantList{s("1")});
}

TEST_F(FRMahnung, TheDunningIsAskedForWhatIsOpenOfTheInvoice)
{
    // 7101 part paid: 110,00 of 150,00 open; 7108 not taken over yet, without an account row
    execute("UPDATE RECHNUNGSKONTO SET HABEN = 40, SALDO = 110, OFFEN = 110 WHERE ID = 7101");
    // Without an account row the open amount has to come from RECHNUNGSBETRAG, here 80,00.
    execute(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, RECHNUNGSBETRAG, "
        "STATUS, KUNDENAME1) VALUES (7108, 2026, 1, 7108, '2026/1/7108', 'D0', '01.01.2026', '15.01.2026', "
        "80, '1', 'Dunn')");
    liste();
    for (const Betrag f : {Betrag{7101, 11000}, Betrag{7108, 8000}}) {
        SCOPED_TRACE(f.id);
        ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), f.id));
        // Cleared, so that the amount of the invoice before cannot pass for this one. The dialog
        // must be given the amount for both invoices, even though the question itself is put only
        // once.
        MahnDialog::offen = Currency();
        EXPECT_TRUE(vorschlag->Mahnen());
        EXPECT_EQ(MahnDialog::offen, f.betrag());
        // Rounded to whole cents in SQL, so the stored balance can be compared as an integer,
        // 11000 for 110,00.
        EXPECT_EQ(
            committed(QStringLiteral("SELECT ROUND(SALDO * 100) FROM MAHNUNG_RECHNUNG WHERE RECHNUNGID = %1")
                          .arg(f.id))
                .value(0)
                .toInt(),
            f.cent);
    }
}

TEST_F(FRMahnung, ADunnedInvoicePartPaidAsksForWhatIsOpenPlusTheFeesNotBooked)
{
    // 7102 at level "1", 60,00: 20,00 paid, 4,00 fees charged of which 1,50 booked (in the 41,50 open)
    execute("UPDATE RECHNUNG SET MAHNSPESEN = 4 WHERE ID = 7102");
    // The booked part of the fee already sits in the open amount: 60 + 1,50 - 20 = 41,50. Only the
    // other 2,50 of the 4,00 may be added, which gives 44,00; adding the whole fee would count
    // 1,50 twice.
    execute(
        "UPDATE RECHNUNGSKONTO SET SOLL = 61.5, HABEN = 20, SALDO = 41.5, OFFEN = 41.5, RK_MAHNSPESEN = 1.5 "
        "WHERE ID = 7102");
    // 7103 at level "2", 30,00, nothing paid: the whole amount and its fee
    execute("UPDATE RECHNUNG SET MAHNSPESEN = 5 WHERE ID = 7103");
    // Opened after the updates, because the calculated amounts are read from the rows of this
    // opening.
    liste();
    for (const Betrag f : {Betrag{7102, 4400}, Betrag{7103, 3500}}) {
        SCOPED_TRACE(f.id);
        ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), f.id));
        // Amount dunned and amount to pay agree in both cases; for 7103 that is 30 + 5 = 35,00.
        EXPECT_EQ(vorschlag->TAMaster->FieldByName(s("Mahnbetrag"))->AsCurrency(), f.betrag());
        EXPECT_EQ(vorschlag->TAMaster->FieldByName(s("Zahlbetrag"))->AsCurrency(), f.betrag());
    }
}

TEST_F(FRMahnung, TheListsShowThePaymentTypeByNameAndAMemoByItsText)
{
    // 7101 and 7102 get a code of their own, while 7103 stays as inserted and shows the name for
    // an invoice without one.
    execute("UPDATE RECHNUNG SET ZAHLUNGSART = 1, TEXT = 'Kehrung 2026' WHERE ID = 7101");
    execute("UPDATE RECHNUNG SET ZAHLUNGSART = 3 WHERE ID = 7102");
    liste();
    struct Fall
    {
        int id;
        const char* art;
    };
    for (const Fall f : {Fall{7101, "Bankeinzug"}, Fall{7102, "EZ Bezahlt"}, Fall{7103, "Erlagschein"}}) {
        ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), f.id));
        EXPECT_EQ(vorschlag->TAMaster->FieldByName(s("ZAHLUNGSART"))->DisplayText(), s(f.art)) << f.id;
    }
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7101));
    EXPECT_EQ(vorschlag->TAMaster->FieldByName(s("ZAHLUNGSART"))->AsInteger(), 1) << "the stored code stays";
    EXPECT_EQ(vorschlag->TAMaster->FieldByName(s("TEXT"))->DisplayText(), s("Kehrung 2026"));
}

TEST_F(FRMahnung, AlleMahnenStopsAtAFailingInvoiceAndTheOnesBeforeStayDunned)
{
    // Makes the second invoice of the list fail inside the database, after 7101 has been dunned.
    execute(
        "CREATE TRIGGER MR_TEST FOR MAHNUNG_RECHNUNG BEFORE INSERT AS BEGIN IF (NEW.RECHNUNGID = 7102) THEN "
        "EXCEPTION FEHLER_RECHNUNG 'gesperrt'; END");
    // Leaves only D0's invoices, so that 7101, 7102 and 7103 are worked through in this order.
    vorschlag->FLTMaster->SetCondition(s("K.Nummer"), s("K.Nummer='D0'"), true);
    liste();
    const bool ok = vorschlag->AlleMahnen();
    // Dropped before the checks, so the trigger is gone whatever they find.
    execute("DROP TRIGGER MR_TEST");
    EXPECT_FALSE(ok);
    // 7101 moved to "1" and was committed by itself, 7102 kept its "1" and 7103 was not reached.
    // COALESCE is needed because joining text with NULL gives NULL.
    EXPECT_EQ(committed(s("SELECT ID || ':' || COALESCE(RECHNUNGART, '-') FROM RECHNUNG WHERE ID IN (7101, "
                          "7102, 7103) ORDER BY ID")),
              (QVariantList{s("7101:1"), s("7102:1"), s("7103:2")}));
    // The one row is that of 7101; nothing of the failed dunning is left behind.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")), QVariantList{1});
    EXPECT_EQ(boxes,
              (QStringList{s("Fehler beim Mahnungen erstellen"), s("Fehler beim Erstellen der Mahnung.")}));
    EXPECT_TRUE(vorschlag->TAMaster->Active()) << "the list is opened again";
}

// Skipping writes "2" to the customer, which must not overwrite a "3": that would turn "never"
// into "not this time".
TEST_F(FRMahnung, UebergehenSkipsACustomerThisTimeButNeverOneThatIsNeverDunned)
{
    liste();
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7101));
    vorschlag->Uebergehen();
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7301));
    vorschlag->Uebergehen();
    EXPECT_EQ(committed(s("SELECT NUMMER || ':' || MAHNTYP FROM KUNDE WHERE NUMMER IN ('D0', 'D3') ORDER BY "
                          "NUMMER")),
              (QVariantList{s("D0:2"), s("D3:3")}));
    // Skipping changes the customer only and creates no dunning.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")), QVariantList{0});
}

TEST_F(FRMahnung, DunningBlocksAreLiftedForOneCustomerOrForEveryListedOne)
{
    liste();
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7201));
    vorschlag->MahnsperreAufheben();
    EXPECT_EQ(committed(s("SELECT MAHNTYP FROM KUNDE WHERE NUMMER = 'D2'")), QVariantList{s("0")});
    // Blocked again, so that the next step has both kinds of block to lift, "2" on D2 and "3" on
    // D3.
    execute("UPDATE KUNDE SET MAHNTYP = '2' WHERE NUMMER = 'D2'");
    // Lifting works on the customers in the list, so this condition decides who is affected. D0
    // and DK had "0" before and keep it.
    vorschlag->FLTMaster->SetCondition(s("K.Mahntyp"), s("K.Mahntyp BETWEEN '2' AND '3'"), true);
    liste();
    EXPECT_TRUE(vorschlag->AlleMahnsperrenAufheben());
    EXPECT_EQ(committed(s("SELECT NUMMER || ':' || MAHNTYP FROM KUNDE ORDER BY NUMMER")),
              (QVariantList{s("D0:0"), s("D2:0"), s("D3:0"), s("DK:0")}));
}

TEST_F(FRMahnung, AClickOnARoundedRectangleWithAnInvoiceIdDunsThatInvoice)
{
    liste();
    // Two things must hold for a click to dun: the clicked object is a TFRRoundRectView, and its
    // text is the ID of a listed invoice. The first call breaks the one, the second call the
    // other.
    EXPECT_FALSE(vorschlag->ObjectClicked(Qt::LeftButton, {}, s("7103"), {}, s("TFRMemoView")));
    EXPECT_FALSE(vorschlag->ObjectClicked(Qt::LeftButton, {}, s("9999"), {}, s("TFRRoundRectView")));
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")), QVariantList{0});
    // Blanks around the ID are accepted.
    EXPECT_TRUE(vorschlag->ObjectClicked(Qt::LeftButton, {}, s(" 7103 "), {}, s("TFRRoundRectView")));
    // without a third dunning level the second is followed by debt collection
    EXPECT_EQ(committed(s("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = 7103")), QVariantList{s("I")});
}

TEST_F(FRMahnung, TheLetterCarriesTotalSepaAmountQrTextAndTheFirmsAccountForAnInactiveOne)
{
    liste();
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7101));
    // Both invoices belong to D0 and are dunned on the same date, so they end up in a single
    // dunning and the letter list has one row.
    ASSERT_TRUE(vorschlag->Mahnen());
    ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), 7102));
    ASSERT_TRUE(vorschlag->Mahnen());
    std::unique_ptr<TDMFRMahnung> brief(CreateDataModule<TDMFRMahnung>(nullptr));
    // Sets the letter's conditions before it is opened; without the copy parameter only dunnings
    // not printed yet are listed.
    brief->ClearParams();
    brief->TAMaster->Open();
    ASSERT_EQ(brief->TAMaster->RecordCount(), 1);
    data::DataSet& m = *brief->TAMaster;
    // 150 + 60 open, 2 x 5,00 fees
    EXPECT_EQ(m.FieldByName(s("GesamtMahnbetrag"))->AsFloat(), 220.0);
    // The amount in cents, filled with zeros to eleven digits and closed by "<": 220,00 gives
    // 22000 and so 00000022000<.
    EXPECT_EQ(m.FieldByName(s("SEPABetrag"))->AsString(), s("00000022000<"));
    EXPECT_EQ(m.FieldByName(s("RechBankID"))->AsInteger(), 701) << "the customer's account is inactive";
    // BIC, name and IBAN come from account 701, not from the customer's inactive account. The
    // amount has a decimal point, the customer number serves as reference, and the date is the one
    // MahnDialog gave.
    EXPECT_EQ(m.FieldByName(s("QRCode"))->AsString(),
              s("BCD\r\n002\r\n2\r\nSCT\r\nGIBAATWWXXX\r\nRauchfangkehrer Fang\r\n") + kIbanFirma +
                  s("\r\nEUR220.00\r\n\r\nD0\r\n\r\nMahnung vom 02.03.2026"));
    // D0 was inserted without a mandate, so there is no reference to show.
    EXPECT_TRUE(m.FieldByName(s("MandatsReferenz"))->IsNull());
    // the inner invoice module lists the dunning's invoices with what each is dunned for
    TDMFRRechnungMahnung* rechnung = brief->Rechnung();
    ASSERT_NE(rechnung, nullptr);
    EXPECT_EQ(rechnung->objectName(), s("MAHNRECHNUNG"));
    rechnung->TAMaster->Open();
    QStringList zeilen;
    for (rechnung->TAMaster->First(); !rechnung->TAMaster->Eof(); rechnung->TAMaster->Next())
        zeilen << rechnung->TAMaster->FieldByName(s("ID"))->AsString() + u':' +
                      rechnung->TAMaster->FieldByName(s("Offen"))->AsString();
    // What each invoice is dunned for, its open amount plus the fee: 150 + 5 and 60 + 5. The two
    // add up to the 220 of the letter.
    EXPECT_EQ(zeilen, (QStringList{s("7101:155"), s("7102:65")}));

    // the billing period follows the extra-invoice flag of the letter's current invoice
    execute("UPDATE RECHNUNG SET EXTRARECHNUNG = 'J' WHERE ID = 7102");
    // Opened after the update, so that the row of 7102 already carries the flag.
    brief->TARechnung->Open();
    ASSERT_TRUE(brief->TARechnung->Locate(s("ID"), 7102));
    QVariantList args{3, 1, 6};
    QVariant zeitraum;
    // The two texts have to differ; if they were equal, the comparisons below could not show which
    // one was chosen.
    ASSERT_NE(GetAbrechnungszeitraumText(3, 1, 6, QString(), true),
              GetAbrechnungszeitraumText(3, 1, 6, QString(), false));
    ASSERT_TRUE(brief->ExecuteUserFunction(s("UF_Zeitraum"), args, zeitraum));
    EXPECT_EQ(zeitraum.toString(), GetAbrechnungszeitraumText(3, 1, 6, QString(), true));
    // The same arguments give the other text once the current invoice is one without the flag, so
    // the function reads the row and not just its arguments.
    ASSERT_TRUE(brief->TARechnung->Locate(s("ID"), 7101));
    ASSERT_TRUE(brief->ExecuteUserFunction(s("UF_ZEITRAUM"), args, zeitraum));
    EXPECT_EQ(zeitraum.toString(), GetAbrechnungszeitraumText(3, 1, 6, QString(), false));
}

TEST_F(FRMahnung, PrintedPagesMarkTheirDunningsAndOnlyUnprintedOnesAreListed)
{
    execute("INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT, GESAMTSALDO) VALUES (7501, 'D0', 1, "
            "'01.03.2026', 'N', 150)");
    execute("INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT, GESAMTSALDO) VALUES (7502, 'D2', 1, "
            "'01.03.2026', 'N', 200)");
    // Printed from the start, so it appears only when a copy is asked for.
    execute("INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT, GESAMTSALDO) VALUES (7503, 'D3', 1, "
            "'01.02.2026', 'J', 200)");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO) VALUES (7501, 7101, 150)");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO) VALUES (7502, 7201, 200)");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO, GEDRUCKT) VALUES (7503, 7301, 200, "
            "'J')");
    std::unique_ptr<TDMFRMahnung> brief(CreateDataModule<TDMFRMahnung>(nullptr));
    // Reopens the letter list, since ClearParams alone does not reload it.
    const auto mids = [&brief] {
        QList<int> ids;
        brief->TAMaster->Close();
        brief->TAMaster->Open();
        for (brief->TAMaster->First(); !brief->TAMaster->Eof(); brief->TAMaster->Next())
            ids << brief->TAMaster->FieldByName(s("MID"))->AsInteger();
        return ids;
    };
    brief->ClearParams();
    EXPECT_EQ(mids(), (QList<int>{7501, 7502}));
    SetRunParameter(PARA_RECHNUNGSKOPIE, s("J"));
    brief->ClearParams();
    EXPECT_EQ(mids(), (QList<int>{7501, 7502, 7503})) << "a copy lists printed ones too";
    // Taken back, so that the printing below works on the two unprinted dunnings.
    SetRunParameter(PARA_RECHNUNGSKOPIE, s("N"));
    brief->ClearParams();
    mids();

    // Starts the run without pages remembered from before. While the report is prepared,
    // UF_GEDRUCKT notes which dunning stands on which page, here 7501 on page 1 and 7502 on page
    // 2.
    brief->ResetData();
    for (const auto& [mid, seite] : {std::pair{7501, 1}, std::pair{7502, 2}}) {
        QVariantList args{mid, 0, seite};
        QVariant val;
        ASSERT_TRUE(brief->ExecuteUserFunction(s("UF_GEDRUCKT"), args, val));
    }
    // Progress is reported for both pages before AfterPrint, which writes the marks. A dunning
    // counts as printed through its page, so noting it in UF_GEDRUCKT is only the first half.
    brief->DoProgress(2, 1);
    brief->DoProgress(1, 2);
    brief->AfterPrint();
    // 7503 had its "J" before, so the proof lies in 7501 and 7502.
    EXPECT_EQ(committed(s("SELECT ID || ':' || GEDRUCKT FROM MAHNUNG ORDER BY ID")),
              (QVariantList{s("7501:J"), s("7502:J"), s("7503:J")}));
}

TEST_F(FRMahnung, CancellingAllDunningsRemovesEachRowOnceItIsCommitted)
{
    liste();
    vorschlag->FLTMaster->SetCondition(s("K.Nummer"), s("K.Nummer IN ('D0', 'D2')"), true);
    liste();
    // One invoice each of D0 and D2 gives two dunnings, one per customer, to cancel.
    for (int id : {7101, 7201}) {
        ASSERT_TRUE(vorschlag->TAMaster->Locate(s("ID"), id));
        ASSERT_TRUE(vorschlag->Mahnen());
    }
    auto* storno = CreateDataModule<TDMFRMahnungStornieren>(owner.get());
    storno->ClearParams();
    storno->TAMaster->Open();
    ASSERT_EQ(storno->TAMaster->RecordCount(), 2);
    storno->TAMaster->First();
    // False does not mean failure here: the cancellation is carried out, and the row count and the
    // committed table below confirm it.
    EXPECT_FALSE(storno->Storno()) << "the row leaves the list";
    EXPECT_EQ(storno->TAMaster->RecordCount(), 1);
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")), QVariantList{1});
    // Cancels what is left, here the one remaining row.
    EXPECT_TRUE(storno->StornoAlle());
    EXPECT_EQ(storno->TAMaster->RecordCount(), 0);
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")), QVariantList{0});
}

TEST_F(FRMahnung, RegisteredByTheirNames)
{
    RegisterReportModules();
    for (const char* name : {"TDMFRErstelleMahnung", "TDMFRMahnung", "TDMFRMahnungStornieren"}) {
        std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s(name), nullptr));
        ASSERT_NE(m, nullptr) << name;
        // Compared by the meta object, so a name registered for another class of the family would
        // be noticed.
        EXPECT_STREQ(m->metaObject()->className(), name);
    }
    UnregisterReportModules();
}

// --- the wizards, through their widgets

namespace {

// Drives the wizards through their controls and reads back which invoices their module lists. The
// fixture deletes the wizard held in wizard, and a test that makes a second one deletes that
// itself.
class FRMahnungWizard : public FRMahnung
{
public:
    // The wizard goes before the database and options it works with. Deleting a null pointer does
    // nothing, so a test without a wizard needs no special case. The program clock is global and
    // is given back here.
    void TearDown() override
    {
        delete wizard;
        SetProgramClock(nullptr);
        FRMahnung::TearDown();
    }
    // The proposal wizard over its own proposal module, every invoice state admitted.
    TWIZFROP* vorschlagsAssistent()
    {
        auto* w = TFOVater::CreateForm<TWIZFROP>();
        wizard = w;
        modul = CreateDataModule<TDMFRErstelleMahnung>(nullptr);
        w->SetDataModule(modul);
        w->RGAuswahl->SetItemIndex(0);
        w->CBGedruckt->setChecked(true);
        w->CBDruckRechnung->setChecked(true);
        w->CBEmail->setCheckState(Qt::PartiallyChecked);
        // A minimum of 100 keeps DK's 50,00 out of the lists. The days below are set to 0 so that
        // the wizard's presets of 14 do not narrow them.
        w->EDMindestsaldo->setValue(100);
        w->EDFaellig->setValue(0);
        w->EDLetzteMahnung->setValue(0);
        return w;
    }
    // Applies the controls as a run does: the list is closed, the conditions and parameters are
    // taken from the controls, the order is set, and only then is the list opened. Changes made on
    // an open list would not reach its statement.
    QList<int> auswahl()
    {
        // Holds only after vorschlagsAssistent(); the other wizard tests store different classes
        // in wizard.
        auto* w = static_cast<TWIZFROP*>(wizard);
        modul->TAMaster->Close();
        w->ApplySelection();
        w->SetReportParams();
        modul->SetDefaultOrder();
        modul->TAMaster->Open();
        QList<int> ids;
        for (modul->TAMaster->First(); !modul->TAMaster->Eof(); modul->TAMaster->Next())
            ids << modul->TAMaster->FieldByName(s("ID"))->AsInteger();
        return ids;
    }
    // Kept as the common base class, so that TearDown can delete whichever wizard a test created.
    TWIZVater* wizard = nullptr;
    // Set by vorschlagsAssistent() only, so auswahl() needs that call first.
    TDMFRErstelleMahnung* modul = nullptr;
};

} // namespace

TEST_F(FRMahnungWizard, TheLevelFilterRowByRowWithEachRadioItem)
{
    auto* w = vorschlagsAssistent();
    struct Fall
    {
        // Index in the level box: 0 is an invoice without a level, 1 to 3 are the dunnings, 4 is
        // debt collection and 5 "Nicht Mahnen".
        int stufe;
        // Index of the radio item: 0 takes every level, 1 only the chosen one, 2 up to the chosen
        // one, 3 the higher ones.
        int auswahl;
        QList<int> ids;
    };
    // D0: 7101 none, 7102 "1", 7103 "2", 7104 "3", 7105 "I", 7106 "X"
    const Fall faelle[] = {
        {0, 0, {7101, 7102, 7103, 7104, 7105}},
        {5, 0, {7101, 7102, 7103, 7104, 7105}},
        {0, 1, {7101}},
        {1, 1, {7102}},
        {2, 1, {7103}},
        {3, 1, {7104}},
        {4, 1, {7105}},
        {5, 1, {7106}},
        {0, 2, {7101}},
        {1, 2, {7101, 7102}},
        {2, 2, {7101, 7102, 7103}},
        {3, 2, {7101, 7102, 7103, 7104}},
        {4, 2, {7101, 7102, 7103, 7104, 7105}},
        {5, 2, {7101, 7102, 7103, 7104, 7105, 7106}},
        {0, 3, {7102, 7103, 7104, 7105}},
        {1, 3, {7103, 7104}},
        {2, 3, {7104}},
        {3, 3, {7105}},
        {4, 3, {7101, 7102, 7103, 7104, 7105}},
        {5, 3, {}},
    };
    // The rows to watch: 7106 with "X" appears only when index 5 is chosen with item 1 or 2. Item
    // 3 is irregular: from index 0 it includes debt collection, from 1 and 2 it stops at "3", from
    // 3 it gives debt collection alone, from 4 it lists the same as item 0, and from 5 nothing.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "Mahnstufe " << f.stufe << ", Auswahl " << f.auswahl);
        w->EDMahnstufe->SetItemIndex(f.stufe);
        w->RGMahnstufe->SetItemIndex(f.auswahl);
        EXPECT_EQ(auswahl(), f.ids);
    }
    // No message may have come up on the way; if one did, its text is printed with the failure.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(FRMahnungWizard, DunningBlockOverdueDaysLastDunningAndLastInvoice)
{
    auto* w = vorschlagsAssistent();
    // D0's invoices without 7106, whose level "X" is left out when no level is chosen.
    const QList<int> d0{7101, 7102, 7103, 7104, 7105};
    // Turns the list round: now only the customers with MAHNTYP "2" or "3" are shown, and the
    // panel for lifting blocks appears.
    w->CBKeineMahnung->setChecked(true);
    EXPECT_EQ(auswahl(), (QList<int>{7201, 7301}));
    // isHidden() reads the control's own setting. isVisible() would be false here in any case,
    // because the wizard itself is not shown.
    EXPECT_FALSE(w->PNLMahnsperre->isHidden());
    w->CBKeineMahnung->setChecked(false);
    EXPECT_EQ(auswahl(), d0);
    EXPECT_TRUE(w->PNLMahnsperre->isHidden());

    // due on 15.01.2026: with no days overdue asked for, listed from its due day on, never before
    SetProgramClock([] { return QDateTime(QDate(2026, 1, 10), QTime(9, 0)); });
    EXPECT_TRUE(auswahl().isEmpty()) << "not due yet";
    // An hour before the due day begins, so the comparison goes by calendar day.
    SetProgramClock([] { return QDateTime(QDate(2026, 1, 14), QTime(23, 0)); });
    EXPECT_TRUE(auswahl().isEmpty()) << "due tomorrow";
    SetProgramClock([] { return QDateTime(QDate(2026, 1, 15), QTime(9, 0)); });
    EXPECT_EQ(auswahl(), d0) << "due today";

    // on 25.01.2026 ten days are passed
    SetProgramClock([] { return QDateTime(QDate(2026, 1, 25), QTime(9, 0)); });
    // From 15.01. to 25.01. are ten days. The limit must be exceeded, so 10 finds nothing and 9
    // finds them.
    w->EDFaellig->setValue(10);
    EXPECT_TRUE(auswahl().isEmpty()) << "10 days passed, not more";
    w->EDFaellig->setValue(9);
    EXPECT_EQ(auswahl(), d0);

    // The customer's last dunning lies five days before the clock's 25.01.2026. A span of four
    // days does not reach it, five days do and leave D0 out.
    execute("UPDATE KUNDE SET MAHNUNG = '20.01.2026' WHERE NUMMER = 'D0'");
    w->EDLetzteMahnung->setValue(4);
    EXPECT_EQ(auswahl(), d0) << "dunned five days ago: not within the last four days";
    w->EDLetzteMahnung->setValue(5);
    EXPECT_TRUE(auswahl().isEmpty()) << "dunned on the first day of the last five";
    // Switched off again; otherwise D0 would stay out and hide the effect of the next filter.
    w->EDLetzteMahnung->setValue(0);

    // an invoice of yesterday (status "0", never listed itself) leaves its customer out
    execute("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE, DATUM, STATUS) VALUES (7199, 2026, 1, "
            "7199, 'D0', 'YESTERDAY', '0')");
    w->CBLetzteRechnung->setChecked(true);
    w->EDLetzteRechnung->setValue(14);
    EXPECT_TRUE(auswahl().isEmpty());
    // Without the check the 14 days in the box have no effect.
    w->CBLetzteRechnung->setChecked(false);
    EXPECT_EQ(auswahl(), d0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(FRMahnungWizard, ProposalCaptionsPresetsVisibilityAndScreenshot)
{
    // Created directly and not by vorschlagsAssistent(), which would overwrite the presets checked
    // here.
    wizard = TFOVater::CreateForm<TWIZFROP>();
    auto* w = static_cast<TWIZFROP*>(wizard);
    EXPECT_EQ(w->windowTitle(), s("Mahnvorschlagsliste "));
    EXPECT_EQ(w->RGMahnstufe->title(), s("Auswahl nach "));
    EXPECT_EQ(w->RGMahnstufe->Items(),
              (QStringList{s("Alle Mahnstufen"), s("Nur eine ausgewählte Mahnstufe"),
                           s("Bis zur ausgwählten Mahnstufe"), s("Alle höheren Mahnstufen")}));
    EXPECT_EQ(w->EDMahnstufe->Items(), (QStringList{s("Rechnung"), s("1. Mahnung"), s("2. Mahnung"),
                                                    s("3. Mahnung"), s("Inkasso"), s("Nicht Mahnen")}));
    EXPECT_EQ(w->EDMindestsaldo->value(), 5);
    EXPECT_EQ(w->EDFaellig->value(), 14);
    EXPECT_EQ(w->EDFaellig->maximum(), 15000);
    EXPECT_EQ(w->EDLetzteMahnung->value(), 14);
    EXPECT_EQ(w->EDLetzteRechnung->value(), 14);
    EXPECT_EQ(w->CBKeineMahnung->text(), s("Nur Kunden mit \"Mahnsperre\""));
    EXPECT_EQ(w->LblFaelligTage->text(), s("Tage überschritten"));
    // Read on the wizard before it is shown, hence isHidden().
    EXPECT_TRUE(w->BtnErstellen->isHidden());
    for (auto* b : {w->BtnMahnen, w->BtnAlleMahnen, w->BtnUebergehen})
        EXPECT_FALSE(b->isHidden()) << b->text().toStdString();

    w->resize(1366, 768);
    // A control on another page would not be visible even with the right setting, so its page is
    // made the active one before the checks.
    w->PM->SetActivePage(w->TSMahnung);
    w->show();
    // The checks below use isVisible(), which needs the window on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    // shown (and its placement restored): the level box and the days follow their choices
    EXPECT_FALSE(w->EDMahnstufe->isVisible());
    EXPECT_TRUE(w->CBKeineMahnung->isEnabled());
    EXPECT_FALSE(w->EDLetzteRechnung->isVisible());
    EXPECT_FALSE(w->LblLetzteRechnungHer->isVisible());
    w->RGMahnstufe->SetItemIndex(2);
    EXPECT_TRUE(w->EDMahnstufe->isVisible());
    w->CBLetzteRechnung->setChecked(true);
    EXPECT_TRUE(w->EDLetzteRechnung->isVisible());
    EXPECT_TRUE(w->LblLetzteRechnungHer->isVisible());
    // Goes to the build directory; mkpath also succeeds if the folder exists.
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/wizard-mahnvorschlagsliste.png")));
    // The state has to survive hiding and showing, since showing applies the visibility rules once
    // more.
    w->CBLetzteRechnung->setChecked(false);
    w->hide();
    w->show();
    EXPECT_FALSE(w->EDLetzteRechnung->isVisible()) << "unchecked stays hidden when shown again";

    // A second wizard of a related class with other captions. The fixture's pointer is taken by
    // the first, so this one is deleted here.
    auto* liste = TFOVater::CreateForm<TWIZFRMahnliste>();
    EXPECT_EQ(liste->windowTitle(), s("Mahnungen erstellen"));
    EXPECT_EQ(liste->LblFaelligTage->text(), s("Tage her."));
    delete liste;
}

TEST_F(FRMahnungWizard, DunningPrintPresetsVisibilityAndFilter)
{
    // The clock is set before the wizard is created, because its date presets come from it: 20.03.
    // less 14 days is 06.03.2026.
    SetProgramClock([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
    auto* w = TFOVater::CreateForm<TWIZFRMahnungDrucken>();
    wizard = w;
    EXPECT_EQ(w->windowTitle(), s("Mahnung drucken"));
    EXPECT_EQ(w->EDMahnstufe->Items(),
              (QStringList{s("1. Mahnung"), s("2. Mahnung"), s("3. Mahnung"), s("Inkasso")}));
    EXPECT_EQ(w->EDVonDatum->Date(), QDate(2026, 3, 6));
    EXPECT_EQ(w->EDBisDatum->Date(), QDate(2026, 3, 20));
    EXPECT_TRUE(w->PNLDatum->isHidden());
    // Asking for printed dunnings also switches on the date range, which would otherwise bring in
    // old ones without limit.
    w->CBGedruckt->setChecked(true);
    EXPECT_TRUE(w->CBMahndatum->isChecked());
    EXPECT_FALSE(w->PNLDatum->isHidden());
    w->CBMahndatum->setChecked(false);
    EXPECT_TRUE(w->PNLDatum->isHidden());

    execute("INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT, MAHNSTUFE) VALUES (7601, 'D0', 1, "
            "'10.03.2026', 'N', '1')");
    // Printed and dated before the preset range, so it takes both the check and an earlier start
    // date to list it.
    execute("INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT, MAHNSTUFE) VALUES (7602, 'D2', 1, "
            "'01.02.2026', 'J', '2')");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO, MAHNSTUFE) VALUES (7601, 7101, 150, "
            "'1')");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO, MAHNSTUFE, GEDRUCKT) VALUES (7602, "
            "7201, "
            "200, '2', 'J')");
    auto* brief = CreateDataModule<TDMFRMahnung>(nullptr);
    w->SetDataModule(brief);
    // The selection is applied while the list is closed, so the next opening runs with the new
    // conditions.
    const auto mids = [&] {
        brief->TAMaster->Close();
        w->ApplySelection();
        brief->TAMaster->Open();
        QList<int> ids;
        for (brief->TAMaster->First(); !brief->TAMaster->Eof(); brief->TAMaster->Next())
            ids << brief->TAMaster->FieldByName(s("MID"))->AsInteger();
        return ids;
    };
    w->CBGedruckt->setChecked(false);
    EXPECT_EQ(mids(), QList<int>{7601});
    w->CBGedruckt->setChecked(true);
    EXPECT_EQ(mids(), QList<int>{7601}) << "printed ones too, but only of the last 14 days";
    // Widening the start date to January takes in 7602 of 01.02.2026.
    w->EDVonDatum->SetDate(QDate(2026, 1, 1));
    EXPECT_EQ(mids(), (QList<int>{7601, 7602}));
    // Index 1 is "2. Mahnung" here, as this box has no entry for plain invoices; in the proposal
    // wizard index 1 is the first dunning.
    w->EDMahnstufe->SetItemIndex(1);
    EXPECT_EQ(mids(), QList<int>{7602});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(FRMahnungWizard, CancellationAsksBeforeClosingWithUncommittedChanges)
{
    // The registration is needed only while the window is created by its name, and is taken back
    // at once.
    RegisterReportModules();
    QWidget* fenster = CreateWindowOfClass(s("TWIZFRMahnungStornieren"), nullptr);
    UnregisterReportModules();
    auto* w = dynamic_cast<TWIZFRMahnungStornieren*>(fenster);
    ASSERT_NE(w, nullptr);
    wizard = w;
    EXPECT_EQ(w->windowTitle(), s("Mahnungen stornieren"));
    // This wizard brings its own module; the test does not hand one over.
    ASSERT_NE(w->Modul(), nullptr);
    EXPECT_EQ(w->GetDataModule(), w->Modul());
    for (auto* b : {w->BtnStornieren, w->BtnAlleStornieren, w->BtnUebergehen})
        EXPECT_FALSE(b->isHidden());
    bool schliessen = true;
    w->FormCloseQuery(schliessen);
    EXPECT_TRUE(schliessen);
    EXPECT_TRUE(boxes.isEmpty()) << "nothing changed: no question";

    // The question depends on uncommitted changes, so a transaction must be running. It also lets
    // the last check show that answering "no" ends it.
    if (!w->Modul()->Transaction()->Active()) w->Modul()->Transaction()->StartTransaction();
    w->Modul()->SetModified(true);
    // The reply the message box gives: cancel keeps the window open.
    answer = mrCancel;
    w->FormCloseQuery(schliessen);
    EXPECT_FALSE(schliessen);
    EXPECT_EQ(boxes, QStringList{s("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
    answer = mrNo;
    // The call before left it false, so it is set back to see what this answer does.
    schliessen = true;
    w->FormCloseQuery(schliessen);
    EXPECT_TRUE(schliessen);
    EXPECT_FALSE(w->Modul()->Transaction()->Active());
}

TEST_F(FRMahnungWizard, ListButtonsDunAndMoveOnSkipAndRemoveTheRow)
{
    auto* w = vorschlagsAssistent();
    // Lists the blocked customers D2 and D3 first, one invoice each.
    w->CBKeineMahnung->setChecked(true);
    EXPECT_EQ(auswahl(), (QList<int>{7201, 7301}));
    // "Übergehen" on a customer that is never dunned: the row leaves the list, the mark stays
    ASSERT_TRUE(modul->TAMaster->Locate(s("ID"), 7301));
    w->BtnUebergehen2->click();
    // The row is taken out although the customer's "3" is kept, so the list alone remembers the
    // skip.
    EXPECT_EQ(modul->TAMaster->RecordCount(), 1);
    EXPECT_EQ(committed(s("SELECT MAHNTYP FROM KUNDE WHERE NUMMER = 'D3'")), QVariantList{s("3")});
    // "Mahnsperre aufheben" on the remaining customer
    modul->TAMaster->First();
    w->BtnMahnsperreAufheben->click();
    EXPECT_EQ(committed(s("SELECT MAHNTYP FROM KUNDE WHERE NUMMER = 'D2'")), QVariantList{s("0")});

    // Now unblocked customers with invoices that have no level yet. D2 takes part because its
    // block was just lifted; D3 still has "3", and DK is below the minimum.
    w->CBKeineMahnung->setChecked(false);
    w->RGMahnstufe->SetItemIndex(1);
    w->EDMahnstufe->SetItemIndex(0);
    EXPECT_EQ(auswahl(), (QList<int>{7101, 7201}));
    // "Mahnen" duns the current invoice and moves to the next
    modul->TAMaster->First();
    w->BtnMahnen->click();
    EXPECT_EQ(committed(s("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = 7101")), QVariantList{s("1")});
    // The button moves on by itself, so a user can dun one invoice after the other.
    EXPECT_EQ(modul->TAMaster->FieldByName(s("ID"))->AsInteger(), 7201);
    // "Übergehen" skips D2 this time and takes the row out
    w->BtnUebergehen->click();
    EXPECT_EQ(committed(s("SELECT MAHNTYP FROM KUNDE WHERE NUMMER = 'D2'")), QVariantList{s("2")});
    // The row left is 7101: dunning did not remove it from the open list, only skipping took 7201
    // out.
    EXPECT_EQ(modul->TAMaster->RecordCount(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
