// The holiday code of every day from 1900 to 2099, as the calendars ask it day by day.
#include "components/planners/Feiertage.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FeiertagCodeEveryDay(benchmark::State& state)
{
    const QDate first(1900, 1, 1);
    const int days = int(first.daysTo(QDate(2099, 12, 31))) + 1;
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < days; ++i)
            sum += FeiertagCode(first.addDays(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * days);
    state.SetLabel("items = days");
}

BENCHMARK(BM_FeiertagCodeEveryDay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
