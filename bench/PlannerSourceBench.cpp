// Loading 10,000 appointments of 20 employees into the planner source, each with its employee's name
// from the resources data set: once with the data sets already read (the items alone), once with the
// data sets opened and read as well (what activating the employee calendar costs).
#include "bench/BenchSize.h"
#include "components/planmodel/ZPDBSource.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Measures how long a TZPDBSource takes to turn database rows into planner items. Both benchmarks
// use one temporary database, created and filled on first use, and each builds its own Calendar,
// which connects transaction, data sets, data sources and planner source without opening anything.
// PlannerLoadItems opens the data sets before the loop and switches only the source;
// PlannerOpenAndLoad closes them in each pass, so that reading them is timed too.
const int kAppointments = BenchSize(10000, 200);

// Tables and rows are made on the first call, and later calls return the same database. The flag
// is set only after the last statement.
fb::testing::TempDatabase& plannerDatabase()
{
    static fb::testing::TempDatabase temp(QStringLiteral("planner.fdb"));
    static bool filled = false;
    if (!filled) {
        fb::Database& db = temp.db();
        db.executeImmediate(QStringLiteral(
            "CREATE TABLE MITARBEITER (BEZEICHNUNG VARCHAR(1) NOT NULL PRIMARY KEY, TITELNAME VARCHAR(80))"));
        // The INSERT below names no columns, so its values must follow the order given here.
        db.executeImmediate(QStringLiteral(
            "CREATE TABLE TERMIN (ID INTEGER NOT NULL PRIMARY KEY, DATUM TIMESTAMP, BISDATUM TIMESTAMP, "
            "OBJEKT VARCHAR(20), ALLDAY SMALLINT, FARBE INTEGER, RICHTZEIT SMALLINT, MITARBEITER "
            "VARCHAR(1), TERMINTYP SMALLINT, DURCHGEFUEHRT CHAR(1), RECHID INTEGER, BEZEICHNUNG "
            "VARCHAR(40), TEXT VARCHAR(200), PERIODE SMALLINT, PARTEIID INTEGER, TITELNAME VARCHAR(80), "
            "ADRESSE VARCHAR(80), REMINDER SMALLINT)"));
        // The keys are the letters A to T, one for each of the 20 employees, and fit the
        // one-character column.
        db.executeImmediate(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20) DO BEGIN "
                           "INSERT INTO MITARBEITER VALUES (ASCII_CHAR(65 + :I), 'Mitarbeiter ' || :I); I = "
                           "I + 1; END END"));
        // Start and end get the same offset, so each appointment lasts one hour. I = 25 falls on
        // 26 January and belongs to employee F, as 65 + MOD(25, 20) = 70. The employees get equal
        // shares, 500 of 10,000 each.
        db.executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO TERMIN VALUES (:I, CAST('2026-01-01 07:00' AS TIMESTAMP) + MOD(:I, 365) + "
                "MOD(:I, 10) / 24.0, CAST('2026-01-01 08:00' AS TIMESTAMP) + MOD(:I, 365) + MOD(:I, 10) / "
                "24.0, 'W-' || :I, 0, MOD(:I, 7) * 1000, 2, ASCII_CHAR(65 + MOD(:I, 20)), 1, "
                "IIF(MOD(:I, 3) = 0, 'J', 'N'), NULL, 'Kehrung', 'Fang reinigen', 12, :I, 'Familie ' || :I, "
                "'Hauptstraße ' || :I, 15); I = I + 1; END END")
                .arg(kAppointments));
        filled = true;
    }
    return temp;
}

struct Calendar
{
    // A read-only transaction is enough, since both data sets only select. Nothing is opened here,
    // which leaves each benchmark to decide whether the reading falls inside its timed loop.
    Calendar() : tr(plannerDatabase().db(), fb::TransactionOptions::readOnlyCommitted())
    {
        termine.SetDatabase(&plannerDatabase().db());
        termine.SetTransaction(&tr);
        termine.SetSelectSQL(QStringLiteral("SELECT * FROM TERMIN ORDER BY DATUM"));
        // Both columns are timestamps, and a planner item needs the time of day besides the date.
        for (const char* name : {"DATUM", "BISDATUM"})
            termine.AddField<TZPDateField>(QString::fromUtf8(name))->SetWithTime(true);
        mitarbeiter.SetDatabase(&plannerDatabase().db());
        mitarbeiter.SetTransaction(&tr);
        mitarbeiter.SetSelectSQL(QStringLiteral("SELECT BEZEICHNUNG, TITELNAME FROM MITARBEITER"));
        srTermine.SetDataSet(&termine);
        srMitarbeiter.SetDataSet(&mitarbeiter);

        // The names on the right are columns of TERMIN and must match its CREATE TABLE. OBJEKT is
        // used twice, as title and as object.
        TZPDBFieldMappings& m = *source.FieldMappings();
        m.SetStartTimeField(QStringLiteral("DATUM"));
        m.SetEndTimeField(QStringLiteral("BISDATUM"));
        m.SetTitleField(QStringLiteral("OBJEKT"));
        m.SetObjektField(QStringLiteral("OBJEKT"));
        m.SetKeyField(QStringLiteral("ID"));
        m.SetAllDayEventField(QStringLiteral("ALLDAY"));
        m.SetColorField(QStringLiteral("FARBE"));
        m.SetBusyStatusField(QStringLiteral("RICHTZEIT"));
        m.SetResourceField(QStringLiteral("MITARBEITER"));
        m.SetKategorieIDField(QStringLiteral("TERMINTYP"));
        m.SetErledigtField(QStringLiteral("DURCHGEFUEHRT"));
        m.SetRechIDField(QStringLiteral("RECHID"));
        m.SetBezeichnungField(QStringLiteral("BEZEICHNUNG"));
        m.SetTextField(QStringLiteral("TEXT"));
        m.SetPeriodeField(QStringLiteral("PERIODE"));
        m.SetParteiIDField(QStringLiteral("PARTEIID"));
        m.SetNameField(QStringLiteral("TITELNAME"));
        m.SetAdresseField(QStringLiteral("ADRESSE"));
        m.SetReminderField(QStringLiteral("REMINDER"));
        // An appointment's MITARBEITER letter is looked up in BEZEICHNUNG here, and TITELNAME
        // supplies the name to show.
        source.ResourceFields()->SetIDField(QStringLiteral("BEZEICHNUNG"));
        source.ResourceFields()->SetNameField(QStringLiteral("TITELNAME"));
        source.SetDataSource(&srTermine);
        source.SetResourcesSource(&srMitarbeiter);
    }

    // Members are destroyed in reverse order: first the planner source, then the data sources, the
    // data sets and last the transaction they all work on. Keep this order when adding members.
    fb::Transaction tr;
    TZPDataSet termine, mitarbeiter;
    TZPDataSource srTermine, srMitarbeiter;
    TZPDBSource source;
};

void PlannerLoadItems(benchmark::State& state)
{
    Calendar c;
    // Set before Open, and only in this benchmark, where the rows are to be at hand before the
    // loop starts.
    c.termine.SetLoadToMem(true);
    c.termine.Open();
    c.mitarbeiter.Open();
    for (auto _ : state) {
        // Switching off is part of the measured time; it makes the next line load the items anew.
        c.source.SetActive(false);
        c.source.SetActive(true);
        if (c.source.Count() != kAppointments) state.SkipWithError("not every appointment was loaded");
    }
    state.counters["items"] = double(c.source.Count());
}
BENCHMARK(PlannerLoadItems)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(5, 1))->UseRealTime();

// Neither data set is opened in the loop: SetActive(true) has to see to that, and the count check
// would show if it did not.
void PlannerOpenAndLoad(benchmark::State& state)
{
    Calendar c;
    for (auto _ : state) {
        c.termine.Close();
        c.mitarbeiter.Close();
        c.source.SetActive(true);
        if (c.source.Count() != kAppointments) state.SkipWithError("not every appointment was loaded");
    }
    state.counters["items"] = double(c.source.Count());
}
// Wall-clock time, because the CPU time of this thread would leave out any waiting for the
// database.
BENCHMARK(PlannerOpenAndLoad)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(5, 1))->UseRealTime();

} // namespace

// Written out because the application object has to exist before the database is used, and so that
// the tables are filled before the first benchmark starts.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    plannerDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
