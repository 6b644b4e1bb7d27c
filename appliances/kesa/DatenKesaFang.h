#pragma once

#include "appliances/kesa/DatenBasisKesa.h"

// The flue-system catalogue; copies a flue product into a flue record (RAUCHFANG).
class TDMKesaFang : public TDMBasisKesa
{
    Q_OBJECT

public:
    explicit TDMKesaFang(QObject* owner = nullptr);
    void CopyProduct(data::DataSet* Record) override;
};
