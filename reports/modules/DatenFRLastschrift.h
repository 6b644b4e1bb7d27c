#pragma once

#include "reports/modules/DatenFRRechnungVarianten.h"

class TDMExecFRSepaLastschrift;

// The invoices of a SEPA run: those with an amount left to pay, by due date; the write-back module
// writes the files.
class TDMFRLastschrift : public TDMFRRechnungChange
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRLastschrift)

public:
    explicit TDMFRLastschrift(QObject* owner = nullptr);
    ~TDMFRLastschrift() override;

    void AfterConstruction() override;
    void SetDefaultOrder() override;
    TDMExecFRStoreDruck* CreateStore() override;
    // Only rows whose Endbetrag is not 0.
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);
    TDMExecFRSepaLastschrift* GetExecSepaLastschrift() const;
    void CreateLastschrift(const QString& FileName, int LfdNr, bool Ueberweisung);
};

class TDMExecFRBankdatei;

// What the report modules of both bank files share: the debt column without the extra-invoice flag, the
// filter on Endbetrag, and the write-back module's error text and data set links.
namespace Bankdatei {
void RichteListeEin(TDMFRRechnungBasis* Module);
void SetzeDefaultOrder(TDMFRRechnungBasis* Module);
void Verbinde(TDMExecFRBankdatei* Store, TDMFRRechnungBasis* Module);
bool Endbetrag(data::DataSet& DataSet);
} // namespace Bankdatei
