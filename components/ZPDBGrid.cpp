/*
 * Shows the records of a data set in a table view, through a model that is also the data link.
 * Notifications from the data set reach the model, which rebuilds or refreshes itself and then has
 * SyncFromDataSet move the grid's current cell to the active record. In the other direction,
 * currentChanged moves the data set to the row chosen in the grid. The flag m_syncing keeps the
 * first path from setting off the second. Grid rows and view indexes differ while a record is
 * being inserted, and ViewIndexOfRow translates between them.
 */
#include "components/ZPDBGrid.h"

#include "components/ZPControlSupport.h"
#include "components/ZPCustomBox.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

// The rows of the grid are the data set's view: the records held that pass the filter, in order. While
// a record is inserted it stands as an extra row at its insert position and shows the edit buffer.
class TZPXDBGridModel : public QAbstractTableModel, public data::DataLink
{
public:
    explicit TZPXDBGridModel(TZPXDBGrid* grid) : m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rowCount; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        data::DataSet* ds = DataSet();
        if (!ds || !Active() || !index.isValid() || index.column() >= int(m_columns.size())) return {};
        data::Field* field = m_columns[size_t(index.column())];
        if (role == Qt::TextAlignmentRole) return int(field->Alignment() | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole) {
            const QColor color = m_colors[size_t(index.column())];
            // An invalid colour means that the column has none of its own; the empty value lets
            // the view use its normal text colour.
            return color.isValid() ? QVariant(color) : QVariant();
        }
        if (role != Qt::DisplayRole) return {};
        const int viewIndex = ViewIndexOfRow(index.row());
        if (viewIndex < 0) return field->DisplayText(); // the record being inserted
        // DisplayText takes no row, so the scope points the data set at this record while the text
        // is read. It ends only after the return value has been built.
        data::DataSet::RecordScope scope(*ds, viewIndex);
        return field->DisplayText();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Vertical) return {};
        if (section < 0 || section >= int(m_columns.size())) return {};
        return m_columns[size_t(section)]->DisplayLabel();
    }

    // The view asks this when it is scrolled to its end and then calls fetchMore, so the remaining
    // records are loaded only when needed.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        data::DataSet* ds = DataSet();
        return !parent.isValid() && ds && Active() && !ds->AllFetched();
    }

    void fetchMore(const QModelIndex& parent) override
    {
        data::DataSet* ds = DataSet();
        if (parent.isValid() || !ds || !Active()) return;
        ds->FetchAll();
        const int count = CurrentRowCount();
        // If FetchAll has notified the link and a rebuild already took in the new rows, the counts
        // agree here and no row is announced twice.
        if (count > m_rowCount) {
            beginInsertRows({}, m_rowCount, count - 1);
            m_rowCount = count;
            endInsertRows();
        }
    }

    data::Field* ColumnField(int column) const
    {
        return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : nullptr;
    }

    // The view index shown in a grid row; -1 for the row of the record being inserted.
    int ViewIndexOfRow(int row) const
    {
        data::DataSet* ds = DataSet();
        if (ds && ds->State() == data::DataSetState::Insert) {
            const int pos = ds->ActiveViewIndex();
            if (row == pos) return -1;
            // With the insert at position 2, rows 0 and 1 are view indexes 0 and 1, row 2 is the
            // new record and row 3 is view index 2.
            if (row > pos) return row - 1;
        }
        return row;
    }

    int CurrentRowCount() const
    {
        data::DataSet* ds = DataSet();
        if (!ds || !Active()) return 0;
        return ds->ViewCount() + (ds->State() == data::DataSetState::Insert ? 1 : 0);
    }

    // Takes columns and row count afresh inside one model reset. Columns of the explicit list that
    // the data set lacks are left out; without a list, the visible fields are shown. Widths and
    // the current cell follow after endResetModel, because the reset drops the view's current cell
    // and widths need the new columns to exist.
    void Rebuild()
    {
        beginResetModel();
        m_columns.clear();
        m_colors.clear();
        data::DataSet* ds = DataSet();
        if (ds && Active() && !m_grid->m_columns.isEmpty()) {
            for (const TZPGridColumn& c : m_grid->m_columns)
                if (data::Field* f = ds->FindField(c.FieldName)) {
                    m_columns.push_back(f);
                    m_colors.push_back(c.FontColor);
                }
        } else if (ds && Active()) {
            for (data::Field* f : ds->Fields())
                if (f->Visible()) {
                    m_columns.push_back(f);
                    m_colors.push_back(QColor());
                }
        }
        m_rowCount = CurrentRowCount();
        endResetModel();
        m_grid->ApplyColumnWidths();
        m_grid->SyncFromDataSet();
    }

    // The records are the same; only values changed, or the count changed by an insert or delete.
    void Refresh()
    {
        // dataChanged covers existing cells only, so a different number of rows needs the full
        // reset. Rebuild syncs the current cell itself, hence the early return.
        if (CurrentRowCount() != m_rowCount) {
            Rebuild();
            return;
        }
        if (m_rowCount > 0 && !m_columns.empty())
            emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
        m_grid->SyncFromDataSet();
    }

protected:
    void ActiveChanged() override { Rebuild(); }
    void LayoutChanged() override { Rebuild(); }
    void DataSetChanged() override { Refresh(); }
    void DataSetScrolled() override
    {
        if (CurrentRowCount() != m_rowCount)
            Rebuild(); // scrolling fetched further records
        else
            m_grid->SyncFromDataSet();
    }
    void RecordChanged(data::Field* /*field*/) override
    {
        data::DataSet* ds = DataSet();
        if (!ds) return;
        // This view index serves as the grid row in both states: during an insert it is the
        // position of the extra row, otherwise rows and view indexes are the same.
        const int row = ds->ActiveViewIndex();
        if (row >= 0 && row < m_rowCount && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    }
    // Starting or ending an insert changes CurrentRowCount by the extra row, which makes Refresh
    // rebuild.
    void EditingChanged() override { Refresh(); }

private:
    TZPXDBGrid* m_grid;
    // Fields are borrowed from the data set and not deleted here. Entry i here and in m_colors
    // belongs to grid column i, so both must be filled together.
    std::vector<data::Field*> m_columns;
    std::vector<QColor> m_colors;
    // The row count last announced to the view. rowCount returns this rather than the live count,
    // so that the view does not see a change before the model has signalled it.
    int m_rowCount = 0;
};

TZPXDBGrid::TZPXDBGrid(QWidget* parent) : QTableView(parent), m_model(std::make_unique<TZPXDBGridModel>(this))
{
    setModel(m_model.get());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12); // the indicator column
}

TZPXDBGrid::~TZPXDBGrid()
{
    // The link goes before the model's view does.
    m_model->SetDataSource(nullptr);
    // The model is a member and is destroyed before the QTableView base, so the view has to let go
    // of it here.
    setModel(nullptr);
}

data::DataSource* TZPXDBGrid::DataSource() const
{
    return m_model->DataSource();
}

void TZPXDBGrid::SetDataSource(data::DataSource* source)
{
    m_model->SetDataSource(source);
    m_model->Rebuild();
}

data::DataSet* TZPXDBGrid::DataSet() const
{
    return m_model->DataSet();
}

void TZPXDBGrid::SetColumns(const QList<TZPGridColumn>& columns)
{
    m_columns = columns;
    m_model->Rebuild();
}

void TZPXDBGrid::ApplyColumnWidths()
{
    // Only the columns of the explicit list that the data set has are shown, in the list's order.
    int column = 0;
    data::DataSet* ds = DataSet();
    if (!ds) return;
    for (const TZPGridColumn& c : m_columns) {
        // The same test as in Rebuild keeps the numbers in step: for a list A, X, B with X
        // unknown, B is column 1. A width of 0 or less leaves the view's own width.
        if (!ds->FindField(c.FieldName)) continue;
        if (c.Width > 0) setColumnWidth(column, c.Width);
        ++column;
    }
}

data::Field* TZPXDBGrid::ColumnField(int column) const
{
    return m_model->ColumnField(column);
}

int TZPXDBGrid::ColumnCount() const
{
    return m_model->columnCount();
}

int TZPXDBGrid::SelectedColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TZPXDBGrid::SetSelectedColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount()) return;
    // Without a current cell the first row is taken; in an empty grid the next check then ends the
    // call.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (row >= m_model->rowCount()) return;
    setCurrentIndex(m_model->index(row, column));
}

void TZPXDBGrid::SyncFromDataSet()
{
    data::DataSet* ds = DataSet();
    if (m_syncing) return;
    // setCurrentIndex calls currentChanged, which returns early while this is set, so the data set
    // is not asked to move in answer to its own notification. Nested calls of this method end at
    // the check above.
    m_syncing = true;
    const int row = ds && m_model->Active() ? ds->ActiveViewIndex() : -1;
    if (row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0) {
        const int column = std::max(0, SelectedColumn());
        // Keeps the selected column but limits it to the last one present; with no selection, -1
        // has become column 0.
        const QModelIndex target = m_model->index(row, std::min(column, m_model->columnCount() - 1));
        if (currentIndex() != target) setCurrentIndex(target);
        scrollTo(target);
    } else {
        clearSelection();
        setCurrentIndex({});
    }
    m_syncing = false;
}

void TZPXDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    data::DataSet* ds = DataSet();
    if (m_syncing || !current.isValid() || !ds || !m_model->Active()) return;
    // A move within the active row changes only the column, so a record being edited is not
    // posted.
    if (current.row() == ds->ActiveViewIndex()) return;
    // Taken before CheckBrowseMode, since posting can reset the model and leave the index passed
    // in outdated.
    const int target = current.row();
    try {
        // Leaving a changed record posts it first; after a post the inserted record keeps its row, so
        // the row number is the view index.
        ds->CheckBrowseMode();
        // Record numbers count from 1 and rows from 0, so row 4 is record 5. The position is
        // compared again because posting may have changed it.
        if (target != ds->ActiveViewIndex()) ds->SetRecNo(target + 1);
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
        // The grid has already moved to the new row; this puts it back on whichever record is
        // active after the failure.
        SyncFromDataSet();
    }
}

void TZPXDBGrid::keyPressEvent(QKeyEvent* event)
{
    // The callback sees each key first, function keys included. An exception from it is shown, and
    // the key is still handled below.
    if (OnKeyDown) {
        try {
            OnKeyDown(event->key(), event->modifiers());
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
        }
    }
    if (zpcontrols::IsFunctionKey(*event)) {
        event->ignore(); // F2 saves in the window; the other function keys are the window's too
        return;
    }
    QTableView::keyPressEvent(event);
}

void TZPXDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !OnDblClick) return;
    // The error is shown here because exceptions must not pass through Qt's event delivery.
    try {
        OnDblClick();
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
    }
}
