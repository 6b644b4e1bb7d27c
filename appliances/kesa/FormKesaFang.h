#pragma once

#include "appliances/kesa/FormBasisKesa.h"

// The flue-system picker "KESA Abgasanlagen" over the flue catalogue.
class TFOKesaFang : public TFOBasisKesa
{
    Q_OBJECT

public:
    explicit TFOKesaFang(QWidget* owner = nullptr);

protected:
    void CreateKesaModule() override;
};
