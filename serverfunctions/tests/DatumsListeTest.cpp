/*
 * Checks the server functions that keep days in a text list and those that compute due dates. A
 * list is a row of slots closed by "+"; a filled slot holds day and month as four digits, and its
 * place in the list, not its digits, decides which month it counts for. The wrappers take plain
 * values and pass their addresses, because the functions expect pointers. Results are compared as
 * text, in which a missing date appears as 31.12.1899 or as an empty text.
 */
#include "serverfunctions/RVUdfLib.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace udftest;

namespace {

std::string setze(const char* list, RVTimestamp day, int position)
{
    return take(SetzeDatumStr(list, &day, &position));
}
std::string ersetze(const char* list, RVTimestamp day, int position)
{
    return take(ErsetzeDatumStr(list, &day, &position));
}
// Takes no position: the slot follows from the month of the day and from whether that slot is
// still free.
std::string planDatum(const char* list, RVTimestamp day)
{
    return take(SetzePlanDatum(list, &day));
}
std::string tagImMonat(const char* list, int month)
{
    return take(KehrDatumImMonat(list, &month));
}

} // namespace

TEST(DatumsListe, WritingSlots)
{
    // Slot 3 of an empty list needs the separators of slots 1 and 2 first, hence two "+" before
    // 0503 and one that closes it.
    EXPECT_EQ(setze("", date(2024, 3, 5), 3), "++0503+");
    EXPECT_EQ(setze("++0503+", date(2024, 3, 7), 3), "++0503+") << "a filled slot stays";
    EXPECT_EQ(ersetze("++0503+", date(2024, 3, 7), 3), "++0703+");
    EXPECT_EQ(setze("++0503+", date(1940, 3, 7), 3), "+++") << "a date up to 1940 empties the slot";
    EXPECT_EQ(ersetze("++0503+", date(1899, 12, 31), 3), "+++");
    EXPECT_EQ(setze("0101+", date(2024, 2, 2), 2), "0101+0202+");
    EXPECT_EQ(setze("0101+0202+", date(2024, 2, 2), 0), "0101+0202+");
    EXPECT_EQ(setze("0101+0202+", date(2024, 2, 2), -5), "0101+0202+");
}

TEST(DatumsListe, ListsAreCutToSixtyCharacters)
{
    std::string full;
    for (int m = 1; m <= 12; ++m)
        full += "0101+";
    ASSERT_EQ(full.size(), 60u);
    // Slot 12 starts after 11 * 5 = 55 characters and its new day has the same length, so it fits.
    // Slot 13 would start at 60, where no room is left.
    EXPECT_EQ(ersetze(full.c_str(), date(2024, 12, 24), 12), full.substr(0, 55) + "2412+");
    EXPECT_EQ(setze(full.c_str(), date(2024, 1, 2), 13), full);
    // a far position only adds separators up to the limit
    EXPECT_EQ(setze("", date(2024, 1, 2), 2000000000), std::string(60, '+'));
    // Position 61 needs 60 separators before it, which leaves no room for the day. Position 56
    // needs 55, and the five characters of 0201+ fill the list to exactly 60.
    EXPECT_EQ(setze("", date(2024, 1, 2), 61), std::string(60, '+'));
    EXPECT_EQ(setze("", date(2024, 1, 2), 56), std::string(55, '+') + "0201+");
}

TEST(DatumsListe, PlannedDayMovesToTheNextMonthWhenItsSlotIsFilled)
{
    // Slot 3 is taken, so 20 March goes to slot 4 while its digits still say 03. Place and digits
    // of a slot can therefore differ.
    EXPECT_EQ(planDatum("++0503+", date(2024, 3, 20)), "++0503+2003+");
    EXPECT_EQ(planDatum("", date(2024, 3, 20)), "++2003+");
    std::string twelve = "+++++++++++0112+";
    EXPECT_EQ(planDatum(twelve.c_str(), date(2024, 12, 20)), "+++++++++++2012+") << "December overwrites";
    // The move to slot 4 applies to an old date too: 0503 stays, and the emptied slot 4 shows as
    // one more separator.
    EXPECT_EQ(planDatum("++0503+", date(1930, 3, 20)), "++0503++") << "an old date empties the next slot";
}

TEST(DatumsListe, MergeTakesTheFilledSlotsOfTheAddition)
{
    EXPECT_EQ(take(MergeKehrTag("0101+0202+0303+", "+ 1502 +  +")), "0101+1502+0303+");
    EXPECT_EQ(take(MergeKehrTag("", "++0503+")), "++0503+");
    EXPECT_EQ(take(MergeKehrTag("0101+", "")), "0101+");
}

TEST(DatumsListe, DayOfTheMonth)
{
    EXPECT_EQ(tagImMonat("++0503+", 3), "05.03");
    EXPECT_EQ(tagImMonat("++0503+", 4), "");
    EXPECT_EQ(tagImMonat("++0503+", 13), "");
    EXPECT_EQ(tagImMonat("++0503+", 0), "");
    EXPECT_EQ(tagImMonat("0503", 1), "05.03") << "the last slot needs no separator to be read";
}

TEST(DatumsListe, MonthOfADay)
{
    EXPECT_EQ(MonatFuerDatum("++0503+", "0503"), 3);
    EXPECT_EQ(MonatFuerDatum("++0503+", "0504"), 0);
    EXPECT_EQ(MonatFuerDatum("++0503", "0503"), 0) << "a last slot without separator is not found";
    EXPECT_EQ(MonatFuerDatum("0101+0503+0503+", "0503"), 2) << "the first place counts";
    EXPECT_EQ(MonatFuerDatum("++0503+", "05.03"), 0);
    EXPECT_EQ(MonatFuerDatum("++0503x+", "0503xyz"), 3) << "at most five characters of the day";
    // the 61-byte buffer is searched up to its end
    std::string list(56, '+');
    // 56 separators and the five characters of 0101+ make 61, so the closing separator is the 61st
    // character. 56 slots lie before the day, hence the result 57.
    list += "0101+";
    EXPECT_EQ(MonatFuerDatum(list.c_str(), "0101"), 57);
}

TEST(DatumsListe, ScheduleFromDatesAndDatesIntoSchedule)
{
    EXPECT_EQ(take(KehrungNachDatum("++0503+")), "FFTFFFFFFFFF");
    EXPECT_EQ(take(KehrungNachDatum("")), "FFFFFFFFFFFF");
    EXPECT_EQ(take(SetzeKehrung("++0503+", "TTTFFFFFFFFF")), "TTSFFFFFFFFF");
    EXPECT_EQ(take(SetzeKehrung("0101+", "TTTFFFFFFFFF")), "STTFFFFFFFFF");
    EXPECT_EQ(take(SetzeKehrung("0101+", "GTTFFFFFFFFF")), "GTTFFFFFFFFF") << "only T becomes S";
    // The result keeps the two characters of the schedule and is not filled up to twelve.
    EXPECT_EQ(take(SetzeKehrung("+", "TT")), "TT");
}

TEST(DatumsListe, SweepMonthsMoveOntoTheFilledSlots)
{
    // A sweep moves together with its letter. In the fourth case 0807 stands in slot 6, so S goes
    // from month 7 to 6 and T from 1 to 2. In the sixth case month 4 is three months away from
    // slot 1 but only one from slot 5, so slot 5 is taken; slot 1 can stay unused because two
    // filled slots serve one sweep.
    const struct
    {
        const char* schema;
        const char* list;
        const char* expected;
    } cases[] = {
        {"TFFFFFFFFFFF", "+0202+", "FTFFFFFFFFFF"},
        {"TFFFFFFFFFFF", "", "TFFFFFFFFFFF"},                 // no filled slot: unchanged
        {"TFFFFFTFFFFF", "+0202+", "TFFFFFTFFFFF"},           // fewer days than sweeps: unchanged
        {"TFFFFFSFFFFF", "+0202++++0807+", "FTFFFSFFFFFF"},   // each to its nearest slot
        {"TFFFFFFFFFFF", "+0202+0303+0404+", "FTFFFFFFFFFF"}, // the nearest of several
        {"FFFTFFFFFFFF", "0101++++0505+", "FFFFTFFFFFFF"},    // a slot may be passed over while spare
        {"FFFFFFFFFFFF", "", "FFFFFFFFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(take(SetzeKehrStr(c.schema, c.list)), c.expected) << c.schema << " / " << c.list;
}

TEST(DatumsListe, SweepOnADayWithEmployeeFilter)
{
    // The result is the schedule code of the month whose slot holds the day, here V = 2 and S = 3,
    // or 0 without a match. The fourth argument has one employee code per month; where it is blank
    // the fifth argument counts instead. The last argument is the employee asked for.
    const char* schema = "TVSFFFFFFFFF";
    const char* list = "0101+0202+0303+";
    EXPECT_EQ(KehrungAmDatum(schema, list, "0202", "AAB", " ", "A"), 2);
    EXPECT_EQ(KehrungAmDatum(schema, list, "0303", "A B", "A", "A"), 0) << "the month's code B";
    EXPECT_EQ(KehrungAmDatum(schema, list, "0202", "A B", "A", "A"), 2) << "blank code, object employee";
    EXPECT_EQ(KehrungAmDatum(schema, list, "0202", "A B", "C", "A"), 0);
    EXPECT_EQ(KehrungAmDatum(schema, list, "0303", "A", "A", "A"), 3) << "a missing code counts as blank";
    EXPECT_EQ(KehrungAmDatum(schema, list, "0303", "XYZ", "Q", " "), 3) << "no filter";
    EXPECT_EQ(KehrungAmDatum(schema, list, "0404", "AAA", "A", " "), 0) << "day not in the list";
}

TEST(DatumsListe, FirstAndLastMonthWithADay)
{
    EXPECT_EQ(ErstesKehrMonat("++0503++1007+"), 3);
    // 1007 stands in the fifth slot because slot 4 is empty, so the result is 5 and not the 7 of
    // its digits.
    EXPECT_EQ(LetztesKehrMonat("++0503++1007+"), 5);
    EXPECT_EQ(ErstesKehrMonat(""), 0);
    EXPECT_EQ(LetztesKehrMonat(""), 0);
    EXPECT_EQ(ErstesKehrMonat("  +   +0303"), 3) << "blank slots count as empty";
}

TEST(DatumsListe, AttemptsOfAMonth)
{
    // The slots hold numbers here instead of days. Reading stops at a character that is no digit,
    // so 3x gives 3 and x gives 0. At most six digits count, which turns 1234567 into 123456.
    const struct
    {
        const char* list;
        int month, expected;
    } cases[] = {
        {"1+2+12+", 3, 12}, {"1+2+12+", 4, 0}, {"1+2+3x+", 3, 3},       {"1+2+12+", 0, 0}, {"1+2+12+", 13, 0},
        {" -4+", 1, -4},    {"x+", 1, 0},      {"1234567+", 1, 123456}, {"++", 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersuchImMonat(c.list, &c.month), c.expected) << c.list << " " << c.month;
}

TEST(DatumsListe, DaysAndDates)
{
    const int y2024 = 2024;
    const int y2023 = 2023;
    EXPECT_EQ(takeDate(DatumAusTag("0512", &y2024)), "05.12.2024");
    EXPECT_EQ(takeDate(DatumAusTag("05.12", &y2024)), "05.12.2024");
    // February 2023 has 28 days, so day 31 ends up three days into March.
    EXPECT_EQ(takeDate(DatumAusTag("3102", &y2023)), "03.03.2023") << "not validated: runs on";
    EXPECT_EQ(takeDate(DatumAusTag("5.12", &y2024)), "31.12.1899");
    EXPECT_EQ(takeDate(DatumAusTag("ab12", &y2024)), "31.12.1899");
    EXPECT_EQ(takeDate(DatumAusTag("", &y2024)), "31.12.1899");

    const RVTimestamp dec5 = date(2024, 12, 5);
    const RVTimestamp old = date(1940, 1, 1);
    const RVTimestamp newer = date(1941, 1, 1);
    EXPECT_EQ(take(TagAusDatum(&dec5)), "0512");
    EXPECT_EQ(take(TagAusDatum(&old)), "");
    EXPECT_EQ(take(TagAusDatum(&newer)), "0101");
    EXPECT_EQ(JahrAusDatum(&dec5), 2024);
}

namespace {

// The months are the step, and the days are the distance after the reference that the next date
// has to reach; -1 derives this distance from the months.
std::string messdatum(RVTimestamp last, RVTimestamp reference, int months, int days)
{
    return text(CalcMessdatum(&last, &reference, &months, &days));
}

} // namespace

TEST(DueDates, NextMeasurement)
{
    const RVTimestamp none = date(1899, 12, 31);
    // The distance of 120 days puts the limit at 29.09.2024; yearly steps from 01.03.2022 first
    // reach it on 01.03.2025.
    EXPECT_EQ(messdatum(date(2022, 3, 1), date(2024, 6, 1), 12, -1), "01.03.2025");
    EXPECT_EQ(messdatum(none, date(2024, 6, 1), 12, -1), "01.06.2025");
    // After a last date, a step of one month gives no date. Without a last date the same step is
    // accepted, as MonthStepClampsTheDay shows.
    EXPECT_EQ(messdatum(date(2022, 3, 1), date(2024, 6, 1), 1, -1), "31.12.1899");
    EXPECT_EQ(messdatum(date(2022, 3, 1), date(2024, 6, 1), 0, 0), "31.12.1899");
    // Yearly steps from 1 June 1900 would land on the reference itself, 01.06.2024; the year 2025
    // shows that the reference plus 12 months was used.
    EXPECT_EQ(messdatum(date(1900, 6, 1), date(2024, 6, 1), 12, 0), "01.06.2025") << "1900 counts as absent";
    EXPECT_EQ(messdatum(none, none, 12, 0), "31.12.1899");
    // a last date at or after the reference plus the distance comes back as it is (its day)
    EXPECT_EQ(messdatum(date(2025, 1, 1, 10, 30), date(2024, 6, 1), 12, 0), "01.01.2025");
    // the reference's time of day counts: the same day at midnight lies before it
    EXPECT_EQ(messdatum(date(2024, 6, 1), date(2024, 6, 1, 12, 0), 12, 0), "01.06.2025");
    EXPECT_EQ(messdatum(date(2024, 6, 1), date(2024, 6, 1), 12, 0), "01.06.2024");
    // without a last date the reference keeps its time of day
    EXPECT_EQ(messdatum(none, date(2024, 6, 1, 12, 0), 6, 0), "01.12.2024 12:00");
}

TEST(DueDates, DistanceFromMonthsInExtendedPrecision)
{
    // Tage -1: trunc(Monate / 3 * 30); 25 months give 249 days, 50 give 499, 12 give 120
    const RVTimestamp reference = date(2024, 1, 1);
    // with L on the reference day and Monate steps, the result is the first step at or after B + Tage
    EXPECT_EQ(messdatum(date(2023, 12, 31), reference, 12, -1), "31.12.2024");
    // 25 / 3 * 30 comes out just under 250 and is cut to 249, so a last date on 06.09.2024 just
    // reaches the limit and is returned. With 250 days it would be stepped on to 06.10.2026.
    EXPECT_EQ(messdatum(date(2024, 9, 6), reference, 25, -1), "06.09.2024") << "01.01.2024 + 249";
    EXPECT_EQ(messdatum(date(2024, 9, 5), reference, 25, -1), "05.10.2026");
    EXPECT_EQ(messdatum(date(2025, 5, 14), reference, 50, -1), "14.05.2025") << "01.01.2024 + 499";
    EXPECT_EQ(messdatum(date(2025, 5, 13), reference, 50, -1), "13.07.2029");
}

TEST(DueDates, MonthStepClampsTheDay)
{
    const RVTimestamp reference = date(2024, 2, 1);
    // 31 December plus two months would be 31 February, so the last day of that month is taken: 29
    // in the leap year 2024, 28 in 2023.
    EXPECT_EQ(messdatum(date(2023, 12, 31), reference, 2, 0), "29.02.2024");
    EXPECT_EQ(messdatum(date(2022, 12, 31), date(2023, 2, 1), 2, 0), "28.02.2023");
    EXPECT_EQ(messdatum(date(1899, 12, 31), date(2024, 1, 31), 1, 0), "29.02.2024") << "31 January + 1";
    EXPECT_EQ(messdatum(date(1899, 12, 31), date(2023, 1, 31), 1, 0), "28.02.2023");
    EXPECT_EQ(messdatum(date(1899, 12, 31), date(2024, 5, 31), 1, 0), "30.06.2024");
    EXPECT_EQ(messdatum(date(1899, 12, 31), date(2024, 1, 15), -1, 0), "15.12.2023");
    EXPECT_EQ(messdatum(date(1899, 12, 31), date(2024, 1, 15), -12, 0), "15.01.2023");
    EXPECT_EQ(messdatum(date(1899, 12, 31), date(2024, 1, 15), -13, 0), "15.12.2022");
}

TEST(DueDates, ExtremeArgumentsStayDefined)
{
    // far steps and distances end at the calendar's limit instead of walking for ever
    const std::string far = messdatum(date(2020, 1, 1), date(2024, 1, 1), 2, 2000000000);
    // The exact date is left open. The calls after this one have no expectation at all; they only
    // have to return.
    EXPECT_FALSE(far.empty());
    messdatum(date(1899, 12, 31), date(2024, 1, 1), 2147483647, 0);
    messdatum(date(1899, 12, 31), date(2024, 1, 1), -2147483647 - 1, 0);
    // The distance of -1 is derived from the months, and 2147483647 / 3 * 30 is ten times the
    // largest int.
    messdatum(date(2020, 1, 1), date(2024, 1, 1), 2147483647, -1);
}

namespace {

// The arguments of one test date, preset to an active test without last or fixed date, which falls
// due 12 months after the reference. A test changes only the fields it is about.
struct Pruefung
{
    RVTimestamp last = date(1899, 12, 31);
    RVTimestamp reference = date(2024, 6, 1);
    RVTimestamp fixed = date(1899, 12, 31);
    int months = 12;
    int days = 0;
    // An empty text counts as inactive here, like "N", but in mitLetzter it counts like "J".
    const char* aktiv = "J";
    const char* mitLetzter = "J";

    std::string calc() const
    {
        return text(CalcPruefdatum(&last, &reference, &fixed, &months, &days, aktiv));
    }
    std::string get() const
    {
        return text(GetPruefdatum(&last, &reference, &fixed, &months, &days, aktiv, mitLetzter));
    }
    int faellig(RVTimestamp von, RVTimestamp bis) const
    {
        return PruefungFaellig(&last, &reference, &fixed, &von, &bis, &months, &days, aktiv, mitLetzter);
    }
};

} // namespace

TEST(DueDates, TestDate)
{
    Pruefung p;
    p.aktiv = "N";
    EXPECT_EQ(p.calc(), "31.12.1899") << "inactive: no date, not replaced";
    p.aktiv = "";
    EXPECT_EQ(p.calc(), "31.12.1899");

    Pruefung fixed;
    fixed.fixed = date(2024, 9, 1, 8, 15);
    EXPECT_EQ(fixed.calc(), "01.09.2024 08:15") << "a fixed date after the reference, all of it";

    Pruefung none;
    none.reference = date(1899, 12, 31);
    EXPECT_EQ(none.calc(), "01.01.1990") << "no dates at all";

    Pruefung withLast;
    withLast.last = date(2022, 3, 1);
    EXPECT_EQ(withLast.calc(), "01.03.2025");
    withLast.months = 1;
    EXPECT_EQ(withLast.calc(), "01.01.1990") << "no date replaced by 1 January 1990";
    EXPECT_EQ(text(CalcMessdatum(&withLast.last, &withLast.reference, &withLast.months, &withLast.days)),
              "31.12.1899")
        << "measurements are not replaced";

    Pruefung early;
    // 1 February 1901 less 13 months is 1 January 1900, a year that counts as no date.
    early.reference = date(1901, 2, 1);
    early.months = -13;
    EXPECT_EQ(early.calc(), "01.01.1990") << "a computed date in 1900";
}

TEST(DueDates, TestDateWithoutTheLastTest)
{
    Pruefung p;
    p.last = date(2022, 3, 1);
    EXPECT_EQ(p.get(), "01.03.2025");
    p.mitLetzter = "N";
    EXPECT_EQ(p.get(), "01.06.2025");
    p.mitLetzter = "";
    EXPECT_EQ(p.get(), "01.03.2025");
}

TEST(DueDates, TestFallsDueInPeriod)
{
    Pruefung p;
    p.last = date(2022, 3, 1);
    EXPECT_EQ(p.faellig(date(2025, 1, 1), date(2025, 12, 31)), 1);
    EXPECT_EQ(p.faellig(date(2025, 3, 1), date(2025, 3, 1)), 1) << "by day, both ends included";
    EXPECT_EQ(p.faellig(date(2025, 3, 2), date(2025, 12, 31)), 0);
    p.mitLetzter = "N";
    EXPECT_EQ(p.faellig(date(2025, 6, 1), date(2025, 6, 1)), 1);
    p.aktiv = "N";
    // The period includes 1 January 1990, so the 0 also shows that an inactive test gets no
    // replacement date.
    EXPECT_EQ(p.faellig(date(1900, 1, 1), date(2100, 1, 1)), 0);

    Pruefung fixed;
    fixed.fixed = date(2024, 9, 1, 8, 0);
    // The period ends at midnight, before the fixed time of 08:00; it matches because only the
    // days are compared.
    EXPECT_EQ(fixed.faellig(date(2024, 9, 1), date(2024, 9, 1)), 1);
    EXPECT_EQ(fixed.faellig(date(2024, 9, 2), date(2024, 12, 31)), 0);

    Pruefung never;
    never.reference = date(1899, 12, 31);
    EXPECT_EQ(never.faellig(date(1990, 1, 1), date(1990, 1, 1)), 1) << "the 1990 replacement counts";
}
