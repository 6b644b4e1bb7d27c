// The journal templates the program ships, printed from a new database on the bookkeeping of
// JournalTestSupport.h: through the journal wizard as a clerk runs them (client 1, March 2024), the booking
// sums from a window that names the month and the firm. Each heading shows the period.
#include "billing/journal/WizardJournal.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/FrameKontoname.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "reports/journal/JournalClasses.h"
#include "reports/journal/tests/JournalTestSupport.h"
#include "reports/modules/tests/TemplateTestSupport.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/wizards/FrameZeitraum.h"

#include <QTest>

using namespace templatetest;

namespace {

// The templates are read from the source tree, not from the folder the test program runs in; both
// ways of printing below import from here.
QString journalVorlagen()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/reports/journal/templates");
}

// Drives one report from template file to text. The bookings are put in once for the suite, while
// the report and wizard classes are registered anew for each test. ueberAssistent then imports a
// template, fills in the wizard and reads back the prepared report.
class JournalTemplateTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        // The base class has to set up the suite's database first, as these rows go into it. The
        // tests share them, so a test that changed a booking would affect the ones after it.
        ExecuteInSuite(journaltest::kJournalRows);
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        SetOptionDirect(1, 2024);
        RegisterJournalReportClasses();
        RegisterJournalWizards();
    }
    void TearDown() override
    {
        UnregisterJournalReportClasses();
        RegisterReportWizardClass(s("TWIZJournal"), {});
        UnregisterWindowClass(s("TWIZJournalExport"));
        TemplateDatabaseTest::TearDown();
    }

    // The report through its wizard: client 1, March 2024, all accounts, "Voransicht".
    QString ueberAssistent(const QString& name)
    {
        EXPECT_TRUE(dm->ImportReport(journalVorlagen(), name, false)) << name.toStdString();
        // Created on first use and kept in the fixture, so a second report in the same test runs
        // from the same catalogue.
        if (!catalogue) catalogue.reset(CreateDataModule<TDMREPAuswahlRuvexa>(nullptr));
        // The cast gives null both when no window comes back and when it is of another class. The
        // test is then marked as failed and gets an empty text, on which a check that something is
        // absent would still pass.
        auto* wizard = dynamic_cast<TWIZJournal*>(catalogue->RunReportByName(name));
        if (!wizard) {
            ADD_FAILURE() << "kein Journalassistent für " << name.toStdString();
            return {};
        }
        wizard->resize(1366, 768);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
        wizard->EDMandant->SetText(s("1"));
        wizard->FRZeitraum->EDVonDatum->SetDate(QDate(2024, 3, 1));
        // Only the start date and the month name are entered. The end, 31.03.2024, which the
        // headings must show, is not typed in anywhere here.
        wizard->FRZeitraum->DBMonat->setCurrentText(s("März"));
        wizard->FRKonto->DBKontoNr->SetText(QString());
        wizard->BtnNext->click();
        // The step forward must reach the list page. The collected message boxes are printed on
        // failure, since a message from the wizard would explain why it stayed where it was.
        EXPECT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << boxes.join(u'|').toStdString();
        EXPECT_TRUE(wizard->BtnPreview->isEnabled()) << boxes.join(u'|').toStdString();
        wizard->BtnPreview->click();
        // Reads the report that the click on the preview button has just prepared, so it has to
        // come after that click.
        return PreparedToText(name);
    }
};

} // namespace

TEST_F(JournalTemplateTest, BookingJournalListsTheBookingsOfThePeriod)
{
    const QString text = ueberAssistent(s("Buchungsjournal"));
    EXPECT_TRUE(text.contains(s("Zeitraum 01.03.2024 bis 31.03.2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Rechnung 10001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("KA-17")));
    // firm 2 is not of client 1; April is outside
    EXPECT_FALSE(text.contains(s("B-4711")));
    // Both absence checks would also hold for an empty text; the checks above for the invoice and
    // for KA-17 (B2 of 20.03.2024) rule that out.
    EXPECT_FALSE(text.contains(s("KA-18")));
}

TEST_F(JournalTemplateTest, DailyBalancesPerDayAndCounterAccount)
{
    const QString text = ueberAssistent(s("FIBU-Tagessalden"));
    EXPECT_TRUE(text.contains(s("Zeitraum 01.03.2024 bis 31.03.2024"))) << text.toStdString();
    // The day of B2, the payment of 120,00 from Kunden 2000 to Bank 2800.
    EXPECT_TRUE(text.contains(s("20.03.2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Haben an"))) << text.toStdString();
}

TEST_F(JournalTemplateTest, AccountJournalWithIncomeExpenditureColumns)
{
    const QString text = ueberAssistent(s("FIBU-EA-Rechnung"));
    EXPECT_TRUE(text.contains(s("Zeitraum 01.03.2024 bis 31.03.2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("2800 Bank"))) << text.toStdString();
    // Account 4000 is credited by B1 and B5 in March. Its name is not among the rows of
    // JournalTestSupport.h, which add only accounts 2800 and 7600, so it has to be in the database
    // already.
    EXPECT_TRUE(text.contains(s("4000 Erlöse Kehrgebühren"))) << text.toStdString();
}

TEST_F(JournalTemplateTest, BookingSumsFromTheCallingWindow)
{
    ASSERT_TRUE(dm->ImportReport(journalVorlagen(), s("Buchungssummen"), false));
    // Stands in for the window that would normally call the report. It has to exist with its
    // handler set before PrintToText runs, and stay alive until that returns.
    TZPMessageSource fenster(nullptr, mm->ZP());
    fenster.SetOnMessage([](TZPMessage& Mess) {
        if (Mess.Msg != MSG_GET_CURRENT_KEY) return;
        // The month is answered as a pair of first and last moment; the end at 23:59:59 keeps
        // bookings of 31 March inside the range.
        if (Mess.Value.toString() == u"MONAT")
            Mess.Value = QVariantList{s("01.03.2024 00:00:00"), s("31.03.2024 23:59:59")};
        else if (Mess.Value.toString() == u"FIRMA")
            Mess.Value = s("1");
        else
            return;
        // Reached only for the two keys answered above. Other messages and keys return earlier
        // with Result and Handled untouched.
        Mess.Result = 1;
        Mess.Handled = true;
    });
    const QString text = PrintToText(s("Buchungssummen"), nullptr, true);
    EXPECT_TRUE(text.contains(s("Zeitraum 01.03.2024 bis 31.03.2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Soll an"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("4000 Erlöse Kehrgebühren"))) << text.toStdString();
}
