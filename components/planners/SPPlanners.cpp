/*
 * Shows plan items as day, month, year and timeline calendars and lets the user select cells, move
 * or stretch items and edit their text in place. TSPCustomPlanner holds the common part: setters
 * call Invalidate, which marks the layout stale, and EnsureLayout later has the view's Layout
 * refill m_display, the list of item boxes that painting and hit tests read. A press is kept as
 * m_pressHit; the release turns it into a move through FinishMove and SaveMovedItem or into an
 * in-place editor. Item pointers come from the source, so they are checked against it before a
 * later use.
 */
#include "components/planners/SPPlanners.h"

#include "components/controls/ZPCustomBox.h"
#include "components/grids/ZPDBGrid.h"
#include "components/planners/Feiertage.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <exception>

namespace {

// The time of a day given in minutes after midnight; 1440 is the next midnight.
QDateTime planAtMinute(const QDate& day, int minute)
{
    // QTime has no 24:00, so the end of the last slot must become midnight of the next day. Minute
    // 90 gives 01:30 of the same day, minute 1440 gives 00:00 of the following one.
    if (minute >= 1440) return QDateTime(day.addDays(1), QTime(0, 0));
    return QDateTime(day, QTime(minute / 60, minute % 60));
}

int minuteOfDay(const QDateTime& t)
{
    return t.time().hour() * 60 + t.time().minute();
}

// Lanes of overlapping items: each item gets the first lane free at its start; a cluster of items
// that overlap one another shares its lane count. Span: the free lanes right of an item's lane.
struct LaneInfo
{
    int Lane = 0;
    int LaneCount = 1;
    // Counts the item's own lane too, so 1 means that nothing to its right is free.
    int Span = 1;
};

// The items must come sorted by start, as ItemsIn returns them. With 9:00-11:00, 9:30-10:00 and
// 10:00-12:00 the lanes are 0, 1 and 1: the third reuses the lane that ends at 10:00, and all
// three get a lane count of 2. An item at 12:00 would open a new cluster.
std::vector<LaneInfo> planLanes(const QList<TSPPlanItem*>& items)
{
    std::vector<LaneInfo> result(size_t(items.size()));
    // An item without an end, or with one not after its start, counts as one minute long. It then
    // still has an extent that can overlap others and occupy a lane.
    auto endOf = [](const TSPPlanItem* i) {
        return i->EndTime().isValid() && i->EndTime() > i->StartTime() ? i->EndTime()
                                                                       : i->StartTime().addSecs(60);
    };
    int clusterBegin = 0;
    QDateTime clusterEnd;
    std::vector<QDateTime> laneEnds;
    // The index is exclusive. Lane counts and spans can be set only now, when the whole cluster
    // has its lanes, because a later item may still add a lane or take one to the right.
    auto closeCluster = [&](int clusterEndIndex) {
        const int lanes = int(laneEnds.size());
        for (int i = clusterBegin; i < clusterEndIndex; ++i) {
            LaneInfo& li = result[size_t(i)];
            li.LaneCount = std::max(1, lanes);
            int span = 1;
            for (int lane = li.Lane + 1; lane < lanes; ++lane) {
                bool taken = false;
                // Times that merely touch do not collide. With 9:00-12:00 in lane 0, two items
                // 9:00-10:00 in lanes 1 and 2 and then 10:00-11:00 in lane 1, the last one finds
                // lane 2 free and gets a span of 2.
                for (int j = clusterBegin; j < clusterEndIndex && !taken; ++j)
                    taken = j != i && result[size_t(j)].Lane == lane &&
                            items[j]->StartTime() < endOf(items[i]) &&
                            endOf(items[j]) > items[i]->StartTime();
                // A box is one rectangle, so widening stops at the first occupied lane even if
                // lanes beyond it are free.
                if (taken) break;
                ++span;
            }
            li.Span = span;
        }
        laneEnds.clear();
    };
    for (int i = 0; i < items.size(); ++i) {
        const TSPPlanItem* item = items[i];
        // A cluster ends when an item starts at or after the latest end seen so far, not just the
        // end of the item before it; a long early item keeps later short ones in its cluster.
        if (i > clusterBegin && item->StartTime() >= clusterEnd) {
            closeCluster(i);
            clusterBegin = i;
        }
        if (i == clusterBegin) clusterEnd = endOf(item);
        clusterEnd = std::max(clusterEnd, endOf(item));
        int lane = 0;
        // A lane whose last item ends exactly at this start is free again, so back-to-back items
        // stay in one lane.
        while (lane < int(laneEnds.size()) && laneEnds[size_t(lane)] > item->StartTime())
            ++lane;
        if (lane == int(laneEnds.size()))
            laneEnds.push_back(endOf(item));
        else
            laneEnds[size_t(lane)] = endOf(item);
        result[size_t(i)].Lane = lane;
    }
    // The loop closes a cluster only when the next one begins, so the last one is closed here. For
    // an empty list this does nothing.
    closeCluster(int(items.size()));
    return result;
}

// The x of a part of a range split into equal columns, without a gap from rounding.
int planColumnX(int left, int width, int columns, int column)
{
    return left + (columns > 0 ? int(qint64(width) * column / columns) : 0);
}

} // namespace

// ------------------------------------------------------------------------------ TSPPlannerResource

void TSPPlannerResource::SetName(const QString& Value)
{
    m_name = Value;
    m_owner->Changed();
}

void TSPPlannerResource::SetColor(const QColor& Value)
{
    m_color = Value;
    m_owner->Changed();
}

// A null or invalid value resets the resource to an invalid QColor, which means no colour of its
// own; other values are read as an integer and go through ZPGridColor.
void TSPPlannerResource::SetColorValue(const QVariant& Value)
{
    SetColor(Value.isNull() || !Value.isValid() ? QColor() : ZPGridColor(Value.toInt()));
}

// The texts are kept as given, while the set holds the dates that could be read as dd.MM.yyyy. A
// text that is no such date stays in the list but is missing from the set.
void TSPPlannerResource::SetHolidayDates(const QStringList& Value)
{
    m_holidayDates = Value;
    m_holidaySet.clear();
    for (const QString& text : Value) {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) m_holidaySet.insert(d);
    }
    m_owner->Changed();
}

TSPPlannerResource* TSPPlannerResources::Add(const QString& Name, const QColor& Color,
                                             const QStringList& HolidayDates)
{
    auto r = std::make_unique<TSPPlannerResource>(this);
    // The raw pointer is taken before the move empties r. The list owns the object, so the
    // returned pointer is good until Clear().
    TSPPlannerResource* result = r.get();
    m_items.push_back(std::move(r));
    // Filled through the setters only after it joined the list, so the view lays out once per value.
    result->SetName(Name);
    result->SetColor(Color);
    result->SetHolidayDates(HolidayDates);
    return result;
}

void TSPPlannerResources::Clear()
{
    m_items.clear();
    Changed();
}

// Names are compared exactly, and with duplicate names the first one is found; -1 means none.
int TSPPlannerResources::IndexOf(const QString& Name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name() == Name) return int(i);
    return -1;
}

TSPPlannerResource* TSPPlannerResources::Find(const QString& Name) const
{
    const int i = IndexOf(Name);
    return i < 0 ? nullptr : Item(i);
}

// -------------------------------------------------------------------------------- TSPCustomPlanner

TSPCustomPlanner::TSPCustomPlanner(QWidget* parent)
    : QWidget(parent), m_date(QDate::currentDate()),
      m_resources(std::make_unique<TSPPlannerResources>([this] { Invalidate(); }))
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background with this attribute, so a PaintView has to fill the whole
    // widget itself. The views here start with a fill of rect() for that reason.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

TSPCustomPlanner::~TSPCustomPlanner() = default;

QString TSPCustomPlanner::DragMimeType()
{
    return QStringLiteral("application/x-ruvexa-planner-date");
}

// Swaps the connections from the old source to the new one. Null is allowed and leaves an empty
// view, because ItemsIn returns no items without a source.
void TSPCustomPlanner::SetSource(TSPCustomSource* Value)
{
    if (m_source == Value) return;
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = Value;
    // The selected pointers came from the previous source and would mean nothing in the new one.
    m_selectedItems.clear();
    if (m_source) {
        connect(m_source, &TSPCustomSource::itemsChanged, this, [this] {
            // Items may have gone: a selection keeps only those still in the list.
            m_selectedItems.removeIf([this](TSPPlanItem* i) { return m_source->IndexOf(i) < 0; });
            // An editor whose item has gone is closed without accepting, since there is nothing
            // left to save the text to.
            if (m_inplaceItem && m_source->IndexOf(m_inplaceItem) < 0) EndInplaceEdit(false);
            Invalidate();
        });
        // A change within one item removes no pointer, so a new layout is enough and the selection
        // stays.
        connect(m_source, &TSPCustomSource::itemChanged, this, [this] { Invalidate(); });
        connect(m_source, &QObject::destroyed, this, [this] { SourceDestroyed(); });
    }
    Invalidate();
}

// The items went with the source. The editor is closed without saving, and the pressed item is
// dropped as well, because a mouse release still to come would otherwise use it in FinishMove.
void TSPCustomPlanner::SourceDestroyed()
{
    EndInplaceEdit(false);
    m_selectedItems.clear();
    m_pressHit = TSPHit();
    m_moving = false;
    Invalidate();
}

// Rejecting an invalid date keeps m_date usable for the views, which compute weeks and months from
// it without a test of their own.
void TSPCustomPlanner::SetDate(const QDate& Value)
{
    if (!Value.isValid() || Value == m_date) return;
    m_date = Value;
    Invalidate();
}

// 0 means no grouping. In the day view 2 gives every resource a block of days, and 1 gives every
// day a block of resources.
void TSPCustomPlanner::SetGroupBy(int Value)
{
    if (Value < 0 || Value > 2 || Value == m_groupBy) return;
    m_groupBy = Value;
    Invalidate();
}

void TSPCustomPlanner::SetHolidayColor(const QColor& Value)
{
    m_holidayColor = Value;
    Invalidate();
}

// Grouping without any resource counts as ungrouped. The views divide by the number of resources
// only after this test, so it also keeps a zero divisor away.
bool TSPCustomPlanner::Grouped() const
{
    return m_groupBy != 0 && m_resources->Count() > 0;
}

// The selecting methods end here with the complete new state. All fields are set before the event
// goes out, so a handler never sees half a selection, and an unchanged selection raises no event,
// which matters while a drag calls this for each mouse move.
void TSPCustomPlanner::ApplySelection(const QDateTime& Start, const QDateTime& End, const QString& Resource,
                                      int Column, const QList<TSPPlanItem*>& Items)
{
    const bool changed = Start != m_selStart || End != m_selEnd || Resource != m_selResource ||
                         Column != m_selColumn || Items != m_selectedItems;
    if (!changed) return;
    m_selStart = Start;
    m_selEnd = End;
    m_selResource = Resource;
    m_selColumn = Column;
    m_selectedItems = Items;
    DoSelectionChanged();
}

// Dragging backwards works too: the cells are put in order by start time. Resource and column are
// taken from the cell where the drag began.
void TSPCustomPlanner::SelectCells(const TSPCell& From, const TSPCell& To)
{
    if (!From.Valid || !To.Valid) return;
    const TSPCell& first = From.Start <= To.Start ? From : To;
    const TSPCell& last = From.Start <= To.Start ? To : From;
    ApplySelection(first.Start, SelectionEnd(last), From.Resource, From.Column, m_selectedItems);
}

// Cells and items are selected independently; this drops the cell range and passes the items on
// unchanged.
void TSPCustomPlanner::ClearCellSelection()
{
    ApplySelection({}, {}, {}, -1, m_selectedItems);
}

// Without Add the item replaces the item selection, and a null item then empties it. With Add an
// item already selected is not entered twice.
void TSPCustomPlanner::SelectItem(TSPPlanItem* Item, bool Add)
{
    QList<TSPPlanItem*> items = Add ? m_selectedItems : QList<TSPPlanItem*>();
    if (Item && !items.contains(Item)) items.append(Item);
    ApplySelection(m_selStart, m_selEnd, m_selResource, m_selColumn, items);
}

void TSPCustomPlanner::ClearItemSelection()
{
    ApplySelection(m_selStart, m_selEnd, m_selResource, m_selColumn, {});
}

QRect TSPCustomPlanner::SelectedCellRect()
{
    return {};
}

// The selection changes colours but no box, so a repaint is enough and the layout stays valid.
// Blocking suppresses only the event, not the repaint.
void TSPCustomPlanner::DoSelectionChanged()
{
    update();
    if (!m_selectionEventsBlocked && OnSelectionChanged) OnSelectionChanged(this);
}

// For callers outside the press handling. HitTest reads m_display, which may be stale until
// EnsureLayout has run.
TSPHit TSPCustomPlanner::HitAt(const QPoint& Point)
{
    EnsureLayout();
    return HitTest(Point);
}

// The reference is to the live list, which the next layout clears and refills, so it must not be
// kept across a change of the view.
const std::vector<TSPDisplayItem>& TSPCustomPlanner::DisplayItems()
{
    EnsureLayout();
    return m_display;
}

// An item that covers several days can have several boxes; the first one in layout order is
// returned. The result is empty when the item is not on display.
QRect TSPCustomPlanner::ItemRect(const TSPPlanItem* Item)
{
    for (const TSPDisplayItem& d : DisplayItems())
        if (d.Item == Item) return d.Rect;
    return {};
}

// The title is the starting value, so a handler that sets only some of the texts still leaves a
// usable subject.
TSPItemTexts TSPCustomPlanner::ItemTexts(TSPPlanItem* Item)
{
    TSPItemTexts texts;
    texts.Subject = Item->Title();
    if (OnGetText) OnGetText(this, Item, texts);
    return texts;
}

// An item without a colour is white. The handler runs last and gets the resolved colour, so what
// it sets is what is painted.
QColor TSPCustomPlanner::ItemFillColor(TSPPlanItem* Item)
{
    const int value = Item->Color();
    QColor fill = value == kSPColorNone || value < 0 ? QColor(Qt::white) : ZPGridColor(value);
    if (OnGetItemProperties) OnGetItemProperties(this, Item, fill);
    return fill;
}

QColor TSPCustomPlanner::InactiveColor() const
{
    return QColor::fromRgb(palette().color(QPalette::Window).darker(110).rgb());
}

QColor TSPCustomPlanner::ActiveColor() const
{
    return palette().color(QPalette::Base);
}

// Arms a drag that starts once the mouse has moved this far; -1 means not armed. The call belongs
// in OnMouseDown, because mousePressEvent resets the threshold before it raises that event.
void TSPCustomPlanner::BeginDrag(int Threshold)
{
    m_dragThreshold = std::max(0, Threshold);
}

void TSPCustomPlanner::Invalidate()
{
    m_layoutValid = false;
    update();
}

// Layout only appends, so the list is emptied first. The flag is set after Layout returns: a
// Layout that called DisplayItems or ItemRect would come back here and recurse without end.
void TSPCustomPlanner::EnsureLayout()
{
    if (m_layoutValid) return;
    m_display.clear();
    Layout();
    m_layoutValid = true;
}

// Both ranges are half-open. An item from 22:00 to midnight is therefore not part of the next day,
// though it touches it. An item without a usable end counts by its start alone, and one without a
// start is never shown.
bool TSPCustomPlanner::ItemInRange(const TSPPlanItem* Item, const QDateTime& From, const QDateTime& To) const
{
    const QDateTime& start = Item->StartTime();
    if (!start.isValid()) return false;
    const QDateTime& end = Item->EndTime();
    if (!end.isValid() || end <= start) return start >= From && start < To;
    return start < To && end > From;
}

// A negative index stands for an ungrouped view and lets every item pass. Otherwise the resource
// is matched by name, so items with an unknown name do not appear in a grouped view.
bool TSPCustomPlanner::ItemOfResource(const TSPPlanItem* Item, int ResourceIndex) const
{
    return ResourceIndex < 0 || Item->Resource() == m_resources->Item(ResourceIndex)->Name();
}

QList<TSPPlanItem*> TSPCustomPlanner::ItemsIn(const QDateTime& From, const QDateTime& To,
                                              int ResourceIndex) const
{
    QList<TSPPlanItem*> result;
    if (!m_source) return result;
    for (TSPPlanItem* item : m_source->Items())
        if (ItemOfResource(item, ResourceIndex) && ItemInRange(item, From, To)) result.append(item);
    // planLanes and the row order need the items by start time. The stable sort keeps the source's
    // order among equal starts, so such items do not swap places from one layout to the next.
    std::stable_sort(result.begin(), result.end(), [](const TSPPlanItem* a, const TSPPlanItem* b) {
        return a->StartTime() < b->StartTime();
    });
    return result;
}

int TSPCustomPlanner::LineHeight() const
{
    return fontMetrics().height() + 4;
}

// Any overlap with the selected range counts, with both ranges half-open, so a slot that starts
// where the selection ends stays plain. Ungrouped views pass an empty resource name.
bool TSPCustomPlanner::CellSelected(const QDateTime& Start, const QDateTime& End,
                                    const QString& Resource) const
{
    return m_selStart.isValid() && Start < m_selEnd && End > m_selStart && Resource == m_selResource;
}

void TSPCustomPlanner::PaintSelectedCell(QPainter& Painter, const QRect& Rect) const
{
    QColor c = palette().color(QPalette::Highlight);
    // A translucent fill lets the cell's own background show through, so working and free hours
    // stay distinguishable in a selection.
    c.setAlpha(70);
    Painter.fillRect(Rect, c);
}

// Paints one box: fill, frame, icons, then the texts on one line or stacked. Painter state is
// saved and restored, so callers need not reset pen, font or clip between items.
void TSPCustomPlanner::PaintItem(QPainter& Painter, TSPPlanItem* Item, const QRect& Rect, bool OneLine,
                                 const QString& Prefix)
{
    if (Rect.width() < 2 || Rect.height() < 2) return;
    const QColor fill = ItemFillColor(Item);
    Painter.save();
    // Intersecting keeps the clip the caller has set. Replacing it would let a box that is
    // scrolled partly out of its column area paint over the band above.
    Painter.setClipRect(Rect, Qt::IntersectClip);
    Painter.fillRect(Rect, fill);
    const bool selected = IsSelected(Item);
    Painter.setPen(selected ? palette().color(QPalette::Highlight) : QColor(Qt::gray));
    // QPainter draws a rectangle one pixel wider and higher than its size, hence the -1 to stay
    // inside the box. A selected item gets a second frame one pixel further in.
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    if (selected) Painter.drawRect(Rect.adjusted(1, 1, -2, -2));
    int x = Rect.left() + 3;
    if (TSPImageList* images = Images()) {
        // Icons shrink with flat boxes: a box 14 pixels high leaves 10 for the icon. Below 4
        // pixels they are left out, as are indexes the image list does not have.
        const int size = std::min(16, Rect.height() - 4);
        for (int index : Item->ImageIndexes()) {
            if (index < 0 || index >= images->Count() || size < 4) continue;
            images->Icon(index).paint(&Painter, QRect(x, Rect.top() + 2, size, size));
            x += size + 2;
        }
    }
    const TSPItemTexts texts = ItemTexts(Item);
    // Lightness runs from 0 to 255; a fill below 110 is dark enough to need white text.
    Painter.setPen(fill.lightness() < 110 ? QColor(Qt::white) : palette().color(QPalette::Text));
    QFont bold = Painter.font();
    bold.setBold(true);
    const QFont normal = Painter.font();
    QRect text(x, Rect.top() + 1, Rect.right() - x - 1, Rect.height() - 2);
    if (OneLine) {
        QString rest = texts.Subject;
        if (!texts.Location.isEmpty()) rest += QLatin1Char(' ') + texts.Location;
        int left = text.left();
        if (!Prefix.isEmpty()) {
            Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Prefix);
            left += Painter.fontMetrics().horizontalAdvance(Prefix);
        }
        if (!texts.BoldText.isEmpty()) {
            Painter.setFont(bold);
            Painter.drawText(QRect(left, text.top(), text.right() - left, text.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, texts.BoldText);
            // Measured while the bold font is still set, since the bold text is wider than in the
            // normal font. The switch back to normal has to come after this line.
            left += Painter.fontMetrics().horizontalAdvance(texts.BoldText + QLatin1Char(' '));
            Painter.setFont(normal);
        }
        Painter.drawText(QRect(left, text.top(), text.right() - left, text.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, rest);
    } else {
        const int line = Painter.fontMetrics().height();
        int y = text.top();
        // An empty text takes no line, so the following one moves up. Once y has passed the lower
        // edge nothing more is drawn.
        auto lineOut = [&](const QString& s, const QFont& f) {
            if (s.isEmpty() || y > text.bottom()) return;
            Painter.setFont(f);
            Painter.drawText(QRect(text.left(), y, text.width(), line), Qt::AlignLeft | Qt::AlignTop, s);
            y += line;
        };
        lineOut(Prefix + texts.BoldText, bold);
        lineOut(texts.Subject, normal);
        lineOut(texts.Location, normal);
        // The body gets whatever height is left under the other lines and is the one text that
        // wraps.
        if (!texts.Body.isEmpty() && y <= text.bottom()) {
            Painter.setFont(normal);
            Painter.drawText(QRect(text.left(), y, text.width(), text.bottom() - y + 1), Qt::TextWordWrap,
                             texts.Body);
        }
        Painter.setFont(normal);
    }
    Painter.restore();
}

// Shifts a time by the distance between two cells, days and clock time apart. From a cell at 1
// March 09:00 to one at 3 March 10:30, an item at 09:15 moves to 3 March 10:45. Counting calendar
// days keeps the time of day when the clocks change in between. An invalid time stays invalid.
QDateTime TSPCustomPlanner::MovedTime(const QDateTime& Time, const TSPCell& From, const TSPCell& To) const
{
    if (!Time.isValid()) return Time;
    const qint64 days = From.Start.date().daysTo(To.Start.date());
    const qint64 secs = From.Start.time().secsTo(To.Start.time());
    return QDateTime(Time.date().addDays(days), Time.time()).addSecs(secs);
}

// Uses HitTest directly, as mousePressEvent has already brought the layout up to date. A press on
// an item also selects the cell under it; a press that hits neither leaves the selection as it
// was.
void TSPCustomPlanner::MousePress(QMouseEvent* Event)
{
    const TSPHit hit = HitTest(Event->position().toPoint());
    m_pressHit = hit;
    m_selectFrom = hit.Cell;
    QDateTime start = m_selStart;
    QDateTime end = m_selEnd;
    QString resource = m_selResource;
    int column = m_selColumn;
    if (hit.Cell.Valid) {
        start = hit.Cell.Start;
        end = SelectionEnd(hit.Cell);
        resource = hit.Cell.Resource;
        column = hit.Cell.Column;
    }
    if (hit.Item) {
        QList<TSPPlanItem*> items = m_selectedItems;
        // Ctrl adds an item but does not take one away. Without Ctrl, a press of another button on
        // an item that is already selected keeps the whole selection; a left press reduces it to
        // that item.
        if (Event->modifiers() & Qt::ControlModifier) {
            if (!items.contains(hit.Item)) items.append(hit.Item);
        } else if (!items.contains(hit.Item) || Event->button() == Qt::LeftButton) {
            items = {hit.Item};
        }
        ApplySelection(start, end, resource, column, items);
    } else if (hit.Cell.Valid) {
        ApplySelection(start, end, resource, column, {});
        // A cell range is dragged only from an empty cell and with the left button; on an item the
        // same movement moves the item.
        m_selecting = Event->button() == Qt::LeftButton;
    }
}

void TSPCustomPlanner::DblClick(QMouseEvent* Event)
{
    const TSPHit hit = HitTest(Event->position().toPoint());
    // Selected before the event, so the handler finds the double-clicked item in the selection.
    if (hit.Item && !IsSelected(hit.Item)) SelectItem(hit.Item);
    if (OnDblClick) OnDblClick(this);
}

void TSPCustomPlanner::StartViewDrag()
{
    // The drag object takes over the MIME data, and Qt deletes the drag itself, so neither is
    // freed here. exec() returns only when the drag has ended.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    const QString date = SelectedCellDate().toString(QStringLiteral("dd.MM.yyyy"));
    mime->setData(DragMimeType(), date.toUtf8());
    mime->setText(date);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

// Writes the new times and resource and saves at once. An unchanged item is not saved, so dropping
// it back on its own cell has no effect. An error is shown here and does not leave the mouse
// handler.
void TSPCustomPlanner::SaveMovedItem(TSPPlanItem* Item, const QDateTime& Start, const QDateTime& End,
                                     const QString& Resource)
{
    if (!m_source || !m_source->CanModify()) return;
    if (Item->StartTime() == Start && Item->EndTime() == End && Item->Resource() == Resource) return;
    try {
        Item->SetStartTime(Start);
        Item->SetEndTime(End);
        Item->SetResource(Resource);
        m_source->SaveItem(Item);
    } catch (const std::exception& e) {
        // The source has put its saved copy back already when it refused; a value the item itself
        // refused needs the same.
        Item->Restore();
        ShowZPControlError(QStringLiteral("Der Termin konnte nicht verschoben werden.\n%1")
                               .arg(QString::fromUtf8(e.what())));
    }
    Invalidate();
}

// Returns -1 for the left end, 1 for the right end and 0 for the middle. An end counts only if the
// item really starts or ends in the cell hit; where a bar is merely cut off at the edge of a day
// or month, it cannot be stretched.
int TSPCustomPlanner::HorizontalEdge(const TSPHit& Hit, const QPoint& Point) const
{
    if (!Hit.Item || !Hit.Cell.Valid) return 0;
    const QDateTime start = Hit.Item->StartTime();
    const QDateTime end = Hit.Item->EndTime();
    // a short bar has both ends within reach: the nearer one counts
    const int toLeft = Point.x() - Hit.ItemRect.left();
    const int toRight = Hit.ItemRect.right() - Point.x();
    if (toLeft <= 3 && toLeft <= toRight && Hit.Cell.Start <= start && start < Hit.Cell.End) return -1;
    // The end may equal the cell's end but not its start: an item that ends at midnight has its
    // right end in the day before.
    if (toRight <= 3 && Hit.Cell.Start < end && end <= Hit.Cell.End) return 1;
    return 0;
}

// The distance is measured from the cell pressed to the cell released. The item is looked up again
// because the source may have dropped it since the press; an invalid cell at either end cancels
// the move.
void TSPCustomPlanner::FinishMove(const QPoint& Point)
{
    TSPPlanItem* item = m_pressHit.Item;
    const TSPCell& from = m_pressHit.Cell;
    const TSPCell to = CellAt(Point);
    if (!item || !m_source || m_source->IndexOf(item) < 0 || !from.Valid || !to.Valid) return;
    QDateTime start = item->StartTime();
    QDateTime end = item->EndTime();
    QString resource = item->Resource();
    // Moving the whole item shifts both ends alike, so its length stays, and takes it to the
    // resource under the mouse. Stretching one end keeps the resource.
    if (m_pressHit.Edge == 0) {
        start = MovedTime(start, from, to);
        end = MovedTime(end, from, to);
        if (Grouped() && !to.Resource.isEmpty()) resource = to.Resource;
    } else if (HorizontalItems()) {
        // A bar's end moves by as many cells as the mouse went, keeping its time of day.
        if (m_pressHit.Edge > 0)
            end = MovedTime(end, from, to);
        else
            start = MovedTime(start, from, to);
        // An end may not be pulled past the other one; the item then stays as it was.
        if (end <= start) return;
    } else if (m_pressHit.Edge > 0) {
        // In a view with upright items the end snaps to the cell. Released over the slot
        // 10:00-10:30, the lower edge sets the end to 10:30 and the upper edge sets the start to
        // 10:00.
        if (to.End <= start) return;
        end = to.End;
    } else {
        if (to.Start >= end) return;
        start = to.Start;
    }
    SaveMovedItem(item, start, end, resource);
}

// The layout must be done before the view is painted, because PaintView only reads the boxes. The
// move outline comes last so that it lies on top.
void TSPCustomPlanner::paintEvent(QPaintEvent*)
{
    EnsureLayout();
    QPainter p(this);
    PaintView(p);
    PaintMoveFeedback(p);
}

// The item keeps its place until the release; only a dashed outline follows the mouse. For a move
// the whole box is shifted, for a bar's end just that side, and normalized() copes with a side
// dragged past the other.
void TSPCustomPlanner::PaintMoveFeedback(QPainter& Painter)
{
    if (!m_moving || !m_pressHit.Item) return;
    const QRect r = ItemRect(m_pressHit.Item);
    if (r.isEmpty()) return;
    Painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
    Painter.setBrush(Qt::NoBrush);
    const QPoint d = m_movePoint - m_pressPoint;
    QRect outline = r.translated(d);
    if (m_pressHit.Edge != 0 && HorizontalItems())
        outline =
            (m_pressHit.Edge < 0 ? r.adjusted(d.x(), 0, 0, 0) : r.adjusted(0, 0, d.x(), 0)).normalized();
    else if (m_pressHit.Edge != 0)
        outline = r.adjusted(0, std::min(0, d.y()), 0, std::max(0, d.y()));
    Painter.drawRect(outline);
}

void TSPCustomPlanner::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The boxes are stored in pixels of the widget, so a new size makes them all stale.
    Invalidate();
}

void TSPCustomPlanner::mousePressEvent(QMouseEvent* Event)
{
    setFocus(Qt::MouseFocusReason);
    EnsureLayout();
    m_pressPoint = Event->position().toPoint();
    m_movePoint = m_pressPoint;
    m_pressed = true;
    m_moving = false;
    m_selecting = false;
    // Reset before OnMouseDown runs at the end, so a handler can arm a new drag with BeginDrag but
    // a leftover threshold cannot start one.
    m_dragThreshold = -1;
    // A view may take a press for itself (a scroll arrow) before the pack's hit test runs.
    m_pressHit = TSPHit();
    // Read before MousePress changes the selection: this is the only way to tell later that the
    // pressed item had been selected already.
    TSPPlanItem* const selected = m_selectedItems.size() == 1 ? m_selectedItems.first() : nullptr;
    MousePress(Event);
    // A plain left press on the one item that was already selected opens the editor, but only on
    // release, since the same press may still become a move. The first click on an item merely
    // selects it.
    m_editOnRelease = selected && Event->button() == Qt::LeftButton &&
                      !(Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
                      m_pressHit.Item == selected && m_selectedItems == QList<TSPPlanItem*>{selected};
    if (OnMouseDown) OnMouseDown(this, Event);
}

void TSPCustomPlanner::mouseMoveEvent(QMouseEvent* Event)
{
    if (!m_pressed || !(Event->buttons() & Qt::LeftButton)) return;
    const QPoint pos = Event->position().toPoint();
    const int distance = (pos - m_pressPoint).manhattanLength();
    // An armed drag takes precedence over moving and selecting. The press state is cleared before
    // StartViewDrag, which blocks until the drop, so the release afterwards is not taken for a
    // click on the item.
    if (m_dragThreshold >= 0) {
        if (distance < m_dragThreshold) return;
        m_dragThreshold = -1;
        m_pressed = false;
        StartViewDrag();
        return;
    }
    if (m_pressHit.Item && m_source && m_source->CanModify()) {
        // Below 4 pixels, counted across plus down, the movement is still a click; otherwise a
        // slight tremor of the hand would shift the item.
        if (!m_moving && distance >= 4) m_moving = true;
        if (m_moving) {
            m_movePoint = pos;
            update();
        }
    } else if (m_selecting) {
        const TSPCell cell = CellAt(pos);
        // The range grows only over cells of the resource where it began, because a selection
        // carries a single resource name.
        if (cell.Valid && cell.Resource == m_selectFrom.Resource) SelectCells(m_selectFrom, cell);
    }
}

void TSPCustomPlanner::mouseReleaseEvent(QMouseEvent* Event)
{
    // A finished move never opens the editor as well. m_pressed is false when the press has turned
    // into a drag, and then nothing is edited either.
    if (m_moving)
        FinishMove(Event->position().toPoint());
    else if (m_editOnRelease && m_pressed)
        BeginInplaceEdit(m_pressHit.Item);
    m_editOnRelease = false;
    m_pressed = false;
    m_moving = false;
    m_selecting = false;
    m_dragThreshold = -1;
    update();
}

void TSPCustomPlanner::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // The double click's first click opened the editor on the selected item: the double click opens
    // the item instead.
    if (m_inplace && m_inplace->text() == m_inplaceText) EndInplaceEdit(false);
    EnsureLayout();
    DblClick(Event);
}

// Opens a line editor over the item's box. It returns false when the item is no longer in the
// source, the source cannot be changed or offers no text for it, or the box is not visible.
bool TSPCustomPlanner::BeginInplaceEdit(TSPPlanItem* Item)
{
    // An editor still open is accepted first. That may save an item and make the layout stale,
    // which is harmless because ItemRect lays out again when needed.
    EndInplaceEdit(true);
    QString text;
    if (!Item || !m_source || m_source->IndexOf(Item) < 0 || !m_source->CanModify() ||
        !m_source->ItemEditText(Item, text))
        return false;
    QRect r = ItemRect(Item).intersected(rect());
    if (r.isEmpty()) return false;
    auto* editor = new QLineEdit(this);
    editor->setObjectName(QStringLiteral("InplaceEdit"));
    editor->setText(text);
    editor->selectAll();
    // A one-line bar is lower than a line edit needs to be, so the editor may reach below the box.
    r.setHeight(std::max(r.height(), editor->sizeHint().height()));
    editor->setGeometry(r);
    editor->installEventFilter(this);
    m_inplace = editor;
    m_inplaceItem = Item;
    m_inplaceText = text;
    // A line edit also reports this when it loses the focus, so a click elsewhere accepts the
    // text. The comparison ignores a signal from an editor that has been replaced meanwhile.
    connect(editor, &QLineEdit::editingFinished, this, [this, editor] {
        if (editor == m_inplace) EndInplaceEdit(true);
    });
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    return true;
}

void TSPCustomPlanner::EndInplaceEdit(bool Accept)
{
    if (!m_inplace) return;
    QLineEdit* editor = m_inplace;
    TSPPlanItem* item = m_inplaceItem;
    const QString text = editor->text();
    // Both members are cleared before anything else happens. Moving the focus, hiding the editor
    // or saving can lead back into this method, and the test at its top then ends the second call.
    m_inplace = nullptr;
    m_inplaceItem = nullptr;
    editor->disconnect(this);
    editor->removeEventFilter(this);
    if (editor->hasFocus()) setFocus(Qt::OtherFocusReason);
    editor->hide();
    // The call may come from the editor's own signal or key event, so the object has to outlive it
    // and is deleted later from the event loop.
    editor->deleteLater();
    // An unchanged text is not saved. The item is looked up once more, because it may have left
    // the source while the editor was open.
    if (!Accept || text == m_inplaceText || !m_source || m_source->IndexOf(item) < 0 ||
        !m_source->CanModify())
        return;
    try {
        m_source->SetItemEditText(item, text);
        m_source->SaveItem(item);
    } catch (const std::exception& e) {
        // The saved copy holds the pack's values only; the text may live beside them.
        item->Restore();
        m_source->SetItemEditText(item, m_inplaceText);
        ShowZPControlError(
            QStringLiteral("Der Termin konnte nicht geändert werden.\n%1").arg(QString::fromUtf8(e.what())));
    }
    Invalidate();
}

bool TSPCustomPlanner::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == m_inplace && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        // The keys end the editing here: the window would take Enter as "open the item".
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            EndInplaceEdit(key != Qt::Key_Escape);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TSPCustomPlanner::event(QEvent* Event)
{
    // The tip starts as the item's title, and the handler may replace or empty it. An empty tip
    // hides one still on display from the previous item.
    if (Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        const TSPHit hit = HitAt(help->pos());
        QString hint;
        if (hit.Item) {
            hint = hit.Item->Title();
            if (OnItemHint) OnItemHint(this, hit.Item, hint);
        }
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(Event);
}

// A drag that started in this view is refused. Otherwise a valid cell is accepted unless the
// OnDragOver handler sets accept to false, so a view without a handler takes every valid cell.
bool TSPCustomPlanner::DragOverAccepted(QDropEvent* Event)
{
    if (Event->source() == this) return false;
    EnsureLayout();
    const TSPCell cell = CellAt(Event->position().toPoint());
    if (!cell.Valid) return false;
    bool accept = true;
    if (OnDragOver) OnDragOver(this, Event->source(), cell, accept);
    return accept;
}

void TSPCustomPlanner::dragEnterEvent(QDragEnterEvent* Event)
{
    // Entering only lets the moves follow; the cell under each move decides.
    if (Event->source() == this)
        Event->ignore();
    else
        Event->acceptProposedAction();
}

void TSPCustomPlanner::dragMoveEvent(QDragMoveEvent* Event)
{
    if (DragOverAccepted(Event))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TSPCustomPlanner::dropEvent(QDropEvent* Event)
{
    // Asked again at the drop, because its position decides and need not be the one of the last
    // move event.
    if (!DragOverAccepted(Event)) {
        Event->ignore();
        return;
    }
    const TSPCell cell = CellAt(Event->position().toPoint());
    if (OnDragDrop) OnDragDrop(this, Event->source(), cell);
    Event->acceptProposedAction();
}

// ----------------------------------------------------------------------------------- TSPDayPlanner

TSPDayPlanner::TSPDayPlanner(QWidget* parent) : TSPCustomPlanner(parent)
{
    m_scroll = new QScrollBar(Qt::Vertical, this);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) { SetTopSlot(v); });
    // The active hours are fractions of a day: 0.375 is 540 minutes, which is slot 18 at 30
    // minutes per slot. The view opens at the start of the active hours, not at midnight.
    SetTopSlot(int(m_activeStart * 1440) / SlotMinutes());
    // the band's lower edge shows the sizing cursor
    setMouseTracking(true);
}

void TSPDayPlanner::SetViewMode(TSPDayViewMode Value)
{
    m_mode = Value;
    Invalidate();
}

int TSPDayPlanner::DaysShown() const
{
    switch (m_mode) {
    case TSPDayViewMode::vmWorkWeek:
        return 5;
    case TSPDayViewMode::vmWeek:
        return 7;
    default:
        return m_dayCount;
    }
}

int TSPDayPlanner::DayCount() const
{
    return DaysShown();
}

void TSPDayPlanner::SetDayCount(int Value)
{
    m_dayCount = std::clamp(Value, 1, 31);
    Invalidate();
}

// In vmOneDay the view starts at Date, in the other modes at the Monday of its week: a Thursday is
// day 4, so it goes back three days.
QDate TSPDayPlanner::FirstDay() const
{
    if (m_mode == TSPDayViewMode::vmOneDay) return Date();
    return Date().addDays(1 - Date().dayOfWeek());
}

void TSPDayPlanner::SetTimeScale(int Value)
{
    // The old slot length must be read before the scale changes. Slot 16 at 30 minutes is 08:00,
    // which becomes slot 32 at 15 minutes.
    const int oldMinutes = SlotMinutes();
    m_timeScale = std::clamp(Value, 0, 5);
    // The first visible time stays where it was.
    SetTopSlot(m_topSlot * oldMinutes / SlotMinutes());
    // Needed besides SetTopSlot, which returns early when the slot number happens to stay the
    // same, although the grid has changed.
    Invalidate();
}

// The index is clamped to 0..5 by SetTimeScale and stays within the table.
int TSPDayPlanner::SlotMinutes() const
{
    static const int minutes[] = {5, 10, 15, 20, 30, 60};
    return minutes[m_timeScale];
}

// Start and end are fractions of a day and are kept within 0 to 1, with the end not before the
// start.
void TSPDayPlanner::SetActiveDay(double Start, double End)
{
    m_activeStart = std::clamp(Start, 0.0, 1.0);
    m_activeEnd = std::clamp(End, m_activeStart, 1.0);
    // Slots count from FirstMinute. When only the active hours are shown, slot 0 is already their
    // beginning.
    SetTopSlot(m_workHoursOnly ? 0 : int(m_activeStart * 1440) / SlotMinutes());
    Invalidate();
}

void TSPDayPlanner::SetWorkHoursOnly(bool Value)
{
    m_workHoursOnly = Value;
    SetTopSlot(Value ? 0 : int(m_activeStart * 1440) / SlotMinutes());
    Invalidate();
}

// The wheel, the scroll bar and the setters come together here. The early return keeps an
// unchanged position from causing a new layout.
void TSPDayPlanner::SetTopSlot(int Value)
{
    const int value = std::clamp(Value, 0, std::max(0, SlotCount() - 1));
    if (value == m_topSlot) return;
    m_topSlot = value;
    Invalidate();
}

// Rounded down to a whole slot, while LastMinute rounds up, so the active hours are always
// covered. From 07:15 to 17:10 with 30-minute slots the view shows 07:00 to 17:30, which is 21
// slots. The 0.5 evens out fractions that fall just short of a minute.
int TSPDayPlanner::FirstMinute() const
{
    if (!m_workHoursOnly) return 0;
    const int slot = SlotMinutes();
    return int(m_activeStart * 1440 + 0.5) / slot * slot;
}

int TSPDayPlanner::LastMinute() const
{
    if (!m_workHoursOnly) return 1440;
    const int slot = SlotMinutes();
    const int last = (int(m_activeEnd * 1440 + 0.5) + slot - 1) / slot * slot;
    // At least one slot remains when start and end coincide, and the day never runs past midnight.
    return std::clamp(last, FirstMinute() + slot, 1440);
}

int TSPDayPlanner::SlotCount() const
{
    return (LastMinute() - FirstMinute()) / SlotMinutes();
}

int TSPDayPlanner::ColumnCount()
{
    return Grouped() ? DaysShown() * Resources()->Count() : DaysShown();
}

// Must match ColumnResourceIndex. With 5 days and 2 resources, column 6 is the second day of the
// second resource for grouping 2, but the fourth day of the first resource for grouping 1.
QDate TSPDayPlanner::ColumnDate(int Column)
{
    if (!Grouped()) return FirstDay().addDays(Column);
    if (GroupBy() == 2) return FirstDay().addDays(Column % DaysShown());
    return FirstDay().addDays(Column / Resources()->Count());
}

int TSPDayPlanner::ColumnResourceIndex(int Column)
{
    if (!Grouped() || Column < 0) return -1;
    if (GroupBy() == 2) return Column / DaysShown();
    return Column % Resources()->Count();
}

int TSPDayPlanner::AllDayRowHeight() const
{
    return fontMetrics().height();
}

int TSPDayPlanner::SlotHeight() const
{
    return fontMetrics().height() + 6;
}

// The width leaves out the scroll bar, and the other rectangles take their right limit from here,
// so grid and items never run beneath it.
QRect TSPDayPlanner::HeaderRect()
{
    return QRect(0, 0, width() - m_scroll->sizeHint().width(), LineHeight() * (Grouped() ? 2 : 1));
}

// Depends on m_allDayRowCount, which Layout sets, so it is up to date only after the layout. The
// row pitch of text height plus 6 is the same as in BandItemRect; a change must be made in both.
QRect TSPDayPlanner::AllDayBandRect()
{
    const int rows = std::max(1, m_allDayRowCount);
    return QRect(0, HeaderRect().bottom() + 1, HeaderRect().width(), rows * (AllDayRowHeight() + 6) + 2);
}

// Starts below the band, so a taller band pushes the time grid down and leaves it less height.
QRect TSPDayPlanner::ContentRect()
{
    const int top = AllDayBandRect().bottom() + 1;
    return QRect(TimeColumnWidth(), top, HeaderRect().width() - TimeColumnWidth(), height() - top);
}

QRect TSPDayPlanner::ColumnRect(int Column)
{
    const int cols = ColumnCount();
    const int gridWidth = HeaderRect().width() - TimeColumnWidth();
    const int left = planColumnX(TimeColumnWidth(), gridWidth, cols, Column);
    const int right = planColumnX(TimeColumnWidth(), gridWidth, cols, Column + 1);
    return QRect(left, 0, right - left, height());
}

// With slots of 30 minutes and 20 pixels and the view scrolled to slot 16, 09:15 is 555 * 20 / 30
// - 320 = 50 pixels below the top of the content. Times scrolled away give a y above the content,
// which the painting clips.
int TSPDayPlanner::MinuteY(int Minute) const
{
    const int top = const_cast<TSPDayPlanner*>(this)->ContentRect().top();
    return top + (Minute - FirstMinute()) * SlotHeight() / SlotMinutes() - m_topSlot * SlotHeight();
}

// Fills in as much as the point allows: over the header just the column, below the last slot
// column and resource. Valid is set only for a real cell, so callers must test it before using the
// times.
TSPCell TSPDayPlanner::CellAt(const QPoint& Point)
{
    TSPCell cell;
    const QRect header = HeaderRect();
    if (Point.x() < TimeColumnWidth() || Point.x() >= header.width() || Point.y() < 0 ||
        Point.y() >= height())
        return cell;
    const int cols = ColumnCount();
    for (int c = 0; c < cols; ++c) {
        const QRect r = ColumnRect(c);
        if (Point.x() >= r.left() && Point.x() <= r.right()) {
            cell.Column = c;
            break;
        }
    }
    if (cell.Column < 0 || Point.y() <= header.bottom()) return cell;
    const QDate day = ColumnDate(cell.Column);
    cell.Resource = ColumnResource(cell.Column);
    const QRect column = ColumnRect(cell.Column);
    const QRect band = AllDayBandRect();
    if (Point.y() <= band.bottom()) {
        cell.Valid = true;
        // A point in the band stands for the whole day from midnight to midnight. The row is left
        // unset, since the band has no time slots.
        cell.Start = day.startOfDay();
        cell.End = day.addDays(1).startOfDay();
        cell.Rect = QRect(column.left(), band.top(), column.width(), band.height());
        return cell;
    }
    const int slot = m_topSlot + (Point.y() - ContentRect().top()) / SlotHeight();
    if (slot < 0 || slot >= SlotCount()) return cell;
    const int minute = FirstMinute() + slot * SlotMinutes();
    cell.Valid = true;
    cell.Row = slot;
    cell.Start = planAtMinute(day, minute);
    cell.End = planAtMinute(day, minute + SlotMinutes());
    cell.Rect = QRect(column.left(), MinuteY(minute), column.width(), SlotHeight());
    return cell;
}

QRect TSPDayPlanner::SelectedCellRect()
{
    if (!HasCellSelection() || SelColumn() < 0) return {};
    const QRect column = ColumnRect(SelColumn());
    // Midnight to midnight on different dates means the cell came from the band, so the band is
    // returned instead of a full column of slots.
    const bool wholeDays = SelStart().time() == QTime(0, 0) && SelEnd().time() == QTime(0, 0) &&
                           SelStart().date() < SelEnd().date();
    if (wholeDays) {
        const QRect band = AllDayBandRect();
        return QRect(column.left(), band.top(), column.width(), band.height());
    }
    const int top = MinuteY(minuteOfDay(SelStart()));
    // A selection up to the end of the day ends at midnight of the next date, where minuteOfDay
    // would give 0 and the rectangle would have a negative height.
    const int endMinute = SelEnd().date() > SelStart().date() ? 1440 : minuteOfDay(SelEnd());
    return QRect(column.left(), top, column.width(), MinuteY(endMinute) - top);
}

// Band and grid share the same query; the all-day flag alone decides in which of the two an item
// appears.
QList<TSPPlanItem*> TSPDayPlanner::ColumnItems(int Column, bool AllDay)
{
    const QDate day = ColumnDate(Column);
    QList<TSPPlanItem*> items =
        ItemsIn(day.startOfDay(), day.addDays(1).startOfDay(), ColumnResourceIndex(Column));
    items.removeIf([AllDay](const TSPPlanItem* i) { return i->AllDayEvent() != AllDay; });
    return items;
}

QRect TSPDayPlanner::BandItemRect(int Row, const QRect& ColumnBand)
{
    return QRect(ColumnBand.left() + 2, Row * (AllDayRowHeight() + 6) + ColumnBand.top() + 2,
                 ColumnBand.width() - 4, AllDayRowHeight() + 4);
}

void TSPDayPlanner::SetAllDayRowCount(int Value)
{
    m_allDayRowCount = std::max(1, Value);
}

// 0 lets the band fit the fullest column; a larger number fixes its height in rows.
void TSPDayPlanner::SetAllDayBandRows(int Value)
{
    const int value = std::max(0, Value);
    if (value == m_allDayBandRows) return;
    m_allDayBandRows = value;
    Invalidate();
}

// The grip is the last line of the band and the two pixels below it, not the part beside the time
// column.
bool TSPDayPlanner::OnAllDayBandEdge(const QPoint& Point)
{
    EnsureLayout();
    const int edge = AllDayBandRect().bottom();
    return Point.x() >= TimeColumnWidth() && Point.x() < HeaderRect().width() && Point.y() >= edge &&
           Point.y() <= edge + 2;
}

void TSPDayPlanner::mousePressEvent(QMouseEvent* Event)
{
    // Sizing the band is handled apart from the base class. The press is not passed on, so no cell
    // is selected and no item is moved meanwhile.
    if (Event->button() == Qt::LeftButton && OnAllDayBandEdge(Event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        m_sizingBand = true;
        return;
    }
    TSPCustomPlanner::mousePressEvent(Event);
}

void TSPDayPlanner::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint pos = Event->position().toPoint();
    if (m_sizingBand) {
        // The edge follows the mouse in whole rows.
        const int pitch = AllDayRowHeight() + 6;
        // Half a pitch is added to round to the nearest row: with 20 pixels per row, 45 pixels
        // below the band's top give (45 - 2 + 10) / 20 = 2 rows. The minimum is 1, because 0 would
        // switch back to the automatic height.
        SetAllDayBandRows(std::max(1, (pos.y() - AllDayBandRect().top() - 2 + pitch / 2) / pitch));
        return;
    }
    // The cursor changes only while no button is down, so it does not flicker when an item is
    // dragged across the edge.
    if (Event->buttons() == Qt::NoButton) {
        if (OnAllDayBandEdge(pos))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    TSPCustomPlanner::mouseMoveEvent(Event);
}

void TSPDayPlanner::mouseReleaseEvent(QMouseEvent* Event)
{
    // The base class never saw this press, so it must not see the release.
    if (m_sizingBand) {
        m_sizingBand = false;
        return;
    }
    TSPCustomPlanner::mouseReleaseEvent(Event);
}

QList<TSPDisplayItem> TSPDayPlanner::BandItems(int Column)
{
    EnsureLayout();
    QList<TSPDisplayItem> result;
    for (const TSPDisplayItem& d : m_display)
        if (d.AllDay && d.Column == Column) result.append(d);
    return result;
}

// The band comes first: its row count fixes where the time grid begins, and MinuteY depends on
// that for every timed item. A first pass therefore just collects the all-day items and finds the
// largest column.
void TSPDayPlanner::Layout()
{
    const int cols = ColumnCount();
    std::vector<QList<TSPPlanItem*>> band(size_t(std::max(0, cols)));
    int rows = 0;
    for (int c = 0; c < cols; ++c) {
        band[size_t(c)] = ColumnItems(c, true);
        rows = std::max(rows, int(band[size_t(c)].size()));
    }
    // Kept even when the band has a fixed height, so that the rows it would need remain known.
    m_allDayRowsNeeded = rows;
    SetAllDayRowCount(m_allDayBandRows > 0 ? m_allDayBandRows : rows);
    const QRect bandRect = AllDayBandRect();
    for (int c = 0; c < cols; ++c) {
        const QRect column = ColumnRect(c);
        const QRect columnBand(column.left(), bandRect.top(), column.width(), bandRect.height());
        for (int r = 0; r < band[size_t(c)].size(); ++r)
            m_display.push_back({band[size_t(c)][r], BandItemRect(r, columnBand), c, r, true});
    }
    const int first = FirstMinute();
    const int last = LastMinute();
    for (int c = 0; c < cols; ++c) {
        const QDate day = ColumnDate(c);
        QList<TSPPlanItem*> items = ColumnItems(c, false);
        // Items entirely outside the shown hours take no lane.
        items.removeIf([&](const TSPPlanItem* i) {
            const int s = i->StartTime().date() < day ? 0 : minuteOfDay(i->StartTime());
            // For the question whether it is visible, an item without a usable end counts as one
            // minute; it is drawn one slot high further down.
            const int e = !i->EndTime().isValid() || i->EndTime() <= i->StartTime()
                              ? s + 1
                              : (i->EndTime().date() > day ? 1440 : minuteOfDay(i->EndTime()));
            return e <= first || s >= last;
        });
        // Lanes are dealt out after the removal, so hidden items do not make the visible ones
        // narrower.
        const std::vector<LaneInfo> lanes = planLanes(items);
        const QRect column = ColumnRect(c);
        for (int i = 0; i < items.size(); ++i) {
            TSPPlanItem* item = items[i];
            const LaneInfo& li = lanes[size_t(i)];
            int s = item->StartTime().date() < day ? 0 : minuteOfDay(item->StartTime());
            int e = !item->EndTime().isValid() || item->EndTime() <= item->StartTime()
                        ? s + SlotMinutes()
                        : (item->EndTime().date() > day ? 1440 : minuteOfDay(item->EndTime()));
            // The box is cut to the shown hours: an item from 05:00 to 09:00 in a view that starts
            // at 07:00 is drawn from 07:00.
            s = std::max(s, first);
            e = std::min(e, last);
            const int x1 = planColumnX(column.left(), column.width(), li.LaneCount, li.Lane);
            // The span lets an item also take the free lanes beside it, up to the left edge of the
            // next occupied one.
            const int x2 = planColumnX(column.left(), column.width(), li.LaneCount, li.Lane + li.Span);
            const int y1 = MinuteY(s);
            // Very short items keep a height of 4 pixels and can still be seen and hit.
            const int y2 = std::max(MinuteY(e), y1 + 4);
            m_display.push_back({item, QRect(x1, y1, std::max(1, x2 - x1 - 3), y2 - y1), c, li.Lane, false});
        }
    }
    // Last, because the scroll bar starts where the band ends.
    UpdateScrollBar();
}

void TSPDayPlanner::UpdateScrollBar()
{
    const QRect content = ContentRect();
    const int visible = std::max(1, content.height() / SlotHeight());
    // Without the blocker, setRange and setValue could raise valueChanged, and the handler would
    // change the top slot and mark the layout stale in the middle of computing it.
    const QSignalBlocker block(m_scroll);
    m_scroll->setGeometry(width() - m_scroll->sizeHint().width(), content.top(), m_scroll->sizeHint().width(),
                          content.height());
    m_scroll->setRange(0, std::max(0, SlotCount() - visible));
    m_scroll->setPageStep(visible);
    m_scroll->setValue(m_topSlot);
}

void TSPDayPlanner::resizeEvent(QResizeEvent* Event)
{
    TSPCustomPlanner::resizeEvent(Event);
    // The base class only marks the layout stale until the next paint; the child widget is placed
    // right away.
    UpdateScrollBar();
}

void TSPDayPlanner::wheelEvent(QWheelEvent* Event)
{
    // A usual wheel notch reports 120, so it scrolls three slots; turning it away from the user
    // goes to earlier times.
    SetTopSlot(m_topSlot - Event->angleDelta().y() / 40);
    Event->accept();
}

// Paints header, all-day band, grid and time column in this order. Band and grid are clipped
// column by column, because boxes scrolled partly out of view would otherwise cover the
// neighbouring areas.
void TSPDayPlanner::PaintView(QPainter& Painter)
{
    const QPalette& pal = palette();
    Painter.fillRect(rect(), pal.color(QPalette::Window));
    const int cols = ColumnCount();
    const QRect header = HeaderRect();
    const int line = LineHeight();
    const QLocale locale;
    // Header: the resource above the date when grouped.
    Painter.setPen(pal.color(QPalette::WindowText));
    for (int c = 0; c < cols; ++c) {
        const QRect r = ColumnRect(c);
        const QRect cell(r.left(), 0, r.width(), header.height());
        Painter.fillRect(cell, pal.color(QPalette::Button));
        Painter.setPen(pal.color(QPalette::Mid));
        Painter.drawRect(cell.adjusted(0, 0, -1, -1));
        Painter.setPen(pal.color(QPalette::ButtonText));
        const QDate day = ColumnDate(c);
        const QString dateText = locale.toString(day, r.width() > 90 ? QStringLiteral("dddd dd.MM.")
                                                                     : QStringLiteral("ddd dd.MM."));
        if (Grouped()) {
            Painter.drawText(QRect(cell.left() + 2, 0, cell.width() - 4, line), Qt::AlignCenter,
                             ColumnResource(c));
            Painter.drawText(QRect(cell.left() + 2, line, cell.width() - 4, line), Qt::AlignCenter, dateText);
        } else {
            Painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter, dateText);
        }
    }
    // The all-day band.
    const QRect band = AllDayBandRect();
    for (int c = 0; c < cols; ++c) {
        const QRect r = ColumnRect(c);
        const QRect columnBand(r.left(), band.top(), r.width(), band.height());
        Painter.save();
        Painter.setClipRect(columnBand);
        PaintAllDayBand(Painter, c, columnBand);
        Painter.restore();
    }
    PaintTimeColumnBand(Painter, QRect(0, band.top(), TimeColumnWidth(), band.height()));
    // The time grid.
    const QRect content = ContentRect();
    for (int c = 0; c < cols; ++c) {
        const QRect r = ColumnRect(c);
        const QRect columnContent(r.left(), content.top(), r.width(), content.height());
        Painter.save();
        Painter.setClipRect(columnContent);
        PaintGrid(Painter, c, columnContent);
        Painter.restore();
    }
    // The time column: hours in full.
    const QRect times(0, content.top(), TimeColumnWidth(), content.height());
    Painter.fillRect(times, pal.color(QPalette::Button));
    Painter.save();
    Painter.setClipRect(times);
    Painter.setPen(pal.color(QPalette::ButtonText));
    for (int m = FirstMinute(); m < LastMinute(); m += SlotMinutes()) {
        const int y = MinuteY(m);
        if (y > content.bottom()) break;
        if (y + SlotHeight() < content.top()) continue;
        if (m % 60 == 0 || SlotMinutes() >= 60) {
            Painter.drawLine(4, y, TimeColumnWidth() - 4, y);
            Painter.drawText(QRect(0, y, TimeColumnWidth() - 6, SlotHeight()),
                             Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("%1:%2")
                                 .arg(m / 60, 2, 10, QLatin1Char('0'))
                                 .arg(m % 60, 2, 10, QLatin1Char('0')));
        }
    }
    Painter.restore();
    Painter.fillRect(QRect(0, 0, TimeColumnWidth(), header.height()), pal.color(QPalette::Button));
}

void TSPDayPlanner::PaintAllDayBand(QPainter& Painter, int Column, const QRect& Rect)
{
    const QDate day = ColumnDate(Column);
    Painter.fillRect(Rect, day.dayOfWeek() <= 5 ? ActiveColor() : InactiveColor());
    // A selected time slot overlaps the whole day as well, so CellSelected alone would colour the
    // band for it. Comparing the upper edges tells whether the selection is really in the band.
    if (CellSelected(day.startOfDay(), day.addDays(1).startOfDay(), ColumnResource(Column)) &&
        SelectedCellRect().top() == Rect.top())
        PaintSelectedCell(Painter, Rect);
    Painter.setPen(palette().color(QPalette::Mid));
    Painter.drawLine(Rect.topLeft(), Rect.bottomLeft());
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
    PaintColumnItems(Painter, Column, true);
}

void TSPDayPlanner::PaintTimeColumnBand(QPainter& Painter, const QRect& Rect)
{
    Painter.fillRect(Rect, palette().color(QPalette::Button));
    Painter.setPen(palette().color(QPalette::Mid));
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
}

void TSPDayPlanner::PaintGrid(QPainter& Painter, int Column, const QRect& Rect)
{
    PaintTimeSlots(Painter, Column, Rect, ActiveColor(), ColumnDate(Column).dayOfWeek() <= 5);
    PaintColumnItems(Painter, Column, false);
}

// The time is active from activeFrom up to but not including activeTo, and only on an active day.
// A derived view can pass its own fill and its own idea of an active day.
void TSPDayPlanner::PaintTimeSlots(QPainter& Painter, int Column, const QRect& Rect, const QColor& ActiveFill,
                                   bool ActiveDay)
{
    const QDate day = ColumnDate(Column);
    const QString resource = ColumnResource(Column);
    const int activeFrom = int(m_activeStart * 1440 + 0.5);
    const int activeTo = int(m_activeEnd * 1440 + 0.5);
    const int slot = SlotMinutes();
    const QColor inactive = InactiveColor();
    const QColor hourLine = palette().color(QPalette::Mid);
    const QColor slotLine = palette().color(QPalette::Midlight);
    // Also covers the area below the last slot, which the loop does not reach when the view is
    // taller than the remaining slots.
    Painter.fillRect(Rect, inactive);
    // Begins at the top visible slot and stops at the lower edge, so slots out of view cost
    // nothing.
    for (int m = FirstMinute() + m_topSlot * slot; m < LastMinute(); m += slot) {
        const int y = MinuteY(m);
        if (y > Rect.bottom()) break;
        const QRect r(Rect.left(), y, Rect.width(), SlotHeight());
        const bool active = ActiveDay && m >= activeFrom && m < activeTo;
        Painter.fillRect(r, active ? ActiveFill : inactive);
        if (CellSelected(planAtMinute(day, m), planAtMinute(day, m + slot), resource))
            PaintSelectedCell(Painter, r);
        Painter.setPen(m % 60 == 0 ? hourLine : slotLine);
        Painter.drawLine(r.topLeft(), r.topRight());
    }
    Painter.setPen(hourLine);
    Painter.drawLine(Rect.topLeft(), Rect.bottomLeft());
}

void TSPDayPlanner::PaintColumnItems(QPainter& Painter, int Column, bool AllDay)
{
    for (const TSPDisplayItem& d : m_display)
        if (d.Column == Column && d.AllDay == AllDay) PaintItem(Painter, d.Item, d.Rect, AllDay);
}

const TSPDisplayItem*
TSPCustomPlanner::TopItemAt(const QPoint& Point,
                            const std::function<bool(const TSPDisplayItem&)>& Accept) const
{
    // Boxes are painted in list order, so the last one lies on top and the search runs backwards.
    // The pointer goes into m_display and is good only until the next layout.
    for (auto it = m_display.rbegin(); it != m_display.rend(); ++it)
        if (it->Rect.contains(Point) && (!Accept || Accept(*it))) return &*it;
    return nullptr;
}

// The cell is filled in even when an item is hit, as a move needs both. Points over the scroll bar
// strip hit nothing, and header and time column never yield an item.
TSPHit TSPDayPlanner::HitTest(const QPoint& Point)
{
    TSPHit hit;
    hit.Cell = CellAt(Point);
    const QRect header = HeaderRect();
    if (Point.x() >= header.width()) return hit;
    if (Point.y() <= header.bottom()) {
        hit.Area = TSPHitArea::Header;
        return hit;
    }
    if (Point.x() < TimeColumnWidth()) {
        hit.Area = TSPHitArea::TimeColumn;
        return hit;
    }
    // A grid box scrolled upwards still has a rectangle that reaches behind the band. Matching the
    // all-day flag to the area keeps a click in the band from catching it.
    const bool inBand = Point.y() <= AllDayBandRect().bottom();
    hit.Area = inBand ? TSPHitArea::AllDayBand : TSPHitArea::Content;
    if (const TSPDisplayItem* d =
            TopItemAt(Point, [inBand](const TSPDisplayItem& i) { return i.AllDay == inBand; })) {
        hit.Item = d->Item;
        hit.ItemRect = d->Rect;
        if (!inBand) {
            // The outer few pixels at the top and bottom stretch the item. On a box too low for
            // both, the upper edge wins because it is tested first.
            if (Point.y() <= d->Rect.top() + 3)
                hit.Edge = -1;
            else if (Point.y() >= d->Rect.bottom() - 3)
                hit.Edge = 1;
        }
    }
    return hit;
}

// --------------------------------------------------------------------------------- TSPMonthPlanner

TSPMonthPlanner::TSPMonthPlanner(QWidget* parent) : TSPCustomPlanner(parent) {}

// The grid starts on the Monday on or before the first. For March 2024, whose first is a Friday,
// that is 26 February.
QDate TSPMonthPlanner::FirstDay() const
{
    const QDate first(Date().year(), Date().month(), 1);
    return first.addDays(1 - first.dayOfWeek());
}

int TSPMonthPlanner::WeekCount() const
{
    const QDate last(Date().year(), Date().month(), Date().daysInMonth());
    // From 26 February to 31 March 2024 are 34 days, and 34 / 7 + 1 gives 5 weeks.
    return int(FirstDay().daysTo(last)) / 7 + 1;
}

int TSPMonthPlanner::BlockCount()
{
    return Grouped() ? Resources()->Count() : 1;
}

int TSPMonthPlanner::ColumnResourceIndex(int Column)
{
    return Grouped() && Column >= 0 ? Column / 7 : -1;
}

QRect TSPMonthPlanner::HeaderRect()
{
    return QRect(0, 0, width(), LineHeight() * (Grouped() ? 2 : 1));
}

// Columns run through all resource blocks, seven to a block. With two resources, column 9 in row 1
// is the Wednesday of the second week for the second resource. Outside the grid the cell comes
// back not valid and with an empty rectangle.
TSPCell TSPMonthPlanner::CellOf(int Column, int Row)
{
    TSPCell cell;
    const int cols = ColumnCount();
    const int weeks = WeekCount();
    if (Column < 0 || Column >= cols || Row < 0 || Row >= weeks) return cell;
    const QRect header = HeaderRect();
    const int gridHeight = height() - header.height();
    // Row edges come from the full height like the column edges, so rounding leaves no gap between
    // weeks.
    const int top = header.height() + int(qint64(gridHeight) * Row / weeks);
    const int bottom = header.height() + int(qint64(gridHeight) * (Row + 1) / weeks);
    const int left = planColumnX(0, width(), cols, Column);
    const int right = planColumnX(0, width(), cols, Column + 1);
    const QDate day = FirstDay().addDays(Row * 7 + Column % 7);
    cell.Valid = true;
    cell.Column = Column;
    cell.Row = Row;
    cell.Start = day.startOfDay();
    cell.End = day.addDays(1).startOfDay();
    cell.Resource = ColumnResource(Column);
    cell.Rect = QRect(left, top, right - left, bottom - top);
    return cell;
}

TSPCell TSPMonthPlanner::CellAt(const QPoint& Point)
{
    TSPCell none;
    if (Point.x() < 0 || Point.x() >= width() || Point.y() < 0 || Point.y() >= height()) return none;
    const int cols = ColumnCount();
    int column = 0;
    // Steps along the same edges that CellOf uses, so a click lands in the cell that was painted
    // there, whatever the rounding.
    while (column < cols - 1 && Point.x() >= planColumnX(0, width(), cols, column + 1))
        ++column;
    const QRect header = HeaderRect();
    if (Point.y() <= header.bottom()) {
        none.Column = column;
        return none;
    }
    const int weeks = WeekCount();
    const int gridHeight = height() - header.height();
    int row = 0;
    while (row < weeks - 1 && Point.y() >= header.height() + int(qint64(gridHeight) * (row + 1) / weeks))
        ++row;
    return CellOf(column, row);
}

// A negative resource index means the single block of an ungrouped view. A day before the grid is
// turned away here, one after it by CellOf.
QRect TSPMonthPlanner::CellRect(const QDate& Date, int ResourceIndex)
{
    const qint64 offset = FirstDay().daysTo(Date);
    if (offset < 0) return {};
    const int block = std::max(0, ResourceIndex);
    return CellOf(block * 7 + int(offset % 7), int(offset / 7)).Rect;
}

bool TSPMonthPlanner::DaySelected(const QDate& Day, int ResourceIndex) const
{
    if (!HasCellSelection()) return false;
    const QString resource = ResourceIndex >= 0 ? Resources()->Item(ResourceIndex)->Name() : QString();
    // The selection end is taken to lie two days after the last selected day: for 3 March alone it
    // is 5 March. The month's painting and SelectedCellRect count the same way and must change
    // together.
    return resource == SelResource() && Day >= SelStart().date() && Day <= SelEnd().date().addDays(-2);
}

QRect TSPMonthPlanner::SelectedCellRect()
{
    if (!HasCellSelection()) return {};
    const int resource = Resources()->IndexOf(SelResource());
    // The result is the smallest rectangle around all selected days, so a selection over a week's
    // end spans whole rows. Days outside the grid add an empty rectangle and change nothing.
    QRect r;
    for (QDate d = SelStart().date(); d <= SelEnd().date().addDays(-2); d = d.addDays(1))
        r |= CellRect(d, resource);
    return r;
}

void TSPMonthPlanner::SelectCellAt(const QPoint& Point)
{
    EnsureLayout();
    const TSPCell cell = CellAt(Point);
    if (cell.Valid) ApplySelection(cell.Start, SelectionEnd(cell), cell.Resource, cell.Column, {});
}

// An item that lasts several days gets a separate box in each day's cell. Boxes are stacked below
// the lines kept for the day number.
void TSPMonthPlanner::Layout()
{
    const int blocks = BlockCount();
    const int weeks = WeekCount();
    const int line = LineHeight();
    for (int b = 0; b < blocks; ++b) {
        const int resource = Grouped() ? b : -1;
        for (int w = 0; w < weeks; ++w) {
            for (int d = 0; d < 7; ++d) {
                const TSPCell cell = CellOf(b * 7 + d, w);
                const QDate day = cell.Start.date();
                const QList<TSPPlanItem*> items = ItemsIn(cell.Start, cell.End, resource);
                const int top = cell.Rect.top() + CellTextLines() * fontMetrics().height() + 3;
                for (int i = 0; i < items.size(); ++i) {
                    const QRect r(cell.Rect.left() + 2, top + i * line, cell.Rect.width() - 4, line - 1);
                    // What no longer fits into the cell is left out; the following ones would lie
                    // lower still, so the loop can stop.
                    if (r.bottom() > cell.Rect.bottom()) break;
                    // The row stored is the day's distance from FirstDay, not the week.
                    // PaintCellItems looks the boxes up by that same number.
                    m_display.push_back(
                        {items[i], r, b * 7 + d, int(FirstDay().daysTo(day)), items[i]->AllDayEvent()});
                }
            }
        }
    }
}

void TSPMonthPlanner::PaintView(QPainter& Painter)
{
    const QPalette& pal = palette();
    Painter.fillRect(rect(), pal.color(QPalette::Window));
    const QRect header = HeaderRect();
    const int line = LineHeight();
    const int cols = ColumnCount();
    // Weekday names are written in full only if "Donnerstag" fits into a column; otherwise they
    // are cut to two letters.
    const bool wide =
        width() / std::max(1, cols) > fontMetrics().horizontalAdvance(QStringLiteral("Donnerstag")) + 6;
    for (int c = 0; c < cols; ++c) {
        const int left = planColumnX(0, width(), cols, c);
        const int right = planColumnX(0, width(), cols, c + 1);
        const QRect cell(left, 0, right - left, header.height());
        Painter.fillRect(cell, pal.color(QPalette::Button));
        Painter.setPen(pal.color(QPalette::Mid));
        Painter.drawRect(cell.adjusted(0, 0, -1, -1));
        Painter.setPen(pal.color(QPalette::ButtonText));
        const QString name = WochentagName(c % 7 + 1);
        const QRect dayLine(left, header.height() - line, right - left, line);
        Painter.drawText(dayLine, Qt::AlignCenter, wide ? name : name.left(2));
        // The resource name is written once, across the seven columns of its block.
        if (Grouped() && c % 7 == 0) {
            const int blockRight = planColumnX(0, width(), cols, c + 7);
            Painter.drawText(QRect(left, 0, blockRight - left, line), Qt::AlignCenter, ColumnResource(c));
        }
    }
    const int weeks = WeekCount();
    for (int c = 0; c < cols; ++c) {
        for (int w = 0; w < weeks; ++w) {
            const TSPCell cell = CellOf(c, w);
            TSPMonthCell monthCell;
            monthCell.Date = cell.Start.date();
            monthCell.ResourceIndex = ColumnResourceIndex(c);
            monthCell.Rect = cell.Rect;
            monthCell.InMonth = monthCell.Date.month() == Date().month();
            Painter.save();
            Painter.setClipRect(cell.Rect);
            PaintCell(Painter, monthCell);
            Painter.restore();
        }
    }
}

void TSPMonthPlanner::PaintCell(QPainter& Painter, const TSPMonthCell& Cell)
{
    Painter.fillRect(Cell.Rect, Cell.InMonth ? ActiveColor() : InactiveColor());
    if (DaySelected(Cell.Date, Cell.ResourceIndex)) PaintSelectedCell(Painter, Cell.Rect);
    Painter.setPen(palette().color(QPalette::Mid));
    Painter.drawRect(Cell.Rect.adjusted(0, 0, -1, -1));
    Painter.setPen(palette().color(QPalette::Text));
    Painter.drawText(
        QRect(Cell.Rect.left() + 3, Cell.Rect.top() + 1, Cell.Rect.width() - 6, fontMetrics().height()),
        Qt::AlignLeft | Qt::AlignTop, QString::number(Cell.Date.day()));
    PaintCellItems(Painter, Cell, false);
}

// The time is left out when not wanted, for all-day items and in cells of up to nine average
// characters, where it would push the title out.
QString TSPMonthPlanner::ItemPrefix(const TSPPlanItem* Item, int CellWidth, bool Times) const
{
    if (!Times || Item->AllDayEvent() || CellWidth <= 9 * fontMetrics().averageCharWidth()) return {};
    return Item->StartTime().toString(QStringLiteral("hh:mm "));
}

void TSPMonthPlanner::PaintCellItems(QPainter& Painter, const TSPMonthCell& Cell, bool Times)
{
    // Rebuilds the column number that Layout stored: Monday is 0 within a block, and the block is
    // the resource.
    const int column = Cell.ResourceIndex < 0 ? (Cell.Date.dayOfWeek() - 1)
                                              : Cell.ResourceIndex * 7 + Cell.Date.dayOfWeek() - 1;
    const int dayIndex = int(FirstDay().daysTo(Cell.Date));
    for (const TSPDisplayItem& d : m_display) {
        if (d.Column != column || d.Row != dayIndex) continue;
        PaintItem(Painter, d.Item, d.Rect, true, ItemPrefix(d.Item, Cell.Rect.width(), Times));
    }
}

TSPHit TSPMonthPlanner::HitTest(const QPoint& Point)
{
    TSPHit hit;
    hit.Cell = CellAt(Point);
    if (Point.y() <= HeaderRect().bottom()) {
        hit.Area = TSPHitArea::Header;
        return hit;
    }
    hit.Area = TSPHitArea::Content;
    if (const TSPDisplayItem* d = TopItemAt(Point)) {
        hit.Item = d->Item;
        hit.ItemRect = d->Rect;
        hit.Edge = HorizontalEdge(hit, Point);
    }
    return hit;
}

// ---------------------------------------------------------------------------------- TSPYearPlanner

TSPYearPlanner::TSPYearPlanner(QWidget* parent) : TSPCustomPlanner(parent) {}

// The year is a table of 12 rows and 31 columns, so the day of the month alone gives the column. A
// day of another year has no cell.
QRect TSPYearPlanner::CellRect(const QDate& Day)
{
    if (Day.year() != Year()) return {};
    const int header = LineHeight();
    const int gridWidth = width() - MonthColumnWidth();
    const int gridHeight = height() - header;
    const int row = Day.month() - 1;
    const int top = header + int(qint64(gridHeight) * row / 12);
    const int bottom = header + int(qint64(gridHeight) * (row + 1) / 12);
    const int left = planColumnX(MonthColumnWidth(), gridWidth, 31, Day.day() - 1);
    const int right = planColumnX(MonthColumnWidth(), gridWidth, 31, Day.day());
    return QRect(left, top, right - left, bottom - top);
}

TSPCell TSPYearPlanner::CellAt(const QPoint& Point)
{
    TSPCell cell;
    const int header = LineHeight();
    if (Point.x() < MonthColumnWidth() || Point.x() >= width() || Point.y() < 0 || Point.y() >= height())
        return cell;
    const int gridWidth = width() - MonthColumnWidth();
    int column = 0;
    while (column < 30 && Point.x() >= planColumnX(MonthColumnWidth(), gridWidth, 31, column + 1))
        ++column;
    cell.Column = column;
    if (Point.y() < header) return cell;
    const int gridHeight = height() - header;
    int row = 0;
    while (row < 11 && Point.y() >= header + int(qint64(gridHeight) * (row + 1) / 12))
        ++row;
    cell.Row = row;
    const QDate day(Year(), row + 1, 1);
    // Every row has 31 columns, but 30 February does not exist: such a cell reports column and row
    // and stays not valid.
    if (column >= day.daysInMonth()) return cell;
    const QDate d = day.addDays(column);
    cell.Valid = true;
    cell.Start = d.startOfDay();
    cell.End = d.addDays(1).startOfDay();
    cell.Rect = CellRect(d);
    return cell;
}

// Each month is laid out by itself, so an item that crosses the end of a month gets one bar in
// each row it touches, cut to that month.
void TSPYearPlanner::Layout()
{
    const int bar = fontMetrics().height();
    for (int m = 1; m <= 12; ++m) {
        const QDate first(Year(), m, 1);
        const QDate last(Year(), m, first.daysInMonth());
        const QList<TSPPlanItem*> items = ItemsIn(first.startOfDay(), last.addDays(1).startOfDay());
        std::vector<QDate> laneEnds; // the last day taken per lane
        for (TSPPlanItem* item : items) {
            QDate from = std::max(first, item->StartTime().date());
            QDate to = item->EndTime().isValid() && item->EndTime() > item->StartTime()
                           ? item->EndTime().date()
                           : item->StartTime().date();
            // An end at midnight belongs to the day before: an item from 3 March to 5 March 00:00
            // fills the 3rd and 4th.
            if (item->EndTime().isValid() && item->EndTime() > item->StartTime() &&
                item->EndTime().time() == QTime(0, 0))
                to = to.addDays(-1);
            to = std::clamp(to, from, last);
            size_t lane = 0;
            // The lanes hold the last day used, which is itself occupied. A bar ending on the 4th
            // therefore blocks its lane for one starting on the 4th, and the 5th is free.
            while (lane < laneEnds.size() && laneEnds[lane] >= from)
                ++lane;
            if (lane == laneEnds.size())
                laneEnds.push_back(to);
            else
                laneEnds[lane] = to;
            const QRect a = CellRect(from);
            const QRect b = CellRect(to);
            const QRect r(a.left() + 1, a.top() + 2 + int(lane) * (bar + 1), b.right() - a.left() - 1, bar);
            // A bar below the row's lower edge is not shown. The loop goes on, because a later
            // item may find a higher lane free again.
            if (r.bottom() > a.bottom()) continue;
            m_display.push_back({item, r, from.day() - 1, int(lane), true});
        }
    }
}

void TSPYearPlanner::PaintView(QPainter& Painter)
{
    const QPalette& pal = palette();
    Painter.fillRect(rect(), pal.color(QPalette::Window));
    const int header = LineHeight();
    const int gridWidth = width() - MonthColumnWidth();
    Painter.setPen(pal.color(QPalette::ButtonText));
    for (int c = 0; c < 31; ++c) {
        const int left = planColumnX(MonthColumnWidth(), gridWidth, 31, c);
        const int right = planColumnX(MonthColumnWidth(), gridWidth, 31, c + 1);
        Painter.drawText(QRect(left, 0, right - left, header), Qt::AlignCenter, QString::number(c + 1));
    }
    for (int m = 1; m <= 12; ++m) {
        const QDate first(Year(), m, 1);
        const QRect any = CellRect(first);
        Painter.drawText(QRect(4, any.top(), MonthColumnWidth() - 6, any.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, MonatName(m));
        for (int d = 0; d < 31; ++d) {
            const int left = planColumnX(MonthColumnWidth(), gridWidth, 31, d);
            const int right = planColumnX(MonthColumnWidth(), gridWidth, 31, d + 1);
            const QRect r(left, any.top(), right - left, any.height());
            if (d >= first.daysInMonth()) {
                Painter.fillRect(r, pal.color(QPalette::Window));
                continue;
            }
            const QDate day = first.addDays(d);
            Painter.fillRect(r, day.dayOfWeek() <= 5 ? ActiveColor() : InactiveColor());
            // The resource name is empty because the cells of this view carry none.
            if (CellSelected(day.startOfDay(), day.addDays(1).startOfDay(), QString()))
                PaintSelectedCell(Painter, r);
            Painter.setPen(pal.color(QPalette::Midlight));
            Painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // The day frames have changed the pen, and the next month's name needs this one.
        Painter.setPen(pal.color(QPalette::ButtonText));
    }
    // Bars run across several day cells, so they can be painted only after all cells are filled.
    for (const TSPDisplayItem& d : m_display)
        PaintItem(Painter, d.Item, d.Rect, true);
}

TSPHit TSPYearPlanner::HitTest(const QPoint& Point)
{
    TSPHit hit;
    hit.Cell = CellAt(Point);
    hit.Area = Point.y() < LineHeight() ? TSPHitArea::Header : TSPHitArea::Content;
    if (const TSPDisplayItem* d = TopItemAt(Point)) {
        hit.Item = d->Item;
        hit.ItemRect = d->Rect;
        hit.Edge = HorizontalEdge(hit, Point);
    }
    return hit;
}

// ------------------------------------------------------------------------------ TSPTimelinePlanner

TSPTimelinePlanner::TSPTimelinePlanner(QWidget* parent) : TSPCustomPlanner(parent) {}

// The span code chooses the length of a column: 0 half an hour, 1 an hour, 2 a day, 3 a minute.
void TSPTimelinePlanner::SetColumns(int Count, int SpanCode)
{
    m_columnCount = std::clamp(Count, 1, 400);
    m_spanCode = std::clamp(SpanCode, 0, 3);
    Invalidate();
}

void TSPTimelinePlanner::SetStartTime(const QDateTime& Value)
{
    m_start = Value;
    Invalidate();
}

// A column equal to the count is allowed and gives the end of the timeline. Days are added as
// calendar days, so the columns keep their time of day when the clocks change.
QDateTime TSPTimelinePlanner::ColumnTime(int Column) const
{
    const QDateTime start = StartTime();
    switch (m_spanCode) {
    case 0:
        return start.addSecs(qint64(Column) * 1800);
    case 1:
        return start.addSecs(qint64(Column) * 3600);
    case 2:
        return start.addDays(Column);
    default:
        return start.addSecs(qint64(Column) * 60);
    }
}

int TSPTimelinePlanner::RowCount()
{
    return Grouped() ? Resources()->Count() : 1;
}

QString TSPTimelinePlanner::RowResource(int Row)
{
    return Grouped() && Row >= 0 && Row < Resources()->Count() ? Resources()->Item(Row)->Name() : QString();
}

// An ungrouped view counts as one row and a grouped one has at least one resource, so the division
// by the rows cannot meet a zero.
QRect TSPTimelinePlanner::CellRect(int Column, int Row)
{
    const int header = LineHeight();
    const int gridWidth = width() - ResourceColumnWidth();
    const int rows = RowCount();
    const int left = planColumnX(ResourceColumnWidth(), gridWidth, m_columnCount, Column);
    const int right = planColumnX(ResourceColumnWidth(), gridWidth, m_columnCount, Column + 1);
    const int top = header + int(qint64(height() - header) * Row / rows);
    const int bottom = header + int(qint64(height() - header) * (Row + 1) / rows);
    return QRect(left, top, right - left, bottom - top);
}

TSPCell TSPTimelinePlanner::CellAt(const QPoint& Point)
{
    TSPCell cell;
    if (Point.x() < 0 || Point.x() >= width() || Point.y() < 0 || Point.y() >= height()) return cell;
    const int header = LineHeight();
    const int rows = RowCount();
    // The row is found before the column test, so a point over the resource names still tells its
    // row. Over the header the row stays negative and the cell is not valid.
    if (Point.y() >= header) {
        cell.Row = 0;
        while (cell.Row < rows - 1 &&
               Point.y() >= header + int(qint64(height() - header) * (cell.Row + 1) / rows))
            ++cell.Row;
    }
    if (Point.x() < ResourceColumnWidth()) return cell;
    const int gridWidth = width() - ResourceColumnWidth();
    int column = 0;
    while (column < m_columnCount - 1 &&
           Point.x() >= planColumnX(ResourceColumnWidth(), gridWidth, m_columnCount, column + 1))
        ++column;
    cell.Column = column;
    if (cell.Row < 0) return cell;
    cell.Valid = true;
    cell.Start = ColumnTime(column);
    cell.End = ColumnTime(column + 1);
    cell.Resource = RowResource(cell.Row);
    cell.Rect = CellRect(column, cell.Row);
    return cell;
}

void TSPTimelinePlanner::Layout()
{
    const QDateTime start = StartTime();
    const QDateTime end = ColumnTime(m_columnCount);
    // The minimum of 1 second keeps the division in xOf defined when start and end coincide.
    const qint64 span = std::max<qint64>(1, start.secsTo(end));
    const int gridWidth = width() - ResourceColumnWidth();
    const int bar = fontMetrics().height() + 2;
    // Bars are placed by time, not by column: in a 24-hour range on 960 pixels, 06:00 lies at 240.
    // Clamping cuts items that begin before or end after the range.
    auto xOf = [&](const QDateTime& t) {
        const qint64 s = std::clamp<qint64>(start.secsTo(t), 0, span);
        return ResourceColumnWidth() + int(qint64(gridWidth) * s / span);
    };
    for (int r = 0; r < RowCount(); ++r) {
        const QList<TSPPlanItem*> items = ItemsIn(start, end, Grouped() ? r : -1);
        const QRect row = CellRect(0, r);
        std::vector<int> laneEnds;
        for (TSPPlanItem* item : items) {
            const int x1 = xOf(item->StartTime());
            // A bar is at least 3 pixels wide, also without an end, so that it can be seen and
            // hit.
            const int x2 = std::max(x1 + 3, item->EndTime().isValid() ? xOf(item->EndTime()) : x1 + 3);
            size_t lane = 0;
            // Lanes are compared in pixels rather than times, so short items that were widened to
            // the minimum do not cover each other either.
            while (lane < laneEnds.size() && laneEnds[lane] > x1)
                ++lane;
            if (lane == laneEnds.size())
                laneEnds.push_back(x2);
            else
                laneEnds[lane] = x2;
            const QRect rect(x1, row.top() + 2 + int(lane) * (bar + 1), x2 - x1, bar);
            if (rect.bottom() > row.bottom()) continue;
            // Column -1, as a bar is not tied to a column; the row is the resource's row.
            m_display.push_back({item, rect, -1, r, item->AllDayEvent()});
        }
    }
}

// The caller supplies the background per row; names, selection and column lines are the same
// whatever it returns. The selection is drawn on the background and before the lines, so the lines
// stay visible.
void TSPTimelinePlanner::PaintRows(QPainter& Painter, const std::function<QColor(int Row)>& Background)
{
    const QPalette& pal = palette();
    for (int r = 0; r < RowCount(); ++r) {
        const QRect first = CellRect(0, r);
        const QRect row(ResourceColumnWidth(), first.top(), width() - ResourceColumnWidth(), first.height());
        Painter.fillRect(row, Background(r));
        Painter.fillRect(QRect(0, row.top(), ResourceColumnWidth(), row.height()),
                         pal.color(QPalette::Button));
        Painter.setPen(pal.color(QPalette::ButtonText));
        Painter.drawText(QRect(4, row.top(), ResourceColumnWidth() - 6, LineHeight()),
                         Qt::AlignLeft | Qt::AlignVCenter, RowResource(r));
        for (int c = 0; c < m_columnCount; ++c) {
            const QRect cell = CellRect(c, r);
            if (CellSelected(ColumnTime(c), ColumnTime(c + 1), RowResource(r)))
                PaintSelectedCell(Painter, cell);
            Painter.setPen(pal.color(QPalette::Midlight));
            Painter.drawLine(cell.topLeft(), cell.bottomLeft());
        }
        Painter.setPen(pal.color(QPalette::Mid));
        Painter.drawLine(QPoint(0, row.bottom()), row.bottomRight());
    }
}

void TSPTimelinePlanner::PaintGrid(QPainter& Painter)
{
    PaintRows(Painter, [this](int) { return ActiveColor(); });
}

void TSPTimelinePlanner::PaintView(QPainter& Painter)
{
    const QPalette& pal = palette();
    Painter.fillRect(rect(), pal.color(QPalette::Window));
    const int header = LineHeight();
    Painter.fillRect(QRect(0, 0, width(), header), pal.color(QPalette::Button));
    // Columns of a day are headed by the date, shorter ones by the time.
    const QString format = m_spanCode == 2 ? QStringLiteral("dd.MM.") : QStringLiteral("hh:mm");
    for (int c = 0; c < m_columnCount; ++c) {
        const QRect cell = CellRect(c, 0);
        Painter.setPen(pal.color(QPalette::Mid));
        Painter.drawLine(QPoint(cell.left(), 0), QPoint(cell.left(), header));
        Painter.setPen(pal.color(QPalette::ButtonText));
        Painter.drawText(QRect(cell.left(), 0, cell.width(), header), Qt::AlignCenter,
                         ColumnTime(c).toString(format));
    }
    PaintGrid(Painter);
    // The bars come after the grid, whose row fill would otherwise cover them.
    for (const TSPDisplayItem& d : m_display)
        PaintItem(Painter, d.Item, d.Rect, true);
}

TSPHit TSPTimelinePlanner::HitTest(const QPoint& Point)
{
    TSPHit hit;
    hit.Cell = CellAt(Point);
    hit.Area = Point.y() < LineHeight() ? TSPHitArea::Header : TSPHitArea::Content;
    if (const TSPDisplayItem* d = TopItemAt(Point)) {
        hit.Item = d->Item;
        hit.ItemRect = d->Rect;
        hit.Edge = HorizontalEdge(hit, Point);
    }
    return hit;
}
