#pragma once

#include "foundation/modules/TDMWZBasis.h"

// The lookup module of the customer selection wizard: the customer numbers of the range edits, the
// bank accounts and the firms.
class TDMWZKunde : public TDMWZBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZKunde)

public:
    explicit TDMWZKunde(QObject* owner = nullptr);
    ~TDMWZKunde() override;

    // Bank accounts with the bank's SWIFT and BANKNAME, ordered by BLZ; writes KONTO only. Calculated
    // STRBANKKONTO = BLZ " - " KTONR "  /  " BANKNAME.
    TZPDataSet* TABankkonto = nullptr;
    TZPDataSet* TAFirma = nullptr;

    // Every customer number, opened; the kind does not matter.
    void PrepareMaster(int Kind) override;
    // Inherited, then the bank accounts and the firms.
    void OpenMaster() override;
};
