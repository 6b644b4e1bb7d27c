/*
 * Shows the records of a data set as table rows and carries moves, edits, sorting and column
 * choices between the two. The model listens to the data set and either rebuilds its rows and
 * columns or repaints them; a rebuild ends by restoring widths, selection, totals and the current
 * cell. SyncFromDataSet moves the cell to the data set's record, currentChanged moves the data set
 * to the cell, and m_syncing keeps one from answering the other. The editable grid adds an
 * in-place editor, Shift selection and file export. Passes that move the data set's cursor run
 * with its controls disabled and must enable them again.
 */
#include "components/grids/ZPDBGrid.h"

#include "components/grids/ColumnCaptions.h"

#include "platform/ini/IniFile.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPCustomBox.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPGridSort.h"

#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/core/CodePage.h"
#include "platform/core/Currency.h"

#include <QAbstractTableModel>
#include <QMessageBox>
#include <QSaveFile>
#include <QDir>
#include <QCheckBox>
#include <QFileInfo>
#include <QCoreApplication>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB order. The totals
// row's 16776176 is 0xFFFBF0 and so gives red 240, green 251, blue 255.
QColor ZPGridColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

// The double click on a column title; the header itself reports only single clicks reliably.
class TitleDblClickFilter : public QObject
{
public:
    explicit TitleDblClickFilter(TZPXDBGrid* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Without a handler the event goes on to the header untouched. With one it is swallowed,
        // even to the right of the last column, where the handler is not called.
        if (event->type() == QEvent::MouseButtonDblClick && m_grid->OnTitleDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            const int column = m_grid->horizontalHeader()->logicalIndexAt(e->position().toPoint());
            if (column >= 0) m_grid->OnTitleDblClick(column);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TZPXDBGrid* m_grid;
};

// The bold totals row under the rows, its cells under the columns.
class TZPGridTotalsBar : public QWidget
{
public:
    explicit TZPGridTotalsBar(TZPXDBGrid* grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ZPGridColor(16776176));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        // Section positions count from the left edge of the header's viewport, whereas the bar
        // also runs under the indicator column, so that column's width has to be added.
        const int offset = m_grid->verticalHeader()->width() + m_grid->frameWidth();
        for (int c = 0; c < m_grid->ColumnCount(); ++c) {
            const int x = m_grid->horizontalHeader()->sectionViewportPosition(c) + offset;
            const QRect cell(x + 2, 0, m_grid->columnWidth(c) - 4, height());
            p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, m_grid->TotalText(c));
        }
    }

private:
    TZPXDBGrid* m_grid;
};

} // namespace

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

    // Answers for one cell by setting the data set on the cell's record for the lifetime of a
    // RecordScope and reading the column's field there. The row of a record being inserted has no
    // view index, so its values come straight from the field, and the paint, font and text
    // handlers are not asked for it.
    QVariant data(const QModelIndex& index, int role) const override
    {
        data::DataSet* ds = DataSet();
        if (!ds || !Active() || !index.isValid() || index.column() >= int(m_columns.size())) return {};
        data::Field* field = m_columns[size_t(index.column())];
        if (role == Qt::TextAlignmentRole) return int(field->Alignment() | Qt::AlignVCenter);
        // Both colours are worked out for either role, because OnPaintColumnCell receives the two
        // together and may change both. The handler therefore runs once for the text colour and
        // once for the background of the same cell and should have no side effects.
        if (role == Qt::ForegroundRole || role == Qt::BackgroundRole) {
            QColor font = m_colors[size_t(index.column())];
            QColor background;
            // A selected row hides the stripes, and the handler below can still override either.
            // Stripes count rows from 1: grid row 0 is the first and takes m_stripeOdd, row 1
            // takes m_stripeEven.
            if (m_grid->RowSelected(index.row()))
                background = m_grid->palette().color(QPalette::Highlight).lighter(160);
            else if (m_grid->m_stripeOdd.isValid() || m_grid->m_stripeEven.isValid())
                background = index.row() % 2 ? m_grid->m_stripeEven : m_grid->m_stripeOdd;
            if (m_grid->OnPaintColumnCell) {
                const int viewIndex = ViewIndexOfRow(index.row());
                if (viewIndex >= 0) {
                    data::DataSet::RecordScope scope(*ds, viewIndex);
                    m_grid->OnPaintColumnCell(index.column(), background, font);
                }
            }
            const QColor& color = role == Qt::ForegroundRole ? font : background;
            return color.isValid() ? QVariant(color) : QVariant();
        }
        if (role == Qt::FontRole) {
            const int viewIndex = ViewIndexOfRow(index.row());
            if (!m_grid->OnCellFont || viewIndex < 0) return {};
            QFont font = m_grid->font();
            data::DataSet::RecordScope scope(*ds, viewIndex);
            m_grid->OnCellFont(index.column(), font);
            // An unchanged font is reported as no value, so that the view goes on using its own
            // font for the cell.
            return font == m_grid->font() ? QVariant() : QVariant(font);
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const int viewIndex = ViewIndexOfRow(index.row());
        if (viewIndex < 0) return role == Qt::EditRole ? field->AsString() : field->DisplayText(); // being inserted
        data::DataSet::RecordScope scope(*ds, viewIndex);
        // The editor gets the plain value, the screen the formatted one. OnCellText may replace
        // the shown text only; it is given the record number counted from 1, so view index 4
        // arrives as 5.
        if (role == Qt::EditRole) return field->AsString();
        QString text = field->DisplayText();
        if (m_grid->OnCellText) m_grid->OnCellText(index.column(), viewIndex + 1, text);
        return text;
    }

    // A cell can be edited only if the grid, the field and the data set all allow it. Edit
    // triggers alone are not enough, since the view asks for this flag before it opens an editor.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        data::Field* field = ColumnField(index.column());
        if (m_grid->m_editable && field && !field->ReadOnly() && DataSet() && DataSet()->CanModify())
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Writes the editor's text into the field. A refusal by the data set or the field is shown to
    // the user and answered with false; no exception leaves the model, as Qt would not carry it
    // through its event handling.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        data::Field* field = ColumnField(index.column());
        data::DataSet* ds = DataSet();
        if (role != Qt::EditRole || !field || !ds) return false;
        try {
            // A refusal names the field by the column's title, as the clerk sees it.
            const QString title = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
            // The title is captured by value, because the field keeps the function after this call
            // has returned.
            field->SetControlLabel([title] { return title; });
            // A record already being edited or inserted simply goes on; only a browsed one has to
            // be put into edit state before the field takes a value.
            if (ds->State() == data::DataSetState::Browse) ds->Edit();
            field->SetText(value.toString());
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
            return false;
        }
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        if (orientation == Qt::Vertical) return {};
        if (section < 0 || section >= int(m_columns.size())) return {};
        if (role == Qt::ToolTipRole) return m_hints[size_t(section)].isEmpty() ? QVariant() : QVariant(m_hints[size_t(section)]);
        const QString& title = m_titles[size_t(section)];
        return title.isEmpty() ? m_columns[size_t(section)]->DisplayLabel() : title;
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        data::DataSet* ds = DataSet();
        return !parent.isValid() && ds && Active() && !ds->AllFetched();
    }

    // Loads all remaining records in one go, so the view need not ask again for each screenful.
    // Rows are added only beyond m_rowCount: if the fetch has already led to a Rebuild, the counts
    // agree and nothing is announced twice.
    void fetchMore(const QModelIndex& parent) override
    {
        data::DataSet* ds = DataSet();
        if (parent.isValid() || !ds || !Active()) return;
        ds->FetchAll();
        const int count = CurrentRowCount();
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
    bool ColumnCounted(int column) const
    {
        return column >= 0 && column < int(m_counted.size()) && m_counted[size_t(column)];
    }

    // The view index shown in a grid row; -1 for the row of the record being inserted.
    int ViewIndexOfRow(int row) const
    {
        data::DataSet* ds = DataSet();
        // With 5 records and an insert at position 2 the grid has 6 rows: rows 0 and 1 show view
        // indexes 0 and 1, row 2 is the new record and gives -1, and rows 3 to 5 show view indexes
        // 2 to 4.
        if (ds && ds->State() == data::DataSetState::Insert) {
            const int pos = ds->ActiveViewIndex();
            if (row == pos) return -1;
            if (row > pos) return row - 1;
        }
        return row;
    }

    // The number of rows the data set calls for now, as against m_rowCount, which the view was
    // last told. Refresh and DataSetScrolled compare the two to see whether a repaint will do.
    int CurrentRowCount() const
    {
        data::DataSet* ds = DataSet();
        if (!ds || !Active()) return 0;
        return ds->ViewCount() + (ds->State() == data::DataSetState::Insert ? 1 : 0);
    }

    // Takes over columns and rows afresh from the data set. The order matters: the counts must be
    // final before endResetModel, as the view asks for them at once; widths need the columns in
    // place; and SyncFromDataSet comes last because the reset drops the current cell.
    void Rebuild()
    {
        // the header's resizes while the columns are set up are not the user's
        const bool wasRebuilding = m_grid->m_rebuilding;
        // The former value is put back at the end instead of false, so that a Rebuild started
        // inside another one does not end the outer one's protection early.
        m_grid->m_rebuilding = true;
        beginResetModel();
        m_columns.clear();
        m_colors.clear();
        m_titles.clear();
        m_hints.clear();
        m_counted.clear();
        data::DataSet* ds = DataSet();
        if (ds && Active()) {
            // Columns that are hidden or have no field are left out and do not use up a column
            // number. ApplyColumnWidths and ColumnMoved count by the same test; if one of them
            // changes, the others must follow, or widths and moves would hit the wrong column.
            for (const TZPGridColumn& c : m_grid->EffectiveColumns())
                if (data::Field* f = ds->FindField(c.FieldName); f && c.Visible) {
                    m_columns.push_back(f);
                    m_colors.push_back(c.FontColor);
                    m_titles.push_back(m_grid->ColumnTitle(c, f));
                    m_hints.push_back(c.Hint);
                    m_counted.push_back(c.FooterCount);
                }
        }
        m_rowCount = CurrentRowCount();
        endResetModel();
        m_grid->ApplyColumnWidths();
        m_grid->m_rebuilding = wasRebuilding;
        m_grid->UpdateSelectedRows();
        m_grid->UpdateHeaderMarkers();
        m_grid->UpdateTotals();
        m_grid->SyncFromDataSet();
    }

    // The records are the same; only values changed, or the count changed by an insert or delete.
    void Refresh()
    {
        if (CurrentRowCount() != m_rowCount) {
            Rebuild();
            return;
        }
        if (m_rowCount > 0 && !m_columns.empty())
            emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
        m_grid->UpdateTotals(false);
        m_grid->SyncFromDataSet();
    }

    // The selection colours are handed out by data(), so a change of the selection becomes visible
    // only when the cells are announced as changed.
    void RepaintAll()
    {
        if (m_rowCount > 0 && !m_columns.empty())
            emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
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
    // Repaints the one row of the active record. During an insert the active view index is the
    // insert position, which is also the grid row of the new record, so no conversion is needed.
    void RecordChanged(data::Field* /*field*/) override
    {
        data::DataSet* ds = DataSet();
        if (!ds) return;
        const int row = ds->ActiveViewIndex();
        if (row >= 0 && row < m_rowCount && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    }
    // Beginning or ending an insert changes the row count by one, which Refresh turns into a
    // Rebuild; for a plain edit the rows are just repainted.
    void EditingChanged() override { Refresh(); }

private:
    TZPXDBGrid* m_grid;
    // This list and the four after it run in parallel, one entry for each shown column, and are
    // filled together in Rebuild. The fields belong to the data set; the pointers hold until the
    // next Rebuild.
    std::vector<data::Field*> m_columns;
    std::vector<QColor> m_colors;
    std::vector<QString> m_titles;
    std::vector<QString> m_hints;
    std::vector<bool> m_counted;
    // The row count last announced to the view. It may change only between the begin and end calls
    // of a reset or an insertion, or the view's own bookkeeping would no longer fit.
    int m_rowCount = 0;
};

TZPXDBGrid::TZPXDBGrid(QWidget* parent) : QTableView(parent), m_model(std::make_unique<TZPXDBGridModel>(this))
{
    setModel(m_model.get());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The plain grid is read-only; TZPDBGrid::SetEditable sets triggers of its own.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12); // the indicator column
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Errors are caught here, and in the other handlers called by Qt, because Qt does not
        // support exceptions passing through its signal and event delivery.
        try {
            TitleClick(column);
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
        }
    });
    horizontalHeader()->viewport()->installEventFilter(new TitleDblClickFilter(this));
    // Columns are moved by their titles; the column list takes the new order and the header keeps the
    // plain order of the model.
    horizontalHeader()->setSectionsMovable(true);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // Moves made while the columns are being set up are not the user's and must not change the
        // column list.
        if (m_rebuilding) return;
        {
            // The header has already moved the section, so it is moved back with signals blocked,
            // or this handler would be called again for the move back. ColumnMoved then changes
            // the list, and the rebuilt model shows the new order. Header positions and model
            // columns thus stay the same numbers.
            const QSignalBlocker block(horizontalHeader());
            horizontalHeader()->moveSection(to, from);
        }
        try {
            ColumnMoved(from, to);
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { SectionResized(column, width); });
    // From here on updateGeometries finds a bar to place; a layout run earlier in the construction
    // skips it.
    m_totalsBar = new TZPGridTotalsBar(this);
    m_totalsBar->hide();
    m_defaultFillerMenu = CreateDefaultFillerMenu();
    m_fillerMenu = m_defaultFillerMenu;
}

TZPXDBGrid::~TZPXDBGrid()
{
    // Stops the handler in SetFillerMenu from switching menus while the grid and its child menus
    // are going away.
    m_destroying = true;
    // The link goes before the model's view does.
    m_model->SetDataSource(nullptr);
    // The view lets go of the model before m_model deletes it.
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

// Sets the explicit column list. An empty list hands the choice back to EffectiveColumns, which
// then derives the columns from the data set's fields.
void TZPXDBGrid::SetColumns(const QList<TZPGridColumn>& columns)
{
    m_columns = columns;
    m_model->Rebuild();
}

// Called by Rebuild while m_rebuilding is set, so that SectionResized does not record these widths
// as the user's. A width of 0 leaves the column as the header made it.
void TZPXDBGrid::ApplyColumnWidths()
{
    // Only the columns of the explicit list that the data set has are shown, in the list's order.
    int column = 0;
    data::DataSet* ds = DataSet();
    if (!ds) return;
    for (const TZPGridColumn& c : EffectiveColumns()) {
        if (!ds->FindField(c.FieldName) || !c.Visible) continue;
        // A given width never cuts the column's title.
        if (c.Width > 0)
            setColumnWidth(column, std::max(c.Width, horizontalHeader()->sectionSizeHint(column)));
        // Counts shown columns only: with A, B hidden and C in the list, C is column 1 on the
        // screen.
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

// Moves the cell sideways in its row, or in the first row when there is no current cell. A column
// outside the grid or a grid without rows leaves everything as it is.
void TZPXDBGrid::SetSelectedColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount()) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (row >= m_model->rowCount()) return;
    setCurrentIndex(m_model->index(row, column));
}

// Puts the current cell on the data set's active record and keeps the user's column. With no
// record or no column to show, the current cell and the view's selection are cleared.
void TZPXDBGrid::SyncFromDataSet()
{
    data::DataSet* ds = DataSet();
    if (m_syncing) return;
    // While this is set, currentChanged does not move the data set. Without it, following the data
    // set would be taken for a move by the user.
    m_syncing = true;
    const int row = ds && m_model->Active() ? ds->ActiveViewIndex() : -1;
    if (row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0) {
        // Without a current cell SelectedColumn gives -1, which becomes column 0; a column beyond
        // the last one, after columns were hidden, becomes the last.
        const int column = std::max(0, SelectedColumn());
        const QModelIndex target = m_model->index(row, std::min(column, m_model->columnCount() - 1));
        if (currentIndex() != target) setCurrentIndex(target);
        scrollTo(target);
    } else {
        clearSelection();
        setCurrentIndex({});
    }
    m_syncing = false;
}

// The way back from SyncFromDataSet: a move of the current cell by mouse or key moves the data
// set. Moves made by SyncFromDataSet itself are passed over.
void TZPXDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    data::DataSet* ds = DataSet();
    if (m_syncing || !current.isValid() || !ds || !m_model->Active()) return;
    // A move within the row leaves the record alone, so a changed record is not posted just
    // because the user goes on to the next cell.
    if (current.row() == ds->ActiveViewIndex()) return;
    // The row is kept as a number, because posting can rebuild the model and make the index
    // invalid.
    const int target = current.row();
    try {
        // Leaving a changed record posts it first; after a post the inserted record keeps its row, so
        // the row number is the view index.
        ds->CheckBrowseMode();
        // Posting may already have put the data set on the target. Record numbers count from 1, so
        // grid row 4 is record number 5.
        if (target != ds->ActiveViewIndex()) ds->SetRecNo(target + 1);
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
        // The record could not be left, for instance because its post was refused; the cell goes
        // back to it so that grid and data set agree again.
        SyncFromDataSet();
    }
}

void TZPXDBGrid::keyPressEvent(QKeyEvent* event)
{
    // The handler sees the key first but cannot hold it back: after it, or after its error has
    // been shown, the key takes its normal way.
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
    try {
        OnDblClick();
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
    }
}

// ------------------------------------------------------------------------------------------- sorting

QString TZPXDBGrid::MarkerOrderText() const
{
    // Gives the markers as an order list, for instance Name,Datum DESC; ascending is the unmarked
    // case. SetMarkerOrderText reads the same form back.
    QStringList items;
    for (const TZPSortMarker& m : m_markers)
        items << (m.Descending ? m.FieldName + QStringLiteral(" DESC") : m.FieldName);
    return items.join(QLatin1Char(','));
}

// Only sets the markers and the arrow in the header; the records are not put into a new order
// here, as TitleClick does through ZPChangeGridOrder.
void TZPXDBGrid::SetMarkerOrderText(const QString& order)
{
    m_markers.clear();
    for (const TZPSortItem& item : ZPParseOrderText(order))
        m_markers.append({item.FieldName, item.Descending});
    UpdateHeaderMarkers();
}

void TZPXDBGrid::TitleClick(int column)
{
    data::Field* field = ColumnField(column);
    if (!field) return;
    // The direction turns only if this column is the sole marker and ascending. Clicking Name
    // repeatedly gives ascending, descending, ascending; with markers on Name and Datum, a click
    // on Name leaves Name alone, ascending. Field names are compared without regard to case.
    const bool wasOnly = m_markers.size() == 1 &&
                         m_markers.first().FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
    const bool descending = wasOnly && !m_markers.first().Descending;
    m_markers = {{field->FieldName(), descending}};
    UpdateHeaderMarkers();
    ZPChangeGridOrder(*this, {});
}

// The header can show one arrow, so it stands for the first marker and further markers stay
// unseen. If that field has no column on the screen, no arrow is shown at all.
void TZPXDBGrid::UpdateHeaderMarkers()
{
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(!m_markers.isEmpty());
    if (m_markers.isEmpty()) return;
    for (int c = 0; c < ColumnCount(); ++c)
        if (ColumnField(c)->FieldName().compare(m_markers.first().FieldName, Qt::CaseInsensitive) == 0) {
            header->setSortIndicator(c, m_markers.first().Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            return;
        }
    header->setSortIndicatorShown(false);
}

// Begin and end calls may be nested; the outermost pair does the work. The data source must stay
// the same in between, because EndDataUpdate enables the data set that is connected at that
// moment.
void TZPXDBGrid::BeginDataUpdate()
{
    if (m_updateLevel++ > 0) return;
    if (data::DataSet* ds = DataSet()) {
        m_updateBookmark = ds->Active() ? ds->GetBookmark() : 0;
        ds->DisableControls();
    }
}

void TZPXDBGrid::EndDataUpdate()
{
    // A call without a matching begin is ignored, which keeps the level from going below 0.
    if (m_updateLevel == 0 || --m_updateLevel > 0) return;
    if (data::DataSet* ds = DataSet()) {
        ds->EnableControls();
        // The grid was not told of changes while the controls were disabled, so rows and columns
        // are taken over afresh.
        m_model->Rebuild();
    }
}

// ----------------------------------------------------------------------------------------- selection

void TZPXDBGrid::WalkRecords(const std::function<void()>& step)
{
    data::DataSet* ds = DataSet();
    ds->DisableControls();
    const data::Bookmark mark = ds->GetBookmark();
    try {
        ds->First();
        while (!ds->Eof()) {
            step();
            ds->Next();
        }
    } catch (...) {
        // When step fails, the error goes to the caller and the data set stays on the record that
        // caused it, with its controls enabled again.
        ds->EnableControls();
        throw;
    }
    try {
        // The remembered record may be gone by now, for instance if step has deleted records.
        if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
    } catch (const std::exception&) {
        // returning to the remembered record is a courtesy; the walk itself has succeeded
    }
    ds->EnableControls();
}

// The selection is a list of bookmarks without duplicates; this adds or removes the active
// record's. UpdateSelectedRows must follow each change of the list, because the rows painted as
// selected are kept separately.
void TZPXDBGrid::SetCurrentRowSelected(bool selected)
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const data::Bookmark b = ds->GetBookmark();
    const bool has = m_selected.contains(b);
    if (selected && !has) m_selected.append(b);
    if (!selected && has) m_selected.removeAll(b);
    UpdateSelectedRows();
}

// Adds all records that are not yet in the list, and works only with multiple selection switched
// on. Records selected earlier keep their place in the list.
void TZPXDBGrid::SelectAll()
{
    data::DataSet* ds = DataSet();
    if (!m_multiSelect || !ds || !ds->Active() || (ds->Bof() && ds->Eof()) || ds->IsEmpty()) return;
    WalkRecords([&] {
        const data::Bookmark b = ds->GetBookmark();
        if (!m_selected.contains(b)) m_selected.append(b);
    });
    UpdateSelectedRows();
}

void TZPXDBGrid::ClearSelection()
{
    m_selected.clear();
    UpdateSelectedRows();
}

void TZPXDBGrid::InvertSelection()
{
    data::DataSet* ds = DataSet();
    if (!m_multiSelect || !ds || !ds->Active() || (ds->Bof() && ds->Eof()) || ds->IsEmpty()) return;
    WalkRecords([&] {
        const data::Bookmark b = ds->GetBookmark();
        // removeAll returns how many entries it took out; 0 means that the record was not selected
        // and is to be added.
        if (!m_selected.removeAll(b)) m_selected.append(b);
    });
    UpdateSelectedRows();
}

// Moves the two ends of the selection: positive numbers add records outside it, negative ones take
// records away from that end. With records 4 to 6 selected, Before 2 and After -1 select 3 and 2,
// then drop 6, leaving 2 to 5. The data set stays on the record the last step reached.
void TZPXDBGrid::ResizeSelection(int Before, int After)
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active() || m_selected.isEmpty()) return;
    ds->DisableControls();
    try {
        auto select = [&](bool on) {
            const data::Bookmark b = ds->GetBookmark();
            if (on && !m_selected.contains(b)) m_selected.append(b);
            if (!on) m_selected.removeAll(b);
        };
        // The list is in the order of selecting, not of the records, so both ends have to be found
        // by comparing bookmarks. Both searches need a list that is not empty.
        auto first = [&] {
            data::Bookmark best = m_selected.first();
            for (data::Bookmark b : m_selected)
                if (ds->CompareBookmarks(b, best) < 0) best = b;
            return best;
        };
        auto last = [&] {
            data::Bookmark best = m_selected.first();
            for (data::Bookmark b : m_selected)
                if (ds->CompareBookmarks(b, best) > 0) best = b;
            return best;
        };
        if (Before > 0) {
            ds->GotoBookmark(first());
            // Stops at the first record, so a Before larger than the number of records above
            // selects just those there are.
            for (int i = 0; i < Before && !ds->Bof(); ++i) {
                ds->Prior();
                if (!ds->Bof() || ds->RecNo() == 1) select(true);
            }
        } else if (Before < 0) {
            ds->GotoBookmark(first());
            for (int i = 0; i < -Before && !ds->Eof(); ++i) {
                select(false);
                ds->Next();
            }
        }
        // Tested again because a negative Before may have emptied the list, and last would then
        // have nothing to start from.
        if (!m_selected.isEmpty() && After > 0) {
            ds->GotoBookmark(last());
            for (int i = 0; i < After; ++i) {
                ds->Next();
                // Eof after Next means that there was no further record; the last one is selected
                // already.
                if (ds->Eof()) break;
                select(true);
            }
        } else if (!m_selected.isEmpty() && After < 0) {
            ds->GotoBookmark(last());
            for (int i = 0; i < -After; ++i) {
                select(false);
                ds->Prior();
                if (ds->Bof() && ds->RecNo() != 1) break;
            }
        }
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    UpdateSelectedRows();
}

// Translates the bookmarks into the grid rows to be painted as selected. Rebuild calls this too,
// since a new order or filter changes the rows while the bookmarks stay with their records.
void TZPXDBGrid::UpdateSelectedRows()
{
    m_selectedRows.clear();
    data::DataSet* ds = DataSet();
    if (ds && ds->Active() && !m_selected.isEmpty()) {
        // bookmarks that no longer exist (deleted records) drop out of the selection
        QList<data::Bookmark> kept;
        for (data::Bookmark b : m_selected)
            if (ds->BookmarkValid(b)) kept << b;
        m_selected = kept;
        if (!m_selected.isEmpty()) {
            // The cursor has to visit each selected record to learn its number; with the controls
            // disabled the grid does not follow it there.
            ds->DisableControls();
            const data::Bookmark mark = ds->GetBookmark();
            for (data::Bookmark b : m_selected) {
                ds->GotoBookmark(b);
                // Record numbers count from 1 and grid rows from 0: record number 3 is row 2.
                m_selectedRows.insert(ds->RecNo() - 1);
            }
            ds->GotoBookmark(mark);
            ds->EnableControls();
        }
    }
    m_model->RepaintAll();
}

// ---------------------------------------------------------------------------------------- column model

void TZPXDBGrid::SetColumnCaptions(bool on)
{
    if (m_columnCaptions == on) return;
    m_columnCaptions = on;
    // Not just the titles depend on the switch: EffectiveColumns also hides key columns while it
    // is on, so the columns are built anew.
    if (m_model) m_model->Rebuild();
}

// A title set for the column wins. Otherwise the field supplies it, as a caption or as its display
// label depending on m_columnCaptions. Without a field the result may be empty.
QString TZPXDBGrid::ColumnTitle(const TZPGridColumn& column, const data::Field* field) const
{
    if (!column.Title.isEmpty() || !field) return column.Title;
    return m_columnCaptions ? ColumnCaption(*field) : field->DisplayLabel();
}

// The column list the rest of the grid works with: the explicit one if there is one, otherwise one
// entry for each field, made anew at each call. Changes to the returned copy take effect only
// through SetColumns.
QList<TZPGridColumn> TZPXDBGrid::EffectiveColumns() const
{
    if (!m_columns.isEmpty()) return m_columns;
    QList<TZPGridColumn> columns;
    if (data::DataSet* ds = DataSet())
        for (data::Field* f : ds->Fields()) {
            TZPGridColumn c;
            c.FieldName = f->FieldName();
            c.Visible = f->Visible() && !(m_columnCaptions && IsKeyColumn(f->FieldName()));
            // Widths set by dragging are remembered under the field name in capitals, since this
            // list is made anew each time. A field without one gives 0, which ApplyColumnWidths
            // takes as no width given.
            c.Width = m_userWidths.value(f->FieldName().toUpper());
            columns << c;
        }
    return columns;
}

namespace {
QString layoutPath(const QString& section)
{
    return section;
}
// A layout file holds one grid: its section is the last part of the grid's layout section.
QString layoutFileSection(const QString& section)
{
    // A section such as Forms\Orders\Grid1 gives Grid1. An empty section, or one ending in a
    // backslash, has no last part and becomes Layout.
    const QString last = section.section(QLatin1Char('\\'), -1);
    return last.isEmpty() ? QStringLiteral("Layout") : last;
}
} // namespace

void TZPXDBGrid::SaveLayout(TZPAppStorage& storage) const
{
    const QString path = layoutPath(m_layoutSection);
    WriteLayout([&](const QString& name, const QString& value) { storage.WriteString(path, name, value); });
}

void TZPXDBGrid::SaveLayoutFile(const QString& fileName) const
{
    IniFile ini(fileName);
    const QString section = layoutFileSection(m_layoutSection);
    // The old section is erased first. After saving 8 columns over 10, Column8 and Column9 would
    // otherwise remain in the file.
    ini.document().EraseSection(section.toStdString());
    WriteLayout([&](const QString& name, const QString& value) {
        ini.document().WriteString(section.toStdString(), name.toStdString(), value.toStdString());
    });
    ini.UpdateFile();
}

// Returns false and leaves the columns unchanged if there is no such file or if its section has no
// Count entry.
bool TZPXDBGrid::LoadLayoutFile(const QString& fileName)
{
    if (!QFileInfo::exists(fileName)) return false;
    IniFile ini(fileName);
    const QString section = layoutFileSection(m_layoutSection);
    if (!ini.ValueExists(section, QStringLiteral("Count"))) return false;
    ReadLayout([&](const QString& name) { return ini.ReadString(section, name, {}); });
    return true;
}

// Writes the layout as name and value pairs through the given function, so that the program's
// storage and a single file share one format. ReadLayout is its counterpart, and changes to the
// format must be made in both.
void TZPXDBGrid::WriteLayout(const std::function<void(const QString&, const QString&)>& write) const
{
    const QList<TZPGridColumn> columns = EffectiveColumns();
    write(QStringLiteral("Count"), QString::number(columns.size()));
    // Column number on the screen, advanced only when a listed column is found there. With A, B
    // hidden and C, A reads the width of column 0, B keeps its stored width and C reads column 1.
    int shown = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const TZPGridColumn& c = columns[i];
        int width = c.Width;
        // a shown column has its width on the screen; a closed data set shows none
        if (data::Field* f = ColumnField(shown);
            c.Visible && f && f->FieldName().compare(c.FieldName, Qt::CaseInsensitive) == 0)
            width = columnWidth(shown++);
        // Gives for instance NAME,120,1,0: field name, width, visible, printed. ReadLayout expects
        // exactly these four parts.
        write(QStringLiteral("Column%1").arg(i),
                            QStringLiteral("%1,%2,%3,%4")
                                .arg(c.FieldName)
                                .arg(width)
                                .arg(c.Visible ? 1 : 0)
                                .arg(c.Printed ? 1 : 0));
        // The title has an entry of its own, as a comma in it would upset the splitting of the
        // column entry.
        write(QStringLiteral("Title%1").arg(i), c.Title);
    }
}

bool TZPXDBGrid::LoadLayout(TZPAppStorage& storage)
{
    const QString path = layoutPath(m_layoutSection);
    if (!storage.ValueStored(path, QStringLiteral("Count"))) return false;
    ReadLayout([&](const QString& name) { return storage.ReadString(path, name); });
    return true;
}

// Builds the new column list in the stored order and shows it through SetColumns. A missing or
// unreadable Count becomes 0, and the present columns then stay as they are.
void TZPXDBGrid::ReadLayout(const std::function<QString(const QString&)>& read)
{
    const int count = read(QStringLiteral("Count")).trimmed().toInt();
    QList<TZPGridColumn> current = EffectiveColumns();
    QList<TZPGridColumn> columns;
    for (int i = 0; i < count; ++i) {
        const QStringList parts = read(QStringLiteral("Column%1").arg(i)).split(QLatin1Char(','));
        // A damaged entry is skipped. Its column is not lost, because the loop below adds it again
        // at the end with its present settings.
        if (parts.size() != 4 || parts[0].isEmpty()) continue;
        TZPGridColumn c;
        // what the program sets (colours) stays; the user's choices come from the storage
        for (const TZPGridColumn& k : current)
            if (k.FieldName.compare(parts[0], Qt::CaseInsensitive) == 0) c = k;
        c.FieldName = parts[0];
        c.Width = parts[1].toInt();
        c.Visible = parts[2] == QLatin1String("1");
        c.Printed = parts[3] == QLatin1String("1");
        // An empty stored title makes ColumnTitle fall back on the field's caption or label.
        c.Title = read(QStringLiteral("Title%1").arg(i));
        columns << c;
    }
    // columns the program has gained since the layout was stored are shown at the end
    for (const TZPGridColumn& k : current) {
        bool found = false;
        // Compared without regard to case, like the field names above, so that a column spelled
        // differently in the storage is not added a second time.
        for (const TZPGridColumn& c : columns) found = found || c.FieldName.compare(k.FieldName, Qt::CaseInsensitive) == 0;
        if (!found) columns << k;
    }
    SetColumns(columns);
}

namespace {
// The chooser of the visible or printed columns; the visible one can move columns.
bool runColumnsDialog(TZPXDBGrid* grid, QList<TZPGridColumn>& columns, bool printed, const QString& title)
{
    data::DataSet* ds = grid->DataSet();
    QDialog dialog(grid);
    dialog.setObjectName(printed ? QStringLiteral("PrintColumnsDialog") : QStringLiteral("ColumnsDialog"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("Columns"));
    for (const TZPGridColumn& c : columns) {
        data::Field* f = ds ? ds->FindField(c.FieldName) : nullptr;
        // A column without a title and without a field, as when the data set is closed, is listed
        // under its field name so that the entry is not blank.
        auto* item = new QListWidgetItem(c.Title.isEmpty() && !f ? c.FieldName : grid->ColumnTitle(c, f), list);
        // The field name travels with the entry, so the columns are found again after moves and
        // whatever caption is shown.
        item->setData(Qt::UserRole, c.FieldName);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState((printed ? c.Printed : c.Visible) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    if (!printed) {
        auto* moves = new QHBoxLayout;
        auto* up = new QPushButton(QStringLiteral("Nach oben"), &dialog);
        up->setObjectName(QStringLiteral("Up"));
        auto* down = new QPushButton(QStringLiteral("Nach unten"), &dialog);
        down->setObjectName(QStringLiteral("Down"));
        // takeItem removes the entry from the list without deleting it, and insertItem gives it
        // back at the new place. A move past either end, or with no entry chosen, does nothing;
        // the moved entry stays chosen, so the button can be pressed repeatedly.
        auto move = [list](int delta) {
            const int row = list->currentRow();
            if (row < 0 || row + delta < 0 || row + delta >= list->count()) return;
            QListWidgetItem* item = list->takeItem(row);
            list->insertItem(row + delta, item);
            list->setCurrentRow(row + delta);
        };
        QObject::connect(up, &QPushButton::clicked, list, [move] { move(-1); });
        QObject::connect(down, &QPushButton::clicked, list, [move] { move(1); });
        moves->addWidget(up);
        moves->addWidget(down);
        layout->addLayout(moves);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // After Cancel the caller's columns are unchanged.
    if (dialog.exec() != QDialog::Accepted) return false;
    QList<TZPGridColumn> result;
    // The result follows the order of the entries. Each column is copied whole, and only its
    // visible or its printed mark is taken from the check box.
    for (int i = 0; i < list->count(); ++i) {
        const QString name = list->item(i)->data(Qt::UserRole).toString();
        for (TZPGridColumn c : columns)
            if (c.FieldName == name) {
                (printed ? c.Printed : c.Visible) = list->item(i)->checkState() == Qt::Checked;
                result << c;
                break;
            }
    }
    columns = result;
    return true;
}
} // namespace

void TZPXDBGrid::ShowColumnsDialog()
{
    // Works on a copy. Once the dialog is accepted, SetColumns makes it the explicit list, even if
    // the columns came from the data set's fields before.
    QList<TZPGridColumn> columns = EffectiveColumns();
    if (runColumnsDialog(this, columns, false, QStringLiteral("Sichtbare Spalten"))) SetColumns(columns);
}

void TZPXDBGrid::ShowPrintColumnsDialog()
{
    QList<TZPGridColumn> columns = EffectiveColumns();
    if (runColumnsDialog(this, columns, true, QStringLiteral("Druckspalten"))) SetColumns(columns);
}

// Prints the columns marked for printing, whether or not they are visible in the grid, for the PDF
// file and the preview alike. All columns get the same share of the page: 4 columns on a page 1000
// units wide get 250 each.
void TZPXDBGrid::PaintPrintColumns(QPagedPaintDevice& device)
{
    data::DataSet* ds = DataSet();
    QList<data::Field*> fields;
    QStringList titles;
    if (ds && ds->Active())
        for (const TZPGridColumn& c : EffectiveColumns())
            if (data::Field* f = ds->FindField(c.FieldName); f && c.Printed) {
                fields << f;
                titles << ColumnTitle(c, f);
            }
    QPainter p(&device);
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    const int columnWidth = fields.isEmpty() ? pageWidth : pageWidth / int(fields.size());
    // Measured with the painter already on the device, so the height is in the device's own units.
    // A font height of 16 gives lines of 20.
    const int lineHeight = p.fontMetrics().height() * 5 / 4;
    const int gap = p.fontMetrics().averageCharWidth() / 2;
    int y = 0;
    auto line = [&](const QStringList& texts, bool bold) {
        // The page is changed before a line that would no longer fit. On a page 100 high with
        // lines of 20, five lines bring y to 100, and the sixth starts a new page.
        if (y + lineHeight > pageHeight) {
            device.newPage();
            y = 0;
        }
        // The weight is set for each line, since the painter would otherwise keep the bold font of
        // the titles for the records.
        QFont f = p.font();
        f.setBold(bold);
        p.setFont(f);
        for (int i = 0; i < texts.size(); ++i)
            p.drawText(QRect(i * columnWidth, y, columnWidth - gap, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       texts[i]);
        p.drawLine(0, y + lineHeight - 1, pageWidth, y + lineHeight - 1);
        y += lineHeight;
    };
    line(titles, true);
    // Also covers a missing or closed data set, for which no fields were collected; WalkRecords
    // must not be called without an open one.
    if (fields.isEmpty()) return;
    WalkRecords([&] {
        QStringList texts;
        for (data::Field* f : fields) texts << f->DisplayText();
        line(texts, false);
    });
}

void TZPXDBGrid::PrintToPdf(const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageOrientation(QPageLayout::Landscape);
    // Set before painting, because the page size in units and the font measures both depend on it.
    writer.setResolution(96);
    PaintPrintColumns(writer);
}

void TZPXDBGrid::ShowPrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Tabelle"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Druckvorschau"));
    // The preview asks for the pages again when it needs them anew, for instance after a change of
    // the paper format, and the records are walked each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pages) {
        try {
            PaintPrintColumns(*pages);
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
        }
    });
    preview.exec();
}

// Moves a shown column within the full list while hidden columns keep their places. With A, B
// hidden, C and D, moving A from 0 to 2 turns the shown order into C, D, A and the list into C, B,
// D, A.
void TZPXDBGrid::ColumnMoved(int from, int to)
{
    data::DataSet* ds = DataSet();
    QList<TZPGridColumn> columns = EffectiveColumns();
    QList<int> shown; // positions in the list of the columns on the screen
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].Visible && ds && ds->FindField(columns[i].FieldName)) shown << i;
    if (from == to || from < 0 || to < 0 || from >= shown.size() || to >= shown.size()) return;
    QList<TZPGridColumn> onScreen;
    for (int k = 0; k < shown.size(); ++k) {
        TZPGridColumn c = columns[shown[k]];
        // The rebuild sets widths from the list, so the widths on the screen are noted first.
        c.Width = columnWidth(k);
        onScreen << c;
    }
    onScreen.move(from, to);
    // The list places of shown columns are refilled in the new order; the others are not touched.
    for (int k = 0; k < shown.size(); ++k) columns[shown[k]] = onScreen[k];
    SetColumns(columns);
}

// Remembers a width the user has dragged: in the explicit list if there is one, otherwise in
// m_userWidths, where EffectiveColumns finds it. Resizes during a Rebuild are ignored.
void TZPXDBGrid::SectionResized(int column, int width)
{
    data::Field* f = ColumnField(column);
    if (m_rebuilding || !f) return;
    if (m_columns.isEmpty()) {
        m_userWidths[f->FieldName().toUpper()] = width;
        return;
    }
    for (TZPGridColumn& c : m_columns)
        if (c.FieldName.compare(f->FieldName(), Qt::CaseInsensitive) == 0) c.Width = width;
}

// ------------------------------------------------------------------------------------------ filler menu

QMenu* TZPXDBGrid::CreateDefaultFillerMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("DefaultFillerMenu"));
    auto add = [&](const char* name, const QString& caption, void (TZPXDBGrid::*run)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        // The member function is called through a wrapper that shows its errors.
        connect(a, &QAction::triggered, this, [this, run] {
            try {
                (this->*run)();
            } catch (const std::exception& e) {
                ShowZPControlError(zpcontrols::ExceptionText(e));
            }
        });
    };
    add("SPALTEN", QStringLiteral("Sichtbare Spalten festlegen"), &TZPXDBGrid::ShowColumnsDialog);
    add("DRUCKSPALTEN", QStringLiteral("Druckbare Spalten festlegen"), &TZPXDBGrid::ShowPrintColumnsDialog);
    add("VORANSICHT", QStringLiteral("Tabelle drucken"), &TZPXDBGrid::ShowPrintPreview);
    return menu;
}

QMenu* TZPXDBGrid::FillerMenu() const
{
    return m_fillerMenu;
}

// Null brings back the grid's own menu. The grid does not take ownership of another menu, so it
// watches for its end.
void TZPXDBGrid::SetFillerMenu(QMenu* menu)
{
    if (!menu) menu = m_defaultFillerMenu;
    m_fillerMenu = menu;
    if (menu != m_defaultFillerMenu)
        connect(menu, &QObject::destroyed, this, [this, menu] {
            // The comparison matters when menus were changed in between: the end of an earlier
            // menu must not displace the present one.
            if (!m_destroying && m_fillerMenu == menu) m_fillerMenu = m_defaultFillerMenu;
        });
}

void TZPXDBGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // the menu of the empty area below the rows
    if (indexAt(viewport()->mapFromGlobal(event->globalPos())).isValid() || !m_fillerMenu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    m_fillerMenu->popup(event->globalPos());
}

// ------------------------------------------------------------------------------------------- totals

void TZPXDBGrid::SetShowTotals(bool on)
{
    m_showTotals = on;
    UpdateTotals();
}

// The rule supplies the texts of all columns in place of the built-in sums and counts; an empty
// rule brings those back.
void TZPXDBGrid::SetTotalsRule(TTotalsRule rule)
{
    m_totalsRule = std::move(rule);
    UpdateTotals();
}

QString TZPXDBGrid::TotalText(int column) const
{
    // The list is empty while totals are off or the data set is closed, and a rule may return
    // fewer texts than there are columns; such cells stay blank.
    return column >= 0 && column < m_totals.size() ? m_totals[column] : QString();
}

void TZPXDBGrid::SetFixedColor(const QColor& color)
{
    QPalette pal = horizontalHeader()->palette();
    pal.setColor(QPalette::Button, color);
    horizontalHeader()->setPalette(pal);
    verticalHeader()->setPalette(pal);
}

// Works out one text for each shown column, by the rule if there is one, otherwise as sums or
// counts. With relayout false the grid is laid out again only if the totals row appears or
// disappears.
void TZPXDBGrid::UpdateTotals(bool relayout)
{
    m_totals.clear();
    data::DataSet* ds = DataSet();
    if (m_showTotals && ds && ds->Active() && m_totalsRule) {
        m_totals = m_totalsRule(*this);
    } else if (m_showTotals && ds && ds->Active()) {
        QList<bool> numeric;
        QList<Currency> sums;
        for (int c = 0; c < ColumnCount(); ++c) {
            const data::FieldType t = ColumnField(c)->DataType();
            numeric << (t == data::FieldType::Currency || t == data::FieldType::BCD || t == data::FieldType::Float ||
                        t == data::FieldType::Integer || t == data::FieldType::SmallInt ||
                        t == data::FieldType::LargeInt);
            sums << Currency();
        }
        // Goes over the view by index, without moving the cursor. A record being inserted is not
        // in the view count and enters the sums once it is posted.
        for (int row = 0; row < ds->ViewCount(); ++row) {
            data::DataSet::RecordScope scope(*ds, row);
            for (int c = 0; c < ColumnCount(); ++c)
                if (numeric[c] && !ColumnField(c)->IsNull())
                    sums[c] = sums[c] + Currency::fromDouble(ColumnField(c)->Value().toDouble());
        }
        for (int c = 0; c < ColumnCount(); ++c) {
            // The count takes precedence over a sum, so a numeric column marked for counting shows
            // the number of records.
            if (m_model->ColumnCounted(c)) {
                m_totals << QString::number(ds->ViewCount());
                continue;
            }
            if (!numeric[c]) {
                m_totals << QString();
                continue;
            }
            const data::FieldType t = ColumnField(c)->DataType();
            const bool whole = t == data::FieldType::Integer || t == data::FieldType::SmallInt ||
                               t == data::FieldType::LargeInt;
            // Integer columns are shown without decimals, other numeric ones with two decimals and
            // no currency symbol.
            m_totals << (whole ? QString::number(qint64(sums[c].toDouble())) : sums[c].format(2, Currency::Symbol::None));
        }
    }
    // Laying the grid out measures every title; the totals row changes the layout only when it is
    // switched on or off, not when its values change (a bulk run changes them row by row).
    const bool switched = m_totalsBar->isHidden() == m_showTotals;
    // The comparison above has to come before this call, which changes isHidden. A hidden bar with
    // totals on, or a visible one with totals off, means switched.
    m_totalsBar->setVisible(m_showTotals);
    if (relayout || switched) updateGeometries();
    m_totalsBar->update();
}

void TZPXDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The table view can lay itself out during construction, before the bar exists.
    if (!m_totalsBar) return;
    // the table view sets the margins for its headers; the totals row takes its own at the bottom
    const QMargins m = viewportMargins();
    const int h = m_showTotals ? verticalHeader()->defaultSectionSize() : 0;
    // Set only when it differs, since new margins resize the viewport and cause another layout.
    if (m.bottom() != h) setViewportMargins(m.left(), m.top(), m.right(), h);
    if (!m_showTotals) return;
    const QRect vp = viewport()->geometry();
    // QRect's bottom is the last line inside the rectangle, hence the 1: a viewport from 20 with a
    // height of 100 ends at 119, and the bar starts at 120.
    m_totalsBar->setGeometry(frameWidth(), vp.bottom() + 1, width() - 2 * frameWidth(), h);
}

void TZPXDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
}

void TZPXDBGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
}

void TZPXDBGrid::mousePressEvent(QMouseEvent* event)
{
    // The table view handles the press first and moves the data set through currentChanged, so
    // OnCellClick can read the clicked record.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && OnCellClick) {
        try {
            OnCellClick(index.column());
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
        }
    }
}

// ============================================================================================ TZPDBGrid

TZPDBGrid::TZPDBGrid(QWidget* parent) : TZPXDBGrid(parent)
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("ExMenu"));
    auto add = [this](const char* name, const QString& caption, std::function<void()> run) {
        QAction* a = m_contextMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [run = std::move(run)] {
            try {
                run();
            } catch (const std::exception& e) {
                ShowZPControlError(zpcontrols::ExceptionText(e));
            }
        });
    };
    SetEditable(true);
    add("PRINT", QStringLiteral("Tabelle drucken"), [this] { ShowPrintPreview(); });
    add("EXPORT", QStringLiteral("Tabelle exportieren"), [this] { ExportToFile(); });
    add("SELECTALL", QStringLiteral("Alles markieren"), [this] { SelectAll(); });
    add("UNSELECTALL", QStringLiteral("Markierung aufheben"), [this] { ClearSelection(); });
    add("CUSTOMIZE", QStringLiteral("Spalten anpassen"), [this] { ShowColumnsDialog(); });
    add("SAVELAYOUT", QStringLiteral("Layout speichern"), [this] {
        // Without a storage the entry does nothing; the same holds for loading.
        if (m_layoutStorage) SaveLayout(*m_layoutStorage);
    });
    add("LOADLAYOUT", QStringLiteral("Layout laden"), [this] {
        if (m_layoutStorage) LoadLayout(*m_layoutStorage);
    });
}

// One function shared by all grids of the program, returned by reference so that it can be set.
// While it is empty, ExportToFile shows a message box instead.
std::function<void(const QString&)>& TZPDBGrid::InformationBox()
{
    static std::function<void(const QString&)> box;
    return box;
}

void TZPDBGrid::ExportToFile(const QString& FileName)
{
    // The name comes from the argument, then from ExportFileName, then from a fixed name in the
    // program's folder. OnGetFilename is asked last and may change any of them.
    QString name = FileName;
    if (name.isEmpty()) name = ExportFileName;
    if (name.isEmpty()) name = GetProgramPath() + QStringLiteral("DataExport.Dat");
    if (OnGetFilename) OnGetFilename(1, name);
    QString separator;
    switch (ExportDelimiter) {
    case TExportDelimiter::Pipe:
        separator = QStringLiteral("|");
        break;
    case TExportDelimiter::Comma:
        separator = QStringLiteral(",");
        break;
    case TExportDelimiter::Quote:
        separator = QStringLiteral("\"");
        break;
    case TExportDelimiter::Semicolon:
        separator = QStringLiteral(";");
        break;
    }
    WriteExportFile(name, separator);
    const QString text = QStringLiteral("Tabelle wurde exportiert in Datei: ") + name;
    if (InformationBox())
        InformationBox()(text);
    else
        QMessageBox::information(this, ApplicationTitle(), text);
}

namespace {
// Types whose values are quoted when ExportWithLiteral is on. Other types are quoted only if
// needsExportQuotes finds a reason in the value itself.
bool quotedExportType(data::FieldType t)
{
    switch (t) {
    case data::FieldType::String:
    case data::FieldType::Date:
    case data::FieldType::Time:
    case data::FieldType::DateTime:
    case data::FieldType::Blob:
    case data::FieldType::Memo:
        return true;
    default:
        return false;
    }
}

// A value holding the separator, a double quote or a line break would split its line for a reader of
// delimited files: it is quoted whatever its type and ExportWithLiteral. A double quote as separator
// cannot be quoted against.
bool needsExportQuotes(const QString& value, const QString& separator)
{
    return separator != QLatin1String("\"") &&
           ((!separator.isEmpty() && value.contains(separator)) || value.contains(u'"') ||
            value.contains(u'\r') || value.contains(u'\n'));
}

QString exportItem(QString value, bool quoted)
{
    if (!quoted) return value;
    // doubled, so that a reader of delimited files gets the value back unchanged
    value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    // The value a"b becomes "a""b".
    return u'"' + value + u'"';
}
} // namespace

// Exports the columns shown on the screen, in their order, with a title line first and then all
// records of the data set, selected or not. Afterwards the data set stands on its first record,
// also after an error.
void TZPDBGrid::WriteExportFile(const QString& FileName, const QString& Separator)
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    QList<data::Field*> fields;
    for (int c = 0; c < ColumnCount(); ++c) fields << ColumnField(c);
    QStringList lines;
    QStringList header;
    for (data::Field* f : fields)
        header << exportItem(f->DisplayName(), needsExportQuotes(f->DisplayName(), Separator));
    lines << header.join(Separator);
    ds->DisableControls();
    try {
        ds->First();
        while (!ds->Eof()) {
            QStringList items;
            for (data::Field* f : fields) {
                // The plain value is written, not the formatted text shown in the grid.
                const QString value = f->AsString();
                items << exportItem(value, (ExportWithLiteral && quotedExportType(f->DataType())) ||
                                               needsExportQuotes(value, Separator));
            }
            lines << items.join(Separator);
            ds->Next();
        }
        // With an empty file name the records are walked, but nothing is written.
        if (!FileName.isEmpty()) {
            QByteArray bytes;
            for (const QString& line : lines) bytes += CodePage::toWindows1252(line) + "\r\n";
            // QSaveFile writes beside the target and replaces it on commit, so a failed export
            // leaves an existing file as it was.
            QSaveFile file(FileName);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                throw data::EDatabaseError(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(FileName));
        }
    } catch (...) {
        ds->First();
        ds->EnableControls();
        throw;
    }
    ds->First();
    ds->EnableControls();
}

// Lists the numbers of the selected records in record order, not in the order of selecting. Each
// adds a blank, its number, a blank and a comma; records 3 and 7 give " 3 , 7 " once the last
// comma is cut off. Without a selection the text is empty.
QString TZPDBGrid::GetSelectedRecNos()
{
    data::DataSet* ds = DataSet();
    if (!MultiSelect() || !ds || !ds->Active() || ds->IsEmpty() || SelectedBookmarks().isEmpty()) return {};
    QString result;
    ds->DisableControls();
    const data::Bookmark mark = ds->GetBookmark();
    ds->First();
    while (!ds->Eof()) {
        if (SelectedBookmarks().contains(ds->GetBookmark()))
            result += QStringLiteral(" %1 ,").arg(ds->RecNo());
        ds->Next();
    }
    ds->GotoBookmark(mark);
    ds->EnableControls();
    result.chop(1);
    return result;
}

void TZPDBGrid::mousePressEvent(QMouseEvent* event)
{
    data::DataSet* ds = DataSet();
    const QModelIndex target = indexAt(event->position().toPoint());
    // Noted before the base class handles the press, which moves the current cell to the clicked
    // row.
    const int previousRow = currentIndex().isValid() ? currentIndex().row() : -1;
    TZPXDBGrid::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !ds || !ds->Active() || !target.isValid() || previousRow < 0) return;
    const int distance = target.row() - previousRow;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (distance == 0) {
        // A click on the row that is already current takes it out of the selection; with Shift
        // held it stays.
        if (!(mods & Qt::ShiftModifier)) SetCurrentRowSelected(false);
        return;
    }
    if (!(mods & Qt::ShiftModifier) || !MultiSelect()) return;
    ds->DisableControls();
    try {
        // Shift alone starts a new selection with the clicked record; with Ctrl as well, the range
        // is added to what is selected.
        if (!(mods & Qt::ControlModifier)) {
            SelectedList().clear();
            SelectedList().append(ds->GetBookmark());
        }
        // The data set already stands on the clicked record, so the range is walked back to the
        // former one. From row 2 to row 5 the distance is 3: three steps of -1 add rows 4, 3 and
        // 2, and MoveBy(3) returns to row 5.
        const int step = distance > 0 ? -1 : 1;
        for (int i = 0; i < std::abs(distance); ++i) {
            ds->MoveBy(step);
            const data::Bookmark b = ds->GetBookmark();
            if (!SelectedList().contains(b)) SelectedList().append(b);
        }
        ds->MoveBy(distance);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    UpdateSelectedRows();
}

void TZPDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The cell under the mouse is the one reported, once; the title row has its own event.
    const QModelIndex target = indexAt(event->position().toPoint());
    // Calls the table view directly and skips TZPXDBGrid's version, which would call OnDblClick as
    // well and so report the click twice.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !target.isValid()) return;
    try {
        if (OnCellDblClick) OnCellDblClick(target.column());
        if (OnDblClick) OnDblClick();
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
    }
}

void TZPDBGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Replaces the base grid's behaviour everywhere, over cells and empty area alike, so the
    // filler menu does not open here by a right click.
    m_contextMenu->popup(event->globalPos());
}

void TZPDBGrid::ColumnMoved(int from, int to)
{
    // The list has its new order before OnCustomize runs, so a handler can store the layout at
    // once.
    TZPXDBGrid::ColumnMoved(from, to);
    if (OnCustomize) OnCustomize();
}

// ====================================================================================== in-place editor

TZPDBInplaceEdit::TZPDBInplaceEdit(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text is a value for the cell and must not become a new entry of the list.
    setInsertPolicy(QComboBox::NoInsert);
}

// With entries the user can only choose among them; an empty list turns the box into a plain text
// field. Clearing m_lookupField makes the delegate write the text and not a key.
void TZPDBInplaceEdit::SetPickList(const QStringList& items, int dropDownRows)
{
    m_lookupField = nullptr;
    clear();
    addItems(items);
    setEditable(items.isEmpty());
    setMaxVisibleItems(std::max(1, dropDownRows));
}

namespace {
// Splits a list such as Nr; Filiale into trimmed names and drops empty parts.
QStringList keyNames(const QString& list)
{
    QStringList names;
    for (const QString& n : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) names << n.trimmed();
    return names;
}
} // namespace

// Fills the box from the field's lookup data set: each entry shows the result field and carries
// the record's key values, from which WriteLookupKey later sets the record's own key fields. If
// the lookup is incomplete or closed, the box stays empty and nothing can be chosen or written.
void TZPDBInplaceEdit::SetLookupField(data::Field* field, int dropDownRows)
{
    m_lookupField = field;
    clear();
    setEditable(false);
    setMaxVisibleItems(std::max(1, dropDownRows));
    data::DataSet* lookup = field ? field->LookupDataSet() : nullptr;
    data::DataSet* ds = field ? field->DataSet() : nullptr;
    if (!lookup || !lookup->Active() || !ds) return;
    const QStringList lookupKeys = keyNames(field->LookupKeyFields());
    const QStringList ownKeys = keyNames(field->KeyFields());
    data::Field* result = lookup->FindField(field->LookupResultField());
    // Lookup keys and own keys are paired by position, so both lists need the same length.
    if (!result || lookupKeys.isEmpty() || lookupKeys.size() != ownKeys.size()) return;
    QVariantList current;
    for (const QString& k : ownKeys)
        if (data::Field* f = ds->FindField(k)) current << f->Value();
    // the lookup data set is walked without moving its controls and left on its record
    lookup->DisableControls();
    const data::Bookmark mark = lookup->GetBookmark();
    int chosen = -1;
    try {
        lookup->First();
        while (!lookup->Eof()) {
            QVariantList key;
            for (const QString& k : lookupKeys) key << lookup->FieldByName(k)->Value();
            // count() is the place the entry added next will get. If several records have the
            // current key, the last one is chosen.
            if (key == current) chosen = count();
            addItem(result->DisplayText(), key);
            lookup->Next();
        }
        if (lookup->BookmarkValid(mark)) lookup->GotoBookmark(mark);
    } catch (...) {
        lookup->EnableControls();
        throw;
    }
    lookup->EnableControls();
    // Also needed when nothing matches: a box that is not editable picks its first entry by itself
    // when filled, and -1 undoes that.
    setCurrentIndex(chosen);
}

QVariantList TZPDBInplaceEdit::ChosenKey() const
{
    return currentIndex() >= 0 ? currentData().toList() : QVariantList();
}

// Writes the chosen entry's key values into the record's key fields. All fields are checked before
// the first is written, so a key of several fields is not left half changed by a field that cannot
// be written. False means that nothing was written.
bool TZPDBInplaceEdit::WriteLookupKey()
{
    data::DataSet* ds = m_lookupField ? m_lookupField->DataSet() : nullptr;
    const QVariantList key = ChosenKey();
    if (!ds || key.isEmpty()) return false;
    QList<data::Field*> targets;
    for (const QString& k : keyNames(m_lookupField->KeyFields())) {
        data::Field* f = ds->FindField(k);
        if (!f || f->ReadOnly() || f->Calculated() || f->Lookup() || !ds->CanModify()) return false;
        targets << f;
    }
    if (targets.size() != key.size()) return false;
    bool same = true;
    for (int i = 0; i < targets.size(); ++i) same = same && targets[i]->Value() == key[i];
    // Choosing the present key again counts as done, without putting the data set into edit state.
    if (same) return true;
    if (ds->State() == data::DataSetState::Browse) ds->Edit();
    // Edit need not have led to an edit state, and values may be set only in one.
    if (ds->State() != data::DataSetState::Edit && ds->State() != data::DataSetState::Insert) return false;
    for (int i = 0; i < targets.size(); ++i) targets[i]->SetValue(key[i]);
    return true;
}

namespace {
class TZPDBGridDelegate : public QStyledItemDelegate
{
public:
    explicit TZPDBGridDelegate(TZPDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new TZPDBInplaceEdit(parent);
        editor->setObjectName(QStringLiteral("InplaceEdit"));
        // Used when the column is not found in the list; otherwise its own number of rows applies.
        int rows = 7;
        for (const TZPGridColumn& c : m_grid->EffectiveColumns())
            if (data::Field* f = m_grid->ColumnField(index.column());
                f && c.FieldName.compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                rows = c.DropDownRows;
        data::Field* field = m_grid->ColumnField(index.column());
        // A lookup that fails to load is reported, and the editor still opens with what it has,
        // since the view expects a widget.
        try {
            if (field && field->Lookup())
                editor->SetLookupField(field, rows);
            else
                editor->SetPickList(m_grid->PickList(index.column()), rows);
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* e = static_cast<TZPDBInplaceEdit*>(editor);
        if (e->LookupField()) return; // the list chose the current key when it was filled
        const QString text = index.data(Qt::EditRole).toString();
        // In a fixed list the text is looked up; a value that is not among the entries gives -1
        // and no choice.
        if (e->isEditable())
            e->setEditText(text);
        else
            e->setCurrentIndex(e->findText(text));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* e = static_cast<TZPDBInplaceEdit*>(editor);
        if (e->LookupField()) {
            try {
                // A lookup cell has no value of its own to set, so its key fields are written
                // directly and the model's setData is bypassed.
                e->WriteLookupKey();
            } catch (const std::exception& ex) {
                ShowZPControlError(zpcontrols::ExceptionText(ex));
            }
            return;
        }
        const QString text = e->currentText();
        // Unchanged text is not written, so opening and leaving a cell does not put the record
        // into edit state.
        if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Enter finishes the cell and becomes a Tab key of the grid (Shift: back), which goes on to the
        // next cell and from the last cell of a row to the next record
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                // The value must be committed before the editor is closed, because closing
                // discards it. NoHint leaves the move to the next cell to the Tab key sent below.
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                const bool back = key->modifiers() & Qt::ShiftModifier;
                QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, key->modifiers());
                // Sent to the grid, since the editor has just been closed; returning true keeps
                // Enter from being handled a second time.
                QCoreApplication::sendEvent(m_grid, &tab);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TZPDBGrid* m_grid;
};
} // namespace

// Switches editing on or off. The delegate is made once and kept when editing is switched off; the
// model's flags ask m_editable too, so a cell then refuses an editor however it is requested.
void TZPDBGrid::SetEditable(bool on)
{
    m_editable = on;
    if (!dynamic_cast<TZPDBGridDelegate*>(itemDelegate())) setItemDelegate(new TZPDBGridDelegate(this));
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

// The choices the column list gives for a shown column, found by field name because list positions
// and screen columns differ once a column is hidden. An empty result lets the editor take free
// text.
QStringList TZPDBGrid::PickList(int column) const
{
    data::Field* f = ColumnField(column);
    if (!f) return {};
    for (const TZPGridColumn& c : EffectiveColumns())
        if (c.FieldName.compare(f->FieldName(), Qt::CaseInsensitive) == 0) return c.PickList;
    return {};
}
