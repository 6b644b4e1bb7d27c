// The built-in formula table: both limit tables row by row, every loss formula with its guard, the
// guarded divisions and the worked values of the flows and gases.
#include "appliances/emission/EmissionFormulas.h"
#include "appliances/emission/TCAEmission.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Calls the built-in formula table by number, with parameters left out passed as 0, so that a test
// names just the inputs its formula reads. The meaning of P1 to P7 changes with the number, which
// is why the tests keep to the argument order of the formula they call. Most tests run rows of
// inputs against expected values and put the boundaries of a formula in neighbouring rows. The
// last test reaches the same table through TCAEmission::CalcFormelWert.
double formula(int nr, double p1 = 0, double p2 = 0, double p3 = 0, double p4 = 0, double p5 = 0,
               double p6 = 0, double p7 = 0)
{
    return BuiltInEmissionFormula(nr, p1, p2, p3, p4, p5, p6, p7);
}

TEST(EmissionFormulasTest, FlueGasLossLimitFollowsEveryRowAndColumnOfItsTable)
{
    // The outputs sit on and beside the column limits. In the "other" rows 26 still belongs to the
    // first column and 120 to the second, while 25.9 and 120.5 lie on either side of them. The
    // older solid table splits differently: 26 already leaves its first column and 200 starts its
    // last.
    const double outputs[6] = {25.9, 26, 50, 120, 120.5, 200};
    struct Row
    {
        const char* what;
        double code;
        double year;
        double firing;
        int expected[6];
    };
    // The code picks the table: 600000 and 700000 still count as solid, 599999 and 700100 do not.
    // The year picks the row, with 1992 and 1997 the last years of the older limits. Firing 0
    // takes three off the older solid row, as in 22 - 3 = 19.
    const Row rows[] = {
        {"solid after 1992", 600000, 1993, 0, {21, 21, 20, 19, 19, 19}},
        {"solid 1992, firing 1", 700000, 1992, 1, {22, 20, 18, 18, 18, 15}},
        {"solid 1992, firing 0: three less", 650000, 1992, 0, {19, 17, 15, 15, 15, 12}},
        {"other after 1997", 400001, 1998, 0, {12, 12, 11, 11, 10, 10}},
        {"other 1997", 700100, 1997, 0, {16, 16, 14, 14, 12, 12}},
        {"other 1997 ignores the firing", 599999, 1960, 1, {16, 16, 14, 14, 12, 12}},
    };
    for (const Row& row : rows)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(formula(1, outputs[c], row.year, row.code, row.firing), row.expected[c])
                << row.what << ", " << outputs[c] << " kW";
    // 30 kW falls in the column that starts at 26 kW: 20 for firing 1, less three for firing 0,
    // gives 17.
    EXPECT_EQ(formula(1, 30, 1990, 600500, 0), 17) << "30 kW, 1990, Beschickung 0";
}

TEST(EmissionFormulasTest, NominalRadiationLossFollowsEveryBranch)
{
    struct Case
    {
        const char* what;
        double output;
        double year;
        double code;
        double expected;
    };
    // The branches before 1982 meet at their limits: 8.5 - 6 * log10(100/10) = 2.5 is where the
    // 100 to 400 kW branch starts, and that one ends at 2.5 - 1 = 1.5. For oil from 1982 the
    // logarithm takes 120/output, so 240 kW gives log10(0.5) and 1000 kW reaches exactly 0.5.
    const Case cases[] = {
        {"no output", 0, 1990, 400001, 0},
        {"negative output", -5, 1990, 400001, 0},
        {"before 1982, solid", 50, 1981, 600000, 0},
        {"before 1982, below 100 kW", 20, 1981, 400001, 8.5 - 6 * std::log10(2.0)},
        {"before 1982, 100 to 400 kW", 200, 1981, 700100, 2.5 - std::log10(2.0) / std::log10(4.0)},
        {"before 1982, from 400 kW", 400, 1970, 400001, 1.5},
        {"from 1982, low code below 120 kW", 24, 1982, 400002, 2 - std::log10(2.0)},
        {"from 1982, oil 120 to 1000 kW", 240, 2000, 700001, 1 - 0.5 * std::log10(0.5) / std::log10(0.12)},
        {"from 1982, oil from 1000 kW", 1000, 2000, 700001, 0.5},
        {"from 1982, code 400011 below 100 kW", 24, 2005, 400011,
         4 + 1.5 * std::log10(2.0) / std::log10(0.12)},
        {"from 1982, code 400012 from 100 kW", 200, 2005, 400012, 2.5 + 1.75 * std::log10(2.0)},
        {"from 1982, another code of the range", 24, 2005, 400003, 0},
        {"from 1982, solid", 24, 2005, 600010, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(formula(2, c.output, c.year, c.code), c.expected, 1e-12) << c.what;
}

TEST(EmissionFormulasTest, EachLossFormulaGivesZeroWhenItsGuardHolds)
{
    // combustion: (P3*P5 + P4*P6)*(P2 - P1)*100/P7
    EXPECT_NEAR(formula(20, 20, 140, 10, 2, 1.3, 1.5, 36000), (13.0 + 3.0) * 120 * 100 / 36000, 1e-12);
    // The guard is a rule of its own and not a result of the arithmetic: without it a cpW of 0
    // would still leave 13 * 120 * 100 / 36000 = 4.33, and a flue-gas temperature of 0 would give
    // a negative loss.
    EXPECT_EQ(formula(20, 20, 140, 10, 2, 1.3, 0, 36000), 0) << "cpW 0";
    EXPECT_EQ(formula(20, 20, 0, 10, 2, 1.3, 1.5, 36000), 0) << "no flue-gas temperature";
    EXPECT_EQ(formula(20, 20, 140, 10, 2, 1.3, 1.5, 0), 0) << "no heating value";
    // "Siegert": (P2 - P1)*P4/P3
    EXPECT_NEAR(formula(21, 20, 180, 12.5, 0.59), 160 * 0.59 / 12.5, 1e-12);
    EXPECT_EQ(formula(21, 20, 180, 12.5, 0), 0) << "F 0";
    EXPECT_EQ(formula(21, 20, 180, 0, 0.59), 0) << "CO2 0";
    // "M7510-4": (P2 - P1)*(P4/(21 - P3) + P5)
    EXPECT_NEAR(formula(22, 20, 200, 10, 0.68, 0.007), 180 * (0.68 / 11 + 0.007), 1e-12);
    // At O2 21 the divisor 21 - P3 is zero.
    EXPECT_EQ(formula(22, 20, 200, 21, 0.68, 0.007), 0) << "O2 21";
}

TEST(EmissionFormulasTest, GuardedDivisionsGiveZero)
{
    struct Case
    {
        const char* what;
        int nr;
        double p1, p2, p3;
        double expected;
    };
    // Numbers 8 and 7 undo each other: with CO2max 12, a CO2 of 9.6 gives O2 (12 - 9.6) * 21 / 12
    // = 4.2, and 4.2 leads back to 9.6. The corrected air ratio halves the excess of 12/10: 1 +
    // 0.2 * 0.5 = 1.1. The dry volume is 8.6 + (1.2 - 1) * 9.5 = 10.5. An unknown number answers 0
    // and raises no error.
    const Case cases[] = {
        {"radiation loss", 3, 3, 70, 20, 2.5},
        {"radiation loss without water temperature", 3, 3, 0, 20, 0},
        {"air ratio", 6, 12, 10, 0, 1.2},
        {"air ratio without CO2", 6, 12, 0, 0, 0},
        {"O2 from CO2", 8, 12, 9.6, 0, 4.2},
        {"O2 without CO2max", 8, 0, 9.6, 0, 0},
        {"CO2 from O2", 7, 12, 4.2, 0, 9.6},
        {"corrected air ratio", 9, 12, 10, 0.5, 1.1},
        {"corrected air ratio without CO2", 9, 12, 0, 0.5, 0},
        {"dry flue-gas volume", 12, 1.2, 8.6, 9.5, 10.5},
        {"dry flue-gas volume without air ratio", 12, 0, 8.6, 9.5, 0},
        {"oil flow without pressure", 16, 0.6, 0, 0, 0},
        {"oil flow with negative pressure", 16, 0.6, -1, 0, 0},
        {"efficiency", 14, 7.5, 1.5, 0, 91},
        {"burner output", 17, 2, 36000, 0, 20},
        {"actual output", 19, 90, 20, 0, 18},
        {"gas flow from litres a minute", 18, 20, 0, 0, 1.2},
        {"default CO and NOx limit", 23, 0, 0, 0, 300},
        {"default soot limit", 24, 0, 0, 0, 2},
        {"a number not in the table", 11, 5, 5, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(formula(c.nr, c.p1, c.p2, c.p3), c.expected, 1e-12) << c.what;
}

TEST(EmissionFormulasTest, OilNozzleAtSevenBarFlowsItsNominalMass)
{
    const double nominal = 0.6 * 3.785 * 0.855;
    EXPECT_DOUBLE_EQ(formula(15, 0.6), nominal);
    // Number 16 scales number 15 by the square root of pressure/7, so both agree at 7, and 28
    // gives sqrt(4) = 2.
    EXPECT_DOUBLE_EQ(formula(16, 0.6, 7), nominal);
    EXPECT_NEAR(formula(16, 0.6, 28), 2 * nominal, 1e-12) << "four times the pressure, twice the flow";
}

TEST(EmissionFormulasTest, TheCalculatorWithoutScriptUsesTheBuiltInTable)
{
    TCAEmission calculator;
    EXPECT_EQ(calculator.ScriptModule(), nullptr);
    // Number 23 needs no parameters, and 8 and 1 repeat values tested above, so a difference here
    // points to the way through the calculator and not to the formula.
    EXPECT_EQ(calculator.CalcFormelWert(23), 300);
    EXPECT_NEAR(calculator.CalcFormelWert(8, 12, 9.6), 4.2, 1e-12);
    EXPECT_EQ(calculator.CalcFormelWert(1, 30, 1990, 600000, 0), 17);
}

} // namespace
