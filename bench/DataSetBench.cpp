// Opening and walking 100,000 records of ten mixed columns: the data set against a loop over the plain
// statement cursor on the same query. Each reads every field of every row by name. The export of the
// same records through the delimited text writer into a file follows.
#include "bench/BenchSize.h"
#include "components/files/ZPAsciiWriter.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times several ways of reading one generated table and exporting it, so that their rates can be
// set side by side. The fixture fills the table BENCH once, and the benchmark functions run the
// same SELECT against it, each round in a read-only transaction of its own. The raw variants drive
// a statement by hand; the data set variants go through openAll, either walking every field or
// only opening and counting. main calls the fixture before the benchmarks run, which keeps
// creating and filling the table out of the measured times.
const int kRows = BenchSize(100000, 1000);

const QString kSelect =
    QStringLiteral("SELECT ID, NAME, ORT, PLZ, BETRAG, MENGE, PREIS, DATUM, AKTIV, NOTIZ FROM BENCH");
// Fields are looked up by these names, so each must also appear in the column list of kSelect; a
// column added to only one of the two is either not read or not found.
const QStringList kNames = {QStringLiteral("ID"),    QStringLiteral("NAME"),   QStringLiteral("ORT"),
                            QStringLiteral("PLZ"),   QStringLiteral("BETRAG"), QStringLiteral("MENGE"),
                            QStringLiteral("PREIS"), QStringLiteral("DATUM"),  QStringLiteral("AKTIV"),
                            QStringLiteral("NOTIZ")};

// The database lives in a function-local static, so it is created on the first call and shared by
// all benchmarks afterwards. The flag beside it keeps the table from being created a second time.
fb::testing::TempDatabase& database()
{
    static fb::testing::TempDatabase temp(QStringLiteral("bench.fdb"));
    static bool filled = false;
    if (!filled) {
        fb::Database& db = temp.db();
        db.executeImmediate(QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NAME "
                                           "VARCHAR(40), ORT VARCHAR(30), PLZ CHAR(4), "
                                           "BETRAG DOUBLE PRECISION, MENGE SMALLINT, PREIS NUMERIC(9,2), "
                                           "DATUM DATE, AKTIV CHAR(1), NOTIZ VARCHAR(100))"));
        // The rows are generated inside the server by one block instead of one statement per row.
        // Row 3, for example, gets ORT 'Wien', PLZ '1003', BETRAG 3.75, MENGE 3, DATUM 2015-01-04
        // and AKTIV 'N'. PLZ stays between 1000 and 9999, so it fits CHAR(4).
        db.executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO BENCH VALUES (:I, 'Kunde Nummer ' || :I, IIF(MOD(:I, 3) = 0, 'Wien', "
                "'Salzburg'), "
                "CAST(CAST(MOD(:I, 9000) + 1000 AS INTEGER) AS VARCHAR(4)), :I * 1.25, MOD(:I, 100), :I / "
                "7.0, CAST('2015-01-01' AS TIMESTAMP) + MOD(:I, 3650), "
                "IIF(MOD(:I, 2) = 0, 'J', 'N'), 'Bemerkung zum Datensatz ' || :I); I = I + 1; END END")
                .arg(kRows));
        filled = true;
    }
    return temp;
}

// The baseline for DataSetWalk. Transaction start, prepare and commit lie inside the timed loop,
// as they do there, so both sides carry the same overhead.
void RawCursor(benchmark::State& state)
{
    fb::Database& db = database().db();
    std::int64_t rows = 0;
    for (auto _ : state) {
        fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
        fb::Statement st(db, tr);
        st.prepare(kSelect);
        st.execute();
        while (st.fetch()) {
            // DoNotOptimize keeps the compiler from dropping reads whose results nobody uses.
            for (const QString& name : kNames)
                benchmark::DoNotOptimize(st.value(name));
            ++rows;
        }
        tr.commit();
    }
    // The row count adds up over all rounds, and kIsRate divides it by the measured time; counting
    // one round only would make the rate too low.
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Shared by the data set benchmarks so that they open the query identically. The caller keeps
// ownership of the database and the transaction, and both must outlive the open data set.
template <typename DataSetClass> void openAll(DataSetClass& ds, fb::Database& db, fb::Transaction& tr)
{
    ds.SetDatabase(&db);
    ds.SetTransaction(&tr);
    ds.SetSelectSQL(kSelect);
    // Puts the fetching of the whole result into Open, which DataSetFetchOnly relies on: it reads
    // the row count right after opening, without moving through the rows.
    ds.SetFetchAllOnOpen(true);
    ds.Open();
}

template <typename DataSetClass> void DataSetWalk(benchmark::State& state)
{
    fb::Database& db = database().db();
    std::int64_t rows = 0;
    for (auto _ : state) {
        fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
        DataSetClass ds;
        openAll(ds, db, tr);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            for (const QString& name : kNames)
                benchmark::DoNotOptimize(ds.FieldByName(name)->Value());
            ++rows;
        }
        // The data set is closed while its transaction is still active; the commit comes after.
        ds.Close();
        tr.commit();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

template <typename DataSetClass> void DataSetFetchOnly(benchmark::State& state)
{
    fb::Database& db = database().db();
    std::int64_t rows = 0;
    for (auto _ : state) {
        fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
        DataSetClass ds;
        openAll(ds, db, tr);
        rows += ds.ViewCount();
        ds.Close();
        tr.commit();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The counterpart of DataSetFetchOnly: rows are fetched and counted but no value is asked for. Its
// distance from RawCursor shows what reading the fields by name costs.
void RawFetchOnly(benchmark::State& state)
{
    fb::Database& db = database().db();
    std::int64_t rows = 0;
    for (auto _ : state) {
        fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
        fb::Statement st(db, tr);
        st.prepare(kSelect);
        st.execute();
        while (st.fetch())
            ++rows;
        tr.commit();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
// The CSV export of the writer: header and 100,000 record lines of ten columns, saved in Windows-1252.
void AsciiWriterExport(benchmark::State& state)
{
    fb::Database& db = database().db();
    QTemporaryDir dir;
    std::int64_t rows = 0;
    for (auto _ : state) {
        fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
        fb::FibDataSet ds;
        openAll(ds, db, tr);
        // Declared after the data set and before the writer, so that destruction runs writer,
        // source, data set and neither holds a pointer to something already gone.
        data::DataSource source;
        source.SetDataSet(&ds);
        TZPAsciiWriter writer;
        writer.SetDataSource(&source);
        writer.SetTrennFeld(QStringLiteral(";"));
        writer.SetTrennSatz(QStringLiteral("(Return)"));
        writer.SetFilename(dir.filePath(QStringLiteral("export.csv")));
        writer.Execute();
        writer.SaveToFile();
        // The header is one of the lines and is no record: 100,001 lines count as 100,000 records.
        rows += writer.Lines().size() - 1;
        ds.Close();
        tr.commit();
    }
    state.counters["records/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
// The number of rounds is fixed, since the library would otherwise choose it itself. Real time is
// used because CPU time of this thread would leave out any waiting for the database or the disk.
BENCHMARK(AsciiWriterExport)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(3, 1))->UseRealTime();

BENCHMARK(RawFetchOnly)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(3, 1))->UseRealTime();
BENCHMARK_TEMPLATE(DataSetFetchOnly, fb::FibDataSet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(3, 1))
    ->UseRealTime();

} // namespace

BENCHMARK(RawCursor)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(5, 1))->UseRealTime();
BENCHMARK_TEMPLATE(DataSetWalk, fb::FibDataSet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(5, 1))
    ->UseRealTime();
BENCHMARK_TEMPLATE(DataSetWalk, TZPDataSet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(5, 1))
    ->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Called for its side effect: without it, the first benchmark to run would carry the filling
    // of the table in its time.
    database();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
