#include "planning/employeecalendar/ZPDayPlanner.h"

#include "components/planners/Feiertage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// The pack reports every change of the selection; the calendar only wants to hear of a press that
// selected other cells, another item, or nothing where an item was selected.
class SelectionWatch
{
public:
    explicit SelectionWatch(TSPCustomPlanner* planner)
        : m_planner(planner), m_rect(planner->SelectedCellRect()), m_item(firstItem(planner))
    {
        m_planner->SetSelectionEventsBlocked(true);
    }
    ~SelectionWatch() { m_planner->SetSelectionEventsBlocked(false); }
    SelectionWatch(const SelectionWatch&) = delete;
    SelectionWatch& operator=(const SelectionWatch&) = delete;

    void Finish()
    {
        m_planner->SetSelectionEventsBlocked(false);
        const TSPPlanItem* now = firstItem(m_planner);
        const bool changed =
            m_planner->SelectedCellRect() != m_rect || (now && now != m_item) || (!now && m_item);
        if (changed && m_planner->OnSelectionChanged) m_planner->OnSelectionChanged(m_planner);
    }

private:
    static const TSPPlanItem* firstItem(TSPCustomPlanner* planner)
    {
        return planner->SelectedItems().isEmpty() ? nullptr : planner->SelectedItems().first();
    }
    TSPCustomPlanner* m_planner;
    QRect m_rect;
    const TSPPlanItem* m_item;
};

void runDblClickEvent(TSPCustomPlanner* planner, int area, const TSPCustomPlanner::TPlannerEvent& content,
                      const TSPCustomPlanner::TPlannerEvent& dayContent,
                      const TSPCustomPlanner::TPlannerEvent& header)
{
    if (area == caContent && content)
        content(planner);
    else if (area == caAllDayBand && dayContent)
        dayContent(planner);
    else if (area == caHeader && header)
        header(planner);
}

// The triangle of a scroll arrow in a box, pointing up or down.
void paintArrow(QPainter& painter, const QRect& box, bool up, const QColor& color)
{
    QPainterPath path;
    const int cx = box.center().x();
    if (up) {
        path.moveTo(cx - 4, box.bottom());
        path.lineTo(cx + 4, box.bottom());
        path.lineTo(cx, box.bottom() - 4);
    } else {
        path.moveTo(cx - 4, box.top());
        path.lineTo(cx + 4, box.top());
        path.lineTo(cx, box.top() + 4);
    }
    path.closeSubpath();
    painter.fillPath(path, color);
}

const TSPPlannerResource* resourceOf(TSPCustomPlanner* planner, int index)
{
    return index >= 0 && index < planner->Resources()->Count() ? planner->Resources()->Item(index) : nullptr;
}

} // namespace

// ----------------------------------------------------------------------------------- TZPDayPlanner

TZPDayPlanner::TZPDayPlanner(QWidget* parent) : TSPDayPlanner(parent) {}

void TZPDayPlanner::SetAllDayRowCount(int Value)
{
    // A band of many rows would leave no room for the day: at most one row per 33 pixels of height.
    const int shown = std::min(Value, height() / 33);
    m_allDayTopRow = std::clamp(m_allDayTopRow, 0, std::max(0, AllDayRowsNeeded() - std::max(1, shown)));
    TSPDayPlanner::SetAllDayRowCount(shown);
}

QRect TZPDayPlanner::BandItemRect(int Row, const QRect& ColumnBand)
{
    return QRect(ColumnBand.left() + 2,
                 (Row - m_allDayTopRow) * (AllDayRowHeight() + 6) + ColumnBand.top() + 2,
                 ColumnBand.width() - 4, AllDayRowHeight() + 4);
}

bool TZPDayPlanner::BandItemShown(const TSPDisplayItem& Item)
{
    return Item.Row >= m_allDayTopRow && Item.Rect.bottom() <= AllDayBandRect().bottom();
}

bool TZPDayPlanner::DayOff(int Column)
{
    const QDate day = ColumnDate(Column);
    const TSPPlannerResource* resource = resourceOf(this, ColumnResourceIndex(Column));
    return (resource && resource->IsHolidayDate(day)) || !IsArbeitstag(day);
}

void TZPDayPlanner::PaintAllDayBand(QPainter& Painter, int Column, const QRect& Rect)
{
    QColor fill = ActiveColor();
    if (DayOff(Column)) fill = HolidayColor().isValid() ? HolidayColor() : InactiveColor();
    Painter.fillRect(Rect, fill);
    const QDate day = ColumnDate(Column);
    if (CellSelected(day.startOfDay(), day.addDays(1).startOfDay(), ColumnResource(Column)) &&
        SelectedCellRect().top() == Rect.top())
        PaintSelectedCell(Painter, Rect);
    Painter.setPen(palette().color(QPalette::Mid));
    Painter.drawLine(Rect.topLeft(), Rect.bottomLeft());
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
    for (const TSPDisplayItem& d : BandItems(Column)) {
        if (d.Row < m_allDayTopRow) {
            m_moreAbove = true;
            continue;
        }
        if (d.Rect.bottom() > Rect.bottom()) {
            m_moreBelow = true;
            continue;
        }
        PaintItem(Painter, d.Item, d.Rect, true);
    }
}

void TZPDayPlanner::PaintTimeColumnBand(QPainter& Painter, const QRect& Rect)
{
    TSPDayPlanner::PaintTimeColumnBand(Painter, Rect);
    const QColor arrow = palette().color(QPalette::ButtonText);
    const int left = Rect.right() - 19;
    if (m_moreAbove) paintArrow(Painter, QRect(left, Rect.top() + 1, 20, 7), true, arrow);
    if (m_moreBelow) paintArrow(Painter, QRect(left, Rect.bottom() - 7, 20, 7), false, arrow);
}

void TZPDayPlanner::PaintGrid(QPainter& Painter, int Column, const QRect& Rect)
{
    const TSPPlannerResource* resource = resourceOf(this, ColumnResourceIndex(Column));
    const QColor fill = resource && resource->Color().isValid() ? resource->Color() : ActiveColor();
    PaintTimeSlots(Painter, Column, Rect, fill, !DayOff(Column));
    PaintColumnItems(Painter, Column, false);
}

TSPHit TZPDayPlanner::HitTest(const QPoint& Point)
{
    TSPHit hit = TSPDayPlanner::HitTest(Point);
    if (hit.Area != TSPHitArea::AllDayBand) return hit;
    hit.Item = nullptr;
    hit.ItemRect = QRect();
    for (auto it = m_display.rbegin(); it != m_display.rend(); ++it) {
        if (!it->AllDay || !it->Rect.contains(Point) || !BandItemShown(*it)) continue;
        hit.Item = it->Item;
        hit.ItemRect = it->Rect;
        break;
    }
    return hit;
}

void TZPDayPlanner::MousePress(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    const QRect band = AllDayBandRect();
    if (p.x() < TimeColumnWidth())
        m_clickArea = caTimeColumn;
    else if (p.y() <= HeaderRect().bottom())
        m_clickArea = caHeader;
    else if (p.y() <= band.bottom())
        m_clickArea = caAllDayBand;
    else
        m_clickArea = caContent;
    if (m_clickArea == caTimeColumn && p.x() >= TimeColumnWidth() - 20 && p.y() >= band.top() &&
        p.y() <= band.bottom()) {
        if (p.y() > band.bottom() - 8 && m_moreBelow) {
            ++m_allDayTopRow;
            Invalidate();
            return;
        }
        if (p.y() < band.top() + 8 && m_moreAbove) {
            --m_allDayTopRow;
            Invalidate();
            return;
        }
    }
    SelectionWatch watch(this);
    TSPDayPlanner::MousePress(Event);
    watch.Finish();
}

void TZPDayPlanner::DblClick(QMouseEvent* Event)
{
    TSPDayPlanner::DblClick(Event);
    runDblClickEvent(this, m_clickArea, OnContentDblClick, OnDayContentDblClick, OnHeaderDblClick);
}

void TZPDayPlanner::Layout()
{
    m_pixmapValid = false;
    TSPDayPlanner::Layout();
}

void TZPDayPlanner::DoSelectionChanged()
{
    m_pixmapValid = false;
    TSPDayPlanner::DoSelectionChanged();
}

void TZPDayPlanner::paintEvent(QPaintEvent*)
{
    EnsureLayout();
    const qreal ratio = devicePixelRatioF();
    if (!m_pixmapValid || m_pixmap.size() != size() * ratio) {
        if (m_pixmap.size() != size() * ratio) {
            m_pixmap = QPixmap(size() * ratio);
            m_pixmap.setDevicePixelRatio(ratio);
        }
        m_moreAbove = false;
        m_moreBelow = false;
        QPainter painter(&m_pixmap);
        painter.setFont(font());
        PaintView(painter);
        m_pixmapValid = true;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_pixmap);
    PaintMoveFeedback(p);
}

// --------------------------------------------------------------------------------- TZPMonthPlanner

TZPMonthPlanner::TZPMonthPlanner(QWidget* parent) : TSPMonthPlanner(parent) {}

void TZPMonthPlanner::SelectCellAt(const QPoint& Point)
{
    const int headerBottom = HeaderRect().bottom();
    TSPMonthPlanner::SelectCellAt(Point.y() <= headerBottom ? QPoint(Point.x(), headerBottom + 1) : Point);
}

void TZPMonthPlanner::PaintCell(QPainter& Painter, const TSPMonthCell& Cell)
{
    const TSPPlannerResource* resource = resourceOf(this, Cell.ResourceIndex);
    QColor fill = resource && resource->Color().isValid() ? resource->Color() : ActiveColor();
    if (!Cell.InMonth) fill = InactiveColor();
    if (resource && resource->IsHolidayDate(Cell.Date))
        fill = HolidayColor().isValid() ? HolidayColor() : InactiveColor();
    Painter.fillRect(Cell.Rect, fill);
    if (DaySelected(Cell.Date, Cell.ResourceIndex)) PaintSelectedCell(Painter, Cell.Rect);
    Painter.setPen(palette().color(QPalette::Mid));
    Painter.drawRect(Cell.Rect.adjusted(0, 0, -1, -1));
    Painter.setPen(palette().color(QPalette::Text));
    const int line = fontMetrics().height();
    const QRect text(Cell.Rect.left() + 3, Cell.Rect.top() + 1, Cell.Rect.width() - 6, line);
    const QStringList lines = CellLines(Cell.Date);
    for (int i = 0; i < lines.size(); ++i)
        Painter.drawText(text.translated(0, i * line), Qt::AlignLeft | Qt::AlignTop, lines[i]);
    PaintCellItems(Painter, Cell, true);
}

QStringList TZPMonthPlanner::CellLines(const QDate& Day)
{
    return {QString::number(Day.day()), FeiertagName(FeiertagCode(Day)).trimmed()};
}

void TZPMonthPlanner::MousePress(QMouseEvent* Event)
{
    // No time column and no band: above the header's bottom is the header, the rest is content.
    m_clickArea = Event->position().y() <= HeaderRect().bottom() ? caHeader : caContent;
    SelectionWatch watch(this);
    TSPMonthPlanner::MousePress(Event);
    watch.Finish();
}

void TZPMonthPlanner::DblClick(QMouseEvent* Event)
{
    TSPMonthPlanner::DblClick(Event);
    runDblClickEvent(this, m_clickArea, OnContentDblClick, OnDayContentDblClick, OnHeaderDblClick);
}

// ---------------------------------------------------------------------------------- TZPYearPlanner

void TZPYearPlanner::MousePress(QMouseEvent* Event)
{
    SelectionWatch watch(this);
    TSPYearPlanner::MousePress(Event);
    watch.Finish();
}

// ------------------------------------------------------------------------------ TZPTimelinePlanner

void TZPTimelinePlanner::MousePress(QMouseEvent* Event)
{
    SelectionWatch watch(this);
    TSPTimelinePlanner::MousePress(Event);
    watch.Finish();
}

void TZPTimelinePlanner::PaintGrid(QPainter& Painter)
{
    PaintRows(Painter, [this](int Row) {
        const TSPPlannerResource* resource = Grouped() ? resourceOf(this, Row) : nullptr;
        return resource && resource->Color().isValid() ? resource->Color() : ActiveColor();
    });
}
