/*
 * Checks that a date is read from the character positions its pattern gives, and that a text which
 * does not fit yields an invalid date.
 */
#include "foundation/dates/DatePattern.h"

#include <gtest/gtest.h>

TEST(DatePattern, ReadsTheDateAtThePatternsPositions)
{
    const struct
    {
        const char* text;
        const char* pattern;
        QDate expected;
    } cases[] = {
        {"2026-03-17", "yyyy-mm-dd", QDate(2026, 3, 17)},
        {"17.03.2026 10:15", "dd.mm.yyyy", QDate(2026, 3, 17)},
        {"20260317", "YYYYMMDD", QDate(2026, 3, 17)},
        {"17/03/26", "dd/mm/yy", QDate(26, 3, 17)},
        {"2026-02-30", "yyyy-mm-dd", QDate()},
        {"2026-3-17", "yyyy-mm-dd", QDate()},
        {"17.03.", "dd.mm.yyyy", QDate()},
        {"2026-03-17", "mm-dd", QDate()},
        {"", "yyyy-mm-dd", QDate()},
        {"2026-+3-17", "yyyy-mm-dd", QDate()},
    };
    // A two-digit year is taken as it stands, so "26" means year 26. "2026-3-17" fails because the
    // missing zero shifts the later positions.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(ParseDateByPattern(s(c.text), s(c.pattern)), c.expected);
    }
}
