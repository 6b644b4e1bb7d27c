#pragma once

#include "billing/core/DatenRechnungObjekt.h"

// All invoices of a year, whatever property they belong to, with every action of the invoices of a
// property. It reads and writes in transactions of its own, not in an owner's.
class TDMRechnungAlle : public TDMRechnungObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRechnungAlle)

public:
    // The working year's invoices, by year, firm and number.
    explicit TDMRechnungAlle(QObject* owner = nullptr);

    void AfterConstruction() override;
    // ByDate: DATUM descending first; then JAHR, FIRMA and RECHNR descending. When the order cannot be
    // applied it is switched off and the list keeps its own order.
    void SetRechnungOrder(bool ByDate) override;
    // The list shows the invoices of the year; the same year changes nothing.
    void SetJahr(int Jahr);
    int Jahr() const { return m_jahr; }

private:
    int m_jahr = 0;
};
