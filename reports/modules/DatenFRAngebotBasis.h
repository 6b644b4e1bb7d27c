#pragma once

#include "reports/engine/TDMFRBasis.h"

class TDMExecFRStoreDruck;
class TZPDataSet;
class TZPDataSource;

// Offers, orders and delivery notes printed from one offer record, with the lines of the offer, its
// property and the firm. A template marks each printed offer with "UF_Gedruckt" and the bit of its
// document kind (1 offer, 2 order, 4 delivery note); the bits of the pages that really went to the
// printer or into a file are ORed into ANGEBOT.DRUCKSTATUS on the write-back's own transaction.
class TDMFRAngebotBasis : public TDMFR
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRAngebotBasis)

public:
    explicit TDMFRAngebotBasis(QObject* owner = nullptr);
    ~TDMFRAngebotBasis() override;

    TZPDataSet* TALeistung = nullptr;
    TZPDataSource* SRLeistung = nullptr;
    TZPDataSet* TAObjekt = nullptr;
    TZPDataSource* SRObjekt = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ResetData() override;
    void AfterPrint() override;
    void SetDefaultOrder() override;
    // A report started while an offer window is open prints only that offer.
    void ClearParams() override;
    QString GetRefIDString() override;
    void DoProgress(int ProgressType, int Position) override;
    void ResetDataSets() override;
    virtual TDMExecFRStoreDruck* CreateStore();

    TDMExecFRStoreDruck* Store() const { return m_store; }

    // The master statement: the offers with appointment, invoice, revenue group and the three sums of
    // the chosen variant's lines.
    static QString MasterSQL();

protected:
    // The current key "ANGEBOTID" of an open offer window; empty when there is none.
    QString CurrentAngebotID();

private:
    TDMExecFRStoreDruck* m_store = nullptr;
};
