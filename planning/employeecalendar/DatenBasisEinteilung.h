#pragma once

#include "planning/daywork/DatenBasisLoadObjekte.h"

#include <QDate>
#include <QStringList>

class TZPDataSet;
class TZPTransaction;

// The common base of the assignment modules: the day list's objects get an assignment date (TERMIN, with
// its display fields StrDatum, StrZeit and Stunde) and the appointment it belongs to (TerminID); the list
// of an employee's appointments on a day, the saved work descriptions (EINGABE kind 46) and the
// employees' year calendars of the working year come with it.
class TDMBasisEinteilung : public TDMBasisLoadObjekte
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisEinteilung)

public:
    explicit TDMBasisEinteilung(QObject* owner = nullptr);
    ~TDMBasisEinteilung() override;

    // The module's own write transaction.
    TZPTransaction* WriteTransaction = nullptr;
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSet* TAObjektListe = nullptr;

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ReportOptionChanged(int Nummer, const QVariant& Value) override;
    void AddMemoryFields(TZPMemoryData* Table) override;

    // One line per appointment of the module's employee on that day: object, time, sweep book, address and
    // name. The day becomes the module's day.
    void LoadTagesTermine(QStringList& Lines, const QDate& Tag);

    void MAObjektCalcFields(data::DataSet& DataSet);
    void MAObjektFilterRecord(data::DataSet& DataSet, bool& Accept);

    // The entry of the state filter that shows the objects without an assignment date.
    static constexpr int kNichtEingeteilt = 5;
    // "%s  %s %s  %s,  %s" of one appointment.
    static QString TagesTerminZeile(const QString& Objekt, const QDateTime& Datum, const QString& Kehrbuch,
                                    const QString& Adresse, const QString& Name);
};
