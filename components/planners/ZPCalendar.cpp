/*
 * Draws a year as a horizontally scrolling grid, with weekdays as rows and a block of seven
 * columns per month, and lets the user select, flag and drag days. Pixels become cells in cellAt,
 * cells become days in DayOfCell, and days become indexes in m_days, which holds the data. Clicks
 * and arrow keys go through moveTo, which lets selectCell apply the action and then places the
 * cursor if the cell holds a day. Drags carry the date as text, while drops are passed on to the
 * handlers, which decide what they mean. Changes made directly in m_days need a viewport update to
 * become visible.
 */
#include "components/planners/ZPCalendar.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Pixel sizes of the grid. The header and seven weekday rows take 22 + 7 * 18 = 148 pixels, so the
// height of 169 set in the constructor leaves 21 for the scroll bar and frame.
constexpr int kFixedColWidth = 29;
constexpr int kColWidth = 18;
constexpr int kHeaderHeight = 22;
constexpr int kRowHeight = 18;
// The blank a day number keeps to the edges of its cell.
constexpr int kDayGap = 2;
const QColor kNavy(0x00, 0x00, 0x80);

const char* const kShortDays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

} // namespace

const char* const TZPCalendar::kDragMimeType = "application/x-ruvexa-kalendertag";

// Reads the payload that mouseMoveEvent writes, such as "2024-03-01|61". The outputs count only
// when the result is true, because an invalid date has already overwritten them by then. The index
// is not checked against the date, and text that is no number gives 0.
bool TZPCalendar::DragDay(const QMimeData& Data, QDate& Datum, int& DayIndex)
{
    if (!Data.hasFormat(QLatin1String(kDragMimeType))) return false;
    const QStringList teile = QString::fromLatin1(Data.data(QLatin1String(kDragMimeType))).split(u'|');
    if (teile.size() != 2) return false;
    Datum = QDate::fromString(teile[0], Qt::ISODate);
    DayIndex = teile[1].toInt();
    return Datum.isValid();
}

TZPCalendar::TZPCalendar(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and OnShowComment would
    // stay silent when the pointer just passes over the days.
    viewport()->setMouseTracking(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    resize(400, 169);
    horizontalScrollBar()->setSingleStep(1);
    // The year is unchanged here, so this clears nothing and only puts the cursor on 1 January.
    SetYear(m_days.Year());
}

void TZPCalendar::SetYear(int year)
{
    // Another year drops the flags and labels in m_days, so even a call meant only to navigate can
    // discard data.
    m_days.SetYear(year);
    // rows 1..7 are Monday..Sunday
    placeCursor(1, QDate(year, 1, 1).dayOfWeek());
    viewport()->update();
}

int TZPCalendar::colWidth() const
{
    // A screen too narrow for the whole year at the full width narrows the week columns first, down to
    // what a two-digit day still needs; only below that the calendar scrolls.
    const int schmalste = fontMetrics().horizontalAdvance(QStringLiteral("30")) + 1;
    // Column 0 has its own fixed width, so the remaining pixels are shared among the other
    // columns.
    const int passend = (viewport()->width() - kFixedColWidth) / (kColCount - 1);
    // The inner minimum keeps the lower bound from passing the upper one with a large font, which
    // qBound does not allow. If "30" is 12 pixels wide, the bounds are 13 and 18: a share of 25
    // gives 18, a share of 9 gives 13. The result is at least 1, so other methods can divide by
    // it.
    return qBound(qMin(schmalste, kColWidth), passend, kColWidth);
}

// The scroll bar counts whole columns, not pixels. Value 0 shows column 1 first, since column 0
// with the weekday names stays in place.
int TZPCalendar::leftCol() const
{
    return 1 + horizontalScrollBar()->value();
}

void TZPCalendar::updateScrollRange()
{
    // At least one column counts as visible, so a very narrow viewport still gets a usable range
    // and page step.
    const int visible = qMax(1, (viewport()->width() - kFixedColWidth) / colWidth());
    horizontalScrollBar()->setRange(0, qMax(0, kColCount - 1 - visible));
    horizontalScrollBar()->setPageStep(visible);
}

// Scrolls just far enough. With 20 visible columns and column 1 at the left, column 25 sets the
// value to 25 - 20 = 5, which shows columns 6 to 25. The weekday column needs no scrolling and is
// ignored.
void TZPCalendar::ensureVisible(int col)
{
    if (col < 1) return;
    const int visible = qMax(1, (viewport()->width() - kFixedColWidth) / colWidth());
    if (col < leftCol())
        horizontalScrollBar()->setValue(col - 1);
    else if (col >= leftCol() + visible)
        horizontalScrollBar()->setValue(col - visible);
}

void TZPCalendar::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void TZPCalendar::scrollContentsBy(int, int)
{
    // Everything is painted again instead of shifting the pixels, because the weekday column must
    // not move with the weeks.
    viewport()->update();
}

QFont TZPCalendar::DayFont() const
{
    // Two digits keep a blank on either side, so that the days of neighbouring weeks never read as one
    // number ("12" "19" "26", not "121926") however narrow the week columns are.
    QFont f = font();
    // At the full width this leaves 18 - 2 * 2 = 14 pixels for the two digits.
    const int platz = colWidth() - 2 * kDayGap;
    for (int i = 0; i < 16 && QFontMetrics(f).horizontalAdvance(QStringLiteral("30")) > platz; ++i) {
        // A font whose size was set in pixels reports a point size of -1, so it is shrunk by
        // pixels in the other branch. Both branches stop at a smallest size, even if the digits
        // are still too wide.
        if (f.pointSizeF() > 0) {
            if (f.pointSizeF() <= 5) break;
            f.setPointSizeF(f.pointSizeF() - 0.5);
        } else {
            if (f.pixelSize() <= 7) break;
            f.setPixelSize(f.pixelSize() - 1);
        }
    }
    return f;
}

// Row 3 starts at 22 + 2 * 18 = 58; with column 3 at the left and a width of 18, column 5 starts
// at 29 + 2 * 18 = 65. Columns scrolled out to the left give an empty rectangle, which paintCell
// skips. Columns beyond the right edge still get their position.
QRect TZPCalendar::CellRect(int col, int row) const
{
    const int y = row == 0 ? 0 : kHeaderHeight + (row - 1) * kRowHeight;
    const int h = row == 0 ? kHeaderHeight : kRowHeight;
    if (col == 0) return QRect(0, y, kFixedColWidth, h);
    if (col < leftCol()) return QRect();
    return QRect(kFixedColWidth + (col - leftCol()) * colWidth(), y, colWidth(), h);
}

// The inverse of CellRect: x = 65, y = 58 in the example there leads back to column 5, row 3. The
// header row and the weekday column count as cells too, so true does not mean that there is a day.
// On false the outputs may hold a position outside the grid.
bool TZPCalendar::cellAt(const QPoint& pos, int& col, int& row) const
{
    if (pos.x() < 0 || pos.y() < 0) return false;
    row = pos.y() < kHeaderHeight ? 0 : 1 + (pos.y() - kHeaderHeight) / kRowHeight;
    col = pos.x() < kFixedColWidth ? 0 : leftCol() + (pos.x() - kFixedColWidth) / colWidth();
    return row < kRowCount && col < kColCount;
}

int TZPCalendar::DayOfCell(int col, int row) const
{
    if (col < 1 || col >= kColCount || row < 1 || row >= kRowCount) return 0;
    const int week = (col - 1) % 7;
    // The seventh column of each block stays blank and separates the months. Six week columns are
    // enough, as a month of 31 days starting on a Sunday needs 6 + 31 = 37 of their 42 cells.
    if (week == 6) return 0;
    const int month = MonthOfCol(col);
    const int first = QDate(m_days.Year(), month, 1).dayOfWeek();
    // March 2024 starts on a Friday, so first is 5: row 5 of week 0 gives 0 + 5 - 5 + 1 = 1, and
    // row 7 of week 4 gives 28 + 7 - 5 + 1 = 31. Row 1 of week 0 gives -3 and is blank.
    const int day = 7 * week + row - first + 1;
    return day >= 1 && day <= DaysInMonth(month, m_days.Year()) ? day : 0;
}

int TZPCalendar::DayIndexOfCell(int col, int row) const
{
    const int day = DayOfCell(col, row);
    return day == 0 ? 0 : m_days.DayIndex(MonthOfCol(col), day);
}

QDate TZPCalendar::GetSelectedDate() const
{
    const int day = DayOfCell(m_col, m_row);
    return day == 0 ? QDate() : QDate(m_days.Year(), MonthOfCol(m_col), day);
}

void TZPCalendar::SetSelectedDate(const QDate& date)
{
    if (!date.isValid()) return;
    // Has to come before DayIndexOfDate, which throws for a date outside the current year.
    SetYear(date.year());
    const int index = m_days.DayIndexOfDate(date);
    const int firstCol = 1 + 7 * (date.month() - 1);
    for (int row = 1; row < kRowCount; ++row)
        for (int col = firstCol; col < firstCol + 7; ++col)
            if (DayIndexOfCell(col, row) == index) {
                placeCursor(col, row);
                if (OnFocusDay) OnFocusDay(date.month(), date.day());
                return;
            }
}

QDate TZPCalendar::DateAtPos(int x, int y) const
{
    int col = 0, row = 0;
    if (!cellAt(QPoint(x, y), col, row)) return QDate();
    const int day = DayOfCell(col, row);
    return day == 0 ? QDate() : QDate(m_days.Year(), MonthOfCol(col), day);
}

void TZPCalendar::LoadFromStream(QIODevice& stream)
{
    m_days.LoadFromStream(stream);
    viewport()->update();
}

void TZPCalendar::Clear()
{
    m_days.ClearDays();
    // ClearDays leaves the working-day entries in place, so they need a call of their own.
    m_days.ClearArbeitstage();
    viewport()->update();
}

void TZPCalendar::SetKehrtag(int Month, int Day, const TKehrtag& Kehrtag)
{
    m_days.SetKehrtag(Month, Day, Kehrtag);
    viewport()->update();
}

void TZPCalendar::SetArbeitstag(int Month, int Day, const TArbeitstag& Arbeitstag)
{
    m_days.SetArbeitstag(Month, Day, Arbeitstag);
    viewport()->update();
}

bool TZPCalendar::IsFeiertag(int Month, int Day) const
{
    return FeiertagCode(QDate(m_days.Year(), Month, Day)) > 0;
}

// A day that does not exist, such as 30 February, is not plannable. Only the flag, the holidays
// and the weekend count; the working-day entry is not consulted.
bool TZPCalendar::IsPlanbarerTag(int Month, int Day) const
{
    const QDate date(m_days.Year(), Month, Day);
    return date.isValid() && m_days.GetDayFlag(Month, Day) == 0 && !IsFeiertag(Month, Day) &&
           date.dayOfWeek() <= 5;
}

// Applies a click or key step to a cell and returns false for a cell without a day, which keeps
// the cursor off blanks. The handlers run before moveTo places the cursor, so GetSelectedDate
// still returns the previous day inside them; the arguments carry the new one.
bool TZPCalendar::selectCell(int col, int row, MouseMode mode)
{
    const int day = DayOfCell(col, row);
    if (day == 0) return false;
    const int month = MonthOfCol(col);
    const int index = m_days.DayIndex(month, day);
    switch (mode) {
    case ShiftMode: {
        // Setting the flag also removes the day's labels, which SetDayFlag does itself.
        m_days.SetDayFlag(month, day, m_days.GetDayFlag(month, day) == 0 ? 1 : 0);
        if (m_days.GetDayFlag(month, day) != 0) {
            // Only Art changes, so Monat and Nr of the entry survive.
            TArbeitstag entry = m_days.GetArbeitstag(month, day);
            entry.Art = 2;
            m_days.WriteArbeitstag(index, entry);
        }
        if (OnSelect) OnSelect(month, day);
        if (OnChanged) OnChanged();
        break;
    }
    case CtrlMode: {
        TArbeitstag entry = m_days.GetArbeitstag(month, day);
        // Any Art but 2 becomes 2, so an empty entry goes from 0 to 2 on the first click and to 1
        // on the second.
        entry.Art = entry.Art == 2 ? 1 : 2;
        m_days.WriteArbeitstag(index, entry);
        if (OnSelect) OnSelect(month, day);
        if (OnChanged) OnChanged();
        break;
    }
    case PlainMode:
        if (isVisible() && OnFocusDay) OnFocusDay(month, day);
        break;
    }
    return true;
}

void TZPCalendar::placeCursor(int col, int row)
{
    m_col = col;
    m_row = row;
    ensureVisible(col);
    viewport()->update();
}

void TZPCalendar::moveTo(int col, int row, MouseMode mode)
{
    // The arrow keys pass the neighbouring cell unchecked, so steps over the edge of the grid end
    // here. The blank column between two months also stops them, so Left and Right stay within a
    // month.
    if (col < 1 || col >= kColCount || row < 1 || row >= kRowCount) return;
    if (selectCell(col, row, mode)) placeCursor(col, row);
}

void TZPCalendar::mousePressEvent(QMouseEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    m_mouseMode = mods & Qt::ShiftModifier ? ShiftMode : mods & Qt::ControlModifier ? CtrlMode : PlainMode;
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position().toPoint();
    // A valid m_pressDate is what permits a drag in mouseMoveEvent. It is reset on every press and
    // set only by a plain left click, so Shift and Ctrl clicks cannot start one.
    m_pressDate = QDate();
    setFocus(Qt::MouseFocusReason);
    int col = 0, row = 0;
    const bool inCell = cellAt(m_pressPos, col, row);
    if (event->button() == Qt::LeftButton && inCell) {
        moveTo(col, row, m_mouseMode);
        if (m_mouseMode == PlainMode) m_pressDate = DateAtPos(m_pressPos.x(), m_pressPos.y());
    }
    // Runs after the cursor and the day have been updated, and for every button. A press outside
    // the grid is reported as -1, -1.
    if (OnMouseDown) OnMouseDown(inCell ? col : -1, inCell ? row : -1, mods);
}

void TZPCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    m_dragging = false;
    int col = 0, row = 0;
    const bool inCell = cellAt(event->position().toPoint(), col, row);
    if (OnMouseUp) OnMouseUp(inCell ? col : -1, inCell ? row : -1, event->modifiers());
}

void TZPCalendar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Three pixels of combined movement, such as 2 across and 1 down, separate a drag from a click
    // with an unsteady hand.
    if (m_pressed && (event->buttons() & Qt::LeftButton) && m_pressDate.isValid() && !m_dragging &&
        (pos - m_pressPos).manhattanLength() >= 3) {
        m_dragging = true;
        auto* data = new QMimeData;
        data->setData(QLatin1String(kDragMimeType), QStringLiteral("%1|%2")
                                                        .arg(m_pressDate.toString(Qt::ISODate))
                                                        .arg(m_days.DayIndexOfDate(m_pressDate))
                                                        .toLatin1());
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // Blocks until the drag ends. The drag object owns the data, and Qt deletes the drag
        // object itself, so nothing is freed here.
        drag->exec(Qt::MoveAction | Qt::CopyAction);
        // The release went to the drop target.
        m_pressed = false;
        m_dragging = false;
        return;
    }
    const QDate date = DateAtPos(pos.x(), pos.y());
    // The handler is called once per change of day, not for each move. Over a blank or header cell
    // it gets an invalid date, which tells it that no day is under the pointer.
    if (date != m_lastComment) {
        m_lastComment = date;
        if (OnShowComment) OnShowComment(date);
    }
}

void TZPCalendar::keyPressEvent(QKeyEvent* event)
{
    // Keys only move the cursor: the Shift or Ctrl of the last click must not flag the days passed.
    switch (event->key()) {
    case Qt::Key_Left:
        moveTo(m_col - 1, m_row, PlainMode);
        break;
    case Qt::Key_Right:
        moveTo(m_col + 1, m_row, PlainMode);
        break;
    case Qt::Key_Up:
        moveTo(m_col, m_row - 1, PlainMode);
        break;
    case Qt::Key_Down:
        moveTo(m_col, m_row + 1, PlainMode);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TZPCalendar::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(DayFont());
    for (int row = 0; row < kRowCount; ++row) {
        paintCell(p, 0, row, CellRect(0, row));
        for (int col = leftCol(); col < kColCount; ++col) {
            const QRect rect = CellRect(col, row);
            // Columns further right would start outside the viewport as well, so the row is
            // finished.
            if (rect.left() > viewport()->width()) break;
            paintCell(p, col, row, rect);
        }
    }
    // the month names over their six week columns
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(kNavy);
    for (int month = 1; month <= 12; ++month) {
        const int firstCol = 1 + 7 * (month - 1);
        // Computed directly because CellRect gives an empty rectangle for a first column that is
        // scrolled out. With column 3 at the left and a width of 18, January starts at 29 - 2 * 18
        // = -7 and is still partly visible.
        const int x = kFixedColWidth + (firstCol - leftCol()) * colWidth();
        const QRect band(x, 0, 6 * colWidth(), kHeaderHeight);
        if (band.right() < kFixedColWidth || band.left() > viewport()->width()) continue;
        p.save();
        // Keeps a partly scrolled name out of the corner above the weekday names. The saved state
        // ends the clipping again before the next month.
        p.setClipRect(QRect(kFixedColWidth, 0, viewport()->width(), kHeaderHeight));
        QString name = MonatName(month);
        if (!name.isEmpty()) name[0] = name[0].toUpper();
        p.drawText(band, Qt::AlignCenter, name);
        p.restore();
    }
    p.setPen(Qt::black);
    p.drawLine(0, kHeaderHeight - 1, viewport()->width(), kHeaderHeight - 1);
    if (hasFocus() && m_col >= leftCol()) {
        // The outline of drawRect reaches one pixel past the rectangle's width and height, so it
        // is made smaller to stay inside the cell.
        QRect cursor = CellRect(m_col, m_row).adjusted(0, 0, -1, -1);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cursor);
    }
}

void TZPCalendar::paintCell(QPainter& p, int col, int row, const QRect& rect)
{
    if (rect.isEmpty()) return;
    if (row == 0 || col == 0) {
        p.fillRect(rect, Qt::white);
        if (col == 0 && row > 0) {
            // The painter is shared by all cells, so the day font must be put back after the bold
            // weekday name.
            const QFont dayFont = p.font();
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.setPen(row >= 6 ? ColorHoliday : kNavy);
            p.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromLatin1(kShortDays[row - 1]));
            p.setFont(dayFont);
        }
        return;
    }
    const QColor base = viewport()->palette().color(QPalette::Base);
    const int day = DayOfCell(col, row);
    if (day == 0) {
        p.fillRect(rect, base);
        return;
    }
    const int month = MonthOfCol(col);
    QColor fontColor = palette().color(QPalette::WindowText);
    // Later tests override earlier ones: a holiday wins over a label or an entry, and Art 2 below
    // replaces the font colour even on weekends and holidays.
    if (row >= 6)
        fontColor = ColorHoliday;
    else if (m_days.HasKehrtag(month, day) || m_days.HasArbeitstag(month, day))
        fontColor = ColorKehrtag;
    if (IsFeiertag(month, day)) fontColor = ColorHoliday;
    QColor background = base;
    // The flag is tested before Art 2 because a Shift click sets both, and the day should then
    // show the selection colour.
    if (m_days.GetDayFlag(month, day) != 0) {
        background = ColorSelect;
    } else if (m_days.GetArbeitstag(month, day).Art == 2) {
        background = ColorFreeday;
        fontColor = ColorKehrtag;
    }
    p.fillRect(rect, background);
    p.setPen(fontColor);
    p.drawText(rect, Qt::AlignCenter, QString::number(day));
}

void TZPCalendar::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted without a look at the data, since Qt sends no move events to a widget that ignored
    // the enter event. The decision for each cell is made in dragMoveEvent.
    if (OnDragOver)
        event->accept();
    else
        event->ignore();
}

void TZPCalendar::dragMoveEvent(QDragMoveEvent* event)
{
    int col = 0, row = 0;
    // The handler may be asked about header cells or blanks too, as cellAt accepts them, and has
    // to refuse those itself.
    if (OnDragOver && event->mimeData() && cellAt(event->position().toPoint(), col, row) &&
        OnDragOver(*event->mimeData(), col, row))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TZPCalendar::dropEvent(QDropEvent* event)
{
    int col = 0, row = 0;
    if (!OnDragDrop || !event->mimeData() || !cellAt(event->position().toPoint(), col, row)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // OnDragOver is not asked again here, so the drop handler has to check the data and the cell
    // on its own, for example with DragDay and DayOfCell.
    OnDragDrop(*event->mimeData(), col, row);
}
