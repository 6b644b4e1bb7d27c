#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The record one measurement travels in from a file reader to the import's writing step, and the
// parameters of one import run. The readers fill the record field by field; the import matches it to
// a property and appliance, writes it and clears it for the next one.

// The measured values.
struct TEmissionRec
{
    QDateTime Datum; // date and time of the measurement; invalid when none was read
    double AT = 0;   // flue-gas temperature in °C
    double VT = 0;   // combustion-air temperature in °C
    double CO2 = 0;  // %
    double CO = 0;   // ppm
    double NOx = 0;  // ppm
    double NOxmg = 0; // mg/m³
    QVariant Russ;    // soot number (integer) or Null
    QVariant Russ1;   // the three soot readings (integers) or Null
    QVariant Russ2;
    QVariant Russ3;
    double Staub = 0;
    double O2 = 0;      // %
    double O2Bezug = 0; // reference oxygen in %
    bool O2BezugGesetzt = false; // the measurement carries its own reference oxygen
    double COUnverd = 0; // undiluted CO in ppm
    double WTT = 0;      // boiler-water temperature in °C
    QVariant Zug;        // draught in Pa, or Null
    double Verlust = 0;  // flue-gas loss in %
    QString Brennstoff;  // fuel name, a Name of "Emission.ini"
    QString BrennstoffArtText; // fuel kind letter "F", "Ö" or "G"
    bool Oelfrei = true;       // free of oil derivatives
};

// The property and appliance side, followed by the measured values.
struct TFeuerRec
{
    QString KundenNr;  // property number as delivered; replaced by the property number found
    QString KesselNr;  // appliance number (BEZEICHNUNG) once the appliance is known
    QString TitelName; // name of the property's resident, set when the property is found
    QString Strasse;   // street and house number (CSV; they confirm the property)
    QString HausNr;
    QString AnlagenID;     // appliance ID as delivered by the device; "0" or empty: none
    QString AnlagenNummer; // appliance number given by an outside party (ANLAGENNUMMER)
    QString KesselHersteller;
    QString BrennerHersteller;
    QString KesselType;
    QString BrennerType;
    double NennleistungMin = 0; // kW
    double NennleistungMax = 0;
    QString Standort;
    qint32 BrennstoffArt = 0; // 1 solid, 2 oil, 3 gas
    qint32 BrennstoffTyp = 0; // fuel code
    qint32 Baujahr = 0;
    QString Notiz;
    TEmissionRec Emission;
};

// All numbers 0, the soot values and the draught Null, the texts empty, the date invalid, oil-free.
void ClearImportRecord(TFeuerRec& Rec);

// The parameters of one run, as the import window gathers them.
struct TMessParams
{
    qint32 Typ = -1;       // interface number: the position of the chosen interface entry
    QString Datei;         // the chosen file, or the chosen port text for the Testo T300
    QString PrueferNr;     // number (address-book designation) of the tester
    QString Schnittstelle; // display text of the chosen interface
    QString Anlass;        // occasion of the measurements
    QString Geraet1;       // names of up to three measuring devices
    QString Geraet2;
    QString Geraet3;
    QVariant GeraetID1; // their IDs in MESSGERAET; Null when not given or not found
    QVariant GeraetID2;
    QVariant GeraetID3;
};
