// The server function library in SQL over 1,000,000 rows with the embedded engine, beside a built-in
// function over the same rows; prints the ratio of the two. Needs the built library in Firebird's UDF
// folder (scripts/install-udf).

#include "serverfunctions/RVUdfLib.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<fb::testing::TempDatabase> g_db;

void declareFunctions(fb::Database& db)
{
    QFile file(QStringLiteral(RUVEXA_SOURCE_DIR "/database/udf/RVUdfLib.sql"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("RVUdfLib.sql fehlt");
    QString script = QString::fromUtf8(file.readAll());
    script.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    for (const QString& statement : script.split(u';'))
        if (!statement.trimmed().isEmpty()) db.executeImmediate(statement.trimmed());
}

// 1000 different schedules, crossed with themselves to a million rows.
void createSchedules(fb::Database& db)
{
    db.executeImmediate(QStringLiteral("CREATE TABLE BENCH_BASE (N INTEGER, S CHAR(12))"));
    db.executeImmediate(QStringLiteral("CREATE TABLE BENCH_SCHEMA (S CHAR(12))"));
    db.executeImmediate(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE S VARCHAR(12); "
                       "BEGIN WHILE (I < 1000) DO BEGIN S = ''; J = 0; "
                       "WHILE (J < 12) DO BEGIN S = S || SUBSTRING('TFSVFO2GF NT' FROM MOD(I * 7 + J * 13 + "
                       "I / 12, 12) + 1 FOR 1); "
                       "J = J + 1; END INSERT INTO BENCH_BASE (N, S) VALUES (:I, :S); I = I + 1; END END"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO BENCH_SCHEMA (S) SELECT A.S FROM BENCH_BASE A CROSS JOIN BENCH_BASE B"));
}

qint64 sumOf(const QString& sql)
{
    fb::Transaction tr(g_db->db());
    return fb::Statement::selectRow(g_db->db(), tr, sql).value(0).toLongLong();
}

void BM_GetAnzahlKehrungen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sumOf(QStringLiteral("SELECT SUM(f_GetAnzahlKehrungen(S)) FROM BENCH_SCHEMA")));
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_CharLength(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sumOf(QStringLiteral("SELECT SUM(CHAR_LENGTH(S)) FROM BENCH_SCHEMA")));
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// Firebird's own legacy function library on the same rows: what every external-function call costs
// in the engine, whatever the function does.
void BM_IbUdfStrlen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sumOf(QStringLiteral("SELECT SUM(ib_strlen(S)) FROM BENCH_SCHEMA")));
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// The function itself, called in this process as the programs call the library.
void BM_GetAnzahlKehrungenDirect(benchmark::State& state)
{
    const char* schedules[] = {"TTFFTTFFTTFF", "T           ", "NSVG2OFFFFFF", "FFFFFFFFFFFF"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetAnzahlKehrungen(schedules[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CharLength)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetAnzahlKehrungen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IbUdfStrlen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetAnzahlKehrungenDirect);

// Keeps the mean real time of every benchmark for the ratios printed at the end.
class Recorder : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_db = std::make_unique<fb::testing::TempDatabase>(QStringLiteral("bench.fdb"));
    declareFunctions(g_db->db());
    g_db->db().executeImmediate(
        QStringLiteral("DECLARE EXTERNAL FUNCTION ib_strlen CSTRING(32767) RETURNS INTEGER BY VALUE "
                       "ENTRY_POINT 'IB_UDF_strlen' MODULE_NAME 'ib_udf'"));
    createSchedules(g_db->db());
    // once through the table, so that both measurements read from the cache
    sumOf(QStringLiteral("SELECT COUNT(*) FROM BENCH_SCHEMA"));

    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const auto udf = recorder.seconds.find("BM_GetAnzahlKehrungen/iterations:3");
    const auto builtIn = recorder.seconds.find("BM_CharLength/iterations:3");
    const auto ibUdf = recorder.seconds.find("BM_IbUdfStrlen/iterations:3");
    if (udf != recorder.seconds.end() && builtIn != recorder.seconds.end() &&
        ibUdf != recorder.seconds.end()) {
        std::printf("f_GetAnzahlKehrungen / CHAR_LENGTH over 1,000,000 rows: %.2f (target below 2)\n",
                    udf->second / builtIn->second);
        std::printf("f_GetAnzahlKehrungen / ib_udf's strlen (the engine's cost of any external function "
                    "call): %.2f\n",
                    udf->second / ibUdf->second);
    }
    g_db.reset();
    benchmark::Shutdown();
    return 0;
}
