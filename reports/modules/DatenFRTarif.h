#pragma once

#include "reports/engine/TDMFRBasis.h"

class TZPDataSet;
class TZPDataSource;

// The tariff list: every tariff with its revenue account and supplier, and below it the dated prices
// per price class (newest first). With option 77 the price amounts show gross at the tariff's VAT rate.
class TDMFRTarif : public TDMFR
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRTarif)

public:
    explicit TDMFRTarif(QObject* owner = nullptr);
    ~TDMFRTarif() override;

    TZPDataSet* TAPreis = nullptr;
    TZPDataSource* SRPreis = nullptr;

    // The master, then its prices.
    void OpenAll() override;
    void ReportOptionChanged(int Nummer, const QVariant& Value) override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void SetDefaultOrder() override;

    void TAMasterCalcFields(data::DataSet& DataSet);
    // The VAT percent of the gross display: the tariff's own.
    void TAPreisHAUPTBETRAGGetUstProz(double& Value) const;

    bool BruttoAnzeige() const { return m_brutto; }

private:
    void bindPreisFelder();
    bool m_brutto = false;
};
