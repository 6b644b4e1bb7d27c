#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPTransaction;

// The appointment types ("Terminkategorien") with the names of their invoice templates and linked
// tariffs, in a transaction of its own. A new type takes the highest number in use + 1; before a row is
// stored its template name becomes the template's key and its two option boxes the option bits.
class TDMTerminKategorie : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTerminKategorie)

public:
    explicit TDMTerminKategorie(QObject* owner = nullptr);
    ~TDMTerminKategorie() override;

    TZPTransaction* Trans = nullptr;
    // "SELECT ID, BEZEICHNUNG FROM MUSTERRECHNUNG"
    TZPDataSet* TAMusterrechnung = nullptr;
    // "SELECT TARIFNR, NAME FROM TARIF"
    TZPDataSet* TATarif = nullptr;
    TZPDataSource* SRMusterrechnung = nullptr;
    TZPDataSource* SRTarif = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Types are numbered by the highest number in use, not by a record key: Null.
    void GetNewNummer(QVariant& Nummer) override;
    // Two users saving a new type at once both took the same number: the later save is refused.
    void RaiseUniqueError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;

    // The number of the next new type: the highest in use + 1, 1 in an empty table.
    int NextTypID();
    // The rules the data set runs, public for the window.
    void TAMasterAfterInsert(data::DataSet& DataSet);
    void TAMasterBeforePost(data::DataSet& DataSet);
};

void RegisterTDMTerminKategorie();
