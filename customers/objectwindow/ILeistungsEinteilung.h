#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}

// What the sweep service allocation window uses of the assignment module of the day work
// ("TDMLeistungsEinteilung", made by class name): the day's appointments, assigning and removing the
// current property's services, the planning month, the move flags, the employee and its stored year
// calendar. The module itself belongs to the planning library.
class ILeistungsEinteilung
{
public:
    virtual ~ILeistungsEinteilung() = default;

    // One line per appointment of that day (for the chosen employee).
    virtual void LoadTagesTermine(QStringList& Lines, const QDate& Tag) = 0;
    // Kind 0 assigns the current property's marked due services to the date and time, kind 1 removes
    // the assignment; returns the property's work minutes. A property locked in another window is
    // refused and sets the stop flag.
    virtual int EinteilenObjekt(int Kind, const QDateTime& Termin) = 0;
    virtual bool Stopped() const = 0;
    // Shows services that are not due too, and reloads the property and service lists.
    virtual void SetNichtFaellig(bool On) = 0;
    // The planning month of every listed service one month back (Left, not below 1) or forward (not
    // above 12).
    virtual void ShiftEinteilMonat(bool Left) = 0;
    // Move the sweep into the month of the new date; move the planned service as well.
    virtual void SetVerschieben(bool Kehrung, bool Planleistung) = 0;

    // The employee codes to choose from, the chosen one, its text for the label and its stored year
    // calendar (the calendar's stream).
    virtual QStringList MitarbeiterListe() const = 0;
    virtual void SetMitarbeiter(const QString& Code) = 0;
    virtual QString MitarbeiterText() const = 0;
    virtual QByteArray MitarbeiterKalender() const = 0;

    // The services of the current property: OK, TARIF, KEHRUNG, MITARBEITER, ERSCHWERNIS, STK, KZ1..KZ12,
    // KEHRUNGERLEDIGT, KEHRUNGDURCHFUEHREN, BEARBEITET, EINTEILMONAT.
    virtual data::DataSet* Leistungen() = 0;
};
