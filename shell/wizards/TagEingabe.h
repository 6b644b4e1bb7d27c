#pragma once

#include <QString>
#include <functional>

class QLabel;
class TZPMaskEdit;

// The day edits of the twelve-month grids (planned day, sweep day): a day is typed as day and month
// and kept as "ddmm". Both grids, the free one and the one on a service row, share these rules.
namespace tageingabe {

// The mask of a day edit: two digits, a point, two digits; blanks where nothing was typed.
QString Maske();

// Month 1..12 takes days when character n of the schedule, padded with blanks to 12, is one of
// "2", "G", "O", "S", "T", "V".
bool MonatOffen(const QString& Kehrung, int Monat);

// The verdict on a typed day.
struct TTag
{
    bool Gueltig = false;
    // "ddmm"; empty for a blank day.
    QString TagMonat;
    // The short weekday name ("Mo" .. "So") of a valid day; empty for a blank day.
    QString Wochentag;
};
// The text normalised to "ddmm"; blank or empty is a valid blank day, anything else must be a date
// in that year.
TTag PruefeTag(const QString& Text, int Jahr);

// Wires a day edit: when it is left, the typed day is checked against the year the callback gives;
// a refused day is reported with a short message and the edit shows its previous value again; an
// accepted one puts its weekday into the label (when there is one) and is handed to Angenommen.
void Einrichten(TZPMaskEdit* Edit, std::function<int()> Jahr, QLabel* Wochentag,
                std::function<void(const QString& TagMonat)> Angenommen = {});

} // namespace tageingabe
