#pragma once

#include <QString>
#include <optional>

// The rules by which the product pickers filter the catalogue and copy a product into a flue or
// appliance record.

// A maker passes the maker filter (already in upper case; empty: no filter) when the filter occurs in
// its short name in upper case.
bool KesaHerstellerPasst(const QString& Filter, const QString& Kurzbezeichnung);
// A type passes the type filter (without blanks, upper case; empty: no filter) when the filter occurs
// in its designation without blanks in upper case.
bool KesaTypPasst(const QString& Filter, const QString& Bezeichnung);
// The type filter of what the user typed: without blanks, in upper case.
QString KesaTypFilter(const QString& Text);

// Fuel kind (BRENNSTOFFART) and fuel type (BRENNSTOFFTYP) of an appliance by the product's fuel code;
// none for a code without a mapping (the record keeps its values).
struct TKesaBrennstoff
{
    QString Art;
    QString Typ;
};
std::optional<TKesaBrennstoff> KesaBrennstoff(int BrennstoffId);
// Burner type (BRENNERTYP) by the product's category code; none keeps the record's value.
std::optional<QString> KesaBrennerTyp(int KategorieId);
// Pressure class of the connector (VBDRUCKKLASSE) by the product's over/under-pressure letter.
std::optional<QString> KesaDruckklasse(const QString& UeberUnterdruck);
// Flue kind (FANGART) by the condensate class taken from the product; none keeps the record's value.
std::optional<QString> KesaFangart(const QString& Kondensatklasse);
// The flue-pipe socket of an appliance product in cm: ABGASSTUTZEN rounded to a whole number, divided
// by 10 without rest.
int KesaAbgasstutzen(double Abgasstutzen);
