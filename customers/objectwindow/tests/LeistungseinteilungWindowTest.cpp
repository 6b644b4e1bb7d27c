// The sweep service allocation window headless, with an assignment module that records what it is asked
// and a day of the test's choosing; a screenshot goes to build/screenshots/.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/planners/ZPCalendar.h"
#include "customers/objectwindow/FormLeistungseinteilung.h"
#include "customers/objectwindow/ILeistungsEinteilung.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/wizards/FrameMitarbeiter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Holds the window's half of the conversation: the window gets a plain pointer and the tests read
// these members directly. calls and shifts grow in the order of the requests, while the setters
// keep the last value they were given.
class FakeEinteilung : public ILeistungsEinteilung
{
public:
    struct Call
    {
        int kind;
        QDateTime termin;
    };
    QList<Call> calls;
    // Work time in minutes that EinteilenObjekt returns. With 45 the window's time box moves from
    // 08:00 to 08:45.
    int minuten = 45;
    // Answer of Stopped(). EinteilenObjekt does not look at it, so the window has to ask for it
    // itself to notice a locked property.
    bool stopped = false;
    bool nichtFaellig = false;
    bool kehrung = false;
    bool planleistung = false;
    QList<bool> shifts;
    QString mitarbeiter;
    data::MemTable leistungen;

    // Builds the columns that the colour test fills in: flags of one letter, J or N, the planning
    // month as a number and KZ1 to KZ12 for the months. The fields have to be defined before
    // CreateDataSet, which builds the table from them.
    FakeEinteilung()
    {
        leistungen.FieldDefs().Add(QStringLiteral("OK"), data::FieldType::String, 1);
        leistungen.FieldDefs().Add(QStringLiteral("TARIF"), data::FieldType::String, 20);
        leistungen.FieldDefs().Add(QStringLiteral("KEHRUNGERLEDIGT"), data::FieldType::String, 1);
        leistungen.FieldDefs().Add(QStringLiteral("KEHRUNGDURCHFUEHREN"), data::FieldType::String, 1);
        leistungen.FieldDefs().Add(QStringLiteral("BEARBEITET"), data::FieldType::String, 1);
        leistungen.FieldDefs().Add(QStringLiteral("EINTEILMONAT"), data::FieldType::Integer);
        for (int m = 1; m <= 12; ++m)
            leistungen.FieldDefs().Add(QStringLiteral("KZ%1").arg(m), data::FieldType::String, 1);
        leistungen.CreateDataSet();
    }

    // Adds one line and clears nothing, so a day list that piles up old days would show in its
    // count.
    void LoadTagesTermine(QStringList& Lines, const QDate& Tag) override
    {
        Lines << QStringLiteral("08:00 W1 Gruber (%1)").arg(Tag.toString(QStringLiteral("dd.MM.")));
    }
    // Notes the call before it answers, so a test can check the day and time of a run as well as
    // its effect on the time box.
    int EinteilenObjekt(int Kind, const QDateTime& Termin) override
    {
        calls << Call{Kind, Termin};
        return minuten;
    }
    bool Stopped() const override { return stopped; }
    void SetNichtFaellig(bool On) override { nichtFaellig = On; }
    void ShiftEinteilMonat(bool Left) override { shifts << Left; }
    void SetVerschieben(bool Kehrung, bool Planleistung) override
    {
        kehrung = Kehrung;
        planleistung = Planleistung;
    }
    // Three codes give the stepping test a middle and an end: one step from A reaches B, five more
    // stop at C.
    QStringList MitarbeiterListe() const override { return {"A", "B", "C"}; }
    void SetMitarbeiter(const QString& Code) override { mitarbeiter = Code; }
    QString MitarbeiterText() const override { return QStringLiteral("Mitarbeiter ") + mitarbeiter; }
    QByteArray MitarbeiterKalender() const override { return {}; }
    data::DataSet* Leistungen() override { return &leistungen; }
};

class LeistungseinteilungWindowTest : public ::testing::Test
{
public:
    QStringList boxes;
    FakeEinteilung modul;
    // The window's "today". The tests choose their days around 15 March 2026, and a test may
    // change it while the window is open.
    QDate heute{2026, 3, 15};
    std::unique_ptr<TFOLeistungseinteilung> window;

    void SetUp() override
    {
        // Message boxes would wait for a user. Here the text is noted in boxes and the box counts
        // as answered with OK.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        // The shell parts are registered before the window is made and taken back in TearDown
        // after it is gone, so they are there during its whole life.
        RegisterMitarbeiterFrame();
        RegisterLoadObjekteGrid();
        window.reset(TFOVater::CreateForm<TFOLeistungseinteilung>(nullptr, &modul));
        // The lambda reads the member at the time of the call, so setting heute in a test moves
        // the window's day without a further call.
        window->Heute = [this] { return heute; };
        window->OptionChanged(1, 2026);
    }
    void TearDown() override
    {
        // The window goes first: it holds a pointer to modul and a lambda on this fixture. The
        // message function is reset as well, because it captures the fixture too and would outlive
        // it.
        window.reset();
        RegisterShellPart<IMitarbeiterFrame>(QStringLiteral("TFRMitarbeiter"), {});
        UnregisterLoadObjekteGrid();
        SetMessageDlgFunction(nullptr);
    }
    // setText does not count as leaving the field, so the exit handler that takes over the day is
    // called by hand.
    void typeDay(const char* ddmm)
    {
        window->EDPlandatum->setText(QString::fromLatin1(ddmm));
        window->EDPlandatumExit();
    }
};

TEST_F(LeistungseinteilungWindowTest, AssigningNeedsADayThatHasNotPassed)
{
    const QString fehler = QStringLiteral("Es wurde noch kein Tag zur Einteilung ausgewählt.");
    window->CheckEingabe(1); // no day
    EXPECT_TRUE(window->EingabeFehler());

    window->SetPlanTag(QDate(2026, 3, 16));
    // 16 March was still ahead when it was set. Moving today to the 17th makes it a past day
    // behind the window's back, so the check has to compare again when the run starts and not rely
    // on SetPlanTag.
    heute = QDate(2026, 3, 17); // left open overnight
    window->RunAbbrechen = false;
    window->CheckEingabe(1);
    EXPECT_TRUE(window->EingabeFehler()) << "a run over several objects stops";
    // Both refusals show the same text, one box for the missing day and one for the passed day,
    // and neither reaches the module.
    EXPECT_EQ(boxes, (QStringList{fehler, fehler}));
    EXPECT_TRUE(modul.calls.isEmpty());

    window->SetPlanTag(heute);
    window->CheckEingabe(1);
    EXPECT_FALSE(window->EingabeFehler());
    ASSERT_EQ(modul.calls.size(), 1);
    // CheckEingabe(1) arrives as kind 0 and, in the time test, CheckEingabe(2) as kind 1. Without
    // a chosen time the appointment lies at midnight.
    EXPECT_EQ(modul.calls.at(0).kind, 0);
    EXPECT_EQ(modul.calls.at(0).termin, QDateTime(heute, QTime(0, 0)));

    modul.stopped = true; // the property is locked in another window
    window->CheckEingabe(1);
    EXPECT_TRUE(window->EingabeFehler());
}

TEST_F(LeistungseinteilungWindowTest, ATypedDayThatHasPassedIsPlannedNextYear)
{
    // Seen from 15 March 2026: 1 January has passed and moves to 2027, 15 March is today and still
    // counts, 20 June lies ahead and keeps the year.
    const struct
    {
        const char* typed;
        QDate planned;
    } cases[] = {{"0101", QDate(2027, 1, 1)}, {"1503", QDate(2026, 3, 15)}, {"2006", QDate(2026, 6, 20)}};
    for (const auto& c : cases) {
        typeDay(c.typed);
        EXPECT_EQ(window->PlanTag(), c.planned) << c.typed;
        EXPECT_EQ(window->EDPlandatum->text(), c.planned.toString(QStringLiteral("ddMM"))) << c.typed;
    }
    // Three days were planned one after the other, yet the list holds a single line: the lines of
    // the earlier days are gone.
    EXPECT_EQ(window->LBListe->count(), 1);
    EXPECT_TRUE(window->LblDatum->text().endsWith(QStringLiteral(", Samstag, 20.06.2026")));

    typeDay("3102"); // no such day: nothing changes
    EXPECT_EQ(window->PlanTag(), QDate(2026, 6, 20));
    // The step starts from the text in the field and not from the planned day. With "3102" still
    // in it the click has no effect; once "2006" is back, the same click leads to 21 June.
    window->UDDatumClick(1); // the invalid text steps nowhere
    EXPECT_EQ(window->PlanTag(), QDate(2026, 6, 20));
    window->EDPlandatum->setText(s("2006"));
    window->UDDatumClick(1);
    EXPECT_EQ(window->PlanTag(), QDate(2026, 6, 21));
    // The move is twelve months once, not repeated until the day lies ahead: 28 February 2025 is
    // still before the test's today.
    window->SetPlanTag(QDate(2024, 2, 29)); // twelve months on, to the month's last day
    EXPECT_EQ(window->PlanTag(), QDate(2025, 2, 28));
}

TEST_F(LeistungseinteilungWindowTest, TheTimeMovesOnByTheWorkTimeUnlessMidnight)
{
    window->SetPlanTag(QDate(2026, 4, 1));
    window->EDUhrzeit->setEditText(QStringLiteral("08:00"));
    window->CheckEingabe(1);
    ASSERT_FALSE(window->EingabeFehler());
    // 08:00 plus the module's 45 minutes gives 08:45 for the next property, while the recorded
    // call carries the start, 08:00.
    EXPECT_EQ(window->EDUhrzeit->currentText(), QStringLiteral("08:45"));
    EXPECT_EQ(modul.calls.last().termin, QDateTime(QDate(2026, 4, 1), QTime(8, 0)));

    // Midnight stands for a day without a time, so the 45 minutes are not added and the box stays
    // at 00:00.
    window->EDUhrzeit->setEditText(QStringLiteral("00:00"));
    window->CheckEingabe(1);
    ASSERT_FALSE(window->EingabeFehler());
    EXPECT_EQ(window->EDUhrzeit->currentText(), QStringLiteral("00:00"));

    window->CheckEingabe(2);
    ASSERT_FALSE(window->EingabeFehler());
    EXPECT_EQ(modul.calls.size(), 3);
    EXPECT_EQ(modul.calls.last().kind, 1);
}

TEST_F(LeistungseinteilungWindowTest, UntickingTheSweepMoveUntickesThePlannedMoveToo)
{
    window->CBKehrungVerschieben->click();
    window->CBPlanleistungVerschieben->click();
    EXPECT_TRUE(modul.kehrung && modul.planleistung);
    // The second box depends on the first. One click has to clear both, and the module has to hear
    // of both, since SetVerschieben passes the two states together.
    window->CBKehrungVerschieben->click();
    EXPECT_FALSE(window->CBPlanleistungVerschieben->isChecked());
    EXPECT_FALSE(modul.kehrung || modul.planleistung);

    // The selection message of the property list ticks the box from outside. The module's flag
    // shows that the tick was passed on as a click would be.
    TZPMessage selection;
    selection.Msg = MSG_OBJEKT_SELECTION;
    selection.Value = QVariantList{1, 1};
    window->ZPSourceMessage(selection);
    EXPECT_TRUE(window->CBNichtFaellig->isChecked());
    EXPECT_TRUE(modul.nichtFaellig);
}

TEST_F(LeistungseinteilungWindowTest, MonthButtonsAndEmployeeBoxReachTheModule)
{
    window->BtnMonatLinks->click();
    window->BtnMonatRechts->click();
    // The argument tells whether the shift goes left, so the left button gives true and the right
    // one false.
    EXPECT_EQ(modul.shifts, (QList<bool>{true, false}));
    window->SetPlanTag(QDate(2026, 5, 4));
    window->UDMitarbeiterClick(1);
    EXPECT_EQ(modul.mitarbeiter, QStringLiteral("B"));
    EXPECT_TRUE(window->LblDatum->text().startsWith(QStringLiteral("Mitarbeiter B, Montag, 04.05.2026")));
    // Five steps on from B would leave the list of three codes; the box stops at the last one
    // instead of wrapping round.
    window->UDMitarbeiterClick(5);
    EXPECT_EQ(window->EDMitarbeiter->currentText(), QStringLiteral("C"));
}

TEST_F(LeistungseinteilungWindowTest, ServiceRowsAreColouredByTheirStateAndPlanningMonth)
{
    // The rows show which state wins. A finished sweep takes the caption colour although it is
    // also due; an edited row is red until OK is J; a row not to be carried out is grey.
    const QPalette palette;
    const struct
    {
        const char* erledigt;
        const char* durchfuehren;
        const char* bearbeitet;
        const char* ok;
        QColor font;
    } cases[] = {
        {"J", "J", "N", "N", ActiveCaptionColor()},
        {"N", "J", "J", "N", Qt::red},
        {"N", "J", "N", "N", palette.color(QPalette::WindowText)},
        {"N", "J", "J", "J", palette.color(QPalette::WindowText)},
        {"N", "N", "N", "N", Qt::gray},
    };
    for (const auto& c : cases) {
        // The table is emptied for each case so that the appended row is the current one, which is
        // the row LeistungFarbe reads.
        modul.leistungen.EmptyTable();
        modul.leistungen.Append();
        modul.leistungen.FieldByName(QStringLiteral("KEHRUNGERLEDIGT"))
            ->SetValue(QString::fromLatin1(c.erledigt));
        modul.leistungen.FieldByName(QStringLiteral("KEHRUNGDURCHFUEHREN"))
            ->SetValue(QString::fromLatin1(c.durchfuehren));
        modul.leistungen.FieldByName(QStringLiteral("BEARBEITET"))
            ->SetValue(QString::fromLatin1(c.bearbeitet));
        modul.leistungen.FieldByName(QStringLiteral("OK"))->SetValue(QString::fromLatin1(c.ok));
        modul.leistungen.FieldByName(QStringLiteral("EINTEILMONAT"))->SetValue(4);
        modul.leistungen.Post();
        EXPECT_EQ(LeistungFarbe(modul.leistungen, s("TARIF"), palette).Font, c.font)
            << c.erledigt << c.bearbeitet;
    }
    // Reads the row the loop left behind. Its planning month is 4, so the column KZ4 gets the
    // green background and KZ5 keeps none.
    EXPECT_EQ(LeistungFarbe(modul.leistungen, s("KZ4"), palette).Background, QColor(0xC0, 0xDC, 0xC0));
    EXPECT_FALSE(LeistungFarbe(modul.leistungen, s("KZ5"), palette).Background.isValid());
}

TEST_F(LeistungseinteilungWindowTest, TheDayListBaseCarriesTheButtonsTheFilterAndTheDay)
{
    EXPECT_TRUE(window->BtnVerweigert->isHidden());
    EXPECT_EQ(window->BtnOK->text(), QStringLiteral("Einteilen"));
    EXPECT_EQ(window->BtnCancel->text(), QStringLiteral("Termin löschen"));
    EXPECT_EQ(window->BtnCancel->toolTip(), QStringLiteral("Termin löschen (Taste \"-\", Minus)"));
    ASSERT_EQ(window->CBFilter->count(), 7);
    EXPECT_EQ(window->CBFilter->itemText(1), QStringLiteral("Noch nicht eingeteilt"));
    EXPECT_EQ(window->CBFilter->itemText(6), QStringLiteral("Sonstige"));
    EXPECT_EQ(window->GridLeistung->DataSet(), &modul.leistungen) << "the services through the base's source";

    window->KalenderFocusDay(4, 8); // a click in the calendar plans the day and sets the day-list date
    EXPECT_EQ(window->PlanTag(), QDate(2026, 4, 8));
    EXPECT_EQ(window->EDDatum()->Date(), QDate(2026, 4, 8));
    // 10 February lies before the test's 15 March, so the plan goes to 2027 while the day list
    // stays with 2026, the day that was clicked.
    window->KalenderFocusDay(2, 10); // a past day: next year's, the day-list date keeps the clicked one
    EXPECT_EQ(window->PlanTag(), QDate(2027, 2, 10));
    EXPECT_EQ(window->EDDatum()->Date(), QDate(2026, 2, 10));

    window->EDDatum()->SetDate(QDate(2026, 5, 12)); // leaving the day-list date plans its day
    window->EDDatumExit();
    EXPECT_EQ(window->PlanTag(), QDate(2026, 5, 12));
    EXPECT_EQ(window->EDPlandatum->text(), QStringLiteral("1205"));
}

TEST_F(LeistungseinteilungWindowTest, ScreenshotWithAPlannedDay)
{
    window->RefreshData();
    EXPECT_EQ(window->Kalender->Year(), 2026);
    window->SetPlanTag(QDate(2026, 3, 20));
    window->EDUhrzeit->setEditText(QStringLiteral("08:00"));
    window->show();
    // The picture is taken after the window system has shown the window, otherwise grab could run
    // before the first layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/fo-leistungseinteilung.png")));
}

} // namespace
