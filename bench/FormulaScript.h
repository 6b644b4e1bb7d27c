#pragma once

// The script both call benchmarks measure: an eight-argument formula function as the regional emission
// scripts have it, and the arguments one measurement row hands it.
#include <QVariantList>

inline const char* const kFormulaScript = R"(
function CalcFormel(Nr: Integer; P1, P2, P3, P4, P5, P6, P7: Double): Double;
begin
  case Nr of
    1: Result := (P1 - P2) * 100 / P3;
    2: Result := P4 * P5 + P6 - P7;
  end;
end;
begin
end.
)";

inline const QVariantList kFormulaArguments{1, 21.0, 3.5, 20.9, 1.0, 2.0, 3.0, 4.0};
