// The tools window of the work list headless with a recording callback: the value arrays of each page,
// the click switches, the buttons around a run, the list kinds and month labels, the running number and
// the appointment results; its layout at 1366×768 and a screenshot under build/screenshots/.
#include "admin/tools/AdminToolsClasses.h"
#include "admin/tools/FormBearbTools.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/core/BuildPaths.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameDatumMitUhrzeit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Reads the literal as UTF-8, so that umlauts and the line breaks of the expected texts compare
// exactly with what the widgets show.
QString bt(const char* text)
{
    return QString::fromUtf8(text);
}

// One call of the window's callback as it was recorded. all tells the button for every row (true)
// from the one for the marked rows (false).
struct BearbCall
{
    int code;
    QVariantList value;
    bool all;
};

// Makes the window through the neighbour registry and stands in for the work list. The callback
// records each call first, then runs the during hook, then returns answer, so a test can look into
// the middle of a run and choose how it ends.
class BearbToolsTest : public ::testing::Test
{
public:
    // Owns the window through its interface; w is the same object seen as its own class and dies
    // with it.
    std::unique_ptr<IBearbTools> made;
    TFOBearbTools* w = nullptr;
    QList<BearbCall> calls;
    QStringList boxes;
    // What the callback reports back to the window; false makes the window show an error box.
    bool answer = true;
    // Runs inside the callback, that is while the window still counts the action as running. Left
    // empty, nothing extra happens.
    std::function<void()> during;

    void SetUp() override
    {
        // The clock has to be fixed before the window is made, because start values are taken from
        // it: with 15 March 2026 as today the sweep date starts on 16 March.
        SetProgramClock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
        // Boxes are recorded and answered at once; a real modal box would hold up the headless
        // run.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return mrOk;
        });
        // CreateNeighbour finds the class by its name, so the registration must come first.
        RegisterAdminToolsClasses();
        made.reset(CreateNeighbour<IBearbTools>(bt("TFOBearbTools"), nullptr));
        w = dynamic_cast<TFOBearbTools*>(made.get());
        ASSERT_NE(w, nullptr);
        w->SetCallback([this](int code, const QVariantList& value, bool all) {
            calls << BearbCall{code, value, all};
            if (during) during();
            return answer;
        });
        // This list kind shows both the page for moving appointments and the field for the
        // appointment type, so the tests can reach all pages.
        w->SetListKind(bt("NavPanTermin"));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        // The window goes first, while the clock and the box function it may still use are in
        // place. The box function captures this fixture and must not outlive it.
        made.reset();
        SetMessageDlgFunction(nullptr);
        SetProgramClock(nullptr);
    }
    void page(QWidget* p) { w->PageControl->setCurrentWidget(p); }
};

// The cases build on each other: every set changes only what differs from the state before, so the
// 3 days of the first case are still there in the second and third, and the order of the table
// matters.
TEST_F(BearbToolsTest, MarkedSendsTheArrayOfTheActivePage)
{
    w->EDDatum->SetDate(QDate(2026, 4, 1));
    w->FRDatumTermin1->EDDatum->SetDate(QDate(2026, 3, 16));
    w->FRDatumTermin1->EDVonZeit->SetTime(QTime(8, 0));
    w->FRDatumSonder->EDDatum->SetDate(QDate(2026, 5, 2));
    // Midnight stands for no time. The special appointment therefore sends the bare date and a
    // null start, while its end 09:30 is sent as the number 930.
    w->FRDatumSonder->EDVonZeit->SetTime(QTime(0, 0));
    w->FRDatumSonder->EDBisZeit->SetTime(QTime(9, 30));
    w->EDBezeichnung->setEditText(bt("Prüfung"));
    w->SetPeriode(12);
    w->EDKB1->setText(bt("W"));
    w->EDKB2->setValue(40);
    const QVariant null;
    const struct
    {
        const char* name;
        std::function<void()> set;
        int code;
        QVariantList expected;
    } cases[] = {
        {"relative 3 days, no time, no employee",
         [&] {
             // The date of the absolute mode goes along in relative mode too. With the time box
             // off, both time places stay null.
             page(w->TSVerschieben);
             w->EDTage->setValue(3);
         },
         20,
         {true, 0, 3, bt("01.04.2026"), null, null, QString(), false, false}},
        {"absolute with time and Fix",
         [&] {
             // Here the start time travels inside the date text, "01.04.2026 07:30", and both time
             // places are null although 08:00 is set as the end. The last two values follow
             // CBUhrzeit and CBFix.
             w->PCModus->setCurrentIndex(1);
             w->CBUhrzeit->setChecked(true);
             w->CBFix->setChecked(true);
             w->EDVonZeit->SetTime(QTime(7, 30));
             w->EDBisZeit->SetTime(QTime(8, 0));
         },
         20,
         {true, 1, 3, bt("01.04.2026 07:30"), null, null, QString(), true, true}},
        {"relative with times, from 00:00 as Null",
         [&] {
             // The end time 08:00 is left from the case before and now appears as 800. The start
             // at 00:00 becomes null and adds no time to the date text.
             w->PCModus->setCurrentIndex(0);
             w->CBFix->setChecked(false);
             w->EDVonZeit->SetTime(QTime(0, 0));
         },
         20,
         {true, 0, 3, bt("01.04.2026"), null, 800, QString(), true, false}},
        {"sweep date",
         [&] { page(w->TSKehrtermin); },
         21,
         {bt("16.03.2026 08:00"), QString(), 1, 30, true, 3}},
        {"sweep date, raise by minutes, up to month 0",
         [&] {
             // The third place is the chosen way of setting the duration: 1 for RBBerechnen, which
             // is checked at the start, and 2 for RBErhoehen. The minutes follow it.
             w->RBErhoehen->setChecked(true);
             w->EDMin->setValue(45);
             w->EDBisMonat->setValue(0);
             w->CBPlanleistung->setChecked(false);
         },
         21,
         {bt("16.03.2026 08:00"), QString(), 2, 45, false, 0}},
        {"special appointment",
         [&] { page(w->TSSondertermin); },
         23,
         {bt("02.05.2026"), QString(), null, 930, bt("Prüfung"), null, 12, true}},
        {"renumbering +10", [&] { page(w->TSSortierung); }, 25, {false, 1, bt("W"), 40, 3, false}},
        {"clearing the tour order",
         [&] {
             // The second value is the index of the action, and the fifth is the number shown in
             // EDAnzNullen rather than its index: entry 3 sends 5. The last value turns true with
             // RBTourfolge. The first is false because this is a single run and not a switch that
             // was turned on.
             w->RBTourfolge->setChecked(true);
             w->RBAktion->setCurrentIndex(3);
             w->EDAnzNullen->setCurrentIndex(3);
         },
         25,
         {false, 3, bt("W"), 40, 5, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        // Cleared after the set step, so that only the click on the button is counted.
        calls.clear();
        EXPECT_EQ(w->GetActionCode(), c.code);
        w->BtnSingle->click();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].code, c.code);
        EXPECT_FALSE(calls[0].all);
        EXPECT_EQ(calls[0].value, c.expected);
    }
    EXPECT_EQ(w->RBAktion->itemText(3), bt("Tourfolge löschen"));
    calls.clear();
    w->BtnAll->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].all);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(BearbToolsTest, ButtonsAroundARunAndTheFixedErrorText)
{
    page(w->TSVerschieben);
    bool cancelShown = false, poolShown = true;
    int nested = 0;
    // Looks at the buttons from within the callback, the only moment at which Cancel takes the
    // place of the pool button.
    during = [&] {
        cancelShown = w->BtnCancel->isVisible();
        poolShown = w->BtnDeletePool->isVisible();
        // The counter allows a single nested click. Should the window let it through, the test
        // would fail on the number of calls instead of recursing without end.
        if (nested++ == 0) w->BtnSingle->click(); // ignored while the action runs
    };
    answer = false;
    w->BtnSingle->click();
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(poolShown);
    EXPECT_EQ(calls.size(), 1);
    EXPECT_FALSE(w->BtnCancel->isVisible());
    EXPECT_TRUE(w->BtnDeletePool->isVisible());
    EXPECT_EQ(boxes, QStringList{TFOBearbTools::kAktionFehler});
    EXPECT_EQ(
        TFOBearbTools::kAktionFehler,
        bt("Aktion kann nicht ausgeführt werden.\r\nEventuell passt die Aktion nicht zur ausgewählten Liste! "
           "\r\n(Kein Termin!?)"));
    // The work list's last message takes the place of the fixed text; a failure inside brings the buttons
    // back.
    during = [&] {
        // The message is stored first and the exception follows out of the callback. The window
        // has to catch it itself, since an exception may not pass through Qt's signal delivery,
        // and has to show exactly one box.
        w->ShowTerminResult(false, bt("Datum muss in der Zukunft liegen!"), 0);
        throw std::runtime_error("Abbruch der Liste");
    };
    boxes.clear();
    w->BtnSingle->click();
    EXPECT_FALSE(w->BtnCancel->isVisible());
    EXPECT_TRUE(w->BtnDeletePool->isVisible());
    ASSERT_EQ(boxes.size(), 1);
    // The hook still throws, so it must go before the next clicks.
    during = nullptr;
    // Cancel, empty the pool, F2.
    calls.clear();
    answer = true;
    // Cancel is hidden at this point, but click() only asks whether a button is enabled. None of
    // these three actions depends on the active page, so their arrays are empty.
    w->BtnCancel->click();
    w->BtnDeletePool->click();
    QTest::keyClick(w, Qt::Key_F2);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].code, 0);
    EXPECT_EQ(calls[1].code, 22);
    EXPECT_EQ(calls[2].code, -1);
    for (const auto& c : calls)
        EXPECT_TRUE(c.value.isEmpty());
}

// A switch sends its array when it is turned on and again when it is turned off; the first value
// carries the new state.
TEST_F(BearbToolsTest, SwitchesSendTheirArraysAndTurnOff)
{
    w->FRDatumSonder->EDDatum->SetDate(QDate(2026, 5, 2));
    w->EDKB1->setText(bt("K"));
    w->EDKB2->setValue(7);
    page(w->TSKehrtermin);
    // This switch sends the numbering fields "K", 7 and 3 of the sorting page as well, with 5 in
    // the place where the numbering switch has the index of its action.
    w->BtnChangedatum->click();
    page(w->TSSondertermin);
    // The array of this switch names the action code of its page, 23, right after the state, and
    // carries the date of the special appointment further back.
    w->BtnChangeSonderTermin->click();
    page(w->TSSortierung);
    w->BtnSetKehrblatt->click();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].code, 24);
    EXPECT_EQ(calls[0].value, (QVariantList{true, 5, bt("K"), 7, 3, false}));
    EXPECT_EQ(calls[1].value, (QVariantList{true, 23, QString(), QVariant(), QString(), bt("02.05.2026"),
                                            QVariant(), QVariant()}));
    EXPECT_EQ(calls[2].value, (QVariantList{true, 1, bt("K"), 7, 3, false}));
    // A page change turns numbering off; closing turns every switch off.
    calls.clear();
    // Just one call arrives, so leaving the sorting page turns off the numbering switch and leaves
    // the other two alone until the window closes.
    page(w->TSKehrtermin);
    EXPECT_FALSE(w->BtnSetKehrblatt->isChecked());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].value.value(0), QVariant(false));
    w->close();
    EXPECT_FALSE(w->BtnChangedatum->isChecked());
    EXPECT_FALSE(w->BtnChangeSonderTermin->isChecked());
    // A refused switch shows the fixed text.
    answer = false;
    // The window was closed above and is shown again. Comparing the whole list of boxes also
    // proves that no earlier click in this test raised one.
    w->show();
    w->BtnSetKehrblatt->click();
    EXPECT_EQ(boxes, QStringList{TFOBearbTools::kAktionFehler});
}

TEST_F(BearbToolsTest, RunningNumberListKindsMonthsAndResults)
{
    // +10 after row 40 → 50; +1 → 41; clearing keeps it.
    for (const auto& [aktion, erwartet] : {std::pair{1, 50}, {0, 41}, {2, 41}}) {
        w->RBAktion->setCurrentIndex(aktion);
        // A state that begins with 1 reports the number just given to a row, and the window works
        // out the next one from it; one that begins with 2 sets the numbering switch.
        w->ApplyListState({1, 40});
        EXPECT_EQ(w->EDKB2->value(), erwartet);
    }
    w->ApplyListState({2, true});
    EXPECT_TRUE(w->BtnSetKehrblatt->isChecked());

    const struct
    {
        // The second name is in lower case on purpose of the check: the list kind is recognised
        // whatever its case.
        const char* kind;
        bool verschieben, typ;
    } kinds[] = {
        {"NavPanAufgaben", true, false}, {"navpantermin", true, true}, {"NavPanObjekt", false, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        w->SetListKind(bt(k.kind));
        EXPECT_EQ(w->PageControl->isTabVisible(w->PageControl->indexOf(w->TSVerschieben)), k.verschieben);
        // isHidden is asked because the field lies on a page that is not in front; isVisible would
        // be false there for any list kind.
        EXPECT_EQ(!w->EDTermintyp->isHidden(), k.typ);
        EXPECT_EQ(!w->LblTermintyp->isHidden(), k.typ);
    }

    w->SetMonat(0);
    EXPECT_EQ(w->LblMonat->text(), bt("Nächste offene Kehrung wird eingeteilt"));
    w->SetMonat(1);
    EXPECT_EQ(w->LblMonat->text(), bt("Terminplanung für Jänner"));
    // The month is still 1, yet the label names the route: a route kind other than 0 goes before
    // the month.
    w->SetRouteKind(1);
    EXPECT_EQ(w->LblMonat->text(), bt("Terminplanung für Nebenroute"));
    w->SetRouteKind(2);
    w->SetMonat(3);
    EXPECT_EQ(w->LblMonat->text(), bt("Terminplanung für Sonderroute"));
    // Back to the main kind, so that month 3 counts again for the result texts below.
    w->SetRouteKind(0);

    w->FRDatumTermin1->EDVonZeit->SetTime(QTime(8, 0));
    w->FRDatumSonder->EDVonZeit->SetTime(QTime(9, 0));
    w->EDDauer->setValue(15);
    // Success moves both start times on, each by its own amount: the sweep date by the 30 minutes
    // passed in (08:00 to 08:30), the special appointment by its own duration of 15 (09:00 to
    // 09:15).
    w->ShowTerminResult(true, QString(), 30);
    EXPECT_EQ(w->FRDatumTermin1->EDVonZeit->GetTimeHHMM(), 830);
    EXPECT_EQ(w->FRDatumSonder->EDVonZeit->GetTimeHHMM(), 915);
    EXPECT_EQ(w->LblTerminErr->text(), bt("Termin eingeteilt"));
    EXPECT_EQ(w->LbLSonderErr->text(), bt("Termin eingeteilt"));
    // On failure the two pages word it differently: the sweep page builds its text from the month,
    // the special page shows the message it was given.
    w->ShowTerminResult(false, bt("Datum muss in der Zukunft liegen!"), 30);
    EXPECT_EQ(w->LblTerminErr->text(), bt("Keine Kehrung im März"));
    EXPECT_EQ(w->LbLSonderErr->text(), bt("Datum muss in der Zukunft liegen!"));
    EXPECT_EQ(w->LastMessage(), bt("Datum muss in der Zukunft liegen!"));
    w->SetMonat(0);
    w->ShowTerminResult(false, QString(), 0);
    EXPECT_EQ(w->LblTerminErr->text(), bt("Keine Kehrung vorgesehen"));
    w->SetPeriode(QVariant());
    EXPECT_TRUE(w->EDPeriode->text().isEmpty());
}

// Checks the untouched window, so no test step may come before these comparisons.
TEST_F(BearbToolsTest, StartValuesFitTheScreenAndScreenshot)
{
    EXPECT_EQ(w->windowTitle(), bt("Bearbeitungswerkzeug"));
    EXPECT_EQ(w->EDBisMonat->value(), 3);
    EXPECT_EQ(w->FRDatumTermin1->EDDatum->Date(), QDate(2026, 3, 16));
    EXPECT_EQ(w->EDTage->minimum(), -100);
    EXPECT_EQ(w->EDAnzNullen->currentText(), bt("3"));
    EXPECT_EQ(w->RBAktion->currentText(), bt("Neu Nummerieren (+10)"));
    EXPECT_TRUE(w->RBBerechnen->isChecked());
    // The minutes field stays hidden while RBBerechnen is chosen.
    EXPECT_FALSE(!w->EDMin->isHidden());
    EXPECT_TRUE(w->CBChangeTermin->isChecked());
    EXPECT_TRUE(w->CBBezUebernehmen->isChecked());
    EXPECT_FALSE(w->BtnCancel->isVisible());
    EXPECT_EQ(w->FormStorage()->AppStoragePath(), bt("FOBearbTool\\"));
    const QStringList zeiten = w->EDVonZeit->Items();
    EXPECT_EQ(zeiten.first(), bt("00:00"));
    // The evening part of the list is thinner: 20:00 is offered, 20:30 is not, and the last entry
    // is 23:00.
    EXPECT_TRUE(zeiten.contains(bt("20:00")));
    EXPECT_FALSE(zeiten.contains(bt("20:30")));
    EXPECT_EQ(zeiten.last(), bt("23:00"));
    const QString folder = ruvexa::BuildBinaryDir() + bt("/screenshots");
    QDir().mkpath(folder);
    for (QWidget* p : {w->TSVerschieben, w->TSKehrtermin, w->TSSondertermin, w->TSSortierung}) {
        // Qt shows only the current tab page, so each one is brought to the front before the
        // layout is measured.
        page(p);
        EXPECT_TRUE(layouttest::LayoutFaults(w).isEmpty())
            << layouttest::LayoutFaults(w).join(u'\n').toStdString();
    }
    page(w->TSVerschieben);
    // The time option is switched on for a further layout check, and the screenshot shows the
    // window in this state.
    w->CBUhrzeit->setChecked(true);
    EXPECT_TRUE(layouttest::LayoutFaults(w).isEmpty())
        << layouttest::LayoutFaults(w).join(u'\n').toStdString();
    EXPECT_TRUE(w->grab().save(folder + bt("/window-bearbtools.png")));
}

} // namespace
