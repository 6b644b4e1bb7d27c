#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QStringList>

class TZPDataSet;
class TZPTransaction;

// Client numbers: each groups firm numbers, so that the booking journals sum up the bookings of all
// firms of one client. Every operation is stored at once in the module's own transaction.
class TDMMandant : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMandant)

public:
    explicit TDMMandant(QObject* owner = nullptr);
    ~TDMMandant() override;

    TZPTransaction* Trans = nullptr;
    // The firm numbers.
    TZPDataSet* TAFirma = nullptr;

    // Gives the data sets the module's own transaction, then the steps of the base.
    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;

    // A client number that exists already is refused with "Mandantennummer ist bereits vergeben!";
    // otherwise every firm is assigned to it. False when refused.
    bool NewMandant(int Mandant);
    void AssignAllFirms(int Mandant);
    void RemoveFirm(int Mandant, int Firma);
    void DeleteMandant(int Mandant);
    // Each client number once, in the order of the table.
    void ListMandanten(QStringList& Strings);
    // Each firm number of the client once.
    void ListFirmen(int Mandant, QStringList& Strings);

private:
    bool HasRow(int Mandant, int Firma);
    void AppendRow(int Mandant, int Firma);
    // Stores what the operation changed.
    void Store();
};
