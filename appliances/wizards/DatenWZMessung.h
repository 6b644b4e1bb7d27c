#pragma once

#include "customers/objects/DatenWZObjekt.h"

namespace data {
class DataSet;
}

// The lookup module of the measurement listing: the object lookups and the examiners of the address
// book, each shown as "designation - title and name" (Anzeige).
class TDMWZMessung : public TDMWZObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZMessung)

public:
    explicit TDMWZMessung(QObject* owner = nullptr);
    ~TDMWZMessung() override;

    // ID, BEZEICHNUNG, TITELNAME and the calculated ANZEIGE.
    TZPDataSet* TAAdrbuch = nullptr;

    void TAAdrbuchCalcFields(data::DataSet& DataSet);
};
