// The server function library in SQL over 1,000,000 rows with the embedded engine, beside built-in SQL
// over the same rows: the schedule count against CHAR_LENGTH (as a ratio), the line price against the
// plain sum of its columns (in lines per second). Needs the built library in Firebird's UDF folder
// (scripts/install-udf).

#include "platform/core/BuildPaths.h"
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
    QFile file(ruvexa::BuildSourceDir() + QStringLiteral("/database/15-functions/02-serverfunctions.sql"));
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

// 1000 different invoice lines over all tariff types, crossed with the 1000 base rows to a million.
void createLines(fb::Database& db)
{
    db.executeImmediate(QStringLiteral(
        "CREATE TABLE BENCH_LINE_BASE (TARIFTYP INTEGER, ISBRUTTO INTEGER, MONATE INTEGER, HLPREIS DOUBLE "
        "PRECISION, "
        "NLPREIS DOUBLE PRECISION, MINDESTPREIS DOUBLE PRECISION, STK DOUBLE PRECISION, GM DOUBLE PRECISION, "
        "ANZAHL DOUBLE PRECISION, ZUSCHLAG DOUBLE PRECISION)"));
    db.executeImmediate(QStringLiteral(
        "CREATE TABLE BENCH_LINE (TARIFTYP INTEGER, ISBRUTTO INTEGER, MONATE INTEGER, HLPREIS DOUBLE "
        "PRECISION, "
        "NLPREIS DOUBLE PRECISION, MINDESTPREIS DOUBLE PRECISION, STK DOUBLE PRECISION, GM DOUBLE PRECISION, "
        "ANZAHL DOUBLE PRECISION, ZUSCHLAG DOUBLE PRECISION)"));
    db.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; "
        "BEGIN WHILE (I < 1000) DO BEGIN "
        "INSERT INTO BENCH_LINE_BASE VALUES (MOD(:I, 23) + 100 * MOD(:I / 23, 2), MOD(:I, 4), MOD(:I, 12) + "
        "1, "
        "MOD(:I * 37, 10000) / 100.0, MOD(:I * 11, 3000) / 100.0, MOD(:I, 7), MOD(:I, 3) + 1, MOD(:I, 6), "
        "MOD(:I, 5) + 1, MOD(:I, 21) - 5); I = I + 1; END END"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO BENCH_LINE SELECT L.* FROM BENCH_LINE_BASE L CROSS JOIN BENCH_BASE B"));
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

double sumOfDouble(const QString& sql)
{
    fb::Transaction tr(g_db->db());
    return fb::Statement::selectRow(g_db->db(), tr, sql).value(0).toDouble();
}

void BM_GetNewPreis(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sumOfDouble(QStringLiteral("SELECT SUM(f_GetNewPreis(TARIFTYP, ISBRUTTO, MONATE, HLPREIS, "
                                       "NLPREIS, MINDESTPREIS, STK, GM, ANZAHL, "
                                       "ZUSCHLAG)) FROM BENCH_LINE")));
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_PlainLineSum(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sumOfDouble(QStringLiteral("SELECT SUM(TARIFTYP + ISBRUTTO + MONATE + HLPREIS + NLPREIS + "
                                       "MINDESTPREIS + STK + GM + ANZAHL + "
                                       "ZUSCHLAG) FROM BENCH_LINE")));
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_GetNewPreisDirect(benchmark::State& state)
{
    int type = 0, isBrutto = 1, monate = 12;
    double hl = 12.5, nl = 3.2, mindest = 5, stk = 2, gm = 3, anzahl = 4, zuschlag = 10;
    for (auto _ : state) {
        type = (type + 1) % 123;
        benchmark::DoNotOptimize(
            GetNewPreis(&type, &isBrutto, &monate, &hl, &nl, &mindest, &stk, &gm, &anzahl, &zuschlag));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CharLength)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetAnzahlKehrungen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IbUdfStrlen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetAnzahlKehrungenDirect);
BENCHMARK(BM_PlainLineSum)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetNewPreis)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetNewPreisDirect);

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
    createLines(g_db->db());
    // once through the table, so that both measurements read from the cache
    sumOf(QStringLiteral("SELECT COUNT(*) FROM BENCH_SCHEMA"));
    sumOf(QStringLiteral("SELECT COUNT(*) FROM BENCH_LINE"));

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
    const auto preis = recorder.seconds.find("BM_GetNewPreis/iterations:3");
    const auto plain = recorder.seconds.find("BM_PlainLineSum/iterations:3");
    if (preis != recorder.seconds.end() && plain != recorder.seconds.end())
        std::printf(
            "SUM(f_GetNewPreis(...)) over 1,000,000 lines: %.0f lines/s; plain arithmetic sum of the same "
            "columns: %.0f lines/s\n",
            1e6 / preis->second, 1e6 / plain->second);
    g_db.reset();
    benchmark::Shutdown();
    return 0;
}
