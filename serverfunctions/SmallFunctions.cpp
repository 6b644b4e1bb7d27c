// Rounding with a mode text (also in the former national currency), the flue-gas formula table, integer
// arithmetic on doubles, packed fixed values and small text functions.

#include "serverfunctions/UdfSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

using namespace rvudf;

namespace {

// Schillings per euro.
constexpr Extended SchillingRate = 13.7603L;

// Positions count from 1. A mode text that ends earlier gives NUL, which matches none of the
// digits Runden tests.
char modeChar(std::string_view mode, std::size_t position)
{
    return position <= mode.size() ? mode[position - 1] : '\0';
}

Extended log10x(Extended x)
{
    return std::log10(x);
}

bool inRange(double value, double low, double high)
{
    return low <= value && value <= high;
}

// The flue-gas formulas. log is the decimal logarithm; the limits compare as doubles.
Extended formula(int number, double a, double b, double c, double d, double e, double f, double g)
{
    const Extended A = a, B = b, C = c, D = d, E = e, F = f, G = g;
    switch (number) {
    case 1:
        if (inRange(c, 600000, 700000)) return 0;
        if (b > 1997) return a < 50 ? 12 : (a <= 120 ? 11 : 10);
        return a < 50 ? 16 : (a <= 120 ? 14 : 12);
    case 2:
        // no logarithm of a negative output: neutral like an output of 0
        if (a <= 0) return 0;
        // The curves meet at their limits: at a = 100 both give 2.5, and at a = 400 the second has
        // fallen to 2.5 - 1 = 1.5, the constant after it.
        if (b < 1982) {
            if (inRange(c, 600000, 700000)) return 0;
            if (a < 100) return 8.5L - 6 * log10x(A / 10);
            if (a < 400) return 2.5L - log10x(A / 100) / log10x(4);
            return 1.5L;
        }
        // In this range of c only two codes have a curve, joined at a = 100 by 4 - 1.5 = 2.5; the
        // others give 0.
        if (inRange(c, 400003, 700000)) {
            if (c == 400011 || c == 400012) {
                if (a < 100) return 4 + 1.5L / log10x(0.12L) * log10x(A / 12);
                return 2.5L + 1.75L * log10x(A / 100);
            }
            return 0;
        }
        if (a < 120) return 2 - log10x(A / 12);
        if (a < 1000) return 1 - 0.5L / log10x(0.12L) * log10x(120 / A);
        return 0.5L;
    case 3:
        return b == 0 ? 0 : (B - C) * A / 60;
    case 4: {
        // The quotients are rounded to doubles first; leaving them extended could change the last
        // digits of the result.
        const double m = static_cast<double>(A / 1000);
        const double n = static_cast<double>(B / 100);
        const Extended M = m, N = n;
        return (0.008L * M + 0.361L + 0.034L * M * M + (0.19L * M + 0.085L - 0.14L * M * M) * N +
                (0.3L * M - 0.2L * M * M) * N * N) *
               3.6L;
    }
    case 5: {
        const Extended M = static_cast<double>(A / 1000);
        return (0.038L * M + 0.414L + 0.034L * M * M) * 3.6L;
    }
    case 6:
        return b == 0 ? 0 : A / B;
    case 7:
        return (21 - B) / 21 * A;
    case 8:
        return a == 0 ? 0 : (1 - B / A) * 21;
    case 9:
        return b == 0 ? 0 : (A / B - 1) * C + 1;
    case 10:
        return b == 21 ? 0 : B / (21 - B) * C + 1;
    case 11:
        return A * B;
    case 12:
        return a == 0 ? 0 : (A - 1) * C + B;
    case 13:
        return f == 0 || b == 0 ? 0 : (B * D + C * E) * (A - 25) * 100 / F;
    case 14:
        return 100 - (A + B);
    case 15:
        return 3.785L * A * 0.855L;
    case 16:
        return b > 0 ? std::sqrt(B / 7) * (3.785L * A * 0.855L) : 0;
    case 17:
        return A * B / 3600;
    case 18:
        return A * 60 / 1000;
    case 19:
        return A * B / 100;
    case 20:
        // divides by G: a zero G is neutral as well, like a zero F or B
        return f == 0 || b == 0 || g == 0 ? 0 : (C * E + D * F) * (B - A) * 100 / G;
    default:
        return 0;
    }
}

} // namespace

extern "C" {

// Character 2 of the mode selects the rounding, 3 tenths instead of whole units, 4 the calculation
// in schillings. Mode 0110 takes 2.25 to 22.5, then 22, and back to 2.2.
double Runden(const double* Wert, const char* Modus)
{
    const double value = doubleArg(Wert);
    const std::string_view mode = textArg(Modus, 4);
    const char how = modeChar(mode, 2);
    if (how == '0') return value;
    const int f = modeChar(mode, 3) == '1' ? 10 : 1;
    const bool schilling = modeChar(mode, 4) == '1';
    // Stored as a double so that ties are recognised: 0.15 * 10 lies just below 1.5 in extended
    // precision, but is 1.5 as a double and rounds to 2, not 1.
    const double x = schilling ? static_cast<double>(SchillingRate * value * f)
                               : static_cast<double>(f * static_cast<Extended>(value));
    Extended r;
    bool whole;
    // Adding 0.49 makes mode 3 round nearly every fraction up: 2.02 becomes 2.51 and gives 3,
    // while 2.005 gives 2. The default cuts, and its 0.001 lifts values just below a whole number:
    // 2.9995 gives 3.
    if (how == '1')
        whole = roundHalfEven(x, r);
    else if (how == '3')
        whole = roundHalfEven(x + 0.49L, r);
    else
        whole = truncate64(x + 0.001L, r);
    // beyond 64-bit integers there is nothing left to round
    if (!whole) return value;
    // The schilling result is turned back into euros and need not be a round amount there: 1 euro
    // is 13.7603, rounds to 14 and returns as about 1.01742.
    return schilling ? static_cast<double>(r / SchillingRate / f) : static_cast<double>(r / f);
}

double Absolut(const double* Wert)
{
    return std::fabs(doubleArg(Wert));
}

// Operation 1 is the remainder and 2 the whole quotient, both after rounding the operands half to
// even; 3 rounds and 4 cuts A alone. 7.5 and 3 become 8 and 3, so either of the first two gives 2.
double MathFunc(const int* Operation, const double* A, const double* B)
{
    const double a = doubleArg(A);
    const double b = doubleArg(B);
    Extended ra, rb;
    switch (intArg(Operation)) {
    case 1:
    case 2: {
        const bool wholeA = roundHalfEven(a, ra);
        const bool wholeB = roundHalfEven(b, rb);
        // The zero test follows the rounding, because a B such as 0.4 becomes a zero divisor only
        // there.
        if (wholeB && rb == 0) return 0;
        const bool modulo = intArg(Operation) == 1;
        if (!wholeA || !wholeB) {
            // beyond 64 bits the same operations on the values as they are
            if (!wholeA) ra = a;
            if (!wholeB) rb = b;
            return static_cast<double>(modulo ? std::fmod(ra, rb) : std::trunc(ra / rb));
        }
        const auto ia = static_cast<std::int64_t>(ra);
        const auto ib = static_cast<std::int64_t>(rb);
        // the one quotient that leaves the 64-bit range (and traps the processor)
        if (ib == -1) return modulo ? 0.0 : -static_cast<double>(ia);
        return static_cast<double>(modulo ? ia % ib : ia / ib);
    }
    case 3:
        return roundHalfEven(a, ra) ? static_cast<double>(ra) : a;
    case 4:
        return truncate64(a, ra) ? static_cast<double>(ra) : a;
    default:
        return 0;
    }
}

double CalcFormel(int Formel, double A, double B, double C, double D, double E, double F, double G)
{
    return static_cast<double>(formula(Formel, A, B, C, D, E, F, G));
}

double CalcFormelRef(const int* Formel, const double* A, const double* B, const double* C, const double* D,
                     const double* E, const double* F, const double* G)
{
    return CalcFormel(intArg(Formel), doubleArg(A), doubleArg(B), doubleArg(C), doubleArg(D), doubleArg(E),
                      doubleArg(F), doubleArg(G));
}

// Type and value are packed as type * 100000 + value: 312345 splits into 3 and 12345. For a
// negative number neither part is positive, and the sum still holds.
int GetFixwert_Typ(const int* Fixwert)
{
    return intArg(Fixwert) / 100000;
}

int GetFixwert_Wert(const int* Fixwert)
{
    return intArg(Fixwert) % 100000;
}

// Replaces the first match only: - replaced by + in a-b-c gives a+b-c. An empty search text would
// match at position 0 and put the replacement in front, so it counts as not found.
char* StrReplace(const char* Text, const char* Suche, const char* Ersatz)
{
    const std::string_view text = textArg(Text);
    const std::string_view search = textArg(Suche);
    const std::size_t at = search.empty() ? std::string_view::npos : text.find(search);
    if (at == std::string_view::npos) return newText(text, text.size());
    return newTextOf({text.substr(0, at), textArg(Ersatz), text.substr(at + search.size())});
}

char* GetName(const char* Titel, const char* Name)
{
    const std::string_view title = textArg(Titel, 40);
    const std::string_view name = textArg(Name);
    if (title.empty()) return newText(name, name.size());
    return newTextOf({title, " ", name});
}

// Copies up to the first digit or colon, the character after 9. Hauptstr. 12 keeps the blank
// before the number, and an address starting with a digit gives an empty text.
char* GetStrasse(const char* Adresse)
{
    const std::string_view address = textArg(Adresse);
    std::size_t end = 0;
    while (end < address.size() && !(address[end] >= '0' && address[end] <= ':'))
        ++end;
    return newText(address.substr(0, end), 40);
}

const char* GetRechNr(const int* Nummer)
{
    char text[32];
    // The precision pads to at least six digits: 42 becomes 000042 and -42 becomes -000042, while
    // longer numbers stay whole. threadText copies the text, since this buffer ends with the call.
    std::snprintf(text, sizeof text, "%.6d", intArg(Nummer));
    return threadText(text);
}

} // extern "C"
