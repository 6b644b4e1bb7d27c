// The holiday rules against Debian's oracles (ncal for Easter, python3-holidays for the Austrian public
// holidays), the year day set with its stream and the label rules, and the year calendar control
// driven through its real widget.
#include "components/planners/Feiertage.h"
#include "components/planners/SelDays.h"
#include "components/planners/ZPCalendar.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives back what the tool printed, or an empty string when it cannot start, runs longer than 60
// seconds or ends with a nonzero exit code. The callers tell these failures apart by nothing but
// the empty text, so a tool that succeeds with no output counts as failed too.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished also returns false for a program that never started; the exit code is read
    // only after a real end, since the condition stops at the first failed part.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Feiertage, EasterEqualsNcalFrom1900To2099)
{
    // A machine without the tool skips the test. Once ncal is found, an empty answer is a failure,
    // because the split below then yields one part instead of three.
    if (QStandardPaths::findExecutable(QStringLiteral("ncal")).isEmpty()) GTEST_SKIP() << "ncal fehlt";
    for (int year = 1900; year <= 2099; ++year) {
        // "03/31/24"
        const QString out = runTool(QStringLiteral("ncal"), {QStringLiteral("-e"), QString::number(year)}).trimmed();
        // The output is month/day/two-digit year: "03/31/24" gives 3 and 31, hence 31 March. The
        // third part cannot tell 1924 from 2024, so the century comes from the loop's year.
        const QStringList parts = out.split(u'/');
        // ASSERT rather than EXPECT, because the next line indexes the parts and would run past
        // the end of a shorter list.
        ASSERT_EQ(parts.size(), 3) << year << " " << out.toStdString();
        EXPECT_EQ(Ostersonntag(year), QDate(year, parts[0].toInt(), parts[1].toInt())) << year;
    }
}

TEST(Feiertage, PublicHolidaysEqualPython3HolidaysFrom2000To2050)
{
    // Debian's own interpreter: another one earlier on PATH may not see Debian's modules.
    const QString python = QStringLiteral("/usr/bin/python3");
    // range(2000, 2051) leaves out its upper end, so the script covers 2000 to 2050 like the loop
    // over our own days below. Iterating the holidays object yields its dates, printed one to a
    // line in ISO form.
    const QString out = runTool(
        python, {QStringLiteral("-c"),
                 QStringLiteral("import holidays\nfor d in sorted(holidays.Austria(years=range(2000, 2051))):\n"
                                "    print(d.isoformat())")});
    // A missing module makes the import fail and python3 exit with an error, which runTool turns
    // into the same empty string as a missing interpreter.
    if (out.isEmpty()) GTEST_SKIP() << "python3-holidays fehlt";
    QSet<QDate> expected;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        expected.insert(QDate::fromString(line, Qt::ISODate));
    QSet<QDate> ours;
    for (QDate d(2000, 1, 1); d <= QDate(2050, 12, 31); d = d.addDays(1)) {
        // FeiertagCode is 0 for an ordinary day and negative for named days that are no public
        // holidays, such as Heiligabend with -18. Codes 3 and 7 are positive but are kept out of
        // the comparison with the Python list.
        const int code = FeiertagCode(d);
        if (code > 0 && code != 3 && code != 7) ours.insert(d);
    }
    // The sizes alone would miss one day swapped for another; the two loops compare in both
    // directions and name the date that differs.
    EXPECT_EQ(ours.size(), expected.size());
    for (const QDate& d : expected)
        EXPECT_TRUE(ours.contains(d)) << "missing " << d.toString(Qt::ISODate).toStdString();
    for (const QDate& d : ours)
        EXPECT_TRUE(expected.contains(d)) << "extra " << d.toString(Qt::ISODate).toStdString();
}

TEST(Feiertage, WorkedValues)
{
    // The anchor for the first row below: 23 March plus 39 days is 8 days to the end of March, 30
    // in April and 1 more, so 1 May. Two rules claim that day and code 6 wins.
    EXPECT_EQ(Ostersonntag(2008), QDate(2008, 3, 23));
    // The movable days hang on Easter or Christmas. In 2024 Easter is 31 March, so Rosenmontag 48
    // days earlier is 12 February. In 2008 Whit Sunday is 11 May, the second Sunday of the month,
    // which pushes Muttertag to the 4th; 2035 has the same clash on 13 May. The Advent codes run
    // from -14 for the first Sunday to -17 for the fourth.
    const struct
    {
        QDate date;
        int code;
        const char* name;
    } cases[] = {
        {QDate(2008, 5, 1), 6, "Christi Himmelfahrt"}, // E + 39 overrides the Staatsfeiertag
        {QDate(2024, 1, 6), 2, "Hl. 3 Könige"},
        {QDate(2024, 12, 24), -18, "Heiligabend"},
        {QDate(2024, 12, 31), -13, "Silvester"},
        {QDate(2024, 2, 12), -3, "Rosenmontag"},
        {QDate(2024, 5, 12), -10, "Muttertag"},
        {QDate(2008, 5, 4), -10, "Muttertag"}, // the second Sunday would be Whit Sunday
        {QDate(2035, 5, 6), -10, "Muttertag"},
        {QDate(2024, 12, 1), -14, "1. Advent"},
        {QDate(2024, 12, 22), -17, "4. Advent"},
        // 25 December on a Sunday: the four Sundays before it
        {QDate(2022, 11, 27), -14, "1. Advent"},
        {QDate(2022, 12, 18), -17, "4. Advent"},
        {QDate(2022, 12, 25), 14, "Christtag"},
        {QDate(2033, 11, 27), -14, "1. Advent"},
        {QDate(2024, 10, 6), -12, "Erntedank"},
        {QDate(2024, 7, 3), 0, ""},
    };
    // The name is looked up by the expected code, not by the computed one, so a wrong code and a
    // wrong name show up as separate failures.
    for (const auto& c : cases) {
        EXPECT_EQ(FeiertagCode(c.date), c.code) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(FeiertagName(c.code), QString::fromUtf8(c.name));
    }
    // A negative code leaves a weekday a working day. The two dates after it are none: 10 February
    // 2024 is a Saturday and 1 April 2024 is Easter Monday.
    EXPECT_TRUE(IsArbeitstag(QDate(2024, 2, 12))); // a Monday that is Rosenmontag
    EXPECT_FALSE(IsArbeitstag(QDate(2024, 2, 10)));
    EXPECT_FALSE(IsArbeitstag(QDate(2024, 4, 1)));
    // An invalid date counts as day 0, which no real date can have, since the numbers start at 1
    // and reach 366 in a leap year.
    EXPECT_EQ(TagDesJahres(QDate()), 0);
    EXPECT_EQ(TagDesJahres(QDate(2024, 12, 31)), 366);
}

TEST(Feiertage, LabelAndEntryTexts)
{
    // The fields of TKehrtag are the ordinal, the weekday and the month: {2, 2, 3} is the second
    // Tuesday in March. Weekdays count from Saturday as 0, so Monday is 1 and "3. Samstag im Mai"
    // reads as {3, 0, 5}.
    EXPECT_EQ(KehrtagToText(TKehrtag{2, 2, 3}), QStringLiteral("2. Dienstag im März"));
    // The inner parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((TextToKehrtag(QStringLiteral("1. Montag im Jänner")) == TKehrtag{1, 1, 1}));
    EXPECT_TRUE((TextToKehrtag(QStringLiteral("3. Samstag im Mai")) == TKehrtag{3, 0, 5}));
    // The fields of TArbeitstag are the month, the number and the kind. Kind 1 is a numbered day,
    // kind 2 has the fixed text "Keine Kehrtermine" whatever the other two hold, and kind 0 has no
    // text at all.
    EXPECT_EQ(ArbeitstagToText(TArbeitstag{3, 3, 1}), QStringLiteral("3. Tag im März"));
    EXPECT_EQ(ArbeitstagToText(TArbeitstag{0, 0, 2}), QStringLiteral("Keine Kehrtermine"));
    EXPECT_EQ(ArbeitstagToText(TArbeitstag{3, 3, 0}), QString());
    EXPECT_TRUE((TextToArbeitstag(QStringLiteral("Keine Kehrtermine")) == TArbeitstag{0, 0, 2}));
    EXPECT_TRUE((TextToArbeitstag(QStringLiteral("12. Arbeitstag im Oktober")) == TArbeitstag{10, 12, 1}));
    // Text without a leading number is refused with an exception instead of coming back as an
    // empty label or entry.
    EXPECT_THROW(TextToKehrtag(QStringLiteral("x. Montag")), EConvertError);
    EXPECT_THROW(TextToArbeitstag(QStringLiteral("Tag im Mai")), EConvertError);
}

// Saves the set into memory and returns the bytes. The parameter is not const because saving
// resets the Modified mark, so a test must read that mark before it calls this.
QByteArray streamOf(TSelDays& days)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    days.SaveToStream(buffer);
    return buffer.data();
}

// The layout is 366 flag bytes followed by blocks of 366 times 3 = 1098 bytes. Label layers 1 and
// 2 begin at 366 and 1464, the working-day entries at 3660, and 3660 + 1098 = 4758. Stored rows
// have this form, so a shifted offset would make old calendars unreadable.
TEST(SelDays, TheStreamIsThe4758BytesOfItsLayout)
{
    TSelDays days;
    days.SetYear(2024);
    EXPECT_EQ(streamOf(days), QByteArray(4758, '\0'));

    // Day indexes start at 1 and the stream at 0, so the flag of index 2 is byte 1. A three-byte
    // record begins at (index - 1) * 3: 21 for index 8 and 1095 for index 366, whose record fills
    // the last three bytes.
    days.SetDayFlag(1, 2, 1);                      // index 2
    days.SetKehrtag(1, 8, TKehrtag{2, 1, 1});      // index 8, layer 1
    days.SetKehrtag(1, 8, TKehrtag{1, 3, 2});      // index 8, layer 2
    days.SetArbeitstag(12, 31, TArbeitstag{12, 21, 1}); // index 366
    EXPECT_TRUE(days.Modified());
    const QByteArray bytes = streamOf(days);
    EXPECT_FALSE(days.Modified());
    ASSERT_EQ(bytes.size(), 4758);
    // Goes through unsigned char because plain char may be signed, which would turn byte values
    // above 127 negative.
    const auto at = [&](int offset) { return int(static_cast<unsigned char>(bytes[offset])); };
    EXPECT_EQ(at(1), 1);
    EXPECT_EQ((QList<int>{at(366 + 21), at(366 + 22), at(366 + 23)}), (QList<int>{2, 1, 1}));
    EXPECT_EQ((QList<int>{at(1464 + 21), at(1464 + 22), at(1464 + 23)}), (QList<int>{1, 3, 2}));
    EXPECT_EQ((QList<int>{at(3660 + 1095), at(3660 + 1096), at(3660 + 1097)}), (QList<int>{12, 21, 1}));
    // One flag byte and three records of three nonzero bytes make 10. The count shows that nothing
    // was written outside the places checked above.
    int set = 0;
    for (char c : bytes)
        set += c != 0;
    EXPECT_EQ(set, 10);

    TSelDays back;
    back.SetYear(2024);
    // QBuffer takes a pointer to a non-const array even for reading; opened ReadOnly it leaves the
    // bytes alone.
    QBuffer in(const_cast<QByteArray*>(&bytes));
    in.open(QIODevice::ReadOnly);
    back.LoadFromStream(in);
    EXPECT_EQ(streamOf(back), bytes);

    QByteArray shortBytes(100, '\0');
    QBuffer cut(&shortBytes);
    cut.open(QIODevice::ReadOnly);
    EXPECT_THROW(back.LoadFromStream(cut), ERuVexaError);
    EXPECT_TRUE(back.HasKehrtag(1, 8)) << "a short stream changes nothing";
}

TEST(SelDays, LabelRules)
{
    TSelDays days;
    days.SetYear(2024);
    QStringList events;
    // Notes each event as day.month:label, while the handler receives the month first.
    days.OnKehrtagChanged = [&](int m, int d, const TKehrtag& k) {
        events << QStringLiteral("%1.%2:%3").arg(d).arg(m).arg(KehrtagToText(k));
    };
    const TKehrtag montag{1, 1, 1}, dienstag{1, 2, 1}, mittwoch{1, 3, 1}, donnerstag{1, 4, 1};

    // a label moves: placing it on the 7th takes it from the 14th, one event for the 7th
    days.SetKehrtag(1, 14, montag);
    // Placing the label on the 14th has raised an event of its own; clearing the list leaves just
    // the move to be checked.
    events.clear();
    days.SetKehrtag(1, 7, montag);
    EXPECT_TRUE(days.GetKehrtag1(1, 14).IsEmpty());
    EXPECT_TRUE(days.GetKehrtag1(1, 7) == montag);
    EXPECT_EQ(events, (QStringList{"7.1:1. Montag im Jänner"}));

    // days compact: removing layer 1 of a day with two labels moves layer 2 up
    days.SetKehrtag(1, 7, dienstag);
    days.SetKehrtag(1, 9, montag);
    EXPECT_TRUE(days.GetKehrtag1(1, 7) == dienstag);
    EXPECT_TRUE(days.GetKehrtag2(1, 7).IsEmpty());

    // a fourth label is dropped (and gone from its old day)
    days.SetKehrtag(1, 10, dienstag);
    days.SetKehrtag(1, 10, mittwoch);
    days.SetKehrtag(1, 10, donnerstag);
    days.SetKehrtag(1, 10, montag);
    EXPECT_TRUE(days.GetKehrtag3(1, 10) == donnerstag);
    EXPECT_EQ(days.FindKehrtag(montag), 0);

    // a day flag clears the labels and keeps the entry
    days.SetArbeitstag(1, 10, TArbeitstag{1, 5, 1});
    days.SetDayFlag(1, 10, 1);
    EXPECT_TRUE(days.GetKehrtag1(1, 10).IsEmpty());
    EXPECT_TRUE(days.HasArbeitstag(1, 10));

    // SetYear: the same year keeps everything, another clears flags and labels but not working days
    days.SetKehrtag(2, 5, montag);
    days.SetYear(2024);
    EXPECT_TRUE(days.HasKehrtag(2, 5));
    days.SetYear(2025);
    EXPECT_FALSE(days.HasKehrtag(2, 5));
    EXPECT_EQ(days.GetDayFlag(1, 10), 0);
    EXPECT_TRUE(days.HasArbeitstag(1, 10));
    // The set holds one year, so a date of another year is refused; its index would point at a day
    // of 2025.
    EXPECT_THROW(days.DayIndexOfDate(QDate(2024, 1, 1)), ERuVexaError);
    // The call is repeated because EXPECT_THROW checks the type but does not hand out the
    // exception whose message is compared here.
    try {
        days.DayIndexOfDate(QDate(2024, 1, 1));
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Different year: 2024 <> 2025"));
    }
}

TEST(SelDays, WorkingDayNumbers)
{
    TSelDays days;
    days.SetYear(2024);
    // working days numbered through January; 6 January is a holiday, the weekends are skipped
    int nr = 0;
    // The numbers run 1 to 4 for the 2nd to the 5th, go on with 5 on Monday the 8th, and reach 21
    // on the 30th and 22 on the 31st. The prefix increment gives the first working day number 1.
    for (int d = 1; d <= 31; ++d)
        if (IsArbeitstag(QDate(2024, 1, d)))
            days.WriteArbeitstag(days.DayIndex(1, d), TArbeitstag{1, std::uint8_t(++nr), 1});
    days.WriteArbeitstag(days.DayIndex(1, 31), TArbeitstag{1, 22, 2}); // a free day
    // The flag hides the number but does not delete the entry: ArbeitstagNummer gives 0 for the
    // 30th, while NthArbeitstag(21) still finds it. The 31st is different, as kind 2 replaced its
    // entry and number 22 no longer exists.
    days.SetDayFlag(1, 30, 1);
    const struct
    {
        QDate date;
        int nummer;
    } cases[] = {
        {QDate(2024, 1, 2), 1},  {QDate(2024, 1, 3), 2},  {QDate(2024, 1, 8), 5},
        {QDate(2024, 1, 6), 0},  // a Saturday and Epiphany
        {QDate(2024, 1, 1), 0},  // New Year
        {QDate(2024, 1, 13), 0}, // Saturday
        {QDate(2024, 1, 30), 0}, // flagged
        {QDate(2024, 1, 31), 0}, // free
    };
    for (const auto& c : cases)
        EXPECT_EQ(days.ArbeitstagNummer(c.date), c.nummer) << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(days.NthArbeitstag(1), days.DayIndex(1, 2));
    EXPECT_EQ(days.NthArbeitstag(21), days.DayIndex(1, 30));
    EXPECT_EQ(days.NthArbeitstag(22), 0);
    EXPECT_EQ(days.FindArbeitstagImMonat(3, 1), days.DayIndex(1, 4));
    // Removes the numbered entries of kind 1 and must leave kind 2 alone, otherwise a day set free
    // by hand would be lost on renumbering.
    days.ClearNormaleArbeitstage();
    EXPECT_EQ(days.NthArbeitstag(1), 0);
    EXPECT_EQ(days.GetArbeitstag(1, 31).Art, 2);
}

TEST(SelDays, AKalenderRowRoundTrips)
{
    schema::testing::SchemaTestDatabase temp;
    TSelDays days;
    days.SetYear(2024);
    days.SetKehrtag(3, 4, TKehrtag{1, 1, 3});
    days.SetDayFlag(8, 15, 1);
    const QByteArray bytes = streamOf(days);
    // Insert and select share this transaction, so the row is read back without a commit. The
    // inner block destroys the insert statement before the select runs.
    fb::Transaction tr(temp.db());
    {
        fb::Statement st(temp.db(), tr);
        st.prepare(QStringLiteral("INSERT INTO KALENDER (ID, GESELLE, JAHR, DATEN, VERERBT) "
                                  "VALUES (1, NULL, 2024, :DATEN, 'N')"));
        st.setParam(QStringLiteral("DATEN"), bytes);
        st.execute();
    }
    const QByteArray stored =
        fb::Statement::selectRow(temp.db(), tr, QStringLiteral("SELECT DATEN FROM KALENDER WHERE JAHR = 2024"))
            .value(0)
            .toByteArray();
    // The column has to return the exact bytes, zeros included; cut or converted data would fail
    // here before the set is loaded from it.
    EXPECT_EQ(stored, bytes);
    TSelDays back;
    back.SetYear(2024);
    QBuffer in(const_cast<QByteArray*>(&stored));
    in.open(QIODevice::ReadOnly);
    back.LoadFromStream(in);
    EXPECT_TRUE(back.HasKehrtag(3, 4));
    EXPECT_EQ(back.GetDayFlag(8, 15), 1);
}

// ---- the control

class ZPCalendarTest : public ::testing::Test
{
protected:
    // The mouse tests hit cells by their pixels, so the calendar must be wide enough and really
    // exposed before the first event is sent.
    void SetUp() override
    {
        cal.resize(1600, 169); // every column visible
        cal.SetYear(2024);
        cal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cal));
    }
    // The first cell showing the day.
    QPoint cellOf(int month, int day) const
    {
        // Each month owns seven columns, from 1 + 7 * (month - 1) on: March has 15 to 21. Rows 1
        // to 7 are Monday to Sunday. A day the month does not have falls through to a null point.
        for (int col = 1 + 7 * (month - 1); col < 8 + 7 * (month - 1); ++col)
            for (int row = 1; row < 8; ++row)
                if (cal.DayOfCell(col, row) == day) return QPoint(col, row);
        return QPoint();
    }
    // Sends a full press and release to the viewport, which is the widget that receives the mouse
    // in a scrolling view, with CellRect giving viewport coordinates.
    void click(int month, int day, Qt::KeyboardModifiers mods = {})
    {
        const QPoint c = cellOf(month, day);
        QTest::mouseClick(cal.viewport(), Qt::LeftButton, mods, cal.CellRect(c.x(), c.y()).center());
    }
    // The colour of the cell's corner, away from the number.
    QColor background(int month, int day)
    {
        const QPoint c = cellOf(month, day);
        // The grab renders the present state, so a colour can be read straight after a click
        // without waiting for a repaint.
        const QImage image = cal.viewport()->grab().toImage();
        return image.pixelColor(cal.CellRect(c.x(), c.y()).topLeft() + QPoint(1, 1));
    }

    TZPCalendar cal;
};

TEST_F(ZPCalendarTest, CellsOfTheMonths)
{
    // September 2024 starts on a Sunday
    const int september = 1 + 7 * 8;
    EXPECT_EQ(cal.DayOfCell(september, 7), 1);
    EXPECT_EQ(cal.DayOfCell(september + 1, 1), 2);
    EXPECT_EQ(cal.DayOfCell(september + 6, 3), 0) << "the seventh column separates the months";
    // February of a leap year: the 29th, then empty cells that cannot be selected
    const QPoint feb29 = cellOf(2, 29);
    ASSERT_FALSE(feb29.isNull());
    EXPECT_EQ(cal.DayOfCell(feb29.x(), feb29.y() + 1), 0);
    cal.SetSelectedDate(QDate(2024, 2, 29));
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2024, 2, 29));
    // 29 February 2024 is a Thursday, so the cell below is the empty Friday. The click must leave
    // the selection where it was.
    QTest::mouseClick(cal.viewport(), Qt::LeftButton, {}, cal.CellRect(feb29.x(), feb29.y() + 1).center());
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2024, 2, 29));
    // a year that starts on a Sunday: the cursor on row 7 of column 1
    cal.SetYear(2023);
    EXPECT_EQ(cal.Col(), 1);
    EXPECT_EQ(cal.Row(), 7);
    EXPECT_EQ(cal.DateAtPos(cal.CellRect(1, 7).center().x(), cal.CellRect(1, 7).center().y()), QDate(2023, 1, 1));
    EXPECT_EQ(cal.DateAtPos(5, 5), QDate());
}

TEST_F(ZPCalendarTest, ShiftAndCtrlClicksFlagAndFreeDays)
{
    // Placed before the handlers are set, so that the counts below hold the four clicks alone.
    cal.SetKehrtag(3, 5, TKehrtag{1, 2, 3});
    int changed = 0;
    QList<QPoint> selected;
    cal.OnChanged = [&] { ++changed; };
    cal.OnSelect = [&](int m, int d) { selected << QPoint(m, d); };
    const QColor plain = background(3, 5);

    // Shift sets the flag, takes away the labels and makes the entry kind 2. The flag colour is
    // drawn over the free-day colour.
    click(3, 5, Qt::ShiftModifier);
    EXPECT_EQ(cal.GetDayFlag(3, 5), 1);
    EXPECT_TRUE(cal.GetKehrtag1(3, 5).IsEmpty());
    EXPECT_EQ(cal.GetArbeitstag(3, 5).Art, 2);
    EXPECT_EQ(background(3, 5), cal.ColorSelect);

    // The second shift click takes back the flag only. The entry stays kind 2, so the free-day
    // colour comes to light.
    click(3, 5, Qt::ShiftModifier);
    EXPECT_EQ(cal.GetDayFlag(3, 5), 0);
    EXPECT_EQ(cal.GetArbeitstag(3, 5).Art, 2);
    EXPECT_EQ(background(3, 5), cal.ColorFreeday);

    // Ctrl switches the entry between free and normal: no entry becomes kind 2, and the next click
    // makes it kind 1, drawn like an untouched day.
    click(3, 6, Qt::ControlModifier);
    EXPECT_EQ(cal.GetArbeitstag(3, 6).Art, 2);
    EXPECT_EQ(background(3, 6), cal.ColorFreeday);
    click(3, 6, Qt::ControlModifier);
    EXPECT_EQ(cal.GetArbeitstag(3, 6).Art, 1);
    EXPECT_EQ(background(3, 6), plain);
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(selected.size(), 4);

    // the keys move the cursor only, whatever the last click held
    QTest::keyClick(&cal, Qt::Key_Down);
    EXPECT_EQ(cal.GetDayFlag(3, 7), 0);
    EXPECT_EQ(cal.GetArbeitstag(3, 7).Art, 0);
    EXPECT_EQ(cal.GetSelectedDate(), QDate(2024, 3, 7));
}

TEST_F(ZPCalendarTest, ShowCommentOncePerCell)
{
    QList<QDate> comments;
    cal.OnShowComment = [&](const QDate& d) { comments << d; };
    const QPoint c = cellOf(4, 10);
    const QRect r = cal.CellRect(c.x(), c.y());
    // Two moves inside one cell give one report. Leaving for a place without a day reports an
    // invalid date, the signal to take the comment away.
    QTest::mouseMove(cal.viewport(), r.topLeft() + QPoint(2, 2));
    QTest::mouseMove(cal.viewport(), r.center());
    QTest::mouseMove(cal.viewport(), QPoint(5, 5));
    EXPECT_EQ(comments, (QList<QDate>{QDate(2024, 4, 10), QDate()}));
}

TEST_F(ZPCalendarTest, TheWholeYearFitsTheWidthOfTheSmallScreenAndANarrowerCalendarScrolls)
{
    // The planning window's calendar on a screen 1366 pixels wide.
    cal.resize(1336, 175);
    QApplication::processEvents();
    EXPECT_EQ(cal.horizontalScrollBar()->maximum(), 0) << "no scrolling";
    // The last column but one is December's sixth week column. December 2024 begins on a Sunday,
    // so Monday the 30th stands in it and shows whether the far end is still readable.
    const QRect december = cal.CellRect(TZPCalendar::kColCount - 2, 1);
    EXPECT_LE(december.right(), cal.viewport()->width());
    const QRect tag = cal.CellRect(cellOf(12, 30).x(), cellOf(12, 30).y());
    EXPECT_GE(tag.width(), cal.fontMetrics().horizontalAdvance(QStringLiteral("30")));
    EXPECT_EQ(cal.DateAtPos(tag.center().x(), tag.center().y()), QDate(2024, 12, 30));
    // Room enough: the full column width; too little: the calendar scrolls.
    cal.resize(1600, 175);
    QApplication::processEvents();
    // Columns grow to 18 pixels at most and shrink only as far as the numbers stay legible; at 700
    // pixels a scroll bar takes over.
    EXPECT_EQ(cal.CellRect(1, 1).width(), 18);
    cal.resize(700, 175);
    QApplication::processEvents();
    EXPECT_GT(cal.horizontalScrollBar()->maximum(), 0);
}

// On the small screen the week columns are narrow: the days of neighbouring weeks still stand apart,
// every number keeps a blank column of pixels to both edges of its cell.
TEST_F(ZPCalendarTest, DayNumbersOfNeighbouringWeeksStandApart)
{
    for (const int breite : {1336, 1600}) {
        SCOPED_TRACE(breite);
        cal.resize(breite, 175);
        QApplication::processEvents();
        // Two free pixels on each side of the widest kind of number, checked at the narrowed and
        // at the full column width.
        EXPECT_LE(QFontMetrics(cal.DayFont()).horizontalAdvance(QStringLiteral("30")) + 4,
                  cal.CellRect(1, 1).width());
        const QImage image = cal.viewport()->grab().toImage();
        // the Sundays of May 2024 (5, 12, 19, 26): the last ones side by side
        for (const int tag : {12, 19, 26}) {
            const QPoint c = cellOf(5, tag);
            const QRect r = cal.CellRect(c.x(), c.y());
            const QColor grund = image.pixelColor(r.topLeft() + QPoint(1, 1));
            // QRect::right() is the last pixel inside the cell, so these are the second columns
            // from either edge. A single pixel of a digit there differs from the corner's colour
            // and fails.
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                for (const int x : {r.left() + 1, r.right() - 1})
                    EXPECT_EQ(image.pixelColor(x, y), grund) << tag << " at " << x << "," << y;
        }
    }
}

TEST_F(ZPCalendarTest, Screenshot)
{
    cal.resize(700, 169);
    cal.SetSelectedDate(QDate(2024, 3, 1));
    cal.SetKehrtag(1, 8, TKehrtag{2, 1, 1});
    cal.SetArbeitstag(1, 9, TArbeitstag{1, 5, 1});
    // One flagged and one free day put both special colours into the picture. January lies at the
    // left end, so they are visible even at 700 pixels.
    cal.Days().SetDayFlag(1, 15, 1);
    cal.Days().WriteArbeitstag(cal.Days().DayIndex(1, 16), TArbeitstag{1, 0, 2});
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QImage image = cal.grab().toImage();
    ASSERT_TRUE(image.save(folder + QStringLiteral("/zp-calendar.png")));
    QSet<QRgb> colours;
    // Every second pixel in both directions is enough, since a filled cell is far larger than
    // that.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_TRUE(colours.contains(cal.ColorSelect.rgb()));
    EXPECT_TRUE(colours.contains(cal.ColorFreeday.rgb()));
}

TEST_F(ZPCalendarTest, PressAndReleaseReportTheCellAndDropsReachTheHandler)
{
    std::vector<std::tuple<int, int, bool>> gedrueckt;
    std::vector<std::pair<int, int>> losgelassen;
    cal.OnMouseDown = [&](int col, int row, Qt::KeyboardModifiers mods) {
        gedrueckt.emplace_back(col, row, mods.testFlag(Qt::ShiftModifier));
    };
    cal.OnMouseUp = [&](int col, int row, Qt::KeyboardModifiers) { losgelassen.emplace_back(col, row); };
    const QPoint c = cellOf(3, 12);
    click(3, 12);
    click(3, 12, Qt::ShiftModifier);
    // Row 0 is the month header. It has no day, yet press and release are reported for it with the
    // column.
    QTest::mouseClick(cal.viewport(), Qt::LeftButton, {}, cal.CellRect(c.x(), 0).center());
    ASSERT_EQ(gedrueckt.size(), 3u);
    EXPECT_EQ(gedrueckt[0], std::make_tuple(c.x(), c.y(), false));
    EXPECT_EQ(gedrueckt[1], std::make_tuple(c.x(), c.y(), true));
    EXPECT_EQ(gedrueckt[2], std::make_tuple(c.x(), 0, false));
    EXPECT_EQ(losgelassen.back(), std::make_pair(c.x(), 0));

    // a drop lands on the cell under the point, the month header included
    const char* const format = "application/x-test";
    std::vector<std::pair<int, int>> abgelegt;
    // The answer decides whether the drag is accepted; without it the enter event below would stay
    // refused.
    cal.OnDragOver = [&](const QMimeData& data, int, int) { return data.hasFormat(QLatin1String(format)); };
    cal.OnDragDrop = [&](const QMimeData&, int col, int row) { abgelegt.emplace_back(col, row); };
    QMimeData data;
    data.setData(QLatin1String(format), "x");
    for (const QPoint& ziel : {cal.CellRect(c.x(), c.y()).center(), cal.CellRect(c.x(), 0).center()}) {
        // Qt delivers a drop only to the target a drag entered
        QDragEnterEvent enter(ziel, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cal.viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(ziel), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cal.viewport(), &drop);
    }
    EXPECT_EQ(abgelegt, (std::vector<std::pair<int, int>>{{c.x(), c.y()}, {c.x(), 0}}));
}

TEST(ZPCalendarDrag, TheDraggedDayCarriesDateAndIndex)
{
    QMimeData data;
    QDate datum;
    int index = 0;
    EXPECT_FALSE(TZPCalendar::DragDay(data, datum, index));
    // The text is the ISO date, a bar and the day index. January to May 2025 have 151 days, so 2
    // June is 153. Before the data is set, DragDay returns false.
    data.setData(QLatin1String(TZPCalendar::kDragMimeType), "2025-06-02|153");
    ASSERT_TRUE(TZPCalendar::DragDay(data, datum, index));
    EXPECT_EQ(datum, QDate(2025, 6, 2));
    EXPECT_EQ(index, 153);
}

} // namespace
