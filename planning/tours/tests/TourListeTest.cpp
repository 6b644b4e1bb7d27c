// The list helpers of the tour overview: times of places, minutes, columns and sub-items.
#include "planning/tours/TourListe.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

// The four decimals of a place are minutes since midnight: 3.048 is 0480, so 480 minutes or 08:00.
// They are rounded first, so 3.0479999 gives the same time. Zero and negative places have no text,
// while 5.0 is a valid place at 00:00.
TEST(TourListe, SortTimeTextShowsTheFourDecimalsAsTime)
{
    const struct
    {
        double wert;
        const char* text;
    } faelle[] = {{0.0, ""},         {-1.5, ""},           {0.036, "06:00"},  {1.039, "06:30"},
                  {2.0435, "07:15"}, {3.048, "08:00"},     {5.0, "00:00"},    {12.1439, "23:59"},
                  {0.0001, "00:01"}, {3.0479999, "08:00"}, {1.00005, "00:01"}};
    for (const auto& f : faelle)
        EXPECT_EQ(SortTimeText(f.wert), QString::fromLatin1(f.text)) << f.wert;
}

// Hours do not wrap after a day, as these are durations: 1500 minutes are 25:00.
TEST(TourListe, MinutesTextTruncatesAndShowsHoursAndMinutes)
{
    const struct
    {
        double minuten;
        const char* text;
    } faelle[] = {{0, "00:00"}, {59.9, "00:59"}, {75, "01:15"}, {600, "10:00"}, {1500, "25:00"}};
    for (const auto& f : faelle)
        EXPECT_EQ(MinutesText(f.minuten), QString::fromLatin1(f.text)) << f.minuten;
}

TEST(TourListe, PlacesAreRoundedToFourDecimals)
{
    // The exact comparison is intended: the rounded sum must be the same double as the literal, or
    // equal places would count as different.
    EXPECT_EQ(RoundSortValue(3 + 480 / 10000.0), 3.048);
    EXPECT_EQ(RoundSortValue(3.0479999), 3.048);
    EXPECT_EQ(RoundSortValue(2.04349), 2.0435);
}

TEST(TourListe, ColumnsAreFoundByCaptionWithoutRegardToCase)
{
    QTreeWidget liste;
    liste.setHeaderLabels(
        {QStringLiteral("Objekt"), QStringLiteral("Kehrung"), QStringLiteral("Sortierung")});
    EXPECT_EQ(ColumnIndexByCaption(&liste, QStringLiteral("KEHRUNG")), 1);
    EXPECT_EQ(ColumnIndexByCaption(&liste, QStringLiteral("sortierung")), 2);
    EXPECT_EQ(ColumnIndexByCaption(&liste, QStringLiteral("Uhrzeit")), -1);
}

TEST(TourListe, SubItemsAreNullWhenEmptyAndConvertOnRequest)
{
    QTreeWidgetItem item(
        QStringList{QStringLiteral("TT1"), QStringLiteral("12"), QString(), QStringLiteral("x")});
    // Sub-items are counted after the caption, so index 0 is the item's column 1.
    EXPECT_EQ(SubItemValue(&item, 0), QVariant(QStringLiteral("12")));
    EXPECT_TRUE(SubItemValue(&item, 1).isNull());
    EXPECT_TRUE(SubItemValue(&item, 7).isNull());
    EXPECT_EQ(SubItemValueAs(&item, 0, QMetaType::Int), QVariant(12));
    // Text that is no number gives null instead of 0, so it cannot pass for a real value.
    EXPECT_TRUE(SubItemValueAs(&item, 2, QMetaType::Int).isNull());
    EXPECT_TRUE(SubItemValueAs(&item, 1, QMetaType::Int).isNull());
}

TEST(TourListe, SelectedCaptionsFollowTheListOrder)
{
    QTreeWidget liste;
    // With the default single selection, the second setSelected would drop the first row.
    liste.setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* t : {"10", "11", "12", "13"})
        new QTreeWidgetItem(&liste, QStringList{QString::fromLatin1(t)});
    // Selected from the bottom up, so the expected order can only come from the list.
    liste.topLevelItem(3)->setSelected(true);
    liste.topLevelItem(1)->setSelected(true);
    EXPECT_EQ(SelectedCaptions(&liste), (QStringList{QStringLiteral("11"), QStringLiteral("13")}));
}
