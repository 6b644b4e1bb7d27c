/*
 * Tests what the filter and order components do without a data set: building condition texts,
 * keeping their lists, refusing values and producing the order text. No database is needed, so a
 * failure here points at text or list handling and not at the reopening of a statement. The last
 * test covers two string helpers that count positions from 1.
 */
#include "queries/ZPFilter.h"

#include <gtest/gtest.h>

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Collects the messages the components would show.
class Messages
{
public:
    // The function set here holds a pointer to this object and is not tied to a single filter. The
    // destructor must take it back, or a later message would write into a destroyed list.
    Messages()
    {
        SetFilterMessageFunction([this](const QString& text) { texts << text; });
    }
    ~Messages() { SetFilterMessageFunction(nullptr); }
    QStringList texts;
};

} // namespace

// Equal and range values become quoted literals with apostrophes doubled in the equal case, while
// expression values such as :NUMMER stay unquoted so that they work as parameters. The word null
// counts in either case and with blanks around it. An empty range bound drops its half: 8000 with
// no upper end gives only the >= part.
TEST(ConditionTexts, EqualNullRangeAndExpression)
{
    struct Case
    {
        QString got;
        const char* expected;
    } cases[] = {
        {TZPFilter::EqualConditionText(q("O.ORT"), q("Graz"), false), "(O.ORT='Graz')"},
        {TZPFilter::EqualConditionText(q("O.ORT"), q("Graz"), true), "not (O.ORT='Graz')"},
        {TZPFilter::EqualConditionText(q("O.NAME1"), q("O'Brien"), false), "(O.NAME1='O''Brien')"},
        {TZPFilter::EqualConditionText(q("O.PLZ"), q("  null "), false), "(O.PLZ IS NULL)"},
        {TZPFilter::EqualConditionText(q("O.PLZ"), q("NULL"), true), "not (O.PLZ IS NULL)"},
        {TZPFilter::EqualExprConditionText(q("TE.OBJEKT"), q(":NUMMER"), false), "(TE.OBJEKT=:NUMMER)"},
        {TZPFilter::RangeConditionText(q("TX.DATUM"), q("01.01.2024"), q("31.12.2024"), false),
         "(TX.DATUM>='01.01.2024' and TX.DATUM<='31.12.2024')"},
        {TZPFilter::RangeConditionText(q("O.PLZ"), q("8000"), q(""), false), "(O.PLZ>='8000')"},
        {TZPFilter::RangeConditionText(q("O.PLZ"), q(""), q("8999"), true), "not (O.PLZ<='8999')"},
        {TZPFilter::NullConditionText(q("O.TEL"), false), "(O.TEL IS NULL )"},
        {TZPFilter::NullConditionText(q("O.TEL"), true), "not (O.TEL IS NULL )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, q(c.expected));
}

TEST(ZPFilterLists, SettersKeepOneConditionPerNameWithoutDataSet)
{
    TZPFilter filter;
    filter.SetEqualCondition(q("O.ORT"), q("Graz"));
    // Names match without regard to case, so this replaces the Graz entry. The entry keeps its
    // first name O.ORT, but the text is built from the new spelling o.ort.
    filter.SetEqualCondition(q("o.ort"), q("Wien"));
    filter.SetEqualCondition(q("O.ORT"), q("")); // empty: the condition stays as it is
    ASSERT_EQ(filter.Conditions().count(), 1);
    EXPECT_EQ(filter.Conditions().at(0).name, q("O.ORT"));
    EXPECT_EQ(filter.Conditions().at(0).text, q("(o.ort='Wien')"));

    filter.AddCondition(q("(A=1)"));
    // An empty text adds nothing and uses up no number. An empty name gets a generated one, as in
    // the next call.
    filter.AddCondition(q(""));
    filter.AddNamedCondition(q(""), q("(B=2)"));
    filter.AddNamedCondition(q("LISTE"), q("(O.NUMMER IN (1,2))"));
    filter.AddCondition(q("(C=3)"));
    // LISTE takes up number 2 in the count although it has its own name, so (C=3) becomes
    // TEXT_COND_3.
    EXPECT_EQ(filter.Conditions().names(),
              QStringList({"O.ORT", "TEXT_COND_0", "TEXT_COND_1", "LISTE", "TEXT_COND_3"}));
    EXPECT_EQ(filter.IndexOfCondition(q("liste")), 3);
    EXPECT_EQ(filter.IndexOfCondition(q("NICHTDA")), -1);

    // Removing an unknown name is allowed and changes nothing, so only the second call takes an
    // entry away: five become four.
    filter.RemoveCondition(q("NICHTDA"));
    filter.RemoveCondition(q("TEXT_COND_1"));
    EXPECT_EQ(filter.Conditions().count(), 4);

    filter.ClearConditions();
    EXPECT_TRUE(filter.Conditions().isEmpty());
    filter.AddCondition(q("(D=4)"));
    EXPECT_EQ(filter.Conditions().names(), QStringList({"TEXT_COND_0"}));
}

TEST(ZPFilterLists, ValuesThatWouldChangeTheStatementAreRefused)
{
    Messages messages;
    TZPFilter filter;
    // A range bound with an apostrophe is refused with a message, unlike an equal value, where the
    // apostrophe is doubled.
    filter.SetRangeCondition(q("O.NAME1"), q("A"), q("O'B"));
    EXPECT_TRUE(filter.Conditions().isEmpty());
    EXPECT_EQ(messages.texts, QStringList({"Im Filterausdruck sind keine Anführungszeichen erlaubt"}));

    // An expression goes into the statement unquoted, so text that carries further logic is
    // refused; a plain number such as 42 is accepted below.
    filter.SetEqualExprCondition(q("TE.OBJEKT"), q("1 or 1=1"));
    EXPECT_TRUE(filter.Conditions().isEmpty());
    EXPECT_EQ(messages.texts.size(), 2);

    filter.SetEqualExprCondition(q("TE.OBJEKT"), q("42"));
    // With both bounds empty there is nothing to compare, and no condition is stored.
    filter.SetRangeCondition(q("O.PLZ"), q(""), q(""));
    EXPECT_EQ(filter.Conditions().lines(), QStringList({"TE.OBJEKT=(TE.OBJEKT=42)"}));
}

TEST(ZPFilterLists, ConditionNamesInsideTheDataSetCarryTheGroup)
{
    TZPFilter filter;
    // The group number is part of the prefix, which keeps filters on the same data set apart.
    EXPECT_EQ(filter.ConditionPrefix(), q("GRP_0_INTERNAL_COND_"));
    filter.SetGroupIndex(12);
    EXPECT_EQ(filter.ConditionPrefix(), q("GRP_12_INTERNAL_COND_"));
}

TEST(ZPOrderLists, OrderTextAndToggling)
{
    TZPOrder order;
    // The text is split at commas, DESC is taken off as the direction and empty parts are dropped.
    // The blank in front of O.PLZ stays part of the name.
    order.SetOrderText(q("NAME DESC, O.PLZ,,"));
    ASSERT_EQ(order.Order().count(), 2);
    EXPECT_EQ(order.Order().at(0), q("NAME"));
    EXPECT_FALSE(order.IsAscending(q("NAME")));
    EXPECT_EQ(order.Order().at(1), q(" O.PLZ"));
    EXPECT_TRUE(order.Order().GetAscending(1));

    order.ClearOrder();
    order.ToggleOrderField(q("NAME1"));
    EXPECT_TRUE(order.IsAscending(q("name1")));
    order.ToggleOrderField(q("NAME1"));
    EXPECT_FALSE(order.IsAscending(q("NAME1")));
    // Adding a field that is already listed only sets its direction, so NAME1 turns ascending
    // again and ORT lands at index 1.
    order.AddOrderField(q("NAME1"), true);
    order.AddOrderField(q("ORT"), false);
    EXPECT_EQ(order.IndexOfOrderField(q("ORT")), 1);
    EXPECT_TRUE(order.IsAscending(q("NAME1")));
    // An unknown field also answers false, so false alone does not prove a descending entry.
    EXPECT_FALSE(order.IsAscending(q("NICHTDA")));
    order.RemoveOrderField(q("NAME1"));
    EXPECT_EQ(order.IndexOfOrderField(q("ORT")), 0);

    EXPECT_EQ(order.GetOrderText(), QString()); // not active
    order.SetActive(true);
    order.AddOrderField(q("O.PLZ"), true);
    // Ascending fields get "nulls last", descending ones only DESC.
    EXPECT_EQ(order.GetOrderText(), q("ORT DESC, O.PLZ nulls last"));

    TZPOrder copy;
    copy.SetOrder(order.Order());
    EXPECT_EQ(copy.Order().count(), 2);
    EXPECT_FALSE(copy.Order().GetAscending(0));
}

TEST(TextRoutines, PosFromAndExtractBetween)
{
    EXPECT_EQ(PosFrom(q("a;b;c"), q(";"), 1), 2);
    EXPECT_EQ(PosFrom(q("a;b;c"), q(";"), 3), 4);
    // No separator follows from position 5 on, and the result is 4, not 0; a miss cannot be
    // recognised by testing for zero.
    EXPECT_EQ(PosFrom(q("a;b;c"), q(";"), 5), 4);

    // pos is moved to the closing delimiter, which serves as the opening one of the next call: 7
    // after "eins", 12 after "zwei". When no further pair exists, the result is empty and pos
    // stays put, which can end a loop.
    int pos = 1;
    EXPECT_EQ(ExtractBetween(q("|"), q("x|eins|zwei|"), pos), q("eins"));
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(ExtractBetween(q("|"), q("x|eins|zwei|"), pos), q("zwei"));
    EXPECT_EQ(pos, 12);
    EXPECT_EQ(ExtractBetween(q("|"), q("x|eins|zwei|"), pos), QString());
    EXPECT_EQ(pos, 12);
}
