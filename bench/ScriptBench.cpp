// Calls from the host into a compiled script as the measurement rows make them: an eight-argument
// formula function once per formula of every row (CalcFormel, CalcDataSet), and the same call of a
// routine the script does not have, which must stay a plain look-up. A million calls each; the rate is
// reported as items per second.
#include "bench/BenchSize.h"
#include "bench/FormulaScript.h"
#include "platform/script/Script.h"

#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<const script::Program> formulaProgram()
{
    static const auto program =
        script::Program::compile(QString::fromUtf8(kFormulaScript), std::make_shared<script::Environment>());
    return program;
}

// Eight arguments either way: the missing routine is asked exactly as the formula function is.
void BM_HostCall(benchmark::State& state, const char* routine)
{
    script::Instance instance(formulaProgram());
    const QString name = QString::fromLatin1(routine);
    for (auto _ : state)
        benchmark::DoNotOptimize(instance.call(name, kFormulaArguments));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_HostCall, EightArgumentFunction, "CalcFormel")
    ->Iterations(BenchSize(1000000, 1000))
    ->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_HostCall, MissingRoutine, "GetHaGrenz")
    ->Iterations(BenchSize(1000000, 1000))
    ->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
