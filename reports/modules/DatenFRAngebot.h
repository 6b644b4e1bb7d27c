#pragma once

#include "reports/modules/DatenFRAngebotBasis.h"

// The offer print: the gross sum of the offer and the calculated price fields of every line; with
// option 241 the line amounts show gross at each line's own VAT rate.
class TDMFRAngebot : public TDMFRAngebotBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRAngebot)

public:
    explicit TDMFRAngebot(QObject* owner = nullptr);
    ~TDMFRAngebot() override;

    void ReportOptionChanged(int Nummer, const QVariant& Value) override;

    void TALeistungCalcFields(data::DataSet& DataSet);
    void TAMasterCalcFields(data::DataSet& DataSet);
    // The VAT percent of the line amounts in the gross display: the line's own.
    void TALeistungHLPREISGetUstProz(double& Value) const;
    // The flat amounts take the VAT percent of the current offer line.
    void OnGetUstProz(double& Value) const;

    bool BruttoDruck() const { return m_bruttoDruck; }

private:
    void bindLeistungFelder();
    bool m_bruttoDruck = false;
};
