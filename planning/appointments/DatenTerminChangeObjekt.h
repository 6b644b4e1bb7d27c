#pragma once

#include "planning/appointments/DatenTerminChangeBasis.h"

class TDMExecLeistungZuEvidenz;

// The appointments of one property and year as the window "Termine" lists them, on the editor's module
// so that the editor opened from the list works in the same transaction. A posted row is written by
// INSUPD_TERMIN2 (with its task) and the list is read again, positioned on the stored appointment.
class TDMTerminChangeObjekt : public TDMTerminChangeBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTerminChangeObjekt)

public:
    explicit TDMTerminChangeObjekt(QObject* owner = nullptr);
    ~TDMTerminChangeObjekt() override;

    TZPDataSet* TATermine = nullptr;
    TZPQuery* SPTermine = nullptr;
    // The values INSUPD_TERMIN2 does not take: reminder, text, party and type of the stored appointment.
    TZPQuery* SPTerminZusatz = nullptr;
    TZPQuery* SPTerminErledigt = nullptr;
    TZPDataSet* TATermintypen = nullptr;
    TZPQuery* SPGetKunde = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void PostEdits() override;

    // (Re)opens the list for the property of the master row and the working year.
    void OpenTermine();
    // Marks the current appointment done and offers the type's service.
    void MarkDone();
    // Deletes the current appointment.
    void DeleteTermin();
    TDMExecLeistungZuEvidenz* GetExecLeistungZuEvidenz();

private:
    void TerminePost();
    TDMExecLeistungZuEvidenz* m_exec = nullptr;
};

void RegisterTDMTerminChangeObjekt();
