// The price engine's tables, state and option handling, without a database.
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/wizards/ReportSelection.h"
#include "tariffs/engine/DatenPreise.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Reaches the state a computation leaves behind.
class TDMPreiseProbe : public TDMPreise
{
public:
    using TDMPreise::TDMPreise;
    // Writes both values directly, so that GetAbrVonMonat can be tested for chosen results without
    // a computation, which would need a database.
    void setErgebnis(int abrVonMonat, int objektModus)
    {
        AbrVonMonat = abrVonMonat;
        m_objektModus = objektModus;
    }
    // Filled by the two overrides in call order. The base class has to call them after
    // construction: inside the TDMPreise constructor a virtual call would not reach this class,
    // and the list would not exist yet.
    QStringList hooks;
    // Adds no field of its own, so the result table keeps exactly the base engine's fields and can
    // be compared with a fixed list.
    void AddRechnungFields() override { hooks << QStringLiteral("AddRechnungFields"); }
    void OptionChanged(int Nummer, const QVariant& Value) override
    {
        // Option 1 alone is recorded, as proof that options reach the override. Each option still
        // goes on to the base class, without which the engine would ignore it.
        if (Nummer == 1) hooks << QStringLiteral("OptionChanged 1");
        TDMPreise::OptionChanged(Nummer, Value);
    }
};

class PreiseModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Options and report selection live outside the fixture, so they are emptied before and
        // after each test; a leftover option would be taken over by the next engine made.
        ClearOptions();
        ClearReportSelection();
        SetConfiguredLand(1);
        // The message module has to exist before the engine is made, and the engine is made after
        // the options are cleared because it reads them on creation.
        bus = std::make_unique<TMM>();
        engine.reset(CreateDataModule<TDMPreiseProbe>());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the engine goes while the message module still exists.
        engine.reset();
        bus.reset();
        ClearOptions();
        ClearReportSelection();
        ClearApplicationPaths();
    }

    std::unique_ptr<TMM> bus; // the program's message module
    std::unique_ptr<TDMPreiseProbe> engine;
};

// Turns a field's type into the short code used in the expected lists, with the size added for
// strings: a string field of size 10 gives "S 10". Integer and SmallInt share one code, as do Date
// and DateTime, so a change between those is not noticed. A type not handled here gives "?", which
// matches no expected entry and so fails the comparison.
QString feldTyp(const data::Field& f)
{
    switch (f.DataType()) {
    case data::FieldType::Integer:
    case data::FieldType::SmallInt:
        return QStringLiteral("I");
    case data::FieldType::String:
        return QStringLiteral("S %1").arg(f.Size());
    case data::FieldType::Currency:
        return QStringLiteral("C");
    case data::FieldType::Float:
        return QStringLiteral("F");
    case data::FieldType::Boolean:
        return QStringLiteral("B");
    case data::FieldType::Date:
    case data::FieldType::DateTime:
        return QStringLiteral("D");
    default:
        return QStringLiteral("?");
    }
}

TEST_F(PreiseModelTest, ResultTableHasTheFieldsInOrderWithTypesAndSizes)
{
    // The result table as the invoice lines, the reports and the property window read it.
    const char* const expected[] = {"ID I",
                                    "PreisID I",
                                    "LfdNr I",
                                    "LeistungNr I",
                                    "Kennzahl I",
                                    "Kennung I",
                                    "SammelNr S 10",
                                    "TarifDatum D",
                                    "TarifNr S 20",
                                    "TarifBez S 80",
                                    "TarifTyp I",
                                    "IsBrutto I",
                                    "GebaudeNr I",
                                    "VonMonat I",
                                    "BisMonat I",
                                    "HLPreis C",
                                    "NLPreis C",
                                    "MindestPreisNetto C",
                                    "MindestPreis C",
                                    "VerwendeMindest B",
                                    "ZweitPreis C",
                                    "STK F",
                                    "GM F",
                                    "GMtat F",
                                    "Zuschlag F",
                                    "Kundenrabatt F",
                                    "Kehrung S 12",
                                    "KennungKehrung S 12",
                                    "Korrektur S 12",
                                    "AnzahlKehrungen I",
                                    "Probe S 1",
                                    "Konto I",
                                    "UST_PROZ C",
                                    "Firma I",
                                    "Kunde S 10",
                                    "Rauchfang S 10",
                                    "ParteiID I",
                                    "Brennstoff S 2",
                                    "Erschwernis S 2",
                                    "Aliquot B",
                                    "QuittierungIgnoriert B",
                                    "EinheitHL S 10",
                                    "EinheitNL S 10",
                                    "Gruppentext S 10",
                                    "Gesetzestext S 255",
                                    "NameRech S 80",
                                    "Name S 80",
                                    "Rechnungstext S 255",
                                    "Erschwernistext S 255",
                                    "KLtext S 255",
                                    "Plantag S 60",
                                    "Kehrtag S 60",
                                    "PlanMitarbeiter S 1",
                                    "Mitarbeiter S 12",
                                    "Plantag1 S 60",
                                    "Kehrtag1 S 60",
                                    "Mitarbeiter1 S 12",
                                    "TarifHLPreis C",
                                    "TarifNLPreis C",
                                    "BetragZuschlag C",
                                    "NOE_Arbeitsgebuehr C",
                                    "NOE_Grundgebuehr C",
                                    "NOE_SummeArbeitsgebuehr C",
                                    "KatArt I",
                                    "StrZuschlag S 12",
                                    "StrErschw S 12",
                                    "StrKehrungen S 12",
                                    "StrNL S 5",
                                    "EinzelpreisOhneZuschlag C",
                                    "KehrpreisOhneZuschlag C",
                                    "Zwischensumme C",
                                    "Grundgebuehr C",
                                    "Arbeitsgebuehr C",
                                    "Gesamt C",
                                    "GesamtimJahr C",
                                    "AbrMonate I",
                                    "Anzeige S 40"};
    QStringList want;
    for (const char* e : expected)
        want << QString::fromUtf8(e);
    // Both tables must match the same list, including the order. A field added to one of them has
    // to be added to the other and to the list above.
    for (data::DataSet* table :
         {static_cast<data::DataSet*>(engine->TARechnung), static_cast<data::DataSet*>(engine->TARech1)}) {
        SCOPED_TRACE(table->objectName().toStdString());
        EXPECT_TRUE(table->Active());
        QStringList got;
        for (const data::Field* f : table->Fields())
            got << f->FieldName() + u' ' + feldTyp(*f);
        EXPECT_EQ(got, want);
    }
    QStringList erschwernis;
    for (const data::Field* f : engine->TAErschwernis->Fields())
        erschwernis << f->FieldName() + u' ' + feldTyp(*f);
    EXPECT_EQ(erschwernis, (QStringList{"Kennung S 2", "Text S 40", "Betrag C", "Zuschlag C"}));
    // The type code says C for Zuschlag just as for Betrag. Whether the value is shown as currency
    // is a separate setting, and it is off for this field.
    EXPECT_FALSE(
        dynamic_cast<data::FloatField*>(engine->TAErschwernis->FieldByName(QStringLiteral("Zuschlag")))
            ->ShowsCurrency());
    // For this table only the number of fields is fixed; names and types are not compared.
    EXPECT_EQ(engine->TAPreis->FieldCount(), 58);
    EXPECT_TRUE(engine->TAPreis->Active());
    // The derived engine's hook ran inside the field definition, and the options reached its override.
    EXPECT_EQ(engine->hooks.value(0), QStringLiteral("AddRechnungFields"));
    EXPECT_TRUE(engine->hooks.contains(QStringLiteral("OptionChanged 1")));
}

// The lookup goes by text, so a renamed component still compiles and fails only when it is looked
// up. These names must stay exactly as spelled here.
TEST_F(PreiseModelTest, ComponentsAreFoundByTheirNames)
{
    for (const char* name : {"TALeistung", "FLTLeistung", "ORDLeistung", "TALadePreis", "TAPreis",
                             "TALoadErschwernis", "TAErschwernis", "SPGetGezahlt", "TARechnung", "SRRechnung",
                             "TARech1", "ZPRechnung", "ErrorLog", "ZPSoruce"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(FindModuleComponent(engine.get(), QString::fromLatin1(name)), nullptr);
    }
    QString kind, page;
    engine->GetDataSetLocation(engine->TARechnung, kind, page);
    EXPECT_EQ(kind, QStringLiteral("preise"));
    EXPECT_EQ(page, QStringLiteral("TABEinzelpreise"));
    // The same two strings are passed again while they still hold the first answer. A dataset
    // without a location must therefore empty them, not leave them as they were.
    engine->GetDataSetLocation(engine->TAErschwernis, kind, page);
    EXPECT_TRUE(kind.isEmpty() && page.isEmpty());
}

// Values below 1 become 1 and values above 12 become 12, for both ends of the range: -3 is read
// back as 1, and 15 as 12.
TEST_F(PreiseModelTest, MonthsAreClampedToTheYear)
{
    const struct
    {
        int input;
        int stored;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {12, 12}, {13, 12}, {15, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        engine->SetBisMonat(c.input);
        EXPECT_EQ(engine->GetBisMonat(), c.stored);
        // Trial billing has to be on here, since otherwise GetVonMonat returns 1 whatever was set.
        // With input 7 the getter gives 7 now and 1 once the mode is off.
        engine->Probemodus = true;
        engine->SetVonMonat(c.input);
        EXPECT_EQ(engine->GetVonMonat(), c.stored);
        // Outside trial billing pricing starts in January.
        engine->Probemodus = false;
        EXPECT_EQ(engine->GetVonMonat(), 1);
    }
}

TEST_F(PreiseModelTest, MonthAmountsAndCategorySumsOutsideTheirRangeAreZeroOrCategoryZero)
{
    // Amounts for the same month add up: 12 + 5 = 17 for March. The 100 for month 13 is dropped
    // and not moved to December, which stays at 7. Asking for month 0 or 13 returns zero.
    engine->AddMonatsBetrag(3, Currency::fromInt(12));
    engine->AddMonatsBetrag(3, Currency::fromInt(5));
    engine->AddMonatsBetrag(12, Currency::fromInt(7));
    engine->AddMonatsBetrag(13, Currency::fromInt(100));
    EXPECT_EQ(engine->GetMonatsBetrag(3), Currency::fromInt(17));
    EXPECT_EQ(engine->GetMonatsBetrag(12), Currency::fromInt(7));
    EXPECT_EQ(engine->GetMonatsBetrag(13), Currency());
    EXPECT_EQ(engine->GetMonatsBetrag(0), Currency());

    const struct
    {
        QVariant katArt;
        int category;
    } lines[] = {{2, 2}, {QVariant(), 0}, {9, 0}, {5, 5}};
    // The category comes from KatArt in the current row, so the row is appended and filled before
    // the sum is added. An empty KatArt and the out-of-range 9 both land in category 0.
    for (const auto& l : lines) {
        engine->TARechnung->Append();
        engine->TARechnung->FieldByName(QStringLiteral("KatArt"))->SetValue(l.katArt);
        engine->AddKategorieSumme(true, 1, Currency::fromInt(1), Currency::fromInt(10),
                                  Currency::fromInt(12));
        engine->TARechnung->Post();
    }
    // Each line adds a count of 1 and an amount of 10. Category 0 received two lines, hence 2 and
    // 20. Category 3 is valid but had no line and gives zero, while 6 is out of range and is
    // answered with the sums of category 0.
    const struct
    {
        int asked;
        Currency count;
        Currency amount;
    } sums[] = {{0, Currency::fromInt(2), Currency::fromInt(20)},
                {2, Currency::fromInt(1), Currency::fromInt(10)},
                {5, Currency::fromInt(1), Currency::fromInt(10)},
                {3, Currency(), Currency()},
                {6, Currency::fromInt(2), Currency::fromInt(20)}};
    for (const auto& s : sums) {
        SCOPED_TRACE(s.asked);
        Currency count, amount;
        engine->GetKategorieSumme(s.asked, count, amount);
        EXPECT_EQ(count, s.count);
        EXPECT_EQ(amount, s.amount);
    }
    // One call resets the category sums and the month amounts together; March held 17 before it.
    engine->ClearSummen();
    Currency count, amount;
    engine->GetKategorieSumme(0, count, amount);
    EXPECT_EQ(amount, Currency());
    EXPECT_EQ(engine->GetMonatsBetrag(3), Currency());
}

// The rules apply in a fixed order. A full year gives month 1 even with trial billing on, and
// trial billing gives the start month, here 4. Otherwise the first due month counts, or 0 if the
// period ends before it: due in 6 with an end in 5 gives 0. With the flag the property's mode
// counts too: mode 3 still gives 6, while mode 5 gives 0 with the same months.
TEST_F(PreiseModelTest, FirstMonthDueDependsOnTheModeAndTheFlag)
{
    const struct
    {
        const char* name;
        bool ganzjahr;
        bool probe;
        int von;
        int bis;
        int abrVon;
        int modus;
        bool flag;
        int expected;
    } cases[] = {
        {"Jahresabschluss", true, true, 5, 12, 8, 0, false, 1},
        {"Probemodus", false, true, 4, 9, 8, 0, false, 4},
        {"fällig", false, false, 4, 9, 6, 0, false, 6},
        {"BisMonat vor dem ersten fälligen", false, false, 1, 5, 6, 0, false, 0},
        {"Flag, Modus noch im Rahmen", false, false, 1, 9, 6, 3, true, 6},
        {"Flag, Modus darüber", false, false, 1, 9, 6, 5, true, 0},
        {"ohne Flag zählt der Modus nicht", false, false, 1, 9, 6, 5, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The member is set directly because SetGanzjahr also changes Probemodus and the end
        // month, which would overwrite the case's own values.
        engine->Ganzjahr = c.ganzjahr;
        engine->Probemodus = c.probe;
        engine->SetVonMonat(c.von);
        engine->SetBisMonat(c.bis);
        engine->setErgebnis(c.abrVon, c.modus);
        EXPECT_EQ(engine->GetAbrVonMonat(c.flag), c.expected);
    }
    // Trial billing off and end month 4 are the opposite of what SetGanzjahr(true) must leave, so
    // the checks show that the call itself switches the mode on and moves the end to December.
    engine->Probemodus = false;
    engine->SetBisMonat(4);
    engine->SetGanzjahr(true);
    EXPECT_TRUE(engine->Ganzjahr);
    EXPECT_TRUE(engine->Probemodus);
    EXPECT_EQ(engine->GetBisMonat(), 12);
}

// N switches trial billing on and J sets Opt86J. The two members are not simply opposites: without
// a value both are false.
TEST_F(PreiseModelTest, OptionEightySixIsStoredInverted)
{
    const struct
    {
        QVariant value;
        bool probemodus;
        bool opt86J;
    } cases[] = {{QStringLiteral("N"), true, false},
                 {QStringLiteral("J"), false, true},
                 {QString(), false, false},
                 {QVariant(), false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Start from the opposite value, so that a handler which leaves the member alone fails the
        // check.
        engine->Probemodus = !c.probemodus;
        engine->OptionChanged(86, c.value);
        EXPECT_EQ(engine->Probemodus, c.probemodus);
        EXPECT_EQ(engine->Opt86J, c.opt86J);
        // The same pair must also be published for the reports, which read ReportSelection and not
        // the engine.
        EXPECT_EQ(ReportSelection().Probemodus, c.probemodus);
        EXPECT_EQ(ReportSelection().Opt86J, c.opt86J);
    }
}

TEST_F(PreiseModelTest, OptionMessagesReachTheEngineAndThePublishedValues)
{
    // SetOption does not touch the engine directly: the change arrives as a message, unlike the
    // direct OptionChanged calls in other tests.
    SetOption(1, 2025);
    SetOption(87, QStringLiteral("J"));
    SetOption(86, QStringLiteral("N")); // months from option 88 count only in trial billing
    SetOption(88, 3);
    // Beyond the last month on purpose: both the engine and the published value must hold 12, so
    // the clamped number is the one passed on.
    SetOption(89, 15);
    SetOption(140, 2);
    SetOption(282, QStringLiteral("J"));
    EXPECT_EQ(ReportSelection().Jahr, 2025);
    EXPECT_EQ(engine->Jahr, 0); // the engine keeps the year it was made with
    EXPECT_TRUE(engine->PauschalIgnorieren);
    EXPECT_TRUE(ReportSelection().PauschalIgnorieren);
    EXPECT_EQ(engine->GetVonMonat(), 3);
    EXPECT_EQ(ReportSelection().VonMonat, 3);
    EXPECT_EQ(engine->GetBisMonat(), 12);
    EXPECT_EQ(ReportSelection().BisMonat, 12);
    EXPECT_EQ(engine->Rundungsmodus, 2);
    EXPECT_TRUE(engine->KundenrabattInZeile);

    // A new engine takes the options as they stand.
    std::unique_ptr<TDMPreise> second(CreateDataModule<TDMPreise>());
    // The year set above reaches an engine only when it is made: the first one still has 0, this
    // one starts with 2025. The start month 3 is visible here because trial billing was taken over
    // as well.
    EXPECT_EQ(second->Jahr, 2025);
    EXPECT_TRUE(second->Probemodus);
    EXPECT_EQ(second->GetVonMonat(), 3);
    EXPECT_EQ(second->Rundungsmodus, 2);
}

// The sort order is built from two lists, the one for option 84 first and then the one for option
// 67, leaving out fields already present. With 84=4 and 67=3 both lists are TARIF, GM and the
// result holds each once. With 84=5 and 67=1 both W.LFDNR and K.LFDNR stay, since the table prefix
// is part of the name.
TEST_F(PreiseModelTest, ServiceOrderFollowsOptionsEightyFourAndSixtySeven)
{
    const QStringList first[] = {
        {},         {"K.LFDNR"}, {"SORTFANG"}, {"W.STIEGE", "W.GESCHOSS", "W.SORTWGSNR"}, {"TARIF", "GM"},
        {"W.LFDNR"}};
    // Value 0 still supplies KBID, so the order is never empty, even when option 84 is 0 and adds
    // nothing.
    const QStringList second[] = {{"KBID"}, {"K.LFDNR"}, {"SORTFANG"}, {"TARIF", "GM"}};
    for (int o84 = 0; o84 <= 5; ++o84) {
        for (int o67 = 0; o67 <= 3; ++o67) {
            SCOPED_TRACE(QStringLiteral("84=%1 67=%2").arg(o84).arg(o67).toStdString());
            engine->OptionChanged(84, o84);
            // Option 84 is passed as a number and option 67 as text, so the engine has to accept
            // both forms.
            engine->OptionChanged(67, QString::number(o67));
            QStringList want = first[o84];
            for (const QString& f : second[o67])
                if (!want.contains(f)) want << f;
            QStringList got;
            for (const auto& e : engine->ORDLeistung->Order().entries()) {
                got << e.text;
                EXPECT_FALSE(e.descending);
            }
            EXPECT_EQ(got, want);
            // Changing the order must leave it switched on, after each of the 24 combinations.
            EXPECT_TRUE(engine->ORDLeistung->Active());
        }
    }
}

// IsBrutto combines two options in one number: J in option 77 adds 1, and any tested value of
// option 140 other than 0 adds 2. So 140=2 with J gives 3, and 140=0 with J gives 1.
TEST_F(PreiseModelTest, NewResultRowGetsItsNumberAndGrossFlags)
{
    const struct
    {
        int option140;
        const char* option77;
        int isBrutto;
    } cases[] = {{0, "N", 0}, {0, "J", 1}, {1, "N", 2}, {1, "J", 3}, {2, "N", 2}, {2, "J", 3}};
    int expectedId = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("140=%1 77=%2").arg(c.option140).arg(c.option77).toStdString());
        engine->OptionChanged(140, c.option140);
        engine->OptionChanged(77, QString::fromLatin1(c.option77));
        engine->TARechnung->Append();
        // The number is there straight after Append, before Post, and runs on from row to row: 1
        // to 6 over the six cases.
        EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("ID"))->AsInteger(), ++expectedId);
        EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("IsBrutto"))->AsInteger(), c.isBrutto);
        engine->TARechnung->Post();
    }
}

// J comes first and N second, so the second pass also shows that the display goes back to net.
TEST_F(PreiseModelTest, GrossOptionSwitchesTheDisplayAndEmptiesBothCaches)
{
    for (const char* value : {"J", "N"}) {
        SCOPED_TRACE(value);
        engine->TAPreis->Append();
        engine->TAPreis->FieldByName(QStringLiteral("Tarif"))->SetAsString(QStringLiteral("K1"));
        engine->TAPreis->Post();
        engine->TAErschwernis->Append();
        engine->TAErschwernis->FieldByName(QStringLiteral("Kennung"))->SetAsString(QStringLiteral("E1"));
        engine->TAErschwernis->Post();
        // These must stop the test: with a cache that was empty from the start, the checks for
        // zero records below would prove nothing.
        ASSERT_EQ(engine->TAPreis->RecordCount(), 1);
        ASSERT_EQ(engine->TAErschwernis->RecordCount(), 1);

        engine->OptionChanged(77, QString::fromLatin1(value));
        const bool brutto = QString::fromLatin1(value) == u"J";
        EXPECT_EQ(engine->TAPreis->RecordCount(), 0);
        EXPECT_EQ(engine->TAErschwernis->RecordCount(), 0);
        EXPECT_EQ(engine->PreiseBrutto(), brutto);
        // Three fields stand for the result table's currency fields; each one carries its own
        // gross flag, which the option has to reach.
        for (const char* field : {"Gesamt", "HLPreis", "Zwischensumme"})
            EXPECT_EQ(
                dynamic_cast<TZPCurrencyField*>(engine->TARechnung->FieldByName(QString::fromLatin1(field)))
                    ->Brutto(),
                brutto)
                << field;
        EXPECT_EQ(
            dynamic_cast<TZPCurrencyField*>(engine->TAErschwernis->FieldByName(QStringLiteral("Betrag")))
                ->Brutto(),
            brutto);
    }
}

TEST_F(PreiseModelTest, GrossLineAmountsUseTheRowsOwnVat)
{
    engine->OptionChanged(77, QStringLiteral("J"));
    engine->TARechnung->Append();
    // The rate is set before the price because the gross entry is converted with the VAT of its
    // own row.
    engine->TARechnung->FieldByName(QStringLiteral("UST_PROZ"))->SetAsFloat(10);
    // Gesamt is the row's computed amount: a unit price typed in gross shows the conversion.
    engine->TARechnung->FieldByName(QStringLiteral("HLPreis"))->SetAsFloat(110); // gross typed in
    engine->TARechnung->Post();
    // Back to net to see the converted value: 110 / 1.10 = 100. Unlike the two caches, the result
    // table keeps its rows when this option changes.
    engine->OptionChanged(77, QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(engine->TARechnung->FieldByName(QStringLiteral("HLPreis"))->AsFloat(), 100.0);
}

TEST_F(PreiseModelTest, DifficultyAmountsCarryVatOnlyInCarinthia)
{
    const struct
    {
        int land;
        double expected;
    } cases[] = {{8, 20}, {1, 0}, {6, 0}};
    engine->DefaultUstProz = 20;
    for (const auto& c : cases) {
        engine->Land = c.land;
        // The handler returns its result through v. Starting at -1 shows that it writes the zero
        // for other values of Land and does not just leave v untouched.
        double v = -1;
        engine->TALoadErschwernisBETRAGGetUstProz(v);
        EXPECT_EQ(v, c.expected) << c.land;
    }
    double v = -1;
    // Land is still 6 from the last case, for which the handler above returns 0. This one gives
    // the default rate of 20 all the same, so it does not follow that rule.
    engine->TALeistungPAUSCHALEGetUstProz(v); // no service items loaded
    EXPECT_EQ(v, 20.0);
}

TEST_F(PreiseModelTest, EngineWithoutConnectionFailsToLoad)
{
    // The old log entry and the month entry are planted so that the checks below can show that
    // CalcObjekt clears both, even though the load then fails.
    engine->ErrorLog->Add(QStringLiteral("alt"));
    engine->AbrMonate.insert(5, 3);
    Currency netto, ust, brutto;
    EXPECT_FALSE(engine->CalcObjekt(QStringLiteral("100"), netto, ust, brutto));
    EXPECT_EQ(engine->DatumModus, 0);
    EXPECT_FALSE(engine->Rechnungsmodus);
    // Zero also means that the failed load itself adds no entry; callers learn of it from the
    // return value.
    EXPECT_EQ(engine->ErrorLog->GetCount(), 0);
    EXPECT_TRUE(engine->AbrMonate.isEmpty());
    EXPECT_EQ(engine->Land, 1);
    EXPECT_EQ(engine->Preismaske, 164);
}

} // namespace

namespace {

TEST_F(PreiseModelTest, LowerModulesReachTheEngineByItsClassName)
{
    // Before registration the lookup answers with null instead of failing, so callers have to test
    // the result.
    EXPECT_EQ(CreatePreisEngine(QStringLiteral("TDMPreise"), nullptr), nullptr);
    RegisterPreisEngineTDMPreise();
    QObject owner;
    // The engine becomes a child of owner, which deletes it at the end of the test; it must not be
    // deleted by hand.
    IPreisEngine* made = CreatePreisEngine(QStringLiteral("TDMPreise"), &owner);
    ASSERT_NE(made, nullptr);
    // The interface is used for the calls and EngineObject for the way back to the concrete class,
    // so that settings made through one can be checked on the other.
    auto* preise = qobject_cast<TDMPreise*>(made->EngineObject());
    ASSERT_NE(preise, nullptr);
    EXPECT_EQ(preise->parent(), &owner);
    made->SetJahr(2024);
    made->SetProbemodus(true);
    made->SetVonMonat(3);
    made->SetBisMonat(20);
    made->SetPauschalIgnorieren(true);
    EXPECT_EQ(preise->Jahr, 2024);
    EXPECT_EQ(preise->GetVonMonat(), 3);
    EXPECT_EQ(made->GetBisMonat(), 12);
    // Trial billing was switched on above, so the start month 3 is returned and no computed result
    // is needed.
    EXPECT_EQ(made->GetAbrVonMonat(false), 3);
    EXPECT_TRUE(preise->PauschalIgnorieren);
    EXPECT_EQ(made->GetErrorLog(), preise->ErrorLog);
    preise->TAPreis->Append();
    preise->TAPreis->Post();
    made->LeereCaches();
    EXPECT_EQ(preise->TAPreis->RecordCount(), 0);
    // Registering null removes the entry again. Otherwise the first check would fail if this test
    // ran again in the same process.
    RegisterPreisEngine(QStringLiteral("TDMPreise"), nullptr);
}

} // namespace
