// The SEPA direct-debit and bank collection wizards on a schema database: the firm checks one missing
// value at a time, the proposed run numbers and file names, a real SEPA run of three invoices with
// mandates (schema-valid file, run row, marked invoices, the copy that never replaces a file), the
// repeat modes and a screenshot of the date page.
#include "billing/printwizards/tests/PrintWizardFixture.h"

#include "billing/printwizards/BillingPrintWizardClasses.h"
#include "billing/printwizards/FrameDruckeinstellungen.h"
#include "billing/printwizards/WizardRechnungBankdatei.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/core/BuildPaths.h"
#include "platform/shell/Shell.h"
#include "reports/modules/DatenExecFRBankdatei.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameGridSerienbrief.h"
#include "shell/windows/FormVater.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

// Reports success for openUrl without opening anything, so code that goes through Shell starts no
// desktop program while the tests run.
class OhneDesktop : public ShellBackend
{
public:
    bool openUrl(const QUrl&) override { return true; }
};

// Gives an empty array for a file that cannot be opened as well as for an empty one. The checks
// below look for real content, so a file that was not written fails them.
QByteArray lies(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds one wizard at a time and replaces what would need a user or a desktop: the file dialog
// answers from antwort, opened URLs go to OhneDesktop and the files land in a temporary directory.
// The dialog and the Shell backend are global, so TearDown has to take both back.
class BankdateiWizard : public PrintWizardTest
{
public:
    void SetUp() override
    {
        PrintWizardTest::SetUp();
        // Option 1 is the working year in which run numbers are counted. Tests that check numbers
        // switch to a year of their own, so that runs stored for one year do not shift the numbers
        // expected in another.
        SetOption(1, s("2026"), true);
        Shell::setBackend(&desktop);
        SetProgramSetting(s("BANKDATEIEN"), dateien.path());
        // Set anew before each test, because the invoice test points it at a directory that is
        // deleted when that test ends, and TearDown does not touch this setting.
        SetProgramSetting(s("BANKDATEI_KOPIE"), QString());
        // DateiDialog is a static member shared by the wizards. The old function is kept because
        // the new one captures this and must not outlive the fixture.
        dialog = TWIZRechnungBankdatei::DateiDialog;
        TWIZRechnungBankdatei::DateiDialog = [this](QWidget*, const QString&, const QString& pfad,
                                                    const QString&) {
            // The proposed path is recorded before the answer goes back, so a test can check the
            // proposal whatever it answers.
            vorgeschlagen << pfad;
            return antwort;
        };
    }
    void TearDown() override
    {
        // The wizard goes first, while the dialog, the backend and the settings it worked with are
        // still in place.
        wizard.reset();
        TWIZRechnungBankdatei::DateiDialog = dialog;
        // Shell was given the address of the member desktop, so it has to let go of it before the
        // fixture is destroyed.
        Shell::setBackend(nullptr);
        SetProgramSetting(s("BANKDATEIEN"), QString());
        PrintWizardTest::TearDown();
    }
    // Makes a wizard of kind W and hands it to the fixture. The previous wizard is destroyed only
    // after the new one has been built, and pointers from an earlier call are invalid from then
    // on.
    template <class W> W* oeffnen()
    {
        auto* w = TFOVater::CreateForm<W>();
        wizard.reset(w);
        return w;
    }
    // From the range page through the filter page.
    static void zumDatum(TWIZRechnungBankdatei* w)
    {
        w->RGAuswahl->SetItemIndex(0);
        w->PM->SetActivePage(w->TSFilter);
        // The filter page was set directly, so this is the one step taken the way a user takes it.
        // It ends on the range page when a firm check fails, on the list page when a run is
        // repeated and otherwise on the date page.
        w->PM->NextPage();
    }
    // Gives the IDs in the order of the report's dataset and leaves the dataset at its end. A
    // caller that needs a certain current row has to locate it afterwards.
    static QList<int> liste(TWIZRechnungBankdatei* w)
    {
        QList<int> ids;
        TZPDataSet* m = w->GetReportModule()->ReportMaster();
        for (m->First(); !m->Eof(); m->Next())
            ids << m->FieldByName(s("ID"))->AsInteger();
        return ids;
    }

    OhneDesktop desktop;
    decltype(TWIZRechnungBankdatei::DateiDialog) dialog;
    QTemporaryDir dateien;
    // One entry for each time the dialog was asked. A test that presses the button for several
    // wizards clears it in between.
    QStringList vorgeschlagen;
    QString antwort;
    std::unique_ptr<TWIZRechnungBankdatei> wizard;
};

} // namespace

TEST_F(BankdateiWizard, TheFirmChecksReportTheFirstMissingValueAndGoBackToTheFirstPage)
{
    // Each case takes one value away from firm 9101, names the statement that restores it and the
    // exact message expected. The flag picks the wizard that checks the value: the creditor ID
    // belongs to the direct debit, the DVR number to the collection.
    const struct
    {
        bool sepa;
        const char* aenderung;
        const char* zurueck;
        const char* meldung;
    } faelle[] = {
        {true, "UPDATE FIRMA SET CREDITORID = NULL WHERE ID = 9101",
         "UPDATE FIRMA SET CREDITORID = 'AT88ZZZ00000000001' WHERE ID = 9101",
         "Keine Creditor-ID angegeben\n\rBitte tragen Sie im Firmenstamm eine Creditor-ID ein.\n\rHinweis: "
         "Die "
         "Creditor-ID können Sie bei Ihrer Bank beantragen!"},
        {false, "UPDATE FIRMA SET DVRNR = '' WHERE ID = 9101",
         "UPDATE FIRMA SET DVRNR = '0123456' WHERE ID = 9101", "Keine DVR-Nr. im Firmenstamm angegeben"},
        {true, "UPDATE PERSON SET VORNAME = NULL, NAME1 = NULL WHERE ID = 9101",
         "UPDATE PERSON SET VORNAME = 'Franz', NAME1 = 'Fang' WHERE ID = 9101",
         "Kein Firmenname angegeben\n\rBitte tragen Sie im Firmenstamm einen korrekten Firmennamen ein"},
        {false, "UPDATE PERSON SET TEL1 = NULL WHERE ID = 9101",
         "UPDATE PERSON SET TEL1 = '01234' WHERE ID = 9101",
         "Keine Telefonnummer angegeben\n\rBitte geben Sie im Firmenstamm eine Telefonnummer an"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.aenderung);
        execute(f.aenderung);
        // The two wizard classes are siblings, so one branch is cast to the common base to give
        // the conditional expression a type.
        TWIZRechnungBankdatei* w =
            f.sepa ? static_cast<TWIZRechnungBankdatei*>(oeffnen<TWIZRechnungLastschrift>())
                   : oeffnen<TWIZRechnungBankeinzug>();
        // Cleared after the wizard is built, so that the list holds just the boxes shown on
        // leaving the filter page.
        boxes.clear();
        zumDatum(w);
        // The whole list is compared, so a second message after the first one would fail as well.
        EXPECT_EQ(boxes, QStringList{s(f.meldung)});
        EXPECT_EQ(w->PM->ActivePage(), w->TSBereich);
        // Restored before the next round, so that each case has exactly one value missing.
        execute(f.zurueck);
        wizard.reset();
    }
    // complete: the date page, and the other kind's check does not count
    execute("UPDATE FIRMA SET DVRNR = NULL WHERE ID = 9101");
    auto* w = oeffnen<TWIZRechnungLastschrift>();
    boxes.clear();
    zumDatum(w);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(w->PM->ActivePage(), w->TSDruck);
    execute("UPDATE FIRMA SET DVRNR = '0123456' WHERE ID = 9101");
}

// A creditor id the bank would refuse is reported like a missing one: wrong check digits, small letters,
// a blank, no check digits.
TEST_F(BankdateiWizard, ACreditorIdOfTheWrongFormIsReportedAndTheWizardGoesBack)
{
    // The check digits follow modulo 97 over the national part, the country letters as numbers and
    // the digits, without the business code. AT88 with national part 1 gives 1 10 29 88, and
    // 1102988 mod 97 is 1 as required; with AT12 it is 1102912 mod 97 = 22, so the first ID fails.
    for (const char* id :
         {"AT12ZZZ00000000001", "at88zzz00000000001", "AT88 ZZZ000000001", "ATZZZ00000000001"}) {
        SCOPED_TRACE(id);
        execute(QStringLiteral("UPDATE FIRMA SET CREDITORID = '%1' WHERE ID = 9101")
                    .arg(s(id))
                    .toUtf8()
                    .constData());
        auto* w = oeffnen<TWIZRechnungLastschrift>();
        boxes.clear();
        zumDatum(w);
        // The message quotes the ID as stored, so small letters and the blank have to show up
        // unchanged.
        EXPECT_EQ(boxes,
                  QStringList{s("Die Creditor-ID \"%1\" ist ungültig\n\rEine Creditor-ID besteht aus dem "
                                "Ländercode, zwei Prüfziffern, der dreistelligen Geschäftsbereichskennung "
                                "und der nationalen Kennung ohne Leerzeichen, etwa "
                                "AT88ZZZ00000000001.\n\rBitte prüfen Sie die Creditor-ID im Firmenstamm.")
                                  .arg(s(id))});
        EXPECT_EQ(w->PM->ActivePage(), w->TSBereich);
        wizard.reset();
    }
    // a German id with its own check digits passes
    execute("UPDATE FIRMA SET CREDITORID = 'DE98ZZZ09999999999' WHERE ID = 9101");
    // Here the number is 09999999999 13 14 98, D being 13 and E 14, and its remainder modulo 97 is
    // again 1. The ZZZ takes no part in the sum.
    auto* w = oeffnen<TWIZRechnungLastschrift>();
    boxes.clear();
    zumDatum(w);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(w->PM->ActivePage(), w->TSDruck);
    // The first test restores the same ID, so firm 9101 is left as that test leaves it.
    execute("UPDATE FIRMA SET CREDITORID = 'AT88ZZZ00000000001' WHERE ID = 9101");
}

TEST_F(BankdateiWizard, TheRunNumberFollowsTheRunsOfTheWorkingYear)
{
    // The number 1 for 2030 has to be checked before row 8814 below gives that year a run 9.
    SetOption(1, s("2030"), true);
    auto* w = oeffnen<TWIZRechnungLastschrift>();
    zumDatum(w);
    EXPECT_EQ(w->LfdNr, s("1"));
    EXPECT_EQ(w->FRDruck->EDBank->Text(), s("20111 - 12345678901  /  Erste Bank")) << "the firm's account";
    w->PM->NextPage();
    antwort.clear();
    w->BtnErstellenClick();
    EXPECT_EQ(vorgeschlagen, QStringList{QDir(dateien.path()).filePath(s("EZ-1.xml"))});

    // Runs 1 to 3 of 2031 make the next number 4. Run 9 belongs to 2030; if it counted, the
    // highest number would lead to 10 and the number of rows to 5.
    SetOption(1, s("2031"), true);
    execute("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (8811, 2031, 1, '2031-01-10')");
    execute("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (8812, 2031, 2, '2031-02-10')");
    execute("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (8813, 2031, 3, '2031-03-10')");
    execute("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (8814, 2030, 9, '2030-03-10')");
    // Both kinds draw on the same numbers. The second round still expects 4, so asking for a file
    // name alone must not store a run.
    for (bool sepa : {true, false}) {
        vorgeschlagen.clear();
        TWIZRechnungBankdatei* b =
            sepa ? static_cast<TWIZRechnungBankdatei*>(oeffnen<TWIZRechnungLastschrift>())
                 : oeffnen<TWIZRechnungBankeinzug>();
        zumDatum(b);
        EXPECT_EQ(b->LfdNr, s("4"));
        // Pressed without moving on to the list page first, unlike above: LfdNr is already set and
        // is enough for the proposed name.
        b->BtnErstellenClick();
        EXPECT_EQ(vorgeschlagen,
                  QStringList{QDir(dateien.path()).filePath(sepa ? s("EZ-4.xml") : s("EZ-4.bez"))});
    }
}

TEST_F(BankdateiWizard, ThreeInvoicesWithMandatesGiveASchemaValidFileAndRunOne)
{
    SetOption(1, s("2027"), true);
    // Person, mandate, customer and invoice of one round share the ID 9700 + i: for i = 2 that is
    // 9702, customer L2 and invoice 2027/1/9702. No invoice lines are inserted, and the refused
    // take-over below depends on that.
    for (int i = 1; i <= 3; ++i) {
        temp->db().executeImmediate(
            QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (%1, 'Kunde %2')").arg(9700 + i).arg(i));
        temp->db().executeImmediate(
            QStringLiteral("INSERT INTO SEPAMANDAT (ID, DATUMUNTERSCHRIFT, IBAN, BIC, NAME) VALUES (%1, "
                           "'01.02.2025', 'AT611904300234573201', 'GIBAATWWXXX', 'Kunde %2')")
                .arg(9700 + i)
                .arg(i));
        temp->db().executeImmediate(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID, "
                                                   "ZAHLUNGSART) VALUES (%1, 'L%2', %1, %1, '1')")
                                        .arg(9700 + i)
                                        .arg(i));
        temp->db().executeImmediate(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, "
                                                   "KUNDE, KUNDENAME1, DATUM, FAELLIG, VONMONAT, "
                                                   "BISMONAT, RECHNUNGSBETRAG, NETTOBETRAG, UST, STATUS, "
                                                   "MANDATID, EXTRARECHNUNG, SAMMELRECHNUNG, "
                                                   "ZAHLUNGSART) VALUES (%1, 2027, 1, %1, '2027/1/%1', "
                                                   "'L%2', 'Kunde %2', '10.03.2027', '24.03.2027', 1, "
                                                   "6, 120, 100, 20, '1', %1, 'N', 'N', '1')")
                                        .arg(9700 + i)
                                        .arg(i));
    }
    QTemporaryDir kopie;
    // The copy of the run's file goes to this folder. A file of the same name with other content
    // is put there first, so that an overwriting copy would show at the end.
    SetProgramSetting(s("BANKDATEI_KOPIE"), kopie.path());
    {
        // The inner block closes the file, so its content is on disk before the wizard runs.
        QFile alt(QDir(kopie.path()).filePath(s("EZ-1.xml")));
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
    }

    // the program's own list frame, whose "Entfernen" the run has to follow
    RegisterSerienbriefGrid();
    // The registration is global. The destructor takes it back even when one of the ASSERTs below
    // leaves the test early.
    struct Abmelden
    {
        ~Abmelden()
        {
            ClassRegistry<TSelectionGridCreator>::Unregister(QStringLiteral("TFRGridSerienbrief"));
        }
    } abmelden;
    auto* w = oeffnen<TWIZRechnungLastschrift>();
    auto* datum = dynamic_cast<TFRDatumAuswahl*>(w->FRDatumAuswahl);
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->RGDatum->ItemIndex(), 3) << "by due date";
    // The range counts by due date and covers all of 2027, so the three invoices due on 24.03.2027
    // fall into it.
    datum->EDVonDatum->SetDate(QDate(2027, 1, 1));
    datum->EDBisDatum->SetDate(QDate(2027, 12, 31));
    zumDatum(w);
    ASSERT_EQ(w->PM->ActivePage(), w->TSDruck);
    EXPECT_EQ(w->LfdNr, s("1"));
    // Differs from the invoices' own due date of 24.03.2027, so the collection date found in the
    // file later can only come from this box.
    w->FRDruck->EDFaelligDat->SetDate(QDate(2027, 4, 2));
    boxes.clear();
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(liste(w), (QList<int>{9701, 9702, 9703}));
    EXPECT_TRUE(w->BtnErstellen->isEnabled());

    // taken over automatically, the invoices without lines are refused by the database: the run is rolled
    // back, no file stays under the chosen name and the wizard is back on the filter page
    antwort = QDir(dateien.path()).filePath(s("EZ-1.xml"));
    w->BtnErstellenClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(s("2027/1/9701"))) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(antwort));
    EXPECT_TRUE(committed(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2027")).isEmpty());
    // All three invoices are still without a run, so the second attempt can pick them up again.
    EXPECT_EQ(
        committed(s("SELECT COUNT(*) FROM RECHNUNG WHERE ID BETWEEN 9701 AND 9703 AND BANKEINZUG IS NULL"))
            .value(0)
            .toInt(),
        3);
    EXPECT_EQ(w->PM->ActivePage(), w->TSFilter);

    // without the take-over the run goes through
    boxes.clear();
    w->CBUebernehmen->setChecked(false);
    w->PM->NextPage();
    // The rolled-back run has used up no number.
    EXPECT_EQ(w->LfdNr, s("1"));
    // The SEPA wizard takes over the unticked box on leaving the date page, so this step has to
    // come after the change.
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_FALSE(w->Exec()->Uebernehmen);
    // a row taken out of the list stays out of the run and keeps its invoice untouched
    auto* grid = dynamic_cast<TFRAuswahlGrid*>(w->FRGrid);
    ASSERT_NE(grid, nullptr);
    // The next call marks the row the dataset stands on, so the cursor has to be on 9702 first.
    ASSERT_TRUE(w->GetReportModule()->ReportMaster()->Locate(s("ID"), 9702));
    grid->GridMaster()->SetCurrentRowSelected(true);
    grid->SBEntfernen()->click();
    EXPECT_EQ(liste(w), (QList<int>{9701, 9703}));
    // The dialog still answers with the path of the first attempt, which is free because that
    // attempt left no file behind.
    w->BtnErstellenClick();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    ASSERT_TRUE(QFile::exists(antwort));
    QProcess xmllint;
    // xmllint writes its findings to the error channel. Merged, they appear in the message of the
    // exit code check.
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(s("xmllint"),
                  {s("--noout"), s("--schema"), s(ISO20022_DIR "/pain.008.001.02.xsd"), antwort});
    // Also false when xmllint could not be started, so the test needs the program in the search
    // path.
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAll().toStdString();
    EXPECT_TRUE(lies(antwort).contains("<ReqdColltnDt>2027-04-02</ReqdColltnDt>"));

    // The run's ID is given out by the program, so it is read back by year and number before the
    // invoices are compared with it.
    const QVariantList lauf = committed(s("SELECT ID FROM BANKEINZUG WHERE JAHR = 2027 AND LFDNR = 1"));
    ASSERT_EQ(lauf.size(), 1);
    // LIST joins the IDs into one value, so a single comparison shows both that 9701 and 9703
    // carry the run and that 9702 does not.
    EXPECT_EQ(committed(s("SELECT LIST(ID) FROM RECHNUNG WHERE ID BETWEEN 9701 AND 9703 AND BANKEINZUG = ") +
                        lauf[0].toString())
                  .value(0)
                  .toString(),
              s("9701,9703"));
    // One such element stands for each collected invoice, and the closing tag does not match the
    // searched text: three invoices less the removed one make 2.
    EXPECT_EQ(lies(antwort).count("<DrctDbtTxInf>"), 2);
    EXPECT_EQ(QApplication::clipboard()->text(), antwort);
    EXPECT_EQ(lies(QDir(kopie.path()).filePath(s("EZ-1.xml"))), QByteArray("alt")) << "never replaced";
    EXPECT_EQ(w->PM->ActivePage(), w->TSFilter);
}

TEST_F(BankdateiWizard, PrintingARunAgainSkipsTheDatePageAndListsItsInvoices)
{
    SetOption(1, s("2032"), true);
    // The user picks the run by its number 5, while the invoice below points to it by its ID 8821.
    execute("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (8821, 2032, 5, '2032-05-03')");
    execute("INSERT INTO PERSON (ID, NAME1) VALUES (9801, 'Wieder')");
    execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9801, 'W1', 9801)");
    execute(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, KUNDENAME1, DATUM, FAELLIG, VONMONAT, "
        "BISMONAT, RECHNUNGSBETRAG, NETTOBETRAG, UST, STATUS, EXTRARECHNUNG, SAMMELRECHNUNG, BANKEINZUG) "
        "VALUES "
        "(9801, 2032, 1, 9801, '2032/1/9801', 'W1', 'Wieder', '01.05.2032', '15.05.2032', 1, 6, 120, 100, "
        "20, '9', "
        "'N', 'N', 8821)");
    for (bool sepa : {true, false}) {
        SCOPED_TRACE(sepa);
        TWIZRechnungBankdatei* w =
            sepa ? static_cast<TWIZRechnungBankdatei*>(oeffnen<TWIZRechnungLastschrift>())
                 : oeffnen<TWIZRechnungBankeinzug>();
        // The wizard is not shown in this test, so isVisible would be false for every control.
        // isHidden tells whether the control itself was hidden.
        EXPECT_TRUE(w->EDListeNr->isHidden());
        w->RGWiederholung->SetItemIndex(1);
        // The handler is called directly after the index is set; the fields checked next are
        // switched there.
        w->RGWiederholungClick();
        EXPECT_FALSE(w->EDListeNr->isHidden());
        EXPECT_FALSE(w->EDRFirma->isEnabled());
        EXPECT_FALSE(w->CBGedruckt->isEnabled());
        // Number and date of the run as the box shows them, here run 5 of 2032-05-03.
        w->EDListeNr->SetText(s("5 - 03.05.2032"));
        // Emptied here so that the count below covers just the messages sent while leaving the
        // filter page.
        nachrichten.clear();
        zumDatum(w);
        EXPECT_EQ(w->PM->ActivePage(), w->TSListe) << "the date page is skipped";
        EXPECT_EQ(liste(w), QList<int>{9801});
        EXPECT_EQ(empfangen(MSG_OPTION_CHANGED).size(), sepa ? 3u : 0u)
            << "only SEPA sends the print options";
        // With entry 2 the date page is not skipped, unlike with entry 1; its Tag is back at 0.
        w->RGWiederholung->SetItemIndex(2);
        w->RGWiederholungClick();
        EXPECT_EQ(w->TSDruck->Tag(), 0);
        w->RGWiederholung->SetItemIndex(0);
        w->RGWiederholungClick();
        EXPECT_TRUE(w->EDRFirma->isEnabled());
        // Going back to entry 0 also drops the number of the repeated run, so it cannot be carried
        // into a new one.
        EXPECT_TRUE(w->LfdNr.isEmpty());
    }
}

TEST_F(BankdateiWizard, TheTwoKindsDifferInTheirDetailBoxesAndAreMadeByName)
{
    // The clock is fixed because the proposed end date is counted from today: 10 March plus 14
    // days from option 92 plus 1 gives 25 March 2026.
    SetProgramClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); });
    RegisterBillingPrintWizardClasses();
    const struct
    {
        const char* name;
        const char* caption;
        const char* kundennr;
        bool details;
    } arten[] = {
        {"TWIZRechnungLastschrift", "SEPA Lastschriften erstellen", "Kundennummer auf Beleg drucken", false},
        {"TWIZRechnungBankeinzug", "Bankeinzüge erstellen", "Kundennummer anstatt Rechnungsnummer drucken",
         true}};
    for (const auto& a : arten) {
        SCOPED_TRACE(a.name);
        // Made through the registry by class name, and owned here instead of by the fixture's
        // wizard member.
        std::unique_ptr<QWidget> made(CreateWindowOfClass(s(a.name), nullptr));
        auto* w = dynamic_cast<TWIZRechnungBankdatei*>(made.get());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->windowTitle().startsWith(s(a.caption))) << w->windowTitle().toStdString();
        EXPECT_EQ(w->CBBelegKundennr->text(), s(a.kundennr));
        EXPECT_EQ(w->FRDruck->GBDetail->isHidden(), !a.details);
        EXPECT_TRUE(w->BtnVoransicht->isHidden());
        EXPECT_TRUE(w->BtnDruck->isHidden());
        EXPECT_TRUE(w->CBUebernehmen->isChecked());
        EXPECT_TRUE(w->CBGedruckt->isChecked());
        EXPECT_TRUE(w->CBDruckRechnung->isChecked());
        auto* datum = dynamic_cast<TFRDatumAuswahl*>(w->FRDatumAuswahl);
        ASSERT_NE(datum, nullptr);
        EXPECT_EQ(datum->EDBisDatum->Date(), QDate(2026, 3, 25)) << "today + option 92 + 1";
        EXPECT_EQ(w->CBBelegKundennr->isHidden(), a.details) << "collection: only with \"Keine\"";
        if (a.details) {
            // Filled first, so that the empty memo after the click shows that "Keine" cleared it.
            w->FRDruck->MERechText->SetText(s("Text"));
            w->FRDruck->CBKeine->click();
            EXPECT_FALSE(w->FRDruck->MERechText->isHidden());
            EXPECT_FALSE(w->CBBelegKundennr->isHidden());
            EXPECT_TRUE(w->FRDruck->MERechText->toPlainText().isEmpty());
            // Preset to another value, so that an empty text after closing proves that the wizard
            // has stored it.
            gespeicherterText = s("Vorher");
            w->close();
            EXPECT_TRUE(gespeicherterText.isEmpty()) << "closing with \"Keine\" stores the text empty";
        }
    }
    SetProgramClock(nullptr);
}

TEST_F(BankdateiWizard, ScreenshotOfTheDatePage)
{
    SetOption(1, s("2030"), true);
    auto* w = oeffnen<TWIZRechnungLastschrift>();
    w->resize(1366, 768);
    w->show();
    // Waits until the window is on screen, so that its layout is settled before the page is
    // grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    zumDatum(w);
    ASSERT_EQ(w->PM->ActivePage(), w->TSDruck);
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(w->grab().save(folder + s("/wizard-sepa-lastschrift-datum.png")));
    // If the minimum size were larger, the page would not fit a window of 1366 x 768.
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
    EXPECT_LE(w->minimumSizeHint().height(), 768);
}

TEST_F(BankdateiWizard, TheTakeOverCountsWhenLeavingTheDatePageOnlyForSepa)
{
    SetOption(1, s("2030"), true);
    for (bool sepa : {true, false}) {
        SCOPED_TRACE(sepa);
        TWIZRechnungBankdatei* w =
            sepa ? static_cast<TWIZRechnungBankdatei*>(oeffnen<TWIZRechnungLastschrift>())
                 : oeffnen<TWIZRechnungBankeinzug>();
        w->RGWiederholung->SetItemIndex(2);
        w->RGWiederholungClick();
        zumDatum(w);
        ASSERT_EQ(w->PM->ActivePage(), w->TSDruck);
        // Entering the date page already fills Exec() with the mode, the firm and the state of the
        // take-over box. The box is changed after that, so the check on the list page tells which
        // kind reads it a second time.
        EXPECT_EQ(w->Exec()->Bearbeitung, 2);
        EXPECT_EQ(w->Exec()->Firma, 1);
        EXPECT_TRUE(w->Exec()->Uebernehmen);
        w->CBUebernehmen->setChecked(false);
        w->PM->NextPage();
        ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
        // After unticking, SEPA has false and the collection still has the true from entering the
        // page.
        EXPECT_EQ(w->Exec()->Uebernehmen, !sepa) << "the collection keeps the value shown on entering";
        EXPECT_EQ(w->Exec()->Bankkonto.toInt(), 601);
    }
}
