#pragma once

#include "platform/core/Currency.h"
#include "reports/modules/DatenFRObjekt.h"

class TDMPreiseDruck;

// Object lists with prices: every listed object is priced by the module's own report price engine, split
// into months, compared with what its invoices of the year billed, and given a verdict ("Print") under the
// billing selection of the price-print parameters. The templates leave out rows whose verdict is False.
class TDMFRObjektPreis : public TDMFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjektPreis)

public:
    explicit TDMFRObjektPreis(QObject* owner = nullptr);
    ~TDMFRObjektPreis() override;

    TZPQuery* SPGetGezahlt = nullptr;
    TZPQuery* SPGetSaldo = nullptr;
    TZPQuery* SPAnzahlKehrungen = nullptr;
    // The customer of the master row with the SEPA mandate and the customer person.
    TZPDataSet* TAKunde = nullptr;
    TZPDataSource* SRKunde = nullptr;
    TZPFilter* FLTKunde = nullptr;

    // Named after the module with "_PREISE", so the engines publish its result tables.
    TDMPreiseDruck* Preise() const { return m_preise; }

    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ResetData() override;
    void AfterPrepareMaster() override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

    // Gross amount the object's ordinary invoices of the engine's year billed; BisMonat the last month
    // they reach (0 without invoices).
    Currency GetGezahlt(const QString& Objekt, int& BisMonat);
    Currency GetSaldo(const QString& Kunde, const QVariant& SammelNr, const QDate& Datum);
    int GetAnzahlKehrungen(const QString& Objekt, int Jahr);

protected:
    void TAMasterCalcFields(data::DataSet& DataSet);

private:
    void preisFelder(data::DataSet& DataSet);
    bool preiseGelten(const data::DataSet& DataSet) const;
    bool ufJahrespreis(QVariantList& Params);

    TDMPreiseDruck* m_preise = nullptr;
};
