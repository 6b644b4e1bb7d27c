#pragma once

#include "reports/modules/DatenFRKehrbuch.h"

// The sweep book per flue: every flue of the object with each of its service lines and the line's
// sweep-book row of the chosen year; a flue without lines is still listed. Templates switch the
// appliances to the flue of the current line.
class TDMFRKehrbuchAnlage : public TDMFRKehrbuch
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRKehrbuchAnlage)

public:
    explicit TDMFRKehrbuchAnlage(QObject* owner = nullptr);
    ~TDMFRKehrbuchAnlage() override;

    TZPDataSet* TAFangLeistung = nullptr;
    TZPDataSource* SRFangLeistung = nullptr;
    TZPFilter* FLTFangLeistung = nullptr;
    TZPOrder* ORDFangLeistung = nullptr;
    TZPDataSet* TAEigentuemer = nullptr;
    TZPDataSource* SREigentuemer = nullptr;

    void ZPSoruceMessage(TZPMessage& Mess) override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

    void TAFangLeistungCalcFields(data::DataSet& DataSet);
};
