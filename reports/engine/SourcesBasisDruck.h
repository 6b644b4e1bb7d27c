#pragma once

#include "foundation/modules/SourcesVater.h"

// The level of the print sources: the template sources derive from it. Its hook lets a source act
// before it prints; here it does nothing.
class TSRCBasisDruck : public TSRCVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TSRCBasisDruck)

public:
    explicit TSRCBasisDruck(QObject* owner = nullptr);
    ~TSRCBasisDruck() override;

    virtual void PrintHook();
};
