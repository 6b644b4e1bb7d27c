#pragma once

#include "foundation/modules/TDMWZBasis.h"

// The lookup module of the tariff list wizard: the values its range edits offer for the chosen kind
// (1 tariff numbers, 2 tariff groups, 3 categories) and the price classes.
class TDMWZTarif : public TDMWZBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZTarif)

public:
    explicit TDMWZTarif(QObject* owner = nullptr);
    ~TDMWZTarif() override;

    // ID and NAME of every price class.
    TZPDataSet* TAPreisklasse = nullptr;

    // The list of the kind, opened; any other kind leaves the list closed and empty.
    void PrepareMaster(int Kind) override;
    // The list (when prepared) and the price classes.
    void OpenMaster() override;
};
