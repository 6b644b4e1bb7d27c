// The yearly price statistics run against a schema database with the real price engine and the real cap
// module: the category sums and sweep counts it writes, the pool choice, the progress, a cancel, undo
// and the caps of a Carinthian installation.
#include "billing/core/BillingCoreClasses.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/prices/Leistungsfilter.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IObjektpoolDialog.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/engine/DatenPreise.h"
#include "tariffs/master/DatenKehrPreiseStatistik.h"
#include "tariffs/master/FormKehrPreiseStatistik.h"

#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariantList>
#include <memory>

namespace {

// Customer K1; tariffs of the categories 1 (KS40 40.00, KZ10 10.00), 2 (KV15 15.00), 3 (KM30 30.00) and
// 5 (KX7 7.00); the cap allows a rise of 5.00.
const char* const kKehrStatistikFixture[] = {
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (8501, 'Hans', 'Huber')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (8511, 'K1', 8501, '0')",
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KS40', 'Kehrung', 150, 1, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KZ10', 'Zusatz', 150, 1, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KV15', 'Verwaltung', 150, 1, 2); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KM30', 'Messung', 150, 1, 3); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, KATART) VALUES ('KX7', 'Sonstiges', 150, 1, 5); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (8521, 'KS40', 0, "
    "'2020-01-01', 40); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (8522, 'KZ10', 0, "
    "'2020-01-01', 10); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (8523, 'KV15', 0, "
    "'2020-01-01', 15); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (8524, 'KM30', 0, "
    "'2020-01-01', 30); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (8525, 'KX7', 0, "
    "'2020-01-01', 7); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, GRUNDGESCHOSSE, HAUPTBETRAG) "
    "VALUES (8526, 'KDeckel', 0, '2020-01-01', 4, 0, 5); "
    "END",
};

// One planned item of a test property: the tariff it is billed under and the months in which it is
// carried out. objektAnlegen() writes it once as PLANLEISTUNG and once per year as KEHRBUCH.
struct Leistung
{
    const char* tarif;
    // Twelve letters from January to December, T for a month with a sweep. "FFTFFFTFFFTF" has its
    // T in March, July and November, so the tariff KS40 gives 3 x 40.00 = 120.00 for the year.
    const char* kehrung;
};

// A property with its years, each with the same items; keys are id * 10 + n and id * 100 + n.
void objektAnlegen(fb::Database& db, const QString& nummer, int id, const QList<int>& jahre,
                   const QList<Leistung>& leistungen)
{
    // The row refers to customer K1 and person 8501, so the fixture statements must have run
    // before the first call.
    fb::testing::execute(
        db,
        QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) "
                       "VALUES (?, ?, 'K1', 8501, '0', 'J')"),
        {id, nummer});
    // The planned items belong to the property and not to a year: they are written once and the
    // KEHRBUCH rows of all years point to them. For id 9100 and four items the keys are 91000 to
    // 91003.
    for (int i = 0; i < leistungen.size(); ++i)
        fb::testing::execute(
            db,
            QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR, KUNDE) "
                           "VALUES (?, ?, 'Leistung', ?, 'K1')"),
            {id * 10 + i, nummer, i + 1});
    // Runs on over all years and does not restart, otherwise the second year would repeat the KBID
    // values of the first. A1 with two years and four items gets 910001 to 910008.
    int n = 0;
    for (int jahr : jahre) {
        // No statement here inserts into OBJEKT_JAHR_RECH; the later UPDATE and DELETE statements
        // count on that row being there once the year is. The key id + jahr stays unique as long
        // as the ids lie further apart than the years: 9100 gives 11123 and 11124, 9200 gives
        // 11224.
        fb::testing::execute(
            db,
            QStringLiteral(
                "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG, MODUS, PREISKLASSE, "
                "ALIQUOT, JAHRESABSCHLUSS) VALUES (?, ?, ?, 'K1', 'N', 0, 0, 'N', 'N')"),
            {id + jahr, nummer, jahr});
        for (int i = 0; i < leistungen.size(); ++i)
            fb::testing::execute(
                db,
                QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
                               "VALUES (?, ?, ?, ?, 1, 0, ?)"),
                {id * 100 + ++n, id * 10 + i, jahr, QString::fromLatin1(leistungen[i].tarif),
                 QString::fromLatin1(leistungen[i].kehrung)});
    }
}

// The properties are committed once for the suite, while what a test changes normally stays in the
// module's own transaction, which TearDown() rolls back. Helpers read through that same
// transaction, because a run's results are not visible elsewhere until Save(). Settings such as
// the clock, the federal state and the options are global, so SetUp() and TearDown() must stay in
// step.
class KehrPreiseStatistikTest : public ModuleDatabaseTest
{
public:
    // The module under test, and the owner of the transaction that sql(), seen() and wert() use.
    // It is null in the window fixture, where these helpers must not be called.
    std::unique_ptr<TDMKehrPreiseStatistik> dm;
    // One entry per progress callback, in the order of the run. It serves both as the progress
    // record and as the list of properties that were handled.
    QList<std::pair<QString, int>> fortschritt;

    static void SetUpTestSuite()
    {
        // The base class has to run first, as it provides temp, the database that the statements
        // below are executed on.
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kKehrStatistikFixture)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        fb::Database& db = temp->db();
        // Every category; 2023 and 2024.
        objektAnlegen(db, QStringLiteral("A1"), 9100, {2023, 2024},
                      {{"KS40", "FFTFFFTFFFTF"},
                       {"KV15", "TFFFFFFFFFFF"},
                       {"KM30", "FFFFFTFFFFFF"},
                       {"KX7", "FFFFFFFFFFFT"}});
        // Only 2024: no previous year.
        objektAnlegen(db, QStringLiteral("A2"), 9200, {2024}, {{"KS40", "FFFFFFTFFFFF"}});
        // A year without its statistics row.
        objektAnlegen(db, QStringLiteral("A3"), 9300, {2024}, {{"KS40", "FFFFFFTFFFFF"}});
        // The row is removed only after objektAnlegen() has made the year, which leaves A3 with a
        // year and items but nothing for the run to update. A3 must therefore be absent from the
        // progress list.
        db.executeImmediate(QStringLiteral("DELETE FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'A3'"));
        objektAnlegen(db, QStringLiteral("A4"), 9400, {2024}, {{"KS40", "TFFFFTFFFFFF"}});
        // The cap case: 120.00 in 2022, 130.00 in 2023 (an extra sweep in March).
        objektAnlegen(db, QStringLiteral("D1"), 9500, {2022, 2023},
                      {{"KS40", "FFTFFFTFFFTF"}, {"KZ10", "FFFFFFFFFFFF"}});
        // objektAnlegen() gives every year the same months, so the difference between the years is
        // made afterwards. 2022 stays at 3 x 40.00 = 120.00, and 2023 becomes 120.00 + 10.00 =
        // 130.00. That is a rise of 10.00 where 5.00 is allowed, so the cap has to take off 5.00.
        db.executeImmediate(QStringLiteral(
            "UPDATE KEHRBUCH SET KEHRUNG = 'FFTFFFFFFFFF' WHERE TARIF = 'KZ10' AND JAHR = 2023"));
        // The pool holds a single property, so a run that ignores the pool shows up at once in A1
        // and A4.
        db.executeImmediate(
            QStringLiteral("INSERT INTO POOL (ID, BEZEICHNUNG, JAHR) VALUES (8601, 'Nur A2', 2024)"));
        db.executeImmediate(QStringLiteral("INSERT INTO POOLOBJEKT (POOLID, OBJEKT) VALUES (8601, 'A2')"));
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        // Option 1 is the working year; the window test expects its year field to start on this
        // value.
        SetOption(1, 2024, true);
        // State 8 is the one for which the window offers the cap; tests switch to 5 for a state
        // without it.
        SetConfiguredLand(8);
        Leistungsfilter() = {};
        // A fixed day keeps the prices independent of the date on which the tests run. The clock
        // is global and is taken back in TearDown().
        SetPreiseUhr([] { return QDate(2024, 5, 17); });
        RegisterBillingCoreClasses();
        dm.reset(CreateDataModule<TDMKehrPreiseStatistik>());
        // The default handler only records. A test that needs more replaces it, and has to keep
        // the append if it calls objekte() afterwards.
        dm->OnFortschritt = [this](const QString& objekt, int prozent) {
            fortschritt.append({objekt, prozent});
        };
        // Stored sums that no run would write; 2022 keeps its empty counts, so that a cap run on 2023 prices
        // it first.
        sql(QStringLiteral(
            "UPDATE OBJEKT_JAHR_RECH SET BETRAG0 = 999, BETRAG1 = 999, ANZ1 = 99 WHERE JAHR <> 2022"));
    }
    void TearDown() override
    {
        // The rollback removes the results of the run and the 999 values of SetUp(), so the next
        // test starts from the committed rows. The check for null is needed because the window
        // fixture has already released the module.
        if (dm && dm->Trans->Active()) dm->Trans->Rollback();
        dm.reset();
        // The global settings are put back only after the module is gone.
        SetPreiseUhr(nullptr);
        Leistungsfilter() = {};
        ClearOptions();
        SetConfiguredLand(-1);
        ModuleDatabaseTest::TearDown();
    }

    // Executes a statement in the module's transaction, so that the next run sees the change and
    // the rollback in TearDown() discards it. A statement run on temp->db() would outlive the test
    // instead.
    void sql(const QString& text)
    {
        if (!dm->Trans->Active()) dm->Trans->StartTransaction();
        fb::testing::seenIn(connection->DB(), *dm->Trans, text);
    }
    // Reads in the module's transaction and therefore sees uncommitted results. Use committed()
    // where the test is about what others can see.
    QVariantList seen(const QString& text)
    {
        if (!dm->Trans->Active()) dm->Trans->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *dm->Trans, text);
    }
    QVariant wert(const char* objekt, int jahr, const char* spalte)
    {
        return seen(QStringLiteral("SELECT %1 FROM OBJEKT_JAHR_RECH WHERE OBJEKT = '%2' AND JAHR = %3")
                        .arg(QString::fromLatin1(spalte), QString::fromLatin1(objekt))
                        .arg(jahr))
            .value(0);
    }
    // Drops the percent values and keeps the order, so a comparison also checks the sequence in
    // which the properties were handled.
    QStringList objekte() const
    {
        QStringList liste;
        for (const auto& [objekt, prozent] : fortschritt)
            liste << objekt;
        return liste;
    }
};

} // namespace

// Checks the stored sums twice: against a second engine that prices A1 on its own, and against
// figures worked out by hand. The hand figures are needed because the run and the second engine
// could otherwise agree on the same wrong amount.
TEST_F(KehrPreiseStatistikTest, TheSumsAreTheEnginesCategorySumsAndTheCountsThoseOfTheProcedure)
{
    dm->Execute(2024, QVariant(), false);

    // A3 has no statistics row; A2 no previous year and is listed all the same.
    EXPECT_EQ(objekte(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A4")}));

    std::unique_ptr<TDMPreise> engine(CreateDataModule<TDMPreise>());
    // The engine works in the module's transaction so that both calculate from the same rows,
    // including the uncommitted ones.
    engine->SetTransaction(dm->Trans);
    engine->SetReadTransaction(dm->Trans);
    // January to December, since the statistics hold the sums of a full year.
    engine->SetVonMonat(1);
    engine->SetBisMonat(12);
    engine->Probemodus = true;
    engine->SetJahr(2024);
    Currency netto, ust, brutto;
    // The category sums read below are those of this calculation, so it has to succeed before the
    // loop starts.
    ASSERT_TRUE(engine->CalcObjekt(QStringLiteral("A1"), netto, ust, brutto));
    // Indexed by category 0 to 5: KS40 three times is 120, KV15 once 15, KM30 once 30 and KX7 once
    // 7. A1 has no item of category 4 and nothing under 0.
    const double erwartet[] = {0, 120, 15, 30, 0, 7};
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE(k);
        Currency anzahl, betrag;
        engine->GetKategorieSumme(k, anzahl, betrag);
        // Kept in a local variable because wert() takes a plain pointer, which must stay valid
        // during the call.
        const QByteArray spalte = QByteArray("BETRAG") + QByteArray::number(k);
        EXPECT_DOUBLE_EQ(wert("A1", 2024, spalte.constData()).toDouble(), betrag.toDouble());
        EXPECT_DOUBLE_EQ(betrag.toDouble(), erwartet[k]);
        // Categories without an amount are left out, as the count is required to be above zero
        // further down. For A1 this leaves 1, 2, 3 and 5.
        if (k > 0 && erwartet[k] > 0) {
            const QVariant cnt =
                seen(QStringLiteral("SELECT CNT FROM Get_KehrungNachArt('A1', 2024, %1)").arg(k)).value(0);
            const QByteArray anz = QByteArray("ANZ") + QByteArray::number(k);
            EXPECT_EQ(wert("A1", 2024, anz.constData()).toInt(), cnt.toInt());
            // Without this line a count of 0 on both sides would pass as agreement.
            EXPECT_GT(cnt.toInt(), 0);
        }
    }
    // A2 has one sweep, in July: 1 x 40. A4 has two, in January and June: 2 x 40 = 80 with a count
    // of 2.
    EXPECT_DOUBLE_EQ(wert("A2", 2024, "BETRAG1").toDouble(), 40);
    EXPECT_DOUBLE_EQ(wert("A4", 2024, "BETRAG1").toDouble(), 80);
    EXPECT_EQ(wert("A4", 2024, "ANZ1").toInt(), 2);
    // Another year is not touched.
    EXPECT_DOUBLE_EQ(wert("A1", 2023, "BETRAG1").toDouble(), 999);
    // The list is filled by a cap run only; this run was started with the cap switched off.
    EXPECT_TRUE(dm->GeaenderteObjekte().isEmpty());
}

// Looks at the module's own dataset after a run. A2 has only 2024 and must show empty fields, not
// zeros, while A1 has a 2023 whose stored count is the 99 from SetUp().
TEST_F(KehrPreiseStatistikTest, ThePreviousYearColumnsAreEmptyWithoutThatYear)
{
    dm->Execute(2024, QVariant(), false);
    TZPDataSet* m = dm->TAMaster;
    ASSERT_TRUE(m->Locate(QStringLiteral("OBJEKT"), QStringLiteral("A2")));
    EXPECT_TRUE(m->FieldByName(QStringLiteral("BETRAGVORJAHR"))->IsNull());
    EXPECT_TRUE(m->FieldByName(QStringLiteral("ANZVORJAHR"))->IsNull());
    ASSERT_TRUE(m->Locate(QStringLiteral("OBJEKT"), QStringLiteral("A1")));
    EXPECT_FALSE(m->FieldByName(QStringLiteral("ANZVORJAHR"))->IsNull());
}

// An invalid QVariant as pool means all properties, as in the other tests, whereas -1 means that a
// pool was asked for but none chosen. The two must not be mixed up: -1 has to leave every row as
// it was.
TEST_F(KehrPreiseStatistikTest, APoolRunTouchesOnlyThePoolsPropertiesAndPoolMinusOneNone)
{
    const struct
    {
        const char* fall;
        QVariant pool;
        QStringList objekte;
    } faelle[] = {
        {"the pool", 8601, {QStringLiteral("A2")}},
        {"no pool chosen", -1, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The list would otherwise still hold the properties of the previous case.
        fortschritt.clear();
        dm->Execute(2024, f.pool, false);
        EXPECT_EQ(objekte(), f.objekte);
        // 999 is the value from SetUp(), so finding it again proves that the run did not write the
        // row.
        EXPECT_DOUBLE_EQ(wert("A2", 2024, "BETRAG1").toDouble(), f.objekte.isEmpty() ? 999 : 40);
        EXPECT_DOUBLE_EQ(wert("A1", 2024, "BETRAG1").toDouble(), 999);
        EXPECT_DOUBLE_EQ(wert("A4", 2024, "BETRAG1").toDouble(), 999);
        // The rollback also takes away the 999 values, which SetUp() wrote in this transaction.
        // They are set again so that the next case can tell touched rows from untouched ones.
        dm->Trans->Rollback();
        dm->Trans->StartTransaction();
        sql(QStringLiteral(
            "UPDATE OBJEKT_JAHR_RECH SET BETRAG0 = 999, BETRAG1 = 999, ANZ1 = 99 WHERE JAHR <> 2022"));
    }
}

// The callback comes once per property, so 250 calls share the 101 values from 0 to 100 and some
// percents occur more than once. What must hold is that no value is skipped, none goes backwards,
// and the run starts at 0 and ends at 100.
TEST_F(KehrPreiseStatistikTest, TwoHundredFiftyPropertiesReportEveryPercentOnce)
{
    // No fixture property has the year 2030, so the run meets exactly these 250. LPAD makes the
    // order by text equal to the order by number; without it P99 would come after P249 and the
    // last entry would be another one.
    sql(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 250) DO BEGIN "
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) VALUES (20000 + :I, "
        "'P' || LPAD(:I, 3, '0'), 'K1', 8501, '0', 'J'); "
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG, MODUS, PREISKLASSE, ALIQUOT, "
        "JAHRESABSCHLUSS) VALUES (30000 + :I, 'P' || LPAD(:I, 3, '0'), 2030, 'K1', 'N', 0, 0, 'N', 'N'); "
        "I = I + 1; END END"));
    dm->Execute(2030, QVariant(), false);
    ASSERT_EQ(fortschritt.size(), 250);
    QSet<int> prozente;
    // Below the lowest percent, so that the first value 0 passes the comparison.
    int vorher = -1;
    for (const auto& [objekt, prozent] : fortschritt) {
        EXPECT_GE(prozent, vorher);
        vorher = prozent;
        prozente.insert(prozent);
    }
    // 101 different values, together with the first being 0, the last 100 and no step back, mean
    // that each whole percent was reported.
    EXPECT_EQ(prozente.size(), 101);
    EXPECT_EQ(fortschritt.first().second, 0);
    EXPECT_EQ(fortschritt.last(), (std::pair{QStringLiteral("P249"), 100}));
}

// Abbrechen() does not break off in the middle: the property being handled is still priced and
// written, and only the following ones are left out. A2 therefore holds its 40 and A4 still the
// 999 from SetUp().
TEST_F(KehrPreiseStatistikTest, ACancelInTheSecondCallbackLeavesTheThirdPropertyAlone)
{
    dm->OnFortschritt = [this](const QString& objekt, int prozent) {
        fortschritt.append({objekt, prozent});
        // Called from inside Execute(), which is how the flag is raised while the run is going on.
        if (fortschritt.size() == 2) dm->Abbrechen();
    };
    dm->Execute(2024, QVariant(), false);
    EXPECT_EQ(objekte(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_DOUBLE_EQ(wert("A2", 2024, "BETRAG1").toDouble(), 40);
    EXPECT_DOUBLE_EQ(wert("A4", 2024, "BETRAG1").toDouble(), 999);
    // The next run starts without the flag.
    fortschritt.clear();
    dm->OnFortschritt = [this](const QString& objekt, int prozent) { fortschritt.append({objekt, prozent}); };
    dm->Execute(2024, QVariant(), false);
    // A1, A2 and A4 again, so the cancel did not carry over into the second run.
    EXPECT_EQ(fortschritt.size(), 3);
}

// Follows one value through the whole cycle: 555 is committed, the run writes 40 into its own
// transaction only, Undo() brings 555 back, and after a second run Save() makes the 40 visible to
// others.
TEST_F(KehrPreiseStatistikTest, NothingIsCommittedBeforeSaveUndoDiscardsTheRun)
{
    // SetUp() has changed the same rows without committing. Firebird would report a conflict if
    // another transaction updated them now, so this one has to end first.
    dm->Trans->Rollback();
    fb::testing::execute(temp->db(),
                         QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET BETRAG1 = 555 WHERE OBJEKT = 'A2'"));
    // Started only after the 555 has been written, so that the module's transaction sees it.
    dm->Trans->StartTransaction();
    dm->Execute(2024, QVariant(), false);
    EXPECT_EQ(committed(QStringLiteral("SELECT BETRAG1 FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'A2'")),
              QVariantList{555});
    // Set before the call, so that a question asked by Undo() is answered with OK.
    answer = mrOk;
    dm->Undo();
    EXPECT_DOUBLE_EQ(wert("A2", 2024, "BETRAG1").toDouble(), 555);

    dm->Execute(2024, QVariant(), false);
    dm->Save();
    // The cast makes the stored amount an integer that compares equal to the 40 in the list.
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT CAST(BETRAG1 AS INTEGER) FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'A2'")),
              QVariantList{40});
}

// D1 cost 120.00 in 2022 and may cost 125.00 in 2023, but comes to 130.00. The cap is written as
// an extra item with the tariff KDeckel and the amount -5.00; the normal items stay as they are.
TEST_F(KehrPreiseStatistikTest, TheCapRunListsTheCappedProperties)
{
    dm->Execute(2023, QVariant(), true);
    // A1 has no 2022 to compare with: its cap line says the counts differ.
    EXPECT_EQ(dm->GeaenderteObjekte(), (QStringList{QStringLiteral("A1"), QStringLiteral("D1")}));
    EXPECT_EQ(seen(QStringLiteral("SELECT CAST(L.PAUSCHALE AS NUMERIC(9,2)) FROM VW_LEISTUNG L WHERE "
                                  "L.OBJEKT = 'D1' AND L.JAHR = 2023 AND L.TARIF = 'KDeckel'")),
              QVariantList{-5.0});
    // The sums are written with the cap.
    EXPECT_DOUBLE_EQ(wert("D1", 2023, "BETRAG1").toDouble(), 130);
    EXPECT_DOUBLE_EQ(wert("D1", 2023, "BETRAG4").toDouble(), -5);
    // Without the cap nothing is capped.
    dm->Trans->Rollback();
    dm->Trans->StartTransaction();
    dm->Execute(2023, QVariant(), false);
    // The second run also has to empty the list that the first one filled.
    EXPECT_TRUE(dm->GeaenderteObjekte().isEmpty());
    EXPECT_TRUE(
        seen(QStringLiteral("SELECT L.KBID FROM VW_LEISTUNG L WHERE L.OBJEKT = 'D1' AND L.TARIF = 'KDeckel'"))
            .isEmpty());
}

namespace {

// The pool dialog: OK, and the keys it was given.
class TPoolDialogAttrappe : public QObject, public IObjektpoolDialog
{
public:
    explicit TPoolDialogAttrappe(QObject* parent) : QObject(parent) {}
    // The record is static because the window creates the dialog itself through the registered
    // factory, so the test never holds the object. The values outlive each dialog and are cleared
    // in SetUp().
    static inline QStringList keys;
    static inline QString keyField;
    static inline int shown = 0;
    bool Execute() override
    {
        ++shown;
        // Stands for a user who confirms with OK.
        return true;
    }
    // Records nothing: if the window handed over its properties this way, keys would stay empty
    // and the test would fail.
    void AddObjekte(data::DataSet*, const QString&) override {}
    void AddObjekteListe(const QStringList& Lines, const QString& KeyField) override
    {
        keys = Lines;
        keyField = KeyField;
    }
};

// Runs the same data through the window. The window brings its own module and transaction, so dm
// is released and reading goes through wertImFenster().
class KehrPreiseStatistikFensterTest : public KehrPreiseStatistikTest
{
public:
    std::unique_ptr<TFOKehrPreiseStatistik> window;

    void SetUp() override
    {
        KehrPreiseStatistikTest::SetUp();
        TPoolDialogAttrappe::keys.clear();
        TPoolDialogAttrappe::keyField.clear();
        TPoolDialogAttrappe::shown = 0;
        RegisterShellPart<IObjektpoolDialog>(
            QStringLiteral("TDLGObjektpool"),
            [](QWidget* p) -> IObjektpoolDialog* { return new TPoolDialogAttrappe(p); });
        oeffnen();
    }
    // Makes a new window and is called again by tests that change the federal state, because the
    // window decides on the cap box when it is created. The earlier window and dm must be gone
    // before the UPDATE, as their transactions may hold uncommitted changes to the same rows. A
    // failed ASSERT leaves only this method, not the calling test.
    void oeffnen()
    {
        window.reset(TFOVater::CreateForm<TFOKehrPreiseStatistik>());
        // The window's module works in its own transaction: the test reads through it.
        dm.reset();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        TDMKehrPreiseStatistik* m = window->Module();
        ASSERT_NE(m, nullptr);
        // The run works in this transaction, so the 999 values have to be written in it to be seen
        // there.
        if (!m->Trans->Active()) m->Trans->StartTransaction();
        fb::testing::seenIn(
            connection->DB(), *m->Trans,
            QStringLiteral(
                "UPDATE OBJEKT_JAHR_RECH SET BETRAG0 = 999, BETRAG1 = 999, ANZ1 = 99 WHERE JAHR <> 2022"));
    }
    void TearDown() override
    {
        RegisterShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), {});
        // The run's results are dropped before the window goes, then the base class resets the
        // global settings. With dm null, its own rollback is skipped.
        if (window && window->Module()) window->Module()->Trans->Rollback();
        window.reset();
        KehrPreiseStatistikTest::TearDown();
    }
    // Counterpart of wert() for the window's module: it sees what the run wrote before anything is
    // saved.
    QVariant wertImFenster(const char* objekt, int jahr, const char* spalte)
    {
        TDMKehrPreiseStatistik* m = window->Module();
        if (!m->Trans->Active()) m->Trans->StartTransaction();
        return fb::testing::seenIn(
                   connection->DB(), *m->Trans,
                   QStringLiteral("SELECT %1 FROM OBJEKT_JAHR_RECH WHERE OBJEKT = '%2' AND JAHR = %3")
                       .arg(QString::fromLatin1(spalte), QString::fromLatin1(objekt))
                       .arg(jahr))
            .value(0);
    }
};

} // namespace

// Checks the state before any run: year, choice of properties, and which controls are shown. The
// second half opens the window again for another federal state.
TEST_F(KehrPreiseStatistikFensterTest, TheWindowStartsOnTheWorkingYearAndAllProperties)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preisstatistik aktualisieren"));
    EXPECT_EQ(window->EDJahr()->value(), 2024);
    EXPECT_EQ(window->EDJahr()->minimum(), 1998);
    EXPECT_EQ(window->EDJahr()->maximum(), 2100);
    EXPECT_TRUE(window->RBAlle()->isChecked());
    EXPECT_FALSE(window->EDPool()->isVisible());
    EXPECT_TRUE(window->CBDeckelung()->isVisible());
    EXPECT_FALSE(window->BtnAbbruch()->isVisible());
    EXPECT_EQ(window->EDPool()->toolTip(), QStringLiteral("Name des Pools"));
    // The check returns a list of faults, so an empty list means that none was found. It is
    // repeated after the pool field appears, since that changes the layout.
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());

    window->RBPool()->click();
    EXPECT_TRUE(window->EDPool()->isVisible());
    // The list of pools has to be open once the pool choice is clicked, otherwise the field would
    // have nothing to offer.
    EXPECT_TRUE(window->Module()->TAPool->Active());
    EXPECT_TRUE(window->Module()->TAPool->Locate(QStringLiteral("BEZEICHNUNG"), QStringLiteral("Nur A2")));
    // Nothing is chosen before the user chooses.
    EXPECT_EQ(window->EDPool()->Text(), QString());
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    layouttest::SaveScreenshot(window.get(), QStringLiteral("TFOKehrPreiseStatistik"));

    // Another federal state: no cap box, decided when the window is made.
    SetConfiguredLand(5);
    oeffnen();
    EXPECT_FALSE(window->CBDeckelung()->isVisible());
    // isVisible() is also false when a parent is hidden. isVisibleTo() leaves the window's own
    // state out and shows that the box itself is hidden.
    EXPECT_FALSE(window->CBDeckelung()->isVisibleTo(window.get()));
}

// click() returns only when the run is over, so the checks see the final state: the run button
// back, the cancel button hidden and the close button enabled.
TEST_F(KehrPreiseStatistikFensterTest, DurchfuehrenRunsShowsTheProgressAndEndsWithTheMessage)
{
    window->BtnDurchfuehren()->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fertig! - Bitte jetzt speichern!")});
    EXPECT_EQ(window->Fortschritt()->value(), 100);
    // The label keeps the last property handled, which is A4 because A3 has no statistics row.
    EXPECT_EQ(window->LblObjekt()->text(), QStringLiteral("A4"));
    EXPECT_TRUE(window->BtnDurchfuehren()->isVisible());
    EXPECT_FALSE(window->BtnAbbruch()->isVisible());
    EXPECT_TRUE(window->BtnSchliessen()->isEnabled());
    // A null pointer means that no override cursor is left on the stack, so a wait cursor cannot
    // stay behind after the run.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_DOUBLE_EQ(wertImFenster("A4", 2024, "BETRAG1").toDouble(), 80);
    // Without the cap there are no changed properties to offer for a pool.
    EXPECT_EQ(TPoolDialogAttrappe::shown, 0);
}

// Choosing the pool option without naming a pool must not fall back to all properties. The run
// still ends with the normal message but changes nothing, and the second part shows that a named
// pool then works in the same window.
TEST_F(KehrPreiseStatistikFensterTest, APoolChoiceWithoutPoolSelectsNothing)
{
    window->RBPool()->click();
    window->BtnDurchfuehren()->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fertig! - Bitte jetzt speichern!")});
    EXPECT_DOUBLE_EQ(wertImFenster("A2", 2024, "BETRAG1").toDouble(), 999);

    // The box list collects over the whole test, so the first message is removed before the second
    // run.
    boxes.clear();
    window->EDPool()->SetText(QStringLiteral("Nur A2"));
    window->BtnDurchfuehren()->click();
    EXPECT_DOUBLE_EQ(wertImFenster("A2", 2024, "BETRAG1").toDouble(), 40);
    EXPECT_DOUBLE_EQ(wertImFenster("A4", 2024, "BETRAG1").toDouble(), 999);
}

// 2023 is the year with the cap case. The question about the pool comes before the closing
// message, and the dialog receives the same two properties that the module lists after a cap run.
TEST_F(KehrPreiseStatistikFensterTest, CappedPropertiesReachThePoolDialog)
{
    window->EDJahr()->setValue(2023);
    window->CBDeckelung()->setChecked(true);
    // The answer has to be in place before the click, because the question is asked while the run
    // is still inside it.
    answer = mrYes;
    window->BtnDurchfuehren()->click();
    EXPECT_EQ(
        boxes,
        (QStringList{QStringLiteral("Sollen alle geänderten Objekte in ein Objektpool geschrieben werden?"),
                     QStringLiteral("Fertig! - Bitte jetzt speichern!")}));
    EXPECT_EQ(TPoolDialogAttrappe::shown, 1);
    EXPECT_EQ(TPoolDialogAttrappe::keys, (QStringList{QStringLiteral("A1"), QStringLiteral("D1")}));
    EXPECT_EQ(TPoolDialogAttrappe::keyField, QStringLiteral("OBJEKT"));
}

// A hidden box can still be ticked by code, so the tick alone must not lead to a cap. The run has
// to respect the state as well: D1 gets no amount in category 4 and no question about a pool
// appears.
TEST_F(KehrPreiseStatistikFensterTest, ACarinthianBoxTickedInAnotherStateWritesNoCap)
{
    SetConfiguredLand(5);
    oeffnen();
    window->EDJahr()->setValue(2023);
    window->CBDeckelung()->setChecked(true);
    // With this answer a question would have led to the dialog, so the count of 0 below shows that
    // none was asked.
    answer = mrYes;
    window->BtnDurchfuehren()->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fertig! - Bitte jetzt speichern!")});
    EXPECT_EQ(TPoolDialogAttrappe::shown, 0);
    EXPECT_DOUBLE_EQ(wertImFenster("D1", 2023, "BETRAG4").toDouble(), 0);
}

TEST_F(KehrPreiseStatistikFensterTest, AbbruchFinishesThePropertyAndEndsWithTheMessage)
{
    // Heard in the event processing after the first property.
    QTimer::singleShot(0, window.get(), [this] {
        EXPECT_TRUE(window->BtnAbbruch()->isVisible());
        EXPECT_FALSE(window->BtnSchliessen()->isEnabled());
        window->BtnAbbruch()->click();
    });
    window->BtnDurchfuehren()->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fertig! - Bitte jetzt speichern!")});
    // A1 was finished with 3 x 40 = 120 before the cancel took effect, and A2 still has the 999
    // written by oeffnen().
    EXPECT_DOUBLE_EQ(wertImFenster("A1", 2024, "BETRAG1").toDouble(), 120);
    EXPECT_DOUBLE_EQ(wertImFenster("A2", 2024, "BETRAG1").toDouble(), 999);
    EXPECT_FALSE(window->BtnAbbruch()->isVisible());
}
