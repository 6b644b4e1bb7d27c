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
// name (customers/persons/NeighbourSeams.h) as components of the object-year module, on its transactions; the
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
    // The invoice actions of the object window on the current invoice of the list; each reports its own
    // refusals. A manual invoice for the customer and person (Copy: the recipient's data copied).
    virtual void CreateRechnungManuell(const QString& Kunde, const QVariant& PID, bool Copy)
    {
        Q_UNUSED(Kunde); Q_UNUSED(PID); Q_UNUSED(Copy);
    }
    // Opens the current invoice in its window.
    virtual void ShowRechnung() {}
    // The cash billing of the property ("Kassaeingang verbuchen"); true when it was booked.
    virtual bool CreateBarRechnung() { return false; }
    virtual void RechnungUebernehmen() {}
    virtual void RechnungAusbuchen() {}
    // False when the cancellation was refused.
    virtual bool RechnungStornieren() { return false; }
    virtual void RechnungMahnen() {}
    // Deletes the current invoice; it asks first and refuses one already in the bookkeeping.
    virtual void DeleteRechnung() {}
    virtual void RechnungsadresseAktualisieren() {}
    // Switches the current invoice between e-mail and paper.
    virtual void EmailPapierUmschalten() {}
    // Offsets the open amount of one invoice against another.
    virtual void OffenVerrechnen(const QVariant& VonID, const QVariant& NachID, const QVariant& NachFirma,
                                 const QVariant& VonFirma)
    {
        Q_UNUSED(VonID); Q_UNUSED(NachID); Q_UNUSED(NachFirma); Q_UNUSED(VonFirma);
    }
    // The ID of the invoice remembered as template for pasting; Null while none is remembered.
    virtual QVariant VorlageID() const { return {}; }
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
    virtual QList<bool> GetKehrmonate(const QVariant& Route, const QString& Mitarbeiter)
    {
        Q_UNUSED(Route); Q_UNUSED(Mitarbeiter);
        return {};
    }
    // The appointments of the property up to the month (0: none) are fixed against re-planning.
    virtual void SetObjektTermineFixiert(const QString& Objekt, int Monat) { Q_UNUSED(Objekt); Q_UNUSED(Monat); }
    // Rewrites the appointments of the property for the year from its routes.
    virtual void RefreshObjektTermine(const QString& Objekt, int Jahr) { Q_UNUSED(Objekt); Q_UNUSED(Jahr); }
    // Marks the planned appointment done for the employee at the date and time.
    virtual void ExecEvidenzErledigt(const QVariant& TerminID, const QString& Mitarbeiter, const QDateTime& Datum)
    {
        Q_UNUSED(TerminID); Q_UNUSED(Mitarbeiter); Q_UNUSED(Datum);
    }
    virtual void DeleteTermin(const QVariant& TerminID) { Q_UNUSED(TerminID); }
    // Unlinks the planned appointment from its done record.
    virtual void ClearTerminErledigt(const QVariant& TerminID) { Q_UNUSED(TerminID); }
    // Links the done record to the planned sweep appointment within the days of it.
    virtual void LinkErledigtToTermin(const QVariant& ErledigtID, int Tage) { Q_UNUSED(ErledigtID); Q_UNUSED(Tage); }
    virtual void SetErledigtUText(const QVariant& ErledigtID, const QString& UText)
    {
        Q_UNUSED(ErledigtID); Q_UNUSED(UText);
    }
};

// "TMSTerminErledigt", the dialog "Daten der Kehrung" of one done sweep, made with the appointment module.
class ITerminErledigtDialog
{
public:
    virtual ~ITerminErledigtDialog() = default;
    virtual void SetTermine(ITermine* Termine) = 0;
    // "Als Erledigt" on the follow-up button (shown) or "Unerledigt" on the delete button, with hints.
    virtual void SetNachterminButton(const QString& Caption, const QString& Hint, bool Visible) = 0;
    virtual void SetDeleteButton(const QString& Caption, const QString& Hint) = 0;
    // The done record's status decides whether "Nachtermin" shows.
    virtual void SetTerminStatus(const QVariant& StatusID) = 0;
    virtual void SetObjekt(const QString& Objekt, const QVariant& ErledigtID) = 0;
    virtual void SetUText(const QString& Text) = 0;
    virtual void SetText(const QString& Text, bool Editierbar) = 0;
    virtual void SetPartei(const QVariant& Partei) = 0;
    // A planned-and-done appointment: the texts of the plan and of the sweep, no signature panel.
    virtual void ShowPlanErledigung(const QString& Plan, const QString& Kehrung, const QString& Mitarbeiter,
                                    const QString& DurchgefuehrtVon, const QString& Status,
                                    const QString& Bemerkung) = 0;
    // A row of the done list: signature, remark, status and the employee at the date.
    virtual void ShowErledigung(data::DataSet* Zeile) = 0;
    // mrNo ("Löschen"/"Unerledigt"), mrYes ("Nachtermin"/"Als Erledigt"), mrRetry (moved elsewhere), other.
    virtual int Execute() = 0;
    virtual QString Text() const = 0;
    virtual QString UText() const = 0;
};

// "TDMExecDeckelung": writes the yearly sweep-price cap item (tariff "KDeckel") of a property.
class IDeckelung
{
public:
    virtual ~IDeckelung() = default;
    // True when the property's cap item was written.
    virtual bool ApplyDeckelung(IPreisEngine* Preise, const QString& Objekt, int Jahr) = 0;
    // Prices the property of DataSet's row for the year and stores its category sums and sweep counts in
    // that row (fields OBJEKT, JAHR, ID, BETRAG0 to BETRAG5, ANZ0 to ANZ5; parameter JAHR).
    virtual void UpdateJahresSummen(IPreisEngine* Preise, data::DataSet* DataSet, int Jahr) = 0;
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
    // The appointment to change: date "ddmm" and time of the date, its text and flags.
    virtual void SetTermin(const QDateTime& Datum, const QString& Text, bool Hauptkehrung, bool FixeUhrzeit)
    {
        Q_UNUSED(Datum); Q_UNUSED(Text); Q_UNUSED(Hauptkehrung); Q_UNUSED(FixeUhrzeit);
    }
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

// "TDLGArbeitsdatum", the dialog "Arbeitsdatum": the program-wide work date (a date and a half-hour time)
// and the default employee. It has no cancel button: what it shows when closed is taken.
class IArbeitsdatumDialog
{
public:
    virtual ~IArbeitsdatumDialog() = default;
    virtual void SetDatumZeit(const QDateTime& Datum) = 0;
    virtual void SetMitarbeiter(const QString& Mitarbeiter) = 0;
    virtual void Execute() = 0;
    virtual QDateTime GetDatumZeit() const = 0;
    virtual QString Mitarbeiter() const = 0;
};

// The answers of the appointment dialogs beyond the message-box ones.
constexpr int mrTerminRetry = 4;
constexpr int mrTerminIgnore = 5;
