#pragma once

#include <QString>

// The program's way to the line price and the month slots of the server function library RVUdfLib,
// which the program links: the same code computes them in the database and here, so that SQL totals and
// the program's totals agree to the cent.

// The line price of GetNewPreis for copies of the values (the caller's variables never change). With
// nettoOnly, bit 0 of isBrutto is cleared: a line whose prices are kept gross is rounded to cents, not to
// 1/120. Callers pass the gross flag of the line's HLPREIS field as nettoOnly.
double CalcNewPreis(bool nettoOnly, int tariftyp, int isBrutto, int monate, double hlPreis, double nlPreis,
                    double mindestPreis, double stk, double gm, double anzahl, double zuschlag);

// The month (1..12) whose slot in the date list holds the day "ddmm"; 0 when none. Only the first 60
// characters of the list and the first 5 of the day are used.
int GetMonatFuerDatum(const QString& datumsliste, const QString& tag);

// The version of the linked library's function set (shown in the about box).
int GetUdfVersion();
