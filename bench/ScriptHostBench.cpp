// An eight-argument script function called a million times through the script host (variant array in,
// Null on any failure, the running module noted for host functions), beside the same call made
// directly on the interpreter's instance. Rates are reported as items per second.
#include "bench/BenchSize.h"
#include "bench/FormulaScript.h"
#include "platform/script/Script.h"
#include "reports/engine/ScriptEnvironment.h"
#include "reports/engine/TDMFastScript.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_ThroughHost(benchmark::State& state)
{
    std::unique_ptr<TDMFastScript> module(TDMFastScript::CreateEmpty(nullptr, {}));
    module->SetScriptText(QString::fromUtf8(kFormulaScript));
    if (!module->Compile()) state.SkipWithError("script does not compile");
    const QString name = QStringLiteral("CalcFormel");
    const QVariant params(kFormulaArguments);
    for (auto _ : state)
        benchmark::DoNotOptimize(module->CallFunction(name, params));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThroughHost)->Iterations(BenchSize(1000000, 1000))->Unit(benchmark::kNanosecond);

void BM_InterpreterDirect(benchmark::State& state)
{
    auto program = script::Program::compile(QString::fromUtf8(kFormulaScript), MakeScriptEnvironment());
    if (!program) state.SkipWithError("script does not compile");
    script::Instance instance(program);
    const QString name = QStringLiteral("CalcFormel");
    for (auto _ : state)
        benchmark::DoNotOptimize(instance.call(name, kFormulaArguments));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterpreterDirect)->Iterations(BenchSize(1000000, 1000))->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
