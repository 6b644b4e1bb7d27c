#pragma once

#include "appliances/kesa/DatenBasisKesa.h"

// The heating-appliance catalogue, the types with their fuel and category names; copies an appliance
// product into an appliance record (FEUERSTAETTE).
class TDMKesaFeuer : public TDMBasisKesa
{
    Q_OBJECT

public:
    explicit TDMKesaFeuer(QObject* owner = nullptr);
    void CopyProduct(data::DataSet* Record) override;
};
