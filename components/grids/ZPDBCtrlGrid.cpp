/*
 * Shows several records of a data set in rows although just one set of controls exists. Layout
 * puts that live panel on the row of the current record and scrolls the rows; RefreshPanels then
 * walks the data set through the other visible records, takes a picture of the panel on each one
 * and returns to the start. Data set notices reach Layout through a link, and a flag holds off
 * those the walk itself causes. The derived grid adds the handling of keys, mouse, wheel and
 * dropped files, and free functions line up column captions and work out how many rows fit.
 */
#include "components/grids/ZPDBCtrlGrid.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPDragButton.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSizePolicy>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

// Passes data set events on to Layout. A changed field value or edit state is left out, so neither
// rebuilds the pictures.
class TDBCtrlGridLink : public data::DataLink
{
public:
    explicit TDBCtrlGridLink(TDBCtrlGrid* grid) : m_grid(grid) {}

protected:
    void ActiveChanged() override { m_grid->Layout(); }
    void LayoutChanged() override { m_grid->Layout(); }
    void DataSetChanged() override { m_grid->Layout(); }
    void DataSetScrolled() override { m_grid->Layout(); }
    void RecordChanged(data::Field*) override {}
    void EditingChanged() override {}

private:
    TDBCtrlGrid* m_grid;
};

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent) : QWidget(parent), m_link(std::make_unique<TDBCtrlGridLink>(this))
{
    // the live panel is the first child: the windows find it there
    m_panel = new TDBCtrlPanel(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_panel->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

TDBCtrlGrid::~TDBCtrlGrid()
{
    // Detached while the members that Layout uses still exist, since the link calls back into the
    // grid.
    m_link->SetDataSource(nullptr);
}

data::DataSource* TDBCtrlGrid::DataSource() const
{
    return m_link->DataSource();
}

void TDBCtrlGrid::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
    Layout();
}

data::DataSet* TDBCtrlGrid::DataSet() const
{
    return m_link->DataSet();
}

void TDBCtrlGrid::SetPanelHeight(int height)
{
    m_panelHeight = std::max(1, height);
    Layout();
}

void TDBCtrlGrid::SetRowCount(int count)
{
    m_rowCount = std::max(1, count);
    Layout();
}

void TDBCtrlGrid::SetPanelIndex(int index)
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active() || index < 0 || index >= m_rowCount) return;
    // RecNo counts from 1 and panels from 0: with m_top 10, panel 2 is record 13. A row beyond the
    // last record is ignored. m_panelIndex is left to Layout, which derives it from the data set.
    const int recNo = m_top + index + 1;
    if (recNo <= ds->ViewCount() && recNo != ds->RecNo()) ds->SetRecNo(recNo);
}

void TDBCtrlGrid::Layout()
{
    // Notices set off by the walk in RefreshPanels end here; otherwise each could start another
    // walk inside it.
    if (m_walking) return;
    data::DataSet* ds = DataSet();
    const int current = ds && ds->Active() ? ds->ActiveViewIndex() : -1;
    if (current >= 0) {
        // Scrolls no further than needed. With m_top 5 and 5 rows, current 12 gives m_top 8 and
        // panel 4; current 3 gives m_top 3 and panel 0.
        if (current < m_top) m_top = current;
        if (current >= m_top + m_rowCount) m_top = current - m_rowCount + 1;
        m_panelIndex = current - m_top;
    } else {
        m_top = 0;
        m_panelIndex = 0;
    }
    m_panel->setGeometry(0, m_panelIndex * m_panelHeight, width(), m_panelHeight);
    m_panel->setEnabled(current >= 0);
    RefreshPanels();
}

void TDBCtrlGrid::RefreshPanels()
{
    m_copies.clear();
    data::DataSet* ds = DataSet();
    // Where the picture stays null, paintEvent draws nothing: the live panel lies on the current
    // row, and rows past the last record are empty.
    for (int r = 0; r < m_rowCount; ++r) m_copies << QPixmap();
    // The walk moves the data set, so it runs only in Browse state; a refresh during an edit
    // leaves the other rows without pictures.
    if (!ds || !ds->Active() || ds->ActiveViewIndex() < 0 || ds->State() != data::DataSetState::Browse) {
        update();
        return;
    }
    // The controls show the record the data set stands on: each other panel is a picture taken while
    // the data set stood on its record.
    m_walking = true;
    const data::Bookmark mark = ds->GetBookmark();
    try {
        for (int r = 0; r < m_rowCount; ++r) {
            const int recNo = m_top + r + 1;
            if (recNo > ds->ViewCount()) break;
            if (r != m_panelIndex) {
                ds->SetRecNo(recNo);
                PaintPanel(r);
                m_copies[r] = m_panel->grab();
            }
        }
        ds->GotoBookmark(mark);
        // PaintPanel last ran for another record of the walk, so the live panel is set up again
        // for its own.
        PaintPanel(m_panelIndex);
    } catch (const std::exception& e) {
        m_walking = false;
        ShowZPControlError(zpcontrols::ExceptionText(e));
    }
    m_walking = false;
    update();
}

void TDBCtrlGrid::PaintPanel(int) {}

void TDBCtrlGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int r = 0; r < m_copies.size(); ++r)
        if (!m_copies[r].isNull()) p.drawPixmap(0, r * m_panelHeight, m_copies[r]);
}

void TDBCtrlGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Counts whole panels: y 130 at height 60 is panel 2. SetPanelHeight stores no less than 1, so
    // it cannot cause a division by zero.
    SetPanelIndex(int(event->position().y()) / m_panelHeight);
}

// ======================================================================================= TZPDBCtrlGrid

TZPDBCtrlGrid::TZPDBCtrlGrid(QWidget* parent) : TDBCtrlGrid(parent)
{
    AllowInsert = false;
    AllowDelete = false;
    // Keys that the panel's controls ignore climb to the panel, where eventFilter sees them.
    Panel()->installEventFilter(this);
}

void TZPDBCtrlGrid::SetAcceptDraggedFiles(bool on)
{
    m_acceptDraggedFiles = on;
    setAcceptDrops(on);
}

void TZPDBCtrlGrid::SetDeleteButton(TZPDeleteButton* button)
{
    m_deleteButton = button;
    if (button)
        connect(button, &QObject::destroyed, this, [this, button] {
            // The comparison keeps a button set later from being dropped when an earlier one is
            // destroyed.
            if (m_deleteButton == button) m_deleteButton = nullptr;
        });
}

void TZPDBCtrlGrid::PaintPanel(int row)
{
    // PanelIndex does not change during the walk, so the button is active on the current row and
    // inactive in the pictures.
    if (m_deleteButton) m_deleteButton->SetActive(row == PanelIndex());
    if (OnPaintCurrent) OnPaintCurrent(DataSet());
}

void TZPDBCtrlGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        event->ignore(); // the window saves with it
        return;
    }
    QWidget::keyPressEvent(event);
    if (!DataSet()) return;
    const bool ctrlOnly = event->modifiers() == Qt::ControlModifier;
    if (ctrlOnly && event->key() == Qt::Key_Insert && WantInsert) WantInsert(this);
    if (ctrlOnly && event->key() == Qt::Key_Delete && WantDelete) WantDelete(this);
}

bool TZPDBCtrlGrid::eventFilter(QObject* watched, QEvent* event)
{
    // keys of the panel's controls: Up and Down move a panel, F2 stays with the window
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto* e = static_cast<QKeyEvent*>(event);
        data::DataSet* ds = DataSet();
        if (ds && ds->Active() && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
            ds->MoveBy(e->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return TDBCtrlGrid::eventFilter(watched, event);
}

void TZPDBCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    TDBCtrlGrid::mousePressEvent(event);
    data::DataSet* ds = DataSet();
    // The base call has already moved to a clicked record, so a position still below the current
    // panel lies past the last one. At height 60, with three records and the third current in
    // panel 2, y 200 is outside because 3 * 60 < 200.
    m_clickOutside = (PanelIndex() + 1) * PanelHeight() < event->position().y() || !ds || !ds->Active() ||
                     ds->IsEmpty();
}

void TZPDBCtrlGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // the second press of a double click is a mouse-down of its own: it moves and sets the flag
    mousePressEvent(event);
    if (DataSet()) {
        try {
            if (m_clickOutside) {
                if (WantInsert) WantInsert(this);
            } else if (WantEdit)
                WantEdit(this);
        } catch (const std::exception& e) {
            ShowZPControlError(zpcontrols::ExceptionText(e));
        }
    }
    TDBCtrlGrid::mouseDoubleClickEvent(event);
}

void TZPDBCtrlGrid::wheelEvent(QWheelEvent* event)
{
    data::DataSet* ds = DataSet();
    // Moves one record per event, however far the wheel turned. The event is accepted in any case,
    // so a surrounding scroll area does not scroll as well.
    if (ds && ds->Active() && event->angleDelta().y() != 0) ds->MoveBy(event->angleDelta().y() < 0 ? 1 : -1);
    event->accept();
}

void TZPDBCtrlGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_acceptDraggedFiles && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TZPDBCtrlGrid::dropEvent(QDropEvent* event)
{
    if (!OnDropFile) return;
    QStringList files;
    // Web links are left out, so the handler can receive an empty list.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    OnDropFile(this, files);
    event->acceptProposedAction();
}

namespace {

// Moves the captions whenever a column or the captions row moves or changes its size.
class TZPColumnCaptions : public QObject
{
public:
    TZPColumnCaptions(QWidget* row, QList<std::pair<QLabel*, QPointer<QWidget>>> pairs)
        : QObject(row), m_row(row), m_pairs(std::move(pairs))
    {
        row->installEventFilter(this);
        for (const auto& [caption, column] : m_pairs)
            if (column) column->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // Both positions are measured from the window, so row and columns need no common parent
        // but must lie in the same window.
        const QPoint origin = m_row->mapTo(m_row->window(), QPoint());
        for (const auto& [caption, column] : m_pairs) {
            if (!column) continue;
            const int x = column->mapTo(column->window(), QPoint()).x() - origin.x();
            caption->setGeometry(x, 0, column->width(), m_row->height());
        }
    }

    QWidget* m_row;
    QList<std::pair<QLabel*, QPointer<QWidget>>> m_pairs;
};

} // namespace

void ZPColumnCaptions(QWidget* Row, QWidget* Panel, const QStringList& Columns)
{
    QList<std::pair<QLabel*, QPointer<QWidget>>> pairs;
    int height = 0;
    const QList<QLabel*> captions = Row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < captions.size(); ++i) {
        QLabel* caption = captions.at(i);
        // A label without a matching column still counts for the height but is not moved.
        height = std::max(height, caption->sizeHint().height());
        QWidget* column = i < Columns.size() ? Panel->findChild<QWidget*>(Columns.at(i)) : nullptr;
        if (!column) continue;
        column->setMinimumWidth(std::max(column->minimumSizeHint().width(), caption->sizeHint().width()));
        QSizePolicy policy = column->sizePolicy();
        // A hidden control keeps its room, so the columns beside it stay under their captions.
        policy.setRetainSizeWhenHidden(true);
        column->setSizePolicy(policy);
        pairs << std::pair{caption, QPointer<QWidget>(column)};
    }
    Row->setFixedHeight(height);
    // Owned by Row and deleted with it.
    new TZPColumnCaptions(Row, std::move(pairs));
}

void FitCtrlGridRows(TDBCtrlGrid* Grid, int Offset)
{
    if (!Grid || !Grid->parentWidget()) return;
    // Only whole rows count: height 500, offset 50 and panels of 60 give 7. Without room for one
    // row the old count stays.
    const int rows = (Grid->parentWidget()->height() - Offset) / Grid->PanelHeight();
    if (rows > 0) Grid->SetRowCount(rows);
}

void FitCtrlGridRowsHeight(TDBCtrlGrid* Grid, int Offset, int RowHeight)
{
    if (!Grid || !Grid->parentWidget() || RowHeight <= 0) return;
    // Divides by the given height instead of the panel's own, which is not changed.
    const int rows = (Grid->parentWidget()->height() - Offset) / RowHeight;
    if (rows > 0) Grid->SetRowCount(rows);
}
