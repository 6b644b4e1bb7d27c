// The date controls through their real widgets: the calendar grid against Python's calendar, its
// mouse and keys, the accelerating arrows, the date edits' events, colours and keys, the drop-down,
// the data-aware edit on a real Firebird column, and the letter box.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPFormKennBuchst.h"
#include "components/controls/ZPFormVorlage.h"
#include "components/edits/DateEdit.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>

using namespace zptest;

namespace {

// The cell of a day in its month's grid (x column, y row).
QPoint dateCellOf(const QDate& day)
{
    // GridPosition writes column and row through the two references. The result fits CellRect,
    // which takes the column first: 20 March 2024 gives column 2 (Wednesday) and row 3.
    TZPDate d;
    d.SetDate(day);
    QPoint cell;
    d.GridPosition(cell.rx(), cell.ry());
    return cell;
}

// The grid in a window of its own, shown and focused, on a date.
class DateGridTest : public ControlTest
{
protected:
    // Puts the grid on a single selected day, with ranges allowed when single is false. The
    // assertion on the focus is fatal inside this helper but returns from the helper alone; the
    // calling test still runs on after it.
    void ShowGrid(const QDate& first, bool single = true)
    {
        grid = window.Add<TExDateGrid>();
        grid->SetOptions(single ? (goViewToDay | goSingleDate) : goViewToDay);
        TZPDate d;
        d.SetDate(first);
        grid->SetDates(d, d);
        Show();
        grid->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(grid->hasFocus());
    }
    QDate First() const { return grid->FirstDate().Date(); }
    QDate Last() const { return grid->LastDate().Date(); }
    QDate Cursor() const { return grid->CursorDate().Date(); }

    // Null until ShowGrid has run, so a test has to call that before First, Last or Cursor.
    TExDateGrid* grid = nullptr;
};

} // namespace

// ------------------------------------------------------------------------------------ calendar grid

TEST(DateGridCalendar, EveryMonthFrom1900To2100MatchesPythonsCalendar)
{
    // Six weeks from the Monday on or before the first, as Python's calendar counts them.
    const char* script = "import calendar, datetime\n"
                         "for y in range(1900, 2101):\n"
                         "    for m in range(1, 13):\n"
                         "        first = datetime.date(y, m, 1)\n"
                         "        monday = next(calendar.Calendar(0).itermonthdates(y, m))\n"
                         "        assert monday <= first and monday.weekday() == 0\n"
                         "        days = [(monday + datetime.timedelta(i)).day for i in range(42)]\n"
                         "        print(y, m, *days)\n";
    // Needs python3 on the search path. waitForFinished is false both when the program can't be
    // started and when it takes longer than 60 seconds, so the test fails instead of comparing
    // nothing. An assert inside the script shows up as an exit code other than 0.
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 201 * 12);

    // One grid that is not shown serves the whole run; moving its cursor is enough to change the
    // month it lays out.
    TExDateGrid grid;
    int mismatches = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> numbers = line.simplified().split(' ');
        // Year, month and 42 day numbers make 44 values on a line.
        ASSERT_EQ(numbers.size(), 44);
        const int year = numbers[0].toInt();
        const int month = numbers[1].toInt();
        TZPDate first;
        first.SetDate(QDate(year, month, 1));
        grid.SetCursorDate(first);
        // Cells are counted row by row from Monday: i = 10 is column 3, row 1, and its expected
        // value is numbers[12] because year and month come first. The comparison is on the day of
        // the month, which includes the grey days of the neighbouring months.
        for (int i = 0; i < 42; ++i) {
            const int shown = grid.CellDate(i % 7, i / 7).day();
            if (shown != numbers[2 + i].toInt()) {
                ADD_FAILURE() << year << "-" << month << " cell " << i << ": " << shown;
                // Ends the test at the sixth wrong cell. A layout that is off by one day would
                // otherwise report thousands of failures.
                if (++mismatches > 5) return;
            }
        }
    }
}

// The size is the left margin plus seven columns, and the header of 50 pixels plus six rows. A new
// grid is 7 + 7 * 25 = 182 wide and 50 + 6 * 17 = 152 high. The relation is checked in both
// directions, from spacing to size and from size to spacing.
TEST(DateGridLayout, SizeFollowsSpacingsAndOptionsAndBack)
{
    TExDateGrid grid;
    EXPECT_EQ(grid.size(), QSize(7 + 7 * 25, 50 + 6 * 17));
    grid.SetOptions(goViewToDay | goViewWeekNumber | goSingleDate);
    // Week numbers widen the left margin from 7 to 30 pixels; the columns keep their 25, so the
    // width grows to 205.
    EXPECT_EQ(grid.Margin(), 30);
    EXPECT_EQ(grid.width(), 30 + 7 * 25);
    grid.SetHSpacing(30);
    grid.SetVSpacing(20);
    EXPECT_EQ(grid.size(), QSize(30 + 7 * 30, 50 + 6 * 20));
    // Resizing the grid gives the spacings that fit.
    grid.show();
    // The size is chosen to leave a remainder: 157 pixels for seven columns give 22 with 3 left
    // over, and 113 for six rows give 18 with 5 left over. Spacings are rounded down, so the
    // columns and rows still fit inside.
    grid.resize(30 + 7 * 22 + 3, 50 + 6 * 18 + 5);
    EXPECT_EQ(grid.HSpacing(), 22);
    EXPECT_EQ(grid.VSpacing(), 18);
}

// The press selects and the release clicks, with a change of month between them. The rows move
// under the pointer while the button is held, and this must not change the day that was picked.
TEST_F(DateGridTest, GreyDayOfTheNextMonthSelectsItShowsItsMonthAndClicks)
{
    ShowGrid(QDate(2024, 1, 15));
    int clicks = 0;
    grid->OnClick = [&](QObject*) { ++clicks; };
    // 31 January 2024 is a Wednesday in the fifth row; the Thursday beside it is 1 February.
    ASSERT_EQ(grid->CellDate(2, 4), QDate(2024, 1, 31));
    // Measured while January is shown and used again for the release. In February's layout the
    // same point lies on the 29th, yet the selection stays on 1 February.
    const QPoint grey = grid->CellRect(3, 4).center();
    QTest::mousePress(grid, Qt::LeftButton, {}, grey);
    EXPECT_EQ(First(), QDate(2024, 2, 1));
    EXPECT_EQ(Last(), QDate(2024, 2, 1));
    EXPECT_EQ(grid->CursorDate().Month(), 2);
    EXPECT_EQ(grid->MonthLabel()->text(), QStringLiteral("february"));
    // The pointer follows the day onto its cell in February's layout (row 0, Thursday).
    EXPECT_EQ(QCursor::pos(), grid->mapToGlobal(grid->CellRect(3, 0).topLeft() + QPoint(10, 10)));
    // The selection is already made, but OnClick waits for the release.
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grey);
    EXPECT_EQ(clicks, 1);
    // A press outside the days picks nothing and a release there clicks nothing.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(grid->width() / 2, 40));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(First(), QDate(2024, 2, 1));
}

namespace {

// One keyboard case. ShowGrid starts it on 15 March 2024, the keys are sent in order, and cursor,
// first and last are what the grid must hold after the last one.
struct GridKeyCase
{
    // Becomes part of the test's name in GoogleTest, so it must be unique in the table and may not
    // contain spaces or punctuation.
    const char* name;
    bool single;
    QList<std::pair<int, int>> keys; // key, modifiers
    QDate cursor, first, last;
};

// Plain movement keys shift the cursor and leave the selection at 15 March; Space or, in range
// mode, Shift brings the selection along. UpIsAWeekBack shows the step across a month's end: Home
// goes to 1 March, and seven days back from there is 23 February in the leap year 2024. A range
// extended backwards is still reported with its earlier day first.
const GridKeyCase kGridKeyCases[] = {
    {"RightMovesOnlyTheCursor", true, {{Qt::Key_Right, 0}}, {2024, 3, 16}, {2024, 3, 15}, {2024, 3, 15}},
    {"ShiftRightDoesNothingInSingleMode",
     true,
     {{Qt::Key_Right, Qt::ShiftModifier}},
     {2024, 3, 15},
     {2024, 3, 15},
     {2024, 3, 15}},
    {"CtrlRightDoesNothingInSingleMode",
     true,
     {{Qt::Key_Right, Qt::ControlModifier}},
     {2024, 3, 15},
     {2024, 3, 15},
     {2024, 3, 15}},
    {"SpaceSelectsTheCursor",
     true,
     {{Qt::Key_Down, 0}, {Qt::Key_Space, 0}},
     {2024, 3, 22},
     {2024, 3, 22},
     {2024, 3, 22}},
    {"PageDownAndUpByMonth",
     true,
     {{Qt::Key_PageDown, 0}, {Qt::Key_PageDown, 0}, {Qt::Key_PageUp, 0}},
     {2024, 4, 15},
     {2024, 3, 15},
     {2024, 3, 15}},
    {"HomeAndEndOfTheMonth", true, {{Qt::Key_End, 0}}, {2024, 3, 31}, {2024, 3, 15}, {2024, 3, 15}},
    {"UpIsAWeekBack",
     true,
     {{Qt::Key_Home, 0}, {Qt::Key_Up, 0}},
     {2024, 2, 23},
     {2024, 3, 15},
     {2024, 3, 15}},
    {"ShiftRightExtendsARange",
     false,
     {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
     {2024, 3, 17},
     {2024, 3, 15},
     {2024, 3, 17}},
    {"ShiftLeftExtendsARangeBackwards",
     false,
     {{Qt::Key_Left, Qt::ShiftModifier}},
     {2024, 3, 14},
     {2024, 3, 14},
     {2024, 3, 15}},
    {"ShiftSpaceExtendsARangeToTheCursor",
     false,
     {{Qt::Key_Down, 0}, {Qt::Key_Space, Qt::ShiftModifier}},
     {2024, 3, 22},
     {2024, 3, 15},
     {2024, 3, 22}},
};

// The grid fixture already derives from the GoogleTest base class, so the parameter is added
// through the interface; TestWithParam would bring in that base a second time.
class DateGridKeyTest : public DateGridTest, public ::testing::WithParamInterface<GridKeyCase>
{
};

} // namespace

TEST_P(DateGridKeyTest, Keys)
{
    // The single flag has to reach ShowGrid before the keys are sent, since Shift with an arrow
    // does nothing in single mode and extends the range otherwise.
    const GridKeyCase& c = GetParam();
    ShowGrid(QDate(2024, 3, 15), c.single);
    for (const auto& [key, mods] : c.keys)
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(mods));
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(First(), c.first);
    EXPECT_EQ(Last(), c.last);
}

// Names the cases after their name field, so a failure shows which key sequence broke and not just
// an index.
INSTANTIATE_TEST_SUITE_P(Cases, DateGridKeyTest, ::testing::ValuesIn(kGridKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key event that a widget ignores goes on to its parent in Qt. That window.keys stays empty
// shows that the grid kept x and 7 for itself; Enter counts as a click on the grid.
TEST_F(DateGridTest, EnterClicksAndTypedCharactersAreSwallowed)
{
    ShowGrid(QDate(2024, 3, 15));
    int clicks = 0;
    grid->OnClick = [&](QObject*) { ++clicks; };
    QTest::keyClicks(grid, QStringLiteral("x7"));
    EXPECT_TRUE(window.keys.isEmpty());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DateGridTest, MovingTheCursorRepaintsOnlyTheTwoCells)
{
    // 13 March 2024 is a Wednesday, in column 2 and row 2. The day to its right therefore lies in
    // the same row, which the check on oldColumn + 1 depends on; from a Sunday the cursor would
    // wrap to the next row.
    ShowGrid(QDate(2024, 3, 13));
    grid->repaint();
    // Paints everything outstanding first, so that what is pending afterwards comes from the key
    // alone.
    ASSERT_TRUE(grid->PendingRepaint().isEmpty());
    int oldColumn = 0, oldRow = 0;
    grid->CursorDate().GridPosition(oldColumn, oldRow);
    QTest::keyClick(grid, Qt::Key_Right);
    // A copy taken directly after the key, because a paint empties the pending region.
    const QRegion pending = grid->PendingRepaint();
    EXPECT_TRUE(pending.contains(grid->CellRect(oldColumn, oldRow).center()));
    EXPECT_TRUE(pending.contains(grid->CellRect(oldColumn + 1, oldRow).center()));
    // The cell below the old cursor and a point in the header must stay out of the region; without
    // these two checks a full repaint would pass as well.
    EXPECT_FALSE(pending.contains(grid->CellRect(oldColumn, oldRow + 1).center()));
    EXPECT_FALSE(pending.contains(QPoint(grid->width() / 2, 10)));
    // Another month is a new picture.
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(grid->PendingRepaint(), QRegion(grid->rect()));
}

// Switching the language must reach the label and the menu that already exist. German here uses
// the Austrian Jänner for January.
TEST_F(DateGridTest, GermanNamesInTheHeaderAndTheMonthMenu)
{
    ShowGrid(QDate(2024, 3, 15));
    grid->SetLangType(TZPDate::ltDeutsch);
    EXPECT_EQ(grid->MonthLabel()->text(), QStringLiteral("März"));
    QStringList names;
    for (QAction* item : grid->MonthMenu()->actions())
        names << item->text();
    EXPECT_EQ(names.first(), QStringLiteral("Jänner"));
    EXPECT_EQ(names.last(), QStringLiteral("Dezember"));
    // The index counts from zero, so 10 is November. Choosing a month moves the selected date
    // itself, not just the view, and keeps the day 15.
    grid->MonthMenu()->actions().at(10)->trigger();
    EXPECT_EQ(First(), QDate(2024, 11, 15));
    EXPECT_EQ(grid->MonthLabel()->text(), QStringLiteral("November"));
}

// Label and edit take turns: the click hides the label and shows the edit with the current year,
// and the end of editing swaps them back. The day and the month survive the change of year.
TEST_F(DateGridTest, YearLabelOpensTheYearEdit)
{
    ShowGrid(QDate(2024, 3, 15));
    QTest::mouseClick(grid->YearLabel(), Qt::LeftButton);
    ASSERT_TRUE(grid->YearEdit()->isVisible());
    EXPECT_FALSE(grid->YearLabel()->isVisible());
    EXPECT_EQ(grid->YearEdit()->value(), 2024);
    grid->YearEdit()->setValue(1999);
    // Emitted by hand in place of the Enter key or the loss of focus that ends editing in a spin
    // box.
    emit grid->YearEdit()->editingFinished();
    EXPECT_FALSE(grid->YearEdit()->isVisible());
    EXPECT_TRUE(grid->YearLabel()->isVisible());
    EXPECT_EQ(First(), QDate(1999, 3, 15));
    EXPECT_EQ(grid->YearLabel()->text(), QStringLiteral("1999"));
}

// Tick is called directly, so sixty repeats take no real time and their number is exact. Increment
// is read after each tick and gives the step size in force.
TEST_F(DateGridTest, HeldMonthArrowAcceleratesOverSixtyTicks)
{
    ShowGrid(QDate(2000, 1, 15));
    // Arrows are looked up by the number of months they step: 1 is one month forward, -12 one year
    // back.
    TExDateSpeedButton* forward = grid->Arrow(1);
    ASSERT_NE(forward, nullptr);
    QTest::mousePress(forward, Qt::LeftButton);
    EXPECT_TRUE(forward->Repeating());
    QList<int> steps;
    for (int tick = 0; tick < 60; ++tick) {
        forward->Tick();
        steps << forward->Increment();
    }
    // Step 1 holds for ticks 1 to 20, step 2 for ticks 21 to 41 and step 5 for ticks 42 to 60.
    QList<int> expected;
    for (int i = 0; i < 20; ++i)
        expected << 1;
    for (int i = 0; i < 21; ++i)
        expected << 2;
    for (int i = 0; i < 19; ++i)
        expected << 5;
    EXPECT_EQ(steps, expected);
    QTest::mouseRelease(forward, Qt::LeftButton);
    EXPECT_FALSE(forward->Repeating());
    // 20 x 1 + 21 x 2 + 19 x 5 = 157 months, and the release adds no step of its own.
    EXPECT_EQ(First(), QDate(2013, 2, 15));
    // The year arrow steps by twelve months a repeat.
    TExDateSpeedButton* yearBack = grid->Arrow(-12);
    // Pressed and released without a tick between them, the arrow makes exactly one step, from
    // 2013 to 2012. The release after a run of ticks above added none.
    QTest::mouseClick(yearBack, Qt::LeftButton);
    EXPECT_EQ(First(), QDate(2012, 2, 15));
}

// An arrow key clicks its half and moves the inner focus there, so Space afterwards repeats the
// same half. That is why each direction appears twice in the list.
TEST_F(DateGridTest, UpDownPairKeysAndFocus)
{
    auto* pair = window.Add<TExDateButton>();
    auto* target = window.Add<TZPEdit>();
    QStringList clicks;
    pair->OnUpClick = [&](TExDateSpeedButton*) { clicks << QStringLiteral("up"); };
    pair->OnDownClick = [&](TExDateSpeedButton*) { clicks << QStringLiteral("down"); };
    Show();
    pair->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pair, Qt::Key_Down);
    QTest::keyClick(pair, Qt::Key_Space); // the focused half: down
    QTest::keyClick(pair, Qt::Key_Up);
    QTest::keyClick(pair, Qt::Key_Space);
    EXPECT_EQ(clicks, (QStringList{"down", "down", "up", "up"}));
    // A press hands the keyboard to the control the pair serves.
    pair->SetFocusControl(target);
    // The keyboard goes to the target, yet the pair still remembers its lower half as the focused
    // one, and the click itself arrives too.
    QTest::mouseClick(pair->DownButton(), Qt::LeftButton);
    EXPECT_TRUE(target->hasFocus());
    EXPECT_EQ(pair->FocusedButton(), pair->DownButton());
    EXPECT_EQ(clicks.last(), QStringLiteral("down"));
    // No narrower than 14 pixels; the up half takes the upper half of the height.
    TExDateButton narrow;
    narrow.show();
    narrow.resize(10, 18);
    // The width of 10 is raised to 14. At a height of 18 the halves share pixel row 8: the upper
    // one covers rows 0 to 8, the lower one rows 8 to 17.
    EXPECT_EQ(narrow.width(), 14);
    EXPECT_EQ(narrow.UpButton()->geometry(), QRect(0, 0, 14, 9));
    EXPECT_EQ(narrow.DownButton()->geometry(), QRect(0, 8, 14, 10));
}

// The error has to leave Tick for the caller to see, and the repeat must have ended by then; a
// timer still running would raise the same error again on its next tick.
TEST(DateSpeedButton, FailingClickStopsTheRepeatAndPropagates)
{
    TExDateSpeedButton button;
    // Without this state the button would not start repeating on a press.
    button.SetDateBtnState(tbAllowTimer);
    int clicks = 0;
    button.OnClick = [&](TExDateSpeedButton*) {
        if (++clicks == 3) throw ERuVexaError(QStringLiteral("Schritt nicht möglich"));
    };
    button.show();
    QTest::mousePress(&button, Qt::LeftButton);
    ASSERT_TRUE(button.Repeating());
    button.Tick();
    button.Tick();
    EXPECT_THROW(button.Tick(), ERuVexaError);
    EXPECT_FALSE(button.Repeating());
    // Three ticks make three clicks, so the press on its own did not count as one.
    EXPECT_EQ(clicks, 3);
}

// --------------------------------------------------------------------------------------- date edits

namespace {

// Counts the change events of the edits made by AddEdit in one shared number. A test with two such
// edits therefore checks their sum.
class DateEditTest : public ControlTest
{
protected:
    TZPDateEdit* AddEdit()
    {
        auto* e = window.Add<TZPDateEdit>();
        e->OnChangeDate = [this](QObject*) { ++changes; };
        return e;
    }
    // Clicks the calendar button, which closes the calendar again if it is already showing. The
    // pending events are run afterwards so that the popup's showing or hiding is through before a
    // test looks at it.
    void Open(TExCustomDateEdit* e)
    {
        QTest::mouseClick(e->CalendarButton(), Qt::LeftButton);
        QApplication::processEvents();
    }
    int changes = 0;
};

// The number that stands for a day, for comparison with the edit's GetDate.
double valueOf(const QDate& d)
{
    TZPDate z;
    z.SetDate(d);
    return z.GetValue();
}

} // namespace

// A typed separator fills a short part with a leading zero, so 5. becomes 05. and 3. becomes 03.
// The last digit of the year completes the date and fires the one change; leaving with Tab finds
// the same date and fires nothing more.
TEST_F(DateEditTest, TypedDateIsReadWhenTheYearIsComplete)
{
    auto* edit = AddEdit();
    auto* next = window.Add<TZPEdit>();
    // A null QDate empties the edit, so the digits go into a blank mask.
    edit->SetDate(QDate());
    Show();
    Focus(edit);
    QTest::keyClicks(edit, QStringLiteral("5.3.2024"));
    EXPECT_EQ(edit->text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(edit->GetDate(), valueOf(QDate(2024, 3, 5)));
    EXPECT_EQ(changes, 1);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(changes, 1);
}

// The increment decides what a step means: with diMonth, one step down from 15 January 2024
// crosses the year to 15 December 2023. Both ways of stepping fire one change each.
TEST_F(DateEditTest, ArrowKeysAndTheUpDownPairStep)
{
    auto* edit = AddEdit();
    edit->SetDateIncrement(diMonth);
    edit->SetDate(QDate(2024, 1, 15));
    Show();
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("15.12.2023"));
    // After an arrow key the selection runs from the stepped part to the end, here month and year.
    // The button pair selects the whole text instead.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12.2023"));
    QTest::mouseClick(edit->UpDownButton()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("15.01.2024"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(edit->PickedDate().Date(), QDate(2024, 1, 15));
    EXPECT_EQ(changes, 2);
}

// A change is judged against the day last reported, not against the text shown before. A date set
// by code is therefore silent at first and is reported with the next action of the user, even if
// that action leaves the day alone.
TEST_F(DateEditTest, SetDateFiresNoChangeButTheNextNotificationCompares)
{
    auto* edit = AddEdit();
    Show();
    edit->SetDate(QDate(2024, 6, 1));
    EXPECT_EQ(edit->text(), QStringLiteral("01.06.2024"));
    EXPECT_EQ(changes, 0);
    Open(edit); // the first notification: the day differs from the one reported last (none)
    EXPECT_EQ(changes, 1);
    QTest::keyClick(edit->DateGrid(), Qt::Key_Return); // the same day picked: nothing new
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit->DropDown()->isVisible());
}

// An empty edit has no day to show in the calendar, so opening it writes today into the edit and
// fires a change. The second opening finds that date in place and has nothing to report.
TEST_F(DateEditTest, OpeningTheCalendarOnAnEmptyEditSetsTodayOnce)
{
    auto* edit = AddEdit();
    edit->SetDate(QDate());
    Show();
    ASSERT_EQ(edit->GetDate(), 0.0);
    Open(edit);
    EXPECT_TRUE(edit->DropDown()->isVisible());
    EXPECT_EQ(edit->Date(), QDate::currentDate());
    EXPECT_EQ(edit->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(changes, 1);
    Open(edit); // closes
    EXPECT_FALSE(edit->DropDown()->isVisible());
    Open(edit); // opens again without a change
    EXPECT_TRUE(edit->DropDown()->isVisible());
    EXPECT_EQ(changes, 1);
}

// Picking a day closes the calendar, takes the date into text and PickedDate, and gives the
// keyboard back to the edit. DropDownOpen is a mark of its own beside the popup's visibility, and
// this path resets both.
TEST_F(DateEditTest, CalendarClickTakesTheDateAndClearsTheOpenMark)
{
    auto* edit = AddEdit();
    edit->SetDate(QDate(2024, 3, 5));
    Show();
    Open(edit);
    ASSERT_TRUE(edit->DropDownOpen());
    TExDateGrid* grid = edit->DateGrid();
    EXPECT_EQ(grid->MonthLabel()->text(), QStringLiteral("März"));
    const QPoint cell = dateCellOf(QDate(2024, 3, 20));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(cell.x(), cell.y()).center());
    EXPECT_FALSE(edit->DropDown()->isVisible());
    EXPECT_FALSE(edit->DropDownOpen());
    EXPECT_EQ(edit->text(), QStringLiteral("20.03.2024"));
    EXPECT_EQ(edit->PickedDate().Date(), QDate(2024, 3, 20));
    EXPECT_TRUE(edit->hasFocus());
}

// The mark and the visibility part ways here. Hiding takes the date but leaves the mark set, the
// next click on the button clears the mark without opening, and the click after that opens again.
TEST_F(DateEditTest, ClosedByAClickElsewhereTheNextButtonClickOnlyClearsTheMark)
{
    auto* edit = AddEdit();
    edit->SetDate(QDate(2024, 3, 5));
    Show();
    Open(edit);
    // Right moves the cursor to 6 March; Space is needed to select it, as the cursor alone does
    // not change the date.
    QTest::keyClick(edit->DateGrid(), Qt::Key_Right);
    QTest::keyClick(edit->DateGrid(), Qt::Key_Space);
    // Losing the activation takes the date and leaves the mark set.
    edit->DropDown()->hide();
    EXPECT_EQ(edit->text(), QStringLiteral("06.03.2024"));
    EXPECT_TRUE(edit->DropDownOpen());
    Open(edit);
    EXPECT_FALSE(edit->DropDown()->isVisible());
    EXPECT_FALSE(edit->DropDownOpen());
    Open(edit);
    EXPECT_TRUE(edit->DropDown()->isVisible());
}

// In 05.03.2024 index 4 is the 3 of the month and index 5 the dot after it. A click on the dot
// selects from index 6, the first digit of the year, so a typed 1 turns 2024 into 1024.
TEST_F(DateEditTest, ClickPutsTheCaretOnTheDigitUnderTheMouse)
{
    auto* edit = AddEdit();
    edit->SetDate(QDate(2024, 3, 5));
    Show();
    Focus(edit);
    // Between the boundaries of a character lies the character; a separator gives the digit after it.
    const auto middleOf = [edit](int index) {
        // Moves the caret to both sides of the character and takes the middle of the two
        // positions, which holds for whatever font is in use. It changes the caret, so both points
        // are worked out before the first click.
        edit->setCursorPosition(index);
        const int left = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        edit->setCursorPosition(index + 1);
        return QPoint((left + edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x()) / 2,
                      edit->height() / 2);
    };
    const QPoint month = middleOf(4);
    const QPoint separator = middleOf(5);
    QTest::mouseClick(edit, Qt::LeftButton, {}, month);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("3"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, separator);
    EXPECT_EQ(edit->selectionStart(), 6);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(edit->text(), QStringLiteral("05.03.1024"));
}

// The menu runs its own event loop inside sendEvent, so whatever works on it has to be queued
// beforehand. The check on triggered directly after sendEvent relies on this.
TEST_F(DateEditTest, ContextMenuPasteGoesThroughTheMask)
{
    auto* edit = AddEdit();
    edit->SetDate(QDate(2020, 1, 1));
    Show();
    Focus(edit);
    QGuiApplication::clipboard()->setText(QStringLiteral("24.12.2024"));
    bool triggered = false;
    QTimer::singleShot(0, edit, [&triggered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu triggered stays false and the test fails below.
        if (!menu) return;
        // Qt puts the shortcut at the end of the item's text. Searching for it finds the item
        // whatever language the menu is in.
        const QString paste = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions()) {
            // Undo and redo would bypass the mask: they are not offered.
            if (action->text().endsWith(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText))) {
                EXPECT_FALSE(action->isVisible());
            }
            if (action->isVisible() && action->text().endsWith(paste)) {
                action->trigger();
                triggered = true;
            }
        }
        // Ends the menu's event loop; sendEvent would not return otherwise.
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(edit, &menuEvent);
    ASSERT_TRUE(triggered);
    EXPECT_EQ(edit->text(), QStringLiteral("24.12.2024"));
    EXPECT_EQ(edit->Date(), QDate(2024, 12, 24));
}

namespace {

// One position of an edit and where the popup's top left corner has to land.
struct PlacementCase
{
    const char* name;
    // In the same coordinates as the screen rectangle passed to DropDownPosition.
    QRect edit;
    QPoint expected;
};

// A popup of 182 x 152 on a screen of 1024 x 768.
const PlacementCase kPlacementCases[] = {
    {"BelowRightAligned", {300, 100, 120, 18}, {300 + 120 - 2 - 182, 118}},
    {"AboveNearTheBottom", {300, 700, 120, 18}, {300 + 120 - 2 - 182, 700 - 152 - 2}},
    {"NeverLeftOfTheScreen", {10, 100, 120, 18}, {0, 118}},
};

// No window is needed, because the position is worked out by a static function from three plain
// values.
class DropDownPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

} // namespace

TEST_P(DropDownPlacementTest, Position)
{
    // Three rules are covered. Normally the popup hangs below, its right edge 2 pixels inside the
    // edit's: x = 300 + 120 - 2 - 182 = 236. With the edit at 700 it would end at 870, beyond 768,
    // so it goes above to 546. With the edit at x = 10 the sum is -54, which becomes 0.
    const PlacementCase& c = GetParam();
    EXPECT_EQ(TExCustomDateEdit::DropDownPosition(c.edit, QSize(182, 152), QRect(0, 0, 1024, 768)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DropDownPlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Defaulting to today is on unless switched off, and it overrides a date set before the window has
// loaded. Both edits get the same old date, so the flag is the one difference between them.
TEST_F(DateEditTest, DefaultTodayWinsWhenTheWindowHasLoaded)
{
    auto* today = AddEdit();
    auto* stored = AddEdit();
    stored->SetDefaultToday(false);
    today->SetDate(QDate(2020, 1, 15));
    stored->SetDate(QDate(2020, 1, 15));
    ZPFormLoaded(&window);
    EXPECT_EQ(today->Date(), QDate::currentDate());
    EXPECT_EQ(today->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(stored->text(), QStringLiteral("15.01.2020"));
    // Once per control: a date set afterwards stays.
    today->SetDate(QDate(2021, 2, 1));
    ZPFormLoaded(&window);
    EXPECT_EQ(today->Date(), QDate(2021, 2, 1));
    // Switching it on sets today at once.
    stored->SetDefaultToday(true);
    EXPECT_EQ(stored->Date(), QDate::currentDate());
    // Dates put in by code or by the default do not count as changes.
    EXPECT_EQ(changes, 0);
}

// The colour follows the date held by the edit, not the text on screen. Blanking the digits leaves
// the colour alone until Tab has the text read back.
TEST_F(DateEditTest, MandatoryTurnsLightRedOnceBlankDigitsAreReadBack)
{
    auto* edit = AddEdit();
    auto* next = window.Add<TZPEdit>();
    edit->SetMandatory(true);
    edit->SetDate(QDate(2024, 3, 5));
    Show();
    // Remembered before the edit is touched, as the colour it has to return to.
    const QColor normal = Base(edit);
    EXPECT_NE(normal, kLightRed);
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("  .  .    "));
    EXPECT_EQ(Base(edit), normal); // the date is still there until the text is read back
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(next->hasFocus());
    // GetDate gives 0.0 for an empty edit, and 0.0 is also the number set as a real date below.
    // The number alone thus can't tell whether a mandatory edit is filled.
    EXPECT_EQ(edit->GetDate(), 0.0);
    EXPECT_EQ(Base(edit), kLightRed);
    // A date of 1900 shows as empty but is a date.
    edit->SetDate(0.0);
    EXPECT_EQ(edit->text(), QStringLiteral("  .  .    "));
    EXPECT_EQ(Base(edit), normal);
}

// Qt reports the two keys differently: Key_Return for the main one, Key_Enter with the keypad
// modifier for the other. The plain and the data-aware edit must treat them alike, the latter even
// without a data source.
TEST_F(DateEditTest, KeypadEnterMovesOnAndTheMainEnterDoesNot)
{
    auto* edit = AddEdit();
    auto* bound = window.Add<TZPDBDateEdit>();
    auto* last = window.Add<TZPEdit>();
    Show();
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(bound->hasFocus());
    QTest::keyClick(bound, Qt::Key_Return);
    EXPECT_TRUE(bound->hasFocus());
    QTest::keyClick(bound, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(last->hasFocus());
}

TEST_F(DateEditTest, RangeEditTakesTwoDatesAndOrdersThem)
{
    auto* range = AddEdit();
    range->SetDateType(dtDateRange);
    auto* next = window.Add<TZPEdit>();
    Show();
    // Two dates of ten characters and the hyphen between them.
    EXPECT_EQ(range->MaxLength(), 21);
    Focus(range);
    // The first date is typed with dots and a short month, the second as bare digits, and the mask
    // takes both. The later date comes first; after leaving, the two have changed places.
    QTest::keyClicks(range, QStringLiteral("10.2.2024-05022024"));
    QTest::keyClick(range, Qt::Key_Tab);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_EQ(range->text(), QStringLiteral("05.02.2024-10.02.2024"));
    EXPECT_EQ(range->FirstDate().Date(), QDate(2024, 2, 5));
    EXPECT_EQ(range->LastDate().Date(), QDate(2024, 2, 10));
}

// The pasted text replaces the date as one entry, so it fires one change and not one for each
// character.
TEST_F(DateEditTest, PasteLaysTheClipboardOverTheMask)
{
    auto* edit = AddEdit();
    edit->SetDate(QDate(2020, 1, 1));
    Show();
    Focus(edit);
    QGuiApplication::clipboard()->setText(QStringLiteral("05.03.2024"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(edit->PickedDate().Date(), QDate(2024, 3, 5));
    EXPECT_EQ(changes, 1);
}

// ----------------------------------------------------------------------- data-aware, on Firebird

namespace {

// Shared by the whole suite, made before its first test and released after its last one. Tests
// must not count on rows left by another; SetUp writes them anew.
std::unique_ptr<schema::testing::SchemaTestDatabase> dateDb;

// Measuring devices with their test date: one without, one tested at 14:30.
class DBDateEditTest : public ControlTest
{
protected:
    static void SetUpTestSuite() { dateDb = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { dateDb.reset(); }

    // The rows come first, then the transaction, the data set that works in it, and finally the
    // edit bound through the source. The field exists once the data set is open, so its setting
    // comes last.
    void SetUp() override
    {
        ControlTest::SetUp();
        dateDb->db().executeImmediate(QStringLiteral("DELETE FROM MESSGERAET"));
        dateDb->db().executeImmediate(QStringLiteral(
            "INSERT INTO MESSGERAET (ID, NAME, PRUEFDATUM) VALUES (1, 'Abgasmessgerät', NULL)"));
        dateDb->db().executeImmediate(QStringLiteral("INSERT INTO MESSGERAET (ID, NAME, PRUEFDATUM) VALUES "
                                                     "(2, 'Druckmessgerät', '2024-03-05 14:30:00')"));
        tr = std::make_unique<fb::Transaction>(dateDb->db(), fb::TransactionOptions::readCommitted(false));
        tr->start();
        ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&dateDb->db());
        ds->SetTransaction(tr.get());
        ds->SetSelectSQL(QStringLiteral("SELECT ID, NAME, PRUEFDATUM FROM MESSGERAET ORDER BY ID"));
        // Writes the date alone and finds its row by the key; the name can't be changed through
        // this data set.
        ds->SetUpdateSQL(QStringLiteral("UPDATE MESSGERAET SET PRUEFDATUM = :PRUEFDATUM WHERE ID = :OLD_ID"));
        ds->SetRefreshSQL(QStringLiteral("SELECT ID, NAME, PRUEFDATUM FROM MESSGERAET WHERE ID = :ID"));
        source.SetDataSet(ds.get());
        edit = window.Add<TZPDBDateEdit>();
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("PRUEFDATUM"));
        next = window.Add<TZPEdit>();
        ds->Open();
        // The column keeps its time of day (a date field drops it unless told).
        static_cast<TZPDateField*>(Pruefdatum())->SetWithTime(true);
    }

    // Takes things down against the order of their use. The edit goes first because it sits in the
    // base class's window, which outlives source; the data set goes before the transaction it
    // works in.
    void TearDown() override
    {
        delete edit;
        source.SetDataSet(nullptr);
        ds.reset();
        tr.reset();
        ControlTest::TearDown();
    }

    // Moves to the record by key. A missing row fails the test, but the assertion returns from
    // this helper alone.
    void GoTo(int id) { ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), id)); }
    data::Field* Pruefdatum() const { return ds->FieldByName(QStringLiteral("PRUEFDATUM")); }
    // The value the database holds after the post was committed.
    QVariant Stored(int id)
    {
        // Posting ends the edit state, so this belongs at the end of a test. commitRetaining keeps
        // the transaction usable for the data set. A second transaction then reads the row, which
        // proves that the value was committed and isn't merely held in the field.
        ds->Post();
        tr->commitRetaining();
        fb::Transaction reader(dateDb->db(), fb::TransactionOptions::readOnlyCommitted());
        return fb::Statement::selectRow(
                   dateDb->db(), reader,
                   QStringLiteral("SELECT PRUEFDATUM FROM MESSGERAET WHERE ID = %1").arg(id))
            .value(0);
    }

    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> ds;
    data::DataSource source;
    TZPDBDateEdit* edit = nullptr;
    TZPEdit* next = nullptr;
};

} // namespace

TEST_F(DBDateEditTest, NullShowsTheEmptyDateAndAValueItsDay)
{
    GoTo(1);
    EXPECT_EQ(edit->text(), QStringLiteral("  .  .    "));
    // An empty date still shows its dots, so even the trimmed text is not an empty string.
    EXPECT_EQ(edit->text().trimmed(), QStringLiteral(".  ."));
    GoTo(2);
    EXPECT_EQ(edit->text(), QStringLiteral("05.03.2024"));
    // Mandatory by its text.
    edit->SetMandatory(true);
    // The colour has to follow the record: moving from the filled row to the one with NULL is
    // enough, without focus or typing.
    EXPECT_NE(Base(edit), kLightRed);
    GoTo(1);
    EXPECT_EQ(Base(edit), kLightRed);
}

// Deleting the digits puts the data set into the edit state at once, but the field becomes NULL
// when the edit is left.
TEST_F(DBDateEditTest, BlankingAndLeavingWritesNull)
{
    GoTo(2);
    Show();
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(ds->State(), data::DataSetState::Edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_TRUE(Pruefdatum()->IsNull());
    EXPECT_TRUE(Stored(2).isNull());
}

// The year stays blank when typing stops, and leaving fills in the current one: 12.5. becomes 12
// May of this year, in the text as well as in the database.
TEST_F(DBDateEditTest, TypedDateIsWrittenWithTheCurrentYearForABlankYear)
{
    GoTo(1);
    Show();
    Focus(edit);
    QTest::keyClicks(edit, QStringLiteral("12.5."));
    QTest::keyClick(edit, Qt::Key_Tab);
    const QDate expected(QDate::currentDate().year(), 5, 12);
    EXPECT_EQ(edit->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(Stored(1).toDateTime().date(), expected);
}

// The typed 06 overwrites the two digits of the day. With KeepTime on, the new day is joined to
// the 14:30 already stored.
TEST_F(DBDateEditTest, KeepTimeKeepsTheTimeOfTheStoredValue)
{
    edit->SetKeepTime(true);
    GoTo(2);
    Show();
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("06"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(Stored(2).toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(14, 30)));
}

// The counterpart to the test before: the same new day, reached by one step up, but without
// KeepTime it is written at midnight. The field itself can hold a time, so the loss comes from the
// edit.
TEST_F(DBDateEditTest, WithoutKeepTimeTheDayStandsAlone)
{
    GoTo(2);
    Show();
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(Stored(2).toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
}

// The field's own check throws while the edit is being left. The message must appear once, the
// focus must come back with the whole text selected for retyping, and the field must keep its old
// value including the time.
TEST_F(DBDateEditTest, RefusedWriteKeepsTheFocusWithTheTextSelected)
{
    Pruefdatum()->OnValidate = [](data::Field& f) {
        if (f.AsDateTime().date() > QDate(2030, 1, 1))
            throw data::EDatabaseError(QStringLiteral("Das Prüfdatum liegt zu weit in der Zukunft"));
    };
    GoTo(2);
    Show();
    Focus(edit);
    QTest::keyClicks(edit, QStringLiteral("01012099"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("01.01.2099"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(messages, QStringList{"Das Prüfdatum liegt zu weit in der Zukunft"});
    EXPECT_EQ(Pruefdatum()->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
}

// Typing 0101 overwrites day and month and leaves the year 2024. Escape then reads the field
// again, which was not written in the meantime.
TEST_F(DBDateEditTest, EscapeShowsTheFieldAgain)
{
    GoTo(2);
    Show();
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("0101"));
    EXPECT_EQ(edit->text(), QStringLiteral("01.01.2024"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

// The memo holds one name and value to a line, with a colon and a tab between them. The edit shows
// the value of its own name and replaces just that on leaving; the FARBE line must come through
// unchanged.
TEST_F(ControlTest, StringFieldDateEditReadsAndWritesItsValue)
{
    data::MemTable table;
    table.FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
    table.CreateDataSet();
    table.AppendRecord({QStringLiteral("PRUEFUNG:\t05.03.2024\r\nFARBE:\trot\r\n")});
    data::DataSource source;
    source.SetDataSet(&table);
    auto* edit = window.Add<TZPSFDateEdit>();
    auto* next = window.Add<TZPEdit>();
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("STRINGFELD"));
    edit->SetStringFieldName(QStringLiteral("PRUEFUNG"));
    EXPECT_EQ(edit->text(), QStringLiteral("05.03.2024"));
    Show();
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_EQ(table.FieldByName(QStringLiteral("STRINGFELD"))->AsString(),
              QStringLiteral("PRUEFUNG:\t06.03.2024\r\nFARBE:\trot\r\n"));
    // Table and source are local and go at the end of this test, before the fixture's window. An
    // edit left in that window would still refer to them.
    delete edit;
}

// ----------------------------------------------------------------------------------- the letter box

TEST(ZPKennBuchst, ClosesWithOkAfterOneCharacter)
{
    TZPKennBuchst box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Kennbuchstabe"));
    EXPECT_EQ(box.Label1()->text(), QStringLiteral("Mitarbeiter: "));
    EXPECT_EQ(box.EDKenn()->maxLength(), 1);
    // Queued before exec, because exec blocks until the box closes. If the character did not close
    // it, the test would hang here.
    QTimer::singleShot(0, &box, [&box] { QTest::keyClicks(box.EDKenn(), QStringLiteral("K")); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_EQ(box.EDKenn()->text(), QStringLiteral("K"));
}

TEST_F(DBDateEditTest, ADateThatDoesNotExistIsNamedAndTheFieldKeepsItsValue)
{
    struct Fall
    {
        const char* keys;
        const char* text;
        int meldungen; // once when the year is complete, once more on leaving
    };
    const Fall faelle[] = {
        {"31022024", "31.02.2024", 2},
        {"31042025", "31.04.2025", 2},
        {"31.02.", "31.02.    ", 1},
        // a typed 00.00.0000 neither empties the date nor becomes another one
        {"00000000", "00.00.0000", 2},
    };
    // Works on the filled record, so a refused date can be told from one that was written: the
    // field must still read 5 March 2024, 14:30.
    for (const Fall& f : faelle) {
        GoTo(2);
        Show();
        Focus(edit);
        messages.clear();
        // Blanks the mask and returns to the first position, so the digits of the old date can't
        // fill the gaps in the incomplete case.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QString::fromLatin1(f.keys));
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(edit->hasFocus()) << f.keys;
        EXPECT_EQ(edit->text(), QString::fromLatin1(f.text)) << f.keys;
        // Fatal, because the lines below take the last message and need at least one. The case
        // without a year gives one message, as its date is never complete while typing.
        ASSERT_EQ(messages.size(), f.meldungen) << f.keys;
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Den ") + QString::fromLatin1(f.text).trimmed()))
            << messages.last().toStdString();
        EXPECT_TRUE(messages.last().endsWith(
            QStringLiteral("gibt es nicht. Bitte geben Sie ein gültiges Datum ein.")));
        EXPECT_EQ(Pruefdatum()->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30))) << f.keys;
        // Escape brings the field's value back into the text and Cancel drops the edit state.
        // Otherwise the refused text would stand in the way of the move at the start of the next
        // case.
        QTest::keyClick(edit, Qt::Key_Escape);
        ds->Cancel();
    }
}

// A clerk clicks into an empty date and types its eight digits: wherever the click left the caret, the
// digits are read from the day on, so a date that does not exist is named and not shifted into another.
TEST_F(DBDateEditTest, EightDigitsTypedIntoAnEmptyDateAreReadFromTheDay)
{
    // One date that does not exist and one that does, with the same month and year. The second
    // shows that the digits really arrive as typed and are not just refused.
    const struct
    {
        const char* keys;
        const char* text;
        bool refused;
    } faelle[] = {{"31022027", "31.02.2027", true}, {"28022027", "28.02.2027", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.keys);
        GoTo(1);
        Show();
        Focus(edit);
        messages.clear();
        // the middle of the day's second digit
        edit->setCursorPosition(1);
        const int left = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        edit->setCursorPosition(2);
        const int right = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // Clicks on the second position of the day. Read from there, 31022027 would give a 3 for
        // the day, month 10 and year 2202, an existing date that nobody typed.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint((left + right) / 2, edit->height() / 2));
        QTest::keyClicks(edit, QString::fromLatin1(f.keys));
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), QString::fromLatin1(f.text));
        if (f.refused) {
            // Fatal for the sake of last(), which needs a message. The text must name the date
            // exactly as typed.
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(messages.last(),
                      QStringLiteral("Den 31.02.2027 gibt es nicht. Bitte geben Sie ein gültiges Datum ein."));
            EXPECT_TRUE(Pruefdatum()->IsNull());
            QTest::keyClick(edit, Qt::Key_Escape);
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
            // The date is in the field but not posted.
            EXPECT_EQ(Pruefdatum()->AsDateTime().date(), QDate(2027, 2, 28));
        }
        // Gives up the date just entered, so the record is NULL again for the next case.
        ds->Cancel();
    }
}
