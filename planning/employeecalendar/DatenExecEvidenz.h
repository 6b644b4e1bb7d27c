#pragma once

#include "foundation/modules/TDMModuleVater.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TZPQuery;

// Writes and deletes the appointments of tasks for the special-work assignment: one appointment (with its
// task) per call, in its owner's transaction, which it only marks modified. A module, since the
// inspections make it by class name.
class TDMExecEvidenz : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecEvidenz)

public:
    explicit TDMExecEvidenz(QObject* owner = nullptr);
    ~TDMExecEvidenz() override;

    TZPQuery* SPApplyEvidenz = nullptr;
    TZPQuery* SPDeleteEvidenz = nullptr;
    TZPQuery* SPAuftragZuTermin = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Writes the appointment (a new one without TerminID) and its task, gives it the order of its type's
    // template; returns the appointment's key.
    int ApplyEvidenz(const QVariant& AufgabenID, const QVariant& TerminID, const QString& Objekt,
                     const QString& Mitarbeiter, const QVariant& ParteiID, const QDateTime& Datum, int Zeit,
                     int Periode, int Termintyp, const QString& Bezeichnung, const QString& Text,
                     const QVariant& Referenz, const QVariant& ReferenzID);
    // Deletes the appointment unless it is a sweep appointment (type 1).
    void DeleteEvidenz(int ID);
    // As TDMExecLeistungZuEvidenz::AuftragZuTermin.
    void AuftragZuTermin(const QVariant& TerminID);

private:
    void beginWrite();
};

void RegisterTDMExecEvidenz();
