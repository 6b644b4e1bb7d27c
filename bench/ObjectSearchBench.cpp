// The object search per keystroke over 100,000 properties with their occupants, 30,000 further
// customers and 20,000 parties (150,000 persons; names made of 40 four-letter stems, two in fifteen
// "Huber..."): the four-character server search through the person search procedure (with every row
// fetched, and until its first screen), the refinement of the fetched rows at characters 5 to 8, the
// worst case whose prefix fetches 20,000 rows, and one fuzzy keystroke over every person. Prints milliseconds per step; no step is asserted.
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "queries/DatenSuche.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Persons 1 to kObjekte live in a property each, the next kKunden are further customers and the rest
// occupy a party of a property. Every key comes from the generator: the base rows keep theirs.
const int kObjekte = BenchSize(100000, 1000);
const int kKunden = BenchSize(30000, 300);
const int kPersonen = kObjekte + kKunden + BenchSize(20000, 200);

QString fillBlock()
{
    return QStringLiteral(
               "EXECUTE BLOCK AS "
               "DECLARE I INTEGER = 1; DECLARE N VARCHAR(40); DECLARE O INTEGER; DECLARE A INTEGER; "
               "DECLARE P INTEGER; "
               "DECLARE STEMS VARCHAR(200) = "
               "'MairMoosBergDachEderFinkGassHaasHolzJungKernLangMetzNageOberPichRainSeidTaubWald"
               "AignBachBrucDornEggeFuchGrubHackHoldKainLehnMandNeumPaulReitSchmStadTratVogtWink'; "
               "BEGIN "
               "  O = GEN_ID(G$ID, 1); "
               "  INSERT INTO ORT (ID, PLZ, ORT) VALUES (:O, '5020', 'Salzburg'); "
               // the 200 streets take one block of keys, A + 1 to A + 200
               "  A = GEN_ID(G$ID, 200) - 200; "
               "  WHILE (I <= 200) DO BEGIN "
               "    INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (:A + :I, 'Gasse ' || :I, :O); "
               "    I = I + 1; END "
               "  I = 1; "
               "  WHILE (I <= %1) DO BEGIN "
               "    IF (MOD(I, 15) = 0 OR MOD(I, 15) = 7) THEN N = 'Huber' || I; "
               "    ELSE N = SUBSTRING(STEMS FROM 4 * MOD(I * 7, 40) + 1 FOR 4) || 'er' || I; "
               "    P = GEN_ID(G$ID, 1); "
               "    INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, TEL1) "
               "      VALUES (:P, :N, 'Vorname', :A + MOD(:I, 200) + 1, MOD(:I, 90) + 1, '0664/' || :I); "
               "    IF (I <= %2) THEN "
               "      INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) "
               "        VALUES (GEN_ID(G$ID, 1), :I, 'K' || :I, :P); "
               "    ELSE IF (I <= %3) THEN "
               "      INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (GEN_ID(G$ID, 1), 'K' || :I, :P); "
               "    ELSE "
               "      INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON) "
               "        VALUES (GEN_ID(G$ID, 1), MOD(:I, %2) + 1, '1', :P); "
               "    I = I + 1; "
               "  END "
               "END")
        .arg(kPersonen)
        .arg(kObjekte)
        .arg(kObjekte + kKunden);
}

schema::testing::SchemaTestDatabase& database()
{
    static schema::testing::SchemaTestDatabase temp(QStringLiteral("objectsearchbench.fdb"));
    static bool filled = false;
    if (!filled) {
        temp.db().executeImmediate(fillBlock());
        filled = true;
    }
    return temp;
}

// The module on its own connection, as the search window holds it.
struct SearchModule
{
    std::unique_ptr<TDMDBConnect> connection;
    TDMSuche* dm = nullptr;

    SearchModule()
    {
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(database().params());
        connection->DB().attach();
        dm = CreateDataModule<TDMSuche>();
    }
    ~SearchModule()
    {
        delete dm;
        connection.reset();
    }

    int search(const QString& section, const QStringList& terms)
    {
        dm->SetSearchSQL(section);
        dm->SetSearchTerms(terms);
        dm->ExecuteSearch();
        return dm->TAMaster->RecordCount();
    }
    int refine(const QStringList& terms)
    {
        dm->SetSearchTerms(terms);
        dm->FilterLocal();
        return dm->TAMaster->RecordCount();
    }
};

// Four characters typed: the server search and the fetch of every row it finds.
void ServerSearchFourCharacters(benchmark::State& state, const char* typed)
{
    SearchModule m;
    // The first statement of a connection reads the pages from disk; the keystrokes that follow find
    // them in the cache.
    m.search(QStringLiteral("TSObjektAlle"), {QStringLiteral("Name~") + QLatin1String(typed)});
    QElapsedTimer timer;
    qint64 ns = 0;
    int rows = 0;
    for (auto _ : state) {
        timer.start();
        rows = m.search(QStringLiteral("TSObjektAlle"), {QStringLiteral("Name~") + QLatin1String(typed)});
        ns += timer.nsecsElapsed();
    }
    state.counters["rows"] = rows;
    state.counters["ms/keystroke"] = double(ns) / 1e6 / double(state.iterations());
}
BENCHMARK_CAPTURE(ServerSearchFourCharacters, moos, "moos")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(5, 1));
BENCHMARK_CAPTURE(ServerSearchFourCharacters, worst_hube, "hube")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(3, 1));

// Four characters typed, until the first screen of rows can be shown: the server search and its first
// 40 rows, the rest left unfetched.
void ServerSearchFirstScreen(benchmark::State& state, const char* typed)
{
    SearchModule m;
    const QStringList terms{QStringLiteral("Name~") + QLatin1String(typed)};
    m.search(QStringLiteral("TSObjektAlle"), terms);
    QElapsedTimer timer;
    qint64 ns = 0;
    int rows = 0;
    for (auto _ : state) {
        timer.start();
        m.dm->SetSearchSQL(QStringLiteral("TSObjektAlle"));
        m.dm->SetSearchTerms(terms);
        m.dm->ExecuteSearch();
        rows = 0;
        for (m.dm->TAMaster->First(); !m.dm->TAMaster->Eof() && rows < 40; m.dm->TAMaster->Next())
            ++rows;
        ns += timer.nsecsElapsed();
    }
    state.counters["rows"] = rows;
    state.counters["ms/first_screen"] = double(ns) / 1e6 / double(state.iterations());
}
BENCHMARK_CAPTURE(ServerSearchFirstScreen, moos, "moos")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(5, 1));
BENCHMARK_CAPTURE(ServerSearchFirstScreen, worst_hube, "hube")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(3, 1));

// Characters 5 to 8 narrow the fetched rows on the client: milliseconds per refinement step.
void RefineSteps(benchmark::State& state, const char* fetched, const char* word)
{
    SearchModule m;
    m.search(QStringLiteral("TSObjektAlle"), {QStringLiteral("Name~") + QLatin1String(fetched)});
    const int fetchedRows = m.dm->TAMaster->RecordCount();
    const QString full = QLatin1String(word);
    QElapsedTimer timer;
    qint64 ns = 0;
    std::int64_t steps = 0;
    int rows = 0;
    for (auto _ : state) {
        for (int length = 5; length <= 8; ++length) {
            timer.start();
            rows = m.refine({QStringLiteral("Name~") + full.left(length)});
            ns += timer.nsecsElapsed();
            ++steps;
        }
    }
    state.counters["fetched"] = fetchedRows;
    state.counters["rows_at_8"] = rows;
    state.counters["ms/step"] = double(ns) / 1e6 / double(std::max<std::int64_t>(1, steps));
}
BENCHMARK_CAPTURE(RefineSteps, moos, "moos", "mooser23")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefineSteps, worst_hube, "hube", "huber123")->Unit(benchmark::kMillisecond);

// One keystroke of the fuzzy search: the record filter runs over every person.
void FuzzyKeystroke(benchmark::State& state)
{
    SearchModule m;
    m.dm->StartFuzzySearch(QString(), QString());
    const int all = m.dm->TALCS->RecordCount();
    QElapsedTimer timer;
    qint64 ns = 0;
    int rows = 0;
    bool flip = false;
    for (auto _ : state) {
        timer.start();
        m.dm->StartFuzzySearch(flip ? QStringLiteral("hbr") : QStringLiteral("mrr"), QString());
        rows = m.dm->TALCS->RecordCount();
        ns += timer.nsecsElapsed();
        flip = !flip;
    }
    state.counters["persons"] = all;
    state.counters["rows"] = rows;
    state.counters["ms/keystroke"] = double(ns) / 1e6 / double(state.iterations());
}
BENCHMARK(FuzzyKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
