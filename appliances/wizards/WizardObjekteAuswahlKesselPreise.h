#pragma once

#include "appliances/wizards/WizardObjekteAuswahlKessel.h"

class QGroupBox;
class QLabel;
class QSpinBox;
class TZPFloatEdit;
class TZPRadioBox;

// The appliance-filtering object wizard with the page "Preisberechnung": whether the list's sweeping
// fees are calculated, for which months, in trial or definitive mode, and which objects the price list
// keeps. The choices go into the program's price-print parameters and report selection values, which
// the price print takes over on message 27.
class TWIZObjekteAuswahlKesselPreise : public TWIZObjekteAuswahlKessel
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZObjekteAuswahlKesselPreise)

public:
    explicit TWIZObjekteAuswahlKesselPreise(QWidget* owner = nullptr,
                                            const QString& name = QStringLiteral("WIZObjekteAuswahlKesselPreise"));
    ~TWIZObjekteAuswahlKesselPreise() override;

    TTabSheet* TSPreise = nullptr;
    QCheckBox* CBPreis = nullptr;
    TZPRadioBox* RGAbrAuswahl = nullptr;
    TZPEdit* EDAbrMonat = nullptr;
    QSpinBox* UDAbrMonat = nullptr;
    QFrame* PAToleranz = nullptr;
    TZPFloatEdit* EDToleranz = nullptr;
    QGroupBox* GBPreisberechnung = nullptr;
    QCheckBox* CBAbrModus = nullptr;
    QCheckBox* CBPauschal = nullptr;
    QLabel* LblVonMonat = nullptr;
    QLabel* LblBisMonat = nullptr;
    TZPEdit* EDVonMonat = nullptr;
    QSpinBox* UpDownVon = nullptr;
    TZPEdit* EDBisMonat = nullptr;
    QSpinBox* UpDownBis = nullptr;

    void BuildFilter() override;

    virtual void CBPreisClick();
    virtual void CBAbrModusClick();
    virtual void RGAbrAuswahlClick();
    virtual void EDBisMonatChange();

private:
    QString JahrText() const;
};
