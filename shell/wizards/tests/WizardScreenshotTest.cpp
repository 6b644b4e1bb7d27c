// The invoice wizard's range, filter and list pages, saved as build/screenshots/wizard-rechnung-*.png.
#include "shell/wizards/WizzardRechAuswahl.h"
#include "shell/wizards/tests/WizardFixture.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "platform/core/BuildPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QTest>

using namespace wizardtest;

namespace {

// Adds nothing to the fixture; the class gives the test its own suite name.
class WizardScreenshotTest : public WizardFixture
{
};

TEST_F(WizardScreenshotTest, InvoiceWizardPages)
{
    auto* w = openWizard<TWIZRechAuswahl>(rechnungSelect());
    w->setWindowTitle(QStringLiteral("Rechnungen drucken"));
    w->resize(760, 560);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->StartForReport(1);
    w->RGAuswahl->SetItemIndex(5);
    w->RGAuswahlClick();
    w->CBGedruckt->setChecked(true);
    w->CBDruckRechnung->setChecked(true);
    // The grey state leaves e-mail invoices unrestricted. Setting a check box from code emits no
    // clicked signal in Qt, so the handler is called directly.
    w->CBEmail->setCheckState(Qt::PartiallyChecked);
    w->CBEmailClick();

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder already exists, so a repeated run simply writes the
    // images again.
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Shot
    {
        QWidget* page;
        QWidget* shown; // a control the page must show
        const char* file;
    } shots[] = {{w->TSBereich, w->GBAuswahl, "wizard-rechnung-bereich.png"},
                 {w->TSFilter, w->RBExtra, "wizard-rechnung-filter.png"},
                 {w->TSListe, w->FRGrid, "wizard-rechnung-liste.png"}};
    QList<QImage> images;
    for (const Shot& s : shots) {
        w->PM->SetActivePage(s.page);
        // Lets pending layout and paint events run, so that the checks and the grab see the new
        // page.
        QCoreApplication::processEvents();
        ASSERT_EQ(w->PM->ActivePage(), s.page);
        // isVisible needs every parent to be shown too, so this also proves that the page is in
        // front.
        EXPECT_TRUE(s.shown->isVisible()) << s.file;
        const QPixmap shot = w->grab();
        ASSERT_TRUE(shot.save(folder + u'/' + QString::fromLatin1(s.file))) << s.file;
        images << shot.toImage();
    }
    // Neighbouring images must differ; equal ones would mean that the page change did not reach
    // the screen.
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[1], images[2]);
    // The list page shows the selection and offers preview and print.
    EXPECT_EQ(reportOf(w)->ids().size(), 6);
    EXPECT_TRUE(w->BtnVoransicht->isEnabled());
    EXPECT_FALSE(w->BtnErstellen->isVisible());
}

} // namespace
