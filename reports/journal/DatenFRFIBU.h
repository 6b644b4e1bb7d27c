#pragma once

#include "reports/journal/DatenFRBuchung.h"

#include <QDateTime>

class TZPQuery;

// The account journal: the visible accounts used in the period with their balances, each with its
// bookings (running sums, the invoice's revenue per VAT rate and the income-expenditure split), its start,
// movement and end sums and its sums per counter account, over the firms of the chosen client.
class TDMFRFIBUBasis : public TDMFRBasisJournal
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRFIBUBasis)

public:
    explicit TDMFRFIBUBasis(QObject* owner = nullptr);
    ~TDMFRFIBUBasis() override;

    TZPDataSet* TABuchung = nullptr;
    TZPFilter* FLTBuchung = nullptr;
    TZPOrder* ORDBuchung = nullptr;
    TZPDataSource* SRBuchung = nullptr;
    TZPDataSet* TASaldo = nullptr;
    TZPDataSet* TASummeSoll = nullptr;
    TZPDataSet* TASummeHaben = nullptr;
    TZPQuery* SPGetRechUst = nullptr;

    // The booking type passed by "UF_Buchungstyp" and whether it is used.
    int Buchungstyp = 0;
    bool BuchungstypUebergeben = false;

    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void SetDefaultOrder() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    virtual void TAMasterCalcFields(data::DataSet& DataSet);
    void TABuchungCalcFields(data::DataSet& DataSet);

protected:
    // The master statement; Saldo is false where the module calculates the balance itself.
    static QString MasterSQL(bool Saldo);

private:
    void setzeParameter();
    QVariant m_von;
    QVariant m_bis;
    QVariant m_mandant;
};

// The account journal (DMTYP 1250) with the balance Saldo = SOLL - HABEN of each account.
class TDMFRFIBU : public TDMFRFIBUBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRFIBU)

public:
    explicit TDMFRFIBU(QObject* owner = nullptr);
    ~TDMFRFIBU() override;

    void TAMasterCalcFields(data::DataSet& DataSet) override;
};
