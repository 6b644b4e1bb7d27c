#pragma once

#include "appliances/wizards/WizardObjekteAuswahlKesselPreise.h"

class QLabel;
class TZPEdit;

// The object selection of the object-based lists ("Datensatzauswahl Objekte"): the appliance and price
// pages of its base and a working title for the list. The title is the program's selection title, which
// templates read as ausw_titel: the wizard shows it when it opens and takes the edit's text over when
// the range page is left, an empty edit clearing it.
class TWIZFRObjekt : public TWIZObjekteAuswahlKesselPreise
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRObjekt)

public:
    explicit TWIZFRObjekt(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZFRObjekt"));
    ~TWIZFRObjekt() override;

    QLabel* LblTitel = nullptr;
    TZPEdit* EDTitel = nullptr;

    void AfterConstruction() override;
    virtual void PMPageLeave(QWidget* Page);
};

// Registers TWIZFRObjekt for the catalogue's wizard types 100, 110, 200, 210, 300 and 310.
void RegisterObjektWizard();
void UnregisterObjektWizard();
