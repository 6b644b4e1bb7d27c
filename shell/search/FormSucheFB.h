#pragma once

#include "shell/search/FormSucheRV.h"

// The search of the fire-inspection window: properties with their occupant and their inspection
// appointments (types above 1). The result is the appointment's ID. The person fields, the number and
// the route fields filter this statement; the person kinds and the invoices of the person search do not
// apply to it and are not offered.
class TFOSucheFB : public TFOSucheRV
{
    Q_OBJECT

public:
    explicit TFOSucheFB(QWidget* owner = nullptr);
    void AfterConstruction() override;

    // Keeps the appointment statement; result field ID, info field NAME1.
    void ApplyMode() override;
    void SetSearchConditions() override;
};
