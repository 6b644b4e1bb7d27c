// Typing into a lookup edit over 20,000 rows of the value list EINGABE: every keystroke completes the
// text by a search of the lookup field. The value typed stands at the end of the list, so each search
// walks the whole list. Prints the milliseconds per keystroke.
#include "bench/BenchSize.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

const int kRows = BenchSize(20000, 300);
const QString kPrefix = QStringLiteral("zucker");

schema::testing::SchemaTestDatabase& database()
{
    static schema::testing::SchemaTestDatabase temp(QStringLiteral("lookupbench.fdb"));
    static bool filled = false;
    if (!filled) {
        // The keys come from the value lists' generator, in ascending order: the base rows keep theirs.
        temp.db().executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (GEN_ID(E$ID, 1), 'Wert ' || :I, 46); "
                "I = I + 1; END "
                "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (GEN_ID(E$ID, 1), 'Zuckerbäcker', 46); END")
                .arg(kRows));
        filled = true;
    }
    return temp;
}

void TypePrefix(benchmark::State& state)
{
    fb::Database& db = database().db();
    fb::Transaction tr(db, fb::TransactionOptions::readCommitted(false));
    tr.start();
    TZPDataSet ds;
    ds.SetDatabase(&db);
    ds.SetTransaction(&tr);
    ds.SetSelectSQL(QStringLiteral("SELECT ID, WERT, TYP FROM EINGABE ORDER BY ID"));
    ds.SetLoadToMem(true);
    ds.Open();
    TZPDataSource source;
    source.SetDataSet(&ds);

    QWidget window;
    auto* box = new TZPLookupEdit(&window);
    box->SetLookupSource(&source);
    box->SetLookupField(QStringLiteral("WERT"));
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    box->setFocus(Qt::TabFocusReason);

    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    std::int64_t keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->SetText(QString());
        ds.First();
        state.ResumeTiming();
        timer.start();
        for (const QChar c : kPrefix)
            QTest::keyClick(box->InnerEdit(), c.toLatin1());
        nanoseconds += timer.nsecsElapsed();
        keys += kPrefix.size();
    }
    if (box->Text() != QStringLiteral("Zuckerbäcker")) state.SkipWithError("the prefix found nothing");
    state.counters["ms/keystroke"] = double(nanoseconds) / 1e6 / double(std::max<std::int64_t>(1, keys));
}
BENCHMARK(TypePrefix)->Unit(benchmark::kMillisecond);

} // namespace
