#pragma once

#include "foundation/modules/TDMBasis.h"

// The level of the source tree between the common root and the print sources; it adds nothing, but the
// print and template sources derive from it, so it stays a class of its own.
class TSRCVater : public TSRCBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TSRCVater)

public:
    explicit TSRCVater(QObject* owner = nullptr);
    ~TSRCVater() override;
};
