// The statistics price engine on small properties of a schema database.
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/data/Field.h"
#include "shell/wizards/ReportSelection.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"
#include "tariffs/master/DatenPreiseDruck.h"

namespace {

// The KEHRUNG text has one character for each month, so 'FFTFFFFFFFFF' marks March alone. KEHRTAG,
// PLANTAG and MITARBEITER go by month as well: a '+' or a blank fills a month without an entry,
// and a day is four digits, day before month. '++1003' is therefore 10 March in the March place,
// and eleven '+' followed by '0501' is 5 January in the December place. The tests count pieces,
// times and amounts from these rows, so a changed number here changes their expected values.
const char* const kStatistikFixture[] = {
    "INSERT INTO KONTONAME (ID, NUMMER, UST_PROZ) VALUES (151, '151', 0)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, KATEGORIE, HAUPTZEIT, NEBENZEIT, SCHMUTZARBEIT) "
    "VALUES ('SK', 'Kehrung', 151, 'Kehrung', 10, 2, 50)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (1, 'SK', 0, '2024-01-01', "
    "10)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('SO', 'Ohne', 151)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (2, 'SO', 0, '2024-01-01', "
    "5)",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (3001, '701')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT, QUITTIERUNG) VALUES (3001, '701', 2024, "
    "'K1', "
    "'N', 'N')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7010, '701', 'Leistung 1', 1)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (7010, 7010, 2024, 'SK', 2, 3, 'FFTFFFFFFFFF')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7011, '701', 'Leistung 2', 2)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (7011, 7011, 2024, 'SO', 1, 0, 'FFTFFFFFFFFF')",
    // Two items of the same tariff and schedule (their lines differ only in their item).
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (3002, '702')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT, QUITTIERUNG) VALUES (3002, '702', 2024, "
    "'K1', "
    "'N', 'N')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7020, '702', 'Kehrung', 1)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (7020, 7020, 2024, 'SO', 1, 0, 'FFTFFFFFFFFF')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7021, '702', 'Kehrung', 2)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (7021, 7021, 2024, 'SO', 1, 0, 'FFTFFFFFFFFF')",
    // Sweep days: December swept on 5 January, and two employees on 10 March.
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (3003, '703')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT, QUITTIERUNG) VALUES (3003, '703', 2024, "
    "'K1', "
    "'N', 'N')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7030, '703', 'Dezember', 1)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, KEHRTAG, PLANTAG, MITARBEITER) "
    "VALUES (7030, 7030, 2024, 'SK', 1, 0, 'FFFFFFFFFFFT', '+++++++++++0501', '+++++++++++1512', "
    "'           A')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7031, '703', 'März A', 2)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, KEHRTAG, MITARBEITER) "
    "VALUES (7031, 7031, 2024, 'SO', 1, 0, 'FFTFFFFFFFFF', '++1003', '  A')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7032, '703', 'März B', 3)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, KEHRTAG, MITARBEITER) "
    "VALUES (7032, 7032, 2024, 'SO', 1, 0, 'FFTFFFFFFFFF', '++1003', '  B')",
    // Two items of 20 and 5 in March below their monthly minimum of 30.
    "INSERT INTO TARIF (TARIFNR, NAME, NAMERECH, KONTONAME, HAUPTZEIT, NEBENZEIT, SCHMUTZARBEIT) "
    "VALUES ('MSA', 'Kehrung A', 'Kehrung A', 151, 10, 2, 20)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, MINDESTBETRAG) "
    "VALUES (3, 'MSA', 0, '2024-01-01', 10, 30)",
    "INSERT INTO TARIF (TARIFNR, NAME, NAMERECH, KONTONAME, HAUPTZEIT, SCHMUTZARBEIT) "
    "VALUES ('MSB', 'Kehrung B', 'Kehrung B', 151, 4, 30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, MINDESTBETRAG) "
    "VALUES (4, 'MSB', 0, '2024-01-01', 5, 30)",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (3004, '704')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT, QUITTIERUNG) VALUES (3004, '704', 2024, "
    "'K1', "
    "'N', 'N')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7040, '704', 'Kehrung A', 1)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (7040, 7040, 2024, 'MSA', 2, 3, 'FFTFFFFFFFFF')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (7041, '704', 'Kehrung B', 2)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (7041, 7041, 2024, 'MSB', 1, 0, 'FFTFFFFFFFFF')",
};

// Runs the statistics module in place of the price engine that the base fixture brings along. The
// tests work on the module's result tables directly, and the module is made anew for each test, so
// sums and switches do not carry over.
class PreiseStatistikTest : public PreiseDatenbankTest<PreiseStatistikTest>
{
public:
    // Static, so the rows are entered once for a whole suite and not for each test.
    // PreiseDruckTest inherits it, and its suite works on the same properties.
    static void SetUpTestSuite() { ErzeugeDatenbank(kStatistikFixture); }

protected:
    void SetUp() override
    {
        // The base comes first, because the connection used below belongs to it.
        PreiseDatenbankTest::SetUp();
        // The base's own engine is let go before the statistics module takes its place.
        engine.reset();
        statistik.reset(CreateDataModule<TDMPreiseStatistik>());
        statistik->SetJahr(2024);
        // Reading and writing use the same transaction, so the module also reads what it has
        // written itself without a commit.
        statistik->SetTransaction(&connection->Transaction());
        statistik->SetReadTransaction(&connection->Transaction());
        statistik->Probemodus = true;
        // The whole year, because the fixture has sweeps in March and one in December.
        statistik->SetVonMonat(1);
        statistik->SetBisMonat(12);
    }
    void TearDown() override
    {
        // The module holds the connection's transaction, so it goes before the base clears up, in
        // the reverse order of SetUp.
        statistik.reset();
        PreiseDatenbankTest::TearDown();
    }
    // Prices property 701 and drops the three amounts, for tests that look at the tables the
    // computation fills. The result is the success flag of CalcObjekt.
    bool rechne()
    {
        Currency n, u, b;
        return statistik->CalcObjekt(s("701"), n, u, b);
    }
    // Kennung -> [Stk, MulStk]
    QMap<QString, QPair<double, double>> summen()
    {
        QMap<QString, QPair<double, double>> out;
        data::DataSet& S = *statistik->TAStatistik;
        // In this table Kennung holds the category text, whereas in TARechnung it is the number of
        // the line's kind. The loop leaves the cursor at the end, and a Kennung found twice would
        // keep the values of its last row.
        for (S.First(); !S.Eof(); S.Next())
            out[S.FieldByName(s("Kennung"))->AsString()] = {S.FieldByName(s("Stk"))->AsFloat(),
                                                            S.FieldByName(s("MulStk"))->AsFloat()};
        return out;
    }

    std::unique_ptr<TDMPreiseStatistik> statistik;
};

// KategorieText is static and needs no computation, so the kinds are checked as a plain table of
// number, category and expected text.
TEST_F(PreiseStatistikTest, CategoryTextsByKind)
{
    struct Fall
    {
        int kennung;
        const char* kategorie;
        const char* text;
    };
    // Kinds 1 and 13 put their own word before the category, and kind 1 stands alone when there is
    // none. Kind 2 ignores the category: 'Kehrung' goes in and 'Objektgebühr' comes out. An empty
    // category is replaced by a text of its own for kind 0.
    const Fall faelle[] = {
        {0, "Kehrung", "Kehrung"},
        {0, "", "Keiner Kategorie zugeordnet"},
        {1, "Kehrung", "Sonderpreis Kehrung"},
        {1, "", "Sonderpreis"},
        {13, "Kehrung", "Blau Kehrung"},
        {2, "Kehrung", "Objektgebühr"},
        {3, "", "Mindestkehrgebühr"},
        {5, "", "Bereits verrechnet"},
        {19, "", "Kundenrabatt"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TDMPreiseStatistik::KategorieText(f.kennung, QString::fromUtf8(f.kategorie)),
                  QString::fromUtf8(f.text))
            << f.kennung << f.kategorie;
}

// Property 701 has 2 pieces of SK in the category 'Kehrung' and 1 piece of SO, whose tariff has no
// category and so is summed under the substitute text.
TEST_F(PreiseStatistikTest, SumsPerCategoryWithTheMultiplier)
{
    // Has to be on before the computation; otherwise the sums table stays empty, as
    // InactiveStatisticsLeaveTheTableAlone shows.
    statistik->StatistikAktiv = true;
    statistik->Multiplikator = 3;
    ASSERT_TRUE(rechne());
    const auto s1 = summen();
    ASSERT_TRUE(s1.contains(s("Kehrung")));
    EXPECT_EQ(s1[s("Kehrung")].first, 2);
    // Stk keeps the plain pieces and MulStk the multiplied ones: 2 x 3 = 6.
    EXPECT_EQ(s1[s("Kehrung")].second, 6);
    ASSERT_TRUE(s1.contains(s("Keiner Kategorie zugeordnet")));
    EXPECT_EQ(s1[s("Keiner Kategorie zugeordnet")].first, 1);
    // The working time of the line: pieces x (main time + storeys x extra time).
    data::DataSet& R = *statistik->TARechnung;
    // Locate also moves the cursor to the SK line, which the field reads below depend on.
    ASSERT_TRUE(R.Locate(s("TarifNr"), s("SK")));
    // With 2 pieces, 3 storeys, a main time of 10 and an extra time of 2 this gives 2 x 16 = 32.
    EXPECT_EQ(R.FieldByName(s("Arbeitszeit"))->AsFloat(), 2 * (10 + 3 * 2));
    EXPECT_EQ(R.FieldByName(s("Kategorie"))->AsString(), s("Kehrung"));

    // The sums go on over the next computation until cleared.
    ASSERT_TRUE(rechne());
    // 2 pieces from the first run and 2 from the second. Whoever wants the sums of a single run
    // has to call ClearStatistik before it.
    EXPECT_EQ(summen()[s("Kehrung")].first, 4);
    statistik->ClearStatistik();
    EXPECT_EQ(statistik->TAStatistik->RecordCount(), 0);
}

// Property 704 comes to 2 x 10 for MSA and 1 x 5 for MSB, together 25. Both tariffs have a minimum
// of 30 in the same month, so the net amount is raised to 30 once, not for each tariff.
TEST_F(PreiseStatistikTest, MinimumLineTakesOverTheWorkingTimesOfItsLines)
{
    Currency n, u, b;
    // On failure the test prints the module's error log, since the flag alone does not tell the
    // cause.
    ASSERT_TRUE(statistik->CalcObjekt(s("704"), n, u, b))
        << statistik->ErrorLog->Lines().join(u'|').toStdString();
    EXPECT_EQ(n, Currency::fromInt(30));
    data::DataSet& R = *statistik->TARechnung;
    // Kind 3 is the minimum line, the same number that KategorieText turns into
    // 'Mindestkehrgebühr'.
    ASSERT_TRUE(R.Locate(s("Kennung"), 3));
    // Reads from the row the cursor is on, so the Locate above has to have succeeded; the ASSERT
    // makes sure of it.
    const auto zeit = [&](const char* name) { return R.FieldByName(QString::fromLatin1(name))->AsFloat(); };
    // The times add up over the lines; of the dirty work the longest counts.
    EXPECT_EQ(zeit("Arbeitszeit"), 2 * (10 + 3 * 2) + 4);
    // Main and extra time are added as the tariffs state them, without the pieces: 10 + 4 = 14,
    // although MSA counts twice. The working time above does include pieces and storeys: 32 + 4 =
    // 36.
    EXPECT_EQ(zeit("Hauptzeit"), 14);
    // MSB has no extra time set and adds nothing to the 2 of MSA.
    EXPECT_EQ(zeit("Nebenzeit"), 2);
    // The larger of 20 and 30, not their sum of 50.
    EXPECT_EQ(zeit("Schmutzarbeit"), 30);
    EXPECT_EQ(R.FieldByName(s("Kategorie"))->AsString(), s("Mindestkehrgebühr"));
}

// StatistikAktiv is not touched here, so this also fixes that a new module starts with the
// statistics off. The invoice lines are still written.
TEST_F(PreiseStatistikTest, InactiveStatisticsLeaveTheTableAlone)
{
    ASSERT_TRUE(rechne());
    EXPECT_EQ(statistik->TAStatistik->RecordCount(), 0);
    EXPECT_GT(statistik->TARechnung->RecordCount(), 0);
}

// Property 703 has one December item with a planned and a completed day, and two March items
// completed on the same day by different employees.
TEST_F(PreiseStatistikTest, DayAndMonthTablesOfTheProperty)
{
    Currency n, u, b;
    ASSERT_TRUE(statistik->CalcObjekt(s("703"), n, u, b));
    QStringList erledigt;
    data::DataSet& E = *statistik->TAErledigt;
    for (E.First(); !E.Eof(); E.Next())
        erledigt << E.FieldByName(s("Datum"))->AsDateTime().date().toString(Qt::ISODate) + u' ' +
                        E.FieldByName(s("Mitarbeiter"))->AsString() + u' ' +
                        QString::number(E.FieldByName(s("Monat"))->AsInteger());
    // Sorted by date; the December sweep of 5 January lies in the next year.
    std::sort(erledigt.begin(), erledigt.begin() + 2);
    // The two March rows share a date, so their order is open and just these two are sorted; the
    // January row has to come last by itself. Its month stays 12 although its date is in 2025,
    // because the month is that of the due sweep and not of the day it was done.
    EXPECT_EQ(erledigt, (QStringList{s("2024-03-10 A 3"), s("2024-03-10 B 3"), s("2025-01-05 A 12")}));

    // The planned December day takes the completed figures of its month.
    data::DataSet& G = *statistik->TAGeplant;
    // Item 7030 alone has a PLANTAG, so there is a single planned row. Its '1512' in the December
    // place becomes 15 December 2024.
    ASSERT_EQ(G.RecordCount(), 1);
    G.First();
    EXPECT_EQ(G.FieldByName(s("Datum"))->AsDateTime().date(), QDate(2024, 12, 15));
    EXPECT_EQ(G.FieldByName(s("EStk"))->AsFloat(), 1);
    // 1 piece x (10 + 0 storeys x 2) = 10, taken from the sweep that was done on 5 January.
    EXPECT_EQ(G.FieldByName(s("EArbeitszeit"))->AsFloat(), 10);

    // The March sweep without a planned day goes to the month row only.
    data::DataSet& M = *statistik->TAMonatsleistung;
    // Both March items have 1 piece and a completed day, so the due and the completed pieces are 2
    // each.
    ASSERT_TRUE(M.Locate(s("Monat"), 3));
    EXPECT_EQ(M.FieldByName(s("Stk"))->AsFloat(), 2);
    EXPECT_EQ(M.FieldByName(s("EStk"))->AsFloat(), 2);
    // Month amounts are gross: 2 x 5 with the default VAT of 20 %.
    EXPECT_EQ(M.FieldByName(s("Betrag"))->AsCurrency(), Currency::fromInt(12));
    // One row for March and one for December; months without a sweep get none.
    EXPECT_EQ(statistik->TAMonatsleistung->RecordCount(), 2);
}

// Uses the same database and connection as the statistics tests, but works with the print module,
// which is addressed through user functions called by name.
class PreiseDruckTest : public PreiseStatistikTest
{
protected:
    void SetUp() override
    {
        PreiseStatistikTest::SetUp();
        // The statistics module made by the base SetUp is not needed here and is let go before the
        // print module takes over the transaction.
        statistik.reset();
        // The report selection is reached through a free function and outlives the fixture. It is
        // cleared before and after each test, or the months set by one test would reach the next.
        ClearReportSelection();
        druck.reset(CreateDataModule<TDMPreiseDruck>());
        druck->SetJahr(2024);
        druck->SetTransaction(&connection->Transaction());
        druck->SetReadTransaction(&connection->Transaction());
    }
    void TearDown() override
    {
        druck.reset();
        ClearReportSelection();
        PreiseStatistikTest::TearDown();
    }
    // The result tells whether the name is a known function, not what it computed; a computed
    // value arrives in val. Parameters left out are passed as invalid variants.
    bool uf(const char* name, const QVariant& p1 = {}, const QVariant& p2 = {}, const QVariant& p3 = {})
    {
        return druck->ExecuteUserFunction(QString::fromLatin1(name), p1, p2, p3, val);
    }

    std::unique_ptr<TDMPreiseDruck> druck;
    QVariant val;
};

TEST_F(PreiseDruckTest, StartValuesOfThePricePrintParameters)
{
    EXPECT_EQ(ParaPreisDruck().Preisberechnung, 1);
    EXPECT_TRUE(ParaPreisDruck().ZeigeBetrag);
    EXPECT_FALSE(ParaPreisDruck().ZeigeKleinbetrag);
    EXPECT_TRUE(ParaPreisDruck().ZeigeAbgerechnet);
}

// The second name is in lower case, unlike the spelling in the other calls, and is handled all the
// same.
TEST_F(PreiseDruckTest, UnknownFunctionIsNotHandled)
{
    EXPECT_FALSE(uf("UF_Unbekannt"));
    EXPECT_TRUE(uf("uf_clearpreis"));
}

TEST_F(PreiseDruckTest, MonthPriceUpToDecember)
{
    val = QVariant();
    // Month 15 lies beyond the year and is cut to 12, so the whole year is priced.
    ASSERT_TRUE(uf("UF_MonPreis", s("701"), 15));
    EXPECT_EQ(druck->GetBisMonat(), 12);
    // The function sets period and mode on the module itself; this fixture's SetUp sets neither.
    EXPECT_FALSE(druck->Probemodus);
    // 2 x 10 and 5, without VAT.
    EXPECT_EQ(val.value<Currency>(), Currency::fromInt(25));
}

TEST_F(PreiseDruckTest, GroupingSumsLinesThatAgreeInEveryOtherField)
{
    // Mode and months are given by the test here, since UF_CalculateGroup is not expected to
    // choose them as UF_MonPreis does.
    druck->Probemodus = true;
    druck->SetVonMonat(1);
    druck->SetBisMonat(12);
    ASSERT_TRUE(uf("UF_CalculateGroup", s("702"), s("1")));
    // Grouping leaves the invoice lines as they are and writes the combined row to
    // TAEinzelleistungen: 1 + 1 pieces and 5 + 5 as the total.
    EXPECT_EQ(druck->TARechnung->RecordCount(), 2);
    ASSERT_EQ(druck->TAEinzelleistungen->RecordCount(), 1);
    druck->TAEinzelleistungen->First();
    EXPECT_EQ(druck->TAEinzelleistungen->FieldByName(s("STK"))->AsFloat(), 2);
    EXPECT_EQ(druck->TAEinzelleistungen->FieldByName(s("Gesamt"))->AsCurrency(), Currency::fromInt(10));
    // A line of another tariff stays a row of its own.
    ASSERT_TRUE(uf("UF_CalculateGroup", s("701"), s("0")));
    // One row each for SK and SO. The row of property 702 is gone, so the table is filled anew by
    // each call.
    EXPECT_EQ(druck->TAEinzelleistungen->RecordCount(), 2);
    EXPECT_FALSE(druck->StatistikAktiv);
}

TEST_F(PreiseDruckTest, PricePeriodsTakenOverByTheEngine)
{
    struct Fall
    {
        const char* p2;
        int von, bis;
        bool probe, fest;
    };
    // Options 88 and 89 give the first and the last month for the choice "3" below.
    SetOption(88, 2);
    SetOption(89, 5);
    // The month of the selection ends the period of choice "1", which runs from January to April.
    // The year differs from the 2024 of SetUp, so the check on Jahr shows that the module takes it
    // from the selection.
    ReportSelection().Monat = 4;
    ReportSelection().Jahr = 2023;
    // The order of the cases matters: "9" changes nothing and so has to find the values left by
    // "3" just before it.
    const Fall faelle[] = {
        {"0", 1, 12, true, true},
        {"1", 1, 4, false, false},
        {"2", 1, 12, false, true},
        {"3", 2, 5, false, false},
        // Another value leaves everything as it was.
        {"9", 2, 5, false, false},
    };
    for (const Fall& f : faelle) {
        // The first argument is the price mode, the second the choice of period, and the third
        // sets or clears PauschalIgnorieren.
        ASSERT_TRUE(uf("UF_Preis", s("2"), s(f.p2), s("1"))) << f.p2;
        EXPECT_EQ(ReportSelection().VonMonat, f.von) << f.p2;
        EXPECT_EQ(ReportSelection().BisMonat, f.bis) << f.p2;
        EXPECT_EQ(ReportSelection().AuswProbe, f.probe) << f.p2;
        EXPECT_EQ(ReportSelection().FesterZeitraum, f.fest) << f.p2;
        EXPECT_EQ(druck->GetBisMonat(), f.bis) << f.p2;
        EXPECT_EQ(druck->Probemodus, f.probe) << f.p2;
        EXPECT_EQ(druck->Jahr, 2023) << f.p2;
        EXPECT_TRUE(druck->PauschalIgnorieren) << f.p2;
    }
    EXPECT_EQ(ParaPreisDruck().Preisberechnung, 2);
    // It began as 4 and now holds the end month of choice "3".
    EXPECT_EQ(ReportSelection().Monat, 5);
    // A price mode outside 0..2 is left.
    ASSERT_TRUE(uf("UF_Preis", s("7"), s("9"), s("0")));
    EXPECT_EQ(ParaPreisDruck().Preisberechnung, 2);
    // The third argument is still applied when the other two are left as unknown.
    EXPECT_FALSE(druck->PauschalIgnorieren);
}

} // namespace
