// The schedule row: its geometry, mouse editing of a bound memory row (nothing written before the
// release) and the colours it paints.
#include "customers/objects/LeistungsZeile.h"

#include "platform/core/BuildPaths.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One hit test: the width of the row, the x of the point and the month expected there, with 0 for
// no month.
struct MonthCase
{
    int width;
    int x;
    int month;
};

TEST(LeistungsZeileGeometry, TheMonthUnderAPointFollowsTheCellsAndGaps)
{
    // At width 243 a month takes 18 pixels and a gap 9, so x = 53 is still March and 54 starts the
    // gap. The first pixel of April, July and October counts as gap too: 63 gives 0 and 64 gives
    // 4. Points left or right of the row give 0 as well.
    const MonthCase cases[] = {
        {243, 0, 1},   {243, 17, 1},  {243, 18, 2},   {243, 53, 3},   {243, 54, 0},   {243, 60, 0},
        {243, 62, 0},  {243, 63, 0},  {243, 64, 4},   {243, 116, 6},  {243, 117, 0},  {243, 126, 0},
        {243, 127, 7}, {243, 179, 9}, {243, 180, 0},  {243, 189, 0},  {243, 190, 10}, {243, 242, 12},
        {243, 243, 0}, {243, -1, 0},  {27, 0, 1},     {27, 5, 3},     {27, 6, 0},     {27, 7, 0},
        {27, 8, 4},    {27, 26, 12},  {20, 3, 0},     {189, 41, 3},   {189, 42, 0},   {189, 49, 0},
        {189, 50, 4}};
    // The unit is a whole-number division. Width 20 yields unit 0, for which the answer must be 0
    // at any point tried, not a division by zero.
    for (const MonthCase& c : cases)
        EXPECT_EQ(TLeistungsZeile::MonthAt(c.width / 27, c.x), c.month) << "width " << c.width << " x " << c.x;
}

// Twelve months of two units and three gaps of one unit make 27 units. With unit 9, April starts
// at 3 * 18 + 9 = 63 and December at 11 * 18 + 3 * 9 = 225.
TEST(LeistungsZeileGeometry, MonthsStartAfterTheirGapsAndTheWidthIsCutToAMultipleOf27)
{
    EXPECT_EQ(TLeistungsZeile::MonthLeft(9, 1), 0);
    EXPECT_EQ(TLeistungsZeile::MonthLeft(9, 3), 36);
    EXPECT_EQ(TLeistungsZeile::MonthLeft(9, 4), 63);
    EXPECT_EQ(TLeistungsZeile::MonthLeft(9, 7), 126);
    EXPECT_EQ(TLeistungsZeile::MonthLeft(9, 12), 225);
    TLeistungsZeile row;
    EXPECT_EQ(row.width(), 189);
    EXPECT_EQ(row.height(), 25);
    // 250 / 27 is 9 with a remainder of 7, so the width becomes 9 * 27 = 243.
    row.SetBounds(0, 0, 250, 30);
    EXPECT_EQ(row.width(), 243);
    row.SetBounds(0, 0, 60, 25);
    EXPECT_EQ(row.width(), 54);
}

// A bound memory row and the control on it, 243 pixels wide (u = 9, months 18 pixels, half 12).
class LeistungsZeileTest : public ::testing::Test
{
public:
    // Table, source and row are declared in this order on purpose of lifetime: members are
    // destroyed in reverse, so the control goes before the source it reads, and the source before
    // its table.
    data::MemTable table;
    data::DataSource source;
    std::unique_ptr<TDBLeistungsZeile> row;
    QStringList hints;
    int changes = 0;

    void SetUp() override
    {
        // The text columns come first and the numbers after them; record() fills its row in
        // exactly this order.
        for (const char* name : {"KEHRUNGPLAN", "KEHRUNG", "MITARBEITER", "KEHRTAG"})
            table.FieldDefs().Add(QString::fromLatin1(name), data::FieldType::String, 60);
        for (const char* name : {"ABRMONAT", "ABRSTATUS", "ABREXTRA"})
            table.FieldDefs().Add(QString::fromLatin1(name), data::FieldType::Integer);
        table.CreateDataSet();
        source.SetDataSet(&table);
        row = std::make_unique<TDBLeistungsZeile>();
        row->SetDataSource(&source);
        row->SetDataField(QStringLiteral("KEHRUNGPLAN"));
        row->DataFieldKehr = QStringLiteral("KEHRUNG");
        row->DataFieldRech = QStringLiteral("ABRMONAT");
        row->DataFieldMitarbeiter = QStringLiteral("MITARBEITER");
        row->DataFieldKehrtag = QStringLiteral("KEHRTAG");
        row->DataFieldAbrStatus = QStringLiteral("ABRSTATUS");
        row->DataFieldAbrExtra = QStringLiteral("ABREXTRA");
        // The unit of 9 that upper(), lower() and the pixel checks pass to MonthLeft depends on
        // this width.
        row->SetBounds(0, 0, 243, 25);
        // Hints are collected and changes counted, so a test can tell that nothing was reported as
        // well as what was.
        row->OnShowHint = [this](const QString& text) { hints << text; };
        row->OnChange = [this](QObject*) { ++changes; };
        row->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(row.get()));
    }
    // The letter input is shared by the whole program, and replacements in the tests capture their
    // locals, so it is reset after each test.
    void TearDown() override { SetKennBuchstInput(nullptr); }

    // The parameters are ordered by how often tests need them, so the billing month stands third
    // here but fifth in the table.
    void record(const QString& plan, const QString& kehr, int rech = 0, const QString& ma = QString(12, u' '),
                const QString& kehrtag = {}, int status = 0, int extra = 0)
    {
        // Emptying first keeps a single row, which is what the control shows and value() reads.
        table.EmptyTable();
        table.AppendRecord({plan, kehr, ma, kehrtag, rech, status, extra});
    }
    QString value(const char* name) const { return table.FieldByName(QString::fromLatin1(name))->AsString(); }
    // Nine pixels from the left edge is the middle of an 18 pixel month. The y of 5 hits the sweep
    // half and 18 in lower() the plan half.
    static QPoint upper(int month) { return {TLeistungsZeile::MonthLeft(9, month) + 9, 5}; }
    static QPoint lower(int month) { return {TLeistungsZeile::MonthLeft(9, month) + 9, 18}; }
    void click(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(row.get(), button, {}, at);
    }
};

TEST_F(LeistungsZeileTest, AnUpperHalfClickTurnsACodeOffAndASecondClickOn)
{
    record(QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("OFFFFFFFFFFF"));
    // Any code other than "F" counts as on, so the "O" is cleared and not turned into "T".
    click(upper(1));
    EXPECT_EQ(value("KEHRUNG"), s("FFFFFFFFFFFF"));
    // Switching on again always yields "T" here; the former "O" is not remembered.
    click(upper(1));
    EXPECT_EQ(value("KEHRUNG"), s("TFFFFFFFFFFF"));
    EXPECT_EQ(value("KEHRUNGPLAN"), s("FFFFFFFFFFFF"));
    EXPECT_EQ(changes, 2);
}

TEST_F(LeistungsZeileTest, ALowerHalfClickPlansAndSweepsOnlyAfterTheBillingMonth)
{
    struct Case
    {
        int month;
        const char* plan;
        const char* kehr;
    };
    // With billing month 3, May gets both codes, while February and March get the plan only. March
    // shows that the billing month itself already counts as billed.
    const Case cases[] = {{5, "FFFFTFFFFFFF", "FFFFTFFFFFFF"}, {2, "FTFFFFFFFFFF", "FFFFFFFFFFFF"}, {3, "FFTFFFFFFFFF", "FFFFFFFFFFFF"}};
    for (const Case& c : cases) {
        record(QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("FFFFFFFFFFFF"), 3);
        click(lower(c.month));
        EXPECT_EQ(value("KEHRUNGPLAN"), QString::fromLatin1(c.plan)) << c.month;
        EXPECT_EQ(value("KEHRUNG"), QString::fromLatin1(c.kehr)) << c.month;
    }
    // A planned month loses its plan but keeps its sweep.
    record(QStringLiteral("FFFFTFFFFFFF"), QStringLiteral("FFFFTFFFFFFF"), 3);
    // Taking a plan back is not the mirror of setting it: the sweep from the same month stays "T".
    click(lower(5));
    EXPECT_EQ(value("KEHRUNGPLAN"), s("FFFFFFFFFFFF"));
    EXPECT_EQ(value("KEHRUNG"), s("FFFFTFFFFFFF"));
}

TEST_F(LeistungsZeileTest, DraggingUpwardsPicksTheCodeByDistanceAndWritesOnlyOnRelease)
{
    struct Case
    {
        int up;
        bool lowerHalf;
        const char* code;
        const char* hint;
    };
    // The code depends on the distance moved up from the press, not on the half it began in: 12
    // pixels give "F", 25 "T", 45 "O", 65 "V", 85 "G" and 150 "2".
    const Case cases[] = {{45, true, "O", "Keine Leistung, Objektgebühr verrechnen"},
                          {12, true, "F", "Keine Leistung, Keine Verrechnung"},
                          {25, false, "T", "Leistung, Verrechnung"},
                          {65, false, "V", "Keine Leistung, trotzdem verrechnen"},
                          {85, true, "G", "Gratisleistung"},
                          {150, true, "2", "2ten Preis verrechnen"}};
    for (const Case& c : cases) {
        record(QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("FFFFFFFFFFFF"));
        hints.clear();
        changes = 0;
        // The half matters for what is written: from the lower one the code goes into plan and
        // sweep, from the upper one into the sweep only.
        const QPoint start = c.lowerHalf ? lower(4) : upper(4);
        QTest::mousePress(row.get(), Qt::LeftButton, {}, start);
        QTest::mouseMove(row.get(), start + QPoint(0, 5)); // downwards changes nothing
        EXPECT_TRUE(hints.isEmpty());
        QTest::mouseMove(row.get(), start - QPoint(0, c.up));
        // During the drag only the hint may change; the row keeps its old value until the button
        // is released.
        EXPECT_EQ(value("KEHRUNG"), s("FFFFFFFFFFFF")) << c.code << ": written before the release";
        EXPECT_EQ(changes, 0);
        QTest::mouseRelease(row.get(), Qt::LeftButton, {}, start - QPoint(0, c.up));
        ASSERT_FALSE(hints.isEmpty()) << c.code;
        EXPECT_EQ(hints.last(), QString::fromUtf8(c.hint));
        const QString expected = QStringLiteral("FFF") + QLatin1String(c.code) + QStringLiteral("FFFFFFFF");
        EXPECT_EQ(value("KEHRUNG"), expected) << c.code;
        EXPECT_EQ(value("KEHRUNGPLAN"), c.lowerHalf ? expected : s("FFFFFFFFFFFF")) << c.code;
        // The case with "F" writes what was already there and still has to report one change.
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(LeistungsZeileTest, TheEmployeeLetterIsWrittenOnlyWhenAccepted)
{
    record(QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("TFFFFFFFFFFF"), 0, QStringLiteral("A           "));
    QPoint askedAt;
    // Answers in place of the user with a small "b" and notes where it was asked to appear.
    SetKennBuchstInput([&](QWidget*, const QPoint& at, QString& letter) {
        askedAt = at;
        letter = QStringLiteral("b");
        return true;
    });
    struct Case
    {
        bool accept;
        const char* expected;
    };
    // The refused pass runs first, while the row still holds its single "A"; the accepted one then
    // adds the letter at the second position.
    for (const Case& c : {Case{false, "A           "}, Case{true, "AB          "}}) {
        // The handler may alter the letter before it is stored, so the "b" that was typed ends up
        // as "B".
        row->OnInputMitarbeiter = [&](QObject*, QString& letter, bool& accept) {
            letter = letter.toUpper();
            accept = c.accept;
        };
        click(upper(2), Qt::RightButton);
        EXPECT_EQ(value("MITARBEITER"), QString::fromLatin1(c.expected));
    }
    // The place is derived from the control's geometry with an offset of 50, not from the month
    // that was clicked.
    EXPECT_EQ(askedAt, row->mapToGlobal(QPoint(row->geometry().left() + 50, row->geometry().top())));
    // In a gap nobody is asked.
    askedAt = {};
    // x = 60 lies in the gap from 54 to 62 after March. The cleared point stays as it is if the
    // input is not called.
    click({60, 5}, Qt::RightButton);
    EXPECT_EQ(askedAt, QPoint());
}

TEST_F(LeistungsZeileTest, WithEditingOffNothingChangesButTheEventsFire)
{
    record(QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("FFFFFFFFFFFF"));
    row->SetEnabled(false);
    int downs = 0, ups = 0, clicks = 0, moves = 0;
    bool asked = false;
    row->OnMouseDown = [&](Qt::MouseButton, int, int) { ++downs; };
    row->OnMouseUp = [&](Qt::MouseButton, int, int) { ++ups; };
    row->OnMouseMove = [&](Qt::MouseButton, int, int) { ++moves; };
    row->OnClick = [&](QObject*) { ++clicks; };
    // The assignment both records the call and returns true, so an unwanted question would be seen
    // as accepted.
    SetKennBuchstInput([&](QWidget*, const QPoint&, QString&) { return asked = true; });
    click(upper(1));
    click(lower(2));
    QTest::mousePress(row.get(), Qt::LeftButton, {}, lower(3));
    QTest::mouseMove(row.get(), lower(3) - QPoint(0, 45));
    QTest::mouseRelease(row.get(), Qt::LeftButton, {}, lower(3) - QPoint(0, 45));
    click(upper(4), Qt::RightButton);
    EXPECT_EQ(value("KEHRUNG"), s("FFFFFFFFFFFF"));
    EXPECT_EQ(value("KEHRUNGPLAN"), s("FFFFFFFFFFFF"));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(hints.isEmpty());
    EXPECT_EQ(changes, 0);
    // Two left clicks, one drag and one right click make four presses and four releases.
    EXPECT_EQ(downs, 4);
    EXPECT_EQ(ups, 4);
    EXPECT_GE(moves, 1);
    // The drag ends at y = -27, outside the control, and the right click does not count, which
    // leaves two.
    EXPECT_EQ(clicks, 2); // the left clicks inside the control
    EXPECT_TRUE(row->isEnabled()); // the control is not greyed
}

TEST_F(LeistungsZeileTest, APressInAGapStartsNoEdit)
{
    record(QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("FFFFFFFFFFFF"));
    // Both halves are tried in the gap, as they take different paths when a month is hit.
    click({60, 5});
    click({60, 18});
    EXPECT_EQ(value("KEHRUNG"), s("FFFFFFFFFFFF"));
    EXPECT_EQ(changes, 0);
}

// ---- painting -----------------------------------------------------------------------------------------------

class LeistungsZeilePaintTest : public LeistungsZeileTest
{
public:
    void SetUp() override
    {
        LeistungsZeileTest::SetUp();
        // The pixel checks compare exact colours, so the billed background, the "G" code and the
        // control's own colour get values that differ from one another.
        row->SetColorRech(QColor(0xC0, 0xC0, 0xC0));
        row->SetColorGratis(QColor(0x80, 0x40, 0x00));
        row->SetColor(QColor(0x10, 0x20, 0x30));
    }
    // The points below are used as image pixels without scaling, which holds while the screen's
    // pixel ratio is 1.
    QImage image() { return row->grab().toImage(); }
    static QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }
    // The background of a month: the row between the two halves.
    static QColor background(const QImage& img, int month) { return at(img, TLeistungsZeile::MonthLeft(9, month) + 9, 13); }
    static QColor sweep(const QImage& img, int month) { return at(img, TLeistungsZeile::MonthLeft(9, month) + 9, 5); }
    static QColor plan(const QImage& img, int month) { return at(img, TLeistungsZeile::MonthLeft(9, month) + 9, 18); }
    // Two pixels inside the month's left edge lies the frame drawn around the sweep box, in
    // contrast to its filling in the middle.
    static QColor sweepOutline(const QImage& img, int month) { return at(img, TLeistungsZeile::MonthLeft(9, month) + 2, 6); }
    // Four pixels below the point that sweep() reads; codes with a sweep date show a differently
    // coloured bar here.
    static QColor bar(const QImage& img, int month) { return at(img, TLeistungsZeile::MonthLeft(9, month) + 9, 9); }
};

TEST_F(LeistungsZeilePaintTest, BilledPeriodAndExtraMaskChooseTheBackground)
{
    // Months 1..4 billed; month 1 "T" billed, month 2 "T" not billed, month 3 "F", month 6 billed ahead.
    record(QStringLiteral("TTFFFFFFFFFF"), QStringLiteral("TTFTFFFFFFFF"), 4, QString(12, u' '), {}, 0b0001, 0b100000);
    // Bit m - 1 of either mask stands for month m. Status 0b0001 marks January as billed, so the
    // "T" in February and April, both within the billing period, show as not billed, while March
    // with "F" does not need the bit. Extra 0b100000 marks June beyond the period.
    const QImage img = image();
    EXPECT_EQ(background(img, 1), row->ColorRech());
    EXPECT_EQ(background(img, 2), row->ColorNichtAbgerechnet());
    EXPECT_EQ(background(img, 3), row->ColorRech());
    EXPECT_EQ(background(img, 4), row->ColorNichtAbgerechnet());
    EXPECT_EQ(background(img, 5), row->ColorClear());
    EXPECT_EQ(background(img, 6), row->ColorSchonAbgerechnet());
    EXPECT_EQ(sweep(img, 1), row->ColorSoll());
    EXPECT_EQ(plan(img, 1), row->ColorPlan());
    // The gap runs from x = 54 to 62 and shows the control's own colour, not that of a month.
    EXPECT_EQ(at(img, 58, 13), row->Color()); // the gap after March
}

TEST_F(LeistungsZeilePaintTest, BillWithoutSweepCodesShowWhetherASweepDateIsSet)
{
    // "V" in month 1 without a date, in month 2 with one; "T" in month 3 with one gets neither mark.
    record(QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("VVTFFFFFFFFF"), 0, QString(12, u' '), QStringLiteral("+0502+0703+"));
    // The dates are separated by "+", one place for each month from January on. The text begins
    // with "+", so January is empty, February has 0502 and March 0703.
    const QImage img = image();
    EXPECT_EQ(sweepOutline(img, 1), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(bar(img, 1), row->ColorVerweigert());
    EXPECT_EQ(sweepOutline(img, 2), QColor(Qt::black));
    EXPECT_EQ(bar(img, 2), row->ColorKehr());
    EXPECT_EQ(sweepOutline(img, 3), QColor(Qt::black));
    EXPECT_EQ(bar(img, 3), row->ColorSoll());
}

TEST_F(LeistungsZeilePaintTest, AShortScheduleIsPaddedWithBlanksDrawnInTheClearColour)
{
    // Only three of twelve codes are stored. Months 4 to 12 have to be drawn without reading past
    // the end of the text.
    record(QStringLiteral("TFFFFFFFFFFF"), QStringLiteral("OGV"));
    const QImage img = image();
    EXPECT_EQ(sweep(img, 1), row->ColorObjektgebuehr());
    EXPECT_EQ(sweep(img, 2), row->ColorGratis());
    EXPECT_EQ(sweep(img, 3), row->ColorVerweigert());
    for (int m = 4; m <= 12; ++m) {
        EXPECT_EQ(sweep(img, m), row->ColorClear()) << m;
        EXPECT_EQ(sweepOutline(img, m), QColor(Qt::black)) << m; // a box, not an empty cell
    }
}

TEST_F(LeistungsZeilePaintTest, ScreenshotOfARowWithEveryCode)
{
    row->SetShowChar(true);
    // Adding the option's number gives each option a colour of its own, so a mix-up between two
    // options would show in the check below.
    for (int option : {2, 3, 4, 5, 6, 7, 8, 9, 256}) EXPECT_TRUE(row->SetColorOption(option, 0x00FF8000u + quint32(option)));
    EXPECT_FALSE(row->SetColorOption(10, 0));
    // Option 5 received 0x00FF8005, so blue is FF, green 80 and red 05.
    EXPECT_EQ(row->ColorObjektgebuehr(), QColor(0x05, 0x80, 0xFF)); // 0x00BBGGRR
    row->SetColorOption(2, 0x0000FF00u);
    row->SetColorOption(3, 0x00008000u);
    row->SetColorOption(4, 0x0000FF00u);
    row->SetColorOption(5, 0x00FFFF00u);
    row->SetColorOption(6, 0x000000FFu);
    row->SetColorOption(7, 0x00C0C0C0u);
    row->SetColorOption(8, 0x0000FFFFu);
    row->SetColorOption(9, 0x00C8D0D4u);
    row->SetColorOption(256, 0x0000FFFFu);
    // The sweep text holds twelve characters, including a blank for August, and the letters run
    // from A to L. Bit 10 of the extra mask stands for November, beyond the billing month 3, which
    // the last check relies on.
    record(QStringLiteral("TTTTTTTTTFFF"), QStringLiteral("TSOVG2F TTVO"), 3, QStringLiteral("ABCDEFGHIJKL"),
           QStringLiteral("++++0505++++++++0211+"), 0b001, 0b010000000000);
    const QImage img = image();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // The folder may not exist yet, and saving an image does not create it.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(img.save(folder + QStringLiteral("/leistungszeile.png")));
    // beside the employee letter
    EXPECT_EQ(at(img, TLeistungsZeile::MonthLeft(9, 2) + 14, 3), row->ColorKehr());
    EXPECT_EQ(background(img, 11), row->ColorSchonAbgerechnet());
}

} // namespace
