#pragma once

#include "foundation/modules/TDMWZBasis.h"

// The lists of the bulk service dialog: every tariff (active or not) with its name, fuel and yearly
// rhythm, the difficulties and the fuels.
class TDMWZNeueLeistung : public TDMWZBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZNeueLeistung)

public:
    explicit TDMWZNeueLeistung(QObject* owner = nullptr);
    ~TDMWZNeueLeistung() override;

    TZPDataSet* TAErschwernis = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
};
