/*
 * Checks the SQL texts and the condition and order lists used for filtering and sorting, and two
 * text search helpers. The static text builders are compared by their whole result, while the list
 * tests lead one filter or order object through a sequence of calls, so an expectation depends on
 * the calls before it. Refused values are seen through a message function put in for the length of
 * one test.
 */
#include "foundation/data/ZPFilter.h"

#include <gtest/gtest.h>

namespace {

// Collects the messages the components would show.
class Messages
{
public:
    Messages()
    {
        // The lambda holds a pointer to this object, so the destructor takes the function out
        // again before texts is gone.
        SetFilterMessageFunction([this](const QString& text) { texts << text; });
    }
    ~Messages() { SetFilterMessageFunction(nullptr); }
    QStringList texts;
};

} // namespace

TEST(ConditionTexts, EqualNullRangeAndExpression)
{
    // The last argument puts "not" in front. A quote in a value is doubled, "  null " and "NULL"
    // become IS NULL instead of a quoted text, and an empty bound drops its half of the range.
    struct Case
    {
        QString got;
        const char* expected;
    } cases[] = {
        {TZPFilter::EqualConditionText(s("O.ORT"), s("Graz"), false), "(O.ORT='Graz')"},
        {TZPFilter::EqualConditionText(s("O.ORT"), s("Graz"), true), "not (O.ORT='Graz')"},
        {TZPFilter::EqualConditionText(s("O.NAME1"), s("O'Brien"), false), "(O.NAME1='O''Brien')"},
        {TZPFilter::EqualConditionText(s("O.PLZ"), s("  null "), false), "(O.PLZ IS NULL)"},
        {TZPFilter::EqualConditionText(s("O.PLZ"), s("NULL"), true), "not (O.PLZ IS NULL)"},
        {TZPFilter::EqualExprConditionText(s("TE.OBJEKT"), s(":NUMMER"), false), "(TE.OBJEKT=:NUMMER)"},
        {TZPFilter::RangeConditionText(s("TX.DATUM"), s("01.01.2024"), s("31.12.2024"), false),
         "(TX.DATUM>='01.01.2024' and TX.DATUM<='31.12.2024')"},
        {TZPFilter::RangeConditionText(s("O.PLZ"), s("8000"), s(""), false), "(O.PLZ>='8000')"},
        {TZPFilter::RangeConditionText(s("O.PLZ"), s(""), s("8999"), true), "not (O.PLZ<='8999')"},
        {TZPFilter::NullConditionText(s("O.TEL"), false), "(O.TEL IS NULL )"},
        {TZPFilter::NullConditionText(s("O.TEL"), true), "not (O.TEL IS NULL )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, s(c.expected));
}

TEST(ZPFilterLists, SettersKeepOneConditionPerNameWithoutDataSet)
{
    TZPFilter filter;
    filter.SetEqualCondition(s("O.ORT"), s("Graz"));
    // Names match without regard to case, so this replaces the condition: the entry keeps its
    // first name O.ORT, but the text takes the new spelling o.ort.
    filter.SetEqualCondition(s("o.ort"), s("Wien"));
    filter.SetEqualCondition(s("O.ORT"), s("")); // empty: the condition stays as it is
    ASSERT_EQ(filter.Conditions().count(), 1);
    EXPECT_EQ(filter.Conditions().at(0).name, s("O.ORT"));
    EXPECT_EQ(filter.Conditions().at(0).text, s("(o.ort='Wien')"));

    filter.AddCondition(s("(A=1)"));
    // The empty text adds nothing and uses up no number, whereas the named LISTE does: the
    // automatic names run 0, 1 and then 3.
    filter.AddCondition(s(""));
    filter.AddNamedCondition(s(""), s("(B=2)"));
    filter.AddNamedCondition(s("LISTE"), s("(O.NUMMER IN (1,2))"));
    filter.AddCondition(s("(C=3)"));
    EXPECT_EQ(filter.Conditions().names(),
              QStringList({"O.ORT", "TEXT_COND_0", "TEXT_COND_1", "LISTE", "TEXT_COND_3"}));
    EXPECT_EQ(filter.IndexOfCondition(s("liste")), 3);
    EXPECT_EQ(filter.IndexOfCondition(s("NICHTDA")), -1);

    // Removing an unknown name changes nothing; the count falls from 5 to 4 through the next call
    // alone.
    filter.RemoveCondition(s("NICHTDA"));
    filter.RemoveCondition(s("TEXT_COND_1"));
    EXPECT_EQ(filter.Conditions().count(), 4);

    filter.ClearConditions();
    EXPECT_TRUE(filter.Conditions().isEmpty());
    // Clearing also restarts the automatic numbers at 0.
    filter.AddCondition(s("(D=4)"));
    EXPECT_EQ(filter.Conditions().names(), QStringList({"TEXT_COND_0"}));
}

TEST(ZPFilterLists, ValuesThatWouldChangeTheStatementAreRefused)
{
    Messages messages;
    TZPFilter filter;
    // One bad bound refuses the whole range, so no half condition from "A" is left behind.
    filter.SetRangeCondition(s("O.NAME1"), s("A"), s("O'B"));
    EXPECT_TRUE(filter.Conditions().isEmpty());
    EXPECT_EQ(messages.texts, QStringList({"Im Filterausdruck sind keine Anführungszeichen erlaubt"}));

    // An expression enters the text without quotes, so only a harmless form such as 42 or :NUMMER
    // may pass.
    filter.SetEqualExprCondition(s("TE.OBJEKT"), s("1 or 1=1"));
    EXPECT_TRUE(filter.Conditions().isEmpty());
    EXPECT_EQ(messages.texts.size(), 2);

    filter.SetEqualExprCondition(s("TE.OBJEKT"), s("42"));
    // A range without bounds adds no condition.
    filter.SetRangeCondition(s("O.PLZ"), s(""), s(""));
    EXPECT_EQ(filter.Conditions().lines(), QStringList({"TE.OBJEKT=(TE.OBJEKT=42)"}));
}

TEST(ZPFilterLists, ConditionNamesInsideTheDataSetCarryTheGroup)
{
    TZPFilter filter;
    EXPECT_EQ(filter.ConditionPrefix(), s("GRP_0_INTERNAL_COND_"));
    filter.SetGroupIndex(12);
    EXPECT_EQ(filter.ConditionPrefix(), s("GRP_12_INTERNAL_COND_"));
}

TEST(ZPOrderLists, OrderTextAndToggling)
{
    TZPOrder order;
    // Empty parts are dropped and DESC becomes the direction, but the blank after the comma stays
    // in the name " O.PLZ".
    order.SetOrderText(s("NAME DESC, O.PLZ,,"));
    ASSERT_EQ(order.Order().count(), 2);
    EXPECT_EQ(order.Order().at(0), s("NAME"));
    EXPECT_FALSE(order.IsAscending(s("NAME")));
    EXPECT_EQ(order.Order().at(1), s(" O.PLZ"));
    EXPECT_TRUE(order.Order().GetAscending(1));

    order.ClearOrder();
    // Toggling adds an unknown field as ascending and reverses a known one.
    order.ToggleOrderField(s("NAME1"));
    EXPECT_TRUE(order.IsAscending(s("name1")));
    order.ToggleOrderField(s("NAME1"));
    EXPECT_FALSE(order.IsAscending(s("NAME1")));
    // A field already listed only changes its direction, which is why ORT lands at index 1.
    order.AddOrderField(s("NAME1"), true);
    order.AddOrderField(s("ORT"), false);
    EXPECT_EQ(order.IndexOfOrderField(s("ORT")), 1);
    EXPECT_TRUE(order.IsAscending(s("NAME1")));
    // An unknown field also gives false, so false alone does not mean descending.
    EXPECT_FALSE(order.IsAscending(s("NICHTDA")));
    order.RemoveOrderField(s("NAME1"));
    EXPECT_EQ(order.IndexOfOrderField(s("ORT")), 0);

    EXPECT_EQ(order.GetOrderText(), QString()); // not active
    order.SetActive(true);
    // The expected text has "nulls last" after the ascending O.PLZ but not after ORT DESC.
    order.AddOrderField(s("O.PLZ"), true);
    EXPECT_EQ(order.GetOrderText(), s("ORT DESC, O.PLZ nulls last"));

    TZPOrder copy;
    copy.SetOrder(order.Order());
    EXPECT_EQ(copy.Order().count(), 2);
    EXPECT_FALSE(copy.Order().GetAscending(0));
}

TEST(TextRoutines, PosFromAndExtractBetween)
{
    EXPECT_EQ(PosFrom(s("a;b;c"), s(";"), 1), 2);
    EXPECT_EQ(PosFrom(s("a;b;c"), s(";"), 3), 4);
    // Positions count from 1. From 5 no separator follows, yet the result is 4, so a positive
    // result alone does not prove a hit.
    EXPECT_EQ(PosFrom(s("a;b;c"), s(";"), 5), 4);

    int pos = 1;
    EXPECT_EQ(ExtractBetween(s("|"), s("x|eins|zwei|"), pos), s("eins"));
    // The position stops on the closing separator, 7, which then opens the next piece. At 12 no
    // closing one follows, so the position stays.
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(ExtractBetween(s("|"), s("x|eins|zwei|"), pos), s("zwei"));
    EXPECT_EQ(pos, 12);
    EXPECT_EQ(ExtractBetween(s("|"), s("x|eins|zwei|"), pos), QString());
    EXPECT_EQ(pos, 12);
}
