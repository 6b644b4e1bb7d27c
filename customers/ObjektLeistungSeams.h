#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class IPreisEngine;
class QWidget;

namespace data {
class DataSet;
}

// What the object-year module uses of the billing and planning subsystems. The modules are made by class
// name (customers/NeighbourSeams.h) as components of the object-year module, on its transactions; the
// dialogs through their registered creators. While a subsystem is not built its module is absent and the
// operations that need it do nothing; a dialog shows the "not available" text.

// "TDMRechnungObjekt": the invoice module of one property, linked to the property list.
class IRechnungObjekt
{
public:
    virtual ~IRechnungObjekt() = default;
    // The price engine the invoice module owns.
    virtual IPreisEngine* GetPreise() = 0;
    // Creates the invoice of the property in the list row after the module's own dialog.
    virtual bool CreateRechnungEinzeln(data::DataSet* Listenzeile, int Art) = 0;
    // Invoices were created since the last save.
    virtual bool RechnungenErstellt() const = 0;
    // The key of the current invoice, Null when the list is empty.
    virtual QVariant AktuelleRechnungID() = 0;
    // Reopens the dunning rows and gives their MAHNUNGID values.
    virtual QVariantList MahnungIDs() = 0;
    // The extra-invoice switch of the price engine.
    virtual void SetExtraRechnung(bool Ein) = 0;
};

// "TDMTermine": the appointment module of a property.
class ITermine
{
public:
    virtual ~ITermine() = default;
    // The follow-up sweep date of the property for the month.
    virtual void SetTerminNachkehrung(const QString& Objekt, int Jahr, int Monat, const QDateTime& Datum) = 0;
    // The time of the property's done record of that day.
    virtual void SetKehrZeit(const QString& Objekt, const QDateTime& Datum) = 0;
    // Twelve flags (January first): the months in which the route is swept by the employee.
    virtual QList<bool> GetKehrmonate(const QVariant& Route, const QString& Mitarbeiter) = 0;
};

// "TDMExecDeckelung": writes the yearly sweep-price cap item (tariff "KDeckel") of a property.
class IDeckelung
{
public:
    virtual ~IDeckelung() = default;
    virtual void ApplyDeckelung(IPreisEngine* Preise, const QString& Objekt, int Jahr) = 0;
};

// "TMSTermin", the dialog "Neuer Termin".
class INeuerTerminDialog
{
public:
    virtual ~INeuerTerminDialog() = default;
    virtual void SetMitarbeiterListe(const QStringList& Liste) = 0;
    virtual void SetMitarbeiter(const QString& Mitarbeiter) = 0;
    // The month by which the year of the entered "ddmm" is chosen.
    virtual void SetBezugsMonat(int Monat) = 0;
    virtual void SetZeiten(const QVariant& VonZeit, const QVariant& BisZeit) = 0;
    // The modal result: mrOk, mrYes ("Erledigt"), a value for "Löschen" or mrCancel.
    virtual int Execute() = 0;
    virtual QDate GetTerminDatum() const = 0;
    virtual QDateTime GetTerminDatumZeit() const = 0;
    virtual bool FixeUhrzeit() const = 0;
    virtual bool Hauptkehrung() const = 0;
    virtual QString Text() const = 0;
    virtual QString Mitarbeiter() const = 0;
    virtual QVariant VonZeit() const = 0;
    virtual QVariant BisZeit() const = 0;
};

// "TMSArbeitEintragen", the dialog "Kehrtermine eintragen": per month a planned day and a sweep day
// ("ddmm"), both lists as twelve "+"-separated fields.
class IKehrtermineDialog
{
public:
    virtual ~IKehrtermineDialog() = default;
    virtual void SetMitarbeiterListe(const QStringList& Liste) = 0;
    // Mask: one character a month, blank for a month closed to input. The defaults fill empty open months.
    virtual void SetMonate(const QString& Maske, const QString& Plantage, const QString& Kehrtage,
                           const QString& DefaultPlantage, const QString& DefaultKehrtage) = 0;
    virtual void SetMitarbeiter(const QString& Mitarbeiter) = 0;
    virtual void SetJahr(int Jahr) = 0;
    virtual bool Execute() = 0;
    virtual QString Plantage() const = 0;
    virtual QString Kehrtage() const = 0;
    virtual QString Mitarbeiter() const = 0;
    virtual bool AenderungenZulassen() const = 0;
    // Twelve flags (January first): the month's planned or sweep day was changed in the dialog.
    virtual QList<bool> GeaenderteMonate() const = 0;
};

// "TDLGTerminEintragen", the dialog "Arbeit eintragen".
class IArbeitEintragenDialog
{
public:
    virtual ~IArbeitEintragenDialog() = default;
    virtual void SetDatumZeit(const QDateTime& Datum) = 0;
    virtual void SetMitarbeiter(const QString& Mitarbeiter) = 0;
    virtual void SetMinuten(int Minuten, bool Sichtbar) = 0;
    virtual void SetStatusSichtbar(bool Sichtbar) = 0;
    virtual bool Execute() = 0;
    virtual QDateTime GetDatumZeit() const = 0;
    // A time of day was chosen.
    virtual bool UhrzeitGewaehlt() const = 0;
    virtual QString Mitarbeiter() const = 0;
};
