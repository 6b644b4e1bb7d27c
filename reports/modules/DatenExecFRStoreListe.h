#pragma once

#include "reports/modules/DatenExecFRStore.h"

class TDMExecRechnung;
class TDMMahnung;

// The list actions on invoices: each bit of the kind is one action, run in the order cancel (2), mark
// printed (1), take over into the bookkeeping (4), delete (8). The whole list is one transaction: the
// first failing row rolls back every row before it.
class TDMExecFRStoreRechnung : public TDMExecFRStoreDruck
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecFRStoreRechnung)

public:
    explicit TDMExecFRStoreRechnung(QObject* owner = nullptr);
    ~TDMExecFRStoreRechnung() override;

    // Inherited, then the invoice procedures.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The row's ID is the invoice, SALDO its open amount; always true.
    bool StoreRow(data::DataSet* DataSet, int Kind) override;

    TDMExecRechnung* ExecRechnung() const { return m_exec; }

private:
    TDMExecRechnung* m_exec = nullptr;
};

// The list actions on dunnings and open invoices: cancel a dunning (8), dun the invoice (16), lift the
// customer's dunning block (32), skip the customer this time (64). Every row is committed by itself.
class TDMExecFRStoreMahnung : public TDMExecFRStoreDruck
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecFRStoreMahnung)

public:
    explicit TDMExecFRStoreMahnung(QObject* owner = nullptr);
    ~TDMExecFRStoreMahnung() override;

    // Inherited, then the dunning module once it exists.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // A cancelled dunning leaves the list (not the database) and gives false; a dunning that was not
    // made (refused or its question cancelled) ends the run without a further message.
    bool StoreRow(data::DataSet* DataSet, int Kind) override;

    // Made on first use, on this module's transactions.
    TDMMahnung* Mahnung();

private:
    TDMMahnung* m_mahnung = nullptr;
};

// Takes the current row out of the list only (not the database); the cursor then stands on the next row,
// or past the end when the row was the last one.
void RemoveFromList(data::DataSet* DataSet);
