/*
 * Computes money as 64-bit counts of ten-thousandths and converts it from and to doubles and
 * German text. Products and quotients are formed in 128 bits, rounded by divideHalfEven and
 * narrowed by checkedUnits, which throws rather than wraps. Doubles first become decimal digits in
 * toDecimal, so they share that integer rounding. Text goes through parseAmount, which reports
 * failure as false and leaves throwing to parse.
 */
#include "platform/core/Currency.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr QChar kEuro(0x20AC);

[[noreturn]] void throwOverflow()
{
    throw ECurrencyError(QStringLiteral("Der Betrag liegt außerhalb des zulässigen Bereichs."));
}

[[noreturn]] void throwDivisionByZero()
{
    throw ECurrencyError(QStringLiteral("Division durch Null."));
}

qint64 checkedUnits(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) throwOverflow();
    return qint64(v);
}

// n / d rounded to the nearest integer, an exact half to the even one.
__int128 divideHalfEven(__int128 n, __int128 d)
{
    // Division truncates toward zero and r takes the sign of n. -25 / 10 gives q = -2, r = -5, a
    // half beside an even q, and stays -2; -35 / 10 moves from -3 to -4.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r == 0) return q;
    const __int128 twiceR = r < 0 ? -2 * r : 2 * r;
    const __int128 absD = d < 0 ? -d : d;
    // The sign comes from the operands because q can be 0: -7 / 10 truncates to 0 and still has to
    // become -1.
    const bool negative = (n < 0) != (d < 0);
    if (twiceR > absD || (twiceR == absD && (q % 2 != 0))) q += negative ? -1 : 1;
    return q;
}

// A finite double as the decimal number it prints as (its shortest round-trip digits): digits x 10^exponent.
// Working on these digits instead of the binary value lets 0.00125 be the half it is written as.
struct Decimal
{
    __int128 digits = 0; // signed, at most 17 significant digits
    int exponent = 0;
};

Decimal toDecimal(double value)
{
    if (!std::isfinite(value)) throwOverflow();
    char buf[64];
    // Without a precision to_chars writes the shortest digits that read back as the same double.
    // 0.00125 becomes 1.25e-03: digits 125, two of them fractional, exponent -3 - 2 = -5.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    Decimal d;
    bool negative = false;
    int fractionDigits = 0;
    bool inFraction = false;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '-') {
            negative = true;
        } else if (*p == '.') {
            inFraction = true;
        } else {
            d.digits = d.digits * 10 + (*p - '0');
            if (inFraction) ++fractionDigits;
        }
    }
    int exp10 = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    if (p < res.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp10);
    d.exponent = exp10 - fractionDigits;
    if (negative) d.digits = -d.digits;
    return d;
}

__int128 pow10Wide(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// n x 10^shift rounded half to even, checked against the range; shifts far below make it 0.
qint64 scaledHalfEven(__int128 n, int shift)
{
    // Zero leaves first, or a large shift would raise an overflow for a result of 0.
    if (n == 0) return 0;
    if (shift >= 0) {
        if (shift > 20) throwOverflow();
        const __int128 factor = pow10Wide(shift);
        // The limit is tested before multiplying, since a signed 128-bit overflow would be
        // undefined.
        const __int128 limit = std::numeric_limits<__int128>::max() / factor;
        if (n > limit || n < -limit) throwOverflow();
        return checkedUnits(n * factor);
    }
    // |n| stays below 10^37, so a divisor of 10^38 or more leaves less than a half.
    if (-shift > 38) return 0;
    return checkedUnits(divideHalfEven(n, pow10Wide(-shift)));
}

constexpr qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString invalidAmountText(const QString& text)
{
    return QStringLiteral("„%1“ ist kein gültiger Betrag.").arg(text);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x00A0);
}

// Parses the German amount grammar described in the header; false on any deviation.
bool parseAmount(const QString& text, qint64* units)
{
    QStringView s(text);
    auto trim = [&s] {
        while (!s.isEmpty() && isBlank(s.front()))
            s = s.mid(1);
        while (!s.isEmpty() && isBlank(s.back()))
            s.chop(1);
    };
    trim();
    bool negative = false;
    auto takeSign = [&] {
        if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
            negative = s.front() == u'-';
            s = s.mid(1);
            trim();
            return true;
        }
        return false;
    };
    const bool signFirst = takeSign();
    if (!s.isEmpty() && s.front() == kEuro) {
        s = s.mid(1);
        trim();
    } else if (!s.isEmpty() && s.back() == kEuro) {
        s.chop(1);
        trim();
    }
    // The sign may also follow the euro sign, as in € -5. A second sign is left in place and fails
    // the digit check.
    if (!signFirst) takeSign();
    if (s.isEmpty()) return false;

    const qsizetype comma = s.indexOf(u',');
    const QStringView intPart = comma < 0 ? s : s.left(comma);
    const QStringView fracPart = comma < 0 ? QStringView() : s.mid(comma + 1);

    // Integer part: plain digits, or groups of three behind a first group of one to three digits.
    __int128 whole = 0;
    int digitsSinceGroup = 0;
    bool grouped = false;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        const QChar c = intPart[i];
        if (c == u'.') {
            // A first group has one to three digits and later ones exactly three: 1.234.567
            // passes, 1234.567 stops at the point with four digits.
            if (digitsSinceGroup == 0 || (!grouped && digitsSinceGroup > 3) ||
                (grouped && digitsSinceGroup != 3))
                return false;
            grouped = true;
            digitsSinceGroup = 0;
            continue;
        }
        if (c < u'0' || c > u'9') return false;
        whole = whole * 10 + (c.unicode() - u'0');
        // Checked per digit so that a long text cannot overflow whole; the exact range is tested
        // once scale and sign are applied.
        if (whole > std::numeric_limits<qint64>::max()) return false;
        ++digitsSinceGroup;
    }
    // The last group has no point behind it to check it; 1.23 fails here instead of reading as a
    // decimal.
    if (grouped && digitsSinceGroup != 3) return false;
    if (intPart.isEmpty() && fracPart.isEmpty()) return false;

    // Fraction: the first four digits are exact, the rest decides the rounding (half to even).
    __int128 frac = 0;
    int fracDigits = 0;
    bool beyondNonZero = false;
    int firstBeyond = -1;
    for (qsizetype i = 0; i < fracPart.size(); ++i) {
        const QChar c = fracPart[i];
        if (c < u'0' || c > u'9') return false;
        const int d = c.unicode() - u'0';
        if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (firstBeyond < 0) {
            firstBeyond = d;
        } else if (d != 0) {
            beyondNonZero = true;
        }
    }
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 value = whole * Currency::Scale + frac;
    // Rounds the magnitude, before the sign: 0,00125 leaves 12 and a lone 5, so 12 stays; 0,00135
    // goes from 13 to 14; 0,001251 becomes 13.
    if (firstBeyond > 5 || (firstBeyond == 5 && (beyondNonZero || value % 2 != 0))) ++value;
    if (negative) value = -value;
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        return false;
    *units = qint64(value);
    return true;
}

} // namespace

ECurrencyError::ECurrencyError(const QString& message) : std::invalid_argument(message.toStdString()) {}

Currency Currency::fromInt(qint64 whole)
{
    return Currency(checkedUnits(__int128(whole) * Scale));
}

Currency Currency::fromDouble(double value, int decimals)
{
    decimals = qBound(0, decimals, 4);
    const Decimal d = toDecimal(value);
    // Adding the decimals to the exponent puts the wanted place at the units: 0.125 to two
    // decimals is 125 x 10^-1, rounded to 12, then scaled to 1200 units.
    const qint64 rounded = scaledHalfEven(d.digits, d.exponent + decimals);
    return Currency(checkedUnits(__int128(rounded) * pow10(4 - decimals)));
}

Currency Currency::parse(const QString& text)
{
    qint64 units = 0;
    if (!parseAmount(text, &units)) throw ECurrencyError(invalidAmountText(text));
    return Currency(units);
}

// A failed parse leaves *out untouched; out may be null to test the text alone.
bool Currency::tryParse(const QString& text, Currency* out) noexcept
{
    qint64 units = 0;
    if (!parseAmount(text, &units)) return false;
    if (out) *out = Currency(units);
    return true;
}

Currency Currency::round(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    const qint64 step = pow10(4 - decimals);
    return Currency(checkedUnits(divideHalfEven(m_units, step) * step));
}

QString Currency::format(int decimals, Symbol symbol, Grouping grouping) const
{
    decimals = qBound(0, decimals, 4);
    const bool negative = m_units < 0;
    // Magnitude as unsigned so that the smallest value has one too.
    quint64 magnitude = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    const quint64 step = quint64(pow10(4 - decimals));
    quint64 shown = magnitude / step;
    // Half away from zero: 1250 units at two decimals leave 50 of 100 and show 0,13, where
    // round(2) gives 0.12.
    if ((magnitude % step) * 2 >= step && step > 1) ++shown;

    const quint64 fracScale = quint64(pow10(decimals));
    const QString wholeDigits = QString::number(shown / fracScale);
    QString out;
    // An amount that rounds to zero loses its minus: -0.0040 at two decimals reads 0,00.
    if (negative && shown != 0) out += u'-';
    if (grouping == Grouping::Thousands) {
        const qsizetype n = wholeDigits.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) out += u'.';
            out += wholeDigits[i];
        }
    } else {
        out += wholeDigits;
    }
    if (decimals > 0) out += u',' + QStringLiteral("%1").arg(shown % fracScale, decimals, 10, QChar(u'0'));
    if (symbol == Symbol::Euro) {
        out += u' ';
        out += kEuro;
    }
    return out;
}

Currency Currency::operator-() const
{
    if (m_units == std::numeric_limits<qint64>::min()) throwOverflow();
    return Currency(-m_units);
}

Currency& Currency::operator+=(Currency other)
{
    if (__builtin_add_overflow(m_units, other.m_units, &m_units)) throwOverflow();
    return *this;
}

Currency& Currency::operator-=(Currency other)
{
    if (__builtin_sub_overflow(m_units, other.m_units, &m_units)) throwOverflow();
    return *this;
}

Currency Currency::multiplied(qint64 factor) const
{
    return Currency(checkedUnits(__int128(m_units) * factor));
}

Currency Currency::multiplied(Currency factor) const
{
    // Both operands carry the factor 10000, so one is divided out: 15000 x 25000 / 10000 = 37500,
    // or 3.75.
    return Currency(checkedUnits(divideHalfEven(__int128(m_units) * factor.m_units, Scale)));
}

Currency Currency::multiplied(double factor) const
{
    const Decimal d = toDecimal(factor);
    // The product is exact and rounded once: 10 units x 0.25 is 250 / 100 = 2.5, hence 2.
    return Currency(scaledHalfEven(__int128(m_units) * d.digits, d.exponent));
}

Currency Currency::divided(qint64 divisor) const
{
    if (divisor == 0) throwDivisionByZero();
    // The smallest amount divided by -1 exceeds qint64 and is caught by checkedUnits.
    return Currency(checkedUnits(divideHalfEven(m_units, divisor)));
}

Currency Currency::divided(Currency divisor) const
{
    if (divisor.m_units == 0) throwDivisionByZero();
    // Scaling first keeps four decimals in the quotient: 10000 x 10000 / 30000 gives 3333, or
    // 0.3333.
    return Currency(checkedUnits(divideHalfEven(__int128(m_units) * Scale, divisor.m_units)));
}

Currency Currency::divided(double divisor) const
{
    if (divisor == 0.0) throwDivisionByZero();
    const Decimal d = toDecimal(divisor);
    // units / (digits x 10^e) = units x 10^-e / digits
    __int128 numerator = m_units;
    __int128 denominator = d.digits;
    if (d.exponent <= 0) {
        if (-d.exponent > 19) {
            if (m_units == 0) return Currency();
            throwOverflow();
        }
        // At most 10^19 times a qint64, which still fits 128 bits. 10000 units / 0.25: 10000 x
        // 10^2 / 25 = 40000.
        numerator *= pow10Wide(-d.exponent);
    } else {
        // A divisor of 10^21 or more brings every amount below half a unit.
        if (d.exponent > 20) return Currency();
        denominator *= pow10Wide(d.exponent);
    }
    return Currency(checkedUnits(divideHalfEven(numerator, denominator)));
}
