// The planner pack's views driven through mouse events on the real widgets: lanes of overlapping items,
// moving and resizing items through the source, drops of other widgets, the shown dates of the four
// views and the column mapping of the groupings. The views are also saved as build/screenshots/planner-*.png.
#include "PlannerTestSupport.h"
#include "ZPControlTestSupport.h"
#include "components/planmodel/SPOutlookSource.h"
#include "platform/core/BuildPaths.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace plannertest;

namespace {

// Gives each test its own day view on an empty source, showing Wednesday 13 March 2024. The source
// is declared before the view, so it is destroyed after it and the view never outlives what it
// shows.
class PlannerViews : public zptest::ControlTest
{
protected:
    void SetUp() override
    {
        zptest::ControlTest::SetUp();
        day.resize(900, 700);
        day.SetSource(&source);
        day.SetDate(QDate(2024, 3, 13));
    }
    // Adds the resources in the order the columns will have. With one day shown and grouping 2,
    // columns 0, 1 and 2 belong to Anna, Bernd and Carla.
    void GroupThree(TSPCustomPlanner& view)
    {
        view.Resources()->Add(QStringLiteral("Anna"));
        view.Resources()->Add(QStringLiteral("Bernd"));
        view.Resources()->Add(QStringLiteral("Carla"));
        view.SetGroupBy(2);
    }
    // Gives the middle of a slot in widget coordinates. With half-hour slots 14:30 is minute 870,
    // slot 29; the slots scrolled off above are subtracted before multiplying by the row height. A
    // time before TopSlot gives a point above the grid, so callers need a visible time.
    QPoint SlotPoint(TSPDayPlanner& view, int column, int hour, int minute)
    {
        const int m = hour * 60 + minute;
        const QRect c = view.ColumnRect(column);
        return {c.center().x(), view.ContentRect().top() +
                                    (m / view.SlotMinutes() - view.TopSlot()) * view.SlotHeight() +
                                    view.SlotHeight() / 2};
    }
    TSPCustomSource source;
    TSPDayPlanner day;
};

// All three items share 10:00 to 10:30, so none can reuse the lane of another and each gets a
// third of the column, in order of their start.
TEST_F(PlannerViews, ThreeOverlappingItemsStandInThreeLanes)
{
    TSPPlanItem* a = AddItem(source, At(2024, 3, 13, 9), At(2024, 3, 13, 11), "A");
    TSPPlanItem* b = AddItem(source, At(2024, 3, 13, 9, 30), At(2024, 3, 13, 10, 30), "B");
    TSPPlanItem* c = AddItem(source, At(2024, 3, 13, 10), At(2024, 3, 13, 12), "C");
    const QRect ra = day.ItemRect(a), rb = day.ItemRect(b), rc = day.ItemRect(c);
    const QRect column = day.ColumnRect(0);
    const int lane = column.width() / 3;
    EXPECT_NEAR(ra.left(), column.left(), 1);
    EXPECT_NEAR(rb.left(), column.left() + lane, 1);
    EXPECT_NEAR(rc.left(), column.left() + 2 * lane, 1);
    // An item leaves three pixels of its lane free. The tolerance of one pixel takes up the
    // rounding of the division by three.
    for (const QRect& r : {ra, rb, rc})
        EXPECT_NEAR(r.width(), lane - 3, 1);
    // 09:00 to 11:00 is four half-hour rows high, starting where 09:00 is.
    EXPECT_EQ(ra.height(), 4 * day.SlotHeight());
    // SlotPoint aims at the middle of the row, so half a row is taken off to get its top edge.
    EXPECT_EQ(ra.top(), SlotPoint(day, 0, 9, 0).y() - day.SlotHeight() / 2);
    // A later item that overlaps none takes the whole width.
    TSPPlanItem* d = AddItem(source, At(2024, 3, 13, 14), At(2024, 3, 13, 15), "D");
    EXPECT_NEAR(day.ItemRect(d).width(), column.width() - 3, 1);
}

TEST_F(PlannerViews, AMovedItemIsSavedThroughTheSourceOrPutBack)
{
    // Three outcomes of the same drag: stored, refused by the save handler, and blocked by the
    // source. The last two must leave the item where it was, but only the refused one tries to
    // save.
    struct Case
    {
        const char* name;
        bool refuse;
        bool readOnly;
        QDateTime start;
        QString resource;
        int saves;
    } cases[] = {
        {"saved", false, false, At(2024, 3, 13, 10, 30), "Bernd", 1},
        {"refused", true, false, At(2024, 3, 13, 9), "Anna", 1},
        {"read-only", false, true, At(2024, 3, 13, 9), "Anna", 0},
    };
    GroupThree(day);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.ClearItems();
        messages.clear();
        int saves = 0;
        source.SetReadOnly(c.readOnly);
        // The handler is in place before AddItem makes the item. The expected counts of 1, 1 and 0
        // therefore also say that making an item does not call it; just the drag does.
        source.OnItemSave = [&](TSPCustomSource*, TSPPlanItem*) {
            ++saves;
            if (c.refuse) throw ESPDBError(QStringLiteral("locked"));
        };
        TSPPlanItem* item = AddItem(source, At(2024, 3, 13, 9), At(2024, 3, 13, 10), "Kehrung", "Anna");
        // 90 minutes down and one column (the next employee) right.
        Drag(&day, SlotPoint(day, 0, 9, 0), SlotPoint(day, 1, 10, 30));
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(item->StartTime(), c.start);
        // A move keeps the length of one hour, also when the item is put back.
        EXPECT_EQ(item->EndTime(), c.start.addSecs(3600));
        EXPECT_EQ(item->Resource(), c.resource);
        // The refusal is shown to the user once. A read-only source stays silent, as no save was
        // tried.
        EXPECT_EQ(messages.size(), c.refuse ? 1 : 0);
    }
}

TEST_F(PlannerViews, TheBottomEdgeOfAnItemResizesIt)
{
    TSPPlanItem* item = AddItem(source, At(2024, 3, 13, 9), At(2024, 3, 13, 10), "Kehrung");
    const QRect r = day.ItemRect(item);
    // The press is just inside the lower edge, which is what separates resizing from moving. The
    // slot under the release is included, so letting go on 11:00 ends the item at 11:30.
    Drag(&day, QPoint(r.center().x(), r.bottom() - 1), SlotPoint(day, 0, 11, 0));
    EXPECT_EQ(item->StartTime(), At(2024, 3, 13, 9));
    EXPECT_EQ(item->EndTime(), At(2024, 3, 13, 11, 30));
}

// In the month, year and timeline views an item is a bar: dragging its right end by two days moves its
// end two days on, dragging its left end one day back its start, both keeping the time of day; the
// middle of the bar still moves the whole item.
TEST_F(PlannerViews, TheEndsOfABarResizeItInTheMonthYearAndTimelineViews)
{
    TSPMonthPlanner month;
    month.resize(900, 600);
    month.SetSource(&source);
    month.SetDate(QDate(2024, 3, 13));
    TSPYearPlanner year;
    year.resize(1366, 600);
    year.SetSource(&source);
    year.SetDate(QDate(2024, 3, 13));
    TSPTimelinePlanner timeline;
    timeline.resize(1000, 400);
    timeline.SetSource(&source);
    // Starts one day before the item, so that a cell for the 12th exists when the left end is
    // pulled back. Day offset d is column d + 1, and offset -1 is column 0.
    timeline.SetDate(QDate(2024, 3, 12));
    timeline.SetColumns(15, 2);
    const struct
    {
        const char* name;
        TSPCustomPlanner* view;
        // Hides how each view addresses a day, so that one loop can drag in all three.
        std::function<QPoint(int)> dayCenter; // the cell of 13 March plus the days given
    } views[] = {
        {"month", &month, [&](int d) { return month.CellRect(QDate(2024, 3, 13 + d), -1).center(); }},
        {"year", &year, [&](int d) { return year.CellRect(QDate(2024, 3, 13 + d)).center(); }},
        {"timeline", &timeline, [&](int d) { return timeline.CellRect(d + 1, 0).center(); }},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        source.ClearItems();
        TSPPlanItem* item = AddItem(source, At(2024, 3, 13, 9), At(2024, 3, 13, 11), "Kehrung");
        v.view->show();
        QRect r = v.view->ItemRect(item);
        ASSERT_FALSE(r.isEmpty());
        // Release on the 15th: the end goes from 11:00 on the 13th to 11:00 on the 15th. The date
        // comes from the cell, the time from the item.
        Drag(v.view, QPoint(r.right() - 1, r.center().y()), v.dayCenter(2));
        EXPECT_EQ(item->StartTime(), At(2024, 3, 13, 9));
        EXPECT_EQ(item->EndTime(), At(2024, 3, 15, 11));

        // The bar has grown with the first drag, so its rectangle is read again; the old one would
        // miss the ends.
        r = v.view->ItemRect(item);
        ASSERT_FALSE(r.isEmpty());
        Drag(v.view, QPoint(r.left() + 1, r.center().y()), v.dayCenter(-1));
        EXPECT_EQ(item->StartTime(), At(2024, 3, 12, 9));
        EXPECT_EQ(item->EndTime(), At(2024, 3, 15, 11));

        // an end dragged before the start changes nothing
        r = v.view->ItemRect(item);
        // Offset 4 is the 17th, past the end on the 15th. Accepting it would give an item of
        // negative length.
        Drag(v.view, QPoint(r.left() + 1, r.center().y()), v.dayCenter(4));
        EXPECT_EQ(item->StartTime(), At(2024, 3, 12, 9));
        v.view->hide();
    }
}

// A click on the one selected item opens the editor on its text in every view: Enter writes a changed
// text through the source, Escape and an unchanged text write nothing, a double click opens the item
// rather than the editor, and a read-only source offers no editor.
TEST_F(PlannerViews, TheSelectedItemsTextIsEditedInPlaceInEveryView)
{
    TSPMonthPlanner month;
    month.resize(900, 600);
    month.SetDate(QDate(2024, 3, 13));
    TSPYearPlanner year;
    year.resize(1366, 600);
    year.SetDate(QDate(2024, 3, 13));
    TSPTimelinePlanner timeline;
    timeline.resize(1000, 400);
    timeline.SetDate(QDate(2024, 3, 12));
    timeline.SetColumns(15, 2);
    // The list type is spelled out because the four pointers have different types and a bare brace
    // list could not be deduced to their common base.
    for (TSPCustomPlanner* view : std::initializer_list<TSPCustomPlanner*>{&day, &month, &year, &timeline}) {
        SCOPED_TRACE(view->metaObject()->className());
        // The views take turns on one source. Each is attached for its own round and detached at
        // the end, so a change made in one round reaches no other view of the loop.
        view->SetSource(&source);
        view->show();
        source.ClearItems();
        // The previous round ended with a read-only source, which would keep this round from
        // opening an editor.
        source.SetReadOnly(false);
        TSPPlanItem* item = AddItem(source, At(2024, 3, 13, 9), At(2024, 3, 13, 11), "Kehrung");
        int saves = 0, opened = 0;
        source.OnItemSave = [&](TSPCustomSource*, TSPPlanItem*) { ++saves; };
        view->OnDblClick = [&](TSPCustomPlanner*) { ++opened; };
        const QPoint at = view->ItemRect(item).center();

        // The first click finds the item unselected and only selects it. The editor needs a click
        // on an item that was already the single selected one.
        Click(view, at); // selects
        EXPECT_EQ(view->InplaceEditor(), nullptr);
        Click(view, at);
        QLineEdit* editor = view->InplaceEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "Kehrung");
        QTest::keyClicks(editor, QStringLiteral("Messung")); // the text stands selected: replaced
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(view->InplaceEditor(), nullptr);
        EXPECT_EQ(item->Title(), "Messung");
        // Title is the present value and SavedValues the stored one; comparing both shows that the
        // text was not merely typed into the item but saved.
        EXPECT_EQ(item->SavedValues().Title, "Messung");
        EXPECT_EQ(saves, 1);

        // The item is still selected after the editor has closed, so from here on one click is
        // enough to open it.
        Click(view, at);
        ASSERT_NE(view->InplaceEditor(), nullptr);
        QTest::keyClicks(view->InplaceEditor(), QStringLiteral("Anders"));
        QTest::keyClick(view->InplaceEditor(), Qt::Key_Escape);
        Click(view, at);
        ASSERT_NE(view->InplaceEditor(), nullptr);
        // Enter with the old text closes the editor without a save, so the count stays at 1 from
        // the first change.
        QTest::keyClick(view->InplaceEditor(), Qt::Key_Return); // unchanged
        EXPECT_EQ(item->Title(), "Messung");
        EXPECT_EQ(saves, 1);

        // The first half of a double click is a plain click on the selected item, which is just
        // what opens the editor. Afterwards no editor may be left and the item must have been
        // opened once.
        DoubleClick(view, at);
        EXPECT_EQ(view->InplaceEditor(), nullptr);
        EXPECT_EQ(opened, 1);

        source.SetReadOnly(true);
        Click(view, at);
        EXPECT_EQ(view->InplaceEditor(), nullptr);
        view->hide();
        view->SetSource(nullptr);
    }
}

// The lower edge of the all-day band sizes it in whole rows, at least one; the time grid moves with it.
TEST_F(PlannerViews, DraggingTheAllDayBandsEdgeSizesTheBand)
{
    AddItem(source, At(2024, 3, 13), At(2024, 3, 14), "Route 1", QString(), true);
    EXPECT_EQ(day.AllDayRowCount(), 1);
    // A row of the band takes its height and six pixels more, so the band grows and shrinks in
    // steps of this size.
    const int pitch = day.AllDayRowHeight() + 6;
    const int x = day.ColumnRect(0).center().x();
    const int contentTop = day.ContentRect().top();
    // The sensitive strip is narrow: the bottom line belongs to it, four pixels higher does not,
    // so items in the band can still be clicked.
    ASSERT_TRUE(day.OnAllDayBandEdge(QPoint(x, day.AllDayBandRect().bottom())));
    EXPECT_FALSE(day.OnAllDayBandEdge(QPoint(x, day.AllDayBandRect().bottom() - 4)));

    // Two steps down from one row make three. The grid below starts lower by the same two steps,
    // and the item count, still one, does not matter.
    Drag(&day, QPoint(x, day.AllDayBandRect().bottom()),
         QPoint(x, day.AllDayBandRect().bottom() + 2 * pitch));
    // Renders the view, so the sizes below are read after a paint with the new band.
    day.grab();
    EXPECT_EQ(day.AllDayBandRows(), 3);
    EXPECT_EQ(day.AllDayRowCount(), 3);
    EXPECT_EQ(day.ContentRect().top(), contentTop + 2 * pitch);
    EXPECT_TRUE(day.SelectedItems().isEmpty()) << "sizing the band selects nothing";

    // The release at the header's lower edge would leave a band without height; the size stops at
    // one row and the grid returns to its first position.
    Drag(&day, QPoint(x, day.AllDayBandRect().bottom()), QPoint(x, day.HeaderRect().bottom()));
    day.grab();
    EXPECT_EQ(day.AllDayBandRows(), 1);
    EXPECT_EQ(day.ContentRect().top(), contentTop);
}

TEST_F(PlannerViews, AForeignDropReportsDateTimeAndResourceOfTheCell)
{
    GroupThree(day);
    TSPCell dropped;
    // Starts with a pointer that is not null, so the null found at the end must have come from the
    // handler. It stands for a drag without a planner view or other known object as its source.
    QObject* from = &source;
    day.OnDragDrop = [&](TSPCustomPlanner*, QObject* s, const TSPCell& cell) {
        dropped = cell;
        from = s;
    };
    QMimeData mime;
    mime.setText(QStringLiteral("4711"));
    // Column 2 is Carla's with the grouping set above, and the slot gives the start time of the
    // cell.
    const QPoint at = SlotPoint(day, 2, 14, 30);
    // Moves and the drop go to the widget that took the enter.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&day, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&day, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&day, &drop);
    ASSERT_TRUE(dropped.Valid);
    EXPECT_EQ(dropped.Start, At(2024, 3, 13, 14, 30));
    EXPECT_EQ(dropped.Resource, "Carla");
    EXPECT_EQ(from, nullptr);
    // A drop the window refuses reaches nobody.
    day.OnDragOver = [](TSPCustomPlanner*, QObject*, const TSPCell&, bool& accept) { accept = false; };
    dropped = TSPCell();
    QDragEnterEvent again(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&day, &again);
    QDropEvent refused(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&day, &refused);
    EXPECT_FALSE(dropped.Valid);
}

// Counts the drags the view would start. Nothing is really dragged, so the test keeps control of
// the mouse events it sends.
class DragCountingDayPlanner : public TSPDayPlanner
{
public:
    int drags = 0;

protected:
    void StartViewDrag() override { ++drags; }
};

TEST_F(PlannerViews, AViewDragsItselfOnlyAfterTenPixels)
{
    DragCountingDayPlanner view;
    view.resize(600, 500);
    // The handler arms the drag on the press; the view itself then watches the moves and compares
    // the distance with the ten pixels given here.
    view.OnMouseDown = [](TSPCustomPlanner* p, QMouseEvent*) { p->BeginDrag(10); };
    const QPoint from = SlotPoint(view, 0, 9, 0);
    SendMouse(&view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Nine pixels are too few and ten are enough, so the limit itself counts. Both distances are
    // measured from the press, not from the last move.
    SendMouse(&view, QEvent::MouseMove, from + QPoint(9, 0), Qt::LeftButton);
    EXPECT_EQ(view.drags, 0);
    SendMouse(&view, QEvent::MouseMove, from + QPoint(10, 0), Qt::LeftButton);
    EXPECT_EQ(view.drags, 1);
    SendMouse(&view, QEvent::MouseButtonRelease, from + QPoint(10, 0), Qt::NoButton);
}

TEST_F(PlannerViews, TheFourViewsShowTheirDates)
{
    // Both week modes go back from Wednesday the 13th to Monday the 11th, whatever day was set.
    day.SetViewMode(TSPDayViewMode::vmWorkWeek);
    EXPECT_EQ(day.ColumnCount(), 5);
    EXPECT_EQ(day.ColumnDate(0), QDate(2024, 3, 11));
    EXPECT_EQ(day.ColumnDate(4), QDate(2024, 3, 15));
    day.SetViewMode(TSPDayViewMode::vmWeek);
    EXPECT_EQ(day.ColumnDate(6), QDate(2024, 3, 17));

    TSPMonthPlanner month;
    month.resize(900, 600);
    month.SetDate(QDate(2024, 2, 10));
    // February 2024 begins on a Thursday, so the grid starts with Monday 29 January. The weeks
    // from there to the one of 26 February are five and include the 29th.
    EXPECT_EQ(month.FirstDay(), QDate(2024, 1, 29));
    EXPECT_EQ(month.WeekCount(), 5);
    const TSPCell leap = month.CellAt(month.CellRect(QDate(2024, 2, 29), -1).center());
    EXPECT_TRUE(leap.Valid);
    EXPECT_EQ(leap.Start.date(), QDate(2024, 2, 29));
    // A neighbour day is drawn inactive, a day of the month active.
    const QImage image = month.grab().toImage();
    const QRect neighbour = month.CellRect(QDate(2024, 1, 31), -1);
    const QRect own = month.CellRect(QDate(2024, 2, 14), -1);
    // The pixel is taken four pixels inside the lower right corner, where the cell shows its plain
    // background.
    EXPECT_EQ(image.pixel(neighbour.bottomRight() - QPoint(4, 4)), month.InactiveColor().rgb());
    EXPECT_EQ(image.pixel(own.bottomRight() - QPoint(4, 4)), month.ActiveColor().rgb());

    TSPYearPlanner year;
    year.resize(1000, 600);
    year.SetDate(QDate(2024, 5, 1));
    const QRect feb = year.CellRect(QDate(2024, 2, 1));
    // Carries only the height of February's row. Put together with the column of 30 March it names
    // a place past 29 February, which must not give a valid cell.
    const QPoint row(0, feb.center().y());
    EXPECT_TRUE(year.CellAt(year.CellRect(QDate(2024, 2, 29)).center()).Valid);
    EXPECT_FALSE(year.CellAt(QPoint(year.CellRect(QDate(2024, 3, 30)).center().x(), row.y())).Valid);

    TSPTimelinePlanner timeline;
    timeline.resize(1000, 400);
    timeline.SetDate(QDate(2024, 3, 13));
    timeline.SetColumns(15, 2);
    EXPECT_EQ(timeline.ColumnCount(), 15);
    EXPECT_EQ(timeline.ColumnTime(0), At(2024, 3, 13));
    EXPECT_EQ(timeline.ColumnTime(14), At(2024, 3, 27));
    const TSPCell last = timeline.CellAt(timeline.CellRect(14, 0).center());
    EXPECT_EQ(last.Start, At(2024, 3, 27));
    // The end of a cell is exclusive: the last day column runs to midnight of the next day.
    EXPECT_EQ(last.End, At(2024, 3, 28));
}

TEST_F(PlannerViews, ColumnsMapToDayAndResourceByGrouping)
{
    GroupThree(day);
    day.SetViewMode(TSPDayViewMode::vmWorkWeek);
    // With grouping 2 the days run inside each resource: column 14 is 2 * 5 + 4, Carla's Friday.
    // With grouping 1 the resources run inside each day: column 3 is 1 * 3 + 0, Anna's Tuesday.
    // Without grouping there are five day columns and the resource is empty.
    struct Case
    {
        int groupBy;
        int column;
        QDate date;
        const char* resource;
    } cases[] = {
        {2, 0, QDate(2024, 3, 11), "Anna"},  {2, 4, QDate(2024, 3, 15), "Anna"},
        {2, 5, QDate(2024, 3, 11), "Bernd"}, {2, 14, QDate(2024, 3, 15), "Carla"},
        {1, 0, QDate(2024, 3, 11), "Anna"},  {1, 2, QDate(2024, 3, 11), "Carla"},
        {1, 3, QDate(2024, 3, 12), "Anna"},  {1, 14, QDate(2024, 3, 15), "Carla"},
        {0, 3, QDate(2024, 3, 14), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "GroupBy " << c.groupBy << " column " << c.column);
        day.SetGroupBy(c.groupBy);
        EXPECT_EQ(day.ColumnCount(), c.groupBy ? 15 : 5);
        EXPECT_EQ(day.ColumnDate(c.column), c.date);
        EXPECT_EQ(day.ColumnResource(c.column), QString::fromUtf8(c.resource));
        // Goes the way back from a pixel to a cell, so that drawing and hit testing are held to
        // the same mapping.
        const TSPCell cell = day.CellAt(SlotPoint(day, c.column, 8, 0));
        EXPECT_EQ(cell.Start, QDateTime(c.date, QTime(8, 0)));
        EXPECT_EQ(cell.Resource, QString::fromUtf8(c.resource));
    }
}

TEST_F(PlannerViews, EverySelectionChangeIsReported)
{
    int changes = 0;
    day.OnSelectionChanged = [&](TSPCustomPlanner*) { ++changes; };
    TSPPlanItem* a = AddItem(source, At(2024, 3, 13, 9), At(2024, 3, 13, 10), "A");
    TSPPlanItem* b = AddItem(source, At(2024, 3, 13, 12), At(2024, 3, 13, 13), "B");
    Click(&day, day.ItemRect(a).center());
    EXPECT_EQ(day.SelectedItems(), QList<TSPPlanItem*>{a});
    // Ctrl adds to the selection where a plain click would replace it.
    Click(&day, day.ItemRect(b).center(), Qt::ControlModifier);
    EXPECT_EQ(day.SelectedItems(), (QList<TSPPlanItem*>{a, b}));
    // A click on a free slot clears the selection and marks the time. That is one change, not one
    // for each item, so the total is three.
    Click(&day, SlotPoint(day, 0, 16, 0));
    EXPECT_TRUE(day.SelectedItems().isEmpty());
    EXPECT_EQ(day.SelStart(), At(2024, 3, 13, 16));
    EXPECT_EQ(changes, 3);
    // A removed item leaves the selection.
    Click(&day, day.ItemRect(a).center());
    // The view must let go of the pointer when the item dies, or the selection would keep an
    // address that no longer holds an item.
    delete a;
    EXPECT_TRUE(day.SelectedItems().isEmpty());
}

TEST(PlannerResources, StoredColoursAndVacationDays)
{
    TSPDayPlanner view;
    TSPPlannerResource* r = view.Resources()->Add(QStringLiteral("Anna"));
    // The stored number has red in its lowest byte: 0x0080FF is red 0xFF, green 0x80 and blue 0.
    // Reading it as an RGB value would swap red and blue.
    r->SetColorValue(QVariant(0x0080FF));
    EXPECT_EQ(r->Color(), QColor(255, 128, 0));
    // A null value from the database takes the colour away; the invalid QColor stands for none
    // set.
    r->SetColorValue(QVariant());
    EXPECT_FALSE(r->Color().isValid());
    // The dates come as day.month.year text. An entry that is no date is passed over and does not
    // spoil the others.
    r->SetHolidayDates({QStringLiteral("24.12.2024"), QStringLiteral("kein Datum")});
    EXPECT_TRUE(r->IsHolidayDate(QDate(2024, 12, 24)));
    EXPECT_FALSE(r->IsHolidayDate(QDate(2024, 12, 25)));
    EXPECT_EQ(view.Resources()->IndexOf(QStringLiteral("Anna")), 0);
    EXPECT_EQ(view.Resources()->Find(QStringLiteral("Bernd")), nullptr);
}

// Stands in for the real Outlook connection: one root folder with a calendar below it, and one
// item for each calendar read.
class FakeOutlook : public TSPOutlookSource
{
public:
    QList<TSPOutlookFolder> Folders() override
    {
        return {{QStringLiteral("Postfach"), 0, {{QStringLiteral("Kalender"), 1, {}}}}};
    }
    void ShowItem(TSPOutlookItem* Item) override { shown = Item; }
    TSPOutlookItem* shown = nullptr;
    bool fail = false;

protected:
    void ReadCalendar(const TSPOutlookCalendar* Calendar) override
    {
        // The item is made with this source as its owner and counts among its items from then on.
        // A null calendar means the default one.
        auto* item = new TSPOutlookItem(this);
        item->SetTitle(Calendar ? Calendar->FolderPath : QStringLiteral("Standard"));
        item->SetResource(Calendar ? Calendar->ResourceName : QString());
        // Thrown after the item exists, so that a failure leaves a half-read source for SetActive
        // to tidy up.
        if (fail) throw ESPOutlookError(QStringLiteral("gone"));
    }
};

TEST(PlannerOutlookSource, ReadsTheChosenCalendarsOrTheDefaultOne)
{
    FakeOutlook outlook;
    EXPECT_EQ(outlook.Folders().first().Folders.first().DefaultItemType, 1);
    outlook.SetActive(true);
    ASSERT_EQ(outlook.Count(), 1);
    EXPECT_EQ(outlook.Item(0)->Title(), "Standard");
    outlook.AddCalendar(QStringLiteral("Postfach\\Kalender"), QStringLiteral("Anna"), QColor(Qt::yellow));
    // Activating an active source reads again. The count stays 1, so the earlier items were
    // dropped first, and with a calendar chosen the default one is no longer read.
    outlook.SetActive(true);
    ASSERT_EQ(outlook.Count(), 1);
    EXPECT_EQ(outlook.Item(0)->Resource(), "Anna");
    outlook.fail = true;
    EXPECT_THROW(outlook.SetActive(true), ESPOutlookError);
    EXPECT_FALSE(outlook.Active());
    // Neither the item made just before the failure nor the one from the earlier reading may
    // remain.
    EXPECT_EQ(outlook.Count(), 0);

    // The source for a system without Outlook: it reports the lack by an exception and stays
    // inactive.
    TSPNoOutlookSource none;
    EXPECT_THROW(none.Folders(), ESPOutlookError);
    EXPECT_THROW(none.SetActive(true), ESPOutlookError);
    EXPECT_FALSE(none.Active());
}

TEST_F(PlannerViews, ScreenshotsOfTheFourViews)
{
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    GroupThree(day);
    day.SetViewMode(TSPDayViewMode::vmWorkWeek);
    day.resize(1366, 768);
    AddItem(source, At(2024, 3, 11, 8), At(2024, 3, 11, 9, 30), "Kehrung Hauptplatz 3", "Anna");
    // Overlaps the item before it from 09:00 to 09:30, so the picture shows two lanes; the all-day
    // item further down fills the band above the grid.
    AddItem(source, At(2024, 3, 11, 9), At(2024, 3, 11, 10), "Messung", "Anna");
    AddItem(source, At(2024, 3, 12, 0), At(2024, 3, 13, 0), "Route 12", "Bernd", true);
    AddItem(source, At(2024, 3, 14, 13), At(2024, 3, 14, 15), "Überprüfung", "Carla");
    EXPECT_TRUE(day.grab().save(folder + QStringLiteral("/planner-day.png")));
    TSPMonthPlanner month;
    month.resize(1366, 768);
    month.SetSource(&source);
    month.SetDate(QDate(2024, 3, 1));
    EXPECT_TRUE(month.grab().save(folder + QStringLiteral("/planner-month.png")));
    TSPYearPlanner year;
    year.resize(1366, 768);
    year.SetSource(&source);
    year.SetDate(QDate(2024, 3, 1));
    EXPECT_TRUE(year.grab().save(folder + QStringLiteral("/planner-year.png")));
    TSPTimelinePlanner timeline;
    timeline.resize(1366, 768);
    timeline.SetSource(&source);
    GroupThree(timeline);
    timeline.SetDate(QDate(2024, 3, 11));
    timeline.SetColumns(15, 2);
    EXPECT_TRUE(timeline.grab().save(folder + QStringLiteral("/planner-timeline.png")));
}

} // namespace
