// The catalogue creates the measurement listing for wizard type 1110; both appliance pages saved as
// build/screenshots/wizard-kesseldaten.png and wizard-messung.png.
#include "appliances/tests/ApplianceWizardSupport.h"
#include "appliances/wizards/ApplianceWizardClasses.h"
#include "appliances/wizards/WizardMessung.h"
#include "appliances/wizards/WizardObjekteAuswahlKesselPreise.h"

#include "components/controls/ZPPageControl.h"
#include "platform/core/BuildPaths.h"
#include "reports/engine/ReportClassRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QTest>

using namespace appliancewizardtest;

namespace {

class ApplianceWizardClassesTest : public ApplianceWizardFixture
{
};

// Goes through the registry as the program does: register, look up the creator by number, create,
// then check the concrete type.
TEST_F(ApplianceWizardClassesTest, CatalogueMakesTheMeasurementListingForType1110)
{
    RegisterApplianceWizardClasses();
    TReportWizardCreator create = GetReportWizardClass(1110);
    // Asserted rather than expected, because the next line calls the creator.
    ASSERT_TRUE(create);
    std::unique_ptr<TWIZVater> wizard(create());
    auto* messung = dynamic_cast<TWIZMessung*>(wizard.get());
    ASSERT_NE(messung, nullptr);
    EXPECT_TRUE(messung->windowTitle().startsWith(s("Listung Messungen"))) << qPrintable(messung->windowTitle());
    EXPECT_NE(messung->LookupModule, nullptr);
}

// Shows the windows for real and checks that the wanted page is in front before grabbing it, since
// an image of the wrong page would still save without an error. The price page is saved as a third
// image, wizard-preisberechnung.png.
TEST_F(ApplianceWizardClassesTest, PagesAsScreenshots)
{
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));

    auto* kessel = openWizard<TWIZObjekteAuswahlKesselPreise>(kesselObjektSelect());
    kessel->setWindowTitle(s("Objektliste"));
    kessel->resize(760, 640);
    kessel->show();
    // The page is prepared and grabbed once the window is really on screen, because isVisible
    // below is true only for widgets whose parents are shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kessel));
    kessel->StartForReport(1);
    // CBKessel is clicked before its page is activated, and CBPreis likewise before the price page
    // further down.
    kessel->CBKessel->click();
    kessel->PM->SetActivePage(kessel->TSKessel);
    // Pending layout and paint events must run first, or the grab could show the previous page.
    QCoreApplication::processEvents();
    ASSERT_EQ(kessel->PM->ActivePage(), kessel->TSKessel);
    EXPECT_TRUE(kessel->CBBrennwert->isVisible());
    ASSERT_TRUE(kessel->grab().save(folder + s("/wizard-kesseldaten.png")));
    kessel->CBPreis->click();
    kessel->PM->SetActivePage(kessel->TSPreise);
    QCoreApplication::processEvents();
    ASSERT_TRUE(kessel->grab().save(folder + s("/wizard-preisberechnung.png")));

    // The measurement listing goes through the same steps in a window of its own.
    auto* messung = openWizard<TWIZMessung>(messungSelect());
    messung->resize(760, 560);
    messung->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(messung));
    messung->StartForReport(1);
    messung->PM->SetActivePage(messung->TSMessung);
    QCoreApplication::processEvents();
    ASSERT_EQ(messung->PM->ActivePage(), messung->TSMessung);
    EXPECT_TRUE(messung->CBPlausibel->isVisible());
    ASSERT_TRUE(messung->grab().save(folder + s("/wizard-messung.png")));
}

} // namespace
