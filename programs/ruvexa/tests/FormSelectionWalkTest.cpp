// The form selection as a clerk meets it in the installed program: it comes up beside the object window,
// shows the reports chosen under "Reports einstellen" once it is activated again, says so when preview
// is pressed with nothing chosen, and goes when the object window it prints from is closed.
#include "foundation/data/TDMDBConnect.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/InstalledProgram.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace formselectionwalk {

QWidget* shownWindowOf(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->inherits(className)) return w;
    return nullptr;
}

} // namespace formselectionwalk

TEST(FormSelectionWalk, TheFormSelectionFollowsTheChosenReportsAndGoesWithItsObjectWindow)
{
    using namespace clerk;
    using formselectionwalk::shownWindowOf;
    InstalledProgram program;
    ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                 << program.boxes.join('\n').toStdString();
    TMF* main = program.MainWindow();
    main->MenuItem(QStringLiteral("MENObjekt"))->trigger();
    layouttest::Settle();
    QWidget* objekt = shownWindowOf("TFOObjektAngebot");
    QPointer<QWidget> druck = shownWindowOf("TFODruck");
    ASSERT_NE(objekt, nullptr);
    ASSERT_FALSE(druck.isNull()) << "the form selection opens with the object window";
    auto* reports = druck->findChild<QListWidget*>(QStringLiteral("LBReports"));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->count(), 3) << "a new installation offers its offer, order and delivery note forms";

    // none chosen in "Reports einstellen": none listed once the window is active again
    SetOption(240, QString());
    bringToFront(objekt);
    bringToFront(druck);
    ASSERT_EQ(reports->count(), 0);

    // nothing chosen: the preview button says so instead of doing nothing
    program.boxes.clear();
    click(druck->findChild<QAbstractButton*>(QStringLiteral("SBPreview")));
    EXPECT_EQ(program.boxes,
              QStringList{QStringLiteral("Bitte zuerst einen Report oder eine Vorlage auswählen.")});

    // a report chosen meanwhile (as "Reports einstellen" stores it) is listed once the window is active
    const QVariantList first = fb::testing::firstColumn(
        TDMDBConnect::Global()->DB(),
        QStringLiteral("SELECT FIRST 1 ID FROM REPORT WHERE AKTIV = 'J' ORDER BY ID"));
    ASSERT_FALSE(first.isEmpty());
    SetOption(240, QString::number(first.value(0).toInt()) + u';');
    bringToFront(objekt);
    bringToFront(druck);
    EXPECT_EQ(reports->count(), 1);

    // the object window closed: the form selection, which prints its records, goes with it
    closeWindow(objekt);
    EXPECT_TRUE(QTest::qWaitFor([&druck] { return druck.isNull() || !druck->isVisible(); }))
        << "the form selection stayed after its object window was closed";
}
