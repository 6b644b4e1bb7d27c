/*
 * Runs the filter and order components against a real Firebird database and checks both the
 * rewritten statement and the rows it returns. The fixture fills two small tables once; a test
 * then opens a data set on them, attaches a component and changes its conditions or order fields.
 * While a component is active, such a change is applied to the open data set at once, so the tests
 * also look at what has to survive a reopen: parameters, current row and enabled controls. Local
 * mode is tested apart, because there the SELECT text must stay as it was.
 */
#include "FbTestDataSet.h"

#include "foundation/ERuVexaError.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "queries/ZPFilter.h"

#include <gtest/gtest.h>

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds the expected side for ds.column(). The lists are compared in order, so a wrong sort fails
// just as a wrong row does.
QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out << v;
    return out;
}

// One database for the whole binary: the tests only read it.
class ZPFilterDatabase : public ::testing::Test
{
protected:
    // Runs once before the first fixture object is built, which matters because the member tr
    // already dereferences temp.
    static void SetUpTestSuite()
    {
        temp = new fb::testing::TempDatabase();
        // The statements run in this order because the inserts need their tables. The rows are
        // chosen for the tests: 5 is the only one with AKTIVIERT 'N', 4 and 7 have no PLZ, and 2
        // has an apostrophe in its name. Changing a row shifts the expected lists in several
        // tests.
        for (const char* sql : {
                 "CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40))",
                 "CREATE TABLE OBJEKT (NUMMER INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40), ORT "
                 "VARCHAR(30),"
                 " PLZ VARCHAR(5), AKTIVIERT CHAR(1), KUNDE INTEGER)",
                 "INSERT INTO KUNDE VALUES (1, 'Huber')",
                 "INSERT INTO KUNDE VALUES (2, 'Gruber')",
                 "INSERT INTO OBJEKT VALUES (1, 'Huber', 'Graz', '8010', 'J', 1)",
                 "INSERT INTO OBJEKT VALUES (2, 'O''Brien', 'Graz', '8020', 'J', 2)",
                 "INSERT INTO OBJEKT VALUES (3, 'Maier', 'Wien', '1010', 'J', 1)",
                 "INSERT INTO OBJEKT VALUES (4, 'Berger', 'Graz', NULL, 'J', 2)",
                 "INSERT INTO OBJEKT VALUES (5, 'Zach', 'Linz', '4020', 'N', 1)",
                 "INSERT INTO OBJEKT VALUES (6, 'Adler', 'Graz', '8010', 'J', 2)",
                 "INSERT INTO OBJEKT VALUES (7, 'Ofner', 'Wien', NULL, 'J', 1)",
             })
            temp->db().executeImmediate(q(sql));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }

    static fb::testing::TempDatabase* temp;
    // GoogleTest builds a fixture object per test, so a test gets its own transaction. It outlives
    // the data sets that use it, as those are locals of the test body.
    fb::Transaction tr{temp->db()};
};

fb::testing::TempDatabase* ZPFilterDatabase::temp = nullptr;

} // namespace

// Order and filter share one statement here, and each must be able to leave it without disturbing
// the other's part.
TEST_F(ZPFilterDatabase, WorkedExampleOfOrderAndFilter)
{
    FbTestDataSet ds(
        temp->db(), tr,
        q("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\nORDER BY O.Nummer"));
    ds.open();
    TZPOrder order;
    // Without this call the order sorts on the client and never touches the statement, as
    // LocalSortingLeavesTheStatementAlone shows.
    order.SetUseLocalSorting(false);
    order.SetDataSet(&ds);
    order.AddOrderField(q("O.Name1"), false);
    order.SetActive(true);
    TZPFilter filter;
    filter.SetDataSet(&ds);
    // Brackets the changes, so the conditions and the activation are applied together at
    // EndUpdate.
    filter.BeginUpdate();
    filter.SetEqualCondition(q("O.ORT"), q("Graz"));
    filter.AddCondition(q("(O.PLZ IS NOT NULL)"));
    filter.SetActive(true);
    filter.EndUpdate();

    // The conditions go behind the existing WHERE text and before ORDER BY, joined with "and" and
    // each in its own brackets, so an "or" inside one could not reach the others. The statement's
    // own sort field gives way to the order's field.
    EXPECT_EQ(ds.selectSQL(), q("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\n"
                                "and ((O.ORT='Graz'))\nand ((O.PLZ IS NOT NULL))\nORDER BY O.Name1 DESC"));
    EXPECT_EQ(ds.conditions().names(),
              QStringList({"GRP_0_INTERNAL_COND_O.ORT", "GRP_0_INTERNAL_COND_TEXT_COND_0"}));
    ASSERT_TRUE(ds.isOpen());
    // Graz leaves 1, 2, 4 and 6, and the PLZ condition drops 4. By descending name that is
    // O'Brien, Huber, Adler, hence 2, 1, 6.
    EXPECT_EQ(ds.column(q("NUMMER")), ints({2, 1, 6}));

    filter.SetActive(false);
    EXPECT_EQ(ds.selectSQL(), q("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\n"
                                "ORDER BY O.Name1 DESC"));
    EXPECT_TRUE(ds.conditions().isEmpty());
    // Switching the order off removes the whole ORDER BY; the clause the statement started with
    // does not come back. The six rows that remain are all but number 5, which is not 'J'.
    order.SetActive(false);
    EXPECT_EQ(ds.selectSQL(), q("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'"));
    EXPECT_EQ(ds.column(q("NUMMER")).size(), 6);

    // Switched on again, the filter puts its conditions back.
    filter.SetActive(true);
    EXPECT_EQ(ds.column(q("NUMMER")).size(), 3);
    EXPECT_EQ(ds.controlsDisabled(), 0);
}

TEST_F(ZPFilterDatabase, ReopenKeepsParametersAndPosition)
{
    FbTestDataSet ds(
        temp->db(), tr,
        q("SELECT O.NUMMER, O.NAME1, O.ORT FROM OBJEKT O WHERE O.NUMMER >= :VON ORDER BY O.NUMMER"));
    ds.setParam(q("VON"), 2);
    ds.open();
    ASSERT_TRUE(ds.locate(q("NUMMER"), 6));
    // Record numbers count from 0: with :VON = 2 the rows are 2, 3, 4, 5, 6, 7, so 6 has index 4.
    // After the filter leaves 2, 4, 6, the same record has index 2.
    EXPECT_EQ(ds.recNo(), 4);

    TZPFilter filter;
    int activeChanges = 0;
    QObject::connect(&filter, &TZPChangeSQL::OnActiveChange, [&](TZPChangeSQL* sender) {
        EXPECT_EQ(sender, &filter);
        ++activeChanges;
    });
    filter.SetDataSet(&ds);
    filter.SetEqualCondition(q("O.ORT"), q("Graz"));
    EXPECT_EQ(activeChanges, 0); // not active: a list change only
    filter.SetActive(true);

    EXPECT_EQ(activeChanges, 1);
    EXPECT_EQ(ds.column(q("NUMMER")), ints({2, 4, 6})); // :VON kept: 1 stays out
    EXPECT_EQ(ds.value(q("NUMMER")), QVariant(6));
    EXPECT_EQ(ds.recNo(), 2);
}

// Restoring values by position would fail here: after the rewrite :KD is parameter 0 and :VON,
// formerly 0, is parameter 1.
TEST_F(ZPFilterDatabase, ParametersGoBackByNameWhenAConditionBringsItsOwn)
{
    // The new condition stands in front of HAVING, so its parameter comes first.
    FbTestDataSet ds(temp->db(), tr,
                     q("SELECT O.NUMMER, O.NAME1 FROM OBJEKT O GROUP BY O.NUMMER, O.NAME1 "
                       "HAVING O.NUMMER >= :VON"));
    ds.setParam(q("VON"), 2);
    ds.open();
    ASSERT_TRUE(ds.locate(q("NUMMER"), 4));

    TZPFilter filter;
    int getParams = 0;
    // The handler runs on both reopens. On the first one the statement has no :KD yet, so the loop
    // finds nothing to set; looking the name up instead of using a fixed index keeps it correct in
    // both cases.
    QObject::connect(&filter, &TZPChangeSQL::OnGetParams, [&](RewritableDataSet* dataSet) {
        EXPECT_EQ(dataSet, &ds);
        for (int i = 0; i < dataSet->paramCount(); ++i)
            if (dataSet->paramName(i) == q("KD")) dataSet->setParamValue(i, 2);
        ++getParams;
    });
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    filter.AddNamedCondition(q("KUNDE"), q("O.KUNDE = :KD"));

    EXPECT_EQ(getParams, 2); // switching on and the new condition each reopened it
    // Customer 2 has the objects 2, 4 and 6, and :VON = 2 keeps all three. The cursor returns to
    // 4, where it stood before.
    EXPECT_EQ(ds.column(q("NUMMER")), ints({2, 4, 6}));
    EXPECT_EQ(ds.value(q("NUMMER")), QVariant(4));
}

TEST_F(ZPFilterDatabase, ValueWithApostropheFiltersInsteadOfBreakingTheStatement)
{
    FbTestDataSet ds(temp->db(), tr, q("SELECT O.NUMMER, O.NAME1 FROM OBJEKT O"));
    ds.open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    // The apostrophe is doubled inside the literal, so the server compares with the name O'Brien
    // and finds row 2.
    filter.SetEqualCondition(q("O.NAME1"), q("O'Brien"));
    EXPECT_EQ(ds.column(q("NUMMER")), ints({2}));
    // Same field, so this replaces the condition before it. The whole text stays one literal; if
    // its quotes ended the literal early, the condition would mean something else.
    filter.SetEqualCondition(q("O.NAME1"), q("x' or '1'='1"), true);
    EXPECT_EQ(ds.column(q("NUMMER")).size(), 7); // negated: no name is that text
}

// Two filters can serve one data set as long as their group indexes differ, because the group is
// part of the condition names and tells a filter which entries are its own.
TEST_F(ZPFilterDatabase, FiltersOfTwoGroupsAddUp)
{
    FbTestDataSet ds(temp->db(), tr, q("SELECT O.NUMMER FROM OBJEKT O ORDER BY O.NUMMER"));
    ds.open();
    TZPFilter ort;
    ort.SetDataSet(&ds);
    ort.SetEqualCondition(q("O.ORT"), q("Graz"));
    ort.SetActive(true);
    TZPFilter plz;
    plz.SetGroupIndex(1);
    plz.SetDataSet(&ds);
    // The word null as a value means a test for NULL, not a comparison with the text 'null'.
    plz.SetEqualCondition(q("O.PLZ"), q("null"));
    plz.SetActive(true);
    EXPECT_EQ(ds.column(q("NUMMER")), ints({4}));

    // Only the group 0 condition goes. Without Graz the rows lacking a PLZ are 4 and 7, and as
    // this statement has no WHERE of its own, one is inserted before ORDER BY.
    ort.SetActive(false);
    EXPECT_EQ(ds.column(q("NUMMER")), ints({4, 7}));
    EXPECT_EQ(ds.conditions().names(), QStringList({"GRP_1_INTERNAL_COND_O.PLZ"}));
    EXPECT_EQ(ds.selectSQL(), q("SELECT O.NUMMER FROM OBJEKT O WHERE ((O.PLZ IS NULL))\nORDER BY O.NUMMER"));
}

TEST_F(ZPFilterDatabase, ReplacedAndClearedConditionsLeaveTheDataSet)
{
    FbTestDataSet ds(temp->db(), tr, q("SELECT O.NUMMER FROM OBJEKT O"));
    ds.open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    filter.SetEqualCondition(q("O.ORT"), q("Graz"));
    // A second equal condition on the same field takes the place of the first. If both stayed, no
    // row could be in Graz and Wien at once and the list would be empty.
    filter.SetEqualCondition(q("O.ORT"), q("Wien"));
    ASSERT_EQ(ds.conditions().count(), 1);
    EXPECT_EQ(ds.conditions().at(0).text, q("(O.ORT='Wien')"));
    EXPECT_EQ(ds.column(q("NUMMER")), ints({3, 7}));

    filter.AddCondition(q("O.NUMMER > 3"));
    filter.BeginUpdate();
    // EndUpdate has to run on the error path too, otherwise the filter would stay in its update
    // state and hold back later changes.
    try {
        filter.ClearConditions();
        filter.AddCondition(q("O.KUNDE = 2"));
        filter.SetNullCondition(q("O.PLZ"), true);
    } catch (...) {
        filter.EndUpdate();
        throw;
    }
    filter.EndUpdate();
    // Clearing also restarts the numbering, so the new text condition is TEXT_COND_0 again. KUNDE
    // = 2 gives 2, 4, 6, and requiring a PLZ drops 4.
    EXPECT_EQ(ds.conditions().names(),
              QStringList({"GRP_0_INTERNAL_COND_TEXT_COND_0", "GRP_0_INTERNAL_COND_O.PLZ"}));
    EXPECT_EQ(ds.column(q("NUMMER")), ints({2, 6}));
}

TEST_F(ZPFilterDatabase, FilterWithoutConditionsReopensTheUnchangedStatement)
{
    const QString sql = q("SELECT O.NUMMER FROM OBJEKT O");
    FbTestDataSet ds(temp->db(), tr, sql);
    ds.open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    EXPECT_EQ(ds.selectSQL(), sql);
    // One open by the test and one by the activation: an active filter reopens the data set even
    // when it has nothing to add.
    EXPECT_EQ(ds.openCount(), 2);
    EXPECT_EQ(ds.recordCount(), 7);
}

TEST_F(ZPFilterDatabase, OrderByFieldNameUsesTheAliasOfItsTable)
{
    FbTestDataSet ds(temp->db(), tr,
                     q("SELECT O.NUMMER, O.NAME1, K.NAME1 AS KUNDENAME\nFROM OBJEKT O\n"
                       "JOIN KUNDE K ON K.ID = O.KUNDE\nORDER BY O.NUMMER"));
    ds.open();
    TZPOrder order;
    order.SetUseLocalSorting(false);
    order.SetDataSet(&ds);
    order.SetActive(true);
    // Toggling a field once sorts it ascending, twice descending. KUNDENAME is a column alias and
    // becomes K.NAME1, while NAME1 becomes O.NAME1, as both tables have a column of that name.
    order.BeginUpdate();
    order.ToggleOrderField(q("KUNDENAME"));
    order.ToggleOrderField(q("NAME1"));
    order.ToggleOrderField(q("NAME1"));
    order.EndUpdate();
    EXPECT_EQ(ds.selectSQL(), q("SELECT O.NUMMER, O.NAME1, K.NAME1 AS KUNDENAME\nFROM OBJEKT O\n"
                                "JOIN KUNDE K ON K.ID = O.KUNDE\nORDER BY K.NAME1 nulls last, O.NAME1 DESC"));
    // Gruber's objects come first with descending names (O'Brien, Berger, Adler: 2, 4, 6), then
    // Huber's (Zach, Ofner, Maier, Huber: 5, 7, 3, 1).
    EXPECT_EQ(ds.column(q("NUMMER")), ints({2, 4, 6, 5, 7, 3, 1}));

    order.ClearOrder(); // an active order without entries: no ORDER BY at all
    EXPECT_EQ(
        ds.selectSQL(),
        q("SELECT O.NUMMER, O.NAME1, K.NAME1 AS KUNDENAME\nFROM OBJEKT O\nJOIN KUNDE K ON K.ID = O.KUNDE"));
    EXPECT_EQ(ds.recordCount(), 7);
}

TEST_F(ZPFilterDatabase, LocalSortingLeavesTheStatementAlone)
{
    const QString sql = q("SELECT O.NUMMER, O.NAME1 FROM OBJEKT O ORDER BY O.NUMMER");
    FbTestDataSet ds(temp->db(), tr, sql);
    ds.open();
    TZPOrder order;
    order.SetDataSet(&ds);
    order.SetActive(true);
    ds.locate(q("NUMMER"), 3);
    // Sorting happens on the records already fetched: Adler, Berger, Huber, Maier, O'Brien, Ofner,
    // Zach. The cursor stays on record 3, which is now in fourth place.
    order.ToggleOrderField(q("O.NAME1"));
    EXPECT_EQ(ds.selectSQL(), sql);
    EXPECT_EQ(ds.column(q("NUMMER")), ints({6, 4, 1, 3, 2, 7, 5}));
    EXPECT_EQ(ds.value(q("NUMMER")), QVariant(3));

    ds.close(); // a reopen by other code gives the server's order
    ds.open();
    EXPECT_EQ(ds.column(q("NUMMER")), ints({1, 2, 3, 4, 5, 6, 7}));

    EXPECT_THROW(order.ToggleOrderField(q("NICHTDA")), ERuVexaError);
}

TEST_F(ZPFilterDatabase, FailedReopenRaisesAndACorrectedFilterBringsTheListBack)
{
    FbTestDataSet ds(temp->db(), tr,
                     q("SELECT O.NUMMER FROM OBJEKT O WHERE O.NUMMER >= :VON ORDER BY O.NUMMER"));
    ds.setParam(q("VON"), 3);
    ds.open();
    ds.locate(q("NUMMER"), 5);
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);

    // The server rejects the unknown column during the reopen, after the old result was closed.
    // The exception reaches the caller with the data set closed but the controls enabled again.
    EXPECT_THROW(filter.AddCondition(q("NICHTDA = 1")), fb::Error);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_TRUE(ds.selectSQL().contains(q("NICHTDA"))); // the rewritten text stays
    EXPECT_EQ(ds.controlsDisabled(), 0);

    filter.ClearConditions(); // what the filter dialog does after the error
    ASSERT_TRUE(ds.isOpen());
    // Clearing reopens the data set although the failed attempt left it closed. The parameter
    // value 3 and the position on 5 come from before the failure and must not be lost with it.
    EXPECT_EQ(ds.column(q("NUMMER")), ints({3, 4, 5, 6, 7}));
    EXPECT_EQ(ds.value(q("NUMMER")), QVariant(5));
}

TEST_F(ZPFilterDatabase, ResolveFieldNamesReplacesEveryDisplayedName)
{
    FbTestDataSet ds(temp->db(), tr,
                     q("SELECT O.NUMMER, O.NAME1,\n  K.NAME1 KUNDENAME, O.ORT\nFROM OBJEKT O\n"
                       "JOIN KUNDE K ON K.ID = O.KUNDE"));
    ds.open();
    // Names are looked up in the attached data set's select list, so without one the text comes
    // back unchanged. The same goes for a name the list does not contain.
    TZPFilter filter;
    EXPECT_EQ(filter.ResolveFieldNames(q("NAME1 = 'x'")), q("NAME1 = 'x'")); // no data set
    filter.SetDataSet(&ds);
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"(NUMMER > 3)", "(O.NUMMER > 3)"},
        {"(KUNDENAME CONTAINING 'hub')", "(K.NAME1 CONTAINING 'hub')"},
        // a later field in front of an earlier one: both are replaced
        {"NAME1 = 'Huber' and KUNDENAME = 'Huber'", "O.NAME1 = 'Huber' and K.NAME1 = 'Huber'"},
        // names inside values and qualified names stay
        {"ORT = 'ORT NAME1' and O.NUMMER>1", "O.ORT = 'ORT NAME1' and O.NUMMER>1"},
        {"NICHTDA = 1", "NICHTDA = 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.ResolveFieldNames(q(c.text)), q(c.expected)) << c.text;
    EXPECT_EQ(filter.GetFieldExpression(q("ORT")), q("O.ORT"));
    EXPECT_EQ(filter.GetFieldExpression(q("NICHTDA")), q("NICHTDA"));

    filter.SetActive(true);
    filter.AddCondition(filter.ResolveFieldNames(q("NAME1 = 'Huber' and KUNDENAME = 'Huber'")));
    // Both names must be Huber: object 1 belongs to customer 1, who has that name too.
    EXPECT_EQ(ds.column(q("NUMMER")), ints({1}));
}

TEST_F(ZPFilterDatabase, LocalFilterBecomesTheClientSideExpression)
{
    const QString sql = q("SELECT O.NUMMER, O.NAME1, O.ORT FROM OBJEKT O");
    FbTestDataSet ds(temp->db(), tr, sql);
    ds.open();
    TZPFilter filter;
    filter.SetExecuteLocal(true);
    filter.SetDataSet(&ds);
    filter.SetEqualCondition(q("ORT"), q("Graz"));
    filter.AddCondition(q("NAME1 = \"Huber\""));
    filter.SetActive(true);
    // Double quotes in a text condition turn into single ones for the client-side expression. Each
    // condition gets one more pair of brackets before they are joined, hence the doubled pair
    // around ORT.
    EXPECT_EQ(ds.filterText(), q("((ORT='Graz')) and (NAME1 = 'Huber')"));
    EXPECT_TRUE(ds.filtered());
    EXPECT_EQ(ds.selectSQL(), sql);
    EXPECT_TRUE(ds.conditions().isEmpty());

    filter.SetActive(false);
    EXPECT_EQ(ds.filterText(), QString());
    EXPECT_FALSE(ds.filtered());
}

TEST_F(ZPFilterDatabase, FreedDataSetIsForgotten)
{
    // Declared outside the inner block so that the data set dies first; the filter must then drop
    // its pointer rather than keep a dangling one.
    TZPFilter filter;
    {
        FbTestDataSet ds(temp->db(), tr, q("SELECT O.NUMMER FROM OBJEKT O"));
        filter.SetDataSet(&ds);
        EXPECT_EQ(filter.DataSet(), &ds);
    }
    EXPECT_EQ(filter.DataSet(), nullptr);
    filter.SetActive(true); // no data set: nothing to apply
    // Conditions are still collected without a data set.
    filter.AddCondition(q("A = 1"));
    EXPECT_EQ(filter.Conditions().count(), 1);
}
