// The row builder over the row kinds, fixed prices, federal states, storeys and pro rata, on items loaded
// from a schema database and price rows of the test's own.
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/prices/PriceWrappers.h"
#include "platform/data/Field.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"

namespace {

// Property 100 (not pro rata): item 40 with 3 storeys, item 41 with the fixed price 55; property 300
// (pro rata): items 45 and 46 with 25 and 135 storeys; property 400: item 47 with sweep and plan days.
const char* const kZeilenFixture[] = {
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (10, '100')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (12, '300')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE) VALUES (20, '100', 2024, 'K1')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT) VALUES (23, '300', 2024, 'K1', 'J')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (30, '100', 'Kamin')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (31, '100', 'Herd')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (35, '300', 'Hoch')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (36, '300', 'Höher')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (40, 30, 2024, 'K1T', 1, 3, 'TFFFTFTFFTFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, PAUSCHALE) "
    "VALUES (41, 31, 2024, 'K1T', 1, 1, 'TFFFFFFFFFFF', 55)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (45, 35, 2024, 'K1T', 1, 25, 'TFFFFFFFFFFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (46, 36, 2024, 'K1T', 1, 135, 'TFFFFFFFFFFF')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (14, '400')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE) VALUES (24, '400', 2024, 'K1')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (37, '400', 'Tage')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, KEHRTAG, PLANTAG) "
    "VALUES (47, 37, 2024, 'K1T', 1, 1, 'TFTTFFTTFFFF', '0101+0202+ 0303+0404+++0707+0808+0909', '+ +0303')",
};

// The price values that differ between cases; vorbereiten fixes the others. The tests fill it by
// position, so {22, 0, 2} is type 22 with no base storeys and a single surcharge of 2. A new field
// therefore belongs at the end, or existing cases change their meaning.
struct Preis
{
    int typ = 0;
    int grundgeschosse = 0;
    double einzelzuschlag = 0;
    bool aliquot = false;
    double mindest = 0;
    // The default lies at the start of the year the engine is set to; the test of the monthly
    // minimum moves it to July.
    QDate datum = QDate(2024, 1, 1);
};

class PreiseZeilenTest : public PreiseDatenbankTest<PreiseZeilenTest>
{
public:
    // Runs once before the first test, so the tests of this suite share the rows, while SetUp
    // gives each test its own connection and engine.
    static void SetUpTestSuite() { ErzeugeDatenbank(kZeilenFixture); }

protected:
    // Loads the item's property, positions on it and makes a price row of the given values current.
    void vorbereiten(const char* objekt, int kbid, const Preis& preis)
    {
        // The ASSERT macros return from the function without a value, so this helper has to stay
        // void.
        ASSERT_TRUE(engine->LoadLeistungen(QString::fromLatin1(objekt)));
        ASSERT_TRUE(engine->TALeistung->Locate(QStringLiteral("KBID"), kbid));
        engine->TAPreis->Append();
        const auto setz = [&](const char* f, const QVariant& v) {
            engine->TAPreis->FieldByName(QString::fromLatin1(f))->SetValue(v);
        };
        setz("ID", 70);
        setz("Tarif", QStringLiteral("K1T"));
        setz("Tariftyp", preis.typ);
        setz("Datum", preis.datum);
        // The amounts differ from one another so that an expected value shows its source: in the
        // table below 10 is the main amount, 4 the secondary one and 6 the additional one used by
        // the second-price cases.
        setz("Hauptbetrag", 10.0);
        setz("Nebenbetrag", 4.0);
        setz("Mindestbetrag", preis.mindest);
        setz("Zusatzbetrag", 6.0);
        setz("Objektbetrag", 8.0);
        setz("Preis1", 1.0);
        setz("Preis2", 2.0);
        setz("Preis3", 3.0);
        setz("Preis4", 9.0);
        setz("Einzelzuschlag", preis.einzelzuschlag);
        setz("Grundgeschosse", preis.grundgeschosse);
        // Goes into the line's position: an ordinary line built with this 5 is expected to get
        // LfdNr 501.
        setz("SortNr", 5);
        setz("Kontoname", 150);
        setz("UST_PROZ", 20.0);
        setz("Aliquot", preis.aliquot);
        setz("Quittierung", false);
        setz("QuittierungIgnorieren", false);
        setz("VonRechts", true);
        engine->TAPreis->Post();
        // Each call puts the billed months back to the whole year. A test that bills fewer months
        // has to set them after calling this helper and before building.
        engine->AbrVonMonat = 1;
        engine->AbrBisMonat = 12;
    }
    // Reads the line that BuildLeistungZeilen leaves current in TARechnung, so it has to be called
    // before the test cancels that line.
    double feld(const char* name) const
    {
        return engine->TARechnung->FieldByName(QString::fromLatin1(name))->AsFloat();
    }
};

TEST_F(PreiseZeilenTest, RowOfEachKindByFixedPriceStateStoreysAndProRata)
{
    const double X = -999; // not looked at
    // One built line per entry. The kind is both passed to the builder and expected back in the
    // line, whereas tarifTyp is the expected type and may differ from the price row's: type 23 is
    // expected as 4, and on property 300 a pro rata price row as 100, but type 2 stays 2 when the
    // price row's own flag is off.
    const struct
    {
        const char* name;
        const char* objekt;
        int kbid;
        int land;
        // For an ordinary line, item 40's 3 storeys less a base of 2 give a GM of 1, and a base of
        // 5 gives 0 instead of a negative count. For type 22 the surcharge multiplies, 3 * 2 = 6,
        // and a base of 5 is the lower limit, so 3 storeys count as 5.
        Preis preis;
        int kennung;
        int tarifTyp;
        // The last two are the split into labour and base fee. Type 5 shows its dependence on the
        // state: with land 1 the labour fee is 10, with land 0 both parts are 0.
        double hl, nl, gm, kennzahl, noeArbeit, noeGrund;
    } cases[] = {
        {"gewöhnlich", "100", 40, 0, {}, 0, 0, 10, 4, 3, X, X, X},
        {"Pauschale", "100", 41, 0, {}, 0, 4, 55, 0, 1, X, X, X},
        {"Typ 1 NÖ", "100", 40, 1, {1}, 0, 0, 0, 4, 3, X, 4, 0},
        {"Typ 1 Grundgebühr NÖ", "100", 40, 1, {1}, 11, 12, X, 0, X, 101, 0, 10},
        {"Typ 12 NÖ", "100", 40, 1, {12}, 0, 12, 10, 4, 3, X, 4, 10},
        {"Typ 5 NÖ", "100", 40, 1, {5}, 0, 5, 10, 4, 3, X, 10, 0},
        {"Typ 5 Wien ohne Aufteilung", "100", 40, 0, {5}, 0, 5, 10, 4, 3, X, 0, 0},
        {"Typ 23", "100", 40, 0, {23, 2}, 0, 4, 10, 4, 3, 109, X, X},
        {"Geschosse über der Basis", "100", 40, 0, {0, 2}, 0, 0, 10, 4, 1, X, X, X},
        {"Geschosse in der Basis", "100", 40, 0, {0, 5}, 0, 0, 10, 4, 0, X, X, X},
        {"Typ 10, GG 121, 25", "300", 45, 0, {10, 121}, 0, 10, 10, 4, 1, X, X, X},
        {"Typ 10, GG 121, 135", "300", 46, 0, {10, 121}, 0, 10, 10, 4, 2, X, X, X},
        {"Typ 10, GG 40, 25", "300", 45, 0, {10, 40}, 0, 10, 10, 4, 0, X, X, X},
        {"Typ 10, GG 40, 135", "300", 46, 0, {10, 40}, 0, 10, 10, 4, 10, X, X, X},
        {"Typ 22 mit Einzelzuschlag", "100", 40, 0, {22, 0, 2}, 0, 22, 10, 4, 6, X, X, X},
        {"Typ 22 mindestens GG", "100", 40, 0, {22, 5, 0}, 0, 22, 10, 4, 5, X, X, X},
        {"Zweitpreis Typ 10", "100", 40, 0, {10}, 1, 10, 6, 2.4, 3, X, X, X},
        {"Zweitpreis Typ 1", "100", 40, 0, {1}, 1, 0, 0, 6, 3, X, X, X},
        {"aliquot", "300", 45, 0, {0, 0, 0, true}, 0, 100, 10, 4, 25, X, X, X},
        {"aliquot Typ 2", "300", 45, 0, {2, 0, 0, true}, 0, 100, 10, 0, 25, X, X, X},
        {"Tarif nicht aliquot", "300", 45, 0, {2, 0, 0, false}, 0, 2, 10, 4, 25, X, X, X},
        {"Rundung", "100", 40, 0, {}, 16, 100, X, 0, 0, 107, X, X},
        {"Kundenrabatt", "100", 40, 0, {}, 19, 0, X, 0, 0, 110, X, X},
        {"bezahlt", "100", 40, 0, {}, 5, 5, 0, 0, 0, 104, X, X},
        {"Monatsmindestgebühr", "100", 40, 0, {0, 0, 0, false, 7}, 3, 0, 7, 0, X, 2, X, X},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp made the engine with land 0, so the cases with land 1 pass only if the state is
        // read again later. It is set before loading, so that loading and building both see the
        // same state.
        SetConfiguredLand(c.land);
        vorbereiten(c.objekt, c.kbid, c.preis);
        engine->BuildLeistungZeilen(c.kennung);
        EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("Kennung"))->AsInteger(), c.kennung);
        EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("TarifTyp"))->AsInteger(), c.tarifTyp);
        // Pairs each column with its expected value, so that a failure names the column as well as
        // the case.
        const struct
        {
            const char* feld;
            double wert;
        } werte[] = {{"HLPreis", c.hl},
                     {"NLPreis", c.nl},
                     {"GM", c.gm},
                     {"Kennzahl", c.kennzahl},
                     {"NOE_Arbeitsgebuehr", c.noeArbeit},
                     {"NOE_Grundgebuehr", c.noeGrund}};
        for (const auto& w : werte) {
            // Comparing doubles with != is exact here, because skipped entries hold the very same
            // constant X.
            if (w.wert != X) {
                EXPECT_DOUBLE_EQ(feld(w.feld), w.wert) << w.feld;
            }
        }
        // Drops the line once it is checked, so the next case does not start with a line still
        // being edited.
        engine->TARechnung->Cancel();
    }
}

// A fixed price typed gross in the property window (123,45 is stored as 102,875 net) is billed as
// typed: its line rounds to 1/120 rather than cutting the net share to cents (102,88, taxed 123,46).
TEST_F(PreiseZeilenTest, AFixedPriceTypedGrossKeepsItsGrossCents)
{
    const struct
    {
        const char* option97;
        const char* brutto;
    } faelle[] = {{"N", "123.46"}, {"J", "123.45"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.option97);
        // Has to come before the line is built, because the option decides the IsBrutto value that
        // the builder writes into it.
        engine->OptionChanged(97, QString::fromLatin1(f.option97));
        vorbereiten("100", 41, {});
        engine->BuildLeistungZeilen(0);
        const int isBrutto = engine->TARechnung->FieldByName(QStringLiteral("IsBrutto"))->AsInteger();
        // Only IsBrutto comes from the built line; the net amount is passed in directly instead of
        // item 41's 55. Cut to cents, 102.875 becomes 102.88, and 102.88 * 1.2 = 123.456 prints as
        // 123.46. In steps of 1/120 it is exactly 12345 steps, stays 102.875 and gives 123.45.
        const double netto = CalcNewPreis(false, 4, isBrutto, 1, 102.875, 0, 0, 1, 1, 1, 0);
        EXPECT_EQ(QString::number(netto * 1.2, 'f', 2), QString::fromLatin1(f.brutto));
        engine->TARechnung->Cancel();
    }
    engine->OptionChanged(97, QStringLiteral("N"));
}

TEST_F(PreiseZeilenTest, CommonFieldsAndTheDaysOfTheBilledMonths)
{
    vorbereiten("100", 40, {});
    engine->AbrVonMonat = 3;
    engine->AbrBisMonat = 8;
    engine->BuildLeistungZeilen(0);
    const auto text = [&](const char* f) {
        return engine->TARechnung->FieldByName(QString::fromLatin1(f))->AsString();
    };
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("LeistungNr"))->AsInteger(), 40);
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("PreisID"))->AsInteger(), 70);
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("LfdNr"))->AsInteger(), 501);
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("VonMonat"))->AsInteger(), 3);
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("BisMonat"))->AsInteger(), 8);
    // Both ends count: March to August is 8 - 3 + 1 = 6 months.
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("AbrMonate"))->AsInteger(), 6);
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("TarifDatum"))->AsDateTime().date(),
              QDate(2024, 1, 1));
    EXPECT_EQ(text("TarifNr"), QStringLiteral("K1T"));
    EXPECT_EQ(text("TarifBez"), QStringLiteral("Kamin"));
    // Item 40 is swept in May and July, which lie within the billed months, yet a line of kind 0
    // is expected to start without sweep marks.
    EXPECT_EQ(text("Kehrung"), QStringLiteral("FFFFFFFFFFFF"));
    EXPECT_EQ(text("Korrektur"), QStringLiteral("000000000000"));
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("Konto"))->AsInteger(), 150);
    EXPECT_EQ(text("Kehrtag"), QStringLiteral("++++++++")) << "the months before the first stay empty";
    engine->TARechnung->Cancel();

    // Lines without a price date take today from the engine's clock, closing lines sort last.
    vorbereiten("100", 40, {});
    engine->BuildLeistungZeilen(17);
    // The price row is dated 1 January, so this date can only come from the clock that SetUp
    // fixed.
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("TarifDatum"))->AsDateTime().date(),
              QDate(2024, 5, 17));
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("LfdNr"))->AsInteger(), 10002);
    EXPECT_EQ(text("Kehrung"), QStringLiteral("TFFFFFFFFFFF"));
    engine->TARechnung->Cancel();

    // The days of the billed months, trimmed, at their months' places; empty ones keep their place.
    vorbereiten("400", 47, {});
    engine->AbrVonMonat = 3;
    engine->AbrBisMonat = 8;
    engine->BuildLeistungZeilen(0);
    // One "+" ends each month up to the last billed one, which makes eight for August. January and
    // February are emptied, May and June were empty already, and September is cut off.
    EXPECT_EQ(text("Kehrtag"), QStringLiteral("++0303+0404+++0707+0808+"));
    // The stored text ends with the third month; the months after it up to August are filled up as
    // empty entries.
    EXPECT_EQ(text("Plantag"), QStringLiteral("++0303++++++"));
    engine->TARechnung->Cancel();
}

TEST_F(PreiseZeilenTest, BuildingRaisesTheMonthlyMinimumFromThePriceMonthOn)
{
    // Item 40 is swept in January, May, July and October; the price row is valid from 1 July.
    vorbereiten("100", 40, {0, 0, 0, false, 7, QDate(2024, 7, 1)});
    engine->BuildLeistungZeilen(0);
    // The monthly minimums are kept in the engine and not in the line, so they can still be
    // checked after the line is dropped.
    engine->TARechnung->Cancel();
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        // January and May are sweep months too, but lie before the price row's July; of the four
        // only July and October remain.
        const bool erhoeht = m == 7 || m == 10;
        EXPECT_EQ(engine->MonatsMindest[size_t(m - 1)], erhoeht ? Currency::fromInt(7) : Currency());
        EXPECT_EQ(engine->MonatsSortNr[size_t(m - 1)], erhoeht ? 501 : 0);
    }
    EXPECT_EQ(engine->MindestAbMonat, 7);
    // Kind 24 leaves them alone.
    vorbereiten("100", 40, {0, 0, 0, false, 9, QDate(2024, 1, 1)});
    engine->BuildLeistungZeilen(24);
    engine->TARechnung->Cancel();
    EXPECT_EQ(engine->MonatsMindest[0], Currency());
}

} // namespace
