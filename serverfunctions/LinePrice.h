#pragma once

// The line price behind the exports GetNewPreis and GetPreis. Internal to the library (and its tests).

namespace rvudf {

// R0 (mode 0: cents), R1 (mode 1: multiples of 1/120), any other mode: unrounded. Half to even on the
// product in extended precision, the quotient stored as a double.
double roundPrice(double x, int mode);

// GetNewPreis: tariff types 0..22, + 100 pro rata by months; IsBrutto sets the unit and total rounding.
// A GM of 0 for type 15 counts as 1 and is written back into gm.
double linePrice(int tariftyp, int isBrutto, int monate, double hlPreis, double nlPreis, double mindestPreis,
                 double stk, double& gm, double anzahl, double zuschlag);

// GetPreis, the older formula without rounding.
double olderLinePrice(int tariftyp, int monate, double hlPreis, double nlPreis, double prozent, double stk,
                      double& gm, int anzahl, double zuschlag);

} // namespace rvudf
