#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QWidget;

namespace data {
class DataSet;
}

// The tools window "Bearbeitungswerkzeug" ("TFOBearbTools") of the work list, made by class name
// through the neighbour registry: it collects the settings of one action and reports each of its
// buttons to the work list through the callback; the work list calls back to show results and to keep
// the running number.
class IBearbTools
{
public:
    virtual ~IBearbTools() = default;
    virtual QWidget* ToolsWidget() = 0;

    // (action code, value array, all flag) → a row was done: 0 cancel, 20 move appointments, 21 sweep
    // appointments, 22 empty the change log, 23 task appointments, 24 and 25 click mode, −1 save.
    using TCallback = std::function<bool(int Code, const QVariantList& Value, bool All)>;
    virtual void SetCallback(TCallback Callback) = 0;

    // [1, counter] after a numbered row; [2, false] switches automatic numbering off.
    virtual void ApplyListState(const QVariantList& State) = 0;
    // The value array of the active page: date and times, employee, duration kind and minutes, with-plan
    // flag, up-to month; for numbering: on, kind, prefix, counter, digits, tour order.
    virtual QVariantList GetActionParams() = 0;
    virtual void SetListKind(const QString& PageName) = 0;
    // The month index, 0 the next open sweep.
    virtual void SetMonat(int Monat) = 0;
    virtual void SetRouteKind(int Kind) = 0;
    virtual void ShowTerminResult(bool Ok, const QString& Message, int Minutes) = 0;
    // The period box "EDPeriode" in months; Null empties it.
    virtual void SetPeriode(const QVariant& Monate) = 0;
};

// The small dialogs the work list asks before a bulk run, each made by class name and answering a
// value array; false when the user did not confirm.
//   "TDlgAufgabe" ("Aufgabe"): [designation, appointment type, period in months, due date, employee]
//   "TMSChangeKehrung" ("Monatskehrungen global ändern"): in [kind, value] the last choice; out [kind,
//     value, keep count] with kind 0 "Kehrmonate neu setzen", 1 to 3 "Eine/Zwei/Drei Kehrung(en)
//     entfernen"
//   "TMSChangeTarif" ("Tarifnummer ändern"): [tariff, name, change the designation too]
//   "TMSChangeIntervall" ("Messintervall ändern auf"): [months]
class IWerteDialog
{
public:
    virtual ~IWerteDialog() = default;
    // The caller's list the dialog picks from (the work list's tariffs for "TMSChangeTarif"), open while
    // the dialog runs; a dialog without a list ignores it.
    virtual void SetListe(data::DataSet* /*Liste*/) {}
    virtual bool Execute(QVariantList& Werte) = 0;
};
