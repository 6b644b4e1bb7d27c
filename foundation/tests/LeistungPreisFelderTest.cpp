/*
 * Checks the calculated price fields of a service line by posting lines to an in-memory table and
 * reading what the calculation handler filled in. LinePrices builds the table and hooks the
 * handler. The price mask comes from a program-wide source, which the line tests set before they
 * post. A table of cases covers the tariff types; single tests cover gross prices, type 21 and a
 * table without MONATE. Amounts are compared as formatted text, with a dash for an empty field.
 */
#include "foundation/prices/LeistungPreisFelder.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/tests/TestAmounts.h"

#include <gtest/gtest.h>

namespace {

// A service-line table as the invoice and offer modules define it, with the calculated fields.
class LinePrices
{
public:
    // Without mitMonate there is no MONATE field at all, which is a different case from the value
    // 0. With mindestAlsWaehrung MINDESTPREIS becomes a currency field, which money() needs to
    // return it. Definitions, calculated fields and the handler are in place before Open.
    explicit LinePrices(bool mitMonate = true, bool mindestAlsWaehrung = false)
    {
        auto& defs = tab.FieldDefs();
        defs.Add(QStringLiteral("TARIFTYP"), data::FieldType::Integer);
        for (const char* name : {"SUMME", "HLPREIS", "NLPREIS", "EKPREIS", "EKNEBENPREIS"})
            defs.Add(s(name), data::FieldType::Currency);
        defs.Add(QStringLiteral("MINDESTPREIS"),
                 mindestAlsWaehrung ? data::FieldType::Currency : data::FieldType::Float);
        for (const char* name : {"STK", "GM", "ANZAHL", "ZUSCHLAG", "UST_PROZ"})
            defs.Add(s(name), data::FieldType::Float);
        defs.Add(QStringLiteral("ISBRUTTO"), data::FieldType::Integer);
        if (mitMonate) defs.Add(QStringLiteral("MONATE"), data::FieldType::Integer);

        tab.AddField<data::IntegerField>(QStringLiteral("Preistyp"), data::FieldKind::Calculated);
        tab.AddField<data::StringField>(QStringLiteral("StrErschwernis"), data::FieldKind::Calculated);
        tab.AddField<data::FloatField>(QStringLiteral("KehrungenImZeitraum"), data::FieldKind::Calculated);
        for (const char* name :
             {"Brutto", "Netto", "Ust", "EKSumme", "Einzelpreis", "EinzelpreisOhneZuschlag", "Monatspreis",
              "MonatspreisOhneZuschlag", "Jahressumme", "Grundgebuehr", "GrundgebuehrJahr", "Arbeitsgebuehr",
              "NettopreisOhneZuschlag"})
            tab.AddField<data::CurrencyField>(s(name), data::FieldKind::Calculated);
        tab.OnCalcFields = [](data::DataSet& ds) { CalcLeistungPreisFelder(&ds); };
        tab.Open();
    }

    data::Field* f(const char* name) { return tab.FieldByName(s(name)); }
    TZPCurrencyField* money(const char* name) { return dynamic_cast<TZPCurrencyField*>(f(name)); }

    // Appends and posts a line; values by field name.
    void line(std::initializer_list<std::pair<const char*, double>> values)
    {
        tab.Append();
        // Integer fields such as TARIFTYP are set through SetAsFloat too, so one list of doubles
        // serves all of them.
        for (const auto& [name, value] : values)
            f(name)->SetAsFloat(value);
        tab.Post();
    }

    // The amount of a calculated field; "-" for an empty one.
    QString shown(const char* name)
    {
        data::Field* field = f(name);
        return field->IsNull() ? QStringLiteral("-") : field->AsCurrency().format(4, Currency::Symbol::None);
    }

    TZPMemTab tab;
};

// Formats the expected text the same way as shown(), so 17,6 matches whatever number of decimals
// the format writes; nullptr becomes the dash of an empty field.
QString expected(const char* value)
{
    return value ? amount(value).format(4, Currency::Symbol::None) : QStringLiteral("-");
}

void vatOf20(TZPCurrencyField* field)
{
    // With this rate a net 100 has the gross 120.
    field->OnGetUstProz = [](double& v) { v = 20; };
}

// One line with its inputs and the calculated fields it must give. In Typ0 the price is 10 + 2 × 3
// = 16, with the 10 percent of ZUSCHLAG 17.6, and SUMME is 17.6 × 4 = 70.4. Typ100ProRata bills 6
// of 12 months, so SUMME is 35.2 while Jahressumme shows the full 70.4.
struct PreisFall
{
    const char* name;
    // In the cases with a tariff type of 100 or more, monate is the billed share of the year: 4 ×
    // 6/12 = 2 for KehrungenImZeitraum. Type 14 with 6 months keeps its full 2. With 0 months
    // GrundgebuehrJahr stays empty.
    int tarifTyp, monate, preisMaske;
    // In types 14 and 15 mindest acts as a surcharge. Typ115ProRata has 5 × 2 × 1.10 = 11 as
    // Arbeitsgebuehr, so a year costs 40 + 2 × 11 = 62 and half a year 31. A gm of 0 counts as 1
    // in Typ15OhneMonate: 5 × 1.10 = 5.5.
    double hl, nl, mindest, stk, gm, anzahl, zuschlag, summe;
    // The tariff type without the 100 of the pro rata types: 105 gives 5 and 115 gives 15, while
    // 14 stays 14.
    int preistyp;
    // The surcharge as text, which depends on the price mask: for type 14 a MINDESTPREIS of 3
    // reads 3% with mask 0 and +1 with mask 165. Arbeitsgebuehr is 50 in the first case and 30 in
    // the second.
    const char* erschwernis;
    double kehrungen;
    // nullptr: empty
    const char *einzel, *einzelOhne, *monat, *monatOhne, *jahr, *grund, *grundJahr, *arbeit;
};

// HL, NL, Mindestpreis, STK, GM, Anzahl, Zuschlag, SUMME as kept (net, no gross display, ISBRUTTO 0).
const PreisFall kPreisFaelle[] = {
    {"Typ0", 0,    12,     0,    10,      2,   0,   1,   3, 4, 10, 70.4, 0, "", 4, //
     "17,6", "16", "17,6", "16", nullptr, "0", "0", "16"},
    {"Typ100ProRata", 100,  6,      0,    10,     2,   0,   1,   3, 4, 10, 35.2, 0, "", 2, //
     "17,6",          "16", "17,6", "16", "70,4", "0", "0", "16"},
    {"Typ105ProRataNachStueck",
     105,
     6,
     0,
     10,
     2,
     0,
     2,
     3,
     4,
     10,
     70.4,
     5,
     "",
     2, //
     "17,6",
     "16",
     "35,2",
     "32",
     "140,8",
     "0",
     "0",
     "16"},
    {"Typ14ProzentZuschlag",
     14,
     12,
     0,
     50,
     10,
     3,
     1,
     2,
     2,
     0,
     176,
     14,
     "3%",
     2, //
     "88",
     "100",
     "88",
     "100",
     nullptr,
     "50",
     "50",
     "50"},
    {"Typ14EinzelzuschlagDerPreismaske",
     14,
     6,
     165,
     50,
     10,
     3,
     1,
     2,
     2,
     0,
     176,
     14,
     "+1",
     2, //
     "88",
     "80",
     "88",
     "80",
     nullptr,
     "50",
     "100",
     "30"},
    {"Typ15OhneMonate",
     15,
     0,
     0,
     40,
     5,
     10,
     1,
     0,
     1,
     0,
     45.5,
     15,
     "10%",
     1, //
     "45,5",
     "45,5",
     "45,5",
     "45,5",
     nullptr,
     "40",
     nullptr,
     "5,5"},
    {"Typ115ProRata",
     115,
     6,
     0,
     40,
     5,
     10,
     1,
     2,
     2,
     0,
     31,
     15,
     "10%",
     1, //
     "31",
     "31",
     "31",
     "31",
     "62",
     "20",
     "40",
     "11"},
    {"Typ1OhneGrundgebuehr",
     1,
     12,
     0,
     99,
     4,
     3,
     2,
     2,
     5,
     10,
     0,
     1,
     "3%",
     5, //
     "23,6",
     "22",
     nullptr,
     nullptr,
     nullptr,
     "0",
     "0",
     "22"},
    {"Typ8Monatsanteil",
     8,
     12,
     0,
     120,
     0,
     0,
     1,
     0,
     3,
     0,
     30,
     8,
     "",
     3, //
     "10",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     "0",
     "0",
     nullptr},
    // the threshold price of type 6 gives way to SUMME per unit
    {"Typ6AusSumme", 6,   12,    0,   10,      8,   0,   1,  5, 2, 0, 17, 6, "", 2, //
     "8,5",          "8", "8,5", "8", nullptr, "0", "0", "8"},
};

class CalcLeistungPreisFelderTest : public ::testing::TestWithParam<PreisFall>
{
protected:
    // The source is program-wide and would otherwise keep the mask of the last case.
    void TearDown() override { SetPreisMaskSource({}); }
};

} // namespace

// A zero counts as 1, so a line without a quantity keeps its price: 0 and 3 give 3, 0 and 0 give
// 1. Only zero is replaced; 0.5 and 3 give 1.5, and -2 with 0 stays -2.
TEST(GetMengenFaktor, PiecesTimesQuantityNeverZero)
{
    const struct
    {
        double stk, anzahl, faktor;
    } faelle[] = {{0, 0, 1}, {2, 0, 2}, {0, 3, 3}, {2, 3, 6}, {0.5, 3, 1.5}, {-2, 0, -2}};
    for (const auto& c : faelle)
        EXPECT_DOUBLE_EQ(GetMengenFaktor(c.stk, c.anzahl), c.faktor) << c.stk << " " << c.anzahl;
}

TEST_P(CalcLeistungPreisFelderTest, FillsTheLineFields)
{
    const PreisFall& c = GetParam();
    SetPreisMaskSource([mask = c.preisMaske] { return mask; });
    LinePrices t;
    t.line({{"TARIFTYP", c.tarifTyp},
            {"MONATE", c.monate},
            {"HLPREIS", c.hl},
            {"NLPREIS", c.nl},
            {"MINDESTPREIS", c.mindest},
            {"STK", c.stk},
            {"GM", c.gm},
            {"ANZAHL", c.anzahl},
            {"ZUSCHLAG", c.zuschlag},
            {"SUMME", c.summe},
            {"UST_PROZ", 20}});
    EXPECT_EQ(t.f("Preistyp")->AsInteger(), c.preistyp);
    EXPECT_EQ(t.f("StrErschwernis")->AsString(), s(c.erschwernis));
    EXPECT_DOUBLE_EQ(t.f("KehrungenImZeitraum")->AsFloat(), c.kehrungen);
    EXPECT_EQ(t.shown("Einzelpreis"), expected(c.einzel));
    EXPECT_EQ(t.shown("EinzelpreisOhneZuschlag"), expected(c.einzelOhne));
    EXPECT_EQ(t.shown("Monatspreis"), expected(c.monat));
    EXPECT_EQ(t.shown("MonatspreisOhneZuschlag"), expected(c.monatOhne));
    EXPECT_EQ(t.shown("Jahressumme"), expected(c.jahr));
    EXPECT_EQ(t.shown("Grundgebuehr"), expected(c.grund));
    EXPECT_EQ(t.shown("GrundgebuehrJahr"), expected(c.grundJahr));
    EXPECT_EQ(t.shown("Arbeitsgebuehr"), expected(c.arbeit));
    // net prices are kept: the price without surcharge is the net one
    EXPECT_EQ(t.shown("NettopreisOhneZuschlag"), expected(c.einzelOhne));
    // without a VAT handler gross and net are SUMME itself
    EXPECT_EQ(t.shown("Brutto"), Currency::fromDouble(c.summe).format(4, Currency::Symbol::None));
    EXPECT_EQ(t.shown("Netto"), t.shown("Brutto"));
    // UST_PROZ is 20 and the tax is still 0: the split of SUMME follows the handler of the field,
    // which is not set here.
    EXPECT_EQ(t.shown("Ust"), expected("0"));
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faelle, CalcLeistungPreisFelderTest, ::testing::ValuesIn(kPreisFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalcLeistungPreisFelder, GrossPricesAreRoundedToCentsAndSplitByTheVat)
{
    SetPreisMaskSource([] { return 0; });
    LinePrices t;
    vatOf20(t.money("HLPREIS"));
    // Has to come before the price is set, so that 10.008 is taken as gross and kept as 8.34 net.
    // SUMME gets a VAT handler but no gross display, so its 100 is net.
    t.money("HLPREIS")->SetBrutto(true);
    vatOf20(t.money("SUMME"));
    // HLPREIS kept net 8.34, shown gross 10.008; ISBRUTTO 1 would round that to 1/120 (10.00833...)
    t.tab.Append();
    t.f("TARIFTYP")->SetAsInteger(2);
    t.f("ISBRUTTO")->SetAsInteger(1);
    t.f("MONATE")->SetAsInteger(12);
    t.f("HLPREIS")->SetAsFloat(10.008);
    for (const char* name : {"STK", "ANZAHL"})
        t.f(name)->SetAsFloat(1);
    t.f("UST_PROZ")->SetAsFloat(20);
    t.f("SUMME")->SetAsFloat(100); // net
    t.f("EKPREIS")->SetAsFloat(4);
    t.tab.Post();
    EXPECT_EQ(t.shown("Einzelpreis"), expected("10,01"));
    EXPECT_EQ(t.shown("EinzelpreisOhneZuschlag"), expected("10,01"));
    // Derived from the rounded gross price: 10.01 / 1.2 = 8.3417, not the kept 8.34.
    EXPECT_EQ(t.shown("NettopreisOhneZuschlag"), expected("8,3417"));
    EXPECT_EQ(t.shown("Brutto"), expected("120"));
    EXPECT_EQ(t.shown("Netto"), expected("100"));
    EXPECT_EQ(t.shown("Ust"), expected("20"));
    EXPECT_EQ(t.shown("EKSumme"), expected("4"));
}

TEST(CalcLeistungPreisFelder, Type21ShowsTheMinimumAsAnAmountWhileCalculating)
{
    SetPreisMaskSource([] { return 165; });
    LinePrices t(true, true);
    TZPCurrencyField* mindest = t.money("MINDESTPREIS");
    mindest->SetCurrency(false); // a percentage for the other types
    vatOf20(mindest);
    vatOf20(t.money("HLPREIS"));
    t.money("HLPREIS")->SetBrutto(true);
    t.tab.Append();
    t.f("TARIFTYP")->SetAsInteger(21);
    t.f("HLPREIS")->SetAsFloat(12); // net 10
    t.f("MINDESTPREIS")->SetAsFloat(12.5);
    t.f("EKPREIS")->SetAsFloat(5);
    for (const char* name : {"STK", "ANZAHL"})
        t.f(name)->SetAsFloat(1);
    t.f("UST_PROZ")->SetAsFloat(20);
    t.f("MONATE")->SetAsInteger(12);
    t.tab.Post();
    // the net 12.5 read as gross 15 while the line is calculated, whatever the price mask says
    EXPECT_EQ(t.f("StrErschwernis")->AsString(), QStringLiteral("15,00 €"));
    // The minimum is added to the price: 12 + 15 = 27 gross, and 27 / 1.2 = 22.5 net, the same as
    // 10 + 12.5. EKSumme contains it as well: 5 + 15 = 20.
    EXPECT_EQ(t.shown("EinzelpreisOhneZuschlag"), expected("27"));
    EXPECT_EQ(t.shown("NettopreisOhneZuschlag"), expected("22,5"));
    EXPECT_EQ(t.shown("EKSumme"), expected("20"));
    // The calculation shows the field as a gross amount for a moment and must switch it back,
    // otherwise the percentage of the other types would appear as money.
    EXPECT_FALSE(mindest->ShowsCurrency()) << "display settings restored";
    EXPECT_FALSE(mindest->Brutto());
    EXPECT_DOUBLE_EQ(mindest->AsFloat(), 12.5);
}

TEST(CalcLeistungPreisFelder, WithoutMonthsAYearIsBilled)
{
    SetPreisMaskSource([] { return 0; });
    LinePrices t(false);
    // Type 114 is pro rata, but without a MONATE field the share is 12/12: all 3 of ANZAHL count,
    // and the yearly base fee equals the base fee. MINDESTPREIS is left out and counts as 0.
    t.line({{"TARIFTYP", 114}, {"HLPREIS", 50}, {"NLPREIS", 10}, {"GM", 1}, {"STK", 1}, {"ANZAHL", 3}});
    EXPECT_DOUBLE_EQ(t.f("KehrungenImZeitraum")->AsFloat(), 3);
    EXPECT_EQ(t.shown("Grundgebuehr"), expected("50"));
    EXPECT_EQ(t.shown("GrundgebuehrJahr"), expected("50"));
    EXPECT_EQ(t.shown("Arbeitsgebuehr"), expected("10"));
    // ((1 + 0) × 10 × 3 + 50) × 1 × 12/12
    EXPECT_EQ(t.shown("Jahressumme"), expected("80"));
    SetPreisMaskSource({});
}
