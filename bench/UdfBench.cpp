// The server functions in SQL over 1,000,000 rows with the embedded engine, beside built-in SQL over the
// same rows: the schedule count as a routine of the UDR module ("f_", the declarations of new databases)
// and as a legacy external function (declared here as "l_"), both against CHAR_LENGTH; the line price
// against the plain sum of its columns. The legacy calls cost ten times a routine's: they run over a tenth
// of the rows (100,000, each pass still a second long), so that the whole run stays under a minute; every
// figure is per row of its own table. Needs the built modules where Firebird loads them
// (scripts/install-udf).

#include "serverfunctions/RVUdfLib.h"

#include "bench/BenchSize.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<fb::testing::TempDatabase> g_db;

// The base rows of schedules and lines; crossed with themselves they give the rows of the statements.
const int kBasis = BenchSize(1000, 30);
const std::int64_t kZeilen = std::int64_t(kBasis) * kBasis;
// The rows of the legacy calls' tables: the base rows crossed with a tenth of them.
const int kBasisAlt = std::max(1, kBasis / 10);
const std::int64_t kZeilenAlt = std::int64_t(kBasis) * kBasisAlt;
const int kDurchlaeufe = BenchSize(3, 1);

void declareFunctions(fb::Database& db)
{
    fb::testing::runScriptFile(db, fb::testing::serverFunctionScript());
    QString legacy = fb::testing::scriptText(fb::testing::legacyServerFunctionScript());
    legacy.replace(QStringLiteral("DECLARE EXTERNAL FUNCTION f_"), QStringLiteral("DECLARE EXTERNAL FUNCTION l_"));
    fb::testing::runScript(db, legacy);
}

// 1000 different schedules, crossed with themselves to a million rows.
void createSchedules(fb::Database& db)
{
    db.executeImmediate(QStringLiteral("CREATE TABLE BENCH_BASE (N INTEGER, S CHAR(12))"));
    db.executeImmediate(QStringLiteral("CREATE TABLE BENCH_SCHEMA (S CHAR(12))"));
    db.executeImmediate(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE S VARCHAR(12); "
                       "BEGIN WHILE (I < %1) DO BEGIN S = ''; J = 0; "
                       "WHILE (J < 12) DO BEGIN S = S || SUBSTRING('TFSVFO2GF NT' FROM MOD(I * 7 + J * 13 + "
                       "I / 12, 12) + 1 FOR 1); "
                       "J = J + 1; END INSERT INTO BENCH_BASE (N, S) VALUES (:I, :S); I = I + 1; END END")
            .arg(kBasis));
    db.executeImmediate(
        QStringLiteral("INSERT INTO BENCH_SCHEMA (S) SELECT A.S FROM BENCH_BASE A CROSS JOIN BENCH_BASE B"));
    db.executeImmediate(QStringLiteral("CREATE TABLE BENCH_SCHEMA_ALT (S CHAR(12))"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO BENCH_SCHEMA_ALT (S) SELECT A.S FROM BENCH_BASE A CROSS JOIN "
                       "BENCH_BASE B WHERE B.N < %1")
            .arg(kBasisAlt));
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
    db.executeImmediate(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; "
                                       "BEGIN WHILE (I < %1) DO BEGIN "
                                       "INSERT INTO BENCH_LINE_BASE VALUES (MOD(:I, 23) + 100 * MOD(:I / 23, "
                                       "2), MOD(:I, 4), MOD(:I, 12) + "
                                       "1, "
                                       "MOD(:I * 37, 10000) / 100.0, MOD(:I * 11, 3000) / 100.0, MOD(:I, 7), "
                                       "MOD(:I, 3) + 1, MOD(:I, 6), "
                                       "MOD(:I, 5) + 1, MOD(:I, 21) - 5); I = I + 1; END END")
                            .arg(kBasis));
    db.executeImmediate(
        QStringLiteral("INSERT INTO BENCH_LINE SELECT L.* FROM BENCH_LINE_BASE L CROSS JOIN BENCH_BASE B"));
    db.executeImmediate(
        QStringLiteral("CREATE TABLE BENCH_LINE_ALT (TARIFTYP INTEGER, ISBRUTTO INTEGER, MONATE "
                       "INTEGER, HLPREIS DOUBLE PRECISION, NLPREIS DOUBLE PRECISION, "
                       "MINDESTPREIS DOUBLE PRECISION, STK DOUBLE PRECISION, GM DOUBLE "
                       "PRECISION, ANZAHL DOUBLE PRECISION, ZUSCHLAG DOUBLE PRECISION)"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO BENCH_LINE_ALT SELECT L.* FROM BENCH_LINE_BASE L CROSS JOIN "
                       "BENCH_BASE B WHERE B.N < %1")
            .arg(kBasisAlt));
}

qint64 sumOf(const QString& sql)
{
    fb::Transaction tr(g_db->db());
    return fb::Statement::selectRow(g_db->db(), tr, sql).value(0).toLongLong();
}

// A statement over the million rows, once per iteration; "%1" becomes the prefix of the declarations
// ("f_" the routines, "l_" the legacy functions, which read the tables of a tenth of the rows).
template <typename Sum> void runOverMillion(benchmark::State& state, Sum sum, const char* sql, const char* prefix)
{
    const bool alt = QLatin1String(prefix) == QLatin1String("l_");
    QString text = QString::fromLatin1(sql).arg(QLatin1String(prefix));
    if (alt)
        text.replace(QRegularExpression(QStringLiteral("FROM (BENCH_\\w+)")), QStringLiteral("FROM \\1_ALT"));
    for (auto _ : state)
        benchmark::DoNotOptimize(sum(text));
    state.SetItemsProcessed(state.iterations() * (alt ? kZeilenAlt : kZeilen));
}

const char* const kScheduleSum = "SELECT SUM(%1GetAnzahlKehrungen(S)) FROM BENCH_SCHEMA";

void BM_GetAnzahlKehrungen(benchmark::State& state)
{
    runOverMillion(state, sumOf, kScheduleSum, "f_");
}

void BM_GetAnzahlKehrungenLegacy(benchmark::State& state)
{
    runOverMillion(state, sumOf, kScheduleSum, "l_");
}

void BM_CharLength(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sumOf(QStringLiteral("SELECT SUM(CHAR_LENGTH(S)) FROM BENCH_SCHEMA")));
    state.SetItemsProcessed(state.iterations() * kZeilen);
}

// Firebird's own legacy function library on the same rows: what every external-function call costs
// in the engine, whatever the function does.
void BM_IbUdfStrlen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sumOf(QStringLiteral("SELECT SUM(ib_strlen(S)) FROM BENCH_SCHEMA_ALT")));
    state.SetItemsProcessed(state.iterations() * kZeilenAlt);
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

const char* const kLineSum = "SELECT SUM(%1GetNewPreis(TARIFTYP, ISBRUTTO, MONATE, HLPREIS, NLPREIS, "
                             "MINDESTPREIS, STK, GM, ANZAHL, ZUSCHLAG)) FROM BENCH_LINE";

void BM_GetNewPreis(benchmark::State& state)
{
    runOverMillion(state, sumOfDouble, kLineSum, "f_");
}

void BM_GetNewPreisLegacy(benchmark::State& state)
{
    runOverMillion(state, sumOfDouble, kLineSum, "l_");
}

void BM_PlainLineSum(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sumOfDouble(QStringLiteral("SELECT SUM(TARIFTYP + ISBRUTTO + MONATE + HLPREIS + NLPREIS + "
                                       "MINDESTPREIS + STK + GM + ANZAHL + "
                                       "ZUSCHLAG) FROM BENCH_LINE")));
    state.SetItemsProcessed(state.iterations() * kZeilen);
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

BENCHMARK(BM_CharLength)->Unit(benchmark::kMillisecond)->Iterations(kDurchlaeufe);
BENCHMARK(BM_GetAnzahlKehrungen)->Unit(benchmark::kMillisecond)->Iterations(kDurchlaeufe);
BENCHMARK(BM_GetAnzahlKehrungenLegacy)->Unit(benchmark::kMillisecond)->Iterations(kDurchlaeufe);
BENCHMARK(BM_IbUdfStrlen)->Unit(benchmark::kMillisecond)->Iterations(kDurchlaeufe);
BENCHMARK(BM_GetAnzahlKehrungenDirect);
BENCHMARK(BM_PlainLineSum)->Unit(benchmark::kMillisecond)->Iterations(kDurchlaeufe);
BENCHMARK(BM_GetNewPreis)->Unit(benchmark::kMillisecond)->Iterations(kDurchlaeufe);
BENCHMARK(BM_GetNewPreisLegacy)->Unit(benchmark::kMillisecond)->Iterations(kDurchlaeufe);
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
    sumOf(QStringLiteral("SELECT COUNT(*) FROM BENCH_SCHEMA_ALT"));
    sumOf(QStringLiteral("SELECT COUNT(*) FROM BENCH_LINE_ALT"));

    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const auto seconds = [&](const char* name) {
        const auto it =
            recorder.seconds.find(std::string(name) + "/iterations:" + std::to_string(kDurchlaeufe));
        return it == recorder.seconds.end() ? 0.0 : it->second;
    };
    // Seconds per row of each statement, over the rows of its own table.
    const double builtIn = seconds("BM_CharLength") / kZeilen,
                 udr = seconds("BM_GetAnzahlKehrungen") / kZeilen,
                 legacyCall = seconds("BM_GetAnzahlKehrungenLegacy") / kZeilenAlt,
                 ibUdf = seconds("BM_IbUdfStrlen") / kZeilenAlt;
    if (builtIn > 0 && udr > 0 && legacyCall > 0) {
        std::printf(
            "ns per row: CHAR_LENGTH %.0f and f_GetAnzahlKehrungen as UDR routine %.0f (over %lld rows), "
            "as legacy external function %.0f (over %lld rows)\n",
            builtIn * 1e9, udr * 1e9, static_cast<long long>(kZeilen), legacyCall * 1e9,
            static_cast<long long>(kZeilenAlt));
        std::printf("UDR / built-in: %.2f (aim at most 4); legacy / built-in: %.2f; legacy / UDR: %.1f\n",
                    udr / builtIn, legacyCall / builtIn, legacyCall / udr);
        // The benchmark's own time unit is nanoseconds; the recorder keeps it divided by 1000.
        const auto direct = recorder.seconds.find("BM_GetAnzahlKehrungenDirect");
        if (direct != recorder.seconds.end()) {
            const double eigen = direct->second * 1000.0; // ns of the function itself
            std::printf("of a routine's row the function itself takes %.0f ns, the engine's call %.0f ns: a "
                        "routine doing no work would still be %.2f times the built-in (the floor)\n",
                        eigen, udr * 1e9 - builtIn * 1e9 - eigen, (udr * 1e9 - eigen) / (builtIn * 1e9));
        }
        if (ibUdf > 0)
            std::printf("legacy / ib_udf's strlen (the engine's cost of any legacy call): %.2f\n",
                        legacyCall / ibUdf);
    }
    const double preis = seconds("BM_GetNewPreis") / kZeilen,
                 preisLegacy = seconds("BM_GetNewPreisLegacy") / kZeilenAlt,
                 plain = seconds("BM_PlainLineSum") / kZeilen;
    if (preis > 0 && plain > 0 && preisLegacy > 0)
        std::printf(
            "SUM(f_GetNewPreis(...)): UDR %.0f lines/s, legacy %.0f lines/s; plain arithmetic sum of the "
            "same columns: %.0f lines/s\n",
            1 / preis, 1 / preisLegacy, 1 / plain);
    g_db.reset();
    benchmark::Shutdown();
    return 0;
}
