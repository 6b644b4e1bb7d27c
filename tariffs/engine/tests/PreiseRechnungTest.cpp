// The rows of the result table: rounding and amounts through the line price (checked against the
// server function in SQL), finishing and removal of zero rows, the second-price split and the filter of
// the test computation.
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/prices/Leistungsfilter.h"
#include "platform/data/Field.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"

#include <map>

namespace {

// Property 100 with item 40 of tariff KZ, whose price row prints its legal addition as the line text.
const char* const kRechnungFixture[] = {
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (10, '100')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE) VALUES (20, '100', 2024, 'K1')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (30, '100', 'Kamin')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, KEHRUNG) "
    "VALUES (40, 30, 2024, 'KZ', 3, 'TFFTFFTFFFFF')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, RECHTEXTTYP) VALUES ('KZ', 'Kehrung', 150, 5)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, OBJEKTBETRAG, GESETZESTEXT, "
    "GESETZESZUSATZ) VALUES (70, 'KZ', 0, '2024-01-01', 10, 4, 'Gesetz', 'weiterer Fang')",
};

using Werte = std::map<QString, QVariant>;

// Pieces per month over all rows: the months marked "T" count the row's pieces.
std::array<double, 12> stueckProMonat(data::DataSet& R)
{
    // Value initialisation sets all twelve sums to zero, so a month that no row marks comes back
    // as 0.
    std::array<double, 12> summe{};
    // The walk moves the table's cursor and leaves it behind the last row. A caller that needs a
    // current row afterwards has to position the table again, as teilen does with First().
    for (R.First(); !R.Eof(); R.Next()) {
        const QString kehrung = R.FieldByName(QStringLiteral("Kehrung"))->AsString();
        // The second bound covers a schedule shorter than twelve characters, whose remaining
        // months add nothing. A row of 3 pieces with "TFFT" at its start adds 3 to index 0 and 3
        // to index 3; an "S" adds nothing.
        for (int m = 0; m < 12 && m < kehrung.size(); ++m)
            if (kehrung.at(m) == u'T') summe[size_t(m)] += R.FieldByName(QStringLiteral("STK"))->AsFloat();
    }
    return summe;
}

// Each test builds its own result rows through zeile and reads them back through f and geld, which
// look at whatever row is current. Moving the cursor therefore changes what every helper returns,
// and the order of First, Next and the checks matters.
class PreiseRechnungTest : public PreiseDatenbankTest<PreiseRechnungTest>
{
public:
    // GoogleTest runs this once before the first test of the suite, so the tests share the
    // inserted rows.
    static void SetUpTestSuite() { ErzeugeDatenbank(kRechnungFixture); }

protected:
    // Appends a row of the given values (an ordinary line of one piece in January unless they say
    // otherwise) and leaves it being edited.
    void zeile(const Werte& werte)
    {
        data::DataSet& R = *engine->TARechnung;
        // The row is not posted here. The caller ends the edit, either with Post or with
        // ZeileAbschliessen, and can set further fields before that.
        R.Append();
        const Werte vorgaben = {
            {"Kennung", 0},    {"TarifTyp", 0},  {"STK", 1.0},      {"GM", 0.0},
            {"VonMonat", 1},   {"BisMonat", 12}, {"Zuschlag", 0.0}, {"Kehrung", "TFFFFFFFFFFF"},
            {"Aliquot", false}};
        // A default goes in only where the caller named no value, so each field is written once
        // and a given value is not preceded by a default that the table might react to.
        for (const auto& [name, wert] : vorgaben)
            if (!werte.count(name)) R.FieldByName(name)->SetValue(wert);
        // Werte is a sorted map, so the fields are set in the order of their names and not in the
        // order written in a test. A test can't rely on one field being set before another.
        for (const auto& [name, wert] : werte)
            R.FieldByName(name)->SetValue(wert);
    }
    // The field is looked up in the current row at each call, so the same expression gives another
    // row's value after Next().
    data::Field* f(const char* name) const
    {
        return engine->TARechnung->FieldByName(QString::fromLatin1(name));
    }
    Currency geld(const char* name) const { return f(name)->AsCurrency(); }

    // The line price of the server function in SQL for the current row's stored values.
    double sqlPreis(int monate, double anzahl, double zuschlag)
    {
        // The query runs in a transaction of its own, which is committed only after the result has
        // been taken out into v.
        fb::Transaction tr(temp->db());
        fb::Statement st(temp->db(), tr);
        // RDB$DATABASE holds exactly one row in Firebird, which makes the SELECT return the
        // function's value once.
        st.prepare(QStringLiteral("SELECT f_GetNewPreis(:T, :B, :M, :HL, :NL, :MP, :STK, :GM, :AZ, :Z) "
                                  "FROM RDB$DATABASE"));
        // Type, gross flag, prices, pieces and GM come from the row as stored. Months, sweeps and
        // surcharge are arguments, so that one row can be priced in several variants without
        // changing it.
        st.setParam(QStringLiteral("T"), f("TarifTyp")->AsInteger());
        st.setParam(QStringLiteral("B"), f("IsBrutto")->AsInteger());
        st.setParam(QStringLiteral("M"), monate);
        st.setParam(QStringLiteral("HL"), f("HLPreis")->AsFloat());
        st.setParam(QStringLiteral("NL"), f("NLPreis")->AsFloat());
        st.setParam(QStringLiteral("MP"), f("MindestPreis")->AsFloat());
        st.setParam(QStringLiteral("STK"), f("STK")->AsFloat());
        st.setParam(QStringLiteral("GM"), f("GM")->AsFloat());
        st.setParam(QStringLiteral("AZ"), anzahl);
        st.setParam(QStringLiteral("Z"), zuschlag);
        st.execute();
        EXPECT_TRUE(st.fetch());
        const double v = st.value(0).toDouble();
        tr.commit();
        return v;
    }
    int zeilen() const { return engine->TARechnung->RecordCount(); }

    // A finished row of item 40 at 10 with the second price 4, split by its correction; the pieces per
    // month before the split.
    std::array<double, 12> teilen(double stk, const char* kehrung, const char* korrektur)
    {
        // Item 40 and its price are loaded before the row is built, because finishing and
        // splitting work with the engine's loaded data. These are EXPECTs since GoogleTest's
        // ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
        EXPECT_TRUE(engine->LocatePreis(QStringLiteral("KZ"), 1));
        // PreisID 70 is the fixture's price row, whose legal addition "weiterer Fang" is later
        // expected as the text of the row at the second price.
        zeile({{"LeistungNr", 40},
               {"PreisID", 70},
               {"STK", stk},
               {"HLPreis", 10.0},
               {"ZweitPreis", 4.0},
               {"Kehrung", kehrung},
               {"Korrektur", korrektur},
               {"TarifBez", "Kamin"}});
        EXPECT_TRUE(engine->ZeileAbschliessen());
        // The count has to be taken here, since the split spreads the pieces over several rows. It
        // is the reference for the rule that a split neither loses nor adds pieces in any month.
        const auto vorher = stueckProMonat(*engine->TARechnung);
        // Counting has left the cursor behind the last row; the split is started on the finished
        // row.
        engine->TARechnung->First();
        engine->KorrekturAufteilen();
        return vorher;
    }
};

TEST_F(PreiseRechnungTest, UnitPricesAreStoredRoundedToCentsByTheRowsRule)
{
    // Expected values computed once with Python's decimal (quantize to 0.01 with ROUND_HALF_EVEN, and
    // ROUND_DOWN for type 20).
    const struct
    {
        const char* name;
        int typ;
        int kennzahl;
        bool aliquot;
        const char* rundungsmodus;
        double hl;
        // The expected amount is text with a decimal comma. It can have three decimals, because an
        // unrounded price such as 0,125 is kept as it is.
        const char* erwartet;
    } cases[] = {
        {"Typ 20 abgeschnitten", 20, 0, false, "0", 12.349, "12,34"},
        {"Typ 20 abgeschnitten, knapp unter 8", 20, 0, false, "0", 7.999, "7,99"},
        {"Typ 20 mit Rundungsmodus 1", 20, 0, false, "1", 12.349, "12,35"},
        {"halber Cent zur geraden 2", 0, 0, false, "0", 0.125, "0,12"},
        {"halber Cent zur geraden 8", 0, 0, false, "0", 0.375, "0,38"},
        {"2,675", 0, 0, false, "0", 2.675, "2,68"},
        {"negativ", 0, 0, false, "0", -0.125, "-0,12"},
        {"Kennzahl 108 ungerundet", 20, 108, true, "0", 0.125, "0,125"},
        {"Kennzahl 108 mit Rundungsmodus 1", 20, 108, true, "1", 0.125, "0,12"},
        {"Kennzahl 100 ungerundet", 0, 100, false, "2", 0.375, "0,375"},
        {"Kennzahl 107 immer ungerundet", 0, 107, false, "1", 0.125, "0,125"},
        {"Kennzahl 5 immer ungerundet", 0, 5, false, "1", 0.375, "0,375"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounding mode is set anew for every case, so the mode of the case before has no
        // effect.
        engine->OptionChanged(140, QString::fromLatin1(c.rundungsmodus));
        // Both prices get the same input, which shows that they follow the same rule. The rows
        // pile up in the table, but the checks read only the current one, which is the row just
        // posted.
        zeile({{"TarifTyp", c.typ},
               {"Kennzahl", c.kennzahl},
               {"Aliquot", c.aliquot},
               {"HLPreis", c.hl},
               {"NLPreis", c.hl},
               {"MindestPreis", 3.335}});
        engine->TARechnung->Post();
        // 0.125 lies midway between 0.12 and 0.13 and goes to the even 0.12, while 0.375 goes to
        // 0.38. The double nearest to 2.675 is slightly below it, so the expected 2,68 holds only
        // if the decimal value is rounded and not the binary one.
        EXPECT_EQ(geld("HLPreis"), Currency::parse(QString::fromLatin1(c.erwartet)));
        EXPECT_EQ(geld("NLPreis"), Currency::parse(QString::fromLatin1(c.erwartet)));
        // the minimum price always to the cent, half to even
        EXPECT_EQ(Currency::fromDouble(f("MindestPreis")->AsFloat()),
                  Currency::parse(QStringLiteral("3,34")));
    }
}

TEST_F(PreiseRechnungTest, AmountsAgreeWithTheServerFunction)
{
    const struct
    {
        const char* name;
        int land;
        Werte werte;
        // The type found in the row after posting, which can differ from the one put in: 0 becomes
        // 19 for Land 1, and a pro-rata row of type 0 becomes 100.
        int gespeicherterTyp;
    } cases[] = {
        {"Typ 0, zwei Kehrungen",
         0,
         {{"HLPreis", 12.5},
          {"NLPreis", 1.2},
          {"GM", 3.0},
          {"STK", 2.0},
          {"MindestPreis", 10.0},
          {"Zuschlag", 5.0},
          {"Kehrung", "TFFFTFFFFFFF"}},
         0},
        {"Niederösterreich: Typ 0 als Typ 19",
         1,
         {{"HLPreis", 12.5},
          {"NLPreis", 1.2},
          {"GM", 3.0},
          {"STK", 2.0},
          {"MindestPreis", 10.0},
          {"Zuschlag", 5.0},
          {"Kehrung", "TFFFTFFFFFFF"}},
         19},
        {"Typ 14",
         0,
         {{"TarifTyp", 14}, {"HLPreis", 40.0}, {"NLPreis", 3.0}, {"GM", 2.0}, {"Kehrung", "TFFFFFTFFFFF"}},
         14},
        {"aliquot, März bis August",
         0,
         {{"HLPreis", 30.0},
          {"VonMonat", 3},
          {"BisMonat", 8},
          {"Aliquot", true},
          {"Kehrung", "FFTFFFFTFFFF"}},
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Land is set before the row is created, because the stored type depends on it, and it is
        // set for every case so that the 1 of the second case doesn't reach the later ones.
        engine->Land = c.land;
        zeile(c.werte);
        engine->TARechnung->Post();
        // The type is checked first since sqlPreis passes the stored type on. With a wrong type
        // the engine and the server function could still agree on a wrong price.
        EXPECT_EQ(f("TarifTyp")->AsInteger(), c.gespeicherterTyp);
        const int monate = f("AbrMonate")->AsInteger();
        const int n = f("AnzahlKehrungen")->AsInteger();
        const double zuschlag = f("Zuschlag")->AsFloat();
        // The amounts are the same formula with other arguments: all sweeps with the surcharge,
        // all sweeps without it, and a single sweep without it.
        EXPECT_EQ(geld("Gesamt"), Currency::fromDouble(sqlPreis(monate, n, zuschlag)));
        EXPECT_EQ(geld("EinzelpreisOhneZuschlag"), Currency::fromDouble(sqlPreis(monate, n, 0)));
        EXPECT_EQ(geld("KehrpreisOhneZuschlag"), Currency::fromDouble(sqlPreis(monate, 1, 0)));
        // Only pro-rata types, from 100 up, have an amount for the whole year, priced over 12
        // months in place of the billed ones. For other types the field has to be zero.
        EXPECT_EQ(geld("GesamtimJahr"),
                  c.gespeicherterTyp >= 100 ? Currency::fromDouble(sqlPreis(12, n, zuschlag)) : Currency());
        // Without this check two zero amounts would count as agreement.
        EXPECT_NE(geld("Gesamt"), Currency());
    }
    // The Lower-Austrian type prices otherwise than type 0 would.
    engine->TARechnung->First();
    const Currency wien = geld("Gesamt");
    engine->TARechnung->Next();
    EXPECT_NE(geld("Gesamt"), wien);
}

TEST_F(PreiseRechnungTest, DisplayScheduleAndBilledMonthsOfAFinishedRow)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    // January and June are marked "T" and April "S", so that the checks below can tell the two
    // marks apart.
    zeile({{"LeistungNr", 40}, {"HLPreis", 10.0}, {"Kehrung", "TFFSFTFFFFFF"}, {"Kehrtag", "+++++0306"}});
    EXPECT_TRUE(engine->ZeileAbschliessen());
    // June's "T" is shown as "S" here while January keeps its "T"; the stored schedule itself
    // isn't changed, as the later check of Kehrung shows.
    EXPECT_EQ(f("KennungKehrung")->AsString(), QStringLiteral("TFFSFSFFFFFF"));
    // Only the "T" months get a "J"; April with its "S" is a dash.
    EXPECT_EQ(f("StrKehrungen")->AsString(), QStringLiteral("J----J------"));
    // One bit per month, counted from January as bit 0: January 1, April 8, June 32. The "S" month
    // is included here although the line above leaves it out.
    EXPECT_EQ(engine->AbrMonate.value(40), 1 | 8 | 32);
    // "F" takes the month's day with it.
    engine->TARechnung->Edit();
    // Months count from 1, so 6 changes the sixth character. The row has been finished and must be
    // put back into editing before this call.
    engine->SetMonatZeichen(6, u'F');
    EXPECT_EQ(f("Kehrung")->AsString(), QStringLiteral("TFFSFFFFFFFF"));
    EXPECT_TRUE(f("Kehrtag")->AsString().remove(u'+').isEmpty());
}

TEST_F(PreiseRechnungTest, ZeroRowsGoUnlessTheInvoiceMustShowThem)
{
    const struct
    {
        const char* name;
        Werte werte;
        bool option267;
        bool minus100Objekt;
        // Whether the row is still in the table afterwards. It is kept apart from the return value
        // because the two differ for rounding 107 with a price: the row stays, yet the result is
        // false.
        bool bleibt;
        bool ergebnis;
    } cases[] = {
        {"Nullzeile", {{"HLPreis", 0.0}}, false, false, false, false},
        {"Zeile mit Betrag", {{"HLPreis", 5.0}}, false, false, true, true},
        {"-100 %", {{"HLPreis", 5.0}, {"Zuschlag", -100.0}}, false, false, true, true},
        {"-100 % mit Option 267", {{"HLPreis", 5.0}, {"Zuschlag", -100.0}}, true, false, false, false},
        {"-100 % mit Objektzuschlag -100 %",
         {{"HLPreis", 5.0}, {"Zuschlag", -100.0}},
         false,
         true,
         false,
         false},
        {"Typ 4 ohne Preis", {{"TarifTyp", 4}, {"HLPreis", 0.0}}, false, false, true, true},
        {"Typ 104 ohne Preis",
         {{"TarifTyp", 4}, {"Aliquot", true}, {"HLPreis", 0.0}},
         false,
         false,
         true,
         true},
        {"Rundung 107 mit Preis",
         {{"Kennzahl", 107}, {"HLPreis", 0.04}, {"Kehrung", "FFFFFFFFFFFF"}},
         false,
         false,
         true,
         false},
        {"Rundung 107 ohne Preis", {{"Kennzahl", 107}, {"HLPreis", 0.0}}, false, false, false, false},
        {"Textzeile", {{"TarifTyp", 27}, {"HLPreis", 5.0}}, false, false, true, true},
    };
    // A surcharge of -100 % turns the 5.00 into zero, and the row still stays unless option 267 is
    // on or the property itself has -100 %. Type 4 stays even without a price, also in its
    // pro-rata form 104.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "N" is written explicitly, so that a "J" from an earlier case doesn't carry over.
        SetOption(267, c.option267 ? QStringLiteral("J") : QStringLiteral("N"));
        engine->Minus100Objekt = c.minus100Objekt;
        // The table is emptied for each case, since the check below counts its rows and must see
        // only this one.
        engine->TARechnung->EmptyTable();
        zeile(c.werte);
        EXPECT_EQ(engine->ZeileAbschliessen(), c.ergebnis);
        EXPECT_EQ(zeilen(), c.bleibt ? 1 : 0);
    }
}

TEST_F(PreiseRechnungTest, CorrectionMovesPiecesOfAMonthToTheSecondPrice)
{
    // The digit 1 in fourth place moves one of April's 3 pieces to the second price. January has
    // the digit 0 and keeps all 3, so April needs rows of its own.
    const auto vorher = teilen(3, "TFFTFFFFFFFF", "000100000000");

    ASSERT_EQ(zeilen(), 3);
    data::DataSet& R = *engine->TARechnung;
    R.First();
    EXPECT_EQ(f("Kehrung")->AsString(), QStringLiteral("TFFFFFFFFFFF")); // January stays
    EXPECT_EQ(f("STK")->AsFloat(), 3.0);
    R.Next();
    EXPECT_EQ(f("Kehrung")->AsString(), QStringLiteral("FFFTFFFFFFFF")); // April at the normal price
    EXPECT_EQ(f("STK")->AsFloat(), 2.0);
    EXPECT_EQ(geld("HLPreis"), Currency::fromInt(10));
    R.Next();
    EXPECT_EQ(f("Kehrung")->AsString(), QStringLiteral("FFFTFFFFFFFF")); // and at the second price
    EXPECT_EQ(f("STK")->AsFloat(), 1.0);
    EXPECT_EQ(geld("HLPreis"), Currency::fromInt(4));
    // The new row has no correction digits left; the piece they stood for has already been moved.
    EXPECT_EQ(f("Korrektur")->AsString(), QStringLiteral("000000000000"));
    EXPECT_EQ(f("TarifBez")->AsString(), QStringLiteral("weiterer Fang"));
    // January still has 3 pieces, and April has 2 + 1 = 3. This comes last because the count moves
    // the cursor away from the row that the checks above read.
    EXPECT_EQ(stueckProMonat(R), vorher);
}

TEST_F(PreiseRechnungTest, CorrectionWithTwoDigitsSplitsTwice)
{
    const auto vorher = teilen(4, "FFFTFFTFFFFF", "000100200000");

    // April keeps 3 pieces at the normal price and 1 at the second; July 2 and 1, plus the April row's
    // second-price piece; the emptied original row is gone.
    struct Zeile
    {
        QString kehrung;
        double stk;
        Currency hl;
    };
    // The rows are copied out and checked by number and price, so the test doesn't depend on the
    // order in which the split creates them.
    QList<Zeile> ist;
    data::DataSet& R = *engine->TARechnung;
    for (R.First(); !R.Eof(); R.Next())
        ist << Zeile{f("Kehrung")->AsString(), f("STK")->AsFloat(), geld("HLPreis")};
    ASSERT_EQ(ist.size(), 4);
    int zweitpreis = 0;
    for (const Zeile& z : ist)
        if (z.hl == Currency::fromInt(4)) ++zweitpreis;
    // Half of the four rows are at the second price of 4, the others at the normal 10.
    EXPECT_EQ(zweitpreis, 2);
    EXPECT_EQ(stueckProMonat(R), vorher);
    // Index 3 is April and index 6 July. The fixed values make sure that the comparison above
    // isn't one of two empty counts.
    EXPECT_EQ(vorher[3], 4.0);
    EXPECT_EQ(vorher[6], 4.0);
}

TEST_F(PreiseRechnungTest, TestComputationFiltersRowsByTheSelection)
{
    // The third row has no ParteiID at all, which is what the selection "NULL" for PARTEI looks
    // for.
    const Werte zeilenWerte[] = {
        {{"HLPreis", 1.0},
         {"ParteiID", 60},
         {"Kunde", "K1"},
         {"Rauchfang", "R1"},
         {"TarifBez", "Kamin"},
         {"TarifNr", "KZ"}},
        {{"HLPreis", 1.0},
         {"ParteiID", 61},
         {"Kunde", "K2"},
         {"Rauchfang", "R2"},
         {"TarifBez", "Herd"},
         {"TarifNr", "HZ"}},
        {{"HLPreis", 1.0}, {"Kunde", ""}, {"Rauchfang", ""}, {"TarifBez", "Objekt"}, {"TarifNr", "OZ"}},
    };
    for (const Werte& w : zeilenWerte) {
        zeile(w);
        engine->TARechnung->Post();
    }
    const auto sichtbar = [&] {
        QStringList bez;
        data::DataSet& R = *engine->TARechnung;
        // The filter is switched off and on again so that it is applied with the selection just
        // set, and off once more at the end so that the rows are not left hidden.
        R.SetFiltered(false);
        R.SetFiltered(true);
        for (R.First(); !R.Eof(); R.Next())
            bez << f("TarifBez")->AsString();
        R.SetFiltered(false);
        return bez.join(u',');
    };
    const struct
    {
        // "TEXT" is compared with more than one field: "HZ" is the tariff number of the second
        // row, and "amin" is a part of the first row's text "Kamin".
        const char* art;
        const char* wert;
        const char* erwartet;
    } cases[] = {
        {"PARTEI", "61", "Herd"},    {"KUNDE", "K1", "Kamin"},     {"RAUCHFANG", "R2", "Herd"},
        {"OBJEKT", "", "Objekt"},    {"TEXT", "HZ", "Herd"},       {"TEXT", "amin", "Kamin"},
        {"KUNDE", "NULL", "Objekt"}, {"PARTEI", "NULL", "Objekt"}, {"", "", "Kamin,Herd,Objekt"},
    };
    engine->Probemodus = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.art) + " " + c.wert);
        // The function returns a reference, and assigning to it replaces the selection that the
        // row filter reads.
        Leistungsfilter() = {QString::fromLatin1(c.art), QString::fromLatin1(c.wert)};
        EXPECT_EQ(sichtbar(), QString::fromLatin1(c.erwartet));
    }
    // Outside the test computation every row is shown.
    engine->Probemodus = false;
    // In the trial mode this selection would leave only "Kamin", so seeing all three rows shows
    // that the mode, and not the selection, decides.
    Leistungsfilter() = {QStringLiteral("KUNDE"), QStringLiteral("K1")};
    EXPECT_EQ(sichtbar(), QStringLiteral("Kamin,Herd,Objekt"));
}

} // namespace
