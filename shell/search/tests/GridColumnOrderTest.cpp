// A column title click through the order component: ascending, descending, unsorted, on a real database.
#include "shell/search/GridColumnOrder.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// Sorts a list by clicking a column title and checks both the title and the order of the records
// after each click. The test repeats the same four clicks for three kinds of grid, each with its
// own transaction, data set, grid and order component. After every ToggleColumnOrder, orderNames
// fetches all records and reads their NAME in view order, so the result shows what the list would
// display. The fourth click repeats the first and proves that the cycle starts over.
QStringList orderNames(data::DataSet& ds)
{
    QStringList out;
    ds.FetchAll();
    for (int i = 0; i < ds.ViewCount(); ++i) {
        // While the scope lives, the field read below belongs to record i; it ends with each pass,
        // before the next record is taken.
        data::DataSet::RecordScope scope(ds, i);
        out << ds.FieldByName(s("NAME"))->AsString();
    }
    return out;
}

// A list with the program's column titles marks the title the clerk reads ("Name(Auf)"), with the key
// out of sight; other lists mark the column name.
TEST(GridColumnOrder, RepeatedClicksCycleAscendingDescendingUnsorted)
{
    fb::testing::TempDatabase temp;
    temp.db().executeImmediate(s("CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
    // The names are entered out of alphabetical order, so unsorted (Maier, Auer, Zach), ascending
    // and descending give three different lists and cannot be confused.
    for (const char* sql : {"INSERT INTO KUNDE VALUES (1, 'Maier')", "INSERT INTO KUNDE VALUES (2, 'Auer')",
                            "INSERT INTO KUNDE VALUES (3, 'Zach')"})
        temp.db().executeImmediate(s(sql));
    // The column number depends on what is visible. With plain names ID is column 0 and NAME
    // column 1; with captions the key is hidden and NAME moves to 0; with columns set by the
    // window both are there again and NAME is back at 1.
    const struct
    {
        bool captions;
        int column;
        const char* name;
        // the title the window gives the column itself
        const char* own;
    } lists[] = {{false, 1, "NAME", nullptr}, {true, 0, "Name", nullptr}, {true, 1, "Kennung", "Kennung"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        fb::Transaction tr(temp.db());
        TZPDataSet ds;
        ds.SetDatabase(&temp.db());
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(s("SELECT K.ID, K.NAME FROM KUNDE K"));
        TZPDataSource source;
        source.SetDataSet(&ds);
        TZPXDBGrid grid;
        grid.SetColumnCaptions(list.captions);
        if (list.own) {
            // Both columns are listed, the key included, which keeps NAME at position 1 although
            // captions are on.
            TZPGridColumn id, named;
            id.FieldName = s("ID");
            named.FieldName = s("NAME");
            named.Title = s(list.own);
            grid.SetColumns({id, named});
        }
        grid.SetDataSource(&source);
        ds.Open();
        TZPOrder order;
        // With local sorting off, the component may not simply rearrange the records already
        // fetched.
        order.SetUseLocalSorting(false);

        // A refused click must leave no trace: after this one and the one on column 7, the first
        // real click still has to give ascending.
        EXPECT_FALSE(ToggleColumnOrder(grid, list.column, order)) << "no data set bound";
        order.SetDataSet(&ds);
        EXPECT_FALSE(ToggleColumnOrder(grid, 7, order)) << "no such column";

        const QString name = s(list.name);
        struct Step
        {
            QString title;
            QStringList names;
        } steps[] = {{name + s("(Auf)"), {"Auer", "Maier", "Zach"}},
                     {name + s("(Ab)"), {"Zach", "Maier", "Auer"}},
                     {name, {"Maier", "Auer", "Zach"}},
                     {name + s("(Auf)"), {"Auer", "Maier", "Zach"}}};
        for (const Step& step : steps) {
            ASSERT_TRUE(ToggleColumnOrder(grid, list.column, order));
            // Title and records are checked after the same click, so a mark that does not match
            // the real order is noticed.
            EXPECT_EQ(grid.model()->headerData(list.column, Qt::Horizontal).toString(), step.title);
            EXPECT_EQ(orderNames(ds), step.names) << step.title.toStdString();
        }
        // The grid lets go of its source while source and data set still exist; both are locals
        // that end with this pass.
        grid.SetDataSource(nullptr);
    }
}

} // namespace
