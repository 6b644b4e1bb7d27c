// The period of the work list's appointments as a clerk chooses it in the installed program: a day in
// the month calendar, a week from it with Shift held, the same period in the date boxes behind
// "Von-Bis-Datum eingeben" and in the calendar of the mobile changes page; the list reads that period.
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/ZeitraumKalender.h"
#include "foundation/data/ZPDataSet.h"
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/InstalledProgram.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBox>
#include <gtest/gtest.h>

namespace worklistperiodwalk {

QWidget* shownWindowOf(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->inherits(className)) return w;
    return nullptr;
}

// A click on the navigation pane's page button of that caption.
void openPage(QWidget* window, const QString& caption)
{
    auto* pane = window->findChild<QToolBox*>(QStringLiteral("NavPanel"));
    ASSERT_NE(pane, nullptr);
    for (QAbstractButton* b :
         pane->findChildren<QAbstractButton*>(QStringLiteral("qt_toolbox_toolboxbutton")))
        if (b->text().remove(u'&') == caption) {
            clerk::click(b);
            layouttest::Settle();
            ASSERT_EQ(pane->itemText(pane->currentIndex()), caption);
            return;
        }
    FAIL() << "no page " << caption.toStdString();
}

} // namespace worklistperiodwalk

TEST(WorkListPeriodWalk, TheClerkChoosesTheAppointmentPeriodInTheCalendar)
{
    using namespace worklistperiodwalk;
    InstalledProgram program;
    ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                 << program.boxes.join('\n').toStdString();
    program.MainWindow()->MenuItem(QStringLiteral("MENBearbeitungsliste"))->trigger();
    layouttest::Settle();
    auto* liste = qobject_cast<TFOBasis*>(shownWindowOf("TFOObjektListe"));
    ASSERT_NE(liste, nullptr);
    auto* dm = qobject_cast<TDMObjektListe*>(liste->GetDataModule());
    ASSERT_NE(dm, nullptr);
    openPage(liste, QStringLiteral("Termine"));

    auto* kalender = liste->findChild<TZeitraumKalender*>(QStringLiteral("EDTZeitraum"));
    ASSERT_NE(kalender, nullptr);
    ASSERT_TRUE(kalender->isVisible());
    auto* tage = kalender->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(tage, nullptr);
    const QDate heute = kalender->selectedDate();
    const QModelIndex tag = tage->currentIndex();
    clerk::click(tage->viewport(), tage->visualRect(tag).center());
    // a week on with Shift (a week back when today stands in the calendar's last row)
    const bool vor = tag.row() + 1 < tage->model()->rowCount();
    const QModelIndex woche = tag.sibling(tag.row() + (vor ? 1 : -1), tag.column());
    const QDate erster = vor ? heute : heute.addDays(-7);
    const QDate letzter = vor ? heute.addDays(7) : heute;
    clerk::asTheProgram([&] {
        QTest::mouseClick(tage->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          tage->visualRect(woche).center());
    });
    layouttest::Settle();
    EXPECT_EQ(kalender->Von(), erster);
    EXPECT_EQ(kalender->Bis(), letzter);
    EXPECT_EQ(dm->TAMaster->FindParam(QStringLiteral("VONDAT"))->Value().toDate(), erster);
    EXPECT_EQ(dm->TAMaster->FindParam(QStringLiteral("BISDAT"))->Value().toDate(), letzter);

    // the date boxes take the calendar's place and show the period
    clerk::clickButton(liste, "Von-Bis-Datum eingeben");
    auto* von = liste->findChild<QDateEdit*>(QStringLiteral("EDTVonDatum"));
    auto* bis = liste->findChild<QDateEdit*>(QStringLiteral("EDTBisDatum"));
    ASSERT_TRUE(von && bis);
    EXPECT_TRUE(von->isVisible());
    EXPECT_FALSE(kalender->isVisible());
    EXPECT_EQ(von->date(), erster);
    EXPECT_EQ(bis->date(), letzter);

    // the mobile changes page shows the same period
    openPage(liste, QStringLiteral("MobileVexa"));
    auto* mobil = liste->findChild<TZeitraumKalender*>(QStringLiteral("EDMZeitraum"));
    ASSERT_NE(mobil, nullptr);
    EXPECT_TRUE(mobil->isVisible());
    EXPECT_EQ(mobil->Von(), erster);
    EXPECT_EQ(mobil->Bis(), letzter);
    EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join('\n').toStdString();
    clerk::closeWindow(liste);
}
