#pragma once

#include <QString>

// The vocabulary of the tariff editor: names of the tariff types and account kinds, which price field a
// tariff type shows in which column, and the caption and hint of each price field. Where the configured
// federal state decides (state 6), it is read through ProgramValues.h.

// "Normaler", "Jahresgrundgebühr" ...; "Unbekannt" for a type without a name.
QString GetTariftypName(int tariftyp);
// The type of an exactly equal name; 0 for any other name.
int GetTariftypNummer(const QString& name);
// "Kundenkonto", "Erlöskonto" ...; empty for an unknown kind.
QString GetKontoartName(int kontoart);
// The kind of a name compared without regard to case; 0 for any other name.
int GetKontoartNummer(const QString& name);

// The price field that the tariff type shows in the column (0..10); empty when the column is not used.
QString GetTarifPreisFeld(int tariftyp, int column);
// Caption and hint of a price field (name without regard to case) for the tariff type; both empty for a
// field the type does not use.
void GetTarifFeldText(int tariftyp, const QString& field, QString& caption, QString& hint);
