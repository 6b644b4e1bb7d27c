#pragma once

#include "foundation/ArrayLists.h"
#include "platform/core/Currency.h"

#include <QString>

#include <optional>

// The accumulator of a pricing run: sums of net, VAT and gross amounts, and per customer whose lines carry
// a discount or surcharge percent the net and VAT sums with that percent.
//
// The sums are the unrounded doubles of the line prices (GetNewPreis gives doubles, and gross amounts
// are split into net and VAT by division); the per-customer values are currency. The amount fields of the
// data sets hand over their values: the gross or net value of the amount field, the VAT percent of its
// VAT-percent handler (none without a handler) and the value of the discount field (none without one).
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
    void AddBrutto(const QString& kunde, double brutto, std::optional<double> ustProzent,
                   std::optional<Currency> rabatt);
    void AddNetto(const QString& kunde, double netto, std::optional<double> ustProzent,
                  std::optional<Currency> rabatt);
    // Nothing for a discount of 0; otherwise adds to the customer's entry (names without regard to case)
    // or appends one.
    void AddRabatt(const QString& kunde, Currency rabatt, Currency ustBetrag, Currency nettoBetrag);

    QString GetKunde(int index) const;
    Currency GetRabatt(int index) const;
    // The discount amount of an entry (with or without VAT), in whole cents; 0 outside the list.
    Currency GetRabattBetrag(int index, bool mitUst) const;
    void SetBrutto(double brutto);

private:
    Currency kundenWert(int index, KundenWert which) const;
};
