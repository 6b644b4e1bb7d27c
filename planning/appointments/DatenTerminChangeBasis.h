#pragma once

#include "foundation/master/DatenMaster.h"

#include <QDate>
#include <QPointer>
#include <QVariant>

class TDMSchnellLeistung;
class TZPQuery;
class ITerminEvidenzenModul;

// The module of the appointment editor: the properties, descriptions, types, active employees, the
// property's open offers and parties, and the order made for a new appointment. An edit runs inside the
// savepoint "CHTERMIN" of the module's transaction, so that cancelling undoes what the editor and its
// service and task grids wrote. The service module and the task module are made on first use on the
// module's transactions; the task module only when its class is registered.
class TDMTerminChangeBasis : public TDMMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTerminChangeBasis)

public:
    explicit TDMTerminChangeBasis(QObject* owner = nullptr);
    ~TDMTerminChangeBasis() override;

    TZPDataSet* TAKategorie = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TAAngebot = nullptr;
    TZPDataSet* TAPartei = nullptr;
    TZPQuery* SPAuftragerstellen = nullptr;
    TZPQuery* SPAuftrag = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;

    // The service module gets property, customer, the current employee row's code and the date; the
    // task module property, employee and date; both reload.
    void LoadObjektDetails(const QVariant& Objekt, const QVariant& Kunde, const QDate& Datum);
    // Reopens the open offers of the property; true when there is at most one.
    bool SelectAngebote(const QVariant& Objekt);
    // The current offer points to the appointment.
    void LinkAngebot(const QVariant& TerminID);
    // Starts the transaction when needed and sets the savepoint.
    void BeginEdit();
    // With Rollback back to the savepoint; then the savepoint is released. Nothing without a savepoint.
    void EndEdit(bool Rollback);
    bool SavepointGesetzt() const { return m_savepoint; }
    TDMSchnellLeistung* GetSchnellLeistung();
    // The task module ("TDMEvidenzen"), nullptr while its class is not registered.
    QObject* GetEvidenzen();
    ITerminEvidenzenModul* EvidenzenModul();
    // The order of a new appointment from the type's invoice template; the new order's ID.
    QVariant CreateAuftrag(const QVariant& TerminID, const QVariant& ParteiID,
                           const QVariant& MusterrechnungID);

private:
    bool m_savepoint = false;
    TDMSchnellLeistung* m_schnellLeistung = nullptr;
    QPointer<TDMModuleVater> m_evidenzen;
    bool m_evidenzenGefragt = false;
};

// The appointment editor's module as the employee calendar makes it.
class TDMTerminChange : public TDMTerminChangeBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTerminChange)

public:
    explicit TDMTerminChange(QObject* owner = nullptr) : TDMTerminChangeBasis(owner) {}
};

// Registers "TDMTerminChange" and "TDMTerminChangeBasis".
void RegisterTDMTerminChange();
