// A list grid over an in-memory table of 100,000 rows: sorting it through the title-click handler and
// exporting it as a delimited file, in rows per second.
#include "bench/BenchSize.h"
#include "components/grids/ZPDBGrid.h"
#include "components/grids/ZPGridSort.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Measures sorting and exporting of a grid whose rows come from memory, so no database time is
// mixed in. Each benchmark builds its own GridRows, a table, source and grid wired together,
// before its timed loop starts.
const int kRows = BenchSize(100000, 1000);

struct GridRows
{
    GridRows()
    {
        table.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        table.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
        table.FieldDefs().Add(QStringLiteral("ORT"), data::FieldType::String, 40);
        table.CreateDataSet();
        table.DisableControls();
        // 7919 shares no factor with 100,000, so the names are unique but out of order: row 1 gets
        // 'Kunde 7919', row 13 'Kunde 2947'. The largest product, about 792 million, still fits an
        // int. ORT has only 97 values, which leaves many ties for the second sort column.
        for (int i = 0; i < kRows; ++i)
            table.AppendRecord({i, QStringLiteral("Kunde %1").arg((i * 7919) % kRows),
                                QStringLiteral("Ort %1").arg(i % 97)});
        table.EnableControls();
        source.SetDataSet(&table);
        grid.SetDataSource(&source);
    }
    // The order matters: members are destroyed from the bottom up, so the grid goes before the
    // source and the source before the table it points to.
    TZPMemoryData table;
    TZPDataSource source;
    TZPDBGrid grid;
};

void BM_SortInMemory(benchmark::State& state)
{
    GridRows rows;
    bool descending = false;
    for (auto _ : state) {
        // Alternates between two orders, so that no round sorts rows already in the requested
        // order.
        descending = !descending;
        ZPChangeGridOrder(rows.grid, descending ? QStringLiteral("NAME DESC, ORT") : QStringLiteral("ORT, NAME"));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel("items = rows");
}

void BM_ExportToFile(benchmark::State& state)
{
    GridRows rows;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DataExport.Dat"));
    for (auto _ : state) rows.grid.WriteExportFile(file, QStringLiteral(";"));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel("items = rows");
}

BENCHMARK(BM_SortInMemory)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(4, 1));
BENCHMARK(BM_ExportToFile)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(2, 1));

} // namespace
