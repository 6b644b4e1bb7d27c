// Cost of the bus where it is hot: a window's construction, in which the window registers its source
// and applies every one of the 290 options sent to itself, while 200 other windows and modules are
// registered; and one option change broadcast to all of them.
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "shell/core/OptionTable.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"

#include <QApplication>
#include <QWidget>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kOtherSources = 200;

// A data window as the window base builds it: its source on the bus, then all options sent to itself.
class BenchWindow : public QWidget
{
public:
    BenchWindow()
    {
        m_source = new TZPMessageSource(this, TMM::instance()->ZP());
        m_source->SetOnMessage(this, &BenchWindow::ZPSourceMessage);
        SendAllOptions();
    }

    int applied = 0;

private:
    void SendAllOptions()
    {
        TMM* mm = TMM::instance();
        QVariant result;
        for (int n = 1; n <= kOptionCount; ++n)
            mm->SendTo(MSG_OPTION_INIT, MakeOptionPayload(n, GetOptionValue(n)), result, this, this);
    }
    void ZPSourceMessage(TZPMessage& m)
    {
        if (m.Msg != MSG_OPTION_INIT && m.Msg != MSG_OPTION_CHANGED) return;
        TOptionPayload option;
        if (!ReadOptionPayload(m.Value, option)) return;
        OptionChanged(option.Number, option.Value);
    }
    void OptionChanged(int number, const QVariant& value)
    {
        if (number == 1) m_year = value.toInt();
        m_values[number - 1] = value;
        ++applied;
    }

    TZPMessageSource* m_source;
    int m_year = 0;
    std::array<QVariant, kOptionCount> m_values;
};

// The message module, 200 registered windows and modules that look at every record they get, and all
// options set.
struct Setting
{
    Setting()
    {
        for (int i = 0; i < kOtherSources; ++i) {
            auto owner = std::make_unique<QObject>();
            auto* source = new TZPMessageSource(owner.get(), mm.ZP());
            source->SetOnMessage([this](TZPMessage& m) {
                TOptionPayload option;
                if (m.Msg == MSG_OPTION_CHANGED && ReadOptionPayload(m.Value, option)) ++seen;
            });
            owners.push_back(std::move(owner));
        }
        for (int n = 1; n <= kOptionCount; ++n) {
            const QVariant def = OptionDefault(n, 1, 0);
            SetOption(n, def.isValid() ? def : QVariant(QStringLiteral("J")));
        }
    }

    TMMRuvexa mm;
    std::vector<std::unique_ptr<QObject>> owners;
    long long seen = 0;
};

Setting& setting()
{
    static Setting s;
    return s;
}

void BM_WindowConstruction(benchmark::State& state)
{
    setting();
    for (auto _ : state) {
        auto* window = new BenchWindow;
        benchmark::DoNotOptimize(window->applied);
        state.PauseTiming();
        if (window->applied != kOptionCount) state.SkipWithError("window did not get every option");
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowConstruction)->Unit(benchmark::kMicrosecond);

void BM_WindowConstructionAndClose(benchmark::State& state)
{
    setting();
    for (auto _ : state) {
        BenchWindow window;
        benchmark::DoNotOptimize(window.applied);
    }
}
BENCHMARK(BM_WindowConstructionAndClose)->Unit(benchmark::kMicrosecond);

void BM_OptionChangeBroadcast(benchmark::State& state)
{
    setting();
    int year = 2000;
    for (auto _ : state)
        SetOption(1, ++year);
    benchmark::DoNotOptimize(setting().seen);
}
BENCHMARK(BM_OptionChangeBroadcast)->Unit(benchmark::kMicrosecond);

} // namespace
