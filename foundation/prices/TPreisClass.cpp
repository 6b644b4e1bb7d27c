/*
 * Sums the line amounts of a pricing run and works out each customer's discount. AddBrutto and
 * AddNetto read the amount, VAT percent and discount from the line's fields and hand them to
 * addBetrag, which updates the three totals and passes the rounded parts to AddRabatt. The totals
 * stay unrounded doubles, while the customer entries are Currency. GetRabattBetrag is meant for
 * the end of the run, because it applies the percent to the collected sums.
 */
#include "foundation/prices/TPreisClass.h"

#include "foundation/data/ZPFields.h"
#include "platform/data/DataSet.h"

#include <QVariantList>

#include <cmath>
#include <limits>

namespace {

using Extended = long double;

// Half to even on a whole number of at most 64 bits (values beyond keep their whole part).
qint64 roundHalfEven(Extended value)
{
    // The negated comparison also catches NaN, which then gives the largest value instead of an
    // undefined cast.
    constexpr Extended limit = 9223372036854775807.0L;
    if (!(std::fabs(value) < limit))
        return value < 0 ? std::numeric_limits<qint64>::min() + 1 : std::numeric_limits<qint64>::max();
    // floor keeps the fraction in 0..1 for negative values too: -2.5 gives lower -3 and fraction
    // 0.5, and as -3 is odd the result is -2. Likewise 2.5 gives 2 and 3.5 gives 4.
    const Extended lower = std::floor(value);
    const Extended fraction = value - lower;
    Extended result = lower;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(lower, 2.0L) != 0)) result = lower + 1;
    return static_cast<qint64>(result);
}

// The order of the list must match the indexes of KundenWert, by which kundenWert reads it.
QVariant kundenWerte(Currency netto, Currency ust, Currency rabatt)
{
    return QVariantList{QVariant::fromValue(netto), QVariant::fromValue(ust), QVariant::fromValue(rabatt)};
}

} // namespace

TPreisClass::TPreisClass(double ustProz) : UstProz(ustProz)
{
    Clear();
}

// UstProz stays, so the object can be used for another run with the same percent.
void TPreisClass::Clear()
{
    Netto = 0;
    Ust = 0;
    Brutto = 0;
    Kunden.Clear();
}

namespace {

// No handler and a handler that reports 0 percent are different cases: with 0 the amount is still
// split, into itself as net and a VAT of 0.
std::optional<double> ustProzentOf(const TZPCurrencyField& feld)
{
    if (!feld.OnGetUstProz) return std::nullopt;
    double p = 0;
    feld.OnGetUstProz(p);
    return p;
}

std::optional<Currency> rabattOf(const data::Field* rabattFeld)
{
    if (!rabattFeld) return std::nullopt;
    return rabattFeld->AsCurrency();
}

} // namespace

void TPreisClass::AddBrutto(const QString& kunde, const TZPCurrencyField& betragFeld,
                            const data::Field* rabattFeld)
{
    addBetrag(kunde, GetBruttoValue(&betragFeld).toDouble(), true, ustProzentOf(betragFeld),
              rabattOf(rabattFeld));
}

void TPreisClass::AddNetto(const QString& kunde, const TZPCurrencyField& betragFeld,
                           const data::Field* rabattFeld)
{
    addBetrag(kunde, GetNettoValue(&betragFeld).toDouble(), false, ustProzentOf(betragFeld),
              rabattOf(rabattFeld));
}

// With 20 percent, a gross 120 gives n = 120 / 1.2 = 100 and u = 20, and a net 100 gives u = 20
// and adds 120 to Brutto. Without a percent only the sum of the given kind grows, so Netto + Ust
// need not equal Brutto afterwards.
void TPreisClass::addBetrag(const QString& kunde, double betrag, bool isBrutto,
                            std::optional<double> ustProzent, std::optional<Currency> rabatt)
{
    double n = 0;
    double u = 0;
    if (isBrutto) {
        Brutto += betrag;
        // without a VAT handler the gross amount cannot be split: net and VAT stay
        if (ustProzent) {
            const Extended p = *ustProzent;
            n = static_cast<double>(betrag / (p / 100 + 1));
            u = static_cast<double>(p / 100 * n);
            Ust += u;
            Netto += n;
        }
    } else {
        Netto += betrag;
        n = betrag;
        if (ustProzent) {
            u = static_cast<double>(static_cast<Extended>(betrag) * *ustProzent / 100);
            Ust += u;
            Brutto += betrag + u;
        }
    }
    // The parts are rounded to 1/10000 for each line here, whereas the totals above take them
    // unrounded. AddRabatt expects the VAT before the net amount.
    if (rabatt)
        AddRabatt(kunde, *rabatt, Currency::fromRaw(roundHalfEven(static_cast<Extended>(u) * 10000)),
                  Currency::fromRaw(roundHalfEven(static_cast<Extended>(n) * 10000)));
}

void TPreisClass::AddRabatt(const QString& kunde, Currency rabatt, Currency ustBetrag, Currency nettoBetrag)
{
    if (rabatt.isZero()) return;
    const int index = Kunden.IndexOf(kunde);
    if (index < 0) {
        Kunden.Add(TFieldRec{kunde, kundenWerte(nettoBetrag, ustBetrag, rabatt)});
        return;
    }
    // the percent of the first line stays
    Kunden.SetValueAt(index,
                      kundenWerte(kundenWert(index, KundeNetto) + nettoBetrag,
                                  kundenWert(index, KundeUst) + ustBetrag, kundenWert(index, KundeRabatt)));
}

QString TPreisClass::GetKunde(int index) const
{
    return index >= 0 && index < Kunden.Size() ? Kunden.GetField(index).Name : QString();
}

Currency TPreisClass::GetRabatt(int index) const
{
    return kundenWert(index, KundeRabatt);
}

// For net 100, VAT 20 and 10 percent, n + u is 1200000 and r is 100000, so amount is 120000, cents
// is 1200 and the result is 12.00. The amount is rounded twice, first to 1/10000 and then to
// cents, both half to even.
Currency TPreisClass::GetRabattBetrag(int index, bool mitUst) const
{
    if (index < 0 || index >= Kunden.Size()) return Currency();
    // in units of 1/10000, as the currency values are kept
    const Extended n = kundenWert(index, KundeNetto).raw();
    const Extended u = kundenWert(index, KundeUst).raw();
    const Extended r = kundenWert(index, KundeRabatt).raw();
    const qint64 amount =
        mitUst ? roundHalfEven((n + u) * (r / 100) / 10000) : roundHalfEven(n * r / 100 / 10000);
    const qint64 cents = roundHalfEven(static_cast<Extended>(amount) * 100 / 10000);
    return Currency::fromRaw(cents * 100);
}

// Replaces the totals instead of adding to them, and splits by the object's own UstProz, not by a
// field's handler. The VAT is the remainder, so that net and VAT make up the gross amount; Kunden
// is not touched.
void TPreisClass::SetBrutto(double brutto)
{
    Brutto = brutto;
    Netto = static_cast<double>(brutto / (static_cast<Extended>(UstProz) / 100 + 1));
    Ust = brutto - Netto;
}

Currency TPreisClass::kundenWert(int index, KundenWert which) const
{
    if (index < 0 || index >= Kunden.Size()) return Currency();
    const QVariantList values = Kunden.GetField(index).Value.toList();
    return which < values.size() ? values[which].value<Currency>() : Currency();
}
