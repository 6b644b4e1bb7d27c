/*
 * Runs CheckedFormat over a table of patterns and compares either the text or the error message.
 * The expected texts use a decimal comma and dots between thousands. An argument whose type does
 * not suit the letter is refused rather than converted, a missing one is an error, and surplus
 * ones are ignored.
 */
#include "reports/engine/CheckedFormat.h"

#include "platform/core/Currency.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// A null result marks a failing case; error is compared only then.
struct FormatCase
{
    const char* pattern;
    QVariantList args;
    const char* result; // nullptr: an error is expected
    const char* error;
};

TEST(CheckedFormat, PatternsAgainstTheirArguments)
{
    // A precision pads whole numbers with zeros, so 10 under %.4x gives 000A. A date counts as
    // days from 30 December 1899, which makes 1 January 1900 day 2. Absurd widths and precisions
    // are errors.
    const FormatCase cases[] = {
        {"%d-%s", {5, s("x")}, "5-x", ""},
        {"%5d|%-5d|%.3d", {42, 42, 7}, "   42|42   |007", ""},
        {"%d", {qint64(-9000000000)}, "-9000000000", ""},
        {"%x %.4x", {255, 10}, "FF 000A", ""},
        {"%f %.1f %.0f", {2.5, 2.26, 2.4}, "2,50 2,3 2", ""},
        {"%8.2f|", {3.14159}, "    3,14|", ""},
        {"%.2f", {QVariant::fromValue(Currency::fromDouble(12.345))}, "12,35", ""},
        {"%.0f", {QDate(1900, 1, 1)}, "2", ""},
        {"%n", {1234567.891}, "1.234.567,89", ""},
        {"%s|%10s|%-4s|%.2s", {s("a"), s("rechts"), s("li"), s("abc")}, "a|    rechts|li  |ab", ""},
        {"100%% %s", {s("sicher")}, "100% sicher", ""},
        {"%s", {QVariant()}, "", ""},
        {"%s %s", {s("mehr"), s("als"), s("genug")}, "mehr als", ""},
        {"%d", {s("5")}, nullptr, "Format '%d' invalid or incompatible with argument"},
        {"%s", {5}, nullptr, "Format '%s' invalid or incompatible with argument"},
        {"%f", {5}, nullptr, "Format '%f' invalid or incompatible with argument"},
        {"%d", {2.5}, nullptr, "Format '%d' invalid or incompatible with argument"},
        {"%s", {true}, nullptr, "Format '%s' invalid or incompatible with argument"},
        {"%d %d", {1}, nullptr, "No argument for format '%d %d'"},
        {"%q", {1}, nullptr, "Format '%q' invalid or incompatible with argument"},
        {"abc%", {1}, nullptr, "Format 'abc%' invalid or incompatible with argument"},
        {"%99999999s", {s("x")}, nullptr, "Format '%99999999s' invalid or incompatible with argument"},
        {"%.5000f", {1.0}, nullptr, "Format '%.5000f' invalid or incompatible with argument"},
    };
    for (const FormatCase& c : cases) {
        // Names the pattern in a failure, since all cases share the same checks.
        SCOPED_TRACE(c.pattern);
        QString result, error;
        const bool ok = CheckedFormat(s(c.pattern), c.args, result, error);
        if (c.result) {
            EXPECT_TRUE(ok) << error.toStdString();
            EXPECT_EQ(result, s(c.result));
        } else {
            // On failure the content of result is left unchecked.
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, s(c.error));
        }
    }
}

} // namespace
