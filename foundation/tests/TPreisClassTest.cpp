#include "foundation/TPreisClass.h"

#include <gtest/gtest.h>

namespace {

Currency amount(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}

} // namespace

TEST(TPreisClass, GrossAmountSplitByTheVatHandler)
{
    TPreisClass preis(20);
    preis.AddBrutto(QStringLiteral("4711"), 120, 20.0, std::nullopt);
    EXPECT_DOUBLE_EQ(preis.Brutto, 120);
    EXPECT_DOUBLE_EQ(preis.Netto, 100);
    EXPECT_DOUBLE_EQ(preis.Ust, 20);
    EXPECT_EQ(preis.Kunden.Size(), 0) << "no discount field";

    preis.AddBrutto(QStringLiteral("4711"), 50, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(preis.Brutto, 170);
    EXPECT_DOUBLE_EQ(preis.Netto, 100) << "without a VAT handler only the gross sum grows";
    EXPECT_DOUBLE_EQ(preis.Ust, 20);
}

TEST(TPreisClass, NetAmountWithVat)
{
    TPreisClass preis(20);
    preis.AddNetto(QStringLiteral("4711"), 100, 10.0, amount("-5"));
    EXPECT_DOUBLE_EQ(preis.Netto, 100);
    EXPECT_DOUBLE_EQ(preis.Ust, 10);
    EXPECT_DOUBLE_EQ(preis.Brutto, 110);
    ASSERT_EQ(preis.Kunden.Size(), 1);
    EXPECT_EQ(preis.GetRabattBetrag(0, false), amount("-5"));
    EXPECT_EQ(preis.GetRabattBetrag(0, true), amount("-5,5"));

    preis.AddNetto(QStringLiteral("4711"), 30, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(preis.Netto, 130);
    EXPECT_DOUBLE_EQ(preis.Brutto, 110) << "without a VAT handler VAT and gross stay";
}

TEST(TPreisClass, DiscountsCollectPerCustomer)
{
    TPreisClass preis(20);
    preis.AddRabatt(QStringLiteral("4711"), Currency(), amount("20"), amount("100"));
    EXPECT_EQ(preis.Kunden.Size(), 0) << "a discount of 0 adds nothing";

    preis.AddBrutto(QStringLiteral("4711"), 120, 20.0, amount("-5"));
    preis.AddBrutto(QStringLiteral("4711"), 60, 20.0, amount("-10"));
    preis.AddBrutto(QStringLiteral("0815"), 12, 20.0, amount("3"));
    ASSERT_EQ(preis.Kunden.Size(), 2);
    EXPECT_EQ(preis.GetKunde(0), QStringLiteral("4711"));
    EXPECT_EQ(preis.GetRabatt(0), amount("-5")) << "the first percent stays";
    EXPECT_EQ(preis.GetKunde(1), QStringLiteral("0815"));
    EXPECT_EQ(preis.GetRabatt(1), amount("3"));
    // one entry with both net sums: (100 + 50) × -5 %
    EXPECT_EQ(preis.GetRabattBetrag(0, false), amount("-7,5"));
    EXPECT_EQ(preis.GetRabattBetrag(0, true), amount("-9"));
    EXPECT_EQ(preis.GetRabattBetrag(1, true), amount("0,36"));

    // customer numbers compare without regard to case
    preis.AddNetto(QStringLiteral("ab1"), 10, std::nullopt, amount("2"));
    preis.AddNetto(QStringLiteral("AB1"), 10, std::nullopt, amount("2"));
    EXPECT_EQ(preis.Kunden.Size(), 3);
    EXPECT_EQ(preis.GetRabattBetrag(2, false), amount("0,4"));
}

TEST(TPreisClass, DiscountAmountInWholeCents)
{
    TPreisClass preis(20);
    preis.AddRabatt(QStringLiteral("1"), amount("-5"), amount("20"), amount("100"));
    EXPECT_EQ(preis.GetRabattBetrag(0, false), amount("-5"));
    EXPECT_EQ(preis.GetRabattBetrag(0, true), amount("-6"));
    // 0.25 × 10 % = 0.025: the cent rounds half to even
    preis.AddRabatt(QStringLiteral("2"), amount("10"), Currency(), amount("0,25"));
    EXPECT_EQ(preis.GetRabattBetrag(1, false), amount("0,02"));
    preis.AddRabatt(QStringLiteral("3"), amount("10"), Currency(), amount("0,35"));
    EXPECT_EQ(preis.GetRabattBetrag(2, false), amount("0,04"));
}

TEST(TPreisClass, OutOfRangeAndClear)
{
    TPreisClass preis(20);
    preis.AddNetto(QStringLiteral("1"), 10, 20.0, amount("5"));
    EXPECT_EQ(preis.GetKunde(1), QString());
    EXPECT_EQ(preis.GetKunde(-1), QString());
    EXPECT_EQ(preis.GetRabatt(7), Currency());
    EXPECT_EQ(preis.GetRabattBetrag(7, true), Currency());
    preis.Clear();
    EXPECT_EQ(preis.Kunden.Size(), 0);
    EXPECT_EQ(preis.Netto, 0);
    EXPECT_EQ(preis.Ust, 0);
    EXPECT_EQ(preis.Brutto, 0);
}

TEST(TPreisClass, SetBruttoSplitsByTheVatPercentOfCreation)
{
    TPreisClass preis(20);
    preis.SetBrutto(120);
    EXPECT_DOUBLE_EQ(preis.Brutto, 120);
    EXPECT_DOUBLE_EQ(preis.Netto, 100);
    EXPECT_DOUBLE_EQ(preis.Ust, 20);
}
