/*
 * Holds the rules for matching search texts and for translating catalogue codes into the record's
 * own codes. The functions keep no state and touch no data set. A translation without a
 * counterpart returns nullopt, which the callers take as leaving the record's value alone.
 */
#include "appliances/kesa/KesaProdukte.h"

#include "foundation/texts/TextHelpers.h"

#include <cmath>

namespace {

// Both bounds belong to the range; a single code has from equal to to.
struct BrennstoffRow
{
    int from, to;
    const char* art;
    const char* typ;
};

// The ranges do not overlap, so their order does not matter. Code 13 falls in 12 to 14 and gives
// "Ö" and "OS"; 16 lies in a gap and gives nothing.
const BrennstoffRow kBrennstoffe[] = {
    {0, 0, "?", "SO"},   {10, 11, "Ö", "OH"}, {12, 14, "Ö", "OS"}, {15, 15, "Ö", "Öl"},
    {20, 21, "G", "EG"}, {25, 25, "G", "BG"}, {30, 31, "G", "FL"}, {40, 40, "G", "FL"},
    {50, 50, "F", "KK"}, {60, 60, "F", "KK"}, {70, 70, "F", "KK"}, {80, 81, "F", "SH"},
    {85, 85, "F", "PL"},
};

struct BrennerRow
{
    int from, to;
    const char* typ;
};

const BrennerRow kBrenner[] = {
    {10, 10, "G"}, {20, 20, "G"}, {60, 60, "B"}, {70, 70, "B"}, {16, 16, "A"}, {26, 26, "A"},
    {30, 34, "A"}, {40, 44, "A"}, {50, 54, "A"}, {80, 80, "A"},
};

} // namespace

// Only the maker's name is put in upper case here, so the filter must arrive in upper case. An
// empty filter accepts every maker.
bool KesaHerstellerPasst(const QString& Filter, const QString& Kurzbezeichnung)
{
    return Filter.isEmpty() || Kurzbezeichnung.toUpper().contains(Filter);
}

// Expects a filter made by KesaTypFilter, so both sides are normalised alike.
bool KesaTypPasst(const QString& Filter, const QString& Bezeichnung)
{
    return Filter.isEmpty() || RemoveSpaces(Bezeichnung).toUpper().contains(Filter);
}

QString KesaTypFilter(const QString& Text)
{
    return RemoveSpaces(Text).toUpper();
}

std::optional<TKesaBrennstoff> KesaBrennstoff(int BrennstoffId)
{
    for (const BrennstoffRow& row : kBrennstoffe)
        if (BrennstoffId >= row.from && BrennstoffId <= row.to)
            return TKesaBrennstoff{QString::fromUtf8(row.art), QString::fromUtf8(row.typ)};
    return std::nullopt;
}

std::optional<QString> KesaBrennerTyp(int KategorieId)
{
    for (const BrennerRow& row : kBrenner)
        if (KategorieId >= row.from && KategorieId <= row.to) return QString::fromLatin1(row.typ);
    return std::nullopt;
}

std::optional<QString> KesaDruckklasse(const QString& UeberUnterdruck)
{
    if (UeberUnterdruck == QLatin1String("H")) return QStringLiteral("P1");
    if (UeberUnterdruck == QLatin1String("L")) return QStringLiteral("N1");
    return std::nullopt;
}

std::optional<QString> KesaFangart(const QString& Kondensatklasse)
{
    if (Kondensatklasse == QLatin1String("W")) return QStringLiteral("FU");
    if (Kondensatklasse == QLatin1String("D")) return QStringLiteral("FE");
    return std::nullopt;
}

// Rounding comes before the division: 149.6 becomes 150 and gives 15, while 149.4 becomes 149 and
// gives 14.
int KesaAbgasstutzen(double Abgasstutzen)
{
    // The number field gives its value rounded to a whole number, which is then divided without rest.
    return int(std::llround(Abgasstutzen)) / 10;
}
