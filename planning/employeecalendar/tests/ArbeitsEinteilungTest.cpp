// The special-work assignment module on a schema database with a day list of five properties and their
// tasks (EinteilungTestdaten.h): the states a load gives at the 365-day and period boundaries, the
// proposal at 360 days, the refresh, the day's appointment lines, assigning and removing in memory, and
// the save through the appointment procedure INSUPD_TERMIN, which is also tested on its own.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPMemoryData.h"
#include "planning/employeecalendar/DatenArbeitseinteilung.h"
#include "planning/employeecalendar/DatenExecEvidenz.h"
#include "planning/employeecalendar/tests/EinteilungTestdaten.h"
#include "platform/data/Field.h"
#include "platform/firebird/Statement.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Source literals hold UTF-8 text such as "Anichstraße" and "Prüfung", so they are converted
// explicitly; a Latin-1 conversion would split each umlaut into two characters and the comparisons
// would fail.
QString es(const char* text)
{
    return QString::fromUtf8(text);
}

// The database is prepared once per suite, while each test gets newly seeded rows and its own
// module with a fixed clock. The short helpers position the object list and read the current row,
// so most checks depend on which object was visited last.
class ArbeitsEinteilungTest : public ModuleDatabaseTest
{
public:
    // The base suite setup has to come first because it provides the database behind temp. The
    // trigger names both the table and the exception, so those two are created before it.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // A new appointment of an object named here fails.
        temp->db().executeImmediate(es("CREATE TABLE EINTEIL_FEHLER (OBJEKT VARCHAR(10))"));
        temp->db().executeImmediate(es("CREATE EXCEPTION E_EINTEILTEST 'Testfehler'"));
        // It fires only on INSERT and only for objects listed in EINTEIL_FEHLER. With that table
        // empty all writes pass; a row 'E2' makes new appointments of E2 fail, while moving an
        // existing one still works.
        temp->db().executeImmediate(
            es("CREATE TRIGGER T_EINTEILTEST FOR TERMIN BEFORE INSERT AS BEGIN IF (EXISTS (SELECT 1 FROM "
               "EINTEIL_FEHLER F WHERE F.OBJEKT = NEW.OBJEKT)) THEN EXCEPTION E_EINTEILTEST; END"));
    }

    // The module is made with this object as its owner, so dm is only a plain pointer and is not
    // deleted on its own.
    std::unique_ptr<QObject> owner;
    TDMArbeitsEinteilung* dm = nullptr;

    // The rows are seeded before the module is made. The data and the module's clock both start
    // from kEinteilungJetzt, so distances such as 364 or 366 days come out the same whatever the
    // real date is.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const QString& sql : EinteilungTestdaten(kEinteilungJetzt))
            execute(sql.toUtf8().constData());
        EinteilungUmgebung();
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMArbeitsEinteilung>(owner.get());
        dm->Jetzt = [] { return kEinteilungJetzt; };
    }
    // The module goes before the database setup of the base class is taken down, because its
    // datasets work on that connection.
    void TearDown() override
    {
        owner.reset();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
    }

    // The day list of A on 15 June with the chosen work.
    void lade(int Typ = 3, const char* Bezeichnung = "Messung", int Periode = 12)
    {
        // Kind of work, description and period are set before LoadTagesliste, because the load
        // already derives each object's state from them. Setting them afterwards needs a DoChanged
        // to take effect on the loaded list.
        dm->SetEinteilTyp(Typ);
        dm->SetEinteilBezeichnung(es(Bezeichnung));
        dm->Periode = Periode;
        dm->SetMasterParam(es("Listentyp"), 0);
        dm->LoadTagesliste(es("A"), QDate(2026, 6, 15));
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
    // whatever row was current. The streamed object number tells which lookup missed.
    void gehe(const char* objekt) { ASSERT_TRUE(dm->MAObjekt->Locate(es("OBJEKT"), es(objekt))) << objekt; }
    QVariant of(const char* feld) { return dm->MAObjekt->FieldByName(es(feld))->Value(); }
    QVariant ef(const char* feld) { return dm->MAEvidenz->FieldByName(es(feld))->Value(); }
    // Moves the object list as a side effect, so calls of of(), ef() or aufgaben() after it refer
    // to this object.
    int gekehrt(const char* objekt)
    {
        gehe(objekt);
        return of("GEKEHRT").toInt();
    }
    // Switching the filter off and on makes the task list evaluate it again for the object now
    // current. Tests call this after moving to an object and before reading task fields with ef(),
    // since otherwise the rows in view could belong to the object before.
    int aufgaben()
    {
        dm->MAEvidenz->SetFiltered(false);
        dm->MAEvidenz->SetFiltered(true);
        return dm->MAEvidenz->RecordCount();
    }
    QVariantList sql(const char* text) { return committed(es(text)); }
};

// The limits are probed from both sides. A task due in 364 days is ticked and one due in 366 is
// not; a task done 350 days ago counts as recent within 12 months and one done 370 days ago does
// not.
TEST_F(ArbeitsEinteilungTest, ALoadMarksPlannedRecentlyDoneAndBareObjectsAtTheDayAndPeriodBoundaries)
{
    lade();
    ASSERT_EQ(dm->MAObjekt->RecordCount(), 5);
    const struct
    {
        const char* Objekt;
        int Gekehrt;
        bool Ok;
    } faelle[] = {
        {"E1", 1, true},  // open, due in 364 days, with its appointment
        {"E2", 0, false}, // open, due in 366 days, no appointment
        {"E3", 4, false}, // done 350 days ago, period 12 months
        {"E4", 0, false}, // done 370 days ago
        {"E5", 5, false}, // no task
    };
    for (const auto& f : faelle) {
        // gekehrt() has to run before aufgaben(), since it makes the object current whose tasks
        // are then counted.
        EXPECT_EQ(gekehrt(f.Objekt), f.Gekehrt) << f.Objekt;
        // E5 has no task row, so its OK value in the table is not compared; reading the field
        // there would have no record behind it.
        if (aufgaben() > 0) EXPECT_EQ(ef("OK").toBool(), f.Ok) << f.Objekt;
    }
    gehe("E1");
    // The object row takes over the appointment of its matching task. Date, time and hour are
    // derived from the one value, 20 June 2026 09:00, as "20.06.2026", "09:00" and 9.
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 20), QTime(9, 0)));
    EXPECT_EQ(of("TERMINID").toInt(), 8201);
    EXPECT_EQ(of("KEHRMITARBEITER").toString(), es("B"));
    EXPECT_EQ(of("StrDatum").toString(), es("20.06.2026"));
    EXPECT_EQ(of("StrZeit").toString(), es("09:00"));
    EXPECT_EQ(of("Stunde").toInt(), 9);
    ASSERT_EQ(aufgaben(), 1);
    EXPECT_TRUE(ef("PflichtterminGeladen").toBool());
    EXPECT_EQ(ef("PFLICHTTERMIN").toString(), es("J"));
    EXPECT_EQ(ef("VONZEIT").toInt(), 900);
    gehe("E3");
    ASSERT_EQ(aufgaben(), 1);
    EXPECT_EQ(ef("DURCHGEFUEHRT").toString(), es("J"));
    // For an open task the interest lies in the due date, but a done one gives the day it was
    // carried out, here 350 days before the fixed today.
    EXPECT_EQ(ef("DATUM").toDateTime().date(), kEinteilungJetzt.date().addDays(-350))
        << "a done task shows its completion";
    gehe("E2");
    // Without an appointment both texts are empty and the hour is 0, so a reader has to look at
    // the texts, not at the hour, to know that there is no appointment.
    EXPECT_TRUE(of("StrDatum").toString().isEmpty());
    EXPECT_TRUE(of("StrZeit").toString().isEmpty());
    EXPECT_EQ(of("Stunde").toInt(), 0);
}

TEST_F(ArbeitsEinteilungTest, WithoutADescriptionNothingMatchesAndWithoutAPeriodNothingCountsAsRecentlyDone)
{
    // Only the type restricts the view here, so the Messung tasks are not filtered out by the
    // empty description. The states then show the result of the comparison and not that of an
    // empty task list, which would be 5 as for E5.
    dm->SetAufgabenFilter(TDMArbeitsEinteilung::kNurTermintyp);
    lade(3, "", 12);
    EXPECT_EQ(gekehrt("E1"), 0);
    EXPECT_TRUE(of("TERMIN").isNull());
    EXPECT_EQ(gekehrt("E3"), 0);
    dm->SetEinteilBezeichnung(es("Messung"));
    // With 12 months E3 would be in state 4, as its task was done 350 days ago. A period of 0
    // switches that rule off and leaves it at 0.
    dm->Periode = 0;
    dm->DoChanged();
    // E1 was 0 after the load without a description, so the refresh can also raise an object to
    // state 1, not just reset it.
    EXPECT_EQ(gekehrt("E1"), 1);
    EXPECT_EQ(gekehrt("E3"), 0);
    // The state compares "messung" with "Messung" exactly, whereas the proposal in OKVorschlag
    // ignores case. The two rules must not be merged.
    dm->SetEinteilBezeichnung(es("messung"));
    dm->DoChanged();
    EXPECT_EQ(gekehrt("E1"), 0) << "the match counts case";
}

TEST_F(ArbeitsEinteilungTest, NotAssignedShowsTheObjectsWithoutADateAndADoneTaskCannotBeTicked)
{
    lade();
    // The filter looks at the missing date and not at the state: E2, E3, E4 and E5 have the states
    // 0, 4, 0 and 5 and all pass. Only E1, which has an appointment, drops out.
    dm->SetGekehrtFilter(true, TDMBasisEinteilung::kNichtEingeteilt - 1);
    QStringList sichtbar;
    for (dm->MAObjekt->First(); !dm->MAObjekt->Eof(); dm->MAObjekt->Next())
        sichtbar << of("OBJEKT").toString();
    EXPECT_EQ(sichtbar, (QStringList{es("E2"), es("E3"), es("E4"), es("E5")}));
    dm->SetGekehrtFilter(true, 5);
    EXPECT_EQ(dm->MAObjekt->RecordCount(), 1) << "\"Sonstige\": recently done";
    EXPECT_EQ(of("OBJEKT").toString(), es("E3"));
    dm->SetGekehrtFilter(false, 0);
    gehe("E3");
    ASSERT_EQ(aufgaben(), 1);
    // The tick goes through the dataset's Edit and Post. The Post itself succeeds, but the module
    // takes the value back because the task is already done, so the field reads false afterwards.
    dm->MAEvidenz->Edit();
    dm->MAEvidenz->FieldByName(es("OK"))->SetValue(true);
    dm->MAEvidenz->Post();
    EXPECT_FALSE(ef("OK").toBool());
}

TEST_F(ArbeitsEinteilungTest, TheProposalUses360DaysAndComparesDescriptionsWithoutCaseOrByTypeAlone)
{
    lade();
    gehe("E2");
    ASSERT_EQ(aufgaben(), 1);
    // All restrictions are lifted because the loop rewrites type and description of this one row.
    // With a filter on, the row would leave the view and ef() would read no task.
    dm->SetAufgabenFilter(0);
    // Due in 359 or 360 days is proposed, 361 is not. For type 7 the description has to agree
    // apart from case, so "KAMINBEFUND" passes and "Rauchfang" does not. The types 2, 3 and 6
    // accept a differing description, as "Messung" against "Kaminbefund". A differing type or a
    // done task gives no proposal.
    const struct
    {
        int EinteilTyp;
        const char* EinteilBezeichnung;
        int Termintyp;
        const char* Bezeichnung;
        int FaelligIn;
        const char* Durchgefuehrt;
        bool Vorschlag;
    } faelle[] = {
        {7, "Kaminbefund", 7, "KAMINBEFUND", 359, "N", true},
        {7, "Kaminbefund", 7, "Kaminbefund", 361, "N", false},
        {7, "Kaminbefund", 7, "Kaminbefund", 360, "N", true},
        {7, "Kaminbefund", 7, "Rauchfang", 10, "N", false},
        {7, "Kaminbefund", 5, "Kaminbefund", 10, "N", false},
        {7, "Kaminbefund", 7, "Kaminbefund", 10, "J", false},
        {3, "Kaminbefund", 3, "Messung", 10, "N", true},
        {2, "", 2, "Feuerbeschau", 10, "N", true},
        {4, "x", 3, "x", 10, "N", false},
        {6, "Angebot", 6, "Anderes", 10, "N", true},
    };
    // The cases run over the same task row one after another, so each has to set all four fields;
    // a value left out would carry over from the case before.
    for (const auto& f : faelle) {
        dm->SetEinteilTyp(f.EinteilTyp);
        dm->SetEinteilBezeichnung(es(f.EinteilBezeichnung));
        dm->MAEvidenz->Edit();
        dm->MAEvidenz->FieldByName(es("TERMINTYP"))->SetValue(f.Termintyp);
        dm->MAEvidenz->FieldByName(es("BEZEICHNUNG"))->SetValue(es(f.Bezeichnung));
        // An invalid QTime in a QDateTime with a valid date becomes midnight, so the distance is a
        // whole number of days from the fixed date.
        dm->MAEvidenz->FieldByName(es("FAELLIGBIS"))
            ->SetValue(QDateTime(kEinteilungJetzt.date().addDays(f.FaelligIn), QTime()));
        dm->MAEvidenz->FieldByName(es("DURCHGEFUEHRT"))->SetValue(es(f.Durchgefuehrt));
        dm->MAEvidenz->Post();
        EXPECT_EQ(ef("OKVorschlag").toBool(), f.Vorschlag)
            << f.EinteilTyp << " " << f.Bezeichnung << " " << f.FaelligIn << " " << f.Durchgefuehrt;
    }
}

TEST_F(ArbeitsEinteilungTest,
       TheRefreshResetsAPlannedObjectWhoseTaskNoLongerMatchesAndMarksObjectsWithoutTasks)
{
    lade();
    // With no restriction the tasks of the other kinds stay in view. E1 thus loses its state
    // because its task does not match the new description, not because it has no task.
    dm->SetAufgabenFilter(0);
    dm->SetEinteilBezeichnung(es("Feuerbeschau"));
    dm->DoChanged();
    // The refresh clears state, date and appointment key together; a leftover key would point to
    // an appointment the row no longer shows.
    EXPECT_EQ(gekehrt("E1"), 0);
    EXPECT_TRUE(of("TERMIN").isNull());
    EXPECT_TRUE(of("TERMINID").isNull());
    EXPECT_EQ(gekehrt("E3"), 4) << "states other than 1 stay";
    EXPECT_EQ(gekehrt("E5"), 5);
    // The type is still 3 from the load and the description is now "Feuerbeschau". E2 has no task
    // with both, its view becomes empty, and its state goes from 0 to 5.
    dm->SetAufgabenFilter(TDMArbeitsEinteilung::kNurTermintyp | TDMArbeitsEinteilung::kNurBezeichnung);
    dm->DoChanged();
    EXPECT_EQ(gekehrt("E2"), 5) << "no task of that kind in view";
}

TEST_F(ArbeitsEinteilungTest, TheDayListLinesShowTheUnroundedTimeAndAnEmptyDayNone)
{
    // The lines are read for the employee set here, so he has to be set before the call.
    dm->SetMitarbeiter(es("A"));
    // The old entry shows that the list is replaced and not appended to: two appointments must
    // give exactly two lines.
    QStringList zeilen{es("alt")};
    dm->LoadTagesTermine(zeilen, QDate(2026, 6, 16));
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_EQ(zeilen.at(0), es("E1  07:05 KB1  Anichstraße 3,  Huber"));
    EXPECT_EQ(zeilen.at(1), es("E2  13:45 KB2  Anichstraße 3,  Huber"));
    // The load also stores the day in Datum, so it changes the module's chosen date besides
    // filling the list.
    EXPECT_EQ(dm->Datum.date(), QDate(2026, 6, 16));
    // The list still holds the two lines of the 16th, so an empty day has to clear it.
    dm->LoadTagesTermine(zeilen, QDate(2026, 6, 17));
    EXPECT_TRUE(zeilen.isEmpty());
    dm->SetMitarbeiter(es("B"));
    dm->LoadTagesTermine(zeilen, QDate(2026, 6, 16));
    EXPECT_TRUE(zeilen.isEmpty()) << "another employee's day";
}

TEST_F(ArbeitsEinteilungTest, ChangingTheWorkingYearReadsTheEmployeesCalendarsOfThatYear)
{
    // A gets one calendar for each of two years. The third row, for 2027 without an employee, must
    // neither replace A's own calendar nor add a second row for him.
    execute(
        "INSERT INTO KALENDER (ID, JAHR, DATEN, GESELLE, VERERBT) VALUES (9901, 2026, x'2026', 'A', 'N')");
    execute(
        "INSERT INTO KALENDER (ID, JAHR, DATEN, GESELLE, VERERBT) VALUES (9902, 2027, x'2027', 'A', 'N')");
    execute("INSERT INTO KALENDER (ID, JAHR, DATEN, VERERBT) VALUES (9903, 2027, x'FFFF', 'N')");
    const auto daten = [this] {
        // The year is taken when the dataset is opened, so it has to be closed and opened again
        // after each change of the option.
        dm->TAMitarbeiter->Close();
        dm->TAMitarbeiter->Open();
        EXPECT_EQ(dm->TAMitarbeiter->RecordCount(), 2) << "one row per employee";
        EXPECT_TRUE(dm->TAMitarbeiter->Locate(es("BEZEICHNUNG"), es("A")));
        // The blob bytes are compared as hex text: the stored x'2027' reads back as "2027", which
        // makes the calendar's year visible in the result.
        return dm->TAMitarbeiter->FieldByName(es("DATEN"))->Value().toByteArray().toHex();
    };
    EXPECT_EQ(daten(), QByteArray("2026"));
    dm->ReportOptionChanged(1, 2027);
    EXPECT_EQ(daten(), QByteArray("2027"));
    // A has no calendar for 2028. His row has to stay, with empty data, as the lookup inside the
    // lambda still expects to find him.
    dm->ReportOptionChanged(1, 2028);
    EXPECT_EQ(daten(), QByteArray()) << "no calendar of that year";
}

TEST_F(ArbeitsEinteilungTest, AssigningWithTasksInViewButNoneTickedChangesNothingAndTheListStays)
{
    lade();
    dm->SetMitarbeiter(es("A"));
    gehe("E2");
    // The task of E2 is due in 366 days and was therefore not ticked by the load. With a task in
    // view but none ticked the module reports this and leaves the row, the position and the
    // pending state alone.
    dm->Einteilen(10, 0, QString(), QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
    EXPECT_EQ(boxes, QStringList{TDMArbeitsEinteilung::kNichtFaellig});
    EXPECT_EQ(of("OBJEKT").toString(), es("E2"));
    EXPECT_EQ(of("GEKEHRT").toInt(), 0);
    EXPECT_FALSE(dm->UpdatesPending());
}

TEST_F(ArbeitsEinteilungTest, AnAssignmentOfANewTaskIsRemovedInMemoryAndAStoredOneIsMarkedForDeletion)
{
    lade();
    dm->SetMitarbeiter(es("A"));
    gehe("E5");
    // E5 has no task in view, so the call creates one in memory without needing a tick. The
    // arguments come back from that row: 15 as ZEIT, 6 as PERIODE, and A, set before, as
    // MITARBEITER.
    dm->Einteilen(15, 6, es("Bitte läuten"), QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
    EXPECT_TRUE(boxes.isEmpty());
    // The object is looked up again because an assignment moves the list on, and of() would
    // otherwise read another row.
    gehe("E5");
    EXPECT_EQ(of("GEKEHRT").toInt(), 2);
    EXPECT_TRUE(of("INBEARBEITUNG").toBool());
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
    ASSERT_EQ(aufgaben(), 1);
    EXPECT_EQ(ef("PERIODE").toInt(), 6);
    EXPECT_EQ(ef("ZEIT").toInt(), 15);
    EXPECT_EQ(ef("MITARBEITER").toString(), es("A"));
    EXPECT_TRUE(ef("CHANGED").toBool());
    // The new task was not saved, so there is nothing to delete in the database and its row can be
    // dropped at once. The object ends in state 3.
    dm->Austragen();
    gehe("E5");
    EXPECT_EQ(aufgaben(), 0) << "a row only in memory goes";
    EXPECT_EQ(of("GEKEHRT").toInt(), 3);

    gehe("E1");
    // The appointment 8201 exists in the database, so the task row has to stay with LOESCHEN and
    // CHANGED set; the save needs it to know what to delete. The object already shows no date.
    dm->Austragen();
    gehe("E1");
    ASSERT_EQ(aufgaben(), 1);
    EXPECT_TRUE(ef("LOESCHEN").toBool());
    EXPECT_TRUE(ef("CHANGED").toBool());
    EXPECT_TRUE(of("TERMIN").isNull());
    EXPECT_EQ(of("GEKEHRT").toInt(), 3);
    dm->Save();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TERMIN WHERE ID = 8201"), QVariantList{0});
    gehe("E1");
    // After the save the marked row has done its work and leaves the view too.
    EXPECT_EQ(aufgaben(), 0);
}

TEST_F(ArbeitsEinteilungTest, TheSaveWritesAppointmentsAndALaterChangeMovesTheSameAppointment)
{
    lade();
    dm->SetMitarbeiter(es("A"));
    gehe("E5");
    dm->Einteilen(10, 12, QString(), QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
    dm->Save();
    // Several columns are joined into one text to check them at once: type 3, employee A and 10
    // minutes give "3A10". Type 1, the sweep kind, is left out so that such an appointment of E5
    // cannot disturb the result.
    EXPECT_EQ(sql("SELECT TERMINTYP || MITARBEITER || ZEIT || ' ' || BEZEICHNUNG FROM TERMIN WHERE OBJEKT = "
                  "'E5' AND "
                  "TERMINTYP <> 1"),
              QVariantList{es("3A10 Messung")});
    EXPECT_EQ(
        sql("SELECT COUNT(*) FROM AUFGABEN A JOIN TERMIN T ON T.AUFGABENID = A.ID WHERE A.OBJEKT = 'E5' AND "
            "A.PERIODE = 12"),
        QVariantList{1});
    gehe("E5");
    ASSERT_EQ(aufgaben(), 1);
    // The save writes the new appointment's key back into the row. The next save uses it to change
    // that appointment instead of adding another.
    const QVariant termin = ef("TERMINID");
    EXPECT_FALSE(termin.isNull());
    // The task exists in the database by now, yet its key is not in the row. The second save
    // therefore has to reach the task through the appointment.
    EXPECT_TRUE(ef("ID").isNull()) << "the row's task key stays as it was";
    EXPECT_FALSE(ef("CHANGED").toBool());

    dm->Einteilen(20, 12, QString(), QDateTime(QDate(2026, 7, 2), QTime(9, 30)));
    gehe("E5");
    EXPECT_EQ(of("GEKEHRT").toInt(), 2);
    EXPECT_TRUE(dm->UpdatesPending());
    dm->Save();
    EXPECT_EQ(sql("SELECT ID FROM TERMIN WHERE OBJEKT = 'E5' AND TERMINTYP <> 1"), QVariantList{termin});
    // Day and hour are packed into one number: 2 July at 9:30 gives 2 * 100 + 9 = 209. The minutes
    // are not part of it.
    EXPECT_EQ(
        sql("SELECT EXTRACT(DAY FROM DATUM) * 100 + EXTRACT(HOUR FROM DATUM) FROM TERMIN WHERE OBJEKT = 'E5' "
            "AND TERMINTYP <> 1"),
        QVariantList{209});
    EXPECT_EQ(sql("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'E5'"), QVariantList{1});
}

TEST_F(ArbeitsEinteilungTest, AChangeMadeUnderAnotherKindIsWrittenAndASweepAppointmentIsNeverDeleted)
{
    lade();
    dm->SetMitarbeiter(es("A"));
    gehe("E2");
    // The load does not tick this task, as it is due in 366 days, so it is ticked by hand; without
    // that the assignment would be refused.
    dm->MAEvidenz->Edit();
    dm->MAEvidenz->FieldByName(es("OK"))->SetValue(true);
    dm->MAEvidenz->Post();
    dm->Einteilen(10, 0, QString(), QDateTime(QDate(2026, 7, 3), QTime(11, 0)));
    // The sweep task of E4 under its own kind.
    dm->SetEinteilTyp(1);
    // Type and description change together, and only DoChanged brings the sweep task of E4 into
    // view.
    dm->SetEinteilBezeichnung(es("Kehrung"));
    dm->DoChanged();
    gehe("E4");
    ASSERT_EQ(aufgaben(), 1);
    EXPECT_TRUE(ef("OK").toBool()) << "due in 10 days";
    dm->Austragen();
    // The kind is switched once more before saving, so neither of the two pending changes belongs
    // to the kind now chosen. The save has to go by the changed rows and not by the current view.
    dm->SetEinteilTyp(2);
    dm->SetEinteilBezeichnung(es("Feuerbeschau"));
    dm->Save();
    EXPECT_EQ(sql("SELECT AUFGABENID FROM TERMIN WHERE OBJEKT = 'E2' AND AUFGABENID IS NOT NULL"),
              QVariantList{8102});
    // Austragen was called on the sweep task as well, but its appointment has to survive the save.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TERMIN WHERE ID = 8205"), QVariantList{1});
}

TEST_F(ArbeitsEinteilungTest, AFailingWriteCommitsNothingAndKeepsTheAssignments)
{
    lade();
    dm->SetMitarbeiter(es("A"));
    gehe("E5");
    // The trigger would accept E5 alone. Neither E5 nor E2 may be found after the failed save, so
    // the save is one unit for both objects.
    dm->Einteilen(10, 0, QString(), QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
    gehe("E2");
    dm->MAEvidenz->Edit();
    dm->MAEvidenz->FieldByName(es("OK"))->SetValue(true);
    dm->MAEvidenz->Post();
    dm->Einteilen(10, 0, QString(), QDateTime(QDate(2026, 7, 1), QTime(8, 10)));
    execute("INSERT INTO EINTEIL_FEHLER (OBJEKT) VALUES ('E2')");
    EXPECT_ANY_THROW(dm->Save());
    // The block is lifted before the second save, which would otherwise fail in the same way.
    execute("DELETE FROM EINTEIL_FEHLER");
    // The limit on ID keeps seeded appointments, with keys such as 8205, out of the count, so only
    // newly written ones would show.
    EXPECT_EQ(
        sql("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT IN ('E2', 'E5') AND TERMINTYP <> 1 AND ID > 9000"),
        QVariantList{0});
    // The marks must outlive the failure, because the second save finds its work by them; no
    // assignment is repeated in between.
    for (const char* objekt : {"E2", "E5"}) {
        gehe(objekt);
        EXPECT_TRUE(of("INBEARBEITUNG").toBool()) << objekt;
        ASSERT_EQ(aufgaben(), 1) << objekt;
        EXPECT_TRUE(ef("CHANGED").toBool()) << objekt;
    }
    dm->Save();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT IN ('E2', 'E5') AND TERMINTYP = 3"),
              QVariantList{2});
}

// ---------------------------------------------------------------------------- the procedure alone

class InsUpdTerminTest : public ModuleDatabaseTest
{
public:
    // No module is made here, as these tests call the procedure or the task writer directly on the
    // test's connection.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const QString& sql : EinteilungTestdaten(kEinteilungJetzt))
            execute(sql.toUtf8().constData());
    }
    // The TID of one call with these arguments.
    QVariant aufruf(const char* Argumente)
    {
        // Each call ends with a Commit, so the next one finds no active transaction and has to
        // start its own.
        if (!connection->Transaction().Active()) connection->Transaction().StartTransaction();
        fb::Statement st(connection->DB(), connection->Transaction());
        // The arguments are SQL text in the procedure's order: task key, appointment key and
        // object come first, later period, description, text, type and employee, and at the end
        // date and duration.
        st.prepare(es("EXECUTE PROCEDURE INSUPD_TERMIN(") + es(Argumente) + u')');
        st.execute();
        // The returned key is read while the transaction is still open. The commit after it lets
        // the following queries see the rows.
        const QVariant tid = st.value(0);
        connection->Transaction().Commit();
        return tid;
    }
    QVariantList sql(const QString& text) { return committed(text); }
};

TEST_F(InsUpdTerminTest, WithoutKeysATaskAndAnAppointmentAreCreated)
{
    const QVariant tid = aufruf("NULL, NULL, 'E5', NULL, 12, 'Messung', 'Text', 3, 'A', NULL, NULL, "
                                "'2026-07-01 08:00', 10");
    ASSERT_FALSE(tid.isNull());
    const QString t = QString::number(tid.toInt());
    // The expected text reads E5, type 3, A, 10 minutes, 2026, 7. Year and month are not passed,
    // so the procedure has to derive them from the date 2026-07-01.
    EXPECT_EQ(
        sql(es("SELECT OBJEKT || TERMINTYP || MITARBEITER || ZEIT || JAHR || MONAT || ' ' || BEZEICHNUNG "
               "|| ' ' || TEXT FROM TERMIN WHERE ID = ") +
            t),
        QVariantList{es("E53A1020267 Messung Text")});
    EXPECT_EQ(sql(es("SELECT A.PERIODE || A.BEZEICHNUNG FROM AUFGABEN A JOIN TERMIN T ON T.AUFGABENID = A.ID "
                     "WHERE T.ID = ") +
                  t),
              QVariantList{es("12Messung")});
}

TEST_F(InsUpdTerminTest, WithAnAppointmentKeyItAndItsTaskMoveAndTheTimeWindowStays)
{
    // The task key is NULL, so task 8101 has to be found through appointment 8201.
    const QVariant tid = aufruf("NULL, 8201, 'E1', NULL, 12, 'Messung', NULL, 3, 'A', NULL, NULL, "
                                "'2026-06-25 14:00', 30");
    EXPECT_EQ(tid.toInt(), 8201);
    EXPECT_EQ(sql(es("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'E1' AND TERMINTYP = 3")), QVariantList{1});
    // The result reads day 25, A, 30 minutes, then 900-1000. The last pair was not passed in the
    // call and has to keep its stored values.
    EXPECT_EQ(
        sql(es("SELECT EXTRACT(DAY FROM DATUM) || MITARBEITER || ZEIT || VONZEIT || '-' || BISZEIT FROM "
               "TERMIN WHERE ID = 8201")),
        QVariantList{es("25A30900-1000")});
    EXPECT_EQ(sql(es("SELECT EXTRACT(DAY FROM NAECHSTERTERMIN) FROM AUFGABEN WHERE ID = 8101")),
              QVariantList{25});
    EXPECT_EQ(sql(es("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'E1'")), QVariantList{1});
}

TEST_F(InsUpdTerminTest, ATaskKeyThatNamesNoTaskCountsAsNone)
{
    const QVariant tid = aufruf("999999, NULL, 'E5', NULL, 0, 'Prüfung', NULL, 4, 'B', NULL, NULL, "
                                "'2026-07-01 08:00', 10");
    const QString t = QString::number(tid.toInt());
    const QVariantList aufgabe = sql(es("SELECT AUFGABENID FROM TERMIN WHERE ID = ") + t);
    // The size is asserted first because at(0) on an empty list would abort the whole run.
    ASSERT_EQ(aufgabe.size(), 1);
    EXPECT_NE(aufgabe.at(0).toInt(), 999999);
    EXPECT_EQ(sql(es("SELECT OBJEKT || BEZEICHNUNG FROM AUFGABEN WHERE ID = ") + aufgabe.at(0).toString()),
              QVariantList{es("E5Prüfung")});
}

TEST_F(InsUpdTerminTest, TheTaskWriterReturnsTheKeyAndNeverDeletesASweepAppointment)
{
    std::unique_ptr<TDMExecEvidenz> exec(CreateDataModule<TDMExecEvidenz>());
    // The writer joins the test's transaction and does not commit by itself: UpdatesPending is
    // still true after the call, and the test commits later.
    exec->SetTransaction(&connection->Transaction());
    const int tid = exec->ApplyEvidenz(8102, QVariant(), es("E2"), es("B"), QVariant(),
                                       QDateTime(QDate(2026, 7, 4), QTime(7, 30)), 25, 12, 3, es("Messung"),
                                       QString(), QVariant(), QVariant());
    EXPECT_TRUE(exec->UpdatesPending());
    // Both deletions are asked for in the same way, but only 8201 goes; 8205 is a sweep
    // appointment and the call leaves it in place.
    exec->DeleteEvidenz(8205);
    exec->DeleteEvidenz(8201);
    connection->Transaction().Commit();
    EXPECT_EQ(
        sql(es("SELECT AUFGABENID || MITARBEITER || ZEIT FROM TERMIN WHERE ID = ") + QString::number(tid)),
        QVariantList{es("8102B25")});
    EXPECT_EQ(sql(es("SELECT ID FROM TERMIN WHERE ID IN (8201, 8205)")), QVariantList{8205});
}

TEST_F(InsUpdTerminTest, AnAppointmentOfATypeWithATemplateGetsItsOrderFromTheTemplate)
{
    execute("INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (8901, 'Abgasmessung')");
    execute("INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, TARIFBEZ, ANZAHL, HLPREIS) "
            "VALUES (8902, 8901, 'Abgasmessung Gas', 1, 45)");
    execute("UPDATE TERMINTYPEN SET MUSTERRECHNUNGID = 8901 WHERE ID = 3");
    // The destructor also runs when an ASSERT or an exception leaves the test early. Without it
    // the template would stay attached to type 3 in the shared database and change later tests.
    // The references to 8901 are removed before the template itself.
    struct Aufraeumen
    {
        InsUpdTerminTest* t;
        ~Aufraeumen()
        {
            t->execute("UPDATE TERMINTYPEN SET MUSTERRECHNUNGID = NULL WHERE ID = 3");
            t->execute("DELETE FROM AUFTRAG WHERE OBJEKT = 'E2'");
            t->execute("DELETE FROM MUSTERRECHNUNG WHERE ID = 8901");
        }
    } aufraeumen{this};
    // Declared after the cleanup object, so it is destroyed before the cleanup runs.
    std::unique_ptr<TDMExecEvidenz> exec(CreateDataModule<TDMExecEvidenz>());
    exec->SetTransaction(&connection->Transaction());
    const int tid = exec->ApplyEvidenz(8102, QVariant(), es("E2"), es("B"), QVariant(),
                                       QDateTime(QDate(2026, 7, 4), QTime(7, 30)), 25, 12, 3, es("Messung"),
                                       QString(), QVariant(), QVariant());
    connection->Transaction().Commit();
    const QString t = QString::number(tid);
    EXPECT_EQ(
        sql(es("SELECT OBJEKT || ' ' || JAHR || ' ' || MUSTERRECHNUNGID FROM AUFTRAG WHERE TERMINID = ") + t),
        QVariantList{es("E2 2026 8901")});
    // The order's work line takes its name from the template's price row, "Abgasmessung Gas", and
    // not from the appointment's description "Messung".
    EXPECT_EQ(sql(es("SELECT A.BEZEICHNUNG FROM ARBEIT A JOIN AUFTRAG AU ON AU.ID = A.AUFTRAGID WHERE "
                     "AU.TERMINID = ") +
                  t),
              QVariantList{es("Abgasmessung Gas")});
    // Written again, the appointment keeps its one order.
    exec->ApplyEvidenz(8102, tid, es("E2"), es("B"), QVariant(), QDateTime(QDate(2026, 7, 5), QTime(7, 30)),
                       25, 12, 3, es("Messung"), QString(), QVariant(), QVariant());
    connection->Transaction().Commit();
    EXPECT_EQ(sql(es("SELECT COUNT(*) FROM AUFTRAG WHERE TERMINID = ") + t), QVariantList{1});
}

TEST_F(InsUpdTerminTest, TheAppliancesStillReadTheirColumnsAndTheNewOnesFollowTheTask)
{
    // The joined text reads appointment 8201, employee B, J for PFLICHTTERMIN, N for not done,
    // month 6, year 2026.
    EXPECT_EQ(
        sql(es("SELECT TERMINID || TERMINMITARBEITER || PFLICHTTERMIN || DURCHGEFUEHRT || MONAT || JAHR "
               "FROM VWP_OBJEKTEVIDENZEN('E1', 0, 1, 1)")),
        QVariantList{es("8201BJN62026")});
    // For the done task of E3 the key of the completion comes back: 8303, then N, J for done, and
    // A as the one who did it.
    EXPECT_EQ(sql(es("SELECT ERLEDIGTID || PFLICHTTERMIN || DURCHGEFUEHRT || DURCHGEFUEHRTVON FROM "
                     "VWP_OBJEKTEVIDENZEN('E3', 0, 1, 1)")),
              QVariantList{es("8303NJA")});
}

} // namespace
