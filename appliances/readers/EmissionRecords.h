#pragma once

#include <QString>
#include <QVariant>

// The work records of the emission calculation. The callers own them and keep them between calls (the
// appliance module holds one appliance record, one constants record and one record per load stage);
// the calculator only fills them.

// The constants of one fuel, as a fuel section of "Emission.ini" or an appliance's constants text
// gives them.
struct TKParam
{
    qint32 K1 = 0;  // fuel code: its range selects limits, defaults and formula branches
    qint32 Typ = 0; // 1 solid, 2 oil, 3 gas
    QString Formel; // loss formula: "Siegert", "M7510-4", anything else the combustion formula
    double Hu = 0;
    double HuB = 0;
    double VL = 0;
    double VAtr = 0;
    double Vw = 0;
    double CO2Max = 0;
    double A = 0;
    double F1 = 0;
    double F2 = 0;
    double A2 = 0;
    double B = 0;
    double F = 0;
    qint32 O2Bezug = 0;
};

// The values of one appliance and its limits.
struct TKesselWerte
{
    double Nennleistung = 0; // kW
    qint32 Baujahr = 0;
    qint32 Brennstoffgruppe = 0; // 0 to 4, set together with the default reference oxygen
    double Duesengroesse = 0;    // nozzle size in US gallons per hour
    double Durchsatz = 0;        // gas throughput, or the oil pressure in bar of an oil appliance
    double hAN = 0;              // limit of the flue-gas loss in %
    double hSN = 0;              // radiation loss at nominal conditions in %
    double COGrenz = 0;          // ppm
    double NOxGrenz = 0;         // ppm
    qint32 RussGrenz = 0;
    double Heizwert = 0;
    double CO2max = 0;
    double mN = 0;         // nominal fuel mass flow
    double mtat = 0;       // actual fuel flow
    double PB = 0;         // burner output in kW
    qint32 GasEinheit = 0; // unit of the gas throughput: 0 m³/h, 1 l/min (set by the owner)
    bool StrahlungJN = false;
    qint32 Beschickung = 0; // 0 or 1 by the firing kind, plus 2 for a hot-water-only appliance
    qint32 Grenzwerttyp = 0;
    qint32 O2Bezug = 0;
    bool FAV = false;
    QVariant Param1; // values of the appliance fields the regional script names
    QVariant Param2;
    QVariant Param3;
};

// The values of one load stage (full load or part load).
struct TMessWerte
{
    double TLuft = 0;
    double TAbgas = 0;
    double TWasser = 0;
    double hs = 0;
    double CO2 = 0;
    double CO2Gemessen = 0;
    double O2 = 0;
    double O2Gemessen = 0;
    qint32 O2Bezug = 0;
    bool O2BezugGesetzt = false;
    double CO = 0;
    double COVerd = 0;
    double COUnverd = 0;
    double COBezug = 0;
    double COBezugMg = 0;
    double COppm = 0;
    double COmg = 0;
    double cpTr = 0;
    double cpW = 0;
    double Lambda = 0;
    double LambdaKorr = 0;
    double NOx = 0;
    double NOVerd = 0;
    double NOxppm = 0;
    double NOxmg = 0;
    double NOUnverd = 0;
    double NOBezug = 0;
    double NOxBezugMg = 0;
    double VAtrIst = 0;
    double hA = 0;
    double Verlust = 0; // entered by hand, 0 when none
    double Wirkungsgrad = 0;
    double PNtat = 0;
    qint32 Einheit = 0;               // of the entered CO and NOx: 0 ppm, 1 mg/m³, 2 mg/kWh
    bool EinheitAusDatensatz = false; // set by the owner: take Einheit from the measurement row
    bool CO2Basis = false;            // CO2 is the measured basis (otherwise O2)
    QString Bezugsart;                // "B" referenced to O2Bezug, "U" undiluted, anything else diluted
};
