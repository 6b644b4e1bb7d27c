#pragma once

#include "shell/wizards/WizzardObjekteAuswahl.h"

class QCheckBox;
class QLabel;
class TTabSheet;
class TZPDateEdit;
class TZPEdit;
class TZPFilter;
class TZPLookupEdit;
class TZPDataSource;

// The object selection wizard with the page "Kesseldaten": the lists can be restricted to objects
// with matching appliances, and the report's appliance lines ("TAFeuer" of the report module) to the
// matching appliances. Typed texts go into the conditions as SQL string literals, so that an
// apostrophe in a type name filters instead of breaking the select.
class TWIZObjekteAuswahlKessel : public TWIZObjekteAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZObjekteAuswahlKessel)

public:
    explicit TWIZObjekteAuswahlKessel(QWidget* owner = nullptr,
                                      const QString& name = QStringLiteral("WIZObjekteAuswahlKessel"));
    ~TWIZObjekteAuswahlKessel() override;

    TTabSheet* TSKessel = nullptr;
    QCheckBox* CBKessel = nullptr;
    QCheckBox* CBNurObj = nullptr;
    QCheckBox* CBPruefpflichtig = nullptr;
    QCheckBox* CBPruefbar = nullptr;
    QCheckBox* CBEigen = nullptr;
    QCheckBox* CBInBetrieb = nullptr;
    QCheckBox* CBBaujahr = nullptr;
    TZPEdit* EDVonBaujahr = nullptr;
    TZPEdit* EDBisBaujahr = nullptr;
    QCheckBox* CBkW = nullptr;
    TZPEdit* EDVonkW = nullptr;
    TZPEdit* EDBiskW = nullptr;
    QCheckBox* CBAbDat = nullptr;
    TZPDateEdit* EDPruefDatum = nullptr;
    QCheckBox* CBBisDat = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
    QCheckBox* CBOel = nullptr;
    QCheckBox* CBFest = nullptr;
    QCheckBox* CBGas = nullptr;
    QCheckBox* CBUnbekannt = nullptr;
    QCheckBox* CBFrei = nullptr;
    QLabel* LblKesselart = nullptr;
    QLabel* LblKesselBez = nullptr;
    QLabel* LblBrennstofftyp = nullptr;
    TZPLookupEdit* EDKesselart = nullptr;
    TZPEdit* EDKesselBez = nullptr;
    TZPLookupEdit* EDBrennstofftyp = nullptr;
    QCheckBox* CBBrennwert = nullptr;
    // The lookup module's fuel-type list ("TABrennstoffe"), which the fuel-type edit offers.
    TZPDataSource* SRBrennstoffe = nullptr;

    // The conditions of the report's appliance lines; bound when the report module has a "TAFeuer".
    TZPFilter* FLTFeuer = nullptr;

    void DataModuleChanged() override;
    void BuildFilter() override;
    void PMPageEnter(QWidget* Page) override;

    // Fills FLTFeuer from the page and hands the result on to the report module and FLTMaster.
    virtual void BuildApplianceFilter();
    // The master condition FEUER_VORHANDEN from FLTFeuer's conditions.
    virtual void AddApplianceCondition();
    virtual void CBKesselClick();
};
