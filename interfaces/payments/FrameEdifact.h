#pragma once

#include "platform/core/Currency.h"
#include "shell/windows/FrameBasis.h"

class QCheckBox;
class QLabel;
class TZPAppStorage;
class TZPDBGrid;

// The list of read payments with the switches of the payment table, a special filter on the value of
// one column (checked "Spezialfilter ein", then a click on a cell) and count and sum of the visible rows.
class TFREdifact : public TFRBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TFREdifact)

public:
    explicit TFREdifact(QWidget* owner = nullptr);
    ~TFREdifact() override;

    TZPDBGrid* ZPDBGrid1 = nullptr;
    TZPDataSource* SREdi = nullptr;
    QFrame* Panel1 = nullptr;
    QCheckBox* EDFilter = nullptr;
    QCheckBox* CBB1 = nullptr;
    QCheckBox* CBB2 = nullptr;
    QCheckBox* CBF1 = nullptr;
    QCheckBox* CBF2 = nullptr;
    QLabel* LblFilter = nullptr;
    QLabel* LblAnzahl = nullptr;
    QLabel* LblSumme = nullptr;
    QCheckBox* CBUeberw = nullptr;

    // Binds SREdi to the payment table of a payment reader and takes its totals.
    void BindDataSources() override;
    // Applies the switches and the special filter.
    void EDFilterClick();
    void ZPDBGrid1CellClick(int Column);
    // The column chosen for the special filter; -1 while none is.
    int FilterColumn() const { return m_filterColumn; }

private:
    void ShowTotals(int Count, Currency Sum);

    int m_filterColumn = -1;
    TZPAppStorage* m_gridStorage = nullptr;
    bool m_layoutRead = false;
};
