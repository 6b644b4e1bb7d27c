// The appointment reminder on a schema database with the server's clock: which appointments are due,
// the reminder window and its two beeps, what OK with and without a new step and "Abbruch" leave behind,
// and the timer that always starts again. The check is called directly; the modal window is answered
// by a timer.
#include "components/controls/ZPDBComponent.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "planning/appointments/DatenTerminReminder.h"
#include "planning/appointments/FormTerminChangeReminder.h"
#include "planning/appointments/PlanningClasses.h"
#include "platform/shell/Beep.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

using Antwort = std::function<void(TFOTerminChangeReminder*)>;

class TerminReminder : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterPlanningClasses();
        for (const char* sql :
             {"DELETE FROM TERMIN", "DELETE FROM MITARBEITER WHERE BEZEICHNUNG = 'A'",
              "DELETE FROM PERSON WHERE ID = 99600",
              "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (99600, 'Huber', 'Anna')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (99610, 'A', 99600, "
              "'J')"})
            execute(sql);
        SetBeepFunction([this](int frequenz, int ms) { beeps.push_back({frequenz, ms}); });
        dm = CreateDataModule<TDMTerminReminder>(nullptr);
        antworter.setInterval(5);
        QObject::connect(&antworter, &QTimer::timeout, [this] {
            TFOTerminChangeReminder* form = dm ? dm->ReminderForm() : nullptr;
            if (!form || !form->isVisible() || form->property("beantwortet").toBool()) return;
            form->setProperty("beantwortet", true);
            gezeigt << form->EDBezeichnung->currentText();
            Antwort a = antworten.empty()
                            ? Antwort([](TFOTerminChangeReminder* f) { f->BtnAbbruch->click(); })
                            : antworten.front();
            if (!antworten.empty()) antworten.pop_front();
            a(form);
            // The window is kept for the next row: answered again when it shows again.
            form->setProperty("beantwortet", false);
        });
    }
    void TearDown() override
    {
        antworter.stop();
        delete dm.data();
        SetBeepFunction(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // An appointment of employee A, "Minuten" after the server's now, with that reminder.
    void termin(int id, const char* bezeichnung, int minuten, const QVariant& reminder)
    {
        temp->db().executeImmediate(
            s("INSERT INTO TERMIN (ID, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG, ZEIT, REMINDER) VALUES "
              "(%1, "
              "CURRENT_TIMESTAMP + %2 / 1440.0, 'A', 5, '%3', 30, %4)")
                .arg(id)
                .arg(minuten)
                .arg(QString::fromUtf8(bezeichnung))
                .arg(reminder.isNull() ? s("NULL") : QString::number(reminder.toInt())));
    }
    // One check with the window answered by the given steps (then "Abbruch"); what it showed.
    QStringList pruefen(std::deque<Antwort> schritte = {})
    {
        antworten = std::move(schritte);
        gezeigt.clear();
        antworter.start();
        dm->ZPTimerTimer();
        antworter.stop();
        return gezeigt;
    }
    QVariant reminder(int id)
    {
        return committed(s("SELECT REMINDER FROM TERMIN WHERE ID = %1").arg(id)).value(0);
    }
    static Antwort ok(const char* stufe)
    {
        return [stufe](TFOTerminChangeReminder* f) {
            f->EDErinnerung->setCurrentIndex(stufe ? f->EDErinnerung->findText(s(stufe)) : -1);
            f->BtnOK->click();
        };
    }

    QPointer<TDMTerminReminder> dm;
    QTimer antworter;
    std::deque<Antwort> antworten;
    QStringList gezeigt;
    QList<std::pair<int, int>> beeps;
};

TEST_F(TerminReminder, DueAreAppointmentsWhoseReminderTimeHasComeWithinADayBackAndFifteenDaysAhead)
{
    termin(99701, "in 20 min, Erinnerung 30", 20, 30);
    termin(99702, "in 20 min, Erinnerung 10", 20, 10);
    termin(99703, "vor 23 h", -23 * 60, 5);
    termin(99704, "vor 25 h", -25 * 60, 5);
    termin(99705, "in 16 Tagen", 16 * 1440, 30000);
    termin(99706, "ohne Erinnerung", 5, QVariant());
    termin(99707, "in 14 Tagen, Erinnerung 2 Wochen", 14 * 1440, 20160);
    // The type row is missing: never reminded.
    execute("INSERT INTO TERMIN (ID, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG, REMINDER) VALUES (99708, "
            "CURRENT_TIMESTAMP, 'A', 77, 'ohne Typ', 30)");
    QStringList gesehen = pruefen();
    gesehen.sort();
    EXPECT_EQ(gesehen, (QStringList{s("in 14 Tagen, Erinnerung 2 Wochen"), s("in 20 min, Erinnerung 30"),
                                    s("vor 23 h")}));
}

TEST_F(TerminReminder, EachDueAppointmentComesInTurnAfterTwoBeeps)
{
    termin(99711, "Erster", 10, 30);
    termin(99712, "Zweiter", 15, 30);
    EXPECT_EQ(pruefen({ok("Keine"), ok("Keine")}), (QStringList{s("Erster"), s("Zweiter")}));
    EXPECT_EQ(beeps, (QList<std::pair<int, int>>{{1500, 100}, {2000, 100}, {1500, 100}, {2000, 100}}));
    // The window is made once and kept.
    TFOTerminChangeReminder* form = dm->ReminderForm();
    ASSERT_NE(form, nullptr);
    termin(99713, "Dritter", 15, 30);
    EXPECT_EQ(pruefen({ok(nullptr)}), QStringList{s("Dritter")});
    EXPECT_EQ(dm->ReminderForm(), form);
}

TEST_F(TerminReminder, OkWithoutAStepEndsTheRemindingAbbruchKeepsIt)
{
    termin(99721, "Besprechung", 10, 30);
    // "Abbruch": the row stays as it was and comes again at the next check.
    EXPECT_EQ(pruefen({[](TFOTerminChangeReminder* f) {
                  f->EDErinnerung->setCurrentIndex(f->EDErinnerung->findText(s("Keine")));
                  f->BtnAbbruch->click();
              }}),
              QStringList{s("Besprechung")});
    EXPECT_EQ(reminder(99721).toInt(), 30);
    const QDateTime vorher = committed(s("SELECT DATUM FROM TERMIN WHERE ID = 99721")).value(0).toDateTime();
    EXPECT_EQ(pruefen({ok("5 Minuten")}), QStringList{s("Besprechung")});
    // Saved through the editor, the start keeps its time of day (to the minute the editor shows).
    const QDateTime nachher = committed(s("SELECT DATUM FROM TERMIN WHERE ID = 99721")).value(0).toDateTime();
    EXPECT_LT(std::abs(vorher.secsTo(nachher)), 60) << nachher.toString().toStdString();
    // A step the appointment has not reached yet: not due now.
    EXPECT_EQ(reminder(99721).toInt(), 5);
    EXPECT_TRUE(pruefen().isEmpty());
    execute("UPDATE TERMIN SET REMINDER = 30 WHERE ID = 99721");
    // "Keine" or no step chosen writes Null: the reminding ends.
    EXPECT_EQ(pruefen({ok("Keine")}), QStringList{s("Besprechung")});
    EXPECT_TRUE(reminder(99721).isNull());
    EXPECT_TRUE(pruefen().isEmpty());
}

TEST_F(TerminReminder, TheWindowLocksSearchTypeAndPropertyAndStartsWithoutAStep)
{
    termin(99731, "Fenster", 10, 30);
    QPointer<TFOTerminChangeReminder> form;
    pruefen({[&](TFOTerminChangeReminder* f) {
        form = f;
        EXPECT_EQ(f->windowTitle(), s("ERINNERUNG AN FOLGENDEN TERMIN !!!"));
        EXPECT_EQ(f->LbErinnerung->text(), s("erneue Erinnerung:"));
        EXPECT_EQ(f->EDErinnerung->currentIndex(), -1);
        EXPECT_FALSE(f->BtnSuchen->isEnabled());
        // A calendar entry without a property: the editor's own rules open type and property.
        EXPECT_TRUE(f->EDKategorie->isEnabled());
        EXPECT_TRUE(f->EDObjekt->isEnabled());
        const QStringList fehler = layouttest::LayoutFaults(f);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
        f->BtnAbbruch->click();
    }});
    ASSERT_TRUE(form);
    // Made by name, before any row: type, property and search are locked.
    std::unique_ptr<QWidget> neu(CreateWindowOfClass(s("TFOTerminChangeReminder"), nullptr));
    auto* leer = qobject_cast<TFOTerminChangeReminder*>(neu.get());
    ASSERT_NE(leer, nullptr);
    EXPECT_FALSE(leer->EDKategorie->isEnabled());
    EXPECT_FALSE(leer->EDObjekt->isEnabled());
    EXPECT_FALSE(leer->BtnSuchen->isEnabled());
}

TEST_F(TerminReminder, TheTimerStartsAgainAfterEveryCheckAlsoAfterAFailure)
{
    EXPECT_EQ(dm->ZPTimer->Interval(), 300000);
    EXPECT_TRUE(dm->ZPTimer->Enabled());
    EXPECT_TRUE(pruefen().isEmpty());
    EXPECT_TRUE(dm->ZPTimer->Enabled());
    EXPECT_TRUE(dm->ZPTimer->OneShot());
    dm->ZPTimer->Stop();
    dm->TAMaster->SetSelectSQL(s("SELECT * FROM GIBT_ES_NICHT"));
    EXPECT_TRUE(pruefen().isEmpty());
    EXPECT_TRUE(dm->ZPTimer->Enabled());
    EXPECT_TRUE(dm->ZPTimer->OneShot());
    EXPECT_FALSE(dm->Transaction()->Active());
}

} // namespace
