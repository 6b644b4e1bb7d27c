#pragma once

#include <QString>
#include <QVariant>

namespace data {
class DataSet;
}

// What the offers, orders and tours tabs of the object window call of the modules of the tariffs and
// planning subsystems. The property module makes these modules by class name ("TDMAngebot",
// "TDMAuftrag", "TDMTour"); the window reaches them only through these interfaces, so that while a
// module is absent (its subsystem not built) the tab shows nothing and its buttons do nothing.

// "TDMAngebot": the offers of the property.
class IAngebotAktionen
{
public:
    virtual ~IAngebotAktionen() = default;
    // The offer list (TAMaster); its row ID is the current offer.
    virtual data::DataSet* AngebotListe() = 0;
    // Asks firm, date and invoice circle, creates the offer for the property and customer and shows it.
    virtual void CreateAngebot(const QString& Objekt, const QString& Kunde) = 0;
    // The offer details dialog of the current offer, then a refresh.
    virtual void ShowAngebot() = 0;
    // Copies the customer's current address into the offer.
    virtual void RefreshAdresse() = 0;
    // The offer becomes a work order with an appointment.
    virtual void CreateAuftrag() = 0;
    // The accepted offer becomes an invoice.
    virtual void CreateRechnung() = 0;
    // Cancels the order of the offer's appointment.
    virtual void StornoAuftrag() = 0;
    // Remembers the current offer as template.
    virtual void SaveSchemaTexte() = 0;
    // The remembered template's ID; Null while none is remembered.
    virtual QVariant VorlageID() const = 0;
    // A new offer as a copy of the remembered one for that customer.
    virtual void CreateFromVorlage(const QString& Kunde) = 0;
};

// "TDMAuftrag": the work orders of the property.
class IAuftragAktionen
{
public:
    virtual ~IAuftragAktionen() = default;
    // The order list; its row ID is the current order.
    virtual data::DataSet* AuftragListe() = 0;
    // A new order for the property and customer, shown when asked, on that appointment (Null: none).
    virtual void CreateAuftrag(const QString& Objekt, const QString& Kunde, bool Show,
                               const QVariant& TerminID) = 0;
    // The order window for that order.
    virtual void ShowAuftrag(const QVariant& ID) = 0;
    // Bills the current order interactively.
    virtual void CreateRechnung() = 0;
    // Status 4 (billed with the next sweep fee) when the status is 3 or lower.
    virtual void SetStatusMitKehrung() = 0;
    // Status 8 (not billed) on and off.
    virtual void ToggleNichtVerrechnet() = 0;
    virtual void SaveSchemaTexte() = 0;
    virtual QVariant VorlageID() const = 0;
    virtual void CreateFromVorlage(const QString& Kunde) = 0;
};

// "TDMTour": the property's tours of the working year.
class ITourAktionen
{
public:
    virtual ~ITourAktionen() = default;
    // The object row of the tour module (TAObjektTour) and the properties of one tour (TAObjekte).
    virtual data::DataSet* ObjektTour() = 0;
    virtual data::DataSet* TourObjekte() = 0;
    // Opens (or closes) the tour list with the current property's tour assignment.
    virtual void OpenTouren(bool Open) = 0;
    // Positions the tour list on the property's tour of that sweep pass and opens its property list.
    virtual void LocateTour(int Kehrgang) = 0;
    // Steps the tour field of the data set to the next (Up) or previous existing tour and saves.
    virtual void StepTour(data::DataSet* DataSet, const QString& FieldName, bool Up) = 0;
    // Writes the property's appointment dates from its tours for the working year.
    virtual void ExecSetTourendatum(const QString& Objekt) = 0;
    // Moves the property's sweeps into the months of its tour dates.
    virtual void ExecMoveToKehrmonat(const QString& Objekt) = 0;
    // True when the property has sweep passes at all.
    virtual bool CopyTourZuordnung() = 0;
    virtual void PasteTourZuordnung() = 0;
};
