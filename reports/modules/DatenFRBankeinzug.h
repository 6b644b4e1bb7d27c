#pragma once

#include "reports/modules/DatenFRRechnungVarianten.h"

class TDMExecFRBankeinzug;

// The invoices of an EDIFACT bank collection run, as those of the SEPA run; the write-back module writes
// the file.
class TDMFRBankeinzug : public TDMFRRechnungChange
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBankeinzug)

public:
    explicit TDMFRBankeinzug(QObject* owner = nullptr);
    ~TDMFRBankeinzug() override;

    void AfterConstruction() override;
    void SetDefaultOrder() override;
    TDMExecFRStoreDruck* CreateStore() override;
    // Only rows whose Endbetrag is not 0.
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);
    TDMExecFRBankeinzug* GetExecBankeinzug() const;
    void CreateBankeinzug(const QString& FileName, int LfdNr, bool Ueberweisung);
};
