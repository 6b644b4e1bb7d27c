#pragma once

#include "foundation/modules/TDMVater.h"

class TZPDataSet;
class TZPRecordHolder;

// Reads the template property and the template customer (number "_Vorlage") into the record holders
// of the property module, which put the kept values into every new property or customer. The property
// input module makes it on its own transaction for each reading and frees it at once.
class TDMDefaultObjekt : public TDMDefaultBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDefaultObjekt)

public:
    explicit TDMDefaultObjekt(QObject* owner = nullptr);
    ~TDMDefaultObjekt() override;

    TZPDataSet* TAObjekt = nullptr;
    TZPDataSet* TAKunde = nullptr;

    // The holder keeps the template's values of its listed fields; without a template row its values
    // stay and its StoreManuell flag goes off.
    void LoadObjektVorlage(TZPRecordHolder* Holder);
    void LoadKundeVorlage(TZPRecordHolder* Holder);

private:
    void load(TZPDataSet* DataSet, TZPRecordHolder* Holder);
};
