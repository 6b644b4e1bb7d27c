// The line price: the one price formula of the whole system. The database sums it over invoice, offer,
// order and template lines, and the programs call it in their own process for every line they show or
// create, so both must agree to the cent. The arithmetic is therefore reproduced step by step: products
// and quotients in 80-bit extended precision, the unit amount and the line total stored as doubles where
// the formula stores them, and rounding half to even on the product in extended precision.

#include "serverfunctions/LinePrice.h"

#include "serverfunctions/UdfSupport.h"

namespace rvudf {

namespace {

// Rounds to a whole number of 1/steps, half to even, on x × steps formed in extended precision; the
// quotient is stored as a double. A value too large for the 64-bit integer stays as it is (it has no
// fraction to round at that size).
double roundToSteps(double x, int steps)
{
    Extended whole;
    if (!roundHalfEven(static_cast<Extended>(x) * steps, whole)) return x;
    return static_cast<double>(whole / steps);
}

} // namespace

double roundPrice(double x, int mode)
{
    switch (mode) {
    case 0:
        return roundToSteps(x, 100); // cents
    case 1:
        return roundToSteps(x, 120); // 1/120, so that x × 1.2 is whole cents
    default:
        return x;
    }
}

double linePrice(int tariftyp, int isBrutto, int monate, double hlPreis, double nlPreis, double mindestPreis,
                 double stk, double& gm, double anzahl, double zuschlag)
{
    const bool proRata = tariftyp > 99;
    const int type = proRata ? tariftyp - 100 : tariftyp;

    // type 15 counts a GM of 0 as 1, and the argument says so afterwards
    if (type == 15 && gm == 0) gm = 1.0;
    const Extended HL = hlPreis, NL = nlPreis, MP = mindestPreis, STK = stk, GM = gm, AZ = anzahl;
    const Extended z = 1 + static_cast<Extended>(zuschlag) / 100;
    const Extended p = 1 + MP / 100;
    const Extended q = static_cast<Extended>(monate) / 12;

    // The unit amount is rounded by the mode's unit rule before it is multiplied by the quantities.
    auto unit = [isBrutto](Extended u) {
        const double stored = static_cast<double>(u);
        return isBrutto > 1 ? roundPrice(stored, isBrutto - 2) : stored;
    };
    // Types whose pro-rata line is the whole line × Monate ÷ 12.
    bool monthFactor = true;
    double U = 0;
    double L = 0;

    switch (type) {
    case 0:
    case 17:
        U = unit((NL * GM + HL) * p * z);
        L = static_cast<double>(U * STK * AZ);
        break;
    case 1:
        // the surcharge applies to the additional units only; no unit amount, no unit rounding
        if (proRata)
            L = static_cast<double>(MP * STK + (NL * GM * AZ * z * STK * q + q * HL * STK));
        else
            L = static_cast<double>(MP * STK + (NL * GM * AZ * z * STK + q * HL * STK));
        monthFactor = false;
        break;
    case 2:
        U = unit(HL * z);
        L = static_cast<double>(U * STK);
        monthFactor = false;
        break;
    case 3:
        U = unit(HL * z);
        L = static_cast<double>(U * q * STK);
        monthFactor = false;
        break;
    case 4:
        U = unit(HL * z);
        L = static_cast<double>(U * STK * AZ);
        break;
    case 5: {
        U = unit((NL * GM + HL) * z);
        const Extended A = AZ > 1 ? AZ : 1;
        L = static_cast<double>(U * A * STK);
        break;
    }
    case 6: {
        const Extended X = GM >= 5 ? NL : HL;
        U = unit((X + MP) * z);
        L = static_cast<double>(U * STK * AZ);
        break;
    }
    case 7:
        U = unit((HL + MP + NL * GM) * z);
        L = static_cast<double>(U * STK * AZ);
        break;
    case 8:
        U = unit(HL * z);
        L = static_cast<double>(U * (AZ / 12) * STK);
        break;
    case 9:
    case 10:
    case 11:
        U = unit((NL * GM + HL) * z * p);
        L = static_cast<double>(U * STK * AZ);
        break;
    case 12:
        U = unit(HL * z);
        if (GM > 0) L = proRata ? static_cast<double>(U * q * STK) : static_cast<double>(U * STK * (AZ / GM));
        monthFactor = false;
        break;
    case 13:
        U = unit((NL * GM + HL) * z * p);
        L = static_cast<double>(U * STK);
        break;
    case 14:
        if (proRata) {
            U = unit(((GM + MP) * NL * AZ + HL) * z);
            L = static_cast<double>(U * STK * q);
        } else {
            U = unit(((GM + MP) * NL + HL) * z);
            L = static_cast<double>(U * STK * AZ);
        }
        monthFactor = false;
        break;
    case 15:
        if (proRata) {
            U = unit((NL * GM * AZ * p + HL) * z);
            L = static_cast<double>(U * STK * q);
        } else {
            U = unit((NL * GM * p + HL) * z);
            L = static_cast<double>(U * STK * AZ);
        }
        monthFactor = false;
        break;
    case 18:
        U = unit(HL * z);
        if (GM == 0) L = static_cast<double>(U * (AZ / 12) * STK);
        break;
    case 19:
        U = unit(((GM + MP) * NL + HL) * z);
        L = static_cast<double>(U * STK * AZ);
        break;
    case 20:
        U = unit((NL * GM + HL) * p * z);
        L = proRata ? static_cast<double>(U * STK * q) : static_cast<double>(U * STK * AZ);
        monthFactor = false;
        break;
    case 21:
        U = unit((NL * GM + HL + MP) * z);
        L = static_cast<double>(U * STK * AZ);
        break;
    case 22:
        U = unit((GM / 60) * HL * z);
        L = static_cast<double>(U * STK * AZ);
        break;
    default:
        // 16, negative types, 23 to 99 and everything from 116 on (but 117 to 122) price nothing
        return 0.0;
    }

    if (proRata && monthFactor) L = static_cast<double>(static_cast<Extended>(L) * monate / 12);
    // bit 0 of the mode: 1/120 or cents (a negative odd mode counts as odd)
    return roundPrice(L, isBrutto & 1);
}

double olderLinePrice(int tariftyp, int monate, double hlPreis, double nlPreis, double prozent, double stk,
                      double& gm, int anzahl, double zuschlag)
{
    const bool proRata = tariftyp > 99;
    const int type = proRata ? tariftyp - 100 : tariftyp;

    if (type == 15 && gm == 0) gm = 1.0;
    const Extended HL = hlPreis, NL = nlPreis, PZ = prozent, STK = stk, GM = gm, AZ = anzahl;
    const Extended z = 1 + static_cast<Extended>(zuschlag) / 100;
    const Extended p = 1 + PZ / 100;
    const Extended q = static_cast<Extended>(monate) / 12;

    Extended C = 0;
    switch (type) {
    case 0:
    case 9:
    case 10:
    case 11:
        C = (NL * GM + HL) * STK * AZ * p;
        if (proRata) C = C * monate / 12;
        break;
    case 17:
        C = (NL * GM + HL) * STK * AZ * p;
        break;
    case 1:
        if (proRata)
            C = PZ * STK + (NL * GM * AZ * z * STK * q + q * HL * STK);
        else
            C = PZ * STK + (NL * GM * AZ * z * STK + q * HL * STK);
        // the surcharge is inside the formula already
        return static_cast<double>(C);
    case 2:
        C = HL * STK;
        break;
    case 3:
        C = q * HL * STK;
        break;
    case 4:
        C = STK * HL * AZ;
        if (proRata) C = C * monate / 12;
        break;
    case 5:
        C = (NL * GM + HL) * STK;
        if (anzahl > 1) C = C * AZ;
        if (proRata) C = C * monate / 12;
        break;
    case 6: {
        const Extended X = GM >= 5 ? NL : HL;
        C = X * STK * AZ + PZ * STK * AZ;
        if (proRata) C = C * monate / 12;
        break;
    }
    case 7:
        C = (NL * GM + HL) * STK * AZ + PZ * STK * AZ;
        if (proRata) C = C * monate / 12;
        break;
    case 8:
        C = (AZ / 12) * HL * STK;
        if (proRata) C = C * monate / 12;
        break;
    case 12:
        if (GM > 0) C = proRata ? q * HL * STK : (AZ / GM) * HL * STK;
        break;
    case 13:
        C = (NL * GM + HL) * STK * p;
        if (proRata) C = C * monate / 12;
        break;
    case 14:
        if (proRata)
            C = (GM + PZ) * NL * AZ * STK * q + q * HL * STK;
        else
            C = (GM + PZ) * NL * AZ * STK + STK * HL * AZ;
        break;
    case 15:
        if (proRata)
            C = NL * GM * AZ * STK * q * p + q * HL * STK;
        else
            C = NL * GM * AZ * STK * p + STK * HL * AZ;
        break;
    default:
        return 0.0;
    }
    return static_cast<double>(C * z);
}

} // namespace rvudf

using namespace rvudf;

extern "C" {

double GetNewPreis(const int* Tariftyp, const int* IsBrutto, const int* Monate, const double* HLPreis,
                   const double* NLPreis, const double* MindestPreis, const double* STK, double* GM,
                   const double* Anzahl, const double* Zuschlag)
{
    double gm = doubleArg(GM);
    const double result =
        linePrice(intArg(Tariftyp), intArg(IsBrutto), intArg(Monate), doubleArg(HLPreis), doubleArg(NLPreis),
                  doubleArg(MindestPreis), doubleArg(STK), gm, doubleArg(Anzahl), doubleArg(Zuschlag));
    if (GM && *GM != gm) *GM = gm;
    return result;
}

double GetPreis(const int* Tariftyp, const int* Monate, const double* HLPreis, const double* NLPreis,
                const double* Prozent, const double* STK, double* GM, const int* Anzahl,
                const double* Zuschlag)
{
    double gm = doubleArg(GM);
    const double result =
        olderLinePrice(intArg(Tariftyp), intArg(Monate), doubleArg(HLPreis), doubleArg(NLPreis),
                       doubleArg(Prozent), doubleArg(STK), gm, intArg(Anzahl), doubleArg(Zuschlag));
    if (GM && *GM != gm) *GM = gm;
    return result;
}

} // extern "C"
