/*
 * Checks how the price sums for net, VAT and gross grow line by line and how discounts collect per
 * customer. The fixture holds a memory table with an amount and a discount field; each call of
 * zeile adds a line and makes it current, and the price object then reads the fields of that line.
 * The VAT percent comes from a handler on the amount field, so it has to be set before the amount
 * is read. Sums carry over between the steps of a test, and the expected values build on each
 * other.
 */
#include "foundation/prices/TPreisClass.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/tests/TestAmounts.h"

#include <gtest/gtest.h>

namespace {

// Lines as the price engine hands them over: an amount field (net in the table; with its VAT handler or
// without) and a discount percent field.
class TPreisClassTest : public ::testing::Test
{
protected:
    TZPMemTab tab;
    TZPCurrencyField* betrag = nullptr;
    data::Field* rabatt = nullptr;

    void SetUp() override
    {
        tab.FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Currency);
        tab.FieldDefs().Add(QStringLiteral("RABATT"), data::FieldType::Float);
        tab.Open();
        betrag = dynamic_cast<TZPCurrencyField*>(tab.FieldByName(QStringLiteral("BETRAG")));
        rabatt = tab.FieldByName(QStringLiteral("RABATT"));
        // The cast gives null if the table made another field class; the ASSERT then ends the test
        // before the pointer is used.
        ASSERT_NE(betrag, nullptr);
    }

    // A new current line: the amount as the field takes it, the VAT percent of the handler (none without
    // one) and the discount percent (null without one).
    void zeile(const char* wert, std::optional<double> ustProz, const char* rabattProzent = nullptr)
    {
        // Copies the percent into the handler, which outlives this call. The handler belongs to
        // the field and not to the line, so it is set or removed anew each time.
        if (ustProz)
            betrag->OnGetUstProz = [p = *ustProz](double& v) { v = p; };
        else
            betrag->OnGetUstProz = nullptr;
        tab.Append();
        betrag->SetAsCurrency(amount(wert));
        // Without a percent the field of the new line stays null, which is not the same as a
        // discount of 0.
        if (rabattProzent) rabatt->SetAsCurrency(amount(rabattProzent));
        tab.Post();
    }
};

} // namespace

TEST_F(TPreisClassTest, GrossAmountSplitByTheVatHandler)
{
    TPreisClass preis(20);
    zeile("100", 20.0); // net 100, shown gross: 120
    preis.AddBrutto(QStringLiteral("4711"), *betrag);
    EXPECT_DOUBLE_EQ(preis.Brutto, 120);
    EXPECT_DOUBLE_EQ(preis.Netto, 100);
    EXPECT_DOUBLE_EQ(preis.Ust, 20);
    EXPECT_EQ(preis.Kunden.Size(), 0) << "no discount field";

    // a field that keeps gross amounts gives its gross value as it is
    betrag->SetBrutto(true);
    // 60 is gross here: 50 net and 10 VAT, which takes the sums from 120 to 180 and from 100 to
    // 150.
    zeile("60", 20.0);
    preis.AddBrutto(QStringLiteral("4711"), *betrag);
    EXPECT_DOUBLE_EQ(preis.Brutto, 180);
    EXPECT_DOUBLE_EQ(preis.Netto, 150);
    // The setting stays on the field, so it is taken back before the next line.
    betrag->SetBrutto(false);

    zeile("50", std::nullopt);
    preis.AddBrutto(QStringLiteral("4711"), *betrag);
    EXPECT_DOUBLE_EQ(preis.Brutto, 230);
    EXPECT_DOUBLE_EQ(preis.Netto, 150) << "without a VAT handler only the gross sum grows";
    EXPECT_DOUBLE_EQ(preis.Ust, 30);
}

TEST_F(TPreisClassTest, NetAmountWithVat)
{
    TPreisClass preis(20);
    // The handler says 10 percent and the price object was created with 20; the VAT of 10 below
    // shows that the handler decides.
    zeile("100", 10.0, "-5");
    preis.AddNetto(QStringLiteral("4711"), *betrag, rabatt);
    EXPECT_DOUBLE_EQ(preis.Netto, 100);
    EXPECT_DOUBLE_EQ(preis.Ust, 10);
    EXPECT_DOUBLE_EQ(preis.Brutto, 110);
    ASSERT_EQ(preis.Kunden.Size(), 1);
    EXPECT_EQ(preis.GetRabattBetrag(0, false), amount("-5"));
    // The gross discount includes the VAT of the line: -5 % of 110.
    EXPECT_EQ(preis.GetRabattBetrag(0, true), amount("-5,5"));

    // a field that shows gross amounts gives its net value for AddNetto
    betrag->SetBrutto(true);
    // 22 gross at 10 percent is 20 net and 2 VAT, so net grows to 120 and gross to 132.
    zeile("22", 10.0);
    preis.AddNetto(QStringLiteral("4711"), *betrag);
    EXPECT_DOUBLE_EQ(preis.Netto, 120);
    EXPECT_DOUBLE_EQ(preis.Brutto, 132);
    betrag->SetBrutto(false);

    zeile("30", std::nullopt);
    preis.AddNetto(QStringLiteral("4711"), *betrag);
    EXPECT_DOUBLE_EQ(preis.Netto, 150);
    EXPECT_DOUBLE_EQ(preis.Brutto, 132) << "without a VAT handler VAT and gross stay";
    EXPECT_DOUBLE_EQ(preis.Ust, 12);
}

TEST_F(TPreisClassTest, DiscountsCollectPerCustomer)
{
    TPreisClass preis(20);
    preis.AddRabatt(QStringLiteral("4711"), Currency(), amount("20"), amount("100"));
    EXPECT_EQ(preis.Kunden.Size(), 0) << "a discount of 0 adds nothing";
    zeile("100", 20.0);
    preis.AddBrutto(QStringLiteral("4711"), *betrag, rabatt);
    EXPECT_EQ(preis.Kunden.Size(), 0) << "a line without a discount percent";

    zeile("100", 20.0, "-5");
    preis.AddBrutto(QStringLiteral("4711"), *betrag, rabatt);
    zeile("50", 20.0, "-10");
    preis.AddBrutto(QStringLiteral("4711"), *betrag, rabatt);
    zeile("10", 20.0, "3");
    preis.AddBrutto(QStringLiteral("0815"), *betrag, rabatt);
    // Three discounted lines but two entries: the second line of customer 4711 joins the first
    // one, and entries keep the order in which they were first met.
    ASSERT_EQ(preis.Kunden.Size(), 2);
    EXPECT_EQ(preis.GetKunde(0), QStringLiteral("4711"));
    EXPECT_EQ(preis.GetRabatt(0), amount("-5")) << "the first percent stays";
    EXPECT_EQ(preis.GetKunde(1), QStringLiteral("0815"));
    EXPECT_EQ(preis.GetRabatt(1), amount("3"));
    // one entry with both net sums: (100 + 50) × -5 %
    EXPECT_EQ(preis.GetRabattBetrag(0, false), amount("-7,5"));
    // The gross base is 150 net plus 30 VAT, so -5 % of 180 gives -9.
    EXPECT_EQ(preis.GetRabattBetrag(0, true), amount("-9"));
    // 10 net plus 2 VAT, and 3 % of 12 is 0.36.
    EXPECT_EQ(preis.GetRabattBetrag(1, true), amount("0,36"));

    // a gross amount without a VAT handler brings no net part into the entry
    zeile("70", std::nullopt, "10");
    preis.AddBrutto(QStringLiteral("x"), *betrag, rabatt);
    // The entry with index 2 exists, but its base is 0.
    EXPECT_EQ(preis.GetRabattBetrag(2, true), Currency());

    // customer numbers compare without regard to case
    zeile("10", std::nullopt, "2");
    preis.AddNetto(QStringLiteral("ab1"), *betrag, rabatt);
    // Adds the same current line again: 10 + 10 net in one entry, and 2 % of 20 is 0.4. Unlike
    // AddBrutto, AddNetto has its net part even without a VAT handler.
    preis.AddNetto(QStringLiteral("AB1"), *betrag, rabatt);
    EXPECT_EQ(preis.Kunden.Size(), 4);
    EXPECT_EQ(preis.GetRabattBetrag(3, false), amount("0,4"));
}

TEST(TPreisClass, DiscountAmountInWholeCents)
{
    TPreisClass preis(20);
    // The amounts after the percent are VAT and net, in this order: -5 % of 100 is -5, and with
    // the 20 VAT it is -6.
    preis.AddRabatt(QStringLiteral("1"), amount("-5"), amount("20"), amount("100"));
    EXPECT_EQ(preis.GetRabattBetrag(0, false), amount("-5"));
    EXPECT_EQ(preis.GetRabattBetrag(0, true), amount("-6"));
    // 0.25 × 10 % = 0.025: the cent rounds half to even
    preis.AddRabatt(QStringLiteral("2"), amount("10"), Currency(), amount("0,25"));
    EXPECT_EQ(preis.GetRabattBetrag(1, false), amount("0,02"));
    preis.AddRabatt(QStringLiteral("3"), amount("10"), Currency(), amount("0,35"));
    // 0.35 × 10 % = 0.035 lies halfway as well and goes up to 0.04, the even cent.
    EXPECT_EQ(preis.GetRabattBetrag(2, false), amount("0,04"));
}

TEST_F(TPreisClassTest, OutOfRangeAndClear)
{
    TPreisClass preis(20);
    zeile("10", 20.0, "5");
    preis.AddNetto(QStringLiteral("1"), *betrag, rabatt);
    // There is only index 0. Any index outside gives an empty text or a zero amount instead of an
    // error.
    EXPECT_EQ(preis.GetKunde(1), QString());
    EXPECT_EQ(preis.GetKunde(-1), QString());
    EXPECT_EQ(preis.GetRabatt(7), Currency());
    EXPECT_EQ(preis.GetRabattBetrag(7, true), Currency());
    // Clear removes the customer entries along with the three sums.
    preis.Clear();
    EXPECT_EQ(preis.Kunden.Size(), 0);
    EXPECT_EQ(preis.Netto, 0);
    EXPECT_EQ(preis.Ust, 0);
    EXPECT_EQ(preis.Brutto, 0);
}

TEST(TPreisClass, SetBruttoSplitsByTheVatPercentOfCreation)
{
    TPreisClass preis(20);
    // No field or handler takes part here, so the 20 percent of the constructor apply: 120 / 1.2 =
    // 100 net, and 20 remain as VAT.
    preis.SetBrutto(120);
    EXPECT_DOUBLE_EQ(preis.Brutto, 120);
    EXPECT_DOUBLE_EQ(preis.Netto, 100);
    EXPECT_DOUBLE_EQ(preis.Ust, 20);
}
