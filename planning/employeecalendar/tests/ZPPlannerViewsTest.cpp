// The employee calendar's views with three employees (Anna with a colour and vacation days): the
// narrowed selection event, click areas and double-click events, the scrollable all-day band, and
// vacation days, holidays and employee colours at known pixels. The day view (work week) and the month
// view are saved as build/screenshots/calendar-day.png and calendar-month.png.
#include "components/tests/PlannerTestSupport.h"
#include "planning/employeecalendar/ZPDayPlanner.h"
#include "platform/core/BuildPaths.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace plannertest;

namespace {

// The same colour that AddEmployees stores as 0xFFE6C8: the low byte C8 is red 200, E6 is green
// 230 and FF is blue 255. Both values must change together.
const QColor kAnnaColor(200, 230, 255);
const QColor kHoliday(255, 200, 120);

// The order of the three calls fixes the indexes the tests use: Anna is 0, Bernd 1 and Carla 2. In
// the work week an employee has five columns, so a column is employee * 5 + weekday, as in 5 + 2
// for Bernd's Wednesday.
void AddEmployees(TSPCustomPlanner& view)
{
    TSPPlannerResource* anna = view.Resources()->Add(QStringLiteral("Anna Berger"));
    anna->SetColorValue(QVariant(0xFFE6C8)); // stored blue-green-red
    // The first date falls into the week shown by the day view, the second into the month view's
    // October; each fixture needs its own one.
    anna->SetHolidayDates({QStringLiteral("29.10.2024"), QStringLiteral("16.10.2024")});
    view.Resources()->Add(QStringLiteral("Bernd Huber"));
    view.Resources()->Add(QStringLiteral("Carla Moser"));
    view.SetGroupBy(2);
}

// The source is declared before the view that points to it, so it is destroyed after the view. A
// new view added here belongs below the source as well.
class CalendarViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Click points and pixels are computed from the laid-out rectangles, so a fixed size keeps
        // them repeatable. Tests that need a tight band resize the view again.
        day.resize(1200, 700);
        day.SetSource(&source);
        AddEmployees(day);
        day.SetViewMode(TSPDayViewMode::vmWorkWeek);
        day.SetDate(QDate(2024, 10, 28)); // Monday; Friday 1 November is a holiday
        day.OnSelectionChanged = [this](TSPCustomPlanner*) { ++changes; };
    }
    // Turns a time into a widget point in the middle of its slot. With half-hour slots 9:00 is
    // minute 540, slot 18; the first visible slot is subtracted, the rest multiplied by the slot
    // height, and half a height added. The division drops the remainder, so 9:15 gives the same
    // point as 9:00. The time must be scrolled into view, or the point lies outside the content.
    QPoint SlotPoint(int column, int hour, int minute, int dx = 0)
    {
        const int m = hour * 60 + minute;
        const QRect c = day.ColumnRect(column);
        return {c.center().x() + dx, day.ContentRect().top() +
                                         (m / day.SlotMinutes() - day.TopSlot()) * day.SlotHeight() +
                                         day.SlotHeight() / 2};
    }
    // Takes a point near the band's lower edge, one pixel above its last line, in the middle of
    // the column.
    QPoint BandPoint(int column)
    {
        return {day.ColumnRect(column).center().x(), day.AllDayBandRect().bottom() - 1};
    }
    // Renders the whole widget anew for each call, so a setting changed just before is already in
    // the picture. Widget coordinates match image pixels as long as the device pixel ratio is 1.
    QRgb Pixel(const QPoint& p) { return day.grab().toImage().pixel(p); }

    TSPCustomSource source;
    TZPDayPlanner day;
    int changes = 0;
};

TEST_F(CalendarViews, SelectionChangesAreReportedOnlyWhenTheSelectionReallyChanged)
{
    // Two items in the same half hour of Anna's Monday, side by side.
    TSPPlanItem* a = AddItem(source, At(2024, 10, 28, 9), At(2024, 10, 28, 10), "A", "Anna Berger");
    TSPPlanItem* b = AddItem(source, At(2024, 10, 28, 9), At(2024, 10, 28, 10), "B", "Anna Berger");
    const int y = SlotPoint(0, 9, 0).y();
    // The items share the slot's height but not its width, so x comes from the item and y from the
    // slot. Both points therefore lie in one cell and differ just in the item they hit.
    const QPoint onA(day.ItemRect(a).center().x(), y), onB(day.ItemRect(b).center().x(), y);
    // The steps build on each other: a step's expected count depends on the selection the step
    // before left behind. Reordering them or inserting one changes the numbers that follow.
    struct Step
    {
        const char* what;
        QPoint at;
        int fired;
    } steps[] = {
        {"an item", onA, 1},
        {"another item in the same cell", onB, 1},
        {"the same item again", onB, 0},
        {"an empty cell elsewhere", SlotPoint(1, 14, 0), 1},
        {"the same empty cell", SlotPoint(1, 14, 0), 0},
        {"an item in the selected cell's place", onA, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Reset before the click, so that the count belongs to this step alone and a double report
        // would show up as 2.
        changes = 0;
        Click(&day, s.at);
        EXPECT_EQ(changes, s.fired);
    }
    // Nothing selected now where an item was: reported although the cell stayed the same (a quarter
    // of an hour fills the upper half of its half-hour cell).
    TSPPlanItem* c = AddItem(source, At(2024, 10, 28, 12), At(2024, 10, 28, 12, 15), "C", "Anna Berger");
    const QRect rc = day.ItemRect(c);
    Click(&day, QPoint(rc.center().x(), rc.center().y()));
    ASSERT_EQ(day.SelectedItems(), QList<TSPPlanItem*>{c});
    changes = 0;
    // Two pixels short of a full slot height from the item's top: still in the 12:00 cell, but
    // below the item, which ends at 12:15. One slot further down would be another cell and would
    // prove nothing.
    Click(&day, QPoint(rc.center().x(), rc.top() + day.SlotHeight() - 2));
    EXPECT_TRUE(day.SelectedItems().isEmpty());
    EXPECT_EQ(changes, 1);
}

TEST_F(CalendarViews, ClickAreasAndTheirDoubleClickEvents)
{
    QStringList fired;
    day.OnContentDblClick = [&](TSPCustomPlanner*) { fired << "content"; };
    day.OnDayContentDblClick = [&](TSPCustomPlanner*) { fired << "band"; };
    day.OnHeaderDblClick = [&](TSPCustomPlanner*) { fired << "header"; };
    int packDblClicks = 0;
    // The general event is counted apart from the three area events, because it is expected for a
    // double click in the time column too, where no area event fires.
    day.OnDblClick = [&](TSPCustomPlanner*) { ++packDblClicks; };
    const QRect header = day.HeaderRect();
    // A null event means that no area handler may run. The time column is tried twice, beside the
    // header and beside the content, and must give the same area both times.
    struct Case
    {
        QPoint at;
        int area;
        const char* event;
    } cases[] = {
        {QPoint(10, header.center().y()), caTimeColumn, nullptr},
        {QPoint(day.ColumnRect(3).center().x(), header.center().y()), caHeader, "header"},
        {BandPoint(3), caAllDayBand, "band"},
        {SlotPoint(3, 10, 0), caContent, "content"},
        {QPoint(10, SlotPoint(3, 10, 0).y()), caTimeColumn, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        fired.clear();
        packDblClicks = 0;
        DoubleClick(&day, c.at);
        EXPECT_EQ(day.ClickArea(), c.area);
        EXPECT_EQ(packDblClicks, 1);
        // Comparing the whole list also catches a second handler that fires along with the right
        // one.
        EXPECT_EQ(fired, c.event ? QStringList{QString::fromUtf8(c.event)} : QStringList());
    }
}

TEST_F(CalendarViews, TheAllDayBandScrollsOneRowPerPressOnItsArrows)
{
    day.resize(1200, 300); // 300 / 33: nine rows at most
    // The items share one day and so need a row each: eleven rows against a cap of nine leave two
    // hidden, and the top row can go from 0 to 2.
    for (int i = 0; i < 11; ++i)
        AddItem(source, At(2024, 10, 30), At(2024, 10, 31), QStringLiteral("Route %1").arg(i), "Bernd Huber",
                true);
    day.grab();
    EXPECT_EQ(day.AllDayRowCount(), 9);
    EXPECT_FALSE(day.MoreAbove());
    EXPECT_TRUE(day.MoreBelow());
    const QRect band = day.AllDayBandRect();
    // The arrows are pressed in the time column near its right edge, the lower one at the band's
    // bottom and the upper one at its top.
    const QPoint down(day.TimeColumnWidth() - 5, band.bottom() - 2),
        up(day.TimeColumnWidth() - 5, band.top() + 2);
    const int bernd = 5 + 2; // Bernd's Wednesday
    const int rowHeight = day.AllDayRowHeight();
    // Checks the whole stack against a given top row. The list keeps its eleven items even when
    // some are scrolled out. The ASSERT leaves just this lambda, not the test that calls it.
    auto expectRows = [&](int top) {
        EXPECT_EQ(day.AllDayTopRow(), top);
        const QList<TSPDisplayItem> items = day.BandItems(bernd);
        ASSERT_EQ(items.size(), 11);
        for (const TSPDisplayItem& d : items) {
            // Rows are rowHeight + 6 apart and the items rowHeight + 4 high, which leaves two
            // pixels between them. With top row 1 the item of row 0 gets a negative offset and
            // ends up above the band.
            EXPECT_EQ(d.Rect.top(), (d.Row - top) * (rowHeight + 6) + band.top() + 2);
            EXPECT_EQ(d.Rect.height(), rowHeight + 4);
        }
    };
    Click(&day, down);
    day.grab();
    expectRows(1);
    EXPECT_TRUE(day.MoreAbove());
    Click(&day, down);
    day.grab();
    expectRows(2);
    EXPECT_FALSE(day.MoreBelow());
    Click(&day, down); // nothing below: stays
    day.grab();
    expectRows(2);
    Click(&day, up);
    day.grab();
    expectRows(1);
    // A press on a shown band item selects it; the hidden ones cannot be hit.
    const QList<TSPDisplayItem> items = day.BandItems(bernd);
    Click(&day, items[1].Rect.center());
    EXPECT_EQ(day.SelectedItems(), QList<TSPPlanItem*>{items[1].Item});
    EXPECT_EQ(day.HitAt(items[0].Rect.center()).Item, nullptr);
}

// The band's lower edge sizes it: smaller than its items, the arrows scroll the rest into view; larger,
// the calendar's cap of one row per 33 pixels still holds.
TEST_F(CalendarViews, TheBandSizedByItsEdgeScrollsWhatItHidesAndKeepsTheCap)
{
    day.resize(1200, 300);
    for (int i = 0; i < 4; ++i)
        AddItem(source, At(2024, 10, 30), At(2024, 10, 31), QStringLiteral("Route %1").arg(i), "Bernd Huber",
                true);
    day.grab();
    ASSERT_EQ(day.AllDayRowCount(), 4);
    // The distance from one band row to the next; dragging the edge by a multiple of it changes
    // the row count by whole rows.
    const int pitch = day.AllDayRowHeight() + 6;
    const int x = day.ColumnRect(7).center().x();
    // A negative number drags the edge up and shrinks the band. The edge is read again at each
    // call because the drag before has moved it.
    const auto dragEdgeBy = [&](int rows) {
        const int edge = day.AllDayBandRect().bottom();
        Drag(&day, QPoint(x, edge), QPoint(x, edge + rows * pitch));
        day.grab();
    };

    dragEdgeBy(-2);
    EXPECT_EQ(day.AllDayRowCount(), 2);
    EXPECT_TRUE(day.MoreBelow());
    const QPoint down(day.TimeColumnWidth() - 5, day.AllDayBandRect().bottom() - 2);
    // Two presses are needed: four items with two rows shown leave two rows to scroll.
    Click(&day, down);
    Click(&day, down);
    day.grab();
    EXPECT_EQ(day.AllDayTopRow(), 2);
    EXPECT_FALSE(day.MoreBelow());
    EXPECT_TRUE(day.MoreAbove());

    // Far more than the height allows: 2 + 20 rows are asked for, and 300 / 33 cuts them to 9.
    // That is enough for the four items, so the top row must fall back from 2 to 0.
    dragEdgeBy(20);
    EXPECT_EQ(day.AllDayRowCount(), 300 / 33);
    EXPECT_EQ(day.AllDayTopRow(), 0) << "every item fits again";
    EXPECT_FALSE(day.MoreAbove());
    EXPECT_FALSE(day.MoreBelow());
}

// A press the band's arrow takes for itself moves nothing when the mouse goes on with the button held,
// not even the item pressed before.
TEST_F(CalendarViews, ADragFromABandArrowMovesNoItem)
{
    day.resize(1200, 360); // ten band rows for eleven items; the day starts at six
    for (int i = 0; i < 11; ++i)
        AddItem(source, At(2024, 10, 30), At(2024, 10, 31), QStringLiteral("Route %1").arg(i), "Bernd Huber",
                true);
    TSPPlanItem* item = AddItem(source, At(2024, 10, 28, 6), At(2024, 10, 28, 7), "A", "Anna Berger");
    day.grab();
    // The ten band rows leave little room for the time grid. Without this check a click outside
    // the widget could make the test pass for nothing.
    ASSERT_TRUE(day.rect().contains(day.ItemRect(item).center()));
    Click(&day, day.ItemRect(item).center());
    ASSERT_EQ(day.SelectedItems(), QList<TSPPlanItem*>{item});
    ASSERT_TRUE(day.MoreBelow());
    const QPoint down(day.TimeColumnWidth() - 5, day.AllDayBandRect().bottom() - 2);
    // Pressed on the arrow and released over Bernd's Tuesday. Had the press still held the
    // selected item, its start and its employee would both have changed.
    Drag(&day, down, BandPoint(6));
    // The press itself still counts as one scroll step.
    EXPECT_EQ(day.AllDayTopRow(), 1);
    EXPECT_EQ(item->StartTime(), At(2024, 10, 28, 6));
    EXPECT_EQ(item->Resource(), "Anna Berger");
}

TEST_F(CalendarViews, TheBandRowCountIsCappedByTheHeightOnlyInTheCalendar)
{
    // The base class serves as the counterpart without the cap: with the same height and the same
    // items it shows eight rows, where the calendar stops at 200 / 33 = 6.
    TSPDayPlanner pack;
    for (TSPDayPlanner* view : {static_cast<TSPDayPlanner*>(&day), &pack}) {
        view->SetSource(&source);
        view->SetDate(QDate(2024, 10, 28));
        view->resize(800, 200);
    }
    for (int i = 0; i < 8; ++i)
        AddItem(source, At(2024, 10, 28), At(2024, 10, 29), QStringLiteral("R%1").arg(i), "Anna Berger",
                true);
    day.grab();
    pack.grab();
    EXPECT_EQ(day.AllDayRowCount(), 200 / 33);
    EXPECT_EQ(pack.AllDayRowCount(), 8);
}

TEST_F(CalendarViews, VacationHolidaysAndColoursAtKnownPixels)
{
    const QRgb inactive = day.InactiveColor().rgb();
    const QRgb active = day.ActiveColor().rgb();
    // Columns: Anna 0..4, Bernd 5..9, Carla 10..14; Tuesday 29.10 is Anna's vacation day, Friday 1.11 a
    // holiday.
    struct Case
    {
        const char* what;
        // An invalid colour stands for no holiday colour; the band is then expected to fall back
        // to the inactive colour.
        QColor holiday;
        QPoint at;
        QRgb expected;
    } cases[] = {
        {"vacation band, holiday colour", kHoliday, BandPoint(1), kHoliday.rgb()},
        {"holiday band, holiday colour", kHoliday, BandPoint(9), kHoliday.rgb()},
        {"vacation band, no colour", QColor(), BandPoint(1), inactive},
        {"holiday band, no colour", QColor(), BandPoint(9), inactive},
        {"working day band", kHoliday, BandPoint(6), active},
        {"employee colour in working time", kHoliday, SlotPoint(0, 10, 0, 5), kAnnaColor.rgb()},
        {"employee's vacation day is inactive", kHoliday, SlotPoint(1, 10, 0, 5), inactive},
        {"holiday time is inactive", kHoliday, SlotPoint(14, 10, 0, 5), inactive},
        {"working time without employee colour", kHoliday, SlotPoint(5, 10, 0, 5), active},
        {"evening is inactive", kHoliday, SlotPoint(5, 19, 0, 5), inactive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        day.SetHolidayColor(c.holiday);
        EXPECT_EQ(Pixel(c.at), c.expected);
    }
    // A weekend is inactive.
    day.SetViewMode(TSPDayViewMode::vmWeek);
    EXPECT_EQ(Pixel(SlotPoint(3, 10, 0, 5)), kAnnaColor.rgb()); // Anna's Thursday
    EXPECT_EQ(Pixel(SlotPoint(5, 10, 0, 5)), inactive);         // Anna's Saturday
}

TEST_F(CalendarViews, ThePaintPixmapIsDrawnAgainOnlyAfterAChange)
{
    day.show();
    day.grab();
    // Qt gives a pixmap a new cache key when its contents are altered, so an equal key shows that
    // nothing was painted into it between the two grabs.
    const qint64 first = day.PaintPixmap().cacheKey();
    day.grab();
    EXPECT_EQ(day.PaintPixmap().cacheKey(), first);
    // The item goes into the source and not into the view; the change has to reach the view
    // without a call from here.
    AddItem(source, At(2024, 10, 28, 9), At(2024, 10, 28, 10), "A", "Anna Berger");
    day.grab();
    EXPECT_NE(day.PaintPixmap().cacheKey(), first);
}

class CalendarMonth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        month.resize(1200, 700);
        month.SetSource(&source);
        AddEmployees(month);
        // 1 October 2024 is a Tuesday, so the first row runs from Monday 30 September to Sunday 6
        // October. The tests below rely on both ends of that row.
        month.SetDate(QDate(2024, 10, 1));
    }
    // Samples three pixels inside the cell's lower right corner, where the background is expected
    // to show.
    QRgb Pixel(const QDate& d, int resource)
    {
        return month.grab().toImage().pixel(month.CellRect(d, resource).bottomRight() - QPoint(3, 3));
    }
    TSPCustomSource source;
    TZPMonthPlanner month;
};

TEST_F(CalendarMonth, CellsShowColoursVacationNeighboursAndHolidayNames)
{
    const QRgb inactive = month.InactiveColor().rgb();
    month.SetHolidayColor(kHoliday);
    EXPECT_EQ(Pixel(QDate(2024, 10, 15), 0), kAnnaColor.rgb());
    EXPECT_EQ(Pixel(QDate(2024, 10, 16), 0), kHoliday.rgb());
    EXPECT_EQ(Pixel(QDate(2024, 10, 15), 1), month.ActiveColor().rgb());
    EXPECT_EQ(Pixel(QDate(2024, 9, 30), 1), inactive); // Monday of the first row: September
    month.SetHolidayColor(QColor());
    EXPECT_EQ(Pixel(QDate(2024, 10, 16), 0), inactive);
    EXPECT_EQ(TZPMonthPlanner::CellLines(QDate(2024, 10, 26)), (QStringList{"26", "Nationalfeiertag"}));
    // A day without a holiday still has two lines, the second one empty.
    EXPECT_EQ(TZPMonthPlanner::CellLines(QDate(2024, 10, 25)), (QStringList{"25", ""}));
}

TEST_F(CalendarMonth, StartTimesOnlyInWideCells)
{
    TSPPlanItem* timed =
        AddItem(source, At(2024, 10, 15, 9, 30), At(2024, 10, 15, 10), "Kehrung", "Anna Berger");
    TSPPlanItem* allDay = AddItem(source, At(2024, 10, 15), At(2024, 10, 16), "Route", "Anna Berger", true);
    // The limit is nine average characters and has to be exceeded: a cell of exactly this width
    // shows no time. It depends on the font, so it is computed and not written as a number.
    const int nine = 9 * month.fontMetrics().averageCharWidth();
    EXPECT_EQ(month.ItemPrefix(timed, nine + 1, true), "09:30 ");
    EXPECT_EQ(month.ItemPrefix(timed, nine, true), "");
    EXPECT_EQ(month.ItemPrefix(allDay, nine + 50, true), "");
    EXPECT_FALSE(month.ItemRect(timed).isEmpty());
}

TEST_F(CalendarMonth, AWeekSelectedCountsSevenDaysByTheCalendarsRule)
{
    int changes = 0;
    month.OnSelectionChanged = [&](TSPCustomPlanner*) { ++changes; };
    const QPoint monday = month.CellRect(QDate(2024, 10, 14), 0).center();
    const QPoint sunday = month.CellRect(QDate(2024, 10, 20), 0).center();
    Drag(&month, monday, sunday);
    // The calendar's rule: to the day before a midnight end, one day less in the month view.
    const QDate last = month.SelEnd().date().addDays(-1).addDays(-1);
    // Worked through: seven days from 14 October end on the 20th, so with the two days taken off
    // above, SelEnd must carry the date 22 October.
    EXPECT_EQ(month.SelStart().date().daysTo(last) + 1, 7);
    EXPECT_EQ(month.SelResource(), "Anna Berger");
    // Header points select the first week's day of their column.
    month.SelectCellAt(QPoint(sunday.x(), 2));
    EXPECT_EQ(month.SelStart().date(), QDate(2024, 10, 6));
    EXPECT_GE(changes, 1);
}

TEST(CalendarScreenshots, DayAndMonthWithThreeEmployees)
{
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // Saving a pixmap does not create folders, so a missing one would make both saves fail.
    ASSERT_TRUE(QDir().mkpath(folder));
    TSPCustomSource source;
    // The colour reads the same in either byte order, red and blue being equal.
    AddItem(source, At(2024, 10, 28, 8), At(2024, 10, 28, 9, 30), "4711", "Anna Berger")->SetColor(0xC0FFC0);
    AddItem(source, At(2024, 10, 28, 9), At(2024, 10, 28, 10), "4712", "Anna Berger");
    AddItem(source, At(2024, 10, 30), At(2024, 10, 31), "R12", "Bernd Huber", true);
    AddItem(source, At(2024, 10, 31, 13), At(2024, 10, 31, 15), "0815", "Carla Moser");
    // Captures nothing, so the day and the month view can share it.
    auto texts = [](TSPCustomPlanner*, TSPPlanItem* item, TSPItemTexts& t) {
        t.BoldText = item->Title();
        t.Subject = item->AllDayEvent() ? QStringLiteral("(14)") : QStringLiteral("Kehrung");
        t.Location =
            item->AllDayEvent() ? QStringLiteral("Route Nord") : QStringLiteral("Hauptplatz 3, Maier");
    };
    TZPDayPlanner day;
    day.resize(1366, 768);
    day.SetSource(&source);
    AddEmployees(day);
    day.SetHolidayColor(kHoliday);
    day.SetViewMode(TSPDayViewMode::vmWorkWeek);
    day.SetDate(QDate(2024, 10, 28));
    day.OnGetText = texts;
    EXPECT_TRUE(day.grab().save(folder + QStringLiteral("/calendar-day.png")));
    TZPMonthPlanner month;
    month.resize(1366, 768);
    month.SetSource(&source);
    AddEmployees(month);
    month.SetHolidayColor(kHoliday);
    month.SetDate(QDate(2024, 10, 1));
    month.OnGetText = texts;
    EXPECT_TRUE(month.grab().save(folder + QStringLiteral("/calendar-month.png")));
    TZPTimelinePlanner timeline;
    timeline.resize(1366, 768);
    timeline.SetSource(&source);
    AddEmployees(timeline);
    timeline.SetDate(QDate(2024, 10, 28));
    timeline.SetColumns(15, 2);
    // The timeline is checked by one pixel and leaves no picture.
    EXPECT_EQ(timeline.grab().toImage().pixel(timeline.CellRect(3, 0).center() + QPoint(0, 20)),
              kAnnaColor.rgb());
}

} // namespace
