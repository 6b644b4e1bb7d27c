// "Serienbriefe erstellen" as the menu opens it: its own sweep-list module, the serial-letter panel open
// at once, "Serienbrief Erstellen" one page on; the window as a clerk sees it (screenshot).
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "platform/core/BuildPaths.h"
#include "reports/modules/DatenFRKehrliste.h"
#include "reports/modules/ReportModuleClasses.h"
#include "reports/modules/WizardFRSerienbrief.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/search/FrameGridSerienbrief.h"

#include <QDir>
#include <QFrame>
#include <QPointer>
#include <QTest>

// Registrations go through static calls and so outlast a test object; what SetUp puts in, TearDown
// takes out again.
class WizardSerienbriefTest : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Option 1 is the year that the measurement report's filter compares with, so it is pinned
        // here before any window or module is created.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        RegisterSerienbriefGrid();
        RegisterReportModules();
    }
    void TearDown() override
    {
        // The window goes first, while its classes are still registered. If the test stopped
        // before making one, or the window is already gone, the pointer is null and delete does
        // nothing.
        delete wizard.data();
        UnregisterReportModules();
        ClassRegistry<TSelectionGridCreator>::Unregister(QStringLiteral("TFRGridSerienbrief"));
        ModuleDatabaseTest::TearDown();
    }
    QPointer<QWidget> wizard;
};

TEST_F(WizardSerienbriefTest, TheMenusWindowOpensWithThePanelAndTheButtonMovesOnAPage)
{
    wizard = CreateWindowOfClass(QStringLiteral("TWIZFRSerienbriefe"), nullptr);
    // The cast gives null for a missing window and for one of another class, so the assertion must
    // precede every use of w.
    auto* w = qobject_cast<TWIZFRSerienbriefe*>(wizard.data());
    ASSERT_NE(w, nullptr) << "registered with the window factory under its class name";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Serienbriefe erstellen"));
    EXPECT_NE(dynamic_cast<TDMFRKehrliste*>(w->GetDataModule()), nullptr) << "its own sweep-list module";
    TFRGridSerienbrief* grid = w->SerienbriefGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->DataModule(), w->GetDataModule());

    w->resize(1366, 768);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(grid->BtnSerienbrief()->isChecked());
    // isHidden asks about the panel's own state, whereas isVisible would also depend on its
    // parents.
    EXPECT_FALSE(grid->PASerienbrief()->isHidden());
    EXPECT_EQ(w->BtnSerienbriefErstellen->text(), QStringLiteral("Serienbrief Erstellen"));

    EXPECT_EQ(w->PM->ActivePage(), w->TSBereich);
    // Fetched before the click, because afterwards the next page would be counted from the new
    // active one.
    QWidget* naechste = w->PM->GetNextPage();
    ASSERT_NE(naechste, nullptr);
    w->BtnSerienbriefErstellen->click();
    EXPECT_EQ(w->PM->ActivePage(), naechste);

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The limit of eight clicks ends the loop when the wizard gets stuck, and the check after it
    // then fails instead of the test hanging.
    for (int i = 0; i < 8 && w->PM->ActivePage() != w->TSListe; ++i)
        w->BtnNext->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_FALSE(w->BtnSerienbriefErstellen->isEnabled()) << "the list is the last page";
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/WizardSerienbriefe.png")));
}
