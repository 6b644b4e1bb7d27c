#pragma once

#include "appliances/kesa/FormBasisKesa.h"

// The heating-appliance picker "KESA Feuerungsanlagen" over the appliance catalogue.
class TFOKesaFeuer : public TFOBasisKesa
{
    Q_OBJECT

public:
    explicit TFOKesaFeuer(QWidget* owner = nullptr);

protected:
    void CreateKesaModule() override;
};
