#pragma once

// The built-in formula table of the emission calculation, the rule that applies when the regional
// script gives no answer. Each formula is computed in extended precision and returned as double; a
// guarded divisor or argument gives 0 instead of a division by zero or a logarithm of nothing. A
// number outside the table gives 0.
//
// The arguments by number (P1 ... P7, unused ones 0):
//   1 limit of the flue-gas loss: nominal output, year, fuel code, firing code
//   2 radiation loss at nominal conditions: nominal output, year, fuel code
//   3 radiation loss at the measured temperatures: hSN, water, air temperature
//   4 dry flue-gas term: flue-gas temperature, CO2        5 water-vapour term: flue-gas temperature
//   6 air ratio: CO2max, CO2      7 CO2 from O2: CO2max, O2      8 O2 from CO2: CO2max, CO2
//   9 corrected air ratio: CO2max, CO2, A
//  12 dry flue-gas volume: corrected air ratio, VAtr, VL
//  14 efficiency: loss, radiation loss
//  15 nominal oil flow: nozzle size     16 actual oil flow: nozzle size, oil pressure in bar
//  17 burner output: flow, heating value     18 gas flow from litres per minute: throughput
//  19 actual output: efficiency, burner output
//  20 combustion loss: air, flue gas, VAtrIst, Vw, cpTr, cpW, Hu
//  21 "Siegert" loss: air, flue gas, CO2, F     22 "M7510-4" loss: air, flue gas, O2, A2, B
//  23 default CO and NOx limit      24 default soot-number limit
double BuiltInEmissionFormula(int Nr, double P1, double P2, double P3, double P4, double P5, double P6,
                              double P7);
