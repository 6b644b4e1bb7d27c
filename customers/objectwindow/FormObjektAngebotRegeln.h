#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace data {
class DataSet;
}

// The display rules of the offers, orders and tours tabs of the object window: texts of stored codes,
// the colours of the order list, the stored list kind of the special-work frame and the width of the
// info tab's rich text. Plain functions, so that the window only applies them.

// The offer status "1" to "6" and "0" as text; any other text unchanged.
QString AngebotStatusText(const QString& Status);
// The print status (bits 1 offer, 2 order, 4 delivery note) as text; "0" empty, any other text unchanged.
QString AngebotDruckstatusText(const QString& Druckstatus);

// The font colour of a cell of the order list for the field shown there; invalid for the window text
// colour (also for fields the rule does not colour).
QColor AuftragZellenFarbe(const QString& Feld, const data::DataSet& Zeile);
// The appointment-type mark of an order row: its colour, invalid while the row has no FARBE (hidden).
QColor AuftragTermintypFarbe(const data::DataSet& Zeile);

// The list kind of the special-work frame as stored with the window placement: 1 "Periodische
// Aufgaben", 2 "Fixtermine", 3 "Durchgeführte Arbeiten"; anything else, unreadable or missing is 1.
int FixtermintypAusWert(const QVariant& Gespeichert);

// The info tab's rich-text frame: 300 pixels when it is wider than 750 or narrower than 15.
int RichEditBreite(int Breite);

// The sweep pass of a tour radio button, the digit at the fourth position of its name ("RBT4" is 4);
// 0 when there is none.
int KehrgangAusName(const QString& Name);
