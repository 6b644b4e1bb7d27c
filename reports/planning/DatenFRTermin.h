#pragma once

#include "reports/modules/DatenFRObjekt.h"

class TZPMemTab;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;

// The sweep calendar: every day of a year with its holiday and weekday, and per day its appointments,
// the streets and routes they lie in and the sweep times of the day.
class TDMFRTermin : public TDMFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRTermin)

public:
    explicit TDMFRTermin(QObject* owner = nullptr);
    ~TDMFRTermin() override;

    TZPMemTab* TADatum = nullptr;
    TZPDataSource* SRDatum = nullptr;
    TZPDataSet* TAStrasse = nullptr;
    TZPFilter* FLTStrasse = nullptr;
    TZPDataSet* TARoute = nullptr;
    TZPFilter* FLTRoute = nullptr;
    TZPDataSet* TAKehrzeit = nullptr;

    void AfterConstruction() override;
    void SetDefaultOrder() override;
    void OpenAll() override;
    data::DataSet* GetMasterDataSet() override;

    // One row per day of the year; the table stands on its first day.
    void BuildDatum(int Jahr);
    // Empty texts set no condition. The negations turn the employee or firm condition round; the sweep
    // times are then those of every employee.
    void SetFilter(const QString& Firma, const QString& Mitarbeiter, bool MitarbeiterNicht, bool FirmaNicht,
                   const QString& BisObjekt, const QString& VonObjekt);

private:
    int m_jahr = 0;
    bool m_bauen = false;
};
