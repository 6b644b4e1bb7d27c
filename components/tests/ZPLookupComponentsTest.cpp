/*
 * Checks the plain functions behind the lookup boxes without any window: the rectangle of the
 * drop-down, the entries, keys and final text of the time combo, and the parsing of column lines.
 * The functions get all their input as arguments, so expected values can be worked out by hand.
 * Only PlaceDropDown carries something from call to call, the fit width, which the caller owns and
 * passes in by reference.
 */
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/ERuVexaError.h"

#include <gtest/gtest.h>

namespace {

// A box of 150 × 21 whose client origin is at (100, 200) on a screen of 1366 × 768; the drop-down is set
// to 200 × 300. X0 = 98, Y0 = 198, below the box at 219, 549 pixels to the bottom, 198 above.
TEST(PlaceDropDown, EveryAlignment)
{
    // The free height below is 768 − 219 = 549. galLeft lines up the right edges, so x = 98 + 150
    // − 200 = 48. galRightTop runs from 98 to the screen edge, 1366 − 98 = 1268 wide, and
    // galLeftTop from 0 to the box's right edge, 98 + 150 = 248.
    const struct
    {
        TZPGridAlign align;
        QRect expected;
    } cases[] = {
        {TZPGridAlign::galNone, QRect(98, 219, 150, 300)},
        {TZPGridAlign::galFit, QRect(48, 219, 200, 549)},
        {TZPGridAlign::galLeft, QRect(48, 219, 200, 300)},
        {TZPGridAlign::galRight, QRect(98, 219, 200, 300)},
        {TZPGridAlign::galBottom, QRect(0, 219, 1366, 549)},
        {TZPGridAlign::galTop, QRect(0, 0, 1366, 198)},
        {TZPGridAlign::galRightBottom, QRect(98, 219, 200, 549)},
        {TZPGridAlign::galLeftBottom, QRect(0, 219, 200, 549)},
        {TZPGridAlign::galRightTop, QRect(98, 0, 1268, 198)},
        {TZPGridAlign::galLeftTop, QRect(0, 0, 248, 198)},
    };
    for (const auto& c : cases) {
        // Starts at 0 for every case, so galFit uses the requested width of 200 and not one
        // remembered from the case before.
        int fitWidth = 0;
        EXPECT_EQ(PlaceDropDown(QPoint(100, 200), QSize(150, 21), QRect(0, 0, 1366, 768), c.align, 200, 300,
                                fitWidth),
                  c.expected)
            << int(c.align);
    }
}

TEST(PlaceDropDown, BelowTheBoxTheWindowIsCutAtTheScreenBottom)
{
    // The box's top is 709 − 2 = 707 and its bottom 707 + 21 = 728, which leaves 768 − 728 = 40 of
    // the requested 300.
    int fitWidth = 0;
    // 40 pixels between the box and the bottom of the screen
    for (TZPGridAlign align : {TZPGridAlign::galNone, TZPGridAlign::galLeft, TZPGridAlign::galRight})
        EXPECT_EQ(
            PlaceDropDown(QPoint(100, 709), QSize(150, 21), QRect(0, 0, 1366, 768), align, 200, 300, fitWidth)
                .height(),
            40)
            << int(align);
}

TEST(PlaceDropDown, FitRemembersItsWidthAndIsNeverNarrowerThanTheBox)
{
    int fitWidth = 0;
    PlaceDropDown(QPoint(100, 200), QSize(150, 21), QRect(0, 0, 1366, 768), TZPGridAlign::galFit, 120, 300,
                  fitWidth);
    EXPECT_EQ(fitWidth, 120);
    // The requested 400 is ignored because fitWidth already holds 120, and 120 is then raised to
    // the box's 150.
    const QRect r = PlaceDropDown(QPoint(100, 200), QSize(150, 21), QRect(0, 0, 1366, 768),
                                  TZPGridAlign::galFit, 400, 300, fitWidth);
    EXPECT_EQ(r.width(), 150) << "the remembered width, raised to the box's";
    // QRect::right() is x + width − 1, hence the + 1.
    EXPECT_EQ(r.right() + 1, 98 + 150) << "the right edges line up";
}

TEST(TimeCombo, ItemsClosedAndOpenWithTheDefaultRange)
{
    // closed: 0..23, half hours up to 19:30 (range 6..20)
    const QStringList closed = TimeComboItems(0, 23, 20);
    // 24 full hours and the 20 half hours from 00:30 to 19:30. A full hour h up to 20 stands at
    // index 2h, so 19:30 has index 39.
    EXPECT_EQ(closed.size(), 44);
    EXPECT_EQ(closed.mid(0, 3), (QStringList{"00:00", "00:30", "01:00"}));
    EXPECT_EQ(closed.mid(39), (QStringList{"19:30", "20:00", "21:00", "22:00", "23:00"}));
    const QStringList open = TimeComboItems(6, 20, 20);
    // 15 full hours from 6 to 20 and the 14 half hours between them.
    EXPECT_EQ(open.size(), 29);
    EXPECT_EQ(open.first(), "06:00");
    EXPECT_EQ(open.last(), "20:00");
}

TEST(TimeCombo, KeysAndTheTextOnLeaving)
{
    EXPECT_EQ(TimeComboKey(u'7'), QChar(u'7'));
    EXPECT_EQ(TimeComboKey(u':'), QChar(u':'));
    EXPECT_EQ(TimeComboKey(u'\b'), QChar(u'\b'));
    for (QChar c : {u',', u'-', u'.'})
        EXPECT_EQ(TimeComboKey(c), QChar(u':')) << int(c.unicode());
    for (QChar c : {u'a', u' ', u'/'})
        EXPECT_TRUE(TimeComboKey(c).isNull()) << int(c.unicode());

    // Three digits get a leading zero and a colon, and "12:" gets its minutes. Whatever is no time
    // of day, or has another form such as "1230" or "8:3", leaves an empty text.
    const struct
    {
        const char* typed;
        const char* left;
    } cases[] = {{"830", "08:30"},   {"12:", "12:00"}, {"12:30", "12:30"}, {"23:59", "23:59"},
                 {"00:00", "00:00"}, {"24:00", ""},    {"12:60", ""},      {"1230", ""},
                 {"8", ""},          {"", ""},         {"ab:cd", ""},      {"8:3", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeTime(QString::fromLatin1(c.typed)), QString::fromLatin1(c.left)) << c.typed;
}

TEST(LookupColumns, LinesBecomeColumnsAndAWrongWidthIsAnError)
{
    // Four of the six lines are dropped: the empty one, the two without a width and the one
    // without a name. The lookup field is matched without regard to case.
    const QList<TLookupColumn> columns = ParseColumnStrings(
        {"NUMMER;40", "", "BEZEICHNUNG;200", "NUMMER", ";30", "ORT;"}, QStringLiteral("bezeichnung"));
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].Field, "NUMMER");
    EXPECT_EQ(columns[0].Width, 40);
    EXPECT_FALSE(columns[0].IsLookupField);
    EXPECT_EQ(columns[1].Field, "BEZEICHNUNG");
    EXPECT_EQ(columns[1].Width, 200);
    EXPECT_TRUE(columns[1].IsLookupField);
    try {
        ParseColumnStrings({"NUMMER;x"}, QString());
        ADD_FAILURE() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Wrong Field Definition"));
    }
}

} // namespace
