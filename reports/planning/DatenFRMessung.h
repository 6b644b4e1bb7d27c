#pragma once

#include "appliances/emission/TCAEmission.h"
#include "reports/modules/DatenFRObjekt.h"

class TZPDataSet;
class TZPQuery;

// The measurement lists: one master row per flue-gas measurement taken in the working year with its
// object, occupant, party, customer, route and heating appliance, and the emission values the
// calculator computes for the row.
class TDMFRMessung : public TDMFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRMessung)

public:
    explicit TDMFRMessung(QObject* owner = nullptr);
    ~TDMFRMessung() override;

    TZPDataSet* TAPartei = nullptr;
    TZPDataSet* TAMessgeraet = nullptr;
    TZPQuery* SPMangel = nullptr;

    void ReportOptionChanged(int Nummer, const QVariant& Value) override;
    void ClearParams() override;
    void TAMasterCalcFields(data::DataSet& DataSet);

    int Gaseinheit() const { return m_kessel.GasEinheit; }
    // The master statement: the measurements of :JAHR with everything the lists print.
    static QString MessungSQL();

private:
    void parteiFelder(data::DataSet& DataSet);

    TCAEmission* m_emission = nullptr;
    TKesselWerte m_kessel;
    TMessWerte m_messVoll;
    TMessWerte m_messTeil;
    TKParam m_param;
    QVariant m_parteiObjekt;
    QVariant m_parteiID;
    bool m_parteiGelesen = false;
};
