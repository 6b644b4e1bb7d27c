// The appointment editor headless through its widgets on a schema database: the checks of OK, the
// reminder steps and their round trips, the savepoint behind "Abbruch" and a refused OK, time windows
// and all-day appointments of the planner, the order of a type with a template, and the screen size.
#include "planning/appointments/tests/TerminChangeTestdaten.h"

#include "components/planmodel/SPPlanner.h"
#include "components/planmodel/ZPDBSource.h"
#include "customers/objects/DatenSchnellLeistung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTerminChangeBasis.h"
#include "planning/appointments/FormTerminChangeBasis.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A planner source whose new items are plain planner items, as the calendar's views draw them.
class FensterPlanQuelle : public TSPCustomSource
{
public:
    // The concrete type matters: the test with the time window casts the result of NewItem
    // straight to TZPPlanItem.
    TSPPlanItem* NewItem() override { return new TZPPlanItem(this); }
};

// Runs the editor without an appointment list around it: termine is a hand-built dataset with its
// own select, insert and update statements, and dm supplies the IDs, the lookup data and the
// savepoint. Everything shares one transaction that SetUp starts and TearDown rolls back, so each
// test begins with the same rows.
class TerminChangeFenster : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        SetOptionTextReader([](int nummer) { return nummer == 1 ? QStringLiteral("2024") : QString(); });
        for (const QString& sql : TerminChangeTestdaten())
            temp->db().executeImmediate(sql);
        // The reminder of 7 minutes is deliberately none of the editor's steps, and type 8 is one
        // that needs an employee. Most tests that load an existing appointment use this row.
        temp->db().executeImmediate(
            s("INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, "
              "BEZEICHNUNG, REMINDER) VALUES (97790, 'TC1', 2024, '2024-05-02 08:30', 45, "
              "'A', 8, 'Besprechung', 7)"));
        dm = CreateDataModule<TDMTerminChangeBasis>(nullptr);
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        termine = std::make_unique<TZPDataSet>();
        termine->SetDatabase(&connection->DB());
        termine->SetTransaction(&connection->Transaction());
        // PERIODE and RICHTZEIT exist in the result only and are missing from the statements
        // below, so they are never stored. RICHTZEIT is 1 as soon as a start or end of a window is
        // set: 480 and NULL give 480 > 0, hence 1; two NULLs give 0.
        termine->SetSelectSQL(
            s("SELECT T.ID, T.OBJEKT, T.JAHR, T.DATUM, T.ZEIT, T.VONZEIT, T.BISZEIT, T.MITARBEITER, "
              "T.TERMINTYP, "
              "T.BEZEICHNUNG, T.TEXT, T.REMINDER, T.PARTEIID, CAST(NULL AS SMALLINT) AS PERIODE, "
              "IIF(COALESCE(T.VONZEIT, 0) + COALESCE(T.BISZEIT, 0) > 0, 1, 0) AS RICHTZEIT FROM TERMIN T "
              "WHERE T.OBJEKT = 'TC1' ORDER BY T.ID"));
        // The year is fixed to 2024 to match the option text above, while the ID comes from
        // AfterInsert.
        termine->SetInsertSQL(
            s("INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, VONZEIT, BISZEIT, MITARBEITER, "
              "TERMINTYP, BEZEICHNUNG, TEXT, REMINDER, PARTEIID) VALUES (:ID, :OBJEKT, 2024, "
              ":DATUM, :ZEIT, :VONZEIT, :BISZEIT, :MITARBEITER, :TERMINTYP, :BEZEICHNUNG, :TEXT, "
              ":REMINDER, :PARTEIID)"));
        // OLD_ID is the key the row had before the edit, so the statement finds the row by its
        // stored key.
        termine->SetUpdateSQL(
            s("UPDATE TERMIN SET DATUM = :DATUM, ZEIT = :ZEIT, VONZEIT = :VONZEIT, BISZEIT = "
              ":BISZEIT, MITARBEITER = :MITARBEITER, TERMINTYP = :TERMINTYP, BEZEICHNUNG = "
              ":BEZEICHNUNG, TEXT = :TEXT, REMINDER = :REMINDER, PARTEIID = :PARTEIID WHERE ID = "
              ":OLD_ID"));
        // The new row has its ID before the editor fills in the rest. The handler calls dm, which
        // is one reason why TearDown releases termine before the module.
        termine->AfterInsert = [this](data::DataSet& ds) { SetNamed(ds, "ID", dm->NewID()); };
        // As the appointment lists do: the start keeps its time of day.
        termine->AfterOpen = [](data::DataSet& ds) {
            // The handler has to be in place before Open below. A missing field or one of another
            // type gives null and is skipped.
            if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(s("DATUM")))) f->SetWithTime(true);
        };
        connection->Transaction().StartTransaction();
        termine->Open();
    }
    void TearDown() override
    {
        // The window goes first because it works on termine and dm; both must still exist while it
        // is destroyed.
        delete fenster.data();
        termine.reset();
        delete dm.data();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // Creates an editor of the wanted class, by default the one for single appointments, and hands
    // it the module without showing it. fenster remembers just the newest window, so a test that
    // opens several deletes the earlier ones itself; the last may be left to TearDown.
    template <class F = TFOTerminChangeSingle> F* oeffne()
    {
        auto* f = TFOVater::CreateForm<F>();
        fenster = f;
        f->SetDataModule(dm);
        return f;
    }
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }
    // Selecting the index triggers what the editor does on a choice from the list. The text is set
    // afterwards because findText gives -1 for an unknown entry: the box then has no selection but
    // still shows the wanted text, which is how an empty employee is entered.
    static void waehle(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
        box->setEditText(text);
    }

    // Both QPointers turn null when their object is destroyed, so TearDown can delete them even
    // after a test has deleted its window.
    QPointer<TDMTerminChangeBasis> dm;
    std::unique_ptr<TZPDataSet> termine;
    QPointer<TFOTerminChangeBasis> fenster;
};

// The two rules are mirror images: "Kehrung" demands a property but accepts a missing employee,
// "Kalendereintrag" demands an employee but accepts a missing property. A null meldung marks the
// cases that must be stored.
TEST_F(TerminChangeFenster, OkChecksThePropertyOfSweepsAndTheEmployeeOfEveryOtherType)
{
    const struct
    {
        const char* objekt;
        const char* kategorie;
        const char* mitarbeiter;
        const char* meldung;
    } faelle[] = {
        {"TC1", "Kehrung", "Anna Huber", nullptr},
        {"", "Kehrung", "Anna Huber", "Kehrtermine müssen einem Objekt zugeordnet werden !"},
        {"TC1", "Kehrung", "", nullptr},
        {"TC1", "Kalendereintrag", "", "Es muss ein Mitarbeiter angegeben werden !"},
        {"", "Kalendereintrag", "Anna Huber", nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.objekt) + " " + f.kategorie + " " + f.mitarbeiter);
        auto* w = oeffne();
        // Taken anew in each round, because the appointments stored by earlier rounds stay in the
        // transaction.
        const int vorher = gesehen(s("SELECT COUNT(*) FROM TERMIN")).value(0).toInt();
        w->NewForObject(termine.get(), s(f.objekt));
        waehle(w->EDKategorie, s(f.kategorie));
        waehle(w->EDMitarbeiter, s(f.mitarbeiter));
        boxes.clear();
        w->BtnOK->click();
        const int nachher = gesehen(s("SELECT COUNT(*) FROM TERMIN")).value(0).toInt();
        if (f.meldung) {
            EXPECT_EQ(boxes, QStringList{s(f.meldung)});
            EXPECT_EQ(nachher, vorher);
            // A result of 0 means that the dialog has not been closed.
            EXPECT_EQ(w->ModalResult(), 0);
            // The refusal keeps the edit open.
            EXPECT_TRUE(dm->SavepointGesetzt());
            // Ends the refused edit and its savepoint, so that the next round starts with none
            // open.
            w->BtnAbbruch->click();
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
            EXPECT_EQ(nachher, vorher + 1);
            EXPECT_EQ(w->ModalResult(), mrOk);
            EXPECT_FALSE(dm->SavepointGesetzt());
        }
        delete w;
    }
}

// Needs no database, hence no fixture: the function turns a number of minutes straight into the
// text of a step.
TEST(ReminderStufe, StoredMinutesChooseTheSmallestStepNotBelowThem)
{
    // NULL and negative values mean no reminder, while 0 is a step of its own. One minute decides
    // at the limits: 10080 is exactly 7 * 24 * 60 and stays "1 Woche", 10081 moves on to "2
    // Wochen". 50000 lies above the largest step of 20160 minutes and is held there.
    const struct
    {
        QVariant minuten;
        const char* stufe;
    } faelle[] = {{QVariant(), "Keine"}, {-5, "Keine"},      {0, "0 Minuten"}, {6, "10 Minuten"},
                  {7, "10 Minuten"},     {61, "2 Stunden"},  {361, "1 Tag"},   {10080, "1 Woche"},
                  {10081, "2 Wochen"},   {50000, "2 Wochen"}};
    for (const auto& f : faelle)
        EXPECT_EQ(ReminderStufeFuer(f.minuten), s(f.stufe)) << f.minuten.toString().toStdString();
}

// The step shown on loading is the one written on OK, so the minutes are rounded up by a plain
// open and save: 7 shows as "10 Minuten" and comes back as 10, 61 as 120. NULL stays NULL and does
// not become 0.
TEST_F(TerminChangeFenster, EditingFromTheListKeepsTheStoredReminderStep)
{
    const struct
    {
        QVariant gespeichert;
        const char* stufe;
        QVariant danach;
    } faelle[] = {{0, "0 Minuten", 0},  {7, "10 Minuten", 10},      {61, "2 Stunden", 120},
                  {361, "1 Tag", 1440}, {10081, "2 Wochen", 20160}, {QVariant(), "Keine", QVariant()}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.stufe);
        ASSERT_TRUE(termine->Locate(s("ID"), 97790));
        // The value is written through the dataset itself, so its current record and the table
        // agree before the editor loads it.
        termine->Edit();
        SetNamed(termine.get(), "REMINDER", f.gespeichert);
        termine->Post();
        auto* w = oeffne();
        w->LoadFromDataSet(termine.get());
        EXPECT_EQ(w->EDErinnerung->currentText(), s(f.stufe));
        w->BtnOK->click();
        EXPECT_EQ(w->ModalResult(), mrOk);
        EXPECT_EQ(gesehen(s("SELECT REMINDER FROM TERMIN WHERE ID = 97790")), QVariantList{f.danach});
        delete w;
    }
    // The calendar's editor loads with no step chosen: its save writes none.
    auto* w = oeffne<TFOTerminChange>();
    w->LoadFromDataSet(termine.get());
    // Index -1 is no selection at all, unlike "Keine", which is an entry of the list.
    EXPECT_EQ(w->EDErinnerung->currentIndex(), -1);
    w->BtnOK->click();
    EXPECT_EQ(gesehen(s("SELECT REMINDER FROM TERMIN WHERE ID = 97790")), QVariantList{QVariant()});
}

// Service and appointment go through different datasets but lie under the same savepoint, so
// "Abbruch" has to take back both. A refused OK must not touch that savepoint, or the user would
// lose the service while correcting the entry.
TEST_F(TerminChangeFenster, CancelUndoesTheServiceAndTheAppointmentAndARefusedOkKeepsThem)
{
    const auto leistungen = [this] {
        return gesehen(s("SELECT COUNT(*) FROM PLANLEISTUNG WHERE OBJEKT = 'TC1'")).value(0).toInt();
    };
    // Adds a service with tariff TCT the way the editor's quick entry would, through the module's
    // own dataset. It has to run after LoadFromDataSet, so that the row falls under the savepoint
    // of the edit.
    const auto neueLeistung = [this] {
        TDMSchnellLeistung* sl = dm->GetSchnellLeistung();
        sl->TAMaster->Append();
        SetNamed(sl->TAMaster, "TARIF", s("TCT"));
        sl->TAMaster->Post();
    };
    // "Abbruch" after the edits
    auto* w = oeffne();
    ASSERT_TRUE(termine->Locate(s("ID"), 97790));
    w->LoadFromDataSet(termine.get());
    neueLeistung();
    // Makes sure the service was really stored; without this, the 0 after "Abbruch" would prove
    // nothing.
    ASSERT_EQ(leistungen(), 1);
    w->EDBezeichnung->setEditText(s("geändert"));
    w->BtnAbbruch->click();
    EXPECT_EQ(leistungen(), 0);
    EXPECT_EQ(gesehen(s("SELECT BEZEICHNUNG FROM TERMIN WHERE ID = 97790")), QVariantList{s("Besprechung")});
    delete w;

    // A refused OK keeps the service; the second OK stores both.
    boxes.clear();
    w = oeffne();
    ASSERT_TRUE(termine->Locate(s("ID"), 97790));
    w->LoadFromDataSet(termine.get());
    neueLeistung();
    // The loaded appointment is a "Besprechung", so clearing the employee is enough to have OK
    // refused.
    waehle(w->EDMitarbeiter, QString());
    w->EDBezeichnung->setEditText(s("geändert"));
    w->BtnOK->click();
    EXPECT_EQ(boxes, QStringList{s("Es muss ein Mitarbeiter angegeben werden !")});
    EXPECT_EQ(leistungen(), 1);
    EXPECT_TRUE(dm->SavepointGesetzt());
    waehle(w->EDMitarbeiter, s("Anna Huber"));
    // The same window is used again: the refusal left it open, and the corrected entry now goes
    // through.
    w->BtnOK->click();
    EXPECT_EQ(w->ModalResult(), mrOk);
    EXPECT_EQ(leistungen(), 1);
    EXPECT_EQ(gesehen(s("SELECT BEZEICHNUNG FROM TERMIN WHERE ID = 97790")), QVariantList{s("geändert")});
}

// F2, the windows' save key, pressed while the dialog is open must not commit the owner's transaction
// under the edit's savepoint: OK then stores one appointment, and "Abbruch" still undoes everything.
TEST_F(TerminChangeFenster, F2InsideTheDialogNeitherCommitsNorDoublesTheAppointment)
{
    // Counts by the description, which no other row carries, so an appointment stored twice would
    // show as 2.
    const auto anzahl = [this] {
        return gesehen(s("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'TC1' AND BEZEICHNUNG = 'mit F2'"))
            .value(0)
            .toInt();
    };
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Abbruch");
        boxes.clear();
        auto* w = oeffne();
        w->NewForObject(termine.get(), s("TC1"));
        waehle(w->EDMitarbeiter, s("Anna Huber"));
        w->EDBezeichnung->setEditText(s("mit F2"));
        // The key goes to the dialog itself. Had it committed, the savepoint would be gone and the
        // checks below would fail.
        QTest::keyClick(w, Qt::Key_F2);
        EXPECT_TRUE(dm->SavepointGesetzt());
        EXPECT_TRUE(connection->Transaction().Active());
        (ok ? w->BtnOK : w->BtnAbbruch)->click();
        EXPECT_EQ(boxes, QStringList{});
        EXPECT_FALSE(dm->SavepointGesetzt());
        EXPECT_EQ(anzahl(), ok ? 1 : 0);
        // the next round starts without this one's appointment
        if (ok) {
            EXPECT_EQ(w->ModalResult(), mrOk);
            // OK releases the savepoint but leaves the appointment in the open transaction, so a
            // rollback removes it. The "Abbruch" round can then expect a count of 0.
            connection->Transaction().Rollback();
            connection->Transaction().StartTransaction();
            // The dataset still holds rows from the ended transaction and is read again in the new
            // one.
            termine->Close();
            termine->Open();
        }
        delete w;
    }
}

// The planner is given 6 May to 7 May. A window from 10:00 to 08:00 ends at 10:00 + 30 minutes =
// 10:30, one to 12:00 is kept. For all day the last date counts in full, so the end is midnight
// after 7 May, 8 May 00:00. A fixed appointment ignores the entered 12:00 and ends after its
// duration of 30 minutes.
TEST_F(TerminChangeFenster, ThePlannerGetsHalfAnHourForAWindowEndingBeforeItsStartAndTheNextDayForAllDay)
{
    // Declared outside the loop, so the source outlives each window, which is deleted at the end
    // of its round.
    FensterPlanQuelle quelle;
    const struct
    {
        bool ganztags;
        bool fix;
        const char* start;
        const char* ende;
        QDateTime erwartetStart;
        QDateTime erwartetEnde;
    } faelle[] = {
        {false, false, "10:00", "08:00", QDateTime(QDate(2024, 5, 6), QTime(10, 0)),
         QDateTime(QDate(2024, 5, 6), QTime(10, 30))},
        {false, false, "10:00", "12:00", QDateTime(QDate(2024, 5, 6), QTime(10, 0)),
         QDateTime(QDate(2024, 5, 6), QTime(12, 0))},
        {true, false, "10:00", "12:00", QDateTime(QDate(2024, 5, 6), QTime(0, 0)),
         QDateTime(QDate(2024, 5, 8), QTime(0, 0))},
        {false, true, "10:00", "12:00", QDateTime(QDate(2024, 5, 6), QTime(10, 0)),
         QDateTime(QDate(2024, 5, 6), QTime(10, 30))},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.start) + f.ende + (f.ganztags ? " ganztags" : "") + (f.fix ? " fix" : ""));
        auto* w = oeffne<TFOTerminChange>();
        w->NewForPlanner(&quelle, s("Anna Huber"), QDateTime(QDate(2024, 5, 6), QTime(0, 0)),
                         QDateTime(QDate(2024, 5, 7), QTime(0, 0)));
        // A start at midnight becomes 07:00, type 5, fixed time of 30 minutes.
        EXPECT_EQ(w->EDStart->currentText(), s("07:00"));
        EXPECT_EQ(w->EDKategorie->currentText(), s("Kalendereintrag"));
        EXPECT_TRUE(w->CBFixtermin->isChecked());
        EXPECT_EQ(w->EDDauer->value(), 30);
        // The boxes are clicked so that the editor reacts as it does for a user. The appointment
        // starts out as fixed, so the fixed case needs no click and the window case has to clear
        // CBFixtermin.
        if (f.ganztags) w->CBGanztags->click();
        if (!f.fix && !f.ganztags) w->CBFixtermin->click();
        w->EDStart->setEditText(s(f.start));
        // The end is entered in every case, even where the field is hidden, to show that a hidden
        // value does not reach the item.
        w->EDEnde->setEditText(s(f.ende));
        // The controls follow the kind of time.
        EXPECT_EQ(w->EDEnde->isVisibleTo(w), !f.fix && !f.ganztags);
        EXPECT_EQ(w->EDEndDatum->isVisibleTo(w), f.ganztags);
        EXPECT_EQ(w->EDDauer->isVisibleTo(w), f.fix);
        EXPECT_EQ(w->CBFixtermin->isVisibleTo(w), !f.ganztags);
        w->BtnOK->click();
        EXPECT_EQ(w->ModalResult(), mrOk);
        ASSERT_GT(quelle.Count(), 0);
        // The source collects the items of all rounds; the one just saved is the last.
        TSPPlanItem* item = quelle.Item(quelle.Count() - 1);
        EXPECT_EQ(item->StartTime(), f.erwartetStart);
        EXPECT_EQ(item->EndTime(), f.erwartetEnde);
        EXPECT_EQ(item->AllDayEvent(), f.ganztags);
        // The planner item has no field for the kind of time, so BusyStatus carries it: 1 for a
        // window, 0 for a fixed or all-day appointment.
        EXPECT_EQ(item->BusyStatus(), !f.fix && !f.ganztags ? 1 : 0) << "the time-window flag";
        EXPECT_EQ(item->Resource(), s("Anna Huber"));
        delete w;
    }
}

// A calendar item with a time window opens as a window from its start to its end, a fixed one with its
// duration; saving keeps the kind.
TEST_F(TerminChangeFenster, APlannerItemWithATimeWindowOpensAndStaysAWindow)
{
    FensterPlanQuelle quelle;
    // The loop variable hides the fixture's member of the same name inside this loop. oeffne still
    // sets the member.
    for (const bool fenster : {true, false}) {
        SCOPED_TRACE(fenster ? "window" : "fixed");
        // The item is made and filled by hand, as one already in the calendar, so the editor
        // changes an existing item instead of adding one.
        auto* item = static_cast<TZPPlanItem*>(quelle.NewItem());
        item->SetStartTime(QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
        item->SetEndTime(QDateTime(QDate(2024, 5, 6), QTime(11, 30)));
        item->SetBusyStatus(fenster ? 1 : 0);
        item->SetResource(s("Anna Huber"));
        auto* w = oeffne<TFOTerminChange>();
        w->LoadFromPlanItem(item);
        EXPECT_EQ(w->CBFixtermin->isChecked(), !fenster);
        EXPECT_EQ(w->EDStart->currentText(), s("08:00"));
        EXPECT_EQ(w->EDEnde->isVisibleTo(w), fenster);
        EXPECT_EQ(w->EDDauer->isVisibleTo(w), !fenster);
        // The same two times are shown in two ways: as an end of 11:30, or as the duration from
        // 08:00 to 11:30, 3 * 60 + 30 = 210 minutes.
        if (fenster)
            EXPECT_EQ(w->EDEnde->currentText(), s("11:30"));
        else
            EXPECT_EQ(w->EDDauer->value(), 210);
        w->EDBezeichnung->setEditText(s("Besprechung"));
        w->BtnOK->click();
        EXPECT_EQ(w->ModalResult(), mrOk);
        EXPECT_EQ(item->BusyStatus(), fenster ? 1 : 0);
        EXPECT_EQ(item->StartTime(), QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
        // Both ways lead back to the same end; for the fixed item it is computed again as 08:00
        // plus 210 minutes.
        EXPECT_EQ(item->EndTime(), QDateTime(QDate(2024, 5, 6), QTime(11, 30)));
        delete w;
    }
}

// The order's customer depends on the party: with W1 it is TCP, without a party it is TCK. The
// template 97701 is the same in both cases because it comes with the type.
TEST_F(TerminChangeFenster, ANewAppointmentOfATypeWithATemplateGetsItsOrderWithThePartysCustomer)
{
    const struct
    {
        const char* partei;
        const char* kunde;
    } faelle[] = {{"W1: ", "TCP"}, {"", "TCK"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.partei);
        auto* w = oeffne();
        w->NewForObject(termine.get(), s("TC1"));
        // The type is chosen before the other entries because the choice itself presets the period
        // and the colour checked next.
        waehle(w->EDKategorie, s("Messauftrag"));
        // The type's default period.
        EXPECT_EQ(w->EDPeriode->text(), s("12"));
        EXPECT_EQ(w->Verlaufsfarbe(), QColor(255, 0, 0));
        waehle(w->EDMitarbeiter, s("Anna Huber"));
        // The blank after the colon belongs to the text, which must match the list entry exactly
        // for findText to select the party.
        waehle(w->EDPartei, s(f.partei));
        w->BtnOK->click();
        ASSERT_EQ(w->ModalResult(), mrOk);
        // After OK the dataset stands on the new appointment, so its ID leads to the order.
        const QVariant id = NamedValue(termine.get(), "ID");
        EXPECT_EQ(
            gesehen(QStringLiteral("SELECT KUNDE || ' ' || MUSTERRECHNUNGID FROM AUFTRAG WHERE TERMINID = %1")
                        .arg(id.toInt())),
            QVariantList{s(f.kunde) + s(" 97701")});
        delete w;
    }
}

// With TC2 the field appears but stays empty, so the user has to choose; with TC3 the single offer
// is filled in at once. An offer is thus never picked from several.
TEST_F(TerminChangeFenster, TheOfferOfAnOfferAppointmentIsFilledOnlyWhenItIsTheOnlyOne)
{
    const struct
    {
        const char* objekt;
        const char* angebot;
    } faelle[] = {{"TC2", ""}, {"TC3", "A-3 vom 05.03.2024:  120,00 €"}};
    for (const auto& f : faelle) {
        auto* w = oeffne();
        w->NewForObject(termine.get(), s(f.objekt));
        // The offer field belongs to the type "Angebotstermin" and stays hidden until that type is
        // chosen.
        EXPECT_FALSE(w->EDAngebot->isVisibleTo(w));
        waehle(w->EDKategorie, s("Angebotstermin"));
        EXPECT_TRUE(w->EDAngebot->isVisibleTo(w));
        EXPECT_EQ(w->EDAngebot->currentText(), s(f.angebot)) << f.objekt;
        w->BtnAbbruch->click();
        delete w;
    }
}

TEST_F(TerminChangeFenster, TheEditorFitsTheScreen)
{
    auto* w = oeffne();
    ASSERT_TRUE(termine->Locate(s("ID"), 97790));
    w->LoadFromDataSet(termine.get());
    // This type brings up the offer field, so the layout is measured with one more control than
    // the loaded "Besprechung" shows.
    waehle(w->EDKategorie, s("Angebotstermin"));
    w->show();
    // Gives the shown window a turn of the event loop, so that its controls have their final
    // positions when they are measured.
    QTest::qWait(0);
    const QStringList fehler = layouttest::LayoutFaults(w);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    if (!qEnvironmentVariableIsEmpty("RUVEXA_SCREENSHOTS"))
        w->grab().save(qEnvironmentVariable("RUVEXA_SCREENSHOTS") + s("/TerminChange.png"));
    // Takes back the changed type and closes the edit before the fixture is torn down.
    w->BtnAbbruch->click();
}

} // namespace
