// The calculated fields of 100,000 measurement rows of an in-memory table (gas, oil and solid-fuel
// appliances in turn), walked from the first to the last row as a grid or report reads them: without a
// regional script, and with a regional script that answers limits and one formula. In rows per second.
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/EmissionTestSupport.h"
#include "bench/BenchSize.h"
#include "reports/engine/TDMFastScript.h"
#include "shell/interfaces/IScriptStore.h"

#include <QCoreApplication>
#include <QIODevice>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures how fast the emission calculator fills the calculated fields of an in-memory table,
// with and without a regional script. walkRows does the work for both benchmarks: it writes the
// configuration, optionally installs a script store, fills the table, creates the calculator and
// hooks it to the table's OnCalcFields. Moving through the rows then triggers the calculation. The
// store registers itself globally, so it must exist before the calculator is created and stay
// until it is gone.
const int kRows = BenchSize(100000, 300);

// GetO2Bezug assigns a result only from K1 700000 upwards and CalcFormel only for Nr 1, so other
// calls return without an answer from the script. K1 650000, for instance, gets the CO limit 1000
// but no O2 reference.
const char* const kRegionalScript = R"(
function GetGrenzwertTyp(FAV: Boolean; Jahr: Integer): Integer;
begin
  if Jahr < 1990 then Result := 1 else Result := 2;
end;
function GetO2Bezug(K1: Integer; FAV: Boolean): Integer;
begin
  if K1 >= 700000 then Result := 3;
end;
function GetCOGrenz(N: Double; J, K1, B: Integer; FAV: Boolean): Double;
begin
  if K1 < 600000 then Result := 100 else Result := 1000;
end;
function GetNOxGrenz(N: Double; J, K1, B: Integer; FAV: Boolean): Double;
begin
  Result := 150;
end;
function CalcFormel(Nr: Integer; P1, P2, P3, P4, P5, P6, P7: Double): Variant;
begin
  if Nr = 1 then Result := 11;
end;
begin
end.
)";

// Hands every owner a module of the regional script, compiled from the text above.
class BenchScriptStore : public IScriptStore
{
public:
    BenchScriptStore() { SetScriptStore(this); }
    // Clears the global pointer, which would otherwise refer to a destroyed store in the benchmark
    // that follows.
    ~BenchScriptStore() override { SetScriptStore(nullptr); }
    IScriptModule* GetScriptModuleByName(QObject* Owner, const QString&,
                                         TScriptRegisterEvent OnRegister) override
    {
        return GetScriptModule(Owner, 0, std::move(OnRegister));
    }
    // Compiles a fresh module on each call and ignores the number, so the lookup by name can pass
    // 0.
    IScriptModule* GetScriptModule(QObject* Owner, int, TScriptRegisterEvent OnRegister) override
    {
        TDMFastScript* module = TDMFastScript::CreateEmpty(Owner, std::move(OnRegister));
        module->SetScriptText(QString::fromUtf8(kRegionalScript));
        module->Compile();
        return module;
    }
    QString GetScriptText(int) override { return QString::fromUtf8(kRegionalScript); }
    void SetScriptText(int, const QString&) override {}
    void GetScriptStream(int, QIODevice&) override {}
};

void walkRows(benchmark::State& state, bool withScript)
{
    emissiontest::ConfiguredFolders folders;
    folders.writeEmissionIni(emissiontest::EmissionIniBytes());
    std::unique_ptr<BenchScriptStore> store;
    if (withScript) store = std::make_unique<BenchScriptStore>();
    auto rows = emissiontest::MeasurementTable();
    const QVariantMap kinds[3] = {emissiontest::gasRow(), emissiontest::oilRow(), emissiontest::solidRow()};
    rows->DisableControls();
    for (int i = 0; i < kRows; ++i) {
        // Works on a copy, since the three templates are reused: rows 0, 3, 6 are gas, 1, 4, 7 oil
        // and 2, 5, 8 solid fuel. The ID is overwritten to keep it unique.
        QVariantMap row = kinds[i % 3];
        row[QStringLiteral("ID")] = i;
        emissiontest::AppendRow(*rows, row);
    }
    std::unique_ptr<TCAEmission> calculator(TCAEmission::CreateWithDataSets(nullptr, 3, nullptr, rows.get()));
    // Without this check a calculator lacking its script would be timed as if it had one. After
    // SkipWithError the loop below runs no round.
    if (withScript && !calculator->ScriptModule()) state.SkipWithError("no regional script");
    TKesselWerte w;
    TMessWerte mv, mt;
    TKParam k;
    mv.EinheitAusDatensatz = true;
    // Set only after filling, so that appending rows does not run this calculation. The lambda
    // holds references to locals.
    rows->OnCalcFields = [&](data::DataSet& ds) { calculator->CalcFields(ds, w, mv, mt, k); };
    for (auto _ : state) {
        for (rows->First(); !rows->Eof(); rows->Next())
            benchmark::DoNotOptimize(mv.Wirkungsgrad);
    }
    // The table outlives the calculator and the value structures, which are destroyed first; the
    // handler must not be left pointing at them.
    rows->OnCalcFields = nullptr;
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel("items = rows");
}

void BM_CalcFieldsWithoutScript(benchmark::State& state)
{
    walkRows(state, false);
}

void BM_CalcFieldsWithRegionalScript(benchmark::State& state)
{
    walkRows(state, true);
}

BENCHMARK(BM_CalcFieldsWithoutScript)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(3, 1));
BENCHMARK(BM_CalcFieldsWithRegionalScript)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(3, 1));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
