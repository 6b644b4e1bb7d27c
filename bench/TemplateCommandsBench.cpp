// A findings template looping over 2,000 records with five template commands each (an output format,
// an alias, coalesce, addtext and ifset), filled through the template source again and again: tags
// per second, with the engine handing the event loop its turn after every tag and without.
#include "bench/BenchSize.h"
#include "documents/templates/SourcesRTF.h"
#include "documents/templates/tests/TemplateTestSupport.h"
#include "platform/data/MemTable.h"
#include "reports/engine/TRTFReport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks run through FillTemplate and differ only in the ProcessMessages flag it sets on
// the generator. The template is written once to a temporary folder, and its loop over "pos" draws
// on the in-memory table that BenchSource hands out. Each iteration sets the template anew, then
// the flag, then executes and fetches the result, so all of these steps count in the measured
// time.
const int kRecords = BenchSize(2000, 100);
// five commands, the loop's own tag and the record's field
const int kTagsPerRecord = 7;

class BenchSource : public TSRCRtf
{
public:
    // Borrowed, not owned: null until FillTemplate points it at the static table, which outlives
    // the source.
    data::DataSet* positionen = nullptr;
    void GetTable(const QString& TableName, data::DataSet*& DataSet) override
    {
        // Case and surrounding blanks don't matter, so " POS " matches too; other names go to the
        // base class.
        if (TableName.trimmed().compare(QLatin1String("pos"), Qt::CaseInsensitive) == 0)
            DataSet = positionen;
        else
            TSRCRtf::GetTable(TableName, DataSet);
    }
};

data::MemTable& Positionen()
{
    // Shared by both benchmarks: the first call fills it, and later calls find it active and add
    // no second set of rows.
    static data::MemTable table;
    if (!table.Active()) {
        table.FieldDefs().Add(QStringLiteral("text"), data::FieldType::String, 40);
        table.FieldDefs().Add(QStringLiteral("menge"), data::FieldType::Float);
        table.CreateDataSet();
        // Records 0, 5, 10 and so on have no text, the case for coalesce's 'ohne'; record 8 gets
        // "Fang 8" and 1.5 + 1 = 2.5.
        for (int i = 0; i < kRecords; ++i)
            table.AppendRecord({i % 5 == 0 ? QString() : QStringLiteral("Fang %1").arg(i), 1.5 + i % 7});
    }
    return table;
}

QString WriteTemplate(const QTemporaryDir& folder)
{
    return templatetest::WriteTemplate(
        folder, QStringLiteral("Bench.rtf"),
        QStringLiteral("{\\v definealias('K=Kehrung');}{\\v loop('pos');}{\\v ausgabe(pos.menge, '%8.2f');} "
                       "{\\v alias('K');} {\\v coalesce(pos.text, 'ohne');} {\\v addtext('Nr. ', pos.menge);}"
                       "{\\v ifset(' ok');}\\par {\\v endloop;}"));
}

void FillTemplate(benchmark::State& state, bool processMessages)
{
    QTemporaryDir folder;
    templatetest::ScriptedEditor editor;
    BenchSource source;
    source.positionen = &Positionen();
    source.SetVorlage(WriteTemplate(folder));
    for (auto _ : state) {
        source.SetVorlage(QString());
        source.SetVorlage(folder.filePath(QStringLiteral("Bench.rtf")));
        source.Generator->ProcessMessages = processMessages;
        source.Execute();
        const QString result = source.GetResult();
        if (!result.contains(QLatin1String("Kehrung"))) state.SkipWithError("the template was not filled");
        benchmark::DoNotOptimize(result);
    }
    // At full size one iteration counts 2000 * 7 = 14,000 tags; kIsRate divides the total by the
    // measured time. The definealias and loop tags outside the records aren't counted.
    state.counters["tags/s"] = benchmark::Counter(double(state.iterations()) * kRecords * kTagsPerRecord,
                                                  benchmark::Counter::kIsRate);
}

void BM_TemplateCommandsProcessMessages(benchmark::State& state)
{
    FillTemplate(state, true);
}
void BM_TemplateCommandsWithoutProcessMessages(benchmark::State& state)
{
    FillTemplate(state, false);
}
BENCHMARK(BM_TemplateCommandsProcessMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateCommandsWithoutProcessMessages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // QApplication takes Qt's own options out of argv first, then Initialize takes the
    // benchmark's; whatever is left ends the program with 1.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
