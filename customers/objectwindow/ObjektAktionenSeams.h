#pragma once

#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace data {
class DataSet;
}

// What the property actions of the object window use of the modules of other subsystems beyond the
// plain module protocol. The modules are those of the property input module (made by class name on
// first use); an operation whose module is absent or does not offer the interface does nothing.

// The invoice module of the property ("TDMRechnungObjekt") beyond IRechnungObjekt.
class IRechnungAktionen
{
public:
    virtual ~IRechnungAktionen() = default;
    // The key of the invoice made last by CreateRechnungManuell or CreateFromVorlage; Null when that
    // made none.
    virtual QVariant NeueRechnungID() const = 0;
    // Recomputes the open amounts of the customer (procedure Reset_Offen).
    virtual void ResetOffen(const QString& Kunde) = 0;
    // Remembers the current invoice as template for PasteRecord (IRechnungObjekt::VorlageID then names
    // it).
    virtual void SaveSchemaTexte() = 0;
    // A new invoice for the customer from the remembered template.
    virtual void CreateFromVorlage(const QString& Kunde) = 0;
};

// The task module of the property ("TDMEvidenzenObjekt").
class IEvidenzenObjekt
{
public:
    virtual ~IEvidenzenObjekt() = default;
    // The list the task frame shows (fields ERLEDIGTID, STATUSID, PARTEIID ...).
    virtual data::DataSet* Aufgaben() = 0;
    // Closes and reopens the task list.
    virtual void ReopenAufgaben() = 0;
    // Deletes the current task; signed appointments are refused by the module.
    virtual void DeleteEvidenz() = 0;
    // The party list positioned on the party; nullptr when there is no such party.
    virtual data::DataSet* LocatePartei(const QVariant& ParteiID) = 0;
    // The processing status of the done record (procedure SET_TerminInfo).
    virtual void SetStatus(const QVariant& ErledigtID, int Status) = 0;
    // Links the invoice to the done record (RECHID, RECHSTAT 1 in TERMINERLEDIGT).
    virtual void SetRechnung(const QVariant& ErledigtID, const QVariant& RechnungID) = 0;
};

// The auxiliary windows of the object window: "TFOObjektTermine" (bound to the appointment-change
// module), "TFOObjektPreise" (the prices module) and "TFOKehrplanText" (the property's object row).
class IObjektHilfsfenster
{
public:
    virtual ~IObjektHilfsfenster() = default;
    virtual QWidget* Fenster() = 0;
    // The module the window shows, or for the sweep-plan texts the object data set.
    virtual void Binden(QObject* Module, data::DataSet* Objekt) = 0;
};

// The findings module of the property ("TDMBefund") beyond IBefundModule: editing and its files on disk.
class IBefundDateien
{
public:
    virtual ~IBefundDateien() = default;
    // Opens the current finding for editing in the word processor.
    virtual void EditBefund() = 0;
    // Writes the current finding's document into the property's document folder; the file written.
    virtual QString BefundAlsDatei() = 0;
    // Writes all findings of the property (Art "FOTO": only the photos, empty: all) into the property's
    // document folder; that folder.
    virtual QString BefundeAlsDateien(const QString& Art) = 0;
    // Asks the mobile device to send the current finding or photo again.
    virtual void RequestBefund() = 0;
};
