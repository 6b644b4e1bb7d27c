#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The program-wide choices of the selection wizards, print dialogs and the price engine that the report
// engines hand to templates as "ausw_" variables. One plain set of values for the whole program; the
// report engine maps the names and types.
struct TReportSelection
{
    double Termin = 0;
    int Termintyp = 0;
    double TerminBis = 0;
    QString Titel;
    int Monat = 0;
    QString Mitarbeiter;
    int Bereich = 0;
    QString Route;
    qint16 Jahr = 0; // "ausw_jahr" and "ausw_abrjahr"
    QString Text1;
    QString Text2;
    QString Preistext1;
    QString Preistext2;
    qint16 VonMonat = 0;
    qint16 BisMonat = 0;
    QDate VonDatum;
    QDate BisDatum;
    int KontoID = 0;
    int KontoNr = 0;
    QString Kontoname;
    int Firma = 0;
    int Auswahltyp = 0;
    int Detailliert = 0;
    double RechDat = 0;
    double FaelligDat = 0;
    QString RechText;
    bool DatumNeu = false;
    bool Tageslosung = false;
    int Buchungskonto = 0;
    QVariant SammelNr; // Null at program start
    QVariant AnlageObjekt;
    QVariant AnlageFang;
    QVariant AnlageFeuer;
    QVariant AnlageEmission;
    QVariant AnlageMangel;
    QVariant AnlageErledigt;
    QVariant AnlagePartei;
    QVariant AnlageCurrentID;
    QVariant Temp[5];

    // The price engine's billing switches of the last option messages it saw.
    bool Probemodus = false;         // trial billing (option 86 "N")
    bool Opt86J = false;             // option 86 "J"
    bool PauschalIgnorieren = false; // option 87 "J"
};

// The one set of the program.
TReportSelection& ReportSelection();
// Back to the start values (tests, a new program run).
void ClearReportSelection();

// The presets the report options keep for a report run: a variant array whose positions 1 to its
// high bound - 1 hold [control name, value] pairs (each a two-entry list); the selection wizards
// apply them to their controls. Empty outside a report run.
QVariantList& ReportPresetList();
