#pragma once

#include "billing/core/IMonatsabschluss.h"
#include "reports/engine/TDMFRBasis.h"

#include <QDate>
#include <functional>

class TZPDBComponent;
class TZPMemTab;

// The month closing of a client (a group of firms) and a year, and the data of its reports: the twelve
// months, the account totals and result accounts of the chosen month and the invoices not yet taken into
// the bookkeeping. Closing and resetting run in the module's own transaction and only mark the module
// modified: the caller's save commits them.
class TDMFRMonatsabschluss : public TDMFR, public IMonatsabschluss
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRMonatsabschluss)

public:
    explicit TDMFRMonatsabschluss(QObject* owner = nullptr);
    ~TDMFRMonatsabschluss() override;

    // Component "Transaction".
    TZPTransaction* Trans = nullptr;
    // The months of the year in memory: NR, MONAT, VONDATUM, BISDATUM (texts), MANDANT.
    TZPMemTab* TAMonate = nullptr;
    TZPDataSource* SRMonate = nullptr;
    // Watches NR of the months: another month sets the parameters again.
    TZPDBComponent* DBField1 = nullptr;
    TZPDataSet* TAErfolg = nullptr;
    TZPDataSet* TAOffen = nullptr;
    TZPDataSet* TAFirma_Jahr = nullptr;
    TZPDataSet* TAMandanten = nullptr;
    TZPQuery* SPMonatsabschluss = nullptr;
    TZPQuery* SPRuecksetzen = nullptr;

    int Jahr = 0;
    int Mandant = 99;
    bool Bereit = false;

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The data sets stay open.
    void CloseDataSets() override {}
    // "MONAT" answers [VONDATUM, BISDATUM] of the current month, "MANDANT" the client.
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void DBField1FieldChanged();

    void BuildMonate();
    void SetParams();

    // IMonatsabschluss
    void SetJahrMandant(int Jahr, int Mandant) override;
    int MakeMonatsabschluss(int Mandant) override;
    void ResetAbschluss(int Mandant) override;
    data::DataSet* Monate() const override;
    data::DataSet* Konten() const override;
    data::DataSet* Erfolgsrechnung() const override;
    data::DataSet* OffeneRechnungen() const override;
    int Abschlussstand() const override;

    // The day the month list counts from (tests set it; nullptr: today).
    static void SetUhr(std::function<QDate()> Uhr);

private:
    void firmenDesMandanten(int Mandant);
    TZPQuery* m_stand = nullptr;
};
