// The yearly sweep-price cap against a schema database: a property swept in March, July and November over
// three years, the real price engine, and the cap written into the property's service items; also
// through the property-year module, as the object window saves a property.
#include "billing/core/BillingCoreClasses.h"
#include "billing/core/DatenExecDeckelung.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/ObjectClasses.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/prices/Leistungsfilter.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IExecRechnung.h"
#include "tariffs/engine/DatenPreise.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <memory>

namespace {

// Customer K1; the sweep of the flue KF40 (40.00 a sweep) and the extra sweeps KZ10 (10.00) and KZ3
// (3.00), all of tariff category 1; the cap allows a rise of 5.00 in price class 0. Property D1 has the
// years 2022 to 2024 with KF40 in March, July and November, and KZ10 in March from 2023 on: 120.00 in
// 2022, 130.00 later.
const char* const kDeckelFixture[] = {
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (7501, 'Hans', 'Huber')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (7511, 'K1', 7501, '0')",
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KF40', 'Kehrung Fang', 150, 1, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KZ10', 'Zusatzkehrung', 150, 1, "
    "1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KZ3', 'Kleine Kehrung', 150, 1, "
    "1); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7521, 'KF40', 0, "
    "'2020-01-01', 40); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7522, 'KZ10', 0, "
    "'2020-01-01', 10); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7523, 'KZ3', 0, "
    "'2020-01-01', 3); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, GRUNDGESCHOSSE, HAUPTBETRAG) "
    "VALUES (7524, 'KDeckel', 0, '2020-01-01', 4, 0, 5); "
    "END",
};

// Writes a property with its years and items (KF40 and KZ10), committed; item keys are id * 10 + n.
void deckelObjektAnlegen(fb::Database& db, const QString& nummer, int id, const QList<int>& jahre)
{
    fb::testing::execute(
        db,
        QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) "
                       "VALUES (?, ?, 'K1', 7501, '0', 'J')"),
        {id, nummer});
    // The plan items get the keys id * 10 + 1 and id * 10 + 2, 76001 and 76002 for D1. The
    // KEHRBUCH rows below refer to them by these keys, so they are written first.
    fb::testing::execute(db,
                         QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR, KUNDE) "
                                        "VALUES (?, ?, 'Fang', 1, 'K1')"),
                         {id * 10 + 1, nummer});
    fb::testing::execute(db,
                         QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR, KUNDE) "
                                        "VALUES (?, ?, 'Zusatz', 2, 'K1')"),
                         {id * 10 + 2, nummer});
    // n runs on across the years, so a KEHRBUCH key is id * 100 + n. D1 has 760001 and 760002 in
    // 2022, 760003 and 760004 in 2023, 760005 and 760006 in 2024; the odd key is KF40, the even
    // one KZ10. The tests change single items by these numbers, so another insert in the loop
    // would shift them.
    int n = 0;
    for (int jahr : jahre) {
        // The key is id + year, 9622 to 9624 for the id 7600. The ids of two properties must
        // therefore lie further apart than their years: 7600 with 2023 would meet 7601 with 2022.
        fb::testing::execute(
            db,
            QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG, MODUS, "
                           "PREISKLASSE, ALIQUOT, JAHRESABSCHLUSS) VALUES (?, ?, ?, 'K1', 'N', 0, 0, "
                           "'N', 'N')"),
            {id + jahr, nummer, jahr});
        // The schedule has one letter per month. T at positions 3, 7 and 11 stands for March, July
        // and November, so 3 * 40.00 = 120.00 a year.
        fb::testing::execute(
            db,
            QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
                           "VALUES (?, ?, ?, 'KF40', 1, 0, 'FFTFFFTFFFTF')"),
            {id * 100 + ++n, id * 10 + 1, jahr});
        // In the first year of the list KZ10 is present with no month set and adds nothing; from
        // the second year on its March sweep adds 10.00. For OW, whose list starts in 2023, that
        // step from 120.00 to 130.00 falls in 2024.
        fb::testing::execute(
            db,
            QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
                           "VALUES (?, ?, ?, 'KZ10', 1, 0, ?)"),
            {id * 100 + ++n, id * 10 + 2, jahr,
             jahr == jahre.first() ? QStringLiteral("FFFFFFFFFFFF") : QStringLiteral("FFTFFFFFFFFF")});
    }
}

// The working year 2024 in Vienna on 17 May 2024; the options of the price engine in the registry, those
// the cap reads (281, 77) in the test's own table.
class DeckelungTestBasis : public ModuleDatabaseTest
{
public:
    QObject owner;
    // Options a test sets for itself, by number. A number that is missing here is looked up in the
    // registry.
    QMap<int, QString> options;

    // Runs once for each suite derived from this class. The base goes first because the rows below
    // are written into its temp database, and they stay for the whole suite.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kDeckelFixture)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        deckelObjektAnlegen(temp->db(), QStringLiteral("D1"), 7600, {2022, 2023, 2024});
        deckelObjektAnlegen(temp->db(), QStringLiteral("OW"), 7700, {2023, 2024});
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        SetOption(1, 2024, true);
        SetConfiguredLand(0);
        Leistungsfilter() = {};
        // A fixed day keeps the price engine's results independent of the date on which the tests
        // run.
        SetPreiseUhr([] { return QDate(2024, 5, 17); });
        options.clear();
        // The reader captures this fixture, so it must not outlive it; TearDown takes it out
        // again.
        SetOptionTextReader([this](int number) {
            return options.contains(number) ? options.value(number) : GetOptionStr(number);
        });
    }
    void TearDown() override
    {
        // Reader and clock are process-wide hooks. The reader refers to the options map of this
        // object, so it has to go before the fixture is destroyed.
        SetOptionTextReader(nullptr);
        SetPreiseUhr(nullptr);
        Leistungsfilter() = {};
        ClearOptions();
        SetConfiguredLand(-1);
        ModuleDatabaseTest::TearDown();
    }
};

// The cap module and the price engine share one transaction with the test's own SQL. What a test
// changes is visible to both without a commit, and a rollback brings back the suite's fixture.
class DeckelungTest : public DeckelungTestBasis
{
public:
    // Created in SetUp and deleted by hand in TearDown, after the two modules that work on it.
    TZPTransaction* trans = nullptr;
    std::unique_ptr<TDMExecDeckelung> dm;
    std::unique_ptr<TDMPreise> preise;

    void SetUp() override
    {
        DeckelungTestBasis::SetUp();
        trans = new TZPTransaction(connection->DB(), &owner, RechnungTransactionOptions());
        trans->StartTransaction();
        neu();
    }
    // A new module and engine: both keep the price rows they read while they live.
    void neu()
    {
        dm.reset(CreateDataModule<TDMExecDeckelung>());
        dm->SetTransaction(trans);
        preise.reset(CreateDataModule<TDMPreise>());
        preise->SetTransaction(trans);
        // The engine reads through the same transaction it writes in. With a separate one it would
        // miss the uncommitted items and prices a test has just changed.
        preise->SetReadTransaction(trans);
    }
    // The next case of a table starts from the committed fixture.
    void naechsterFall()
    {
        // The rollback removes the case's sums, items and price changes. New modules are needed as
        // well: a kept one would still hold, for example, the KDeckel row with the GRUNDGESCHOSSE
        // of the case before.
        trans->Rollback();
        trans->StartTransaction();
        neu();
    }
    void TearDown() override
    {
        // The modules hold the transaction as a plain pointer, so they go first; then it is rolled
        // back and deleted while the connection still exists.
        dm.reset();
        preise.reset();
        if (trans->Active()) trans->Rollback();
        delete trans;
        DeckelungTestBasis::TearDown();
    }

    // Runs a statement in the test's transaction and drops the result; seen is the same call with
    // the values kept.
    void sql(const QString& text) { fb::testing::seenIn(connection->DB(), *trans, text); }
    QVariantList seen(const QString& text) { return fb::testing::seenIn(connection->DB(), *trans, text); }
    // The previous year's capped sums of D1.
    void vorjahr(int jahr, double betrag1, double betrag4, double anz1)
    {
        // This is an UPDATE, so the D1 row of that year must already exist; deckelObjektAnlegen
        // itself writes only OBJEKT_JAHR. BETRAG1 is the sum of the sweeps, BETRAG4 that of the
        // cap and thus zero or negative, ANZ1 the number of sweeps.
        sql(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET BETRAG1 = %1, BETRAG4 = %2, ANZ1 = %3 "
                           "WHERE OBJEKT = 'D1' AND JAHR = %4")
                .arg(betrag1)
                .arg(betrag4)
                .arg(anz1)
                .arg(jahr));
    }
    // The cap items of D1 in the year: tariff, flat amount, schedule, running number, texts and plan.
    QVariantList deckel(int jahr)
    {
        // Each item becomes one string, to be compared with zeile. COALESCE is needed because ||
        // with a NULL gives NULL for the whole string. The cast fixes four decimals, as in
        // -1.6667. STARTING WITH also finds KDeckelManuell, so a cap kept by hand shows up here
        // too.
        return seen(
            QStringLiteral("SELECT L.TARIF || '|' || CAST(L.PAUSCHALE AS NUMERIC(9,4)) || '|' || "
                           "L.KEHRUNG || '|' || L.LFDNR || '|' || COALESCE(L.TEXT, '-') || '|' || "
                           "COALESCE(L.RECHNUNGSTEXT, '-') || '|' || L.KEHRUNGPLAN || '|' || "
                           "COALESCE(L.BEZEICHNUNG, '-') FROM VW_LEISTUNG L "
                           "WHERE L.OBJEKT = 'D1' AND L.JAHR = %1 AND L.TARIF STARTING WITH 'KDeckel' "
                           "ORDER BY L.KBID")
                .arg(jahr));
    }
    QVariant summe(int jahr, const char* spalte)
    {
        return seen(QStringLiteral("SELECT %1 FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'D1' AND JAHR = %2")
                        .arg(QString::fromLatin1(spalte))
                        .arg(jahr))
            .value(0);
    }
    // A cap item as the previous run left it.
    void alterDeckel(int jahr, double betrag)
    {
        // The year appears twice in the argument list, and one arg call fills both places of %1;
        // %2 is the amount. The item uses the tariff KDeckel and the running number 99, the same
        // that zeile expects of a newly written cap.
        sql(QStringLiteral(
                "EXECUTE PROCEDURE INSERT_LEISTUNG1 ('D1', NULL, NULL, 'K1', NULL, 'J', 0, %1, "
                "'FFFFFFFFFFFF', NULL, 'KDeckel', %1, 1, 0, NULL, NULL, %2, 'FFFFFFFFFFTF', NULL, NULL, "
                "NULL, NULL, NULL, 99, NULL, NULL, NULL, NULL, 'Alt', 'N', NULL, NULL, NULL, NULL, NULL, "
                "NULL, NULL, 'N')")
                .arg(jahr)
                .arg(betrag));
    }
};

// The expected form of a row from deckel. Running number 99, the empty plan schedule and the name
// are fixed; "-" stands for a NULL text, as in the COALESCE there. The texts are read as UTF-8
// because one of them contains the euro sign.
QString zeile(const char* pauschale, const char* kehrung, const char* text = "-",
              const char* rechnungstext = "-")
{
    return QStringLiteral("KDeckel|%1|%2|99|%3|%4|FFFFFFFFFFFF|Kehrpreisdeckelung")
        .arg(QString::fromLatin1(pauschale), QString::fromLatin1(kehrung), QString::fromUtf8(text),
             QString::fromUtf8(rechnungstext));
}

} // namespace

TEST_F(DeckelungTest, TheCapIsTheRiseAboveTheAllowance)
{
    // The cap is this year's sum minus last year's capped price minus the allowance of 5.00. For
    // 2023 that is 130 - 120 - 5 = 5, stored as -5. In the last case last year's price is 125 - 5
    // = 120, so 2024 again gives 130 - 120 - 5 = 5; the uncapped 125 would leave nothing to cap.
    const struct
    {
        const char* fall;
        int jahr;
        double betrag1Vorjahr, betrag4Vorjahr, anzVorjahr;
        // Written into the KDeckel price row. With 0 the whole cap is one item in November, the
        // last sweep month; with 1 it is divided over the sweep months, here 5 / 3 = 1.6667 for
        // each of three.
        int grundgeschosse;
        bool zusatz3;
        bool alterDeckel;
        // The return value tells whether a cap item was written. That includes the item of 0.0000
        // that just carries the remark on differing sweep counts; removing an old cap alone gives
        // false.
        bool ergebnis;
        QVariantList zeilen;
        // The cap's sum in BETRAG4. Spread over three sweeps it is -5.01 and not -5, because each
        // month's 1.6667 counts as 1.67.
        double betrag4Danach;
    } faelle[] = {
        {"2023, 3 sweeps each, 120.00 to 130.00",
         2023,
         120,
         0,
         3,
         0,
         false,
         false,
         true,
         {zeile("-5.0000", "FFFFFFFFFFTF")},
         -5},
        {"spread over the sweeps",
         2023,
         120,
         0,
         3,
         1,
         false,
         false,
         true,
         {zeile("-1.6667", "FFTFFFTFFFTF")},
         -5.01},
        {"rise of 3.00 within the allowance, the old cap goes", 2023, 120, 0, 3, 0, true, true, false, {}, 0},
        {"2 sweeps before, 3 now",
         2023,
         120,
         0,
         2,
         0,
         false,
         false,
         true,
         {zeile("0.0000", "FFFFFFFFFFFF", "Unterschiedliche Anzahl Kehrleistungen",
                "Unterschiedliche Anzahl Kehrleistungen")},
         0},
        {"2024 without a cap the year before, the old cap goes",
         2024,
         120,
         0,
         3,
         0,
         false,
         true,
         false,
         {},
         0},
        {"2024 with a cap the year before",
         2024,
         125,
         -5,
         3,
         0,
         false,
         false,
         true,
         {zeile("-5.0000", "FFFFFFFFFFTF")},
         -5},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The sums of the year before are set by hand, so a case can describe a previous year that
        // differs from the fixture's items.
        vorjahr(f.jahr - 1, f.betrag1Vorjahr, f.betrag4Vorjahr, f.anzVorjahr);
        sql(QStringLiteral("UPDATE TARIFPREIS SET GRUNDGESCHOSSE = %1 WHERE ID = 7524")
                .arg(f.grundgeschosse));
        // 760004 is the KZ10 item of 2023. As KZ3 it costs 3.00, so the year comes to 123.00 and
        // the rise of 3.00 stays below the allowance.
        if (f.zusatz3) sql(QStringLiteral("UPDATE KEHRBUCH SET TARIF = 'KZ3' WHERE KBID = 760004"));
        // An old cap must neither survive nor be counted in the new computation. The cases that
        // end without a cap start with one to show that it is deleted.
        if (f.alterDeckel) alterDeckel(f.jahr, -5);

        EXPECT_EQ(dm->ApplyDeckelung(preise.get(), QStringLiteral("D1"), f.jahr), f.ergebnis);
        EXPECT_EQ(deckel(f.jahr), f.zeilen);
        // The sums are those of the items as they are now, the cap's own included.
        EXPECT_DOUBLE_EQ(summe(f.jahr, "BETRAG1").toDouble(), f.zusatz3 ? 123 : 130);
        // Compared with a tolerance because -5.01 is the result of adding rounded parts.
        EXPECT_NEAR(summe(f.jahr, "BETRAG4").toDouble(), f.betrag4Danach, 1e-9);
        // KZ10 is swept in March together with KF40, and the count is still 3: it counts months
        // with a sweep, not items.
        EXPECT_EQ(summe(f.jahr, "ANZ1").toInt(), 3);
        // The module closes its own tables when it is done, on the paths with and without a cap.
        EXPECT_FALSE(dm->TAMaster->Active());
        EXPECT_FALSE(dm->TALeistung->Active());

        naechsterFall();
    }
}

TEST_F(DeckelungTest, APreviousYearWithoutSweepCountIsPricedFirstForTheWholeYear)
{
    // A sweep count of 0 marks the previous year as not yet priced, so the module has to compute
    // 2022 before it can compare.
    vorjahr(2022, 0, 0, 0);
    // The engine as a price preview of April to June left it; it gets that back.
    preise->SetVonMonat(4);
    // April to June contains no sweep. If the module priced 2022 with the months left in the
    // engine, the sum would be 0 instead of the 120 expected below.
    preise->SetBisMonat(6);
    preise->Probemodus = false;
    const int jahr = preise->Jahr;

    EXPECT_TRUE(dm->ApplyDeckelung(preise.get(), QStringLiteral("D1"), 2023));
    EXPECT_DOUBLE_EQ(summe(2022, "BETRAG1").toDouble(), 120);
    EXPECT_EQ(summe(2022, "ANZ1").toInt(), 3);
    EXPECT_EQ(deckel(2023), QVariantList{zeile("-5.0000", "FFFFFFFFFFTF")});
    EXPECT_EQ(preise->Jahr, jahr);
    EXPECT_EQ(preise->GetBisMonat(), 6);
    EXPECT_FALSE(preise->Probemodus);
    // Probemodus is switched on just for reading the first month, after the check that the module
    // had restored it to false.
    preise->Probemodus = true;
    EXPECT_EQ(preise->GetVonMonat(), 4);
}

TEST_F(DeckelungTest, APropertyTheEngineCannotPriceKeepsItsSumsAndGetsNoCap)
{
    vorjahr(2022, 120, 0, 3);
    // 77 is neither the 120 nor the 130 that the items could give, so a recomputed or overwritten
    // sum would be noticed.
    sql(QStringLiteral(
        "UPDATE OBJEKT_JAHR_RECH SET BETRAG1 = 77, ANZ1 = 3 WHERE OBJEKT = 'D1' AND JAHR = 2023"));
    // An item of a tariff without any price row.
    sql(QStringLiteral(
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, KATART) VALUES ('KOHNE', 'Ohne Preis', 150, 1)"));
    // The KZ10 item of 2023 now uses the tariff without a price, which makes the whole year
    // impossible to price, although KF40 still has one.
    sql(QStringLiteral("UPDATE KEHRBUCH SET TARIF = 'KOHNE' WHERE KBID = 760004"));

    EXPECT_FALSE(dm->ApplyDeckelung(preise.get(), QStringLiteral("D1"), 2023));
    EXPECT_DOUBLE_EQ(summe(2023, "BETRAG1").toDouble(), 77);
    EXPECT_EQ(deckel(2023), QVariantList{});
}

TEST_F(DeckelungTest, APropertyWithACapKeptByHandIsNeverTouched)
{
    vorjahr(2022, 120, 0, 3);
    // The automatic cap of -2 is deliberately out of date: with these sums a fresh run would
    // replace it by -5. It must stay because of the KDeckelManuell item next to it.
    alterDeckel(2023, -2);
    sql(QStringLiteral(
        "EXECUTE PROCEDURE INSERT_LEISTUNG1 ('D1', NULL, NULL, 'K1', NULL, 'J', 0, 2023, "
        "'FFFFFFFFFFFF', NULL, 'KDeckelManuell', 2023, 1, 0, NULL, NULL, -7, 'FFTFFFFFFFFF', NULL, "
        "NULL, NULL, NULL, NULL, 98, NULL, NULL, NULL, NULL, 'Hand', 'N', NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, 'N')"));
    const QVariantList vorher = deckel(2023);
    // Both items must be there before the call; otherwise the comparison afterwards could succeed
    // on an empty list.
    ASSERT_EQ(vorher.size(), 2);
    EXPECT_FALSE(dm->ApplyDeckelung(preise.get(), QStringLiteral("D1"), 2023));
    EXPECT_EQ(deckel(2023), vorher);
}

TEST_F(DeckelungTest, ThePreviousPriceIsNamedNetOrGrossAsTheTariffsAre)
{
    const struct
    {
        const char* option77;
        const char* text;
    } faelle[] = {{"J", "Kehrpreis Vorjahr: 120,00 €"}, {"N", "Kehrpreis Vorjahr: 100,00 €"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.option77);
        // With 281 set to J the item gets the previous price as its invoice text; the other tests
        // leave 281 unset and find no text. 77 decides how that price is shown: J gives 100.00
        // plus 20 percent, 120,00, and N gives 100,00.
        options = {{281, QStringLiteral("J")}, {77, QString::fromLatin1(f.option77)}};
        vorjahr(2022, 100, 0, 3);
        EXPECT_TRUE(dm->ApplyDeckelung(preise.get(), QStringLiteral("D1"), 2023));
        // The amount is the same in both cases, 130 - 100 - 5 = 25; option 77 changes the text
        // alone.
        EXPECT_EQ(deckel(2023), QVariantList{zeile("-25.0000", "FFFFFFFFFFTF", "-", f.text)});
        naechsterFall();
    }
}

TEST_F(DeckelungTest, TheYearSumsAreTheEngineSumsAndTheSweepCounts)
{
    // An item of category 3 in one month, priced 3.00, next to the sweeps.
    sql(QStringLiteral("UPDATE TARIF SET KATART = 3 WHERE TARIFNR = 'KZ3'"));
    // 760006 is the KZ10 item of 2024. It moves to July and to category 3, so category 1 is left
    // with the three sweeps of KF40.
    sql(QStringLiteral("UPDATE KEHRBUCH SET TARIF = 'KZ3', KEHRUNG = 'FFFFFFTFFFFF' WHERE KBID = 760006"));
    // Marker values in two categories without a sum, to show below that their counts are not
    // overwritten.
    sql(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ANZ0 = 9, ANZ2 = 8 WHERE OBJEKT = 'D1' AND JAHR = 2024"));
    // The table is opened on 2023 on purpose: the call for 2024 has to move it to the right year
    // before it writes, which the JAHR check confirms.
    dm->TAMaster->ParamByName(QStringLiteral("OBJEKT")).SetValue(QStringLiteral("D1"));
    dm->TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(2023);
    dm->TAMaster->Open();

    dm->UpdateJahresSummen(preise.get(), dm->TAMaster, 2024);

    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("JAHR"))->AsInteger(), 2024);
    Currency anzahl, betrag;
    QVariantList engine, gespeichert;
    // The engine still holds the category sums of the run just made, so they can be compared one
    // by one with BETRAG0 to BETRAG5.
    for (int n = 0; n <= 5; ++n) {
        preise->GetKategorieSumme(n, anzahl, betrag);
        engine << betrag.toDouble();
        gespeichert << summe(2024, QStringLiteral("BETRAG%1").arg(n).toLatin1().constData()).toDouble();
    }
    EXPECT_EQ(gespeichert, engine);
    // Category 1 is 3 * 40.00 and category 3 the single item of 3.00. The literal values guard
    // against engine and table agreeing on a wrong result.
    EXPECT_EQ(engine, (QVariantList{0.0, 120.0, 0.0, 3.0, 0.0, 0.0}));
    // Counts only where the category has a sum; the others keep theirs.
    EXPECT_EQ(summe(2024, "ANZ1").toInt(), 3);
    EXPECT_EQ(summe(2024, "ANZ3").toInt(), 1);
    EXPECT_EQ(summe(2024, "ANZ0").toInt(), 9);
    EXPECT_EQ(summe(2024, "ANZ2").toInt(), 8);
}

TEST_F(DeckelungTest, TheSweepScheduleByCategory)
{
    // An item whose tariff has no category is reported under category 0, so the two items of 2024
    // can be queried separately.
    sql(QStringLiteral("UPDATE TARIF SET KATART = NULL WHERE TARIFNR = 'KZ10'"));
    // The letters 2, S and O in March, July and November count as sweeps just like T, and the
    // procedure returns them as T.
    sql(QStringLiteral("UPDATE KEHRBUCH SET KEHRUNG = 'FF2FFFSFFFOF' WHERE KBID = 760005"));
    // The blank in February counts as no sweep and comes back as F.
    sql(QStringLiteral("UPDATE KEHRBUCH SET KEHRUNG = 'T FFFFFFFFFT' WHERE KBID = 760006"));
    const struct
    {
        // The expected string is schedule, running number and count of months. Category 4 has no
        // items here and still returns a row: twelve F, 0 and 0.
        int katart;
        const char* ergebnis;
    } faelle[] = {{1, "FFTFFFTFFFTF|1|3"}, {0, "TFFFFFFFFFFT|2|2"}, {4, "FFFFFFFFFFFF|0|0"}};
    for (const auto& f : faelle) {
        EXPECT_EQ(seen(QStringLiteral("SELECT KEHRUNG || '|' || LFDNR || '|' || CNT FROM "
                                      "GET_KEHRUNGNACHART('D1', 2024, %1)")
                           .arg(f.katart)),
                  QVariantList{QString::fromLatin1(f.ergebnis)})
            << f.katart;
    }
    // Inactive rows do not count.
    sql(QStringLiteral("UPDATE KEHRBUCH SET AKTIVIERT = 'N' WHERE KBID = 760005"));
    // 760005 was the last item in category 1, since KZ10 has lost its category above; the result
    // is again the empty schedule.
    EXPECT_EQ(seen(QStringLiteral("SELECT KEHRUNG || '|' || CNT FROM GET_KEHRUNGNACHART('D1', 2024, 1)")),
              QVariantList{QStringLiteral("FFFFFFFFFFFF|0")});
}

namespace {

// The property-year module with the real cap module and its own real price engine (the invoice module of
// a property is not needed for the cap), on its own transaction, as the object window runs it.
class DeckelungObjektfensterTest : public DeckelungTestBasis
{
public:
    // The archive limit is a process-wide value. It is kept here and put back in TearDown.
    int archiviertBis = 0;

    void SetUp() override
    {
        DeckelungTestBasis::SetUp();
        RegisterObjectClasses();
        RegisterTDMExecDeckelung();
        RegisterPreisEngineTDMPreise();
        archiviertBis = GetArchivedUntilYear();
        // 2020 lies before the first year of the fixture, so none of the property's years falls
        // under the limit.
        SetArchivedUntilYear(2020);
    }
    void TearDown() override
    {
        SetArchivedUntilYear(archiviertBis);
        UnregisterModuleClass(QStringLiteral("TDMExecDeckelung"));
        RegisterPreisEngine(QStringLiteral("TDMPreise"), nullptr);
        DeckelungTestBasis::TearDown();
    }
};

} // namespace

TEST_F(DeckelungObjektfensterTest, SavingThePropertyCapsTheNextPriceComputation)
{
    // 2023 was capped from 125.00 by 5.00; 2024 rises to 130.00 with an allowance of 5.00.
    execute("UPDATE OBJEKT_JAHR_RECH SET BETRAG1 = 125, BETRAG4 = -5, ANZ1 = 3 WHERE OBJEKT = 'OW' AND JAHR "
            "= 2023");
    auto* ol = CreateDataModule<TDMObjektLeistung>(&owner);
    ol->OpenDataSets();
    ASSERT_TRUE(ol->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("OW")));
    ol->MSLeistung->SetActive(true);
    // Activating the source may already have opened the items, so they are opened here only if
    // still closed.
    if (!ol->TALeistung->Active()) ol->TALeistung->Open();
    Currency netto, ust, brutto;
    ASSERT_TRUE(ol->PreisVorschau(netto, ust, brutto));
    const Currency vorher = netto;
    EXPECT_EQ(vorher, Currency::fromInt(130));

    ol->UpdateDeckelung();

    // UpdateDeckelung must leave the items open and showing the new cap row, since the caller goes
    // on working with the same table.
    ASSERT_TRUE(ol->TALeistung->Active());
    ASSERT_TRUE(ol->TALeistung->Locate(QStringLiteral("TARIF"), QStringLiteral("KDeckel")));
    EXPECT_EQ(ol->TALeistung->FieldByName(QStringLiteral("PAUSCHALE"))->AsCurrency(), Currency::fromInt(-5));
    EXPECT_EQ(ol->TALeistung->FieldByName(QStringLiteral("KEHRUNG"))->AsString(),
              QStringLiteral("FFFFFFFFFFTF"));
    // The second preview prices the items including the cap: 130.00 - 5.00 = 125.00 net.
    ASSERT_TRUE(ol->PreisVorschau(netto, ust, brutto));
    EXPECT_EQ(vorher - netto, Currency::fromInt(5));
    delete ol;
}
