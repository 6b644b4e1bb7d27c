#pragma once

// The amount of data a benchmark works on. Figures come from an optimised tree at the full sizes; the
// test run sets RUVEXA_BENCH_SMALL and runs every benchmark once on the small size, only to show that it
// still runs.
#include <QtGlobal>

inline bool BenchSmall()
{
    static const bool small = qEnvironmentVariableIsSet("RUVEXA_BENCH_SMALL");
    return small;
}

inline int BenchSize(int full, int small)
{
    return BenchSmall() ? small : full;
}
