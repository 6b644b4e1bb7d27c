#pragma once

#include <QString>
#include <QVariant>

// The rules of the work list that need no database: the colour state of a row from its twelve monthly
// work states, the month of the main sweep, the selection keywords and the moves of the sweep months.
namespace objektliste {

// "FFFFFFFFFFFF": no month chosen.
inline const QString KeinMonat = QStringLiteral("FFFFFFFFFFFF");

// The months of interest of a row: the chosen months, or, when none are chosen and the row is an
// appointment of month Monat (1..12), January up to that month.
QString InteressanteMonate(const QString& StatusMonate, int Monat);

// The colour state 0..7 of a row. Monate: the months of interest ('T' = of interest); Arbeitsstatus:
// one digit a month; AbrMonat: billed up to this month; Abgerechnet/Abgeschlossen: whether states 7 and
// 6 may come out.
int Farbstatus(const QString& Monate, const QString& Arbeitsstatus, int AbrMonat, bool Abgerechnet,
               bool Abgeschlossen);

// The month (1..12) of the HK-th month with work ('0' = none), Null when HK is 0 or there are fewer
// such months, or the state has fewer than twelve digits.
QVariant MonatHK(const QString& Arbeitsstatus, int HK);

// A colour 0x00BBGGRR with red, green and blue each multiplied by 0.9 and rounded.
int Abgedunkelt(int Farbe);

// The selection text after adding (or removing, without regard to case) the ";"-separated keywords.
// Keywords are compared whole: "B" is neither found in nor removed from "AB;". Null when nothing is
// left.
QVariant MergeSelektion(const QString& Selektion, const QString& Stichworte, bool Hinzufuegen);

// Moves the sweeps of one service. Modus 0: Text lists ascending ordinals ("2,3") of planned sweeps
// (months whose plan character is not 'F'), which are removed from both texts. Modus 1: Text is a
// month text whose chosen months (not 'F') receive the planned sweeps in order; the rest is dropped.
// Modus 2: as 1, but planned sweeps beyond the chosen months keep their own month.
void Kehrmonate(int Modus, const QString& Text, QString& Kehrung, QString& KehrungPlan);

// The first, second, third and last month (1..12) with a sweep (not 'F') of a schedule; without
// sweeps 1, and 12 for the last; a missing second or third falls back to the first.
struct KehrMonate
{
    int Erste = 1;
    int Zweite = 1;
    int Dritte = 1;
    int Letzte = 12;
};
KehrMonate KehrMonateVon(const QString& Kehrung);

} // namespace objektliste
