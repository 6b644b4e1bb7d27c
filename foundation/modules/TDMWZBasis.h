#pragma once

#include "foundation/modules/TDMFIBVater.h"

class TZPDataSet;

// The base of the selection-wizard modules: one master data set with cached updates that reads in a
// transaction of its own. Descendants put the select of the chosen range kind into TAMaster
// (PrepareMaster) before the wizard opens it.
class TDMWZBasis : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZBasis)

public:
    // ReadTrans lies on the global connection; raises ERuVexaError when there is none.
    explicit TDMWZBasis(QObject* owner = nullptr);
    // ReadTrans is committed when still active.
    ~TDMWZBasis() override;

    TZPDataSet* TAMaster = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    // Opens TAMaster when its select, trimmed, is not empty.
    virtual void OpenMaster();
    // Empty here.
    virtual void PrepareMaster(int Kind);
};
