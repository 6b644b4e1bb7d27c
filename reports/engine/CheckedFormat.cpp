/*
 * Expands a pattern with %[-][width][.precision]type conversions over a list of values. A single
 * pass copies plain text and lets each conversion take the next argument, whose kind has to suit
 * the type letter: d and x take integers, f and n floating-point numbers and dates, s text. The
 * helpers classify a value and turn it into a number or text. The first fault ends the pass with
 * false and a message in error.
 */
#include "reports/engine/CheckedFormat.h"

#include "reports/engine/RTFValues.h"

#include "platform/data/GermanFormat.h"

#include <QDateTime>

namespace {

// Beyond this a width or precision is a fault of the pattern, not a wish for megabytes of blanks.
constexpr int kMaxWidth = 1024;

// The way a value is handed to the pattern: integers as integers, numbers, currency and dates as
// floating-point numbers, Booleans as Booleans (which no conversion takes), everything else as text.
enum class FormatKind
{
    Integer,
    Float,
    Text,
    Boolean
};

FormatKind KindForFormat(const QVariant& v)
{
    switch (rtfvalues::KindOfValue(v)) {
    case rtfvalues::ValueKind::Integer:
        return FormatKind::Integer;
    case rtfvalues::ValueKind::Float:
    case rtfvalues::ValueKind::Date:
        return FormatKind::Float;
    case rtfvalues::ValueKind::Boolean:
        return FormatKind::Boolean;
    default:
        return FormatKind::Text;
    }
}

double FloatOf(const QVariant& v)
{
    return rtfvalues::KindOfValue(v) == rtfvalues::ValueKind::Date ? rtfvalues::DateSerial(v) : rtfvalues::NumberOf(v);
}

QString TextOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// On failure result keeps what was built before the fault, so callers must look at the return
// value first. Example: "%-5d|%.3d" with 42 and 7 gives "42   |007".
bool CheckedFormat(const QString& pattern, const QVariantList& args, QString& result, QString& error)
{
    result.clear();
    error.clear();
    const QString invalid = QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern);
    int next = 0;
    const int n = int(pattern.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%') {
            result += c;
            continue;
        }
        if (++i >= n) {
            error = invalid;
            return false;
        }
        if (pattern.at(i) == u'%') {
            result += u'%';
            continue;
        }
        bool left = false;
        if (pattern.at(i) == u'-') {
            left = true;
            ++i;
        }
        // Leaves -1 if there are no digits. The limit is tested after each digit, so the value
        // cannot exceed 10249 and never overflows; 1024 passes, 1025 fails. Digits of other
        // scripts end the number.
        auto readNumber = [&](int& value) {
            value = -1;
            while (i < n && pattern.at(i).isDigit() && pattern.at(i).unicode() < 128) {
                value = std::max(value, 0) * 10 + (pattern.at(i).unicode() - u'0');
                if (value > kMaxWidth) return false;
                ++i;
            }
            return true;
        };
        int width = -1, precision = -1;
        if (!readNumber(width)) {
            error = invalid;
            return false;
        }
        if (i < n && pattern.at(i) == u'.') {
            ++i;
            if (!readNumber(precision)) {
                error = invalid;
                return false;
            }
            // A point without digits means precision 0, so "%.s" gives empty text.
            if (precision < 0) precision = 0;
        }
        // Catches patterns that end before the type letter, such as "%5" or "%-".
        if (i >= n) {
            error = invalid;
            return false;
        }
        const QChar type = pattern.at(i).toLower();
        if (next >= args.size()) {
            error = QStringLiteral("No argument for format '%1'").arg(pattern);
            return false;
        }
        const QVariant& arg = args.at(next++);
        const FormatKind kind = KindForFormat(arg);
        QString piece;
        if (type == u'd' || type == u'x') {
            if (kind != FormatKind::Integer) {
                error = invalid;
                return false;
            }
            const qlonglong v = arg.toLongLong();
            const bool negative = v < 0 && type == u'd';
            // Adding 1 before negating keeps the smallest 64-bit value from overflowing.
            // Hexadecimal shows the two's complement instead: -1 becomes sixteen F.
            QString digits = type == u'd' ? QString::number(negative ? -(v + 1) + 1ULL : qulonglong(v))
                                          : QString::number(qulonglong(v), 16).toUpper();
            // The sign is added after the zeros and does not count: "%.3d" with -7 gives "-007".
            if (precision > 0) digits = digits.rightJustified(precision, u'0');
            piece = negative ? u'-' + digits : digits;
        } else if (type == u'f' || type == u'n') {
            if (kind != FormatKind::Float) {
                error = invalid;
                return false;
            }
            // Two decimals unless given; more than 18 are cut to 18 without an error.
            const int decimals = precision < 0 ? 2 : std::min(precision, 18);
            piece = type == u'f' ? data::FloatToStrFixed(FloatOf(arg), decimals)
                                 : data::FloatToStrNumber(FloatOf(arg), decimals);
        } else if (type == u's') {
            if (kind != FormatKind::Text) {
                error = invalid;
                return false;
            }
            piece = TextOf(arg);
            if (precision >= 0) piece.truncate(precision);
        } else {
            error = invalid;
            return false;
        }
        // Width only pads and never shortens: "%-5s" with "Gas" gives "Gas" and two blanks.
        if (width > piece.size()) piece = left ? piece.leftJustified(width, u' ') : piece.rightJustified(width, u' ');
        result += piece;
    }
    // Arguments left over are ignored.
    return true;
}
