// The appliance explorer enters a special work through the real dialog "Neue Sonderarbeit/Aufgabe
// anlegen", made by its class name as the explorer does when no other dialog is set.
#include "appliances/tests/ExplorerFixture.h"

#include "planning/appointments/DialogAufgabe.h"
#include "planning/appointments/PlanningClasses.h"
#include "shell/interfaces/WindowFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Creates a special work below a check in the appliance explorer, answers the modal dialog from a
// queued call, and compares both the dialog's presets and the resulting tree node.
class SonderarbeitExplorer : public ExplorerTest
{
};

TEST_F(SonderarbeitExplorer, TheDialogIsPresetFromTheCheckAndItsAnswersBecomeTheNewRecord)
{
    RegisterPlanningClasses();
    ASSERT_TRUE(IsWindowClassRegistered(s("TDlgAufgabeAnl")));
    QString vorbelegt;
    QString kategorie;
    bool durchgefuehrt = false;
    // NewNode blocks while the dialog is open, so the answers are queued first. The dialog does
    // not exist yet, hence qApp as context and the search for the active modal widget.
    QTimer::singleShot(0, qApp, [&] {
        auto* d = qobject_cast<TDlgAufgabeAnl*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // The presets are copied before they are overwritten; the checks follow after NewNode has
        // returned.
        vorbelegt = d->EDBezeichnung->currentText();
        kategorie = d->EDKategorie->currentText();
        durchgefuehrt = d->CBDurchgefuehrt->isChecked();
        d->EDBezeichnung->setEditText(s("Kontrolle"));
        d->EDFaellig->setText(s("01.07.2024"));
        d->BtnSpeichern()->click();
    });
    dm->NewNode(node(kCheck, 6), 6);
    EXPECT_EQ(vorbelegt, s("Reinigung"));
    EXPECT_EQ(kategorie, s("Sonderarbeit"));
    EXPECT_TRUE(durchgefuehrt);
    ASSERT_NE(view->Selected(), nullptr);
    const TNodeData* d = data(view->Selected());
    EXPECT_EQ(d->Level, 6);
    // The node shows the entered date and text, not the preset "Reinigung".
    EXPECT_EQ(view->Selected()->text(0), s("01.07.2024 Kontrolle"));
    EXPECT_EQ(parentOf(d->Key, 6), QString::number(kFeuer2));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

} // namespace
