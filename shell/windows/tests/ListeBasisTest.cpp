// The sort list on a Firebird data set, with the stand-in selection grid frame and filter dialog.
#include "shell/windows/ListeBasis.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/tests/ListStandIns.h"
#include "shell/interfaces/tests/ModuleStandIns.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using listtest::TFakeFilterDialog;

// The database is made once for the suite, while the transaction, the module and the list are new
// for each test. The tests read the table without changing it, so the row counts and positions
// they expect stay valid in whatever order they run.
class ListeBasisTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = new fb::testing::TempDatabase(QStringLiteral("liste.fdb"));
        // The tests lean on this choice of rows. Graz occurs three times (IDs 1, 4 and 5), and the
        // names starting with "Hu" stand at 1, 3 and 5 with others between them, so a search has
        // rows to skip.
        for (const char* sql :
             {"CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40), ORT VARCHAR(30))",
              "INSERT INTO KUNDE VALUES (1, 'Huber', 'Graz')",
              "INSERT INTO KUNDE VALUES (2, 'Maier', 'Wien')",
              "INSERT INTO KUNDE VALUES (3, 'Huemer', 'Linz')",
              "INSERT INTO KUNDE VALUES (4, 'Berger', 'Graz')",
              "INSERT INTO KUNDE VALUES (5, 'Hubmann', 'Graz')"})
            temp->db().executeImmediate(s(sql));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }

    void SetUp() override
    {
        // The list reports this object name as its filter module, so the filter tests depend on
        // it.
        module.setObjectName(s("DMKunde"));
        ds = Kunden(&module, "TAMaster");
        list = TFOVater::CreateForm<TLIBasis>();
        list->OnListChange = [this](QObject*) { ++listChanges; };
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    }
    // The list goes before the members are destroyed, while the data set it may still show is
    // alive.
    void TearDown() override { delete list.data(); }

    // The new data set belongs to the given owner and is freed with it. Sets of different owners
    // share the one transaction, which the first call starts.
    TZPDataSet* Kunden(QObject* owner, const char* name)
    {
        auto* d = new TZPDataSet(owner);
        d->setObjectName(QString::fromLatin1(name));
        d->SetDatabase(&temp->db());
        d->SetTransaction(&tr);
        d->SetSelectSQL(s("SELECT ID, NAME1, ORT FROM KUNDE ORDER BY ID"));
        if (!tr.isActive()) tr.start();
        d->Open();
        return d;
    }
    QString Current(const char* field) const { return ds->FieldByName(s(field))->AsString(); }
    TZPXDBGrid* Grid() const { return list->FRGrid()->GridMaster(); }
    TFakeFilterDialog* Dialog() const { return static_cast<TFakeFilterDialog*>(list->FilterDialog()); }
    int Rows()
    {
        // Fetches to the end before counting, so that the count covers the whole result and not
        // just the rows read so far.
        ds->FetchAll();
        return ds->RecordCount();
    }

    static fb::testing::TempDatabase* temp;
    listtest::RegisteredListParts parts;
    // Built anew for each test, after SetUpTestSuite has set temp. It stands before module on
    // purpose of order: members are destroyed in reverse, so the module and its data sets go while
    // the transaction still exists.
    fb::Transaction tr{temp->db()};
    QObject module;
    TZPDataSet* ds = nullptr;
    // Guarded, so TearDown deletes nothing if the list is already gone.
    QPointer<TLIBasis> list;
    int listChanges = 0;
};

fb::testing::TempDatabase* ListeBasisTest::temp = nullptr;

} // namespace

TEST_F(ListeBasisTest, ShowsTheDataSetWithTheFirstColumnAsSearchColumn)
{
    EXPECT_EQ(list->windowTitle(), s("Sortierliste"));
    list->SetDataSet(ds);
    EXPECT_EQ(list->FRGrid()->SRMaster()->DataSet(), ds);
    EXPECT_EQ(list->DataSource()->DataSet(), ds);
    EXPECT_EQ(list->SearchField(), s("ID"));
    EXPECT_EQ(list->LblFeldname()->text(), s("ID"));
}

TEST_F(ListeBasisTest, BracketedLabelAndForwardSearch)
{
    // The heading is cut at the opening bracket. "Name (Nachname)" becomes "Name ", and the blank
    // before the bracket stays.
    ds->FieldByName(s("NAME1"))->SetDisplayLabel(s("Name (Nachname)"));
    list->SetDataSet(ds);
    Grid()->OnCellClick(1);
    EXPECT_EQ(list->LblFeldname()->text(), s("Name "));
    EXPECT_EQ(list->SearchField(), s("NAME1"));
    EXPECT_EQ(list->EDSearch()->LookupField(), s("NAME1"));
    const int repaints = list->SearchColumnRepaints();
    Grid()->OnCellClick(1);
    EXPECT_EQ(list->SearchColumnRepaints(), repaints); // the same column again: no repaint

    // Starts on Huber (ID 1). The first search passes Maier and stops at Huemer (3), the second
    // passes Berger and stops at Hubmann (5).
    ds->First();
    list->EDSearch()->SetText(s("Hu"));
    list->TBSuchenClick();
    EXPECT_EQ(Current("NAME1"), s("Huemer")); // after the current record, case-sensitive start
    list->TBSuchenClick();
    EXPECT_EQ(Current("NAME1"), s("Hubmann"));
    list->TBSuchenClick();
    EXPECT_EQ(Current("NAME1"), s("Hubmann")); // none further: the position stays
    // No name starts with a small "hu", so the position stays on Huber. A search that ignored case
    // would have moved on to Huemer.
    list->EDSearch()->SetText(s("hu"));
    ds->First();
    list->TBSuchenClick();
    EXPECT_EQ(Current("NAME1"), s("Huber"));
}

TEST_F(ListeBasisTest, SearchNeedsAColumn)
{
    list->TBSuchenClick(); // no data set, no column: nothing
    EXPECT_TRUE(list->SearchField().isEmpty());
}

TEST_F(ListeBasisTest, ConditionsFilterTheListAndAnEmptyListClearsTheFilter)
{
    list->SetDataSet(ds);
    list->TBFilterClick();
    // The dialog is offered the fields in the order of the SELECT.
    EXPECT_EQ(Dialog()->fieldNames, (QStringList{s("ID"), s("NAME1"), s("ORT")}));
    EXPECT_EQ(Dialog()->resolve(s("ORT = 'Graz'")), s("ORT = 'Graz'"));

    // Applying a condition from the dialog also switches the filter on, which leaves three of the
    // five rows.
    Dialog()->Apply({s("ORT = 'Graz'")});
    EXPECT_TRUE(list->CBFilter()->isChecked());
    EXPECT_TRUE(list->ZPFilter()->Active());
    EXPECT_EQ(list->FilterModuleName(), s("DMKunde"));
    EXPECT_EQ(Rows(), 3);
    // A lower bound, since the test does not fix how often one change of the filter is reported.
    EXPECT_GE(listChanges, 1);

    // The user had the filter on; an empty list leaves it off.
    list->SetConditionList({});
    EXPECT_FALSE(list->CBFilter()->isChecked());
    EXPECT_FALSE(list->ZPFilter()->Active());
    EXPECT_EQ(Rows(), 5);
}

TEST_F(ListeBasisTest, FilterFollowsTheModuleOfTheShownDataSet)
{
    list->SetDataSet(ds);
    Dialog()->Apply({s("ORT = 'Graz'")});
    ASSERT_EQ(Rows(), 3);

    QObject other;
    other.setObjectName(s("DMObjekt"));
    // Both data sets are called TAMaster and read the same table. The owning module's name,
    // DMObjekt against DMKunde, is what separates their filters.
    TZPDataSet* otherSet = Kunden(&other, "TAMaster");
    list->SetDataSet(otherSet);
    EXPECT_FALSE(list->ZPFilter()->Active());
    otherSet->FetchAll();
    EXPECT_EQ(otherSet->RecordCount(), 5);

    // Going back to the first module brings its condition back and switches it on again, without
    // the dialog.
    list->SetDataSet(ds);
    EXPECT_TRUE(list->ZPFilter()->Active());
    EXPECT_EQ(Rows(), 3);
    // The list lives until TearDown, but the second module ends with this body, so the list is
    // left without a data set.
    list->SetDataSet(nullptr);
}

TEST_F(ListeBasisTest, OrderSwitchFollowsTheGridsSort)
{
    list->SetDataSet(ds);
    // Column 1 is NAME1. Sorted by it, Berger comes first although its ID is 4.
    Grid()->TitleClick(1);
    EXPECT_TRUE(list->CBOrder()->isChecked());
    ds->First();
    EXPECT_EQ(Current("NAME1"), s("Berger"));

    // Clearing the switch has to undo both sides, the marker in the grid and the sort fields of
    // the data set.
    list->CBOrder()->click(); // cleared by the user
    EXPECT_FALSE(list->CBOrder()->isChecked());
    EXPECT_TRUE(Grid()->MarkerOrderText().isEmpty());
    EXPECT_TRUE(ds->SortFieldNames().isEmpty());
}

TEST_F(ListeBasisTest, PoolModulesDataSetIsIgnored)
{
    list->SetDataSet(ds);
    // Name and query match the set already shown, so the owner is the difference the list goes by.
    TDMPool pool;
    list->SetDataSet(Kunden(&pool, "TAMaster"));
    EXPECT_EQ(list->DataSource()->DataSet(), ds);
    EXPECT_EQ(list->FRGrid()->SRMaster()->DataSet(), ds);
}
