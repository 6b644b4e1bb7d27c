// A one-page letter template with a loop over 10,000 positions of three fields each, filled again and
// again: documents per second, and positions per second in the label.
#include "bench/BenchSize.h"
#include "platform/data/MemTable.h"
#include "reports/engine/TRTFReport.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Measures how fast the RTF engine turns one template into a finished document. The records are
// built once and shared by each call of the benchmark function, while the engine and its template
// are set up outside the timed loop. During a fill the engine asks for a table by the name used in
// the template, and the callback hands it the shared records.
const int kRecords = BenchSize(10000, 100);

data::MemTable& Positions()
{
    static data::MemTable table;
    // The library may call the benchmark function several times with growing iteration counts; the
    // check keeps the records from being appended again.
    if (!table.Active()) {
        table.FieldDefs().Add(QStringLiteral("text"), data::FieldType::String, 40);
        table.FieldDefs().Add(QStringLiteral("menge"), data::FieldType::Float);
        table.FieldDefs().Add(QStringLiteral("datum"), data::FieldType::Date);
        table.CreateDataSet();
        // Record 8 gets 1.5 + 8 % 7 = 2.5 and January 9, 2024.
        for (int i = 0; i < kRecords; ++i)
            table.AppendRecord({QStringLiteral("Kehrung Fang %1").arg(i), 1.5 + i % 7, QDate(2024, 1, 1).addDays(i % 365)});
    }
    return table;
}

QString LetterTemplate()
{
    // Commands and fields stand in hidden runs (\v), each closed by a semicolon. The name 'pos'
    // must match the one the callback tests for, and the field names those of the table.
    QString body = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs22 Rauchfangkehrermeister Muster\\par Hauptstra\\'dfe 1\\par 1010 Wien\\par\\par\r\n"
        "{\\b Leistungsnachweis}\\par\\par Sehr geehrte Damen und Herren,\\par\r\n"
        "wir haben folgende Arbeiten ausgef\\'fchrt:\\par\\par\r\n"
        "{\\v\\insrsid1 loop('pos');}"
        "{\\v\\insrsid1 pos.datum;}\\tab {\\b\\v\\insrsid1 pos.text;}\\tab {\\v\\insrsid1 pos.menge;}\\par\r\n"
        "{\\v\\insrsid1 endloop;}\\par Mit freundlichen Gr\\'fc\\'dfen\\par\r\n}");
    return body;
}

void BM_FillLetterWithLoop(benchmark::State& state)
{
    data::MemTable& table = Positions();
    TRTFReport engine;
    engine.Template = LetterTemplate();
    // For another name ds stays as the engine passed it. The captured reference is to a static
    // table, so it stays valid.
    engine.OnGetTable = [&table](TRTFReport*, const QString& name, data::DataSet*& ds) {
        if (name == u"pos") ds = &table;
    };
    qsizetype length = 0;
    for (auto _ : state) {
        // Inside the timed loop, so its cost counts towards each document.
        engine.ClearTables();
        QString document;
        engine.Execute(document);
        length = document.size();
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations());
    // Three iterations over 10,000 records count as 30,000 positions, which kIsRate divides by the
    // measured time.
    state.counters["positions/s"] =
        benchmark::Counter(double(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
    state.SetLabel(QStringLiteral("items = documents of %1 characters").arg(length).toStdString());
}

BENCHMARK(BM_FillLetterWithLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
