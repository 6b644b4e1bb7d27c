#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <stdexcept>

// Raised by Currency when a text is no amount, a result leaves the value range or a division by zero is
// asked for. This library sits below the program's own exception classes, so it has its own type;
// what() gives the German message as UTF-8, message() as a QString.
class ECurrencyError : public std::invalid_argument
{
public:
    explicit ECurrencyError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Money: a signed 64-bit count of 1/10000 units (four decimals), so sums and comparisons are exact.
//
// Rounding rules:
// - a floating-point number counts as the decimal it prints as (its shortest round-trip digits), so that
//   no binary artefact decides a half; conversions from it and every result of *, / with a Currency or
//   a floating-point factor are exact on those decimals and then rounded half to even at the fourth
//   decimal;
// - round(decimals) rounds half to even too (cents of invoices, "RoundToCents");
// - format() shows fewer decimals than four rounded half away from zero, as a printed amount reads.
// Results outside the range raise ECurrencyError; they never wrap.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    enum class Symbol
    {
        Euro,
        None
    };
    enum class Grouping
    {
        Thousands,
        None
    };

    constexpr Currency() noexcept = default;

    static constexpr Currency fromRaw(qint64 units) noexcept { return Currency(units); }
    static Currency fromInt(qint64 whole);
    // The number as written in its shortest decimal form (0.00125 is the half it reads as), rounded
    // half to even to the given decimals (0 to 4).
    static Currency fromDouble(double value, int decimals = 4);

    // German amount text: optional sign, digits with optional thousands points in groups of three,
    // optional decimal comma with digits (more than four are rounded half to even), optional euro
    // sign before or after the number; blanks around the parts are ignored.
    static Currency parse(const QString& text);
    static bool tryParse(const QString& text, Currency* out) noexcept;

    constexpr qint64 raw() const noexcept { return m_units; }
    double toDouble() const noexcept { return double(m_units) / Scale; }
    bool isZero() const noexcept { return m_units == 0; }

    // Rounded half to even to the given number of decimals (0 to 4).
    Currency round(int decimals) const;

    // "1.234,50 €", "-0,75 €", "1234,5000" ... Decimals 0 to 4.
    QString format(int decimals = 2, Symbol symbol = Symbol::Euro,
                   Grouping grouping = Grouping::Thousands) const;
    QString toString() const { return format(); }

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }

    Currency multiplied(qint64 factor) const;
    Currency multiplied(Currency factor) const;
    Currency multiplied(double factor) const;
    Currency divided(qint64 divisor) const;
    Currency divided(Currency divisor) const;
    Currency divided(double divisor) const;

    template <std::integral I> friend Currency operator*(Currency a, I factor)
    {
        return a.multiplied(qint64(factor));
    }
    template <std::integral I> friend Currency operator*(I factor, Currency a)
    {
        return a.multiplied(qint64(factor));
    }
    friend Currency operator*(Currency a, Currency b) { return a.multiplied(b); }
    friend Currency operator*(Currency a, double factor) { return a.multiplied(factor); }
    friend Currency operator*(double factor, Currency a) { return a.multiplied(factor); }
    template <std::integral I> friend Currency operator/(Currency a, I divisor)
    {
        return a.divided(qint64(divisor));
    }
    friend Currency operator/(Currency a, Currency b) { return a.divided(b); }
    friend Currency operator/(Currency a, double divisor) { return a.divided(divisor); }

    friend constexpr auto operator<=>(Currency a, Currency b) noexcept = default;
    friend constexpr bool operator==(Currency a, Currency b) noexcept = default;

private:
    constexpr explicit Currency(qint64 units) noexcept : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Currency)
