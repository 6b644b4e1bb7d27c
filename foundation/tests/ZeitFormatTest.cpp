/*
 * Checks how a format text is split into its parts and how start and end times are then written
 * with them. A format either holds VonZeit and BisZeit markers or a Runden call, which switches to
 * a time window around the start. Parsing happens in the constructor, so the tests read the public
 * fields first and then call Format on the same object.
 */
#include "foundation/texts/ZeitFormat.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int h, int m)
{
    return QDateTime(QDate(2024, 5, 14), QTime(h, m));
}

TEST(ZeitFormat, ParsesStartAndEndMarkersWithRounding)
{
    const TZeitFormat f(s("ab VonZeit1 bis BisZeit2 Uhr"), QString());
    EXPECT_FALSE(f.WindowMode);
    EXPECT_TRUE(f.HasVon);
    EXPECT_TRUE(f.HasBis);
    EXPECT_EQ(f.Prefix, s("ab "));
    EXPECT_EQ(f.VonRunden, 1);
    EXPECT_EQ(f.BisPrefix, s(" bis "));
    EXPECT_EQ(f.BisRunden, 2);
    EXPECT_EQ(f.Suffix, s(" Uhr"));
}

TEST(ZeitFormat, FormatsStartAndEnd)
{
    const TZeitFormat f(s("ab VonZeit1 bis BisZeit1 Uhr"), QString());
    // A missing time takes its own lead text with it, "ab " or " bis ", while the suffix stays,
    // even alone as " Uhr".
    struct Case
    {
        QDateTime start, end;
        const char* expected;
    } cases[] = {
        {at(8, 10), at(9, 40), "ab 08:00 bis 09:30 Uhr"},
        {at(8, 10), at(7, 0), "ab 08:00 Uhr"},   // end before start
        {at(0, 0), at(9, 40), " bis 09:30 Uhr"}, // 00:xx counts as no time
        {at(0, 59), at(0, 50), " Uhr"},
        {QDateTime(), at(9, 40), " bis 09:30 Uhr"}, // no start at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.Format(c.start, c.end), s(c.expected)) << c.expected;
}

TEST(ZeitFormat, DigitsOutsideZeroToThreeStayInTheText)
{
    const TZeitFormat plain(s("VonZeit"), QString());
    EXPECT_EQ(plain.Format(at(8, 50), QDateTime()), s("08:50"));
    const TZeitFormat hour(s("VonZeit3"), QString());
    EXPECT_EQ(hour.Format(at(8, 50), QDateTime()), s("08:00"));
    // The 5 is no rounding digit, so it follows the unrounded 08:50 as plain text and gives
    // 08:505h.
    const TZeitFormat kept(s("VonZeit5h"), QString());
    EXPECT_EQ(kept.VonRunden, 0);
    EXPECT_EQ(kept.Format(at(8, 50), QDateTime()), s("08:505h"));
    // Blanks at the end of the format do not reach the result, and the start is ignored without
    // its marker.
    const TZeitFormat onlyEnd(s("bis BisZeit2  "), QString());
    EXPECT_FALSE(onlyEnd.HasVon);
    EXPECT_EQ(onlyEnd.Format(at(7, 0), at(11, 45)), s("bis 11:30"));
}

TEST(ZeitFormat, WindowMode)
{
    const TZeitFormat f(s("Runden(2,30)"), s("07:00"));
    EXPECT_TRUE(f.WindowMode);
    EXPECT_EQ(f.VonRunden, 2);
    EXPECT_EQ(f.BisRunden, 30);
    EXPECT_EQ(f.Earliest, QTime(7, 0));
    // The window is 2 hours long and begins one hour before the rounded time: 14:10 gives 14:00,
    // then 13:00-15:00. At 06:20 it is moved up to the earliest time, and at 23:50 back so that it
    // ends at 24:00.
    EXPECT_EQ(f.Format(at(14, 10), QDateTime()), s("13:00-15:00"));
    EXPECT_EQ(f.Format(at(6, 20), QDateTime()), s("07:00-09:00"));
    EXPECT_EQ(f.Format(at(23, 50), QDateTime()), s("22:00-24:00"));
    EXPECT_EQ(f.Format(at(0, 0), QDateTime()), QString());

    const TZeitFormat withText(s("zwischen Runden( 3 , 15 ) Uhr"), QString());
    EXPECT_EQ(withText.Prefix, s("zwischen "));
    EXPECT_EQ(withText.VonRunden, 3);
    EXPECT_EQ(withText.BisRunden, 15);
    EXPECT_EQ(withText.Suffix, QString());
    // Half of 3 hours counts as one whole hour, so 08:10 starts at 07:00.
    EXPECT_EQ(withText.Format(at(8, 10), QDateTime()), s("zwischen 07:00-10:00"));
}

TEST(ZeitFormat, EarliestTimeText)
{
    EXPECT_EQ(TZeitFormat(s("Runden(1,0)"), QString()).Earliest, QTime(0, 0));
    EXPECT_EQ(TZeitFormat(s("Runden(1,0)"), s("7:30")).Earliest, QTime(7, 30));
    // An unreadable text falls back to 06:00, an empty one to midnight.
    EXPECT_EQ(TZeitFormat(s("Runden(1,0)"), s("unbekannt")).Earliest, QTime(6, 0));
}

} // namespace
