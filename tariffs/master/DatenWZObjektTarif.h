#pragma once

#include "customers/objects/DatenWZObjekt.h"

// The lookup module of the catch-up billing wizard: the property lookups and the tariffs a catch-up
// invoice may bill (for services, without a yearly mode).
class TDMWZObjektTarif : public TDMWZObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZObjektTarif)

public:
    explicit TDMWZObjektTarif(QObject* owner = nullptr);
    ~TDMWZObjektTarif() override;

    // TARIFNR and NAME.
    TZPDataSet* TATarif = nullptr;

    // Inherited, then the tariffs.
    void OpenMaster() override;
};
