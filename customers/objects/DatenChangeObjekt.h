#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPTransaction;

// Every property with the name and address it is known by, for the dialog that moves a signature or a
// done record to another property. Reads in a transaction of its own.
class TDMChangeObjekt : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMChangeObjekt)

public:
    explicit TDMChangeObjekt(QObject* owner = nullptr);
    ~TDMChangeObjekt() override;

    TZPTransaction* ReadTrans = nullptr;

    // The list creates no records.
    void GetNewNummer(QVariant& Nummer) override;
};
