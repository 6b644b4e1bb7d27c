// The invoice report module on a schema database with one invoice per case of customer "K9" (firm 1,
// year 2026): the calculated print fields, the bank of each invoice, the report functions and the text of
// a done appointment.
//   8000  dated 02.01.2026, due then; its account shows 30,00 open (the arrears of every later invoice)
//   8001  100,00, no bank (the firm's AT account 501), a mandate with a German IBAN
//   8002  50,00 in dunning level 1 with 5,00 fees and 1,50 interest, bank 502 (a German account)
//   8003  80,00, bank 503 (an Austrian account whose stored IBAN fails the check), 2 % discount
//   8004  70,00, bank 999 (no such account), direct debit
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenExecFRStore.h"
#include "reports/modules/DatenFRAllesRechnung.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"
#include "tariffs/master/DatenPreiseDruck.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace {

// Built from the same account number and bank code that rows 501 and person 9001 carry, so the
// stored IBAN passes the check and the expectations can compare against one value.
const QString kIbanAT = BuildIbanAT(QStringLiteral("12345678901"), 20111);

// Fixture for the invoice module. The rows are inserted once for the whole suite, while the
// module, options and report selection are new for each test. A test that changes a row therefore
// has to put it back, or later tests calculate with other amounts.
class FRRechnung : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The rows stand in the order of their references, for example place, address, person,
        // then firm and customer. A new row belongs after those it points to.
        const QString rows[] = {
            s("INSERT INTO ORT (ID, PLZ, ORT) VALUES (9001, '1010', 'Wien')"),
            s("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9001, 'Ring', 9001)"),
            s("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWWXXX', 'Erste Bank')"),
            s("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (37040044, 'COBADEFFXXX', 'Commerzbank')"),
            s("INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, BLZ, KTONR) VALUES (9001, 'Franz', 'Fang', "
              "9001, "
              "20111, '12345678901')"),
            QStringLiteral(
                "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1) VALUES (501, 20111, "
                "'12345678901', '%1', 'Rauchfangkehrer Fang')")
                .arg(kIbanAT),
            s("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1) VALUES (502, 37040044, "
              "'532013000', 'DE89 3704 0044 0532 0130 00', 'Fang Deutschland')"),
            s("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, EMPFAENGERZEILE1) VALUES (503, 20111, "
              "'98765432100', 'AT000000000000000000', 'Fang Zweitkonto')"),
            s("INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (9001, 1, 9001, 501)"),
            s("INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9002, 'Jörg', 'Kunde')"),
            s("INSERT INTO SEPAMANDAT (ID, IBAN, BIC) VALUES (9001, 'DE89370400440532013000', "
              "'COBADEFFXXX')"),
            s("INSERT INTO KUNDE (ID, NUMMER, PERSON, AKONTO, MANDATID) VALUES (9001, 'K9', 9002, 10, 9001)"),
            s("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9002, 'K-1', 9002)"),
            s("INSERT INTO KUNDE (ID, NUMMER, PERSON, AKONTO) VALUES (9003, 'K-2', 9002, 50)"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, "
              "BISMONAT, "
              "RECHNUNGSBETRAG, STATUS) VALUES (8000, 2026, 1, 10000, '2026/1/10000', 'K9', '02.01.2026', "
              "'02.01.2026', 1, 1, 30, '9')"),
            s("INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (8000, 30, 0, 30, 30)"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, "
              "BISMONAT, "
              "RECHNUNGSBETRAG, NETTOBETRAG, UST, STATUS, BANK, MANDATID, RUECKSTAND, ZAHLUNGSART) VALUES "
              "(8001, "
              "2026, 1, 10001, '2026/1/10001', 'K9', '10.03.2026', '24.03.2026', 1, 6, 100, 83.33, 16.67, "
              "'1', "
              "0, 9001, 12.5, '0')"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, "
              "BISMONAT, "
              "RECHNUNGSBETRAG, STATUS, BANK, RECHNUNGART, MAHNSPESEN, VERZUGSZINSEN) VALUES (8002, 2026, 1, "
              "10002, "
              "'2026/1/10002', 'K9', '11.03.2026', '25.03.2026', 1, 7, 50, 'A', 502, '1', 5, 1.5)"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, "
              "BISMONAT, "
              "RECHNUNGSBETRAG, STATUS, BANK, SKONTO) VALUES (8003, 2026, 1, 10003, '2026/1/10003', 'K9', "
              "'12.03.2026', '26.03.2026', 1, 6, 80, '1', 503, 2)"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, "
              "BISMONAT, "
              "RECHNUNGSBETRAG, STATUS, BANK, ZAHLUNGSART) VALUES (8004, 2026, 1, 10004, '2026/1/10004', "
              "'K-1', "
              "'13.03.2026', '27.03.2026', 1, 6, 70, '1', 999, '1')"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, "
              "BISMONAT, "
              "RECHNUNGSBETRAG, STATUS) VALUES (8005, 2026, 1, 10005, '2026/1/10005', 'K9', '20.03.2026', "
              "'03.04.2026', 1, 6, 40, '1')"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, "
              "BISMONAT, "
              "RECHNUNGSBETRAG, STATUS) VALUES (8006, 2026, 1, 10006, '2026/1/10006', 'K-2', '21.03.2026', "
              "'04.04.2026', 1, 6, 30, '1')"),
            s("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE, DATUM, RECHNUNGSBETRAG, STATUS) VALUES "
              "(8009, 2026, 1, 10009, 'K9', '14.03.2026', 10, '0')"),
            s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT, JAHR) VALUES (9001, 'O9', 'J', 2026)"),
            s("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('O9', 8001, 83.33, "
              "16.67)"),
            s("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, UST_PROZ) VALUES (9001, '4000', 'Erlöse', "
              "20)"),
        };
        // Inserted one by one in array order, which is what keeps the references above resolvable.
        for (const QString& row : rows)
            temp->db().executeImmediate(row);
        // three lines of one service and a test line: two rows grouped, four one by one
        for (int i = 1; i <= 4; ++i)
            temp->db().executeImmediate(
                QStringLiteral(
                    "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIF, TARIFBEZ, "
                    "TARIFTYP, ISBRUTTO, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, "
                    "VONMONAT, BISMONAT, LFDNR, PROBE, KEHRTAG) VALUES (%1, 'O9', 8001, 9001, 'T1', "
                    "'Kehrung', 0, 0, 10, 0, 0, 1, 0, 1, 0, 1, 12, %2, '%3', '0503+0704')")
                    .arg(9100 + i)
                    .arg(i)
                    .arg(i == 4 ? s("J") : s("N")));
        temp->db().executeImmediate(
            s("INSERT INTO PLANLEISTUNG (ID, OBJEKT, LFDNR, BEZEICHNUNG) VALUES (9001, 'O9', 1, "
              "'Fang')"));
        // The plus signs divide the text into one slot per month. Two of them stand before 0503,
        // which puts it in the third slot, March; 0704 follows in April and 0909 in the ninth. The
        // September entry lies behind month 6, the last month of invoice 8001, and serves the test
        // of that limit.
        temp->db().executeImmediate(
            s("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRTAG) VALUES (9001, "
              "9001, 2026, 'T1', '++0503+0704+++++0909')"));
        // a done sweep on 05.03.2026 at 08:30 by employee "A" (Maria Muster), locked
        temp->db().executeImmediate(s("INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (9003, 'Ing.', "
                                      "'Maria', 'Muster')"));
        temp->db().executeImmediate(
            s("INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON) VALUES (9001, 'A', 9003)"));
        // This row gives the day 0503 its employee and its time. The other sweep of object O9,
        // 0704, has no such row, so texts for it can show the bare day at most.
        temp->db().executeImmediate(
            s("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, "
              "TERMINTYP, LOCKED) VALUES (9001, 'O9', 2026, 3, '05.03.2026 08:30', 'A', "
              "1, 'J')"));
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Options are cleared before the module is made and not after, since its constructor sets
        // run parameters of its own, such as the copy parameter, which a later clearing would wipe
        // out.
        ClearOptions();
        // Lets the text functions read the options through the same store the tests write to with
        // SetOption. TearDown removes the link again.
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        ClearReportSelection();
        module.reset(CreateDataModule<TDMFRRechnung>(nullptr));
    }
    void TearDown() override
    {
        // The module goes first, while the database is still there, because its datasets may be
        // open and have to be closed on a live connection.
        module.reset();
        ClearReportSelection();
        SetOptionTextReader(nullptr);
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    // The master row of the invoice, opened afresh.
    data::DataSet& rechnung(int id)
    {
        // Closing and opening makes the calculated fields come out anew from the current rows,
        // options and run parameters. The reference returned is the module's own dataset: the next
        // call moves it, and resetting the module ends it. An unknown id is reported but doesn't
        // stop the test.
        module->TAMaster->Close();
        module->TAMaster->Open();
        EXPECT_TRUE(module->TAMaster->Locate(s("ID"), id)) << id;
        return *module->TAMaster;
    }
    // The field as text. Each call opens the list again, so a change made with SetOption or an
    // UPDATE just before it is seen.
    QString feld(int id, const char* name)
    {
        return rechnung(id).FieldByName(QString::fromLatin1(name))->AsString();
    }
    // The raw value, for tests that must tell null from an empty text or compare numbers.
    QVariant wert(int id, const char* name)
    {
        return rechnung(id).FieldByName(QString::fromLatin1(name))->Value();
    }

    // Reset to a new instance by some tests, which is why it is held by pointer and made in SetUp.
    std::unique_ptr<TDMFRRechnung> module;
};

} // namespace

TEST_F(FRRechnung, OnlyInvoicesOfAStatusOtherThanZeroAreListedAlsoExportedOnesInNumberOrder)
{
    module->TAMaster->Open();
    QList<int> ids;
    for (module->TAMaster->First(); !module->TAMaster->Eof(); module->TAMaster->Next())
        ids << module->TAMaster->FieldByName(s("ID"))->AsInteger();
    // opened as a template opens it, without a wizard: by year, firm and number all the same
    EXPECT_EQ(ids, (QList<int>{8000, 8001, 8002, 8003, 8004, 8005, 8006}));
}

TEST_F(FRRechnung, BalanceAmountsToPayAndArrearsTextByRunParameters)
{
    // One row per case: the run parameters for copy, arrears and month limit, then the invoice and
    // the four printed fields expected for it.
    struct Fall
    {
        const char* name;
        const char* kopie;
        const char* rueckstand;
        int monate;
        int id;
        const char* saldo;
        int druckart;
        const char* zahlbetrag;
        const char* txtRest;
    };
    // The balance of 8001: 30,00 open before it minus the advance of 10,00; a copy takes the stored 12,50.
    const Fall faelle[] = {
        {"plain", "N", "N", 12, 8001, "20,00 €", 2, "100,00 €", ""},
        {"arrears", "N", "J", 6, 8001, "20,00 €", 1, "120,00 €", "Rückstand:"},
        {"arrears beyond the month limit", "N", "J", 5, 8001, "20,00 €", 2, "100,00 €", ""},
        {"copy", "J", "N", 12, 8001, "12,50 €", 2, "100,00 €", ""},
        {"dunned", "N", "N", 12, 8002, "20,00 €", 3, "56,50 €",
         "Mahnspesen: 5,00 €  +   Verzugszinsen: 1,50 € :"},
        {"dunned copy", "J", "J", 12, 8002, "0,00 €", 1, "50,00 €", ""},
        {"credit", "N", "N", 6, 8006, "-50,00 €", 1, "-20,00 €", "Guthaben:"},
        {"credit beyond the month limit", "N", "N", 5, 8006, "-50,00 €", 2, "30,00 €", ""},
    };
    for (const Fall& f : faelle) {
        // The parameters must be in place before the invoice is opened, as the fields are
        // calculated while it is read. For 8001, whose period ends in month 6, a limit of 6 still
        // adds the balance, 100,00 + 20,00 = 120,00, but a limit of 5 leaves 100,00.
        SetRunParameter(PARA_RECHNUNGSKOPIE, s(f.kopie));
        SetRunParameter(PARA_RUECKSTAND, s(f.rueckstand));
        SetRunParameter(PARA_RUECKMONAT, f.monate);
        // credit balances are printed in every case of the table: only a negative balance makes them count
        SetRunParameter(PARA_GUTHABEN, s("J"));
        // Dunned invoice 8002 asks for 50,00 + 5,00 + 1,50 = 56,50, but its copy for the bare
        // 50,00. For 8006 the customer's advance of 50,00 meets no open amount, so the balance is
        // -50,00 and 30,00 - 50,00 gives -20,00, even though the arrears parameter is "N".
        data::DataSet& ds = rechnung(f.id);
        EXPECT_EQ(ds.FieldByName(s("Saldo"))->AsCurrency().format(), s(f.saldo)) << f.name;
        EXPECT_EQ(ds.FieldByName(s("Druckart"))->AsInteger(), f.druckart) << f.name;
        EXPECT_EQ(ds.FieldByName(s("Zahlbetrag"))->AsCurrency().format(), s(f.zahlbetrag)) << f.name;
        EXPECT_EQ(ds.FieldByName(s("TxtRest"))->AsString(), s(f.txtRest)) << f.name;
        // The slip amount is derived from Zahlbetrag, so it is compared with the field of the same
        // row instead of a fixed text. The two can't drift apart unnoticed.
        EXPECT_EQ(ds.FieldByName(s("SEPABetrag"))->AsString(),
                  FormatZahlscheinBetrag(ds.FieldByName(s("Zahlbetrag"))->AsCurrency()))
            << f.name;
    }
}

// A module freed while its invoices and their lines are open (the report catalogue frees it with the
// program) closes them without reaching a part of itself that is gone; the sanitizer build checks it.
TEST_F(FRRechnung, AModuleFreedWithItsLinesOpenClosesThemQuietly)
{
    data::DataSet& ds = rechnung(8001);
    ASSERT_TRUE(ds.Active());
    // Opening the lines also opens their detail text, so three linked datasets are open when the
    // module goes.
    module->TALeistung->Open();
    ASSERT_TRUE(module->TALeistung->Active());
    ASSERT_TRUE(module->TALeistungText->Active()) << "the detail text follows its lines";
    // The datasets close during destruction, and closing the lines closes the detail text in turn.
    // Each step may use just what hasn't been destroyed yet.
    module.reset();
    EXPECT_EQ(module, nullptr);
}

TEST_F(FRRechnung, ConstructionResetsTheCopyParameter)
{
    // The value "J" is left over from an earlier copy run in this scene. A new module must start
    // with "N", or the next ordinary print would use the stored arrears.
    SetRunParameter(PARA_RECHNUNGSKOPIE, s("J"));
    // The new module is built before reset frees the old one, so both exist for a moment. What
    // counts is that the constructor, and not the destructor, writes the parameter.
    module.reset(CreateDataModule<TDMFRRechnung>(nullptr));
    EXPECT_EQ(GetOptionStr(PARA_RECHNUNGSKOPIE), s("N"));
}

TEST_F(FRRechnung, TheBankKeepsEveryValidStoredIbanAndFallsBackToTheFirmsAccount)
{
    struct Fall
    {
        int id;
        int bank;
        QString iban;
        const char* empfaenger;
    };
    // Bank 0 and the unknown bank 999 both lead to account 501 of the firm. For 502 the stored
    // IBAN is kept with its blanks removed. For 503 the stored one fails the check, so it is built
    // from account number and bank code.
    const Fall faelle[] = {
        {8001, 501, kIbanAT, "Rauchfangkehrer Fang"},
        {8002, 502, s("DE89370400440532013000"), "Fang Deutschland"},
        {8003, 503, BuildIbanAT(s("98765432100"), 20111), "Fang Zweitkonto"},
        {8004, 501, kIbanAT, "Rauchfangkehrer Fang"},
    };
    // the system's interpreter, where the Debian package of the IBAN oracle lives
    QString python = QStandardPaths::findExecutable(s("python3"), {s("/usr/bin")});
    if (python.isEmpty()) python = QStandardPaths::findExecutable(s("python3"));
    for (const Fall& f : faelle) {
        EXPECT_EQ(wert(f.id, "RechBankID").toInt(), f.bank) << f.id;
        const QString iban = feld(f.id, "RechBankIBAN");
        EXPECT_EQ(iban, f.iban) << f.id;
        EXPECT_TRUE(CheckIban(iban)) << f.id;
        EXPECT_EQ(feld(f.id, "RechBankEMPFAENGERZEILE1"), s(f.empfaenger)) << f.id;
        // A second opinion from the Python package stdnum. Without an interpreter this step is
        // left out. With one, the exit code must be 0, and since a failed import also ends with
        // another code, the package has to be installed beside it.
        if (!python.isEmpty()) {
            QProcess p;
            p.start(python,
                    {s("-c"),
                     s("import sys\nfrom stdnum import iban\nsys.exit(0 if iban.is_valid(sys.argv[1]) "
                       "else 1)"),
                     iban});
            ASSERT_TRUE(p.waitForFinished(20000));
            EXPECT_EQ(p.exitCode(), 0) << f.id << p.readAllStandardError().toStdString();
        }
    }
    // a forced account wins over the invoice's own
    ReportSelection().Bankkonto = 502;
    // Without the forced account this invoice gives 501, as the table above shows.
    // ClearReportSelection in TearDown drops the choice again.
    EXPECT_EQ(wert(8001, "RechBankID").toInt(), 502);
}

TEST_F(FRRechnung, PaymentReferenceMandateAndMaskedIban)
{
    // The number is put together from year 2026, firm 01 and invoice number 010001, padded to six
    // digits.
    EXPECT_EQ(feld(8001, "Kundendaten"), s("202601010001"));
    SetOption(289, s("1"));
    // the message module spreads the change in the program; here the test does
    SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(289, s("1")), nullptr);
    // The module keeps the option in a member that follows the message, so storing the option
    // alone would not change its reference.
    EXPECT_TRUE(module->Zahlungsreferenz);
    EXPECT_EQ(feld(8001, "Kundendaten"), s("K9"));
    // With the option on, K9 is printed as the reference, but K-1 falls back to year, firm and
    // number because of its hyphen.
    EXPECT_EQ(feld(8004, "Kundendaten"), s("202601010004")) << "a customer number with a hyphen";
    EXPECT_EQ(feld(8001, "MandatsReferenz"), s("K9"));
    // 8004 carries no mandate, so the field is null and not an empty text. That is why the raw
    // value is read here.
    EXPECT_TRUE(wert(8004, "MandatsReferenz").isNull());
    // The first four characters and the last six stay readable, and those between are masked in
    // groups of four.
    EXPECT_EQ(feld(8001, "KundeIBAN"), s("DE89  XXXX XXXX XXXX 0130 00"));

    // the customer's e-mail syntax gives the subject, file name and greeting of the invoice
    temp->db().executeImmediate(s("UPDATE KUNDE SET EMAILSYNTAX = 'B:Rechnung #RENR;D:R#RECHNR;A:Guten Tag' "
                                  "WHERE NUMMER = 'K9'"));
    // Each part of the syntax starts with its letter and a colon and ends at a semicolon: B fills
    // the subject, D the file name and A the greeting. #RENR becomes the full number and #RECHNR
    // the bare 10001.
    EXPECT_EQ(feld(8001, "TextBetreff"), s("Rechnung 2026/1/10001"));
    EXPECT_EQ(feld(8001, "TextDateiname"), s("R10001"));
    EXPECT_EQ(feld(8001, "TextAnrede"), s("Guten Tag"));
    // Puts the shared customer row back, and at the same time shows that a customer without a
    // syntax gets no subject.
    temp->db().executeImmediate(s("UPDATE KUNDE SET EMAILSYNTAX = NULL WHERE NUMMER = 'K9'"));
    EXPECT_EQ(feld(8001, "TextBetreff"), QString());
}

TEST_F(FRRechnung, DueTextByPaymentKindDiscountAndOptions)
{
    // Payment kind '0' asks the customer to pay by the due date, while kind '1' on 8004 announces
    // the debit for that date.
    EXPECT_EQ(feld(8001, "TxtFaellig"), s("Fällig bis 24.03.2026"));
    EXPECT_EQ(feld(8004, "TxtFaellig"), s("*** Betrag wird bis zum 27.03.2026 abgebucht. ***"));
    // For an invoice with a discount, option 244 gives the discount days and option 92 the net
    // days. The 2 % come from the invoice itself.
    SetOption(244, s("10"));
    SetOption(92, s("30"));
    EXPECT_EQ(feld(8003, "TxtFaellig"), s("10 Tage 2% Skonto \r\noder 30 Tage netto"));
    // Options 47 and 48 hold fixed texts that replace the built ones, 47 for ordinary payment and
    // 48 for direct debit. They win over the due date of the invoice.
    SetOption(47, s("Zahlbar sofort"));
    SetOption(48, s("Wird abgebucht"));
    EXPECT_EQ(feld(8001, "TxtFaellig"), s("Zahlbar sofort"));
    EXPECT_EQ(feld(8004, "TxtFaellig"), s("Wird abgebucht"));
}

TEST_F(FRRechnung, PaymentSlipLineAndQrCode)
{
    data::DataSet& ds = rechnung(8001);
    const QString ocrb = ds.FieldByName(s("OCRB"))->AsString();
    // The line begins with the same twelve digits as the payment reference, closed by "<".
    EXPECT_TRUE(ocrb.startsWith(s("202601010001<"))) << ocrb.toStdString();
    // The slip line is made for 120,00, the invoice of 100,00 plus the balance of 20,00, whereas
    // the QR text below asks for 100,00. The two amounts are expected to differ here, so they must
    // not be taken from one field.
    EXPECT_EQ(ocrb, FormatZahlscheinCodeZeile(2026, 1, 10001, Currency::fromDouble(120), s("12345678901"),
                                              s("20111")));
    EXPECT_EQ(ds.FieldByName(s("QRCode"))->AsString(),
              BuildEpcQrText(s("GIBAATWWXXX"), kIbanAT, s("Rauchfangkehrer Fang"), s("202601010001"),
                             Currency::fromDouble(100), s("Rechnung vom 10.03.2026")));
}

TEST_F(FRRechnung, ReportFunctions)
{
    // Called to put the master on invoice 8001. The functions below work on the current invoice
    // and its details, so the returned dataset itself isn't needed.
    data::DataSet& ds = rechnung(8001);
    Q_UNUSED(ds);
    module->TAObjekt->Open();
    QVariantList p{1, 1, 6};
    QVariant val;
    // The name is written in lower case on purpose: report templates may spell a function in
    // either way.
    ASSERT_TRUE(module->ExecuteUserFunction(s("uf_zeitraum"), p, val));
    EXPECT_EQ(val.toString(), GetAbrechnungszeitraumText(1, 1, 6, QString(), false));

    // Grouped, the three equal lines become one and the test line stays apart, which makes two
    // rows; ungrouped there are four. The lines are still open from the first pass when grouping
    // is switched off, so the switch has to act on an open dataset as well.
    for (const auto& [ein, zeilen] : {std::pair{1, 2}, std::pair{0, 4}}) {
        QVariantList g{ein};
        ASSERT_TRUE(module->ExecuteUserFunction(s("UF_LeistungGruppieren"), g, val));
        module->TALeistung->Open();
        int n = 0;
        for (module->TALeistung->First(); !module->TALeistung->Eof(); module->TALeistung->Next())
            ++n;
        EXPECT_EQ(n, zeilen) << ein;
    }
    // The loop above ended ungrouped with the cursor at the end, and each of the four lines holds
    // the same days, so it doesn't matter which of them is read.
    EXPECT_EQ(module->TALeistung->FieldByName(s("StrKehrtag"))->AsString(), s("05.03, 07.04"));

    // Arguments are the sweep days, the employees and the format. The two days give two lines:
    // 05.03 finds the done appointment with name and time, 07.04 finds none and keeps just its
    // date.
    QVariantList k{s("0503+0704"), s("AB"), s("%G\" am \"%T")};
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_GetKehrterminText"), k, val));
    EXPECT_EQ(val.toString(), s("Ing. Maria Muster am 05.03 um 08:30\r\n am 07.04"));
    // Without a sweep day nothing is printed, not even the employee's name.
    QVariantList leer{s(""), s("A"), s("%G")};
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_GetKehrterminText"), leer, val));
    EXPECT_EQ(val.toString(), QString());
    // The #U section appears because the appointment is locked, the #G section because employee
    // and name are known. For an unlocked row the text would end after the name.
    QVariantList t{s("0503"), s("A"), 1, s("#G{%G\" \"}#U{\"gesperrt\"}")};
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_TerminDaten"), t, val));
    EXPECT_EQ(val.toString(), s("Ing. Maria Muster gesperrt"));

    temp->db().executeImmediate(
        s("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, FAELLIGBIS) VALUES (9001, 'O9', 4, '30.06.2026')"));
    // The object is opened again after the insert so that its details are read with the new task
    // in place.
    module->TAObjekt->Close();
    module->TAObjekt->Open();
    QVariantList n4{4};
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_NaechsterTermin"), n4, val));
    EXPECT_EQ(val.toString(), s("30.06.2026"));
    EXPECT_FALSE(module->TAAufgaben->Active()) << "the closed task list is closed again";
    // The one task is of type 4, so type 2 has no next date and gives an empty text.
    QVariantList n2{2};
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_NaechsterTermin"), n2, val));
    EXPECT_EQ(val.toString(), QString());
    // The row belongs to this test alone; left in place, it would change the next date for object
    // O9 in other tests.
    temp->db().executeImmediate(s("DELETE FROM AUFGABEN WHERE ID = 9001"));
}

// Needs neither database nor module, since the text function is static and gets everything it uses
// as arguments.
TEST(FRRechnungTerminDaten, MarkersAndPlaceholders)
{
    const QDateTime mitZeit(QDate(2026, 3, 5), QTime(8, 30));
    // Midnight stands for "no time known", so an appointment at exactly 00:00 is printed without a
    // time.
    const QDateTime ohneZeit(QDate(2026, 3, 5), QTime(0, 0));
    const QVariant name(s("Maria Muster"));
    // One call each: the format, whether the employee is wanted, then name, date and lock flag of
    // the appointment, and the expected text.
    struct Fall
    {
        const char* format;
        bool mitarbeiter;
        QVariant titelName;
        QVariant datum;
        const char* locked;
        const char* erwartet;
    };
    // A section is dropped when its marker has nothing to show: #G needs the employee flag and a
    // name, #D a date, #T a time, #Z a time and a locked row, #U a locked row. An unknown marker
    // such as #X keeps its content. Outside a section, an empty placeholder leaves just a gap, as
    // in "[]".
    const Fall faelle[] = {
        {"#G{\"von \"%G}", true, name, mitZeit, "N", "von Maria Muster"},
        {"#G{\"von \"%G}", false, name, mitZeit, "N", ""},
        {"#G{\"von \"%G}", true, QVariant(), mitZeit, "N", ""},
        {"#D{\"am \"%D}", true, name, mitZeit, "N", "am 05.03.2026"},
        {"#D{\"am \"%D}", true, name, QVariant(), "N", ""},
        {"#Z{\"um \"%Z}", true, name, mitZeit, "J", "um 08:30"},
        {"#Z{\"um \"%Z}", true, name, mitZeit, "N", ""},
        {"#Z{\"um \"%Z}", true, name, ohneZeit, "J", ""},
        {"#T{%T}", true, name, mitZeit, "N", "05.03 um 08:30"},
        {"#T{%T}", true, name, ohneZeit, "N", ""},
        {"#U{\"fix\"}", true, name, ohneZeit, "J", "fix"},
        {"#U{\"fix\"}", true, name, ohneZeit, "N", ""},
        {"#X{\"bleibt\"}", true, name, ohneZeit, "N", "bleibt"},
        // text the format leaves unquoted is a date format: "n" is the minute
        {"#G{von %G}", true, name, mitZeit, "N", "vo30 Maria Muster"},
        // a marker without its braces ends the sections; its letter is then a date letter
        {"#G{\"A\"} #D", true, name, QVariant(), "N", "A #5"},
        {"%T", true, name, ohneZeit, "N", "05.03"},
        {"[%Z]", true, name, ohneZeit, "N", "[]"},
        {"%g%LF%lf", true, name, ohneZeit, "N", "Maria Muster\r\n\r\n"},
        // lower-case date placeholders are date letters of the format
        {"%d", true, name, ohneZeit, "N", "%5"},
        // the name keeps its letters; the format's own letters are date parts
        {"%G yyyy", true, name, mitZeit, "N", "Maria Muster 2026"},
        {"#G{%G} #Q", true, name, mitZeit, "N", "Maria Muster #Q"},
    };
    // Supplies the day when the appointment has no date. That is how "#D" without braces turns
    // into "#5" although the date is null, while a proper #D section for the same null date stays
    // empty.
    const QDateTime gegeben(QDate(2026, 3, 5), QTime(0, 0));
    for (const Fall& f : faelle)
        EXPECT_EQ(TDMFRRechnung::TerminDatenText(s(f.format), f.mitarbeiter, f.titelName, f.datum,
                                                 s(f.locked), gegeben),
                  s(f.erwartet))
            << f.format;
}

TEST_F(FRRechnung, ListActionsOverThreeInvoicesWithOneRefusedChangeNothing)
{
    std::unique_ptr<TDMFRRechnungChange> change(CreateDataModule<TDMFRRechnungChange>(nullptr));
    // Filter and order are set before the list is opened, so the run covers exactly these three
    // invoices.
    change->FLTMaster->AddCondition(s("R.ID IN (8001, 8002, 8003)"));
    change->FLTMaster->SetActive(true);
    // the refused invoice comes last, so that two were done before it
    change->ORDMaster->AddOrderField(s("R.ID"), false);
    change->TAMaster->Open();
    // Joins id, status and the taken-over mark into one text per invoice. It reads committed data,
    // so a change that was rolled back doesn't show, and one that slipped through does.
    const auto stand = [this] {
        return committed(s("SELECT ID || ':' || STATUS || ':' || UEBERNOMMEN FROM RECHNUNG WHERE ID IN "
                           "(8001, 8002, 8003) ORDER BY ID"));
    };
    const QVariantList vorher = stand();

    // 8001's lines do not add up to its header: it cannot be taken over
    for (const bool gedruckt : {true, false}) {
        boxes.clear();
        // Each run starts at the top of the list, because the run before it may have left the
        // cursor further down.
        change->TAMaster->First();
        // By the order chosen above, 8003 and 8002 are handled before 8001 is refused. The whole
        // list must then count as failed and both earlier changes be undone, with either value of
        // the flag.
        EXPECT_FALSE(change->UebernehmeRechnungen(gedruckt));
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.first(), s("Fehler beim Übernehmen der Erstellten Rechnung"))
            << boxes.join(u'|').toStdString();
        EXPECT_EQ(stand(), vorher);
    }

    // a paid invoice cannot be cancelled
    execute("INSERT INTO BUCHUNG (ID, RECHNUNG, HABENKTO, BRUTTO, BETRAG) VALUES (9901, 8001, 159, 10, 10)");
    // Tried with and without deleting. The booking of 10,00 on 8001 blocks the list in both modes.
    for (const bool loeschen : {true, false}) {
        boxes.clear();
        change->TAMaster->First();
        EXPECT_FALSE(change->StornoRechnungen(loeschen));
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.first(), s("Fehler beim Rechnung stornieren")) << boxes.join(u'|').toStdString();
        EXPECT_EQ(stand(), vorher);
        // The comparison before this one covers the status; the count adds that no invoice of the
        // three was deleted in the first mode.
        EXPECT_EQ(committed(s("SELECT COUNT(*) FROM RECHNUNG WHERE ID IN (8001, 8002, 8003)")),
                  QVariantList{3});
    }
    // Other tests read 8001 as an unpaid invoice, so the booking is taken out again.
    execute("DELETE FROM BUCHUNG WHERE ID = 9901");
}

TEST_F(FRRechnung, CancellingStoppedWithAbbruchCancelsNoneOfTheList)
{
    std::unique_ptr<TDMFRRechnungChange> change(CreateDataModule<TDMFRRechnungChange>(nullptr));
    // Two invoices that could both be cancelled. Nothing but the stop can therefore make the run
    // fail.
    change->FLTMaster->AddCondition(s("R.ID IN (8002, 8003)"));
    change->FLTMaster->SetActive(true);
    change->ORDMaster->AddOrderField(s("R.ID"), false);
    change->TAMaster->Open();
    const auto stand = [this] {
        return committed(s("SELECT ID || ':' || STATUS FROM RECHNUNG WHERE ID IN (8002, 8003) ORDER BY ID"));
    };
    const QVariantList vorher = stand();
    for (const bool loeschen : {true, false}) {
        // "Abbruch" while the first invoice is cancelled: the run stops after it
        QTimer::singleShot(0, change.get(), [&change] { TDMModuleVater::SetBusy(change.get(), false); });
        boxes.clear();
        // The timer with zero delay can fire just when events are handled, which happens inside
        // this call. The run has to let events through between invoices and then look at Busy.
        // Stopping early counts as failure, and the invoice already cancelled is rolled back.
        EXPECT_FALSE(change->StornoRechnungen(loeschen));
        EXPECT_EQ(stand(), vorher) << loeschen;
        EXPECT_FALSE(change->Busy());
    }
}

TEST_F(FRRechnung, TheSweepBookWithInvoicesMarksThemWhenPrintingNotWhenExporting)
{
    std::unique_ptr<TDMFRAllesRechnung> alles(CreateDataModule<TDMFRAllesRechnung>(nullptr));
    EXPECT_EQ(alles->Rechnung()->objectName(), s("OBJEKTRECHNUNG"));
    // The constructor of this module sets the arrears parameter to "J" and the month limit to 12.
    // They hold for the whole run and not for the inner invoice module alone.
    EXPECT_EQ(GetOptionStr(PARA_RUECKSTAND), s("J"));
    EXPECT_EQ(GetOptionInt(PARA_RUECKMONAT), 12);
    const auto status = [this] { return committed(s("SELECT STATUS FROM RECHNUNG WHERE ID = 8005")); };

    alles->ResetData();
    QVariant val;
    // Invoice 8005, a balance of 40 and page 1, in the order of the declaration.
    QVariantList gedruckt{8005, 40, 1};
    ASSERT_TRUE(alles->ExecuteUserFunction(s("uf_gedruckt"), gedruckt, val));
    // The call merely notes the invoice under its page in the inner module's store. The database
    // is not touched before AfterPrint.
    EXPECT_EQ(alles->Rechnung()->Store()->PageIDs(1), QList<int>{8005});
    alles->DoProgress(1, 1); // exported
    alles->AfterPrint();
    EXPECT_EQ(status(), QVariantList{s("1")});

    // Forgets the pages of the exported run, so the second half starts with an empty store.
    alles->ResetData();
    ASSERT_TRUE(alles->ExecuteUserFunction(s("UF_Gedruckt"), gedruckt, val));
    // a template printed in two passes reports the invoice twice: it is noted once
    ASSERT_TRUE(alles->ExecuteUserFunction(s("UF_Gedruckt"), gedruckt, val));
    EXPECT_EQ(alles->Rechnung()->Store()->PageIDs(1), QList<int>{8005});
    alles->DoProgress(2, 1); // printed
    alles->AfterPrint();
    // The printed page moves the invoice from '1' to '9' and leaves one entry in the printout log,
    // although the function was called twice.
    EXPECT_EQ(status(), QVariantList{s("9")});
    EXPECT_EQ(committed(QStringLiteral("SELECT REFID FROM REPORTS_PRINTED WHERE REPORTID = %1")
                            .arg(TDMExecFRStoreDruck::PrintoutID())),
              QVariantList{8005});
    // Status and arrears are put back, because 8005 is read by other tests of the suite.
    execute("UPDATE RECHNUNG SET STATUS = '1', RUECKSTAND = 0 WHERE ID = 8005");

    // only the three invoice functions go to the inner module
    QVariantList zeitraum{1, 1, 6};
    ASSERT_TRUE(alles->ExecuteUserFunction(s("UF_Zeitraum"), zeitraum, val));
    EXPECT_EQ(val.toString(), GetAbrechnungszeitraumText(1, 1, 6, QString(), false));
    QVariantList termin{s("0503"), s("A"), 1, s("%G")};
    // A value set beforehand shows that a refused function leaves the result alone, instead of
    // returning an empty one with false.
    val = s("unverändert");
    EXPECT_FALSE(alles->ExecuteUserFunction(s("UF_TerminDaten"), termin, val));
    EXPECT_EQ(val.toString(), s("unverändert"));
    QStringList erklaert;
    // The declared list has to match what is passed on: each of the three names once, and
    // UF_TerminDaten not at all, since the call above is refused.
    for (const auto& [decl, hilfe] : alles->UserFunctionList())
        erklaert << decl;
    for (const char* name : {"UF_Zeitraum", "UF_OCRB", "UF_Gedruckt"})
        EXPECT_TRUE(erklaert.filter(s(name)).size() == 1) << name;
    EXPECT_TRUE(erklaert.filter(s("UF_TerminDaten")).isEmpty());
}

TEST_F(FRRechnung, EveryInvoiceModuleIsMadeByItsName)
{
    // Fills the registry both loops read from. It is emptied at the end of the test, since this
    // fixture doesn't do it in TearDown.
    RegisterReportModules();
    // The type number must lead to the class name and also to a creator, and both must mean the
    // same class. The creator gets no owner, so the smart pointer frees the module.
    for (const auto& [dmtyp, name] :
         {std::pair{710, "TDMFRRechnung"}, std::pair{711, "TDMFRRechnungPreis"},
          std::pair{715, "TDMFRRechnungPartei"}, std::pair{350, "TDMFRAllesRechnung"}}) {
        EXPECT_EQ(ReportModuleClassName(dmtyp), s(name));
        const TReportModuleCreator creator = GetReportModuleClass(dmtyp);
        ASSERT_TRUE(bool(creator)) << name;
        std::unique_ptr<TDMFRBasis> m(creator(nullptr));
        // Qt reports the name of the nearest class with its own meta object. A derived module
        // declared without Q_OBJECT would show its base class here and fail.
        EXPECT_EQ(QString::fromLatin1(m->metaObject()->className()), s(name));
    }
    // These are asked for by name, without a type number, so the other registry is checked.
    for (const char* name : {"TDMFRRechnung", "TDMFRRechnungChange", "TDMFRRechnungKonto",
                             "TDMFRRechnungFuerObjekt", "TDMFRRechnungFuerKunde", "TDMFRRechnungSrc"}) {
        std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s(name), nullptr));
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(QString::fromLatin1(m->metaObject()->className()), s(name));
    }
    std::unique_ptr<TDMFRRechnungKonto> konto(CreateDataModule<TDMFRRechnungKonto>(nullptr));
    konto->TAMaster->Open();
    // The account variant offers employee and route as fields, but leaves them null here. A
    // template can refer to them without failing.
    ASSERT_TRUE(konto->TAMaster->FindField(s("MITARBEITER")));
    EXPECT_TRUE(konto->TAMaster->FieldByName(s("MITARBEITER"))->IsNull());
    EXPECT_TRUE(konto->TAMaster->FieldByName(s("ROUTE"))->IsNull());
    std::unique_ptr<TDMFRRechnungPreis> preis(CreateDataModule<TDMFRRechnungPreis>(nullptr));
    QVariant val;
    QVariantList keine;
    // The same call is accepted by the price variant and refused by the plain module, so the price
    // functions come with the subclass and its engine.
    EXPECT_TRUE(preis->ExecuteUserFunction(s("UF_ClearPreis"), keine, val)) << "the price engine answers";
    EXPECT_FALSE(module->ExecuteUserFunction(s("UF_ClearPreis"), keine, val));
    EXPECT_EQ(preis->Preise()->objectName(), s("DMFRRechnungPreis_CALC"));
    // The engine takes its name from the module, followed by "_CALC", and has to follow a later
    // renaming, not keep the name it was made with.
    preis->setObjectName(s("RECHNUNG"));
    EXPECT_EQ(preis->Preise()->objectName(), s("RECHNUNG_CALC"));
    UnregisterReportModules();
}

TEST_F(FRRechnung, PerPartyPerObjectPerCustomerAndTemplateSource)
{
    // per party: the grouped lines keep each party apart
    execute("UPDATE LEISTUNGSABRECHNUNG SET PARTEIID = ID - 9100 WHERE ID IN (9101, 9102)");
    // The two updated lines now carry parties 1 and 2 (9101 - 9100 and 9102 - 9100), while 9103
    // has none. What is one grouped row in the plain module becomes three here, and the test line
    // makes four.
    std::unique_ptr<TDMFRRechnungPartei> partei(CreateDataModule<TDMFRRechnungPartei>(nullptr));
    partei->FLTMaster->AddCondition(s("R.ID = 8001"));
    partei->FLTMaster->SetActive(true);
    partei->TAMaster->Open();
    partei->TAObjekt->Open();
    partei->TALeistung->Open();
    int zeilen = 0;
    for (partei->TALeistung->First(); !partei->TALeistung->Eof(); partei->TALeistung->Next())
        ++zeilen;
    EXPECT_EQ(zeilen, 4) << "parties 1, 2 and none, and the test line";
    // Without this the shared lines would stay split by party, and the grouping test that expects
    // two rows would depend on the order of the tests.
    execute("UPDATE LEISTUNGSABRECHNUNG SET PARTEIID = NULL WHERE ID IN (9101, 9102)");

    // an outer record with the object, the customer and the invoice
    auto aussen = std::make_unique<TZPDataSet>();
    // RDB$DATABASE is Firebird's system table with a single row, so the constants come back as
    // exactly one record.
    aussen->SetSelectSQL(s("SELECT 'O9' AS OBJEKT, 'K9' AS KUNDE, 8001 AS ID FROM RDB$DATABASE"));
    aussen->SetDatabase(&connection->DB());
    // Borrows the read transaction of the fixture's module, which therefore has to outlive this
    // dataset. The three modules below are declared later and so are freed before it.
    aussen->SetTransaction(module->ReadTrans);
    aussen->Open();
    // Opens the dataset and lists its ids. It doesn't close it, so each change of a condition
    // below is preceded by a Close.
    auto quelleIDs = [](TZPDataSet* ds) {
        QList<int> ids;
        ds->Open();
        for (ds->First(); !ds->Eof(); ds->Next())
            ids << ds->FieldByName(s("ID"))->AsInteger();
        return ids;
    };
    std::unique_ptr<TDMFRRechnungFuerObjekt> objekt(CreateDataModule<TDMFRRechnungFuerObjekt>(nullptr));
    // The master source makes the module a detail of the outer record. It must be set before the
    // first opening, as the key is taken from there.
    objekt->MSMaster->SetDataSet(aussen.get());
    // Object O9 is billed on 8001 alone, so one id is expected.
    EXPECT_EQ(quelleIDs(objekt->TAMaster), QList<int>{8001});
    std::unique_ptr<TDMFRRechnungSrc> src(CreateDataModule<TDMFRRechnungSrc>(nullptr));
    src->MSMaster->SetDataSet(aussen.get());
    EXPECT_EQ(quelleIDs(src->TAMaster), QList<int>{8001});
    std::unique_ptr<TDMFRRechnungFuerKunde> kunde(CreateDataModule<TDMFRRechnungFuerKunde>(nullptr));
    kunde->MSMaster->SetDataSet(aussen.get());
    // Customer K9 has further invoices with a printable status, and yet just 8001 is expected. The
    // customer alone is not what limits this list.
    EXPECT_EQ(quelleIDs(kunde->TAMaster), QList<int>{8001});
    kunde->TAMaster->Close();
    SetOption(1, 2026);
    // ClearParams is what takes the working year over from option 1. Setting the option without it
    // would not change the list.
    kunde->ClearParams();
    EXPECT_EQ(quelleIDs(kunde->TAMaster), QList<int>{8001}) << "the working year";
    kunde->TAMaster->Close();
    // The name serves as the key of the condition. The invoice of 100,00 fails the test for more
    // than 1000, so the list is empty; the next call with the same name and false removes the
    // condition again.
    kunde->SetCondition(s("NICHTS"), s("(R.RECHNUNGSBETRAG > 1000)"), true);
    EXPECT_TRUE(quelleIDs(kunde->TAMaster).isEmpty());
    kunde->TAMaster->Close();
    kunde->SetCondition(s("NICHTS"), QString(), false);
    EXPECT_EQ(quelleIDs(kunde->TAMaster), QList<int>{8001});
    kunde->TAMaster->Close();
    // Both ends of the range lie in 2025, which shuts out the invoice of 10.03.2026. Empty bounds
    // with false take the range away again.
    kunde->SetRangeCondition(s("R.DATUM"), s("01.01.2025"), true, s("31.12.2025"));
    EXPECT_TRUE(quelleIDs(kunde->TAMaster).isEmpty());
    kunde->TAMaster->Close();
    kunde->SetRangeCondition(s("R.DATUM"), QString(), false, QString());
    EXPECT_EQ(quelleIDs(kunde->TAMaster), QList<int>{8001}) << "the range removed";
    kunde->TAMaster->Close();
    // The same invoice and outer record, but another working year. After ClearParams the list must
    // be empty, which shows that the year comes from the option and not from the outer record.
    SetOption(1, 2025);
    kunde->ClearParams();
    EXPECT_TRUE(quelleIDs(kunde->TAMaster).isEmpty()) << "an invoice of another year";
    kunde->TAMaster->Close();
    aussen->Close();
}

TEST_F(FRRechnung, StartedFromAnInvoiceWindowItListsThatInvoiceInTheChosenOrder)
{
    QObject fenster;
    TZPMessageSource source(&fenster, bus.get());
    QString antwort;
    // Stands in for the invoice window. While the answer is empty the request stays unhandled, and
    // the module has to list without a key.
    source.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg != MSG_GET_CURRENT_KEY || antwort.isEmpty()) return;
        m.Value = antwort;
        m.Result = 1;
        m.Handled = true;
    });
    // Goes through OpenAll and not through TAMaster directly, because the chosen order is put
    // together there.
    const auto liste = [this] {
        QList<int> ids;
        module->TAMaster->Close();
        module->OpenAll();
        for (module->TAMaster->First(); !module->TAMaster->Eof(); module->TAMaster->Next())
            ids << module->TAMaster->FieldByName(s("ID"))->AsInteger();
        return ids;
    };
    // Set before ClearParams, so that the zero expected below proves the clearing and isn't just
    // the starting value.
    ReportSelection().Bankkonto = 502;
    antwort = s("8003");
    module->ClearParams();
    EXPECT_EQ(ReportSelection().Bankkonto, 0) << "no forced account after the parameters are cleared";
    EXPECT_EQ(liste(), QList<int>{8003});
    EXPECT_EQ(module->GetRefIDString(), s("(8003)"));
    antwort = s("RECHID");
    EXPECT_EQ(module->GetRefIDString(), QString()) << "the request echoed is no answer";

    // every invoice: by year, firm and number, or by customer and number; also for the module of the
    // window's invoice, used again from the menu
    antwort.clear();
    module->ClearParams();
    EXPECT_EQ(liste(), (QList<int>{8000, 8001, 8002, 8003, 8004, 8005, 8006}));
    // The payload names the order and whether it is switched on. The module notes it in a flag,
    // and the order itself changes with the next opening.
    SendProgramMessage(MSG_RECH_SELECTION, QVariantList{s("KUNDE"), true}, nullptr);
    EXPECT_TRUE(module->OrderByKunde);
    EXPECT_EQ(liste(), (QList<int>{8004, 8006, 8000, 8001, 8002, 8003, 8005})) << "K-1, K-2, then K9";
    SendProgramMessage(MSG_RECH_SELECTION, QVariantList{s("SUCHCODE"), true}, nullptr);
    EXPECT_TRUE(module->OrderBySuchcode);
    // Called for its effect alone: the order fields are built while the list opens, so the index
    // below would be outdated without it.
    liste();
    EXPECT_EQ(module->ORDMaster->IndexOfOrderField(s("K.SUCHCODE")), 0);
    SendProgramMessage(MSG_RECH_SELECTION, QVariantList{s("SUCHCODE"), false}, nullptr);
    liste();
    // A negative index means that the field is no longer in the order. Switching off has to remove
    // it, and not just add another field in front.
    EXPECT_LT(module->ORDMaster->IndexOfOrderField(s("K.SUCHCODE")), 0);
}

TEST_F(FRRechnung, TheDetailsOfAnInvoiceOpenWithTheirCalculatedFields)
{
    // The details below follow the master row, so the invoice is chosen before any of them is
    // opened.
    rechnung(8001);
    module->TAObjekt->Open();
    EXPECT_EQ(module->TAObjekt->FieldByName(s("OBJEKT"))->AsString(), s("O9"));
    // The last month is handed down from the invoice; the subtotal is the net amount billed for
    // this object, without the tax of 16,67.
    EXPECT_EQ(module->TAObjekt->FieldByName(s("BisMonat"))->AsInteger(), 6);
    EXPECT_EQ(module->TAObjekt->FieldByName(s("Zwischensumme"))->AsCurrency().format(), s("83,33 €"));

    // the sweeps recorded up to the invoice's last month, with their short month names
    module->TAKehrmonate->Open();
    QStringList monate;
    for (module->TAKehrmonate->First(); !module->TAKehrmonate->Eof(); module->TAKehrmonate->Next())
        monate
            << module->TAKehrmonate->FieldByName(s("KurzMonat"))->AsString() + u' ' +
                   module->TAKehrmonate->FieldByName(s("DATUM"))->AsDateTime().date().toString(s("dd.MM."));
    // The book also holds a sweep for 09.09., but the invoice ends in June, so just March and
    // April remain.
    EXPECT_EQ(monate, (QStringList{s("Mär 05.03."), s("Apr 07.04.")}));

    // the done appointment shows its day, a month without one its short name
    module->TAKehrung->Open();
    ASSERT_FALSE(module->TAKehrung->IsEmpty());
    // Day and display agree here because the appointment is done.
    EXPECT_EQ(module->TAKehrung->FieldByName(s("KT"))->AsString(), s("05.03"));
    EXPECT_EQ(module->TAKehrung->FieldByName(s("Anzeige"))->AsString(), s("05.03"));

    module->TALeistung->Open();
    EXPECT_TRUE(module->TALeistungText->Active()) << "the detail text opens with the lines";
    // These four may be empty for this invoice. What is checked is that their statements run
    // against the schema with the current master row.
    for (TZPDataSet* ds : {module->TATermin, module->TAAufgaben, module->TARoutentermin, module->TAPartei})
        EXPECT_NO_THROW(ds->Open()) << ds->objectName().toStdString();
    module->TALeistung->Close();
    EXPECT_FALSE(module->TALeistungText->Active());
}

TEST_F(FRRechnung, TheArrearsTextOfADunnedInvoiceNamesFeesAndInterestAsTheyAre)
{
    // With both amounts the text spells them out. With one of them it is just the label, as the
    // amount is printed beside it, and with none it is empty.
    const struct
    {
        double spesen;
        double zinsen;
        const char* text;
        const char* zahlbetrag;
    } faelle[] = {
        {5, 1.5, "Mahnspesen: 5,00 €  +   Verzugszinsen: 1,50 € :", "56,50 €"},
        {5, 0, "Mahnspesen: ", "55,00 €"},
        {0, 1.5, "Verzugszinsen: ", "51,50 €"},
        {0, 0, "", "50,00 €"},
    };
    for (const auto& f : faelle) {
        temp->db().executeImmediate(
            QStringLiteral("UPDATE RECHNUNG SET MAHNSPESEN = %1, VERZUGSZINSEN = %2 WHERE ID "
                           "= 8002")
                .arg(f.spesen)
                .arg(f.zinsen));
        EXPECT_EQ(feld(8002, "TxtRest"), s(f.text));
        // The print kind stays 3 even when fees and interest are both zero, since it depends on
        // the dunning level and not on the amounts.
        EXPECT_EQ(wert(8002, "Druckart").toInt(), 3);
        // The sums are 50,00 + 5,00 + 1,50, then 50,00 + 5,00, 50,00 + 1,50 and the bare 50,00.
        EXPECT_EQ(rechnung(8002).FieldByName(s("Zahlbetrag"))->AsCurrency().format(), s(f.zahlbetrag));
    }
    // The balance test calculates 56,50 from these two columns, so the values of the suite are
    // restored.
    temp->db().executeImmediate(s("UPDATE RECHNUNG SET MAHNSPESEN = 5, VERZUGSZINSEN = 1.5 WHERE ID = 8002"));
}

TEST_F(FRRechnung, GrossPricesOnOption241AndTheDeclaredFunctions)
{
    rechnung(8001);
    module->TAObjekt->Open();
    module->TALeistung->Open();
    // Read before the option changes and compared at the end, so that the net display is checked
    // in its starting state and again after switching back.
    const QString netto = module->TALeistung->FieldByName(s("HLPREIS"))->DisplayText();
    // Just the message is sent and the option itself is not stored, so the module has to take the
    // value from the payload. The account's rate of 20 percent turns 10,00 into 12,00.
    SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(241, s("J")), nullptr);
    EXPECT_EQ(module->TALeistung->FieldByName(s("HLPREIS"))->DisplayText(), s("12,00 €"))
        << netto.toStdString();
    // The subtotal is calculated when the object is read, so it needs a new opening to become
    // gross: 83,33 + 16,67 = 100,00.
    module->TAObjekt->Close();
    module->TAObjekt->Open();
    EXPECT_EQ(module->TAObjekt->FieldByName(s("Zwischensumme"))->AsCurrency().format(), s("100,00 €"));
    SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(241, s("N")), nullptr);
    // The lines are opened again after the second message, in case the switch has closed them.
    module->TALeistung->Open();
    EXPECT_EQ(module->TALeistung->FieldByName(s("HLPREIS"))->DisplayText(), s("10,00 €"));
    EXPECT_EQ(netto, s("10,00 €"));

    QVariant val;
    // Bank code, account number and amount come from the caller; year, firm and invoice number
    // come from the current invoice 8001. The bank code stands first here, but last in the
    // function used for comparison.
    QVariantList ocrb{s("20111"), s("12345678901"), 55.5};
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_OCRB"), ocrb, val));
    EXPECT_EQ(val.toString(), FormatZahlscheinCodeZeile(2026, 1, 10001, Currency::fromDouble(55.5),
                                                        s("12345678901"), s("20111")));

    // Declaration and help text are joined with a bar and compared as whole texts. A changed
    // parameter name, type or help wording fails, which keeps the declarations templates are
    // written against stable.
    QStringList erklaert;
    for (const auto& [decl, hilfe] : module->UserFunctionList())
        erklaert << decl + u'|' + hilfe;
    for (
        const char* zeile :
        {"procedure UF_PrepareUhrzeit(EinAus: Boolean);|Bereitet die Leistungen auf Druck der Uhrzeit vor",
         "function UF_Zeitraum(Typ, VonMonat, BisMonat: Integer): String|Abrechnungszeitraum für den "
         "Rechnungsdruck",
         "function UF_NaechsterTermin(Typ: Integer): String|Nächster Termin für angegebenen Termintyp",
         "function UF_OCRB(BLZ, KtoNr: String; Betrag: Currency): String|Gibt für die angegebenen Parameter "
         "den "
         "OCRB-Code zurück",
         "procedure UF_Gedruckt(RechID: Integer; Saldo: Currency; Seitennr: Integer)|Markiert die angegebene "
         "Rechnung als \"Gedruckt\"",
         "procedure UF_LeistungGruppieren(Ein: Integer)|Schaltet die Gruppierung der Einzelpositionen ein "
         "(1) "
         "und aus (0)",
         "function UF_TerminDaten(Kehrtag: String; Mitarbeiter: String; Termintyp: Integer; Format: String): "
         "String|Ermittelt den durchführenden Mitarbeiter und die genaue Uhrzeit",
         "function UF_GetKehrterminText(Kehrtag, Mitarbeiter, Fmt: String): String|Gibt den Text für die "
         "durchgeführten Kehrtermine zurück"})
        EXPECT_TRUE(erklaert.contains(s(zeile))) << zeile;
}
