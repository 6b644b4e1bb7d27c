// The calculation without a regional script: complete measurement rows of a gas, an oil and a solid
// appliance (worked out in EmissionWorkedRows.md), the limits and flows of the appliance, and the
// rows whose values have no defined result.
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/EmissionTestSupport.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace emissiontest;

// Results can be checked in two ways: as the text of a row's field through shown(), or in the
// calculator's records. The records belong to the row computed last, so go() has to precede the
// expectations on them.
class EmissionCalculationTest : public CalculatorTest
{
protected:
    void SetUp() override { load(EmissionIniBytes()); }
    // Moves to the row with the ID (its calculated fields computed).
    void go(int id) { ASSERT_TRUE(rows->Locate(QStringLiteral("ID"), id)); }
    // Gives the value as text with a decimal comma and two places, or "Null" for an empty field,
    // so the tests can tell a missing value from a computed zero.
    QString shown(const char* field) { return Shown(*rows, field); }
};

TEST_F(EmissionCalculationTest, CompleteRowsOfAGasAnOilAndASolidAppliance)
{
    AppendRow(*rows, gasRow());
    AppendRow(*rows, oilRow());
    AppendRow(*rows, solidRow());
    // the values worked out in EmissionWorkedRows.md, in the order gas, oil, solid
    struct Expected
    {
        const char* field;
        const char* values[3];
    };
    // The figures depend on each other. Gas with O2 4 has Lambda 21/(21 - 4) = 1,24, COUnverd
    // 50*21/17 = 61,76 and COBezug 50*(21 - 3)/17 = 52,94. Wirkungsgrad is 100 - CalcVerlust, for
    // instance 100 - 8,69 = 91,31, and nkMin is 100 - hAN. The mg limits come from the ppm limits
    // by 1.25 for CO and 2.054 for NOx: 300 gives 375 and 616,20. A change in one value therefore
    // shows in several lines.
    const Expected table[] = {
        {"Differenz", {"120,00", "160,00", "180,00"}},
        {"CO2", {"9,55", "12,50", "10,63"}},
        {"O2", {"4,00", "3,95", "10,00"}},
        {"COmg", {"62,50", "62,50", "1000,00"}},
        {"NOxmg", {"82,16", "164,32", "246,48"}},
        {"COUnverd", {"61,76", "62,50", "2100,00"}},
        {"COBezug", {"52,94", "53,57", "800,00"}},
        {"NOUnverd", {"49,41", "164,32", "315,00"}},
        {"NOBezug", {"42,35", "140,85", "120,00"}},
        {"Lambda", {"1,24", "1,23", "1,91"}},
        {"CalcVerlust", {"8,69", "7,55", "15,50"}},
        {"Wirkungsgrad", {"91,31", "92,45", "84,50"}},
        {"PNtat", {"22,83", "25,45", "Null"}},
        {"hs", {"2,92", "Null", "1,50"}},
        {"hA", {"5,76", "7,55", "12,39"}},
        {"COGrenz", {"300,00", "375,00", "300,00"}},
        {"COGrenzmg", {"375,00", "375,00", "375,00"}},
        {"NOxGrenz", {"300,00", "616,20", "300,00"}},
        {"NOxGrenzmg", {"616,20", "616,20", "616,20"}},
        {"RussGrenz", {"2,00", "2,00", "2,00"}},
        {"COVerd", {"50,00", "50,73", "1100,00"}},
        {"NOVerd", {"40,00", "133,38", "165,00"}},
        {"O2Bez", {"3,00", "3,00", "13,00"}},
        {"COUnverdmg", {"77,20", "0,00", "0,00"}},
        {"COBezugMg", {"66,18", "53,57", "1000,00"}},
        {"NOxBezugMg", {"86,99", "140,85", "246,48"}},
        {"TL_COVerd", {"30,00", "17,86", "450,00"}},
        {"TL_NOVerd", {"25,00", "71,43", "101,25"}},
        {"TL_COBezug", {"36,00", "21,43", "400,00"}},
        {"TL_COBezugMg", {"45,00", "21,43", "500,00"}},
        {"TL_NOxBezugMg", {"61,62", "85,71", "184,86"}},
        {"TL_COMg", {"37,50", "25,00", "500,00"}},
        {"TL_NOxMg", {"51,35", "100,00", "184,86"}},
        {"TL_COUnverdmg", {"52,50", "31,25", "1312,50"}},
        {"nkMin", {"88,00", "84,00", "78,00"}},
        {"hAN", {"12,00", "16,00", "22,00"}},
        {"hSN", {"3,51", "1,60", "Null"}},
        {"mN", {"Null", "1,94", "Null"}},
        {"mtat", {"2,50", "2,32", "Null"}},
        {"PB", {"25,00", "27,53", "Null"}},
        {"CO2Max", {"11,80", "15,40", "20,30"}},
        {"O2Bezug", {"3,00", "3,00", "6,00"}},
        {"Grenzwerttyp", {"0,00", "0,00", "0,00"}},
    };
    const char* names[3] = {"gas", "oil", "solid"};
    for (int row = 0; row < 3; ++row) {
        // The IDs 1 to 3 follow the order of the value columns: gas, oil, solid.
        go(row + 1);
        for (const Expected& e : table)
            EXPECT_EQ(shown(e.field), QString::fromLatin1(e.values[row])) << names[row] << " " << e.field;
    }
    // the part load shares the basis, reference form, unit and entered radiation loss of the full load
    go(3);
    EXPECT_EQ(Mt.hs, Mv.hs);
    EXPECT_EQ(Mt.Bezugsart, QStringLiteral("B"));
    EXPECT_EQ(Mt.O2Bezug, 13);
    EXPECT_NEAR(Mt.hA, 11.557778, 1e-6);
    // 100 - 13.057778 = 86.942222: the 1.5 entered for the full load counts here too.
    EXPECT_NEAR(Mt.Wirkungsgrad, 100 - (11.557778 + 1.5), 1e-6) << "no hand-entered part-load loss";
    go(2);
    EXPECT_TRUE(Mt.CO2Basis);
    EXPECT_EQ(Mt.Einheit, 1);
    EXPECT_EQ(K.K1, 700100) << "oil keeps its code";
    go(1);
    EXPECT_EQ(K.K1, 400011) << "a gas burner of type G is ten above the fuel's code";
    EXPECT_EQ(W.Brennstoffgruppe, 3);
}

TEST_F(EmissionCalculationTest, LimitsFollowTheFuelCodeTableWithoutAScript)
{
    struct Case
    {
        qint32 k1;
        qint32 gruppe;
        qint32 o2Bezug;
    };
    // The codes sit on both sides of the borders: 600000 is in group 1 and 599999 in none, 600005
    // is in group 4 and 600004 in group 1, 499999 is in group 3 and 500000 in none. Group 0 also
    // has no reference oxygen.
    const Case cases[] = {{700100, 2, 3},  {700000, 2, 3}, {600005, 4, 6}, {600004, 1, 11},
                          {600000, 1, 11}, {599999, 0, 0}, {500000, 0, 0}, {499999, 3, 3}};
    for (const Case& c : cases) {
        // New records for each case, so that a reference oxygen set for one code cannot carry over
        // to the next.
        TKesselWerte w;
        w.Nennleistung = 30;
        w.Baujahr = 2000;
        TKParam k;
        k.K1 = c.k1;
        calculator->CalcLimits(w, k);
        EXPECT_EQ(w.Brennstoffgruppe, c.gruppe) << c.k1;
        EXPECT_EQ(w.O2Bezug, c.o2Bezug) << c.k1;
        // These limits do not depend on the code; even a code of group 0 gets them.
        EXPECT_EQ(w.Grenzwerttyp, 0);
        EXPECT_EQ(w.COGrenz, 300);
        EXPECT_EQ(w.NOxGrenz, 300);
        EXPECT_EQ(w.RussGrenz, 2);
    }
}

TEST_F(EmissionCalculationTest, FlowsOfOilAndGasAppliances)
{
    TKesselWerte oil;
    oil.Duesengroesse = 0.6;
    oil.Durchsatz = 7;
    TKParam k;
    k.K1 = 700100;
    k.Hu = 42700;
    calculator->CalcLimits(oil, k);
    // The product is about 1.9417. The actual flow takes the same value, so the Durchsatz of 7 has
    // no effect on it here.
    EXPECT_DOUBLE_EQ(oil.mN, 0.6 * 3.785 * 0.855);
    EXPECT_DOUBLE_EQ(oil.mtat, 0.6 * 3.785 * 0.855);
    // 1.9417 * 42700 / 3600 is about 23.03.
    EXPECT_NEAR(oil.PB, oil.mtat * 42700 / 3600, 1e-12);

    TKesselWerte gas;
    gas.GasEinheit = 1;
    gas.Durchsatz = 20;
    // A leftover value that CalcLimits has to clear; for gas it must come back as 0.
    gas.mN = 5;
    k.K1 = 400001;
    calculator->CalcLimits(gas, k);
    // 20 * 60 / 1000 = 1.2, from litres a minute to cubic metres an hour.
    EXPECT_DOUBLE_EQ(gas.mtat, 1.2) << "20 litres a minute";
    EXPECT_EQ(gas.mN, 0);
    gas.GasEinheit = 0;
    calculator->CalcLimits(gas, k);
    EXPECT_DOUBLE_EQ(gas.mtat, 20) << "m³/h as given";

    TKesselWerte solid;
    // A Durchsatz is given, yet a solid fuel code must leave mtat at 0.
    solid.Durchsatz = 20;
    solid.Nennleistung = 30;
    solid.Baujahr = 1990;
    solid.Beschickung = 0;
    k.K1 = 600500;
    calculator->CalcLimits(solid, k);
    EXPECT_EQ(solid.mtat, 0);
    EXPECT_EQ(solid.hAN, 17) << "30 kW, 1990, Beschickung 0";
}

TEST_F(EmissionCalculationTest, GasesAndUnitsOfOneLoadStage)
{
    TKParam k;
    k.CO2Max = 12;
    TKesselWerte w;
    w.CO2max = 12;
    w.O2Bezug = 3;
    TMessWerte m;
    m.CO2Basis = true;
    m.CO2Gemessen = 9.6;
    calculator->CalcMessWerte(m, w, k);
    // 9.6 / 12 = 0.8 of the maximum CO2, which leaves 4.2 % O2; Lambda is then 21 / (21 - 4.2) =
    // 1.25.
    EXPECT_NEAR(m.O2, 4.2, 1e-12) << "21*(1 - 0.8)";
    EXPECT_NEAR(m.Lambda, 1.25, 1e-12);

    // The record is replaced before each step, because CalcMessWerte writes its results into the
    // same object as its inputs and old results could pass for new input.
    m = TMessWerte{};
    // Einheit 1 means that CO was entered in mg: 125 / 1.25 = 100 ppm. With the default unit, the
    // next step goes the other way, from 100 ppm to 125 mg.
    m.Einheit = 1;
    m.CO = 125;
    calculator->CalcMessWerte(m, w, k);
    EXPECT_DOUBLE_EQ(m.COppm, 100);
    EXPECT_DOUBLE_EQ(m.COmg, 125);
    m = TMessWerte{};
    m.CO = 100;
    calculator->CalcMessWerte(m, w, k);
    EXPECT_DOUBLE_EQ(m.COmg, 125);

    m = TMessWerte{};
    // With no ppm value entered, it is worked back from mg: 250 / 1.25 = 200 and 205.4 / 2.054 =
    // 100.
    m.COmg = 250;
    m.NOxmg = 205.4;
    calculator->CalcMessWerte(m, w, k);
    EXPECT_DOUBLE_EQ(m.CO, 200) << "given in mg only";
    EXPECT_DOUBLE_EQ(m.NOx, 100);

    m = TMessWerte{};
    // On the O2 basis the measured CO2 of 9 is ignored. Without a measured O2 the results stay 0;
    // Lambda must not become 21 / (21 - 0) = 1.
    m.CO2Basis = false;
    m.CO2Gemessen = 9;
    calculator->CalcMessWerte(m, w, k);
    EXPECT_EQ(m.O2, 0) << "O2 basis without O2";
    EXPECT_EQ(m.CO2, 0);
    EXPECT_EQ(m.Lambda, 0);
    EXPECT_EQ(m.LambdaKorr, 0);
}

TEST_F(EmissionCalculationTest, ValuesWithoutADefinedResultAreZero)
{
    TKParam k;
    k.CO2Max = 12;
    k.Formel = QStringLiteral("SIEGERT");
    k.F = 0.6;
    TKesselWerte w;
    w.O2Bezug = 3;
    TMessWerte m;
    // The referenced values divide by 21 - O2, which is 0 here. The 99s stand for results of an
    // earlier row and have to be overwritten with 0.
    m.O2Gemessen = 21;
    m.CO = 50;
    m.COBezug = 99;
    m.NOBezug = 99;
    m.TAbgas = 150;
    calculator->CalcMessWerte(m, w, k);
    EXPECT_EQ(m.COBezug, 0) << "O2 21 has no referenced value, not the previous row's";
    EXPECT_EQ(m.NOBezug, 0);

    m = TMessWerte{};
    // An O2 of 0 counts as not measured, so CO2 is 0 too, and the Siegert formula would divide by
    // it.
    m.O2Gemessen = 0;
    m.TAbgas = 150;
    calculator->CalcMessWerte(m, w, k);
    EXPECT_EQ(m.hA, 0) << "Siegert with CO2 0";

    m = TMessWerte{};
    m.O2Gemessen = 5;
    m.Bezugsart = QStringLiteral("B");
    // A value given for a reference oxygen is converted back with (21 - O2) / (21 - O2Bezug), as
    // in the solid row: 800 * 11 / 8 = 1100. At a reference of 21 the divisor is 0, and the result
    // is set to 0.
    m.O2Bezug = 21;
    m.O2BezugGesetzt = true;
    m.CO = 50;
    w.O2Bezug = 21;
    calculator->CalcMessWerte(m, w, k);
    EXPECT_EQ(m.COVerd, 0) << "referenced to 21 % O2";
    EXPECT_EQ(m.NOVerd, 0);
}

TEST_F(EmissionCalculationTest, ARowWithoutConstantsShowsNothingOfThePreviousRow)
{
    AppendRow(*rows, gasRow());
    // A complete row except for its fuel, for which there are no constants, so that nothing else
    // can be the reason for the empty fields.
    QVariantMap unknown = solidRow();
    unknown["ID"] = 4;
    unknown["BRENNSTOFF"] = "Koks";
    AppendRow(*rows, unknown);
    go(1);
    // Makes sure that the previous row really left values behind; without them the test would
    // prove nothing.
    ASSERT_EQ(shown("Wirkungsgrad"), QStringLiteral("91,31"));
    go(4);
    for (const char* field : {"Wirkungsgrad", "CO2", "O2", "COVerd", "COGrenz", "NOxGrenz", "hAN", "nkMin",
                              "TL_COVerd", "COBezugMg", "RussGrenz", "O2Bez", "Grenzwerttyp"})
        EXPECT_EQ(shown(field), QStringLiteral("Null")) << field;
    // Needs only the two temperatures and no fuel constants, so it is still computed.
    EXPECT_EQ(shown("Differenz"), QStringLiteral("180,00"));
    EXPECT_EQ(Mv.Wirkungsgrad, 0);
    EXPECT_EQ(Mt.COVerd, 0);
    EXPECT_EQ(W.COGrenz, 0) << "no limits without constants";
    // Clearing the results must not touch this setting, which does not come from the row.
    EXPECT_TRUE(Mv.EinheitAusDatensatz) << "what the owner set stays";
}

TEST_F(EmissionCalculationTest, OnlyAGasBurnerOfAnotherTypeThanBRaisesTheCode)
{
    // An empty burner type counts as "not B" and raises the code as well, from 400001 to 400011.
    for (const char* burner : {"B", "G", ""}) {
        auto table = MeasurementTable();
        QVariantMap row = gasRow();
        row["BRENNERTYP"] = burner;
        AppendRow(*table, row);
        TKesselWerte w;
        TMessWerte m;
        TKParam k;
        ASSERT_TRUE(calculator->LoadKesselWerte(*table, w, m, k));
        EXPECT_EQ(k.K1, QByteArray(burner) == "B" ? 400001 : 400011) << burner;
    }
}

TEST_F(EmissionCalculationTest, ASecondFuelGetsItsOwnDefaultReferenceOxygen)
{
    AppendRow(*rows, oilRow());
    AppendRow(*rows, solidRow());
    go(2);
    // The 3 found for oil must not be taken for a value set by hand when the solid row follows,
    // which has to get its own default of 6. The solid row's own reference of 13 appears in O2Bez
    // and does not replace this default.
    EXPECT_EQ(W.O2Bezug, 3);
    go(3);
    EXPECT_EQ(W.O2Bezug, 6);
    EXPECT_EQ(W.Brennstoffgruppe, 4);
}

TEST_F(EmissionCalculationTest, LimitsOfTheRowsUnitAndOfTheMeasuredOxygen)
{
    QVariantMap row = gasRow();
    row["EINHEIT"] = 2;
    AppendRow(*rows, row);
    go(1);
    // mg/kWh: 300*26.25/(21 - O2) and 300*43.134/(21 - O2), O2 as the row shows it
    EXPECT_EQ(shown("O2"), QStringLiteral("4,00"));
    // 300 * 26.25 / 17 = 463.24 and 300 * 43.134 / 17 = 761.19. The factors are 21 * 1.25 and 21 *
    // 2.054, the ppm-to-mg factors applied to undiluted flue gas.
    EXPECT_EQ(shown("COGrenz"), QStringLiteral("463,24"));
    EXPECT_EQ(shown("NOxGrenz"), QStringLiteral("761,19"));
}

TEST_F(EmissionCalculationTest, AppliancesGetTheirHeatingValueFactorsAndLimits)
{
    auto appliances = ApplianceTable();
    // Set before the rows are added, so that each row is calculated when the table moves to it.
    // The rows share the fixture's records, so a row must not depend on what the previous one left
    // there.
    appliances->OnCalcFields = [this](data::DataSet& ds) { calculator->CalcApplianceFields(ds, W, Mv, K); };
    AppendRow(*appliances, {{"ID", 1},
                            {"BRENNSTOFF", "Erdgas"},
                            {"BRENNSTOFFART", "G"},
                            {"BRENNERTYP", "B"},
                            {"NENNLEISTUNG_MAX", 24},
                            {"W_BAUJAHR", 2005},
                            {"V_DURCHSATZ", 2.5}});
    AppendRow(*appliances, {{"ID", 2}, {"BRENNSTOFF", "Koks"}, {"NENNLEISTUNG_MAX", 24}});
    // The same unknown fuel as row 2, but with its coefficients in the row itself, and these are
    // enough for a calculation. Their numbers use a decimal comma: "1,5" is read as 1.5.
    AppendRow(*appliances, {{"ID", 3},
                            {"BRENNSTOFF", "Koks"},
                            {"BRENNSTOFFKOEFFIZIENTEN", "Name=Koks\r\nK1=700500\r\nHu=30000\r\nF1=1,5\r\n"},
                            {"NENNLEISTUNG_MAX", 30},
                            {"W_BAUJAHR", 1990},
                            {"V_DUESENGROESSE", 0.6},
                            {"V_DURCHSATZ", 7}});
    ASSERT_TRUE(appliances->Locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(appliances->FieldByName(QStringLiteral("Heizwert"))->AsFloat(), 36000);
    EXPECT_EQ(appliances->FieldByName(QStringLiteral("Faktor_kWh_CO"))->AsFloat(), 0.85);
    EXPECT_EQ(appliances->FieldByName(QStringLiteral("Faktor_kWh_NOx"))->AsFloat(), 0.86);
    EXPECT_EQ(Shown(*appliances, "hAN"), QStringLiteral("12,00"));
    EXPECT_EQ(Shown(*appliances, "hSN"), QStringLiteral("1,70"))
        << "burner B keeps code 400001: 2 - log10(24/12)";
    // 2.5 * 36000 / 3600 = 25.
    EXPECT_EQ(Shown(*appliances, "PB"), QStringLiteral("25,00"));

    ASSERT_TRUE(appliances->Locate(QStringLiteral("ID"), 2));
    EXPECT_TRUE(appliances->FieldByName(QStringLiteral("Heizwert"))->IsNull());
    EXPECT_EQ(Shown(*appliances, "hAN"), QStringLiteral("Null"));
    TKesselWerte w;
    TMessWerte m;
    TKParam k;
    // The table still stands on row 2, and new records are passed so that the failed calculation
    // does not touch those of the fixture.
    EXPECT_FALSE(calculator->CalcApplianceFields(*appliances, w, m, k)) << "no constants for the fuel";

    ASSERT_TRUE(appliances->Locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(appliances->FieldByName(QStringLiteral("Heizwert"))->AsFloat(), 30000)
        << "the appliance's own text";
    EXPECT_EQ(appliances->FieldByName(QStringLiteral("Faktor_kWh_CO"))->AsFloat(), 1.5);
    EXPECT_EQ(Shown(*appliances, "hAN"), QStringLiteral("16,00"));
    EXPECT_EQ(Shown(*appliances, "mN"), QStringLiteral("1,94"));
    EXPECT_EQ(Shown(*appliances, "mtat"), QStringLiteral("1,94"));
}

TEST_F(EmissionCalculationTest, LimitFieldsAreWrittenOnlyWhereTheDataSetHasThem)
{
    // Only three of the limit fields exist here, so SetLimitFields has to pass over the ones it
    // does not find.
    data::MemTable small;
    small.AddField<data::CurrencyField>(QStringLiteral("nkMin"), data::FieldKind::Data);
    small.AddField<data::CurrencyField>(QStringLiteral("hSN"), data::FieldKind::Data);
    small.AddField<data::IntegerField>(QStringLiteral("Grenzwerttyp"), data::FieldKind::Data);
    small.CreateDataSet();
    small.Append();
    TKesselWerte w;
    w.hAN = 11;
    TCAEmission::SetLimitFields(small, w);
    // Derived as 100 - 11. The 0 in hSN, by contrast, means "no value" and is written as Null.
    EXPECT_EQ(Shown(small, "nkMin"), QStringLiteral("89,00"));
    EXPECT_EQ(Shown(small, "hSN"), QStringLiteral("Null"));
    EXPECT_EQ(Shown(small, "Grenzwerttyp"), QStringLiteral("0,00")) << "a limit type 0 is written";
}

TEST_F(EmissionCalculationTest, CalcFromValuesComputesTheCallersRecord)
{
    auto appliances = ApplianceTable();
    AppendRow(*appliances, {{"ID", 1}, {"BRENNSTOFF", "HEL"}, {"BRENNSTOFFART", QString::fromUtf8("Ö")}});
    // The caller's own records are calculated, not those of the fixture.
    TKesselWerte w;
    w.StrahlungJN = false;
    TMessWerte m;
    m.CO2Basis = true;
    m.CO2Gemessen = 12.5;
    m.TLuft = 20;
    m.TAbgas = 180;
    calculator->CalcFromValues(*appliances, w, m);
    // A CO2 of 12.5 and a temperature difference of 180 - 20 = 160 are also the figures of the oil
    // row, whose table shows the same result rounded to 7,55. With StrahlungJN off nothing else is
    // deducted: 100 - 7.552 = 92.448.
    EXPECT_NEAR(m.hA, 7.552, 1e-9);
    EXPECT_NEAR(m.Wirkungsgrad, 92.448, 1e-9);
}

} // namespace
