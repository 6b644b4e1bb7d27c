// The special-work frame of the property window on a schema database: the three lists and what the input
// frame edits for each, the colours of the rows by due date, status, billing and type, adding and
// deleting rows, and the frame made by name as the property window makes it.
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objectwindow/ObjektTabSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/windows/FrameEvidenzen.h"
#include "inspections/windows/FrameInputEvidenz.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "planning/appointments/TerminCodes.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// "Now" is 15 June 2025, noon: yesterday, the last day of this year and next January.
const QDateTime kJetzt(QDate(2025, 6, 15), QTime(12, 0));

// SetUp runs these statements from top to bottom. The deletes come first, so that rows left over
// from an earlier run cannot collide with the fixed IDs. The tasks from 98601 on stand for one
// colour case apiece, measured against 15 June 2025. Changing a date here can move a row into
// another case: a due date of 2025-06-16 would no longer make 98601 overdue.
const char* const kZeilen[] = {
    "DELETE FROM TERMIN WHERE OBJEKT = 'FE1'",
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'FE1'",
    "DELETE FROM AUFGABEN WHERE OBJEKT = 'FE1'",
    "DELETE FROM OBJEKT WHERE NUMMER = 'FE1'",
    "DELETE FROM TERMINTYPEN WHERE ID IN (61, 62)",
    // red (0x0000FF), done in green (0x00FF00); the other has no colour
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT) VALUES (61, 'Überprüfung', 255, 65280)",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE) VALUES (62, 'Sonstiges', NULL)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (98600, 'FE1', 'FEK', 2025, 0)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS, NAECHSTERTERMIN) "
    "VALUES (98601, 'FE1', 61, 'Gestern', 12, '2025-06-14', '2025-06-14')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS, NAECHSTERTERMIN) "
    "VALUES (98602, 'FE1', 61, 'Jahresende', 12, '2025-12-31', '2025-12-31')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS, NAECHSTERTERMIN) "
    "VALUES (98603, 'FE1', 61, 'Jänner', 12, '2026-01-15', '2026-01-15')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS, ABGESCHLOSSEN) "
    "VALUES (98604, 'FE1', 61, 'Abgeschlossen', 12, '2025-06-14', 'J')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS, STATUSID) "
    "VALUES (98605, 'FE1', 61, 'Nicht da', 12, '2026-01-15', 102)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS, STATUSID) "
    "VALUES (98606, 'FE1', 61, 'Verweigert', 12, '2026-01-15', 103)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS) "
    "VALUES (98607, 'FE1', 62, 'Verrechnet', 0, '2026-01-15')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, DATUM, TERMINTYP, STATUSID, RECHID) "
    "VALUES (98608, 'FE1', 98607, '2025-03-01', 62, 101, 4711)",
    // overdue, but with its appointment
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS) "
    "VALUES (98609, 'FE1', 61, 'Mit Termin', 12, '2025-06-14')",
    "INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, AUFGABENID) VALUES (98610, 'FE1', '2025-06-01', 61, "
    "98609)",
    // an appointment of its own, due later
    "INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG) VALUES (98611, 'FE1', '2025-07-01', 61, "
    "'Später')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, STATUSID, BEZEICHNUNG) "
    "VALUES (98612, 'FE1', '2025-05-01', 61, 103, 'Niemand da')",
};

// Text colours the tests expect. kGruen is the dark green 0x008000, not the full green 65280
// (0x00FF00) that the inserted type carries as its done colour, so the two cannot be confused in a
// comparison.
const QColor kBlau(0x00, 0x00, 0xFF);
const QColor kRot(0xFF, 0x00, 0x00);
const QColor kFuchsia(0xFF, 0x00, 0xFF);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGruen(0x00, 0x80, 0x00);
const QColor kGrau(0x80, 0x80, 0x80);

// Reads the colour from the palette and not from painted pixels, so it also works in the tests
// that do not show the frame.
QColor schrift(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

// Holds a real data module and the frame bound to it. The frame has a plain pointer to the module,
// so the module has to outlive it; the order of the members and the order in TearDown both keep to
// that.
class EvidenzenFrameTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TDMEvidenzen> dm;
    std::unique_ptr<TFREvidenzen> frame;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kZeilen)
            execute(sql);
        // Set before anything is loaded, because due dates are judged against the program clock.
        // With the real date the expected colours would change from day to day.
        SetProgramClock([] { return kJetzt; });
        dm.reset(CreateDataModule<TDMEvidenzen>(nullptr));
        // Reading and writing share one transaction, so a list that is read again sees rows a test
        // has posted but not committed.
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        // Has to run before LoadObjekt, which works on data sets that use this transaction.
        connection->Transaction().StartTransaction();
        dm->LoadObjekt(s("FE1"), s("A"), QDate(2025, 6, 15));
        frame = std::make_unique<TFREvidenzen>();
        frame->SetModule(dm.get());
    }
    void TearDown() override
    {
        // The frame goes first because it points into the module, then the module because its data
        // sets use the transaction. After that the rollback drops what the test changed; it is
        // skipped if no transaction is active.
        frame.reset();
        dm.reset();
        // The clock is global to the program. Without this the fixed day of June 2025 would carry
        // over into the tests that follow.
        SetProgramClock({});
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // Asked anew on each call, because a click on a radio button binds SRMaster to another data
    // set. A pointer kept from before the click would still mean the old list.
    data::DataSet* liste() const { return frame->SRMaster->DataSet(); }
    // Makes the row current and then calls the paint handler directly, which puts the colours of
    // that row on the shared controls of the frame. A failed ASSERT_TRUE leaves this helper but
    // not the test that called it; the ID in the message tells which row was not found.
    void male(int Id)
    {
        ASSERT_TRUE(liste()->Locate(s("ID"), Id)) << Id;
        frame->GridPaintCurrent(liste());
    }
};

// Goes through the three lists with a table. "Fixtermine" is checked from the start, so its case
// stands last, where the click really changes the list.
TEST_F(EvidenzenFrameTest, EachListKindBindsItsListFieldsAndCaptions)
{
    struct Fall
    {
        // A pointer to a member, since the table describes the class and not one object. The loop
        // applies it to the frame, as it applies the one for the list to the module.
        QRadioButton* TFREvidenzen::*knopf;
        int kind;
        TZPDataSet* TDMEvidenzen::*liste;
        const char* uhrzeit;
        const char* naechster;
        const char* text;
        const char* label;
        // Whether the input frame shows its panel for the done data. It is hidden for the
        // completion list, whose rows are themselves the done records.
        bool erledigtPanel;
        const char* datum2;
        const char* datum1;
    };
    const Fall faelle[] = {
        {&TFREvidenzen::RBED, 1, &TDMEvidenzen::TAErledigt, "STARTZEIT", "DATUM", "UTEXT",
         "Durchführungsdatum", false, "Wieder fällig", "Durchführung"},
        {&TFREvidenzen::RBEA, 2, &TDMEvidenzen::TAMaster, "NAECHSTESDATUM", "NAECHSTESDATUM", "TEXT",
         "Nächster Termin", true, "Zuletzt am", "Fällig"},
        {&TFREvidenzen::RBEP, 0, &TDMEvidenzen::TATermine, "DATUM", "DATUM", "TEXT", "Nächster Termin", true,
         "Durchgeführt am", "Termin"},
    };
    // Needed for the check of PAErledigt further down: isVisible() is false for a child as long as
    // its window is not shown.
    frame->show();
    EXPECT_TRUE(frame->RBEP->isChecked());
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.kind);
        (frame.get()->*fall.knopf)->click();
        TZPDataSet* erwartet = dm.get()->*fall.liste;
        EXPECT_EQ(frame->ListKind(), fall.kind);
        EXPECT_EQ(liste(), erwartet);
        EXPECT_TRUE(frame->SRMaster->Active());
        EXPECT_TRUE(erwartet->Active());
        // The module must follow the frame: both its notion of the current list and its own task
        // source have to point to the data set that the button has chosen.
        EXPECT_EQ(dm->CurrentList(), erwartet);
        EXPECT_EQ(dm->SRAufgabe->DataSet(), erwartet);
        // The lists exclude one another. Switching opens the chosen data set and leaves the other
        // two closed.
        for (TZPDataSet* andere : {dm->TATermine, dm->TAErledigt, dm->TAMaster})
            if (andere != erwartet) {
                EXPECT_FALSE(andere->Active());
            }
        TFRInputEvidenz* f = frame->FRInputEvidenz;
        EXPECT_EQ(f->SRMaster->DataSet(), erwartet);
        EXPECT_EQ(f->DBUhrzeit->DataField(), s(fall.uhrzeit));
        EXPECT_EQ(f->DBNaechsterTermin->DataField(), s(fall.naechster));
        EXPECT_EQ(f->DBText->DataField(), s(fall.text));
        // The done date is bound to the same field in the three lists, so it has no column in the
        // table.
        EXPECT_EQ(f->DBDurchDatum->DataField(), s("Datum2"));
        EXPECT_EQ(f->LblNaechster->text(), s(fall.label));
        EXPECT_EQ(f->PAErledigt->isVisible(), fall.erledigtPanel);
        EXPECT_EQ(frame->LBDatum2->text(), s(fall.datum2));
        EXPECT_EQ(frame->LBDatum1->text(), s(fall.datum1));
    }
    // The completion list shows its completions, the appointment list its open appointments.
    frame->RBED->click();
    // Neither 98612 nor 98611 names a task, so this also shows that entries without an AUFGABENID
    // appear in their lists.
    EXPECT_TRUE(liste()->Locate(s("ID"), 98612));
    frame->RBEP->click();
    EXPECT_TRUE(liste()->Locate(s("ID"), 98611));
}

// The order of the cases matters, because the rows share the same controls: a colour left from the
// row before would show. After 98606 has made the status maroon, 98607 must bring it back to
// normal, and 98609 must clear the green that 98607 put on the last date.
TEST_F(EvidenzenFrameTest, PeriodicTaskRowsTakeTheirColoursFromDueDateStatusAndBilling)
{
    frame->RBEA->click();
    // Taken from the frame and not written as black, since the default text colour depends on the
    // style and palette in use.
    const QColor normal = frame->palette().color(QPalette::WindowText);
    struct Fall
    {
        int id;
        QColor datum;
        QColor status;
        QColor naechster;
        QColor zuletzt;
        // Whether the colour mark of the type is shown. Type 62 has NULL as its colour, so 98607
        // has no mark, and the colour given in its row is not compared.
        bool marke;
        QColor markenFarbe;
    };
    // With "now" on 15 June 2025, 14 June is past and gives red, 31 December lies in the same year
    // and gives fuchsia, 15 January 2026 lies in the next year and gives grey. Status 102 or 103
    // overrides that grey with maroon. In 98609 the linked appointment 98610 keeps the due date
    // normal, while the next date stays red.
    const Fall faelle[] = {
        {98601, kRot, normal, kRot, normal, true, Qt::red},
        {98602, kFuchsia, normal, kFuchsia, normal, true, Qt::red},
        {98603, kGrau, normal, kGrau, normal, true, Qt::red},
        // closed: blue whatever its due date
        {98604, kBlau, normal, normal, normal, true, Qt::red},
        {98605, kMaroon, kMaroon, normal, normal, true, Qt::red},
        {98606, kMaroon, kMaroon, normal, normal, true, Qt::red},
        // billed completion of a type without colour
        {98607, kGrau, normal, normal, kGruen, false, Qt::red},
        // overdue, but its appointment is made
        {98609, normal, normal, kRot, normal, true, Qt::red},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.id);
        male(fall.id);
        EXPECT_EQ(schrift(frame->DBDatum1), fall.datum);
        EXPECT_EQ(schrift(frame->DBStatus), fall.status);
        EXPECT_EQ(schrift(frame->DBNaechstesDatum), fall.naechster);
        EXPECT_EQ(schrift(frame->DBDatum2), fall.zuletzt);
        // The frame is not shown in this test, so isVisible() would be false for any row.
        // isVisibleTo asks whether the mark would show once the panel does.
        EXPECT_EQ(frame->SHFarbe->isVisibleTo(frame->Grid->Panel()), fall.marke);
        if (fall.marke) {
            // The type stores 255, and the mark must be red: the lowest byte of the number is the
            // red part, unlike in an RGB value, where 255 is blue.
            EXPECT_EQ(frame->SHFarbe->Farbe(), fall.markenFarbe);
        }
        // A period of 0 stays blank.
        EXPECT_EQ(frame->DBPeriode->text(), fall.id == 98607 ? QString() : s("12"));
    }
}

// Appointments are coloured by date: 1 June lies before 15 June and is red, 1 July is normal.
// Completions are coloured by status, 101 green and 103 maroon, and their second date turns green
// if the row carries a RECHID, as 98608 does with 4711.
TEST_F(EvidenzenFrameTest, AppointmentAndCompletionRowsTakeTheirColours)
{
    const QColor normal = frame->palette().color(QPalette::WindowText);
    // "Fixtermine" is checked from the start: the property window asks for its list when the page opens.
    frame->RBEAClick();
    // The handler goes by the button that is checked, not by the one in its name, so the
    // appointment list is bound here.
    EXPECT_EQ(liste(), dm->TATermine);
    male(98610);
    EXPECT_EQ(schrift(frame->DBDatum1), kRot);
    male(98611);
    EXPECT_EQ(schrift(frame->DBDatum1), normal);
    frame->RBED->click();
    male(98608);
    EXPECT_EQ(schrift(frame->DBDatum1), kGruen);
    EXPECT_EQ(schrift(frame->DBDatum2), kGruen); // billed
    male(98612);
    EXPECT_EQ(schrift(frame->DBDatum1), kMaroon);
    EXPECT_EQ(schrift(frame->DBDatum2), normal);
}

// AddEvidenz leaves the list in insert state with the property number already filled in; the row
// counts once Speichern of the input frame has posted it.
TEST_F(EvidenzenFrameTest, AddingAndDeletingWorkOnTheCurrentList)
{
    frame->show();
    frame->RBEA->click();
    const int vorher = liste()->RecordCount();
    frame->AddEvidenz();
    EXPECT_EQ(liste()->State(), data::DataSetState::Insert);
    EXPECT_EQ(NamedText(liste(), "OBJEKT"), s("FE1"));
    SetNamed(liste(), "BEZEICHNUNG", s("Neu"));
    frame->FRInputEvidenz->Speichern();
    EXPECT_EQ(liste()->RecordCount(), vorher + 1);
    ASSERT_TRUE(liste()->Locate(s("ID"), 98603));
    frame->GridWantDelete();
    EXPECT_EQ(liste()->RecordCount(), vorher);
    // The count alone would also be right if the new row had been deleted. That 98603 is gone
    // shows that the current row was taken.
    EXPECT_FALSE(liste()->Locate(s("ID"), 98603));
}

// The grid gets as many rows of 18 pixels as fit whole between the bars and the input frame. If
// those took 235 of the 600 pixels, 365 would be left, which gives 20 rows and 5 unused pixels.
TEST_F(EvidenzenFrameTest, TheRowsFollowTheHeightAndTheInputFrameFollowsTheSource)
{
    frame->resize(1000, 600);
    frame->show();
    // Lets the pending layout work finish, since the heights read next are final only after it.
    layouttest::Settle();
    const int frei = frame->height() - frame->PATop->height() - frame->PALabels->height() -
                     frame->FRInputEvidenz->height();
    EXPECT_EQ(frame->Grid->RowCount(), frei / 18);
    EXPECT_EQ(frame->Grid->PanelHeight(), 18);
    // Switching the source of the outer frame must carry over to both sources of the input frame,
    // in either direction.
    frame->SRMaster->SetActive(false);
    EXPECT_FALSE(frame->FRInputEvidenz->SRMaster->Active());
    EXPECT_FALSE(frame->FRInputEvidenz->SRPartei->Active());
    frame->SRMaster->SetActive(true);
    EXPECT_TRUE(frame->FRInputEvidenz->SRMaster->Active());
    EXPECT_TRUE(frame->FRInputEvidenz->SRPartei->Active());
}

// The property window knows the frame by class name and interface, so the test takes the same way
// and casts back to look at the grid.
TEST_F(EvidenzenFrameTest, ThePropertyWindowGetsItByNameWithoutTheDeleteKey)
{
    RegisterInspectionWindowsClasses();
    ASSERT_TRUE(IsNeighbourRegistered<IObjektEvidenzenFrame>(s("TFREvidenzen")));
    // Made without a parent, so the pointer owns it. It is gone at the end of the test body,
    // before TearDown frees the module it was given.
    std::unique_ptr<IObjektEvidenzenFrame> made(
        CreateNeighbour<IObjektEvidenzenFrame>(s("TFREvidenzen"), nullptr));
    ASSERT_TRUE(made);
    auto* neu = dynamic_cast<TFREvidenzen*>(made->FrameWidget());
    ASSERT_TRUE(neu);
    EXPECT_FALSE(neu->Grid->WantDelete);
    EXPECT_TRUE(neu->Grid->WantInsert);
    made->SetModule(dm.get());
    // The window may keep this source: a change of list exchanges the data set behind it, not the
    // source itself.
    EXPECT_EQ(made->FrameSource(), neu->SRMaster);
    neu->RBEA->click();
    EXPECT_EQ(made->FrameSource()->DataSet(), dm->TAMaster);
}

} // namespace
