#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tariff types the tariff window offers for a federal state, in list order: the state's own types,
// then "Artikel", "Stundensatz", "Nachverrechnung" and "Verrechnungstext". Any state without types of
// its own (0, 5 and every unknown code) offers "Normaler" first. "Stückpreis" is never offered.
QList<int> GetTariftypCodes(int Land);
// The names of GetTariftypCodes, as every tariff-type list shows them.
QStringList GetTariftypListe(int Land);
