#pragma once

#include "foundation/master/DatenMasterEdit.h"

class TZPQuery;

// The base of master records that own a PERSON row (customers, firms, tariffs, employees, address-book
// entries, properties). It owns the person module "TDMPerson" (made by class name, see
// foundation/modules/ModuleRegistry.h), creates the person row of a new record and posts the person before
// the master row. The master data set carries AID (the address of a new person) and may carry PID, BESITZER,
// BEZEICHNUNG, NUMMER and KUNDE.
class TDMMasterPerson : public TDMMasterEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMasterPerson)

public:
    explicit TDMMasterPerson(QObject* owner = nullptr);
    // Frees the person module first.
    ~TDMMasterPerson() override;

    // "INSERT INTO Person (ID, NAME1, Adresse) VALUES (:ID, '', :AID)"
    TZPQuery* SPCreatePerson = nullptr;

    // The person references post the pending person and retry once; the rest goes to the pick-list
    // handler.
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // Clears the error-seen flag, posts the person module, then the master-data chain.
    void PostEdits() override;
    // A new person row, then the master row with the person's and the new record's keys, posted.
    void NewRecord() override;
    virtual void PostPersonAndRetry(data::DataSet& DataSet, data::DataAction& Action);
    // A new person with an empty NAME1 and the master row's address; its key.
    virtual void CreatePerson(QVariant& Key);

    // The person module, nullptr when none is registered.
    TDMMaster* PersonModule() const { return m_person; }
    static bool IsPersonReference(int ConstraintNumber);

private:
    TDMMaster* m_person = nullptr;
};
