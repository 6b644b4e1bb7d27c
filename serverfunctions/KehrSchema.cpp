// Sweep schedules: 12 characters, one per month from January. "T" due, "V" refused, "S" done, "2" special
// price, "O" object fee only, "G" free of charge, "F" or blank nothing; any other character has no code
// but counts as a sweep month.

#include "serverfunctions/KehrSchema.h"

#include "serverfunctions/UdfSupport.h"

#include <cstdint>
#include <cstring>

namespace rvudf {

namespace {

// Limits the argument to the twelve months, so that loops over its size stay within the year.
std::string_view schemaArg(const char* schema)
{
    return textArg(schema, SchemaLength);
}

// The character of month m (1..12); a missing position reads as a blank.
char monthChar(std::string_view schema, int m)
{
    return static_cast<std::size_t>(m) <= schema.size() ? schema[m - 1] : ' ';
}

bool validMonth(int m)
{
    return m >= 1 && m <= 12;
}

// The digit of the packed schedule.
unsigned base6Digit(char c)
{
    switch (c) {
    case 'T':
    case 'V':
        return 1;
    case 'S':
        return 2;
    case '2':
        return 3;
    case 'O':
        return 4;
    case 'G':
        return 5;
    default:
        return 0;
    }
}

// Reverses base6Digit except where several characters share a digit: "V" comes back as "T", and a
// blank or unknown character as "F".
char charForBase6Digit(std::uint32_t digit)
{
    switch (digit) {
    case 1:
        return 'T';
    case 2:
        return 'S';
    case 3:
        return '2';
    case 4:
        return 'O';
    case 5:
        return 'G';
    default:
        return 'F';
    }
}

char* newSchema(std::string_view text)
{
    return newText(text, SchemaLength);
}

} // namespace

// Not interchangeable with base6Digit: "V" has a code of its own here, so the codes run to 6 and
// would not fit a base-6 digit.
int monthCode(char c)
{
    switch (c) {
    case 'T':
        return 1;
    case 'V':
        return 2;
    case 'S':
        return 3;
    case '2':
        return 4;
    case 'O':
        return 5;
    case 'G':
        return 6;
    default:
        return 0;
    }
}

// Wider than monthCode(c) > 0: an "N", for example, has code 0 but counts as a sweep here.
bool countsAsSweep(char c)
{
    return c != 'F' && c != ' ';
}

int kehrungImMonat(std::string_view schema, int monat)
{
    // Has to precede monthChar, which checks only the upper end and would read before the text for
    // month 0.
    if (!validMonth(monat)) return 0;
    return monthCode(monthChar(schema.substr(0, std::min(schema.size(), SchemaLength)), monat));
}

} // namespace rvudf

using namespace rvudf;

extern "C" {

int KehrungImMonat(const char* Schema, const int* Monat)
{
    return kehrungImMonat(schemaArg(Schema), intArg(Monat));
}

// Translates for display: "TFSV" becomes "X-JV". Characters without a case of their own, blanks
// among them, stay as they are.
char* GetKehrSchema(const char* Schema)
{
    SmallText display(schemaArg(Schema));
    for (std::size_t i = 0; i < display.size(); ++i) {
        char& c = display[i];
        switch (c) {
        case 'F':
        case 'N':
            c = '-';
            break;
        case 'S':
            c = 'J';
            break;
        case 'T':
            c = 'X';
            break;
        default:
            break;
        }
    }
    return newSchema(display);
}

// Replaces only blanks that are present; the loop does not extend a short schedule to twelve
// months as MergeKehrSchema does.
char* ChangeKehrStr(const char* Schema)
{
    SmallText result(schemaArg(Schema));
    for (std::size_t i = 0; i < result.size(); ++i)
        if (result[i] == ' ') result[i] = 'F';
    return newSchema(result);
}

// Lays the additional schedule over the first and returns all twelve months: "TS F" with "FT2"
// gives "TS2FFFFFFFFF".
char* MergeKehrSchema(const char* Schema, const char* Zusatz)
{
    const std::string_view schema = schemaArg(Schema);
    const std::string_view zusatz = schemaArg(Zusatz);
    char result[SchemaLength];
    for (int m = 1; m <= 12; ++m) {
        char c = monthChar(schema, m);
        if (static_cast<std::size_t>(m) <= zusatz.size()) {
            const char z = zusatz[m - 1];
            // A blank or "F" in the addition means no change, and a sweep already done is not
            // overwritten.
            if (z != ' ' && z != 'F' && c != 'S') c = z;
        }
        result[m - 1] = c == ' ' ? 'F' : c;
    }
    return newSchema(std::string_view(result, SchemaLength));
}

int GetAnzahlKehrungen(const char* Schema)
{
    const std::string_view schema = schemaArg(Schema);
    int count = 0;
    for (char c : schema)
        if (countsAsSweep(c)) ++count;
    return count;
}

// Kennzeichen is a set of characters, not a pattern: "TS" counts the months that hold either. "F"
// and blank are not counted even when they are in the set.
int GetAnzahlKehrFarben(const char* Schema, const char* Kennzeichen, const int* VonMonat, const int* BisMonat)
{
    const int von = intArg(VonMonat);
    const int bis = intArg(BisMonat);
    if (von < 1 || von > bis || bis > 12) return 0;
    const std::string_view schema = schemaArg(Schema);
    const std::string_view kennzeichen = textArg(Kennzeichen, SchemaLength);
    int count = 0;
    for (int m = von; m <= bis; ++m) {
        const char c = monthChar(schema, m);
        if (countsAsSweep(c) && kennzeichen.find(c) != std::string_view::npos) ++count;
    }
    return count;
}

int ErstesSchemaMonat(const char* Schema)
{
    const std::string_view schema = schemaArg(Schema);
    for (int m = 1; m <= 12; ++m)
        if (countsAsSweep(monthChar(schema, m))) return m;
    return 0;
}

int LetztesSchemaMonat(const char* Schema)
{
    const std::string_view schema = schemaArg(Schema);
    for (int m = 12; m >= 1; --m)
        if (countsAsSweep(monthChar(schema, m))) return m;
    return 0;
}

// Searches the given months only. 0 means no sweep, and also a range that is reversed or leaves
// 1..12.
int ErsteKehrung(const char* Schema, const int* VonMonat, const int* BisMonat)
{
    const int von = intArg(VonMonat);
    const int bis = intArg(BisMonat);
    if (von < 1 || bis > 12 || von > bis) return 0;
    const std::string_view schema = schemaArg(Schema);
    for (int m = von; m <= bis; ++m)
        if (countsAsSweep(monthChar(schema, m))) return m;
    return 0;
}

int LetzteKehrung(const char* Schema, const int* VonMonat, const int* BisMonat)
{
    const int von = intArg(VonMonat);
    const int bis = intArg(BisMonat);
    if (von < 1 || bis > 12 || von > bis) return 0;
    const std::string_view schema = schemaArg(Schema);
    for (int m = bis; m >= von; --m)
        if (countsAsSweep(monthChar(schema, m))) return m;
    return 0;
}

// Packs the schedule as a base-6 number with January as the lowest digit: "TS" gives 1 + 2 × 6 =
// 13.
int ZifferAusSchema(const char* Schema)
{
    const std::string_view schema = schemaArg(Schema);
    std::uint32_t value = 0;
    std::uint32_t weight = 1;
    for (int m = 1; m <= 12; ++m) {
        value += base6Digit(monthChar(schema, m)) * weight;
        // After December the weight reaches 6^12 = 2176782336, which still fits in 32 unsigned
        // bits.
        weight *= 6;
    }
    // 6^12 - 1 needs all 32 bits: the pattern of the unsigned number travels as a signed integer
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

// Undoes ZifferAusSchema from the highest digit down: for 13 the weight 6 gives 2, "S" for
// February, and the remainder 1 gives "T" for January.
char* SchemaAusZiffer(const int* Ziffer)
{
    std::uint32_t rest;
    const int signedValue = intArg(Ziffer);
    std::memcpy(&rest, &signedValue, sizeof rest);
    char result[SchemaLength];
    std::uint32_t weight = 362797056; // 6^11
    for (int m = 12; m >= 1; --m) {
        // Only December's quotient can exceed 5, for numbers of 6^12 and above; charForBase6Digit
        // turns it into "F".
        result[m - 1] = charForBase6Digit(rest / weight);
        rest %= weight;
        weight /= 6;
    }
    return newSchema(std::string_view(result, SchemaLength));
}

// Keeps only whether a month has a sweep, one bit per month with January lowest: "TFS" gives 1 + 4
// = 5. A character without a code sets no bit.
int KehrZifferAusSchema(const char* Schema)
{
    const std::string_view schema = schemaArg(Schema);
    int mask = 0;
    for (int m = 1; m <= 12; ++m)
        if (monthCode(monthChar(schema, m)) > 0) mask |= 1 << (m - 1);
    return mask;
}

// The kind of sweep is not in the number, so each set month comes back as "T": 5 gives
// "TFTFFFFFFFFF".
char* SchemaAusKehrZiffer(const int* Ziffer)
{
    int rest = intArg(Ziffer);
    char result[SchemaLength];
    for (int m = 12; m >= 1; --m) {
        const int weight = 1 << (m - 1);
        // A negative number gives "F" in every month, since its quotients and remainders never
        // become positive.
        result[m - 1] = rest / weight == 1 ? 'T' : 'F';
        rest %= weight;
    }
    return newSchema(std::string_view(result, SchemaLength));
}

char* MitarbeiterImMonat(const char* Mitarbeiterliste, const int* Monat)
{
    const std::string_view list = textArg(Mitarbeiterliste, SchemaLength);
    const int monat = intArg(Monat);
    // Both tests protect the substr below, which would throw for month 0 or for a month well past
    // the end of a short list. Such months give an empty text.
    if (!validMonth(monat) || list.size() < static_cast<std::size_t>(monat)) return newText({}, 1);
    return newText(list.substr(monat - 1, 1), 1);
}

} // extern "C"
