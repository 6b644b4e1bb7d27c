/*
 * Applies TZPFilter and TZPOrder to open data sets on a small Firebird database and checks the
 * resulting statement, the records shown and the current record. On the server path an active
 * filter or order changes the data set's SQL and reopens it, and parameter values and position
 * have to survive this. On the local path the statement stays as it is, and the records already
 * read are filtered or sorted. The tables are filled once for the suite, while each test has its
 * own transaction and data sets.
 */
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using fb::testing::ints;

// The values of a field in the records the data set shows, without moving it.
QVariantList column(data::DataSet& ds, const char* field)
{
    QVariantList out;
    // A closed data set gives an empty list instead of an error, so a failed reopen shows up as a
    // plain difference in the comparison.
    if (!ds.Active()) return out;
    ds.FetchAll();
    data::Field* f = ds.FieldByName(s(field));
    for (int i = 0; i < ds.ViewCount(); ++i) {
        // Makes Value() read record i for this pass only; the tests check the current record after
        // calling this function and rely on it being unchanged. The index counts shown records, so
        // a local filter or sort order is reflected in the result.
        data::DataSet::RecordScope scope(ds, i);
        out << f->Value();
    }
    return out;
}

QVariant value(data::DataSet& ds, const char* field)
{
    return ds.FieldByName(s(field))->Value();
}

// One database for the whole binary: the tests only read it.
class ZPFilterDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = new fb::testing::TempDatabase();
        // The rows are chosen so that conditions overlap without coinciding. Graz has 1, 2, 4 and
        // 6, customer 2 has 2, 4 and 6, PLZ is null in 4 and 7, and only 5 is not activated. Many
        // expected lists below depend on this, so a changed row affects several tests.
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
            temp->db().executeImmediate(s(sql));
    }
    static void TearDownTestSuite()
    {
        // Runs after the last test, when no fixture with a transaction on this database exists any
        // more.
        delete temp;
        temp = nullptr;
    }

    // The program's data set on the test transaction.
    void bind(fb::FibDataSet& ds, const QString& sql)
    {
        ds.SetDatabase(&temp->db());
        ds.SetTransaction(&tr);
        // Comes last, and several tests set parameters directly afterwards: the names in the text
        // must be known before Open.
        ds.SetSelectSQL(sql);
    }

    static fb::testing::TempDatabase* temp;
    // Created anew for each test from the shared pointer, which SetUpTestSuite has filled before
    // the first fixture is built.
    fb::Transaction tr{temp->db()};
};

fb::testing::TempDatabase* ZPFilterDatabase::temp = nullptr;

} // namespace

TEST_F(ZPFilterDatabase, WorkedExampleOfOrderAndFilter)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\nORDER BY O.Nummer"));
    ds.Open();
    TZPOrder order;
    // Puts the order into the SQL text. Without this call the order sorts locally, as
    // LocalSortingLeavesTheStatementAlone shows.
    order.SetUseLocalSorting(false);
    order.SetDataSet(&ds);
    order.AddOrderField(s("O.Name1"), false);
    order.SetActive(true);
    TZPFilter filter;
    filter.SetDataSet(&ds);
    // Holds the changes back until EndUpdate, so condition, free text and activation are applied
    // together.
    filter.BeginUpdate();
    filter.SetEqualCondition(s("O.ORT"), s("Graz"));
    filter.AddCondition(s("(O.PLZ IS NOT NULL)"));
    filter.SetActive(true);
    filter.EndUpdate();

    // Conditions go behind the existing WHERE and in front of ORDER BY, each in its own brackets,
    // and the new order takes the place of the old one.
    EXPECT_EQ(ds.EffectiveSelectSQL(),
              s("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\n"
                "and ((O.ORT='Graz'))\nand ((O.PLZ IS NOT NULL))\nORDER BY O.Name1 DESC"));
    // The names are built from the group index and either the field or a running number for free
    // text. They keep the entries of several filters on one data set apart.
    EXPECT_EQ(ds.ConditionNames(),
              QStringList({"GRP_0_INTERNAL_COND_O.ORT", "GRP_0_INTERNAL_COND_TEXT_COND_0"}));
    ASSERT_TRUE(ds.Active());
    // Of the four rows in Graz, 4 drops out for its null PLZ. The rest by descending name is
    // O'Brien, Huber, Adler.
    EXPECT_EQ(column(ds, "NUMMER"), ints({2, 1, 6}));

    filter.SetActive(false);
    EXPECT_EQ(ds.EffectiveSelectSQL(), s("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\n"
                                         "ORDER BY O.Name1 DESC"));
    EXPECT_TRUE(ds.ConditionNames().isEmpty());
    order.SetActive(false);
    // Switching the order off removes ORDER BY altogether; the O.Nummer of the first statement
    // does not come back.
    EXPECT_EQ(ds.EffectiveSelectSQL(), s("SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'"));
    EXPECT_EQ(column(ds, "NUMMER").size(), 6);

    // Switched on again, the filter puts its conditions back.
    filter.SetActive(true);
    EXPECT_EQ(column(ds, "NUMMER").size(), 3);
    // Each reopen has to enable the controls as often as it disabled them, or the display would
    // stay frozen.
    EXPECT_EQ(ds.ControlsDisabled(), false);
}

TEST_F(ZPFilterDatabase, ReopenKeepsParametersAndPosition)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER, O.NAME1, O.ORT FROM OBJEKT O WHERE O.NUMMER >= :VON ORDER BY O.NUMMER"));
    ds.ParamByName(s("VON")).SetValue(2);
    ds.Open();
    ASSERT_TRUE(ds.Locate(s("NUMMER"), 6));
    // From :VON = 2 on, the records are 2, 3, 4, 5, 6, so number 6 is the fifth. After filtering
    // it is the third of 2, 4, 6: the position is found again by record, not by its old index.
    EXPECT_EQ(ds.RecNo(), 5);

    TZPFilter filter;
    int activeChanges = 0;
    QObject::connect(&filter, &TZPChangeSQL::OnActiveChange, [&](TZPChangeSQL* sender) {
        EXPECT_EQ(sender, &filter);
        ++activeChanges;
    });
    filter.SetDataSet(&ds);
    filter.SetEqualCondition(s("O.ORT"), s("Graz"));
    EXPECT_EQ(activeChanges, 0); // not active: a list change only
    filter.SetActive(true);

    EXPECT_EQ(activeChanges, 1);
    EXPECT_EQ(column(ds, "NUMMER"), ints({2, 4, 6})); // :VON kept: 1 stays out
    EXPECT_EQ(value(ds, "NUMMER"), QVariant(6));
    EXPECT_EQ(ds.RecNo(), 3);
}

TEST_F(ZPFilterDatabase, ParametersGoBackByNameWhenAConditionBringsItsOwn)
{
    // The new condition stands in front of HAVING, so its parameter comes first.
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER, O.NAME1 FROM OBJEKT O GROUP BY O.NUMMER, O.NAME1 "
               "HAVING O.NUMMER >= :VON"));
    ds.ParamByName(s("VON")).SetValue(2);
    ds.Open();
    ASSERT_TRUE(ds.Locate(s("NUMMER"), 4));

    TZPFilter filter;
    int getParams = 0;
    QObject::connect(&filter, &TZPChangeSQL::OnGetParams, [&](fb::FibDataSet* dataSet) {
        EXPECT_EQ(dataSet, &ds);
        // The first reopen comes from switching on a filter without conditions, so :KD does not
        // exist yet and FindParam returns null.
        if (fb::SqlVar* kd = dataSet->FindParam(s("KD"))) kd->SetValue(2);
        ++getParams;
    });
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    filter.AddNamedCondition(s("KUNDE"), s("O.KUNDE = :KD"));

    EXPECT_EQ(getParams, 2); // switching on and the new condition each reopened it
    // Handed back by position, the old value 2 would land on :KD and leave :VON without one. The
    // comparison in HAVING would then be true for no row.
    EXPECT_EQ(column(ds, "NUMMER"), ints({2, 4, 6}));
    EXPECT_EQ(value(ds, "NUMMER"), QVariant(4));
}

TEST_F(ZPFilterDatabase, ValueWithApostropheFiltersInsteadOfBreakingTheStatement)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER, O.NAME1 FROM OBJEKT O"));
    ds.Open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    // The quote in the value has to be doubled on its way into the SQL text; otherwise the literal
    // would end after the O.
    filter.SetEqualCondition(s("O.NAME1"), s("O'Brien"));
    EXPECT_EQ(column(ds, "NUMMER"), ints({2}));
    // Replaces the condition of the line above, because the field is the same. If both were kept,
    // only row 2 would be left.
    filter.SetEqualCondition(s("O.NAME1"), s("x' or '1'='1"), true);
    EXPECT_EQ(column(ds, "NUMMER").size(), 7); // negated: no name is that text
}

TEST_F(ZPFilterDatabase, FiltersOfTwoGroupsAddUp)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER FROM OBJEKT O ORDER BY O.NUMMER"));
    ds.Open();
    TZPFilter ort;
    ort.SetDataSet(&ds);
    ort.SetEqualCondition(s("O.ORT"), s("Graz"));
    ort.SetActive(true);
    TZPFilter plz;
    // A group of its own, set before the filter reaches the data set, so that its condition names
    // cannot collide with those of the first filter.
    plz.SetGroupIndex(1);
    plz.SetDataSet(&ds);
    // The word null as a value becomes IS NULL, not a comparison with a text.
    plz.SetEqualCondition(s("O.PLZ"), s("null"));
    plz.SetActive(true);
    EXPECT_EQ(column(ds, "NUMMER"), ints({4}));

    ort.SetActive(false);
    EXPECT_EQ(column(ds, "NUMMER"), ints({4, 7}));
    EXPECT_EQ(ds.ConditionNames(), QStringList({"GRP_1_INTERNAL_COND_O.PLZ"}));
    // This statement has no WHERE of its own, so the filter brings one along, placed before ORDER
    // BY and without a leading "and".
    EXPECT_EQ(ds.EffectiveSelectSQL(),
              s("SELECT O.NUMMER FROM OBJEKT O WHERE ((O.PLZ IS NULL))\nORDER BY O.NUMMER"));
}

TEST_F(ZPFilterDatabase, ReplacedAndClearedConditionsLeaveTheDataSet)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER FROM OBJEKT O"));
    ds.Open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    filter.SetEqualCondition(s("O.ORT"), s("Graz"));
    // A second value for the same field takes the place of the first. Two conditions side by side
    // would ask for Graz and Wien at once and find nothing.
    filter.SetEqualCondition(s("O.ORT"), s("Wien"));
    ASSERT_EQ(ds.ConditionNames(), QStringList({"GRP_0_INTERNAL_COND_O.ORT"}));
    EXPECT_EQ(ds.Condition(s("GRP_0_INTERNAL_COND_O.ORT")), s("(O.ORT='Wien')"));
    EXPECT_EQ(column(ds, "NUMMER"), ints({3, 7}));

    filter.AddCondition(s("O.NUMMER > 3"));
    filter.BeginUpdate();
    try {
        filter.ClearConditions();
        filter.AddCondition(s("O.KUNDE = 2"));
        filter.SetNullCondition(s("O.PLZ"), true);
    } catch (...) {
        // EndUpdate must run on this way out too, or the filter would go on holding its changes
        // back.
        filter.EndUpdate();
        throw;
    }
    filter.EndUpdate();
    // Clearing starts the numbering of free texts again at 0, and the names follow the order in
    // which the conditions were added.
    EXPECT_EQ(ds.ConditionNames(),
              QStringList({"GRP_0_INTERNAL_COND_TEXT_COND_0", "GRP_0_INTERNAL_COND_O.PLZ"}));
    // Customer 2 has 2, 4 and 6; true as second argument asks for a PLZ that is not null, which
    // removes 4.
    EXPECT_EQ(column(ds, "NUMMER"), ints({2, 6}));
}

TEST_F(ZPFilterDatabase, FilterWithoutConditionsReopensTheUnchangedStatement)
{
    const QString sql = s("SELECT O.NUMMER FROM OBJEKT O");
    TZPDataSet ds;
    bind(ds, sql);
    int opens = 0;
    ds.AfterOpen = [&](data::DataSet&) { ++opens; };
    ds.Open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);
    EXPECT_EQ(ds.EffectiveSelectSQL(), sql);
    // One open comes from the test and one from SetActive: activation reopens the data set even
    // when there is nothing to add.
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(ds.RecordCount(), 7);
}

TEST_F(ZPFilterDatabase, OrderByFieldNameUsesTheAliasOfItsTable)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER, O.NAME1, K.NAME1 AS KUNDENAME\nFROM OBJEKT O\n"
               "JOIN KUNDE K ON K.ID = O.KUNDE\nORDER BY O.NUMMER"));
    ds.Open();
    TZPOrder order;
    order.SetUseLocalSorting(false);
    order.SetDataSet(&ds);
    order.SetActive(true);
    order.BeginUpdate();
    // The first toggle of a field sorts ascending with nulls last, and the second turns it to
    // descending. NAME1 is toggled twice below, KUNDENAME once.
    order.ToggleOrderField(s("KUNDENAME"));
    order.ToggleOrderField(s("NAME1"));
    order.ToggleOrderField(s("NAME1"));
    order.EndUpdate();
    EXPECT_EQ(ds.EffectiveSelectSQL(),
              s("SELECT O.NUMMER, O.NAME1, K.NAME1 AS KUNDENAME\nFROM OBJEKT O\n"
                "JOIN KUNDE K ON K.ID = O.KUNDE\nORDER BY K.NAME1 nulls last, O.NAME1 DESC"));
    // Gruber comes before Huber. Within Gruber the names run down from O'Brien over Berger to
    // Adler (2, 4, 6), within Huber from Zach over Ofner and Maier to Huber (5, 7, 3, 1).
    EXPECT_EQ(column(ds, "NUMMER"), ints({2, 4, 6, 5, 7, 3, 1}));

    order.ClearOrder(); // an active order without entries: no ORDER BY at all
    EXPECT_EQ(
        ds.EffectiveSelectSQL(),
        s("SELECT O.NUMMER, O.NAME1, K.NAME1 AS KUNDENAME\nFROM OBJEKT O\nJOIN KUNDE K ON K.ID = O.KUNDE"));
    EXPECT_EQ(ds.RecordCount(), 7);
}

TEST_F(ZPFilterDatabase, LocalSortingLeavesTheStatementAlone)
{
    const QString sql = s("SELECT O.NUMMER, O.NAME1 FROM OBJEKT O ORDER BY O.NUMMER");
    TZPDataSet ds;
    bind(ds, sql);
    ds.Open();
    TZPOrder order;
    order.SetDataSet(&ds);
    order.SetActive(true);
    ds.Locate(s("NUMMER"), 3);
    // The qualified name is accepted for local sorting too, although the field of the data set is
    // plain NAME1.
    order.ToggleOrderField(s("O.NAME1"));
    EXPECT_EQ(ds.EffectiveSelectSQL(), sql);
    EXPECT_EQ(column(ds, "NUMMER"), ints({6, 4, 1, 3, 2, 7, 5}));
    // Sorting moves the records, not the user: 3 stays current although it is now in fourth place.
    EXPECT_EQ(value(ds, "NUMMER"), QVariant(3));

    ds.Close(); // a reopen by other code gives the server's order
    ds.Open();
    EXPECT_EQ(column(ds, "NUMMER"), ints({1, 2, 3, 4, 5, 6, 7}));

    // Local sorting needs a field that exists in the data set, so an unknown name is refused with
    // an exception at once.
    EXPECT_THROW(order.ToggleOrderField(s("NICHTDA")), data::EDatabaseError);
}

TEST_F(ZPFilterDatabase, FailedReopenRaisesAndACorrectedFilterBringsTheListBack)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER FROM OBJEKT O WHERE O.NUMMER >= :VON ORDER BY O.NUMMER"));
    ds.ParamByName(s("VON")).SetValue(3);
    ds.Open();
    ds.Locate(s("NUMMER"), 5);
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.SetActive(true);

    // The change reopens the data set at once, so the server's error comes out of AddCondition
    // itself. The condition stays in the filter until it is cleared.
    EXPECT_THROW(filter.AddCondition(s("NICHTDA = 1")), fb::Error);
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(ds.EffectiveSelectSQL().contains(s("NICHTDA"))); // the rewritten text stays
    EXPECT_EQ(ds.ControlsDisabled(), false);

    filter.ClearConditions(); // what the filter dialog does after the error
    ASSERT_TRUE(ds.Active());
    // The data set was closed by the failed attempt, yet the filter opens it again with :VON still
    // 3 and returns to record 5. Both must therefore outlast the error.
    EXPECT_EQ(column(ds, "NUMMER"), ints({3, 4, 5, 6, 7}));
    EXPECT_EQ(value(ds, "NUMMER"), QVariant(5));
}

TEST_F(ZPFilterDatabase, ResolveFieldNamesReplacesEveryDisplayedName)
{
    TZPDataSet ds;
    bind(ds, s("SELECT O.NUMMER, O.NAME1,\n  K.NAME1 KUNDENAME, O.ORT\nFROM OBJEKT O\n"
               "JOIN KUNDE K ON K.ID = O.KUNDE"));
    ds.Open();
    TZPFilter filter;
    // Without a data set there are no fields to look up, and the text comes back unchanged.
    EXPECT_EQ(filter.ResolveFieldNames(s("NAME1 = 'x'")), s("NAME1 = 'x'")); // no data set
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
        EXPECT_EQ(filter.ResolveFieldNames(s(c.text)), s(c.expected)) << c.text;
    EXPECT_EQ(filter.GetFieldExpression(s("ORT")), s("O.ORT"));
    EXPECT_EQ(filter.GetFieldExpression(s("NICHTDA")), s("NICHTDA"));

    filter.SetActive(true);
    // The names must be resolved before the condition goes to the server. NAME1 exists in both
    // tables and would be ambiguous, and a column alias such as KUNDENAME cannot be used in WHERE.
    filter.AddCondition(filter.ResolveFieldNames(s("NAME1 = 'Huber' and KUNDENAME = 'Huber'")));
    EXPECT_EQ(column(ds, "NUMMER"), ints({1}));
}

TEST_F(ZPFilterDatabase, LocalFilterBecomesTheClientSideExpression)
{
    const QString sql = s("SELECT O.NUMMER, O.NAME1, O.ORT FROM OBJEKT O");
    TZPDataSet ds;
    bind(ds, sql);
    ds.Open();
    TZPFilter filter;
    filter.SetExecuteLocal(true);
    filter.SetDataSet(&ds);
    filter.SetEqualCondition(s("ORT"), s("Graz"));
    // The double quotes are turned into single ones in the expression checked below.
    filter.AddCondition(s("NAME1 = \"Huber\""));
    filter.SetActive(true);
    EXPECT_EQ(ds.Filter(), s("((ORT='Graz')) and (NAME1 = 'Huber')"));
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(column(ds, "NUMMER"), ints({1}));
    // The local filter works on the records already read, so neither the statement nor the list of
    // conditions may show any sign of it.
    EXPECT_EQ(ds.EffectiveSelectSQL(), sql);
    EXPECT_TRUE(ds.ConditionNames().isEmpty());

    filter.SetActive(false);
    // Switching off clears the expression as well as the flag, so no old text can take effect if
    // filtering is turned on later.
    EXPECT_EQ(ds.Filter(), QString());
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(column(ds, "NUMMER").size(), 7);
}

TEST_F(ZPFilterDatabase, FreedDataSetIsForgotten)
{
    TZPFilter filter;
    {
        // The inner block destroys the data set before the filter. The filter must then drop its
        // pointer, or the calls below would reach a destroyed object.
        TZPDataSet ds;
        bind(ds, s("SELECT O.NUMMER FROM OBJEKT O"));
        filter.SetDataSet(&ds);
        EXPECT_EQ(filter.DataSet(), &ds);
    }
    EXPECT_EQ(filter.DataSet(), nullptr);
    filter.SetActive(true); // no data set: nothing to apply
    filter.AddCondition(s("A = 1"));
    // The condition is kept in the filter's own list even though there is no data set to apply it
    // to.
    EXPECT_EQ(filter.Conditions().count(), 1);
}

TEST_F(ZPFilterDatabase, PlainFirebirdDataSetIsFilteredWithItsParametersKept)
{
    // The base class instead of TZPDataSet: filtering has to work with it as well.
    fb::FibDataSet ds;
    bind(ds, s("SELECT O.NUMMER FROM OBJEKT O WHERE O.NUMMER <= :BIS ORDER BY O.NUMMER"));
    ds.ParamByName(s("BIS")).SetValue(4);
    ds.Open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    filter.AddNamedCondition(s("ORT"), s("O.ORT = 'Graz'"));
    filter.SetActive(true);
    // :BIS = 4 admits 1 to 4, and of these only 3 is not in Graz.
    EXPECT_EQ(column(ds, "NUMMER"), ints({1, 2, 4}));
    EXPECT_EQ(ds.ParamByName(s("BIS")).Value(), QVariant(4));
    EXPECT_FALSE(ds.ControlsDisabled());
}
