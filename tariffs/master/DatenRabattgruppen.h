#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPTransaction;

// The module of the discount groups window: every discount group, behind a filter on the supplier, and
// the address-book entries to choose the supplier from, in a transaction of its own.
class TDMRabattgruppen : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRabattgruppen)

public:
    explicit TDMRabattgruppen(QObject* owner = nullptr);
    ~TDMRabattgruppen() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAAdrBuch = nullptr;
    TZPDataSource* SRAdrBuch = nullptr;

    // Only that supplier's groups from now on; a further call replaces the condition.
    void SetLieferant(const QVariant& LieferID);

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
};
