// Creating the options window on a database without option rows: every option completed, its row
// written and broadcast once, while 200 other windows and modules listen on the bus.
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/options/FormSettings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Times the construction of a TFOSettings window while 200 message sources count each
// MSG_OPTION_CHANGED they receive. One fixture holds the database, the message manager and the
// listeners for all iterations. With the clock stopped, an iteration first empties the table, the
// options in memory and the counter; then only CreateForm is timed, and the counter is checked
// with the clock stopped again.
constexpr int kListeners = 200;

struct OptionsWindowSetting
{
    OptionsWindowSetting()
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        for (int i = 0; i < kListeners; ++i) {
            auto owner = std::make_unique<QObject>();
            auto* source = new TZPMessageSource(owner.get(), mm.ZP());
            // The handler keeps a pointer to this fixture, so the fixture must stay where it was
            // built; the benchmark holds it as a static.
            source->SetOnMessage([this](TZPMessage& m) {
                if (m.Msg == MSG_OPTION_CHANGED) ++seen;
            });
            owners.push_back(std::move(owner));
        }
    }

    void emptyTable()
    {
        fb::Transaction tr(db.db());
        fb::Statement st(db.db(), tr);
        st.prepare(QStringLiteral("DELETE FROM OPTIONS"));
        st.execute();
        tr.commit();
    }

    int rows()
    {
        fb::Transaction tr(db.db());
        fb::Statement st(db.db(), tr);
        st.prepare(QStringLiteral("SELECT COUNT(*) FROM OPTIONS"));
        st.execute();
        st.fetch();
        const int n = st.value(0).toInt();
        st.close();
        tr.commit();
        return n;
    }

    QTemporaryDir registry;
    schema::testing::SchemaTestDatabase db{QStringLiteral("options-bench.fdb")};
    TMMRuvexa mm;
    // Declared after mm and therefore destroyed before it, while the manager the sources were
    // given still exists.
    std::vector<std::unique_ptr<QObject>> owners;
    long long seen = 0;
};

void BM_OptionsWindowCreation(benchmark::State& state)
{
    static OptionsWindowSetting s;
    for (auto _ : state) {
        state.PauseTiming();
        s.emptyTable();
        ClearOptions();
        // As loaded at login: a value for every option without a default.
        for (int n = 1; n <= 290; ++n)
            SetOptionDirect(n, QStringLiteral("1"));
        for (int n : {66, 245, 272, 260, 280})
            SetOptionDirect(n, QVariant());
        // Reset last, so that a message caused by the preparation above is not counted.
        s.seen = 0;
        state.ResumeTiming();

        auto* window = TFOVater::CreateForm<TFOSettings>(s.db.db());

        state.PauseTiming();
        // 290 options times 200 listeners make 58,000 messages. After an error the rest of this
        // pass still runs, so the window is deleted in any case.
        if (s.seen != 290LL * kListeners) state.SkipWithError("not every option was broadcast once");
        state.counters["rows"] = s.rows();
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OptionsWindowCreation)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(5, 1));

} // namespace
