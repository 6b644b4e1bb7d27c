// The task grid of the appointment editor on a schema database: the colours and bold type of its rows,
// the task marked for assignment by a click in "Einteilen", and the question whether a new appointment
// belongs to an existing task.
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/windows/FormInpEvidenz.h"
#include "inspections/windows/FrameGridEvidenzen.h"
#include "inspections/windows/FrameInputEvidenz.h"
#include "planning/appointments/TerminCodes.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kGridZeilen[] = {
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'GE1'",
    "DELETE FROM AUFGABEN WHERE OBJEKT = 'GE1'",
    "DELETE FROM OBJEKT WHERE NUMMER = 'GE1'",
    "DELETE FROM TERMINTYPEN WHERE ID IN (71, 72)",
    // red (0x0000FF), done in green (0x00FF00); blue (0xFF0000)
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT) VALUES (71, 'Prüfung', 255, 65280)",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT) VALUES (72, 'Messung', 16711680, "
    "16711680)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (98720, 'GE1', 'GEK', 2024, 0)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, REFERENZ, REFERENZID, FAELLIGBIS) "
    "VALUES (98721, 'GE1', 71, 'Prüfung', 12, 'R1', 555, '2024-06-01')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PARTEIID, FAELLIGBIS) "
    "VALUES (98722, 'GE1', 72, 'Messung', 77, '2024-07-01')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, DATUM, TERMINTYP) VALUES (98723, 'GE1', 98722, "
    "'2024-03-01', 72)",
};

class GridEvidenzenTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TDMEvidenzen> dm;
    std::unique_ptr<TFRGridEvidenzen> grid;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kGridZeilen)
            execute(sql);
        dm.reset(CreateDataModule<TDMEvidenzen>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        connection->Transaction().StartTransaction();
        dm->LoadObjekt(s("GE1"), s("A"), QDate(2024, 5, 2));
        dm->SetListKind(2);
        grid = std::make_unique<TFRGridEvidenzen>();
        grid->SetModul(dm.get());
    }
    void TearDown() override
    {
        grid.reset();
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    void gehe(int Id) { ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), Id)); }
    int spalte(const char* Titel)
    {
        const QList<TZPGridColumn> spalten = grid->Grid()->EffectiveColumns();
        for (int i = 0; i < spalten.size(); ++i)
            if (spalten.at(i).Title == s(Titel)) return i;
        return -1;
    }
};

TEST_F(GridEvidenzenTest, ShowsTheTasksInTheirTypesColoursAndTheChosenTypeInBold)
{
    ASSERT_EQ(grid->SRGrid()->DataSet(), dm->TAMaster);
    ASSERT_EQ(dm->TAMaster->RecordCount(), 2);
    grid->SetTermintyp(72);
    struct Fall
    {
        int id;
        QColor farbe;
        bool fett;
    };
    // the second task is done: its type's done colour
    for (const Fall& fall :
         {Fall{98721, TerminFarbe(255), false}, Fall{98722, TerminFarbe(16711680), true}}) {
        SCOPED_TRACE(fall.id);
        gehe(fall.id);
        for (int spalte : {0, 1}) {
            QColor grund(Qt::white), schrift;
            grid->GridPaintColumnCell(spalte, grund, schrift);
            EXPECT_EQ(grund, fall.farbe);
        }
        QColor grund(Qt::white), schrift;
        grid->GridPaintColumnCell(2, grund, schrift);
        EXPECT_EQ(grund, QColor(Qt::white));
        QFont schriftart;
        grid->GridCellFont(3, schriftart);
        EXPECT_EQ(schriftart.bold(), fall.fett);
    }
    EXPECT_EQ(TerminFarbe(255), QColor(Qt::red));
}

TEST_F(GridEvidenzenTest, OnlyAClickInEinteilenMarksTheTaskAndASecondReplacesIt)
{
    const int einteilen = spalte("Einteilen");
    ASSERT_GE(einteilen, 0);
    gehe(98721);
    for (int i = 0; i < einteilen; ++i)
        grid->GridCellClick(i);
    EXPECT_FALSE(grid->HasAssign());
    grid->GridCellClick(einteilen);
    EXPECT_EQ(grid->MarkierteWerte(), (QStringList{s("AUFGABENID=98721"), s("REFERENZ=R1"),
                                                   s("REFERENZID=555"), s("PERIODE=12"), s("PARTEIID=")}));
    gehe(98722);
    grid->GridCellClick(0);
    EXPECT_EQ(grid->Marks().value(0), s("AUFGABENID=98721"));
    grid->GridCellClick(einteilen);
    EXPECT_EQ(grid->Marks(), (QStringList{s("AUFGABENID=98722"), s("REFERENZ="), s("REFERENZID="),
                                          s("PERIODE=0"), s("PARTEIID=77")}));
    grid->ClearAssign();
    EXPECT_FALSE(grid->HatMarkierung());
}

TEST_F(GridEvidenzenTest, AskAssignMarksTheFoundTaskOnYesOnly)
{
    struct Fall
    {
        int antwort;
        QVariant typ;
        QVariant partei;
        int erwartet;
        bool markiert;
    };
    const Fall faelle[] = {
        {mrYes, 72, 77, mrYes, true},
        {mrNo, 72, 77, mrNo, false},
        {mrCancel, 72, 77, mrCancel, false},
        // another party has no such task: no question, No
        {mrYes, 72, 78, mrNo, false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.antwort);
        grid->ClearAssign();
        gehe(98721);
        boxes.clear();
        answer = fall.antwort;
        EXPECT_EQ(grid->AskAssign(fall.typ, fall.partei), fall.erwartet);
        EXPECT_EQ(boxes.size(), fall.erwartet == mrNo && fall.antwort == mrYes ? 0 : 1);
        EXPECT_EQ(grid->HasAssign(), fall.markiert);
        if (fall.markiert) {
            EXPECT_EQ(grid->Marks().value(0), s("AUFGABENID=98722"));
        }
    }
}

TEST_F(GridEvidenzenTest, InsertShowsTheInputWindowWhichKeepsOrDiscardsTheNewTask)
{
    struct Fall
    {
        bool ok;
        int zeilen;
    };
    for (const Fall& fall : {Fall{false, 2}, Fall{true, 3}}) {
        SCOPED_TRACE(fall.ok);
        QString titel;
        QTimer::singleShot(0, qApp, [this, &titel, fall] {
            TFOInpEvidenz* fenster = grid->GetInputForm();
            titel = fenster->windowTitle();
            EXPECT_EQ(fenster->FRInputEvidenz1->SRMaster->DataSet(), dm->TAMaster);
            EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Insert);
            if (fall.ok) {
                SetNamed(dm->TAMaster, "TERMINTYP", 71);
                SetNamed(dm->TAMaster, "BEZEICHNUNG", s("Neu"));
                fenster->resize(fenster->sizeHint());
                layouttest::Settle();
                EXPECT_EQ(layouttest::LayoutFaults(fenster), QStringList());
                EXPECT_TRUE(layouttest::SaveScreenshot(fenster, s("Eingabe Sonderarbeit")));
            }
            (fall.ok ? fenster->BtnOK : fenster->BtnCancel)->click();
        });
        grid->InsertRecord();
        EXPECT_EQ(titel, s("Eingabe Sonderarbeit"));
        EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
        EXPECT_EQ(dm->TAMaster->RecordCount(), fall.zeilen);
    }
}

} // namespace
