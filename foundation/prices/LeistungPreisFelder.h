#pragma once

#include <functional>

namespace data {
class DataSet;
}

// The calculated price fields of a service line (invoice, offer and invoice-template lines), computed in
// the program with the same line price as the database sums (CalcNewPreis).

// The quantity a line's amount is divided by for its unit price: STK × ANZAHL, or the one of them that is
// not 0; never 0 (a result of 0 counts as 1).
double GetMengenFaktor(double stk, double anzahl);

// Fills the calculated fields of the current service line; meant for OnCalcFields. Reads TarifTyp, SUMME,
// HLPREIS, NLPREIS, MINDESTPREIS, STK, GM, ANZAHL, ISBRUTTO, EKPREIS, EKNEBENPREIS, ZUSCHLAG, UST_PROZ
// and, when present, MONATE (12 otherwise); a missing one raises the data set's "Feld ... nicht
// gefunden". Writes Preistyp, Brutto, Netto, Ust, EKSumme, Einzelpreis, EinzelpreisOhneZuschlag,
// Monatspreis, MonatspreisOhneZuschlag, StrErschwernis, Jahressumme, KehrungenImZeitraum, Grundgebuehr,
// GrundgebuehrJahr, Arbeitsgebuehr and NettopreisOhneZuschlag; a module that does not show one of them
// need not define it. Fields a tariff type gives no value stay empty.
//
// Tariff types from 100 are priced pro rata: the unit and month prices are those of a whole year. For
// type 21 MINDESTPREIS is an amount: it is shown as currency with the gross flag of HLPREIS while the
// line is calculated (its display settings come back afterwards).
void CalcLeistungPreisFelder(data::DataSet* DataSet);

// The installation's price mask (the federal state's bits). By default the one of the linked server
// function library (0 when the federal state has none); a program or test may put in its own source.
using TPreisMaskSource = std::function<int()>;
void SetPreisMaskSource(TPreisMaskSource source); // empty: back to the default
int GetInstallationPreisMask();
