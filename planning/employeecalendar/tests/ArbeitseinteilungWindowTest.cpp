// The window "Einteilung von Sonderarbeiten" offscreen on a schema database with the day list of
// EinteilungTestdaten.h and its real module: three assignments in a row, the save and a second
// assignment that moves the appointment, "Nicht Einteilen" on stored appointments, a change made under
// one kind of work saved under another, the day checks, the day's appointment list, the lookups, the
// window made by its class name, and a screenshot of the loaded window.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "components/planners/ZPCalendar.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "planning/employeecalendar/DatenArbeitseinteilung.h"
#include "planning/employeecalendar/EmployeeCalendarClasses.h"
#include "planning/employeecalendar/FormArbeitseinteilung.h"
#include "planning/employeecalendar/tests/EinteilungTestdaten.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/windows/UpDown.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameMitarbeiter.h"
#include "shell/wizards/ReportSelection.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The kinds of work are looked up by their visible names, such as "Überprüfung", so the umlauts
// have to arrive unchanged.
QString ws(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs the real window against the seeded database and reads the result back by SQL. Registered
// frames, report options and an environment variable are shared by the whole process, so each test
// sets them up and takes them back.
class ArbeitseinteilungWindowTest : public ModuleDatabaseTest
{
public:
    // The window's settings go to this temporary folder, so a run neither reads nor changes those
    // of the user.
    QTemporaryDir config;
    QByteArray configVorher;
    TFOArbeitseinteilung* window = nullptr;

    void SetUp() override
    {
        // The old value is saved and the variable redirected before the base setup, so that
        // nothing started there sees the real folder.
        configVorher = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        ModuleDatabaseTest::SetUp();
        for (const QString& sql : EinteilungTestdaten(kEinteilungJetzt))
            execute(sql.toUtf8().constData());
        EinteilungUmgebung();
        // The window is composed of these two registered parts, so they have to be registered
        // before a test creates it.
        RegisterMitarbeiterFrame();
        RegisterLoadObjekteGrid();
    }
    void TearDown() override
    {
        // The window goes first, while its database and the registered parts still exist. In a
        // test that did not open one the pointer is null, and delete does nothing.
        delete window;
        // An empty factory takes the place of the registered one.
        RegisterShellPart<IMitarbeiterFrame>(ws("TFRMitarbeiter"), {});
        UnregisterLoadObjekteGrid();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
        // qgetenv gives an empty array for an unset variable, so that case has to be restored by
        // unsetting it.
        if (configVorher.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configVorher);
    }

    // The window on 1 June 2026 with the kind of work chosen and the day list of A on 15 June loaded.
    void oeffne(const char* Termintyp, const char* Bezeichnung)
    {
        window = TFOVater::CreateForm<TFOArbeitseinteilung>();
        // Window and module each have their own clock. Both are set to the same day, as the window
        // judges past days and the module the due dates.
        window->Heute = [] { return kEinteilungJetzt.date(); };
        dm()->Jetzt = [] { return kEinteilungJetzt; };
        window->resize(layouttest::kSmallScreen - TFOVater::kFrameReserve);
        window->show();
        layouttest::Settle();
        // After each SetText the change handler is called directly; it passes the kind or the
        // description on to the module, which needs both before the list is loaded.
        window->EDTermintyp->SetText(ws(Termintyp));
        window->EDTermintypChange();
        window->EDBezeichnung->SetText(ws(Bezeichnung));
        window->EDBezeichnungChange();
        dm()->SetMasterParam(ws("Listentyp"), 0);
        // Employee and date have to stand before the load button's handler runs, as they say which
        // day list to fetch.
        window->FRMitarbeiter()->SetMitarbeiter(ws("A"));
        window->EDDatum()->SetDate(QDate(2026, 6, 15));
        window->TBDatLadenClick();
        layouttest::Settle();
    }
    TDMArbeitsEinteilung* dm() const { return window->GetEinteilungModule(); }
    data::DataSet* objekte() const { return dm()->MAObjekt; }
    QString objekt() const { return objekte()->FieldByName(ws("OBJEKT"))->AsString(); }
    void gehe(const char* nr) { ASSERT_TRUE(objekte()->Locate(ws("OBJEKT"), ws(nr))) << nr; }
    QVariantList sql(const char* text) { return committed(ws(text)); }
};

TEST_F(ArbeitseinteilungWindowTest, ThreePressesPlanTenMinutesApartAndASecondAssignmentMovesTheAppointment)
{
    oeffne("Überprüfung", "Kaminbefund");
    EXPECT_EQ(window->windowTitle(), ws("Einteilung von Sonderarbeiten"));
    EXPECT_EQ(dm()->EinteilTyp, 4);
    window->KalenderFocusDay(7, 1);
    EXPECT_EQ(window->PlanTag(), QDate(2026, 7, 1));
    EXPECT_EQ(window->EDDatum()->Date(), QDate(2026, 7, 1));
    // The duration is also the step by which the time moves after each press: 08:00, 08:10 and
    // 08:20 are planned and 08:30 is left in the field.
    window->EDUhrzeit->setCurrentText(ws("08:00"));
    window->EDDauer->setText(ws("10"));
    gehe("E1");
    // None of the objects has a Kaminbefund task in view, so each press creates one without a tick
    // and moves the list on, from E1 to E4.
    for (int i = 0; i < 3; ++i)
        window->BtnOK->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(objekt(), ws("E4")) << "each assignment moved the list on";
    EXPECT_EQ(window->EDUhrzeit->currentText(), ws("08:30"));
    for (const char* nr : {"E1", "E2", "E3"}) {
        gehe(nr);
        EXPECT_EQ(objekte()->FieldByName(ws("GEKEHRT"))->AsInteger(), 2) << nr;
    }
    window->TBSaveClick();
    // EXTRACT does not pad, so eight o'clock reads "8:0". The text "10A417" is 10 minutes, A, type
    // 4, day 1, month 7.
    EXPECT_EQ(
        sql("SELECT OBJEKT || ' ' || EXTRACT(HOUR FROM DATUM) || ':' || EXTRACT(MINUTE FROM DATUM) || ' ' || "
            "ZEIT || MITARBEITER || TERMINTYP || EXTRACT(DAY FROM DATUM) || EXTRACT(MONTH FROM DATUM) FROM "
            "TERMIN WHERE TERMINTYP = 4 ORDER BY OBJEKT"),
        (QVariantList{ws("E1 8:0 10A417"), ws("E2 8:10 10A417"), ws("E3 8:20 10A417")}));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM AUFGABEN WHERE BEZEICHNUNG = 'Kaminbefund'"), QVariantList{3});

    // E2 already has its saved appointment, so the press changes the pending time of that one. The
    // count of three tasks afterwards shows that no second task was made.
    gehe("E2");
    window->EDUhrzeit->setCurrentText(ws("14:00"));
    window->BtnOK->click();
    window->TBSaveClick();
    EXPECT_EQ(sql("SELECT EXTRACT(HOUR FROM DATUM) FROM TERMIN WHERE TERMINTYP = 4 AND OBJEKT = 'E2'"),
              QVariantList{14})
        << "the same appointment moved";
    EXPECT_EQ(sql("SELECT COUNT(*) FROM AUFGABEN WHERE BEZEICHNUNG = 'Kaminbefund'"), QVariantList{3});
}

TEST_F(ArbeitseinteilungWindowTest, NotAssigningDeletesAStoredAppointmentAtSaveButNeverASweepAppointment)
{
    oeffne("Messung und Prüfbericht", "Messung");
    EXPECT_EQ(dm()->EinteilTyp, 3);
    gehe("E1");
    // On the stored appointment this marks it for deletion and moves on to E2; the database
    // changes only at the save.
    window->BtnCancel->click();
    EXPECT_EQ(objekt(), ws("E2"));
    window->EDTermintyp->SetText(ws("Kehrung"));
    window->EDTermintypChange();
    window->EDBezeichnung->SetText(ws("Kehrung"));
    window->EDBezeichnungChange();
    // The refresh brings the sweep tasks into view, without which the button would not act on the
    // task of E4.
    window->FRGridBtnAktualisierenClick();
    gehe("E4");
    window->BtnCancel->click();
    window->TBSaveClick();
    EXPECT_EQ(sql("SELECT ID FROM TERMIN WHERE ID IN (8201, 8205)"), QVariantList{8205});
}

TEST_F(ArbeitseinteilungWindowTest, AChangeMadeUnderOneKindIsSavedAfterSwitchingToAnother)
{
    oeffne("Messung und Prüfbericht", "Messung");
    window->KalenderFocusDay(7, 2);
    window->EDUhrzeit->setCurrentText(ws("09:00"));
    gehe("E2");
    // The task of E2 is due in 366 days and so not ticked. The press is refused with a message,
    // but the time still moves from 09:00 to 09:10.
    window->BtnOK->click();
    EXPECT_EQ(boxes, QStringList{TDMArbeitsEinteilung::kNichtFaellig}) << "no task ticked";
    EXPECT_EQ(objekt(), ws("E2")) << "the list stays";
    EXPECT_EQ(window->EDUhrzeit->currentText(), ws("09:10")) << "the time moves on all the same";
    dm()->MAEvidenz->Edit();
    dm()->MAEvidenz->FieldByName(ws("OK"))->SetValue(true);
    dm()->MAEvidenz->Post();
    // With the tick set the assignment goes through at the time now shown, 09:10, which is what
    // the saved row has to hold.
    window->BtnOK->click();
    window->EDTermintyp->SetText(ws("Feuerbeschau"));
    window->EDTermintypChange();
    EXPECT_EQ(dm()->EinteilTyp, 2);
    window->TBSaveClick();
    // The appointment keeps type 3, under which it was planned, although type 2 is chosen when the
    // save runs.
    EXPECT_EQ(
        sql("SELECT TERMINTYP || ' ' || EXTRACT(HOUR FROM DATUM) || ':' || EXTRACT(MINUTE FROM DATUM) FROM "
            "TERMIN WHERE AUFGABENID = 8102"),
        QVariantList{ws("3 9:10")});
}

TEST_F(ArbeitseinteilungWindowTest, WithoutADayOrWithAPastDayNothingIsAssigned)
{
    oeffne("Überprüfung", "Kaminbefund");
    EXPECT_EQ(window->LblDatum->text(), ws("Kein Tag ausgewählt"));
    gehe("E1");
    window->BtnOK->click();
    EXPECT_EQ(boxes, QStringList{TFOArbeitseinteilung::kKeinTag});
    EXPECT_EQ(objekt(), ws("E1"));
    // State 5 is the one from the load, as E1 has no Kaminbefund task; the refused press must not
    // turn it into 2.
    EXPECT_EQ(objekte()->FieldByName(ws("GEKEHRT"))->AsInteger(), 5);
    EXPECT_FALSE(dm()->UpdatesPending());

    // Month comes before day. Choosing the day also fills the list of that day's appointments.
    window->KalenderFocusDay(6, 16);
    EXPECT_EQ(window->LblDatum->text(), ws("Dienstag, 16.06.2026"));
    ASSERT_EQ(window->LBListe->count(), 2);
    EXPECT_EQ(window->LBListe->item(0)->text(), ws("E1  07:05 KB1  Anichstraße 3,  Huber"));
    // 20 May lies before the fixed 1 June. Only the label reports it; the day chosen before, 16
    // June, stays the planning day.
    window->SetPlandatum(QDate(2026, 5, 20));
    EXPECT_EQ(window->LblDatum->text(), ws("Tag liegt in der Vergangenheit"));
    EXPECT_EQ(window->PlanTag(), QDate(2026, 6, 16)) << "the chosen day stays";
    // A day that has passed since it was chosen is refused as well.
    window->Heute = [] { return QDate(2026, 6, 17); };
    boxes.clear();
    // The day was valid when it was chosen, so the check has to be made again at the press,
    // against the current date.
    window->BtnOK->click();
    EXPECT_EQ(boxes, QStringList{TFOArbeitseinteilung::kKeinTag});
}

TEST_F(ArbeitseinteilungWindowTest, LookupsSetTheKindAndATypeNotInTheListChoosesNone)
{
    oeffne("Überprüfung", "Kaminbefund");
    // A kind outside the list resets the type to 0 and turns the field red. An unlisted
    // description is accepted as new work and only marked in another colour.
    window->EDTermintyp->SetText(ws("Gibt es nicht"));
    window->EDTermintypChange();
    EXPECT_EQ(dm()->EinteilTyp, 0);
    EXPECT_EQ(window->EDTermintyp->Color(), QColor(Qt::red));
    window->EDBezeichnung->SetText(ws("Neue Arbeit"));
    window->EDBezeichnungChange();
    EXPECT_EQ(dm()->EinteilBezeichnung, ws("Neue Arbeit"));
    EXPECT_EQ(window->EDBezeichnung->Color(), QColor(Qt::cyan));
    // Unticking changes the module's filter at once, leaving the description as its only
    // restriction.
    window->CBTermintyp->setChecked(false);
    EXPECT_EQ(dm()->AufgabenFilter, TDMArbeitsEinteilung::kNurBezeichnung);
    window->EDPeriode->setText(ws("24"));
    EXPECT_EQ(dm()->Periode, 24);
}

TEST_F(ArbeitseinteilungWindowTest, TheCalendarShowsTheChosenEmployeesYear)
{
    // A's year 2026 with a holiday on 3 August.
    TZPCalendar muster;
    muster.SetYear(2026);
    // The flag is addressed by month and day, so 8, 3 is 3 August.
    muster.Days().SetDayFlag(8, 3, 1);
    QBuffer puffer;
    // The calendar is written in its own stream format, and the bytes go into the INSERT as a hex
    // literal, so the window reads them as it would a stored calendar.
    puffer.open(QIODevice::WriteOnly);
    muster.SaveToStream(puffer);
    execute(("INSERT INTO KALENDER (ID, JAHR, DATEN, GESELLE, VERERBT) VALUES (9901, 2026, x'" +
             puffer.data().toHex() + "', 'A', 'N')")
                .constData());
    oeffne("Messung und Prüfbericht", "Messung");
    EXPECT_EQ(window->Kalender->Year(), 2026);
    EXPECT_EQ(window->Kalender->GetDayFlag(8, 3), 1);
    window->FRMitarbeiter()->SetMitarbeiter(ws("B"));
    window->MitarbeiterChanged();
    // The flag of A must not stay behind when the employee changes, while the shown year remains.
    EXPECT_EQ(window->Kalender->GetDayFlag(8, 3), 0) << "B has no calendar of the year";
    EXPECT_EQ(window->Kalender->Year(), 2026);
    window->OptionChanged(1, 2027);
    EXPECT_EQ(window->Kalender->Year(), 2027);
}

TEST_F(ArbeitseinteilungWindowTest, TheLoadedWindowFitsTheSmallScreen)
{
    oeffne("Messung und Prüfbericht", "Messung");
    // A chosen day fills the label and the appointment list, so the layout is checked with content
    // and not with empty fields.
    window->KalenderFocusDay(6, 16);
    gehe("E1");
    // Pending layout work has to finish before sizes are checked and the picture is taken.
    layouttest::Settle();
    EXPECT_FALSE(window->BtnVerweigert->isVisible());
    EXPECT_EQ(window->CBFilter->count(), 7);
    EXPECT_EQ(window->CBFilter->itemText(5), ws("Nicht eingeteilt"));
    EXPECT_TRUE(layouttest::SaveScreenshot(window, ws("FOArbeitseinteilung")));
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
}

TEST_F(ArbeitseinteilungWindowTest, TheWindowAndTheTaskWriterAreMadeByTheirClassNames)
{
    RegisterEmployeeCalendarClasses();
    QWidget* fenster = CreateWindowOfClass(ws("TFOArbeitseinteilung"), nullptr);
    ASSERT_NE(fenster, nullptr);
    // The meta-object confirms the class by name before the static_cast below relies on it.
    EXPECT_TRUE(fenster->inherits("TFOArbeitseinteilung"));
    auto* einteilung = static_cast<TFOArbeitseinteilung*>(fenster);
    ASSERT_NE(einteilung->GetEinteilungModule(), nullptr);
    // The task writer gets the window's module as its owner and takes over its transaction, so
    // what it writes is committed or rolled back together with the window's other changes.
    TDMModuleVater* exec = CreateModuleOfClass(ws("TDMExecEvidenz"), einteilung->GetEinteilungModule());
    ASSERT_NE(exec, nullptr);
    EXPECT_TRUE(exec->inherits("TDMExecEvidenz"));
    EXPECT_EQ(exec->Transaction(), einteilung->GetEinteilungModule()->Transaction())
        << "the owner's transaction";
    // This window is not held in the fixture's member, so TearDown would not delete it.
    delete fenster;
    UnregisterArbeitseinteilungWindow();
}

} // namespace
