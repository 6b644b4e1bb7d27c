#pragma once

#include "foundation/texts/ArrayLists.h"
#include "platform/core/Currency.h"

#include <QString>

#include <optional>

class TZPCurrencyField;
namespace data {
class Field;
}

// The accumulator of a pricing run: sums of net, VAT and gross amounts, and per customer whose lines carry
// a discount or surcharge percent the net and VAT sums with that percent.
//
// The sums are the unrounded doubles of the line prices (GetNewPreis gives doubles, and gross amounts
// are split into net and VAT by division); the per-customer values are currency. The lines come as their
// amount field (its gross or net value, and the VAT percent of its OnGetUstProz handler; without a
// handler the amount is not split) and their discount field (none for lines without discounts).
class TPreisClass
{
public:
    explicit TPreisClass(double ustProz);

    // Kunden entry values: net sum, VAT sum, discount percent.
    enum KundenWert
    {
        KundeNetto = 0,
        KundeUst = 1,
        KundeRabatt = 2
    };

    double Netto = 0;
    double Ust = 0;
    double Brutto = 0;
    double UstProz = 0;
    // name: the customer number text; value: a list of three Currency values (KundenWert).
    TFieldArrayList Kunden;

    void Clear();
    // Adds the gross value of the amount field; with a VAT handler its net and VAT parts as well. With a
    // discount field the customer's entry gets the line's net and VAT parts (0 without a VAT handler).
    void AddBrutto(const QString& kunde, const TZPCurrencyField& betragFeld,
                   const data::Field* rabattFeld = nullptr);
    // Adds the net value of the amount field; with a VAT handler its VAT and gross amounts as well. With a
    // discount field the customer's entry gets the net value and the VAT part.
    void AddNetto(const QString& kunde, const TZPCurrencyField& betragFeld,
                  const data::Field* rabattFeld = nullptr);
    // Nothing for a discount of 0; otherwise adds to the customer's entry (names without regard to case)
    // or appends one.
    void AddRabatt(const QString& kunde, Currency rabatt, Currency ustBetrag, Currency nettoBetrag);

    QString GetKunde(int index) const;
    Currency GetRabatt(int index) const;
    // The discount amount of an entry (with or without VAT), in whole cents; 0 outside the list.
    Currency GetRabattBetrag(int index, bool mitUst) const;
    void SetBrutto(double brutto);

private:
    // The one way in of AddBrutto and AddNetto: an amount that is gross (isBrutto) or net.
    void addBetrag(const QString& kunde, double betrag, bool isBrutto, std::optional<double> ustProzent,
                   std::optional<Currency> rabatt);
    Currency kundenWert(int index, KundenWert which) const;
};
