// A week of ten employees with 500 appointments in the day view at 1366x768: one repaint after a
// change of the data (layout and drawing), in milliseconds per paint; the target is under 50 ms.
#include "bench/BenchSize.h"
#include "components/planners/SPPlanners.h"
#include "planning/employeecalendar/ZPDayPlanner.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Draws the same week into an image again and again, once with TSPDayPlanner and once with
// TZPDayPlanner. fillWeek gives a source its appointments and a view its resources, settings and
// text callback; BM_WeekRepaint then times Invalidate followed by render, without a visible
// window.
const int kItems = BenchSize(500, 50);
const int kResources = 10;

void fillWeek(TSPCustomSource& source, TSPDayPlanner& view)
{
    source.BeginUpdate();
    const QDate monday(2024, 10, 28);
    for (int i = 0; i < kItems; ++i) {
        TSPPlanItem* item = source.NewItem();
        const QDate day = monday.addDays(i % 7);
        // Starts are spread from 06:00 to 16:59: i = 20 gives 740 % 660 = 80 minutes after six, so
        // 07:20. With the longest duration of 120 minutes an appointment still ends on its own
        // day, at 18:59 at the latest.
        const int minute = 6 * 60 + (i * 37) % (11 * 60);
        const QDateTime start(day, QTime(minute / 60, minute % 60));
        item->SetStartTime(start);
        item->SetEndTime(start.addSecs(60 * (30 + (i % 4) * 30)));
        item->SetTitle(QStringLiteral("%1").arg(4700 + i));
        item->SetResource(QStringLiteral("Mitarbeiter %1").arg(i % kResources));
        item->SetAllDayEvent(i % 25 == 0);
        item->SetColor(0xC0FFC0 + (i % 5) * 0x10);
    }
    source.EndUpdate();
    for (int r = 0; r < kResources; ++r) {
        // The same names as in SetResource above; they are what ties an appointment to its
        // employee.
        TSPPlannerResource* res = view.Resources()->Add(QStringLiteral("Mitarbeiter %1").arg(r));
        if (r % 3 == 0) res->SetColorValue(0xFFE6C8);
        // The Tuesday of the displayed week, so the holiday colour set below has a day to apply
        // to.
        res->SetHolidayDates({QStringLiteral("29.10.2024")});
    }
    view.SetSource(&source);
    view.SetGroupBy(2);
    view.SetViewMode(TSPDayViewMode::vmWeek);
    view.SetDate(monday);
    view.SetHolidayColor(QColor(255, 200, 120));
    view.resize(1366, 768);
    view.OnGetText = [](TSPCustomPlanner*, TSPPlanItem* item, TSPItemTexts& t) {
        t.BoldText = item->Title();
        t.Subject = QStringLiteral("Kehrung");
        t.Location = QStringLiteral("Hauptplatz 3, Maier");
    };
}

// The source is declared before the view and so outlives it, as the view is given its address. One
// item is counted per iteration, which makes the reported item rate paints per second.
template <class View> void BM_WeekRepaint(benchmark::State& state)
{
    TSPCustomSource source;
    View view;
    fillWeek(source, view);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.Invalidate();
        view.render(&image);
    }
    state.SetLabel("items = paints");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_WeekRepaint, TSPDayPlanner)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(40, 2));
BENCHMARK_TEMPLATE(BM_WeekRepaint, TZPDayPlanner)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(40, 2));

} // namespace
