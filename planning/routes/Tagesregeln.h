#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>

class TSelDays;

// The day rules of a route: how the planning type and the month codes M1..M12 of a ROUTE row turn into
// the twelve month dates of the route (and back), over the year day set of the loaded calendar. Plain
// functions, so that the rules hold the same for the window, the module and the tests.
//
// Planning types: "0" none, "1" dates per number of sweeps, "2" one weekday rule (KEHRTAG), "3" twelve
// dates per number of sweeps, "4" and "6" the nr-th working day of a month (code month*100 + nr), "5" the
// n-th working day of the year (code n), "7" a sweep-day label (code month*100 + Nr*10 + weekday 1..5),
// "8" tour planning.

using TMonatsCodes = std::array<QVariant, 12>;
using TMonatsFelder = std::array<QString, 12>;
using TMonatsDaten = std::array<QVariant, 12>;

// KEHRTAG k (1..20) of a type "2" route: week (k - 1) div 5 + 1 and weekday (k - 1) mod 5 (0 Monday ..
// 4 Friday). False (and week 0, weekday -1) for a value outside 1..20.
bool KehrtagZuWocheTag(int Kehrtag, int& Woche, int& Wochentag);

// The month date fields ("ddmm") of a route from its rule. Each field whose date is sought is emptied
// first and stays empty when no day is found; the others keep what they held. Type "2" seeks only with a
// week (1..4) and a weekday (0 Monday .. 4 Friday) chosen, and only in months whose count of properties
// with a sweep is not 0; the month codes of the other types are read from M(m) whatever month they name.
// Types "0", "1", "3" and "8" compute nothing.
TMonatsFelder BerechneRoutentermine(const TSelDays& Tage, const QString& Planungstyp, const TMonatsCodes& M,
                                    int Woche, int Wochentag, const std::array<int, 12>& AnzahlJeMonat,
                                    const TMonatsFelder& Felder);

// The code of the day for the route's type; Alt is the code the month holds now. Types "4"/"6" and "7"
// keep Alt when the day has no working-day entry or label, type "5" gives Null below the first working
// day; a Null day gives Null. Types other than "4" to "7" keep Alt.
QVariant TagesregelCode(const TSelDays& Tage, const QString& Planungstyp, const QVariant& Tag,
                        const QVariant& Alt);

// The twelve codes of the route's dates (TERMIN1..TERMIN12, Null where a month has none).
TMonatsCodes TagesregelCodes(const TSelDays& Tage, const QString& Planungstyp, const TMonatsDaten& Termine,
                             const TMonatsCodes& Alt);

// The text of a month code: "3. Tag im Dez" (types "4", "6"), "45. Arbeitstag im Jahr" ("5"),
// "2. Donnerstag im Mai" ("7"); empty for a code of 0 or Null; other types give Text unchanged.
QString TagesregelText(const QString& Planungstyp, const QVariant& Code, const QString& Text);

// "ddmm" of a day; empty for an invalid one.
QString TagMonatText(const QDate& Tag);
