// The completed-work list on a schema database: what the default filter lists, each bit's three filter
// states, the object and type filters, ticking a step in a row, ticking or clearing one step on the
// whole list, and the window with its stored settings, its pop-up menus and its screenshot.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/daywork/DatenErledigungen.h"
#include "planning/daywork/FormErledigungen.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace {

// ID, object, year, type, status.
struct TRecord
{
    int id;
    const char* objekt;
    int jahr;
    int typ;
    // Sum of the step bits: E 1, D 2, K 4, B 8, R 16. For example 19 is 16 + 2 + 1, so E, D and R
    // are set while K and B are clear.
    int status;
};

// The rows from 99003 on miss the default filter by one condition apiece: type, year, or a single
// status bit. A case that lifts one condition therefore shows which row it was holding back. A new
// row here can change the expected lists of several tests at once.
const TRecord kRecords[] = {
    {99001, "EL1", 2025, 2, 3},  // E and D: listed by default
    {99002, "EL2", 2025, 4, 3},  // E and D: listed by default
    {99003, "EL1", 2025, 3, 3},  // type 3
    {99004, "EL1", 2025, 1, 3},  // a sweep: never listed
    {99005, "EL1", 2024, 2, 3},  // another year
    {99006, "EL2", 2025, 2, 7},  // controlled
    {99007, "EL2", 2025, 2, 1},  // data incomplete
    {99008, "EL1", 2025, 4, 19}, // invoice written
    {99009, "EL2", 2025, 2, 11}, // finding written
};

// Modules made by a test hang on owner, and the table holds exactly kRecords at the start. The
// stored state is checked on a second connection, so a test has to call Save before it looks at
// stored().
class Erledigungen : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The IDs are fixed and the tests compare complete lists, so rows from elsewhere must be
        // gone before the insert.
        execute("DELETE FROM TERMINERLEDIGT");
        // The day comes from the ID: 99002 % 20 + 1 = 3, so that row is dated 3 May. The remainder
        // keeps the day between 1 and 20, valid for May whatever ID is added.
        for (const TRecord& r : kRecords)
            temp->db().executeImmediate(
                QStringLiteral(
                    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, "
                    "BEZEICHNUNG, BEARBEITUNGSSTATUS) VALUES (%1, '%2', %3, '%3-05-%4 10:00', 'A', %5, "
                    "'Arbeit %1', %6)")
                    .arg(r.id)
                    .arg(QString::fromLatin1(r.objekt))
                    .arg(r.jahr)
                    .arg(r.id % 20 + 1)
                    .arg(r.typ)
                    .arg(r.status));
        // Option 1 supplies the working year the year filter compares with; 2025 leaves 99005
        // outside. The other options read as empty text.
        SetOptionTextReader([](int nummer) { return nummer == 1 ? s("2025") : QString(); });
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        // The modules go first, while the database they were opened on still exists; the base
        // class takes that down last.
        owner.reset();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }

    // The module with the window's default filter: E and D ticked, K, B and R unticked, types 2 and 4,
    // the working year.
    TDMErledigung* standard()
    {
        // The module belongs to owner. The conditions are set before the filter is switched on and
        // the list is opened last, so the first open already uses the complete filter. For the
        // status setters 1 asks for a set bit, 0 for a clear bit, and 2 drops the condition.
        auto* dm = CreateDataModule<TDMErledigung>(owner.get());
        dm->SetStatusE(1);
        dm->SetStatusD(1);
        dm->SetStatusK(0);
        dm->SetStatusB(0);
        dm->SetStatusR(0);
        dm->SetNurJahr(true);
        dm->SetTermintypen(s("(2,4)"));
        dm->SetFilterActive(true);
        dm->TAMaster->Open();
        return dm;
    }
    // Walks the whole list and leaves the cursor at its end, so a test must call First or Locate
    // before it reads a row again. Sorting makes the comparison independent of the list's own
    // order.
    static QList<int> ids(data::DataSet* ds)
    {
        QList<int> list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << NamedValue(ds, "ID").toInt();
        std::sort(list.begin(), list.end());
        return list;
    }
    // Packs ID and status into one number because a single column is read back: 99001 with status
    // 7 comes as 9900107, then / 100 gives the ID and % 100 the status. This holds while the
    // status stays below 100; the five bits reach 31 at most.
    QMap<int, int> stored()
    {
        QMap<int, int> status;
        auto reader = temp->attachAnother();
        const QVariantList werte = fb::testing::firstColumn(
            *reader, s("SELECT ID * 100 + BEARBEITUNGSSTATUS FROM TERMINERLEDIGT ORDER BY ID"));
        for (const QVariant& v : werte)
            status.insert(v.toInt() / 100, v.toInt() % 100);
        return status;
    }

    std::unique_ptr<QObject> owner;
};

TEST_F(Erledigungen, TheDefaultsListTheDoneAndCompleteSpecialWorkStillToBeControlled)
{
    TDMErledigung* dm = standard();
    EXPECT_EQ(ids(dm->TAMaster), (QList<int>{99001, 99002}));
    dm->TAMaster->First();
    // A step field holds the weight of its bit or 0, not a plain 1: status 3 splits into 1, 2 and
    // 0.
    EXPECT_EQ(NamedValue(dm->TAMaster, "STATUS1").toInt(), 1);
    EXPECT_EQ(NamedValue(dm->TAMaster, "STATUS2").toInt(), 2);
    EXPECT_EQ(NamedValue(dm->TAMaster, "STATUS4").toInt(), 0);
    // 3 May is the day of 99002, so that row stands first in the list, before 99001 of 2 May.
    EXPECT_EQ(dm->TAMaster->FieldByName(s("DATUM"))->DisplayText(), s("03.05.2025 10:00"));
}

TEST_F(Erledigungen, EachFilterNarrowsTheListAndAGreyBoxRemovesItsCondition)
{
    struct Case
    {
        const char* name;
        // Applied to a module whose list is already open with the default filter, so the case also
        // tests that a setter takes effect at once.
        std::function<void(TDMErledigung*)> change;
        QList<int> expected;
    } cases[] = {
        {"K grey", [](TDMErledigung* dm) { dm->SetStatusK(2); }, {99001, 99002, 99006}},
        {"K ticked", [](TDMErledigung* dm) { dm->SetStatusK(1); }, {99006}},
        {"D grey", [](TDMErledigung* dm) { dm->SetStatusD(2); }, {99001, 99002, 99007}},
        {"E unticked, D grey", [](TDMErledigung* dm) { dm->SetStatusE(0), dm->SetStatusD(2); }, {}},
        {"R grey", [](TDMErledigung* dm) { dm->SetStatusR(2); }, {99001, 99002, 99008}},
        {"every year", [](TDMErledigung* dm) { dm->SetNurJahr(false); }, {99001, 99002, 99005}},
        {"every type but the sweep",
         [](TDMErledigung* dm) { dm->SetTermintypen(QString()); },
         {99001, 99002, 99003}},
        {"type 4", [](TDMErledigung* dm) { dm->SetTermintypen(s("(4)")); }, {99002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh module for each case keeps one case's filter out of the next. Deleting it here
        // also takes it off owner, which therefore doesn't delete it a second time.
        std::unique_ptr<TDMErledigung> dm(standard());
        c.change(dm.get());
        ASSERT_TRUE(dm->TAMaster->Active()) << "the active filter reopens the list";
        // With K grey, for example, status 3 and status 7 both pass, which adds 99006; with K
        // ticked 3 & 4 is 0 and 99006 alone is left. 99004 stays out even without a type filter,
        // so the sweep is excluded by something other than the chosen types.
        EXPECT_EQ(ids(dm->TAMaster), c.expected);
    }
}

TEST_F(Erledigungen, TheObjectFilterTakesTheMastersCurrentObject)
{
    // A one-row set stands in for the master; its NUMMER is the value that the list's OBJEKT is
    // matched with. It can be opened only after standard(), since it borrows that module's
    // transaction.
    auto* objekte = new TZPDataSet(owner.get());
    objekte->SetSelectSQL(s("SELECT CAST('EL2' AS VARCHAR(10)) NUMMER FROM RDB$DATABASE"));
    TDMErledigung* dm = standard();
    objekte->SetDatabase(&connection->DB());
    objekte->SetTransaction(dm->Transaction);
    objekte->Open();
    dm->MSMaster->SetDataSet(objekte);
    dm->SetNurObjekt(true);
    EXPECT_EQ(ids(dm->TAMaster), (QList<int>{99002}));
    dm->SetNurObjekt(false);
    EXPECT_EQ(ids(dm->TAMaster), (QList<int>{99001, 99002}));
}

TEST_F(Erledigungen, TickingStepsInARowStoresTheirSum)
{
    // Status 0 lacks E and D, so both filters are set to grey below; otherwise the row would not
    // be listed and Locate would fail.
    execute("UPDATE TERMINERLEDIGT SET BEARBEITUNGSSTATUS = 0 WHERE ID = 99007");
    TDMErledigung* dm = standard();
    dm->SetStatusE(2);
    dm->SetStatusD(2);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 99007));
    dm->TAMaster->Edit();
    // The field takes the bit's weight, 2 for D. Posting adds the step fields up to the status: 2
    // after this step, then 2 + 1 = 3 after the E step.
    SetNamed(dm->TAMaster, "STATUS2", 2);
    dm->TAMaster->Post();
    dm->Save();
    EXPECT_EQ(stored().value(99007), 2);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 99007));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "STATUS1", 1);
    dm->TAMaster->Post();
    dm->Save();
    EXPECT_EQ(stored().value(99007), 3);
}

TEST_F(Erledigungen, TheWholeListChangesOnlyTheChosenBit)
{
    TDMErledigung* dm = standard();
    // Grey for both bits that are about to change, so that no row enters or leaves the list
    // because of the change itself.
    dm->SetStatusK(2);
    dm->SetStatusB(2); // 99001, 99002 (3), 99006 (7), 99009 (11)
    ASSERT_EQ(ids(dm->TAMaster), (QList<int>{99001, 99002, 99006, 99009}));
    // Row 99009 shows both steps: 11 gains K and becomes 15, then loses B and becomes 7. Row 99006
    // already has K and no B, so it stays 7.
    dm->AlleAnhaken(s("K"));
    dm->AlleHakenEntfernen(s("B"));
    dm->AlleAnhaken(s("X")); // no step: nothing changes
    // The mark for a running mass change must be down again afterwards, also after a letter that
    // names no step.
    EXPECT_FALSE(dm->InMassenaenderung());
    dm->Save();
    const QMap<int, int> status = stored();
    EXPECT_EQ(status.value(99001), 7);
    EXPECT_EQ(status.value(99002), 7);
    EXPECT_EQ(status.value(99006), 7);
    EXPECT_EQ(status.value(99009), 7);
    EXPECT_EQ(status.value(99007), 1) << "a row outside the list stays";
    EXPECT_EQ(status.value(99008), 19);
}

TEST_F(Erledigungen, TheStepBitsByLetter)
{
    const QPair<const char*, int> bits[] = {{"E", 1},  {"D", 2}, {"K", 4}, {"B", 8},
                                            {"R", 16}, {"X", 0}, {"", 0}};
    // An unknown letter and an empty text give 0, meaning no step.
    for (const auto& [letter, bit] : bits)
        EXPECT_EQ(TDMErledigung::StatusBit(s(letter)), bit) << letter;
}

class ErledigungenFenster : public Erledigungen
{
public:
    // The window class has to be registered before it can be created by its name. A failed ASSERT
    // here keeps the test body from running, so the tests can use window and dm without checking
    // them.
    void SetUp() override
    {
        Erledigungen::SetUp();
        RegisterErledigungenWindow();
        window.reset(qobject_cast<TFOErledigungen*>(CreateWindowOfClass(s("TFOErledigungen"), nullptr)));
        ASSERT_NE(window, nullptr);
        dm = window->Module();
        ASSERT_NE(dm, nullptr);
    }
    void TearDown() override
    {
        // The window goes before owner and the database, because its module may be working on a
        // transaction of a module that owner holds.
        window.reset();
        Erledigungen::TearDown();
    }
    // Finds a menu action by object names without opening the menu. The result is null when either
    // name is missing.
    QAction* item(const char* menu, const char* name)
    {
        QMenu* m = window->findChild<QMenu*>(s(menu));
        return m ? m->findChild<QAction*>(s(name)) : nullptr;
    }

    std::unique_ptr<TFOErledigungen> window;
    // Borrowed from the window and gone with it.
    TDMErledigung* dm = nullptr;
};

TEST_F(ErledigungenFenster, TheFilterWaitsForTheStoredSettingsThenListsWithTheDefaults)
{
    EXPECT_EQ(window->windowTitle(), s("Durchgeführte Arbeiten"));
    // Creating the window must not open the list yet: the filter stays off until the window has
    // been shown and its pending events have run.
    EXPECT_FALSE(window->FilterBereit());
    EXPECT_FALSE(dm->FLTMaster->Active());
    window->show();
    layouttest::Settle();
    EXPECT_TRUE(window->FilterBereit());
    EXPECT_EQ(window->FRTermintyp->GetCheckedTermintypen(), s("2;4;"));
    EXPECT_EQ(dm->Termintypen(), s("(2,4)"));
    ASSERT_TRUE(dm->TAMaster->Active());
    EXPECT_EQ(ids(dm->TAMaster), (QList<int>{99001, 99002}));
    EXPECT_EQ(window->CBE->checkState(), Qt::Checked);
    EXPECT_EQ(window->CBK->checkState(), Qt::Unchecked);
    EXPECT_TRUE(window->CBJahr->isChecked());
    EXPECT_FALSE(window->CBZuObjekt->isChecked());
}

TEST_F(ErledigungenFenster, TheSweepTypeCannotBeChosen)
{
    QListWidget* liste = window->FRTermintyp->LBTermintyp;
    // The type number is kept under Qt::UserRole, so the sweep entry is recognised by its number,
    // not by its text or position.
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->data(Qt::UserRole).toInt() == 1) {
            EXPECT_FALSE(liste->item(i)->flags() & Qt::ItemIsEnabled);
            EXPECT_EQ(liste->item(i)->checkState(), Qt::Unchecked);
        }
}

TEST_F(ErledigungenFenster, TheMenusTickAndClearOneStepOnTheWholeList)
{
    window->show();
    layouttest::Settle();
    window->CBK->setCheckState(Qt::PartiallyChecked);
    window->CBB->setCheckState(Qt::PartiallyChecked);
    // setCheckState does not emit clicked, so the handler is called by hand. One call takes over
    // the state of both boxes.
    window->CBQuittiertClick();
    ASSERT_EQ(ids(dm->TAMaster), (QList<int>{99001, 99002, 99006, 99009}));
    ASSERT_NE(item("PUK", "MIK1"), nullptr);
    EXPECT_EQ(item("PUK", "MIK1")->text(), s("Alle anhaken"));
    EXPECT_EQ(item("POB", "MIB2")->text(), s("Alle Haken entfernen"));
    item("PUK", "MIK1")->trigger();
    item("POB", "MIB2")->trigger();
    dm->Save();
    const QMap<int, int> status = stored();
    for (int id : {99001, 99002, 99006, 99009})
        EXPECT_EQ(status.value(id), 7) << id;
    EXPECT_EQ(status.value(99008), 19);
}

TEST_F(ErledigungenFenster, AClickOnAStepCellTicksItAndASecondClearsIt)
{
    execute("UPDATE TERMINERLEDIGT SET BEARBEITUNGSSTATUS = 0 WHERE ID = 99007");
    window->show();
    layouttest::Settle();
    window->CBE->setCheckState(Qt::PartiallyChecked);
    window->CBD->setCheckState(Qt::PartiallyChecked);
    window->CBQuittiertClick();
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 99007));
    // The click acts on the current row, hence the Locate before each one. The status runs 0, 2
    // with D, 3 with E, and 1 after the second click on D, so clearing one bit leaves the other
    // alone.
    window->GridCellClick(6); // D
    dm->Save();
    EXPECT_EQ(stored().value(99007), 2);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 99007));
    window->GridCellClick(5); // E
    dm->Save();
    EXPECT_EQ(stored().value(99007), 3);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 99007));
    window->GridCellClick(6);
    dm->Save();
    EXPECT_EQ(stored().value(99007), 1);
}

TEST_F(ErledigungenFenster, AnotherWindowsModuleBecomesTheMasterOfTheObjectFilter)
{
    window->show();
    layouttest::Settle();
    auto* objekte = CreateDataModule<TDMErledigung>(owner.get()); // any master module with a list
    // The list's query is replaced so that this module offers the one field needed of a master,
    // NUMMER, with the value EL1.
    objekte->TAMaster->SetSelectSQL(s("SELECT CAST('EL1' AS VARCHAR(10)) NUMMER FROM RDB$DATABASE"));
    objekte->TAMaster->Open();
    dm->SetTransaction(objekte->Transaction);
    dm->SetMasterModule(objekte);
    window->DoWindowEvent(116);
    ASSERT_TRUE(dm->TAMaster->Active());
    // click() emits the signal, unlike setting the check state. Of the EL1 rows, 99001 alone also
    // meets the default conditions; 99003, for instance, is of type 3.
    window->CBZuObjekt->click();
    EXPECT_EQ(ids(dm->TAMaster), (QList<int>{99001}));
}

TEST_F(ErledigungenFenster, FitsTheSmallScreen)
{
    window->show();
    layouttest::Settle();
    // Comparing with an empty list prints the faults found on failure. The check doesn't end the
    // test, so the screenshot is still saved for a faulty layout.
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{});
    layouttest::SaveScreenshot(window.get(), s("Erledigungen"));
}

} // namespace
