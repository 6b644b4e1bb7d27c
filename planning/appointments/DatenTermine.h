#pragma once

#include "customers/objects/ObjektLeistungSeams.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>

class TZPQuery;
class TZPTransaction;

// What GET_KEHRZEIT gives for a month or a day: the number of services and their sweep and dirt
// minutes.
struct TKehrzeit
{
    int AnzahlLeistungen = 0;
    int Kehrzeit = 0;
    int Schmutzzeit = 0;
};

// The one place through which the windows change the appointments of properties in bulk: writing them
// from the routes, setting and moving planned sweep days, fixing them, choosing the main-sweep months,
// deleting them, linking done records to appointments and invoices, and reading sweep times. Each
// operation is one statement or procedure call on the owner's transaction (the property-year module, the
// route planning module or the sweep-service assignment give theirs); every write marks the module
// modified and nothing is committed here, except ExecAktualisiereRoute on its own transaction when asked.
// The working year (option 1) is used where no year is passed; an empty employee code and a route key
// below 1 go as Null. Database errors reach the caller, whose
// save protocol rolls back; the module keeps no state of its own beyond its open data sets.
//
// The master data set TAMaster is the route list, opened by AssignRoute.
class TDMTermine : public TDMVaterMaster, public ITermine
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTermine)

public:
    explicit TDMTermine(QObject* owner = nullptr);
    ~TDMTermine() override;

    // Commits at once: ExecAktualisiereRoute uses it only when asked to.
    TZPTransaction* TransAuto = nullptr;
    // The invoice of a done record, for LinkRechnungTermin.
    TZPDataSet* TARechZuTermin = nullptr;

    TZPQuery* SPSetzeHkRoute = nullptr;
    TZPQuery* SPRouteObjektJahr = nullptr;
    TZPQuery* SPRouteObjekt = nullptr;
    TZPQuery* SPObjektTermineFixiert = nullptr;
    TZPQuery* SPAktualisiereRoute = nullptr;
    TZPQuery* SPTerminSetzen = nullptr;
    TZPQuery* SPTerminVerschieben = nullptr;
    TZPQuery* SPTermineFixieren = nullptr;
    TZPQuery* SPTermineFixierungLoesen = nullptr;
    TZPQuery* SPHKFestlegen = nullptr;
    TZPQuery* SPPlantageLeeren = nullptr;
    TZPQuery* SPTermineJahrLoeschen = nullptr;
    TZPQuery* SPTermineLoeschen = nullptr;
    TZPQuery* SPTerminZeit = nullptr;
    TZPQuery* SPKehrzeit = nullptr;
    TZPQuery* SPKehrmonate = nullptr;
    TZPQuery* SPKehrZeitErledigt = nullptr;
    TZPQuery* SPTermineRouteLoeschen = nullptr;
    TZPQuery* SPSetzeTermineObjekt = nullptr;
    TZPQuery* SPTerminMitarbeiter = nullptr;
    TZPQuery* SPRouteTermineFixiert = nullptr;
    TZPQuery* SPEvidenzErledigt = nullptr;
    TZPQuery* SPRechnungErledigt = nullptr;
    TZPQuery* SPAktualisiereObjektTerminErledigt = nullptr;
    TZPQuery* SPDeleteTermin = nullptr;
    TZPQuery* SPChangeErledigung = nullptr;
    TZPQuery* SPTerminSetzenNK = nullptr;
    TZPQuery* SPErledigtUText = nullptr;
    TZPQuery* SPClearTerminErledigt = nullptr;
    TZPQuery* SPErledigtZuTermin = nullptr;
    TZPQuery* SPLinkErledigt = nullptr;

    // Inherited, then the transaction goes to every statement, TAMaster and TARechZuTermin.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Routes have no number of their own.
    void GetNewNummer(QVariant& Nummer) override;

    // Marks the main-sweep appointments of the route's properties (Setze_Hk_Route).
    void ExecSetzeHkRoute(const QVariant& Route);
    // The property's route of the working year becomes the route of that short name; a short name not in
    // the route list becomes a new route first. The property's copy of its newest year follows when the
    // working year is that year.
    void AssignRoute(const QString& Objekt, const QString& Route);
    // Month 12 fixes the whole year, 0 releases.
    void SetObjektTermineFixiert(const QString& Objekt, int Monat) override;
    // Aktualisiere_Route for the route and the employee (empty: all). With EigeneTransaktion on TransAuto,
    // committed at once (and rolled back before the error is passed on), else on the module's transaction.
    void ExecAktualisiereRoute(const QVariant& Route, const QString& Mitarbeiter, bool EigeneTransaktion);
    // The planned sweep date of the property in that month.
    void ExecTerminSetzen(const QString& Objekt, int Monat, const QDateTime& Datum);
    // The property's planned sweep day moves; both days go as "ddmm".
    void ExecTerminVerschieben(const QString& Objekt, const QDate& Alt, const QDate& Neu);
    // Fixing raises every property's fixing of the working year to at least the month; releasing clears it.
    void SetTermineFixiert(bool Fixieren, int Monat);
    // HK_Festlegen with the months in order of preference and the route (Null: all routes). Every failure
    // is shown in an error box and not passed on.
    void ExecHKFestlegen(const std::array<int, 12>& Monate, const QVariant& Route);
    // Clears every planned day and deletes every sweep appointment of the year.
    void DeleteTermineJahr(int Jahr);
    void ExecTermineLoeschen(const QString& Objekt, int Jahr);
    // The property's appointments of that day get the new time.
    void SetTerminZeit(const QString& Objekt, const QDateTime& Datum);
    // The sweep times of a month (Objekt, Mitarbeiter empty and Route below 1: any).
    TKehrzeit GetKehrzeitMonat(const QString& Objekt, const QString& Mitarbeiter, int Jahr, int Monat,
                               const QVariant& Route);
    // The sweep times of a day.
    TKehrzeit GetKehrzeitTag(const QString& Objekt, const QString& Mitarbeiter, const QDate& Datum);
    // Twelve flags (January first): the months for which the route's twelve-sweep row of the employee has
    // a date; all false without such a row.
    QList<bool> GetKehrmonate(const QVariant& Route, const QString& Mitarbeiter) override;
    // The property's done records of that day get the new time.
    void SetKehrZeit(const QString& Objekt, const QDateTime& Datum) override;
    void ExecTermineRouteLoeschen(const QString& Mitarbeiter, const QVariant& Route, int Jahr);
    // Writes the property's sweep appointments from its routes.
    void ExecSetzeTermineObjekt(const QString& Objekt, int Jahr);
    // Employee, text, main-sweep flag ("N" for Null) and time window of the property's appointments of that
    // day.
    void SetTerminMitarbeiter(const QString& Objekt, const QString& Mitarbeiter, const QDateTime& Datum,
                              const QString& Text, const QVariant& HK, const QVariant& VonZeit,
                              const QVariant& BisZeit);
    // Fixing sets month 12, releasing clears the fixing of the route's property years.
    void SetRouteTermineFixiert(bool Fixieren, const QVariant& Route, int Jahr);
    // Marks the appointment done (status 101) by the employee at the date and time.
    void ExecEvidenzErledigt(const QVariant& TerminID, const QString& Mitarbeiter,
                             const QDateTime& Datum) override;
    // The invoice was written for the done record: the record points to it, and the invoice gets the
    // record's day as delivery date, also in place of the first "[Lieferdatum]" of its texts. Nothing for a
    // Null record.
    void LinkRechnungTermin(const QVariant& RechID, const QVariant& ErledigtID);
    // Deletes, writes anew and links the done records again, in this order.
    void RefreshObjektTermine(const QString& Objekt, int Jahr) override;
    void ExecAktualisiereObjektTerminErledigt(const QString& Objekt, int Jahr);
    void DeleteTermin(const QVariant& TerminID) override;
    // Moves the done record (and its signatures) to another property.
    void ExecChangeErledigung(const QVariant& ErledigtID, const QString& Objekt);
    // The follow-up sweep: through Termin_Setzen_NK when the database is above version 3.2.2, else as
    // ExecTerminSetzen.
    void SetTerminNachkehrung(const QString& Objekt, int Monat, const QDateTime& Datum);
    void SetTerminNachkehrung(const QString& Objekt, int Jahr, int Monat, const QDateTime& Datum) override;
    void SetErledigtUText(const QVariant& ErledigtID, const QString& UText) override;
    // The appointment is open again.
    void ClearTerminErledigt(const QVariant& TerminID) override;
    // The latest sweep appointment of the done record's property less than Tage days before or after the
    // work points to the record; nothing when there is none. Without Tage: 7.
    void LinkErledigtToTermin(const QVariant& ErledigtID);
    void LinkErledigtToTermin(const QVariant& ErledigtID, int Tage) override;

private:
    // Runs the write and marks the module modified.
    void schreiben(TZPQuery* Query);
    TKehrzeit kehrzeit(const QVariant& Objekt, const QVariant& Mitarbeiter, const QVariant& Jahr,
                       const QVariant& Monat, const QVariant& VonDatum, const QVariant& BisDatum,
                       const QVariant& Route);
};

// The statements of a route list (ROUTE by short name) and the defaults of a new route: its key from the
// module's Get_ID, active, planning type "0", no sweep day.
void BindRoutenStatements(TZPDataSet* Routen, TDMModuleVater& Modul);

// Registers "TDMTermine" with the module registry.
void RegisterTDMTermine();
