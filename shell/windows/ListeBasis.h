#pragma once

#include "shell/windows/FormVater.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class IAuswahlGridFrame;
class IFilterDialog;
class QCheckBox;
class QLabel;
class TZPBitBtn;
class TZPCheckBox;
class TZPDataSource;
class TZPFilter;
class TZPLookupEdit;

namespace data {
class DataSet;
}

// Base of the sort and search lists ("Sortierliste"): a grid over any data set with a search on the
// current column, a filter built in the filter dialog, and switches for filter and sort order. The
// filter follows its data set: it goes off when a data set of another module is shown and comes back
// on when the list returns to the module it was set for. The window is freed when closed.
class TLIBasis : public TFOVater
{
    Q_OBJECT

public:
    explicit TLIBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("LIBasis"));
    ~TLIBasis() override;

    // Shows the data set; one already shown, or one of the object pool's module, is ignored.
    void SetDataSet(data::DataSet* DataSet);

    // Handlers.
    void TBSuchenClick();
    void TBFilterClick();
    void TBSpaltenClick();
    void CBFilterClick();
    void CBOrderClick();
    void GridOrderUpdated();
    void GridCellClick(int Column);
    void GridPaintColumnCell(int Column, QColor& Background, QColor& Font);
    // The filter was switched on or off; descendants add to it and call this one first.
    virtual void ZPFilterActiveChange();

    // The filter conditions, one a line; a new list is applied at once.
    const QStringList& ConditionList() const { return m_conditionList; }
    void SetConditionList(const QStringList& Lines);

    QString SearchField() const { return m_searchField; }
    QString FilterModuleName() const { return m_filterModuleName; }
    // Fired after the user switched the filter or the sort order.
    std::function<void(QObject* Sender)> OnListChange;

    IAuswahlGridFrame* FRGrid() const { return m_frGrid; }
    IFilterDialog* FilterDialog() const { return m_filterDialog; }
    TZPFilter* ZPFilter() const { return m_filter; }
    TZPDataSource* DataSource() const { return m_dataSource; }
    QLabel* LblFeldname() const { return m_lblFeldname; }
    TZPLookupEdit* EDSearch() const { return m_edSearch; }
    TZPBitBtn* TBSuchen() const { return m_tbSuchen; }
    TZPBitBtn* TBFilter() const { return m_tbFilter; }
    TZPBitBtn* TBSpalten() const { return m_tbSpalten; }
    TZPCheckBox* CBFilter() const { return m_cbFilter; }
    TZPCheckBox* CBOrder() const { return m_cbOrder; }
    // How often the grid was asked to repaint for a new search column.
    int SearchColumnRepaints() const { return m_searchRepaints; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyConditions();
    void FilterDialogApplied();
    void ListChanged();
    void SetSearchColumn(int Column);

    IAuswahlGridFrame* m_frGrid = nullptr;
    IFilterDialog* m_filterDialog = nullptr;
    QStringList m_conditionList;
    QString m_searchField;
    QString m_filterModuleName;
    int m_searchColumn = -1;
    int m_searchRepaints = 0;
    TZPFilter* m_filter;
    TZPDataSource* m_dataSource;
    QLabel* m_lblFeldname;
    TZPLookupEdit* m_edSearch;
    TZPBitBtn* m_tbSuchen;
    TZPBitBtn* m_tbFilter;
    TZPBitBtn* m_tbSpalten;
    TZPCheckBox* m_cbFilter;
    TZPCheckBox* m_cbOrder;
};
