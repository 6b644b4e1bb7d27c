// The customer number a party gets from its property number and running number.
#include "customers/persons/ParteiKundennummer.h"

#include <gtest/gtest.h>

namespace {

// Each row pins one step of the rule. Up to seven digits get a dash and a two-digit running
// number, eight digits get the two digits without a dash, nine leave room for one character, and
// ten or more leave none.
TEST(ParteiKundennummerTest, NumberFollowsTheLengthOfThePropertyNumber)
{
    struct Case
    {
        const char* objekt;
        int lfdnr;
        const char* expected;
    };
    // With nine digits the running number becomes one character: 7 stays 7, 10 gives A, 35 gives
    // Z, and 36 runs on to the character after Z.
    const Case cases[] = {
        {"12345", 3, "12345-03"},
        {"1234567", 12, "1234567-12"},
        {"1234567", 123, "1234567-12"}, // cut to ten characters
        {"12345678", 3, "1234567803"},
        {"123456789", 7, "1234567897"},
        {"123456789", 10, "123456789A"},
        {"123456789", 11, "123456789B"},
        {"123456789", 35, "123456789Z"},
        {"123456789", 36, "123456789["},
        {"1234567890", 3, "1234567890"},
        {"12345678901", 3, "1234567890"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildParteiKundennummer(QString::fromLatin1(c.objekt), c.lfdnr), QString::fromLatin1(c.expected))
            << c.objekt << " " << c.lfdnr;
}

} // namespace
