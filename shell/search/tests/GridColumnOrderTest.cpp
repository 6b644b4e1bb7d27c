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

QStringList orderNames(data::DataSet& ds)
{
    QStringList out;
    ds.FetchAll();
    for (int i = 0; i < ds.ViewCount(); ++i) {
        data::DataSet::RecordScope scope(ds, i);
        out << ds.FieldByName(s("NAME"))->AsString();
    }
    return out;
}

TEST(GridColumnOrder, RepeatedClicksCycleAscendingDescendingUnsorted)
{
    fb::testing::TempDatabase temp;
    temp.db().executeImmediate(s("CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
    for (const char* sql : {"INSERT INTO KUNDE VALUES (1, 'Maier')", "INSERT INTO KUNDE VALUES (2, 'Auer')",
                            "INSERT INTO KUNDE VALUES (3, 'Zach')"})
        temp.db().executeImmediate(s(sql));
    fb::Transaction tr(temp.db());
    TZPDataSet ds;
    ds.SetDatabase(&temp.db());
    ds.SetTransaction(&tr);
    ds.SetSelectSQL(s("SELECT K.ID, K.NAME FROM KUNDE K"));
    TZPDataSource source;
    source.SetDataSet(&ds);
    TZPXDBGrid grid;
    grid.SetDataSource(&source);
    ds.Open();
    TZPOrder order;
    order.SetUseLocalSorting(false);

    EXPECT_FALSE(ToggleColumnOrder(grid, 1, order)) << "no data set bound";
    order.SetDataSet(&ds);
    EXPECT_FALSE(ToggleColumnOrder(grid, 7, order)) << "no such column";

    struct Step
    {
        const char* title;
        QStringList names;
    } steps[] = {{"NAME(Auf)", {"Auer", "Maier", "Zach"}},
                 {"NAME(Ab)", {"Zach", "Maier", "Auer"}},
                 {"NAME", {"Maier", "Auer", "Zach"}},
                 {"NAME(Auf)", {"Auer", "Maier", "Zach"}}};
    for (const Step& step : steps) {
        ASSERT_TRUE(ToggleColumnOrder(grid, 1, order));
        EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), s(step.title));
        EXPECT_EQ(orderNames(ds), step.names) << step.title;
    }
    grid.SetDataSource(nullptr);
}

} // namespace
