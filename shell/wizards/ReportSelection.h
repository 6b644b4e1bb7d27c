#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QPair>
#include <QStringList>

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
    // The bank account every invoice of the print is paid to; 0 for each invoice's firm or customer bank.
    int Bankkonto = 0;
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

    // The billing switches the price reports choose (the report price engines take them over).
    bool AuswProbe = false;
    bool AuswDefinitiv = false;
    bool AuswPauschalIgnorieren = false;
    // The month range applies to every property as chosen.
    bool FesterZeitraum = false;
};

// The price-print parameters of the program: whether the reports price their properties (0 no, 1 every
// property, 2 only cash payers) and which priced properties they print.
struct TParaPreisDruck
{
    int Preisberechnung = 0;
    bool ZeigeBetrag = false;
    bool ZeigeKleinbetrag = false;
    bool ZeigeAbgerechnet = false;
    // The selection kind the price page chose (item of its list, 0 all objects).
    int Auswahl = 0;
    // The tolerance of the comparisons as a currency value times 10,000 (percent times 10,000 for
    // the flat-fee comparison).
    qint64 Toleranz = 0;
    // The billing month of "objects without invoice up to month".
    int Abrechnungsmonat = 0;
};

// The one set of the program.
TReportSelection& ReportSelection();
// The invoice-print parameters (corrected dates, additional text, detail mode, forced bank account) are
// the invoice part of the same set: the invoice print wizards fill it, the invoice modules, the bank
// file writers and the engines read it.
using TParaRechDruck = TReportSelection;
inline TParaRechDruck& ParaRechDruck()
{
    return ReportSelection();
}

// The sweep-list parameters that the object selection hands to the day and work lists: which dates
// the list covers and the employee whose work list it is.
struct TParaKehrliste
{
    enum TDatumsart
    {
        daKeine,  // no date restriction
        daMonat,  // the month Monat, Von to Bis its first and last day
        daBereich // the range Von to Bis
    };
    TDatumsart Datumsart = daKeine;
    int Monat = 0;
    QDate Von;
    QDate Bis;
    // The employee code (BEZEICHNUNG) of the work list; empty for all.
    QString Mitarbeiter;
};
TParaKehrliste& ParaKehrliste();
// The one set of price-print parameters of the program.
TParaPreisDruck& ParaPreisDruck();
// Back to the start values (tests, a new program run), the price-print and sweep-list parameters included.
void ClearReportSelection();

// The presets the report options keep for a report run: a variant array whose positions 1 to its
// high bound - 1 hold [control name, value] pairs (each a two-entry list); the selection wizards
// apply them to their controls. Empty outside a report run.
QVariantList& ReportPresetList();

// Appends a [control name, value] pair to the presets, keeping the closing empty entry.
void AppendReportPreset(const QString& name, const QString& value);
// The pairs of the presets in order.
QList<QPair<QString, QString>> ReportPresets();

// The current values of the report options of the report being run, as (option name, value as text)
// in the options window's order; the report engines read them as "opt_" variables.
QList<QPair<QString, QString>>& ReportOptionValues();

// The index of the printer chosen for the report run in ReportPrinterNames(); -1 when none was chosen.
int& ChosenPrinterIndex();
// Off at start; nothing in this program sets it. When on, the script engine splits every added script.
bool& ScriptMergeSwitch();

// The program's own current printer for reports: an index into the system's printer list. Switching it
// changes only what this program prints on, never the desktop's default printer.
QStringList ReportPrinterNames();
// The index of the system's default printer in ReportPrinterNames(); -1 when there is none.
int DefaultReportPrinterIndex();
int CurrentReportPrinterIndex();
QString CurrentReportPrinterName();
// -1 switches to the default printer; an index outside the list leaves the printer as it was.
// Returns whether the printer is now the one asked for.
bool SwitchReportPrinter(int index);
// Machines without printers (tests, servers): a fixed list and its default replace the system's.
void SetReportPrinterListForTesting(const QStringList& names, const QString& defaultName);
void ResetReportPrinterList();
