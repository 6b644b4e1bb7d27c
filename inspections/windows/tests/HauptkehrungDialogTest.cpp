// The dialog "Hauptkehrungsmonate" through its real widgets: the month order it returns after drags of
// the list, the panels that follow the choice, and the route planning's view of it by class name.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPListBox.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "inspections/windows/MessageHauptkehrung.h"
#include "planning/appointments/IHauptkehrung.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using Monate = std::array<int, 12>;

class HauptkehrungDialogTest : public ::testing::Test
{
protected:
    std::unique_ptr<TMSHauptkehrung> dialog = std::make_unique<TMSHauptkehrung>();

    int zeile() const { return dialog->LBHKMonate->sizeHintForRow(0); }
    // Drags the entry at Von and drops it at the given height of the list.
    void ziehe(int Von, int Hoehe)
    {
        dialog->LBHKMonate->setCurrentRow(Von);
        dialog->LBHKMonateStartDrag();
        dialog->LBHKMonateDragOver();
        dialog->LBHKMonateDragDrop(QPoint(5, Hoehe));
    }
    Monate ok()
    {
        dialog->BtnOK->click();
        EXPECT_EQ(dialog->result(), mrOk);
        return dialog->Monate();
    }
};

TEST_F(HauptkehrungDialogTest, OkWithoutChangeGivesTheInitialOrder)
{
    EXPECT_EQ(ok(), (Monate{7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1}));
}

TEST_F(HauptkehrungDialogTest, DragsReorderTheMonths)
{
    struct Fall
    {
        const char* was;
        int von;
        int hoehe; // in rows; a fraction of a row is inside that row
        Monate erwartet;
    };
    const Fall faelle[] = {
        {"January dropped on the top", 11, 0, {1, 7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12}},
        {"June dropped below the last entry goes to the end", 1, 40, {7, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1, 6}},
        {"March dropped on the third row", 7, 2, {7, 6, 3, 8, 5, 9, 4, 10, 11, 2, 12, 1}},
        {"the top entry cannot be dragged", 0, 5, {7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        dialog = std::make_unique<TMSHauptkehrung>();
        ziehe(fall.von, fall.hoehe * zeile() + zeile() / 2);
        EXPECT_EQ(ok(), fall.erwartet);
    }
}

TEST_F(HauptkehrungDialogTest, ADropOfTheListItselfMovesTheEntryOnce)
{
    dialog->show();
    QListWidget* liste = dialog->LBHKMonate;
    liste->setCurrentRow(11);
    QMimeData daten;
    daten.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
    const QPointF punkt(5, zeile() / 2);
    QDragEnterEvent eintritt(punkt.toPoint(), Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(liste->viewport(), &eintritt);
    EXPECT_TRUE(eintritt.isAccepted());
    QDropEvent ablage(punkt, Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(liste->viewport(), &ablage);
    ASSERT_EQ(liste->count(), 12);
    EXPECT_EQ(liste->item(0)->text(), QString::fromUtf8("Jänner"));
    EXPECT_EQ(liste->item(1)->text(), QStringLiteral("Juli"));
}

TEST_F(HauptkehrungDialogTest, PanelsFollowTheChoice)
{
    dialog->show();
    EXPECT_TRUE(dialog->RBTarif->isChecked());
    EXPECT_TRUE(dialog->PATarif->isVisible());
    EXPECT_FALSE(dialog->PAMonate->isVisible());
    dialog->RBMonate->click();
    EXPECT_TRUE(dialog->PAMonate->isVisible());
    EXPECT_FALSE(dialog->PATarif->isVisible());
    dialog->RBTarif->click();
    EXPECT_TRUE(dialog->PATarif->isVisible());
    EXPECT_FALSE(dialog->PAMonate->isVisible());
}

TEST_F(HauptkehrungDialogTest, TheRoutePlanningKeepsTheOrderBetweenUses)
{
    RegisterInspectionWindowsClasses();
    const THauptkehrungCreator creator = HauptkehrungRegistry::Find(QStringLiteral("TMSHauptkehrung"));
    ASSERT_TRUE(creator);
    QWidget fenster;
    std::unique_ptr<IHauptkehrung> seam = creator(&fenster);
    auto* gemacht = fenster.findChild<TMSHauptkehrung*>();
    ASSERT_TRUE(gemacht);
    seam->SetTitel(QStringLiteral("Hauptkehrung setzen für ALLE Objekte"));
    EXPECT_EQ(gemacht->LBTitle->text(), QStringLiteral("Hauptkehrung setzen für ALLE Objekte"));

    // first use: months chosen, January moved to the top
    QTimer::singleShot(0, gemacht, [gemacht] {
        gemacht->RBMonate->click();
        gemacht->LBHKMonate->setCurrentRow(11);
        gemacht->LBHKMonateStartDrag();
        gemacht->LBHKMonateDragDrop(QPoint(1, 1));
        gemacht->BtnOK->click();
    });
    ASSERT_TRUE(seam->Ausfuehren());
    EXPECT_TRUE(seam->MonateDirekt());
    EXPECT_EQ(seam->Monate(), (Monate{1, 7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12}));

    // second use: the order stands; the tariff choice with overwrite; Cancel answers false
    QTimer::singleShot(0, gemacht, [gemacht] {
        EXPECT_EQ(gemacht->LBHKMonate->item(0)->text(), QString::fromUtf8("Jänner"));
        gemacht->RBTarif->click();
        gemacht->CBOverwrite->setChecked(true);
        gemacht->BtnOK->click();
    });
    ASSERT_TRUE(seam->Ausfuehren());
    EXPECT_FALSE(seam->MonateDirekt());
    EXPECT_TRUE(seam->Ueberschreiben());
    QTimer::singleShot(0, gemacht, [gemacht] { gemacht->BtnCancel->click(); });
    EXPECT_FALSE(seam->Ausfuehren());

    seam.reset();
    EXPECT_FALSE(fenster.findChild<TMSHauptkehrung*>());
}

TEST_F(HauptkehrungDialogTest, FitsTheSmallScreen)
{
    dialog->LBTitle->setText(QStringLiteral("Hauptkehrung setzen für Route R1"));
    dialog->RBMonate->click();
    dialog->show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(dialog.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(dialog.get(), QStringLiteral("Hauptkehrungsmonate")));
    dialog->RBTarif->click();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(dialog.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(dialog.get(), QStringLiteral("Hauptkehrungsmonate Tarif")));
}

} // namespace
