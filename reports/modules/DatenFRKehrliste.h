#pragma once

#include "reports/modules/DatenFRKehrbuch.h"

// The sweep and day list: "Tagesliste" lists the appointments of a date range (:VonDatum to :BisDatum,
// done ones by :ErledigtTyp), "Kehrliste" the objects of a year. Dates of the last sweep and of the
// next inspection read as German long dates.
class TDMFRKehrliste : public TDMFRKehrbuch
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRKehrliste)

public:
    explicit TDMFRKehrliste(QObject* owner = nullptr);
    ~TDMFRKehrliste() override;
};
