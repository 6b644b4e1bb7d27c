#include "appliances/emission/EmissionFormulas.h"

#include <cmath>

namespace {

using Extended = long double;

// The solid fuels: the codes from 600000 to 700000.
bool isSolidFuelCode(Extended code)
{
    return code >= 600000 && code <= 700000;
}

Extended flueGasLossLimit(Extended output, Extended year, Extended code, Extended firing)
{
    // columns: below 26, below 50, below 120, exactly 120, below 200, from 200 kW
    static const int kSolidNew[6] = {21, 21, 20, 19, 19, 19};
    static const int kSolidOld[6] = {22, 20, 18, 18, 18, 15};
    static const int kOtherNew[6] = {12, 12, 11, 11, 10, 10};
    static const int kOtherOld[6] = {16, 16, 14, 14, 12, 12};
    int column = 5;
    if (output < 26)
        column = 0;
    else if (output < 50)
        column = 1;
    else if (output < 120)
        column = 2;
    else if (output == 120)
        column = 3;
    else if (output < 200)
        column = 4;
    if (isSolidFuelCode(code)) {
        if (year > 1992) return kSolidNew[column];
        // hand-fired solid appliances of that age get three points less
        return kSolidOld[column] - (firing == 0 ? 3 : 0);
    }
    return year > 1997 ? kOtherNew[column] : kOtherOld[column];
}

Extended nominalRadiationLoss(Extended output, Extended year, Extended code)
{
    if (output <= 0) return 0;
    if (year < 1982) {
        if (isSolidFuelCode(code)) return 0;
        if (output < 100) return 8.5L - 6 * std::log10(output / 10);
        if (output < 400) return 2.5L - std::log10(output / 100) / std::log10(4.0L);
        return 1.5L;
    }
    if (code < 400003 || code > 700000) {
        if (output < 120) return 2 - std::log10(output / 12);
        if (output < 1000) return 1 - 0.5L * std::log10(120 / output) / std::log10(0.12L);
        return 0.5L;
    }
    if (code != 400011 && code != 400012) return 0;
    if (output < 100) return 4 + 1.5L * std::log10(output / 12) / std::log10(0.12L);
    return 2.5L + 1.75L * std::log10(output / 100);
}

} // namespace

double BuiltInEmissionFormula(int Nr, double p1, double p2, double p3, double p4, double p5, double p6,
                              double p7)
{
    const Extended P1 = p1, P2 = p2, P3 = p3, P4 = p4, P5 = p5, P6 = p6, P7 = p7;
    Extended r = 0;
    switch (Nr) {
    case 1:
        r = flueGasLossLimit(P1, P2, P3, P4);
        break;
    case 2:
        r = nominalRadiationLoss(P1, P2, P3);
        break;
    case 3:
        r = P2 == 0 ? 0 : P1 * (P2 - P3) / 60;
        break;
    case 4: {
        const Extended x = P1 / 1000;
        const Extended y = P2 / 100;
        r = 3.6L * (0.361L + 0.008L * x + 0.034L * x * x + (0.085L + 0.19L * x - 0.14L * x * x) * y +
                    (0.3L * x - 0.2L * x * x) * y * y);
        break;
    }
    case 5: {
        const Extended x = P1 / 1000;
        r = 3.6L * (0.414L + 0.038L * x + 0.034L * x * x);
        break;
    }
    case 6:
        r = P2 == 0 ? 0 : P1 / P2;
        break;
    case 7:
        r = P1 * (21 - P2) / 21;
        break;
    case 8:
        r = P1 == 0 ? 0 : 21 * (1 - P2 / P1);
        break;
    case 9:
        r = P2 == 0 ? 0 : (P1 / P2 - 1) * P3 + 1;
        break;
    case 12:
        r = P1 == 0 ? 0 : P2 + (P1 - 1) * P3;
        break;
    case 14:
        r = 100 - (P1 + P2);
        break;
    case 15:
        r = P1 * 3.785L * 0.855L;
        break;
    case 16:
        r = P2 <= 0 ? 0 : std::sqrt(P2 / 7) * P1 * 3.785L * 0.855L;
        break;
    case 17:
        r = P1 * P2 / 3600;
        break;
    case 18:
        r = P1 * 60 / 1000;
        break;
    case 19:
        r = P1 * P2 / 100;
        break;
    case 20:
        r = (P6 == 0 || P2 == 0 || P7 == 0) ? 0 : (P3 * P5 + P4 * P6) * (P2 - P1) * 100 / P7;
        break;
    case 21:
        // a CO2 of 0 (nothing measured) gives no loss rather than a division by zero
        r = (P4 == 0 || P3 == 0) ? 0 : (P2 - P1) * P4 / P3;
        break;
    case 22:
        r = P3 == 21 ? 0 : (P2 - P1) * (P4 / (21 - P3) + P5);
        break;
    case 23:
        r = 300;
        break;
    case 24:
        r = 2;
        break;
    default:
        r = 0;
    }
    return static_cast<double>(r);
}
