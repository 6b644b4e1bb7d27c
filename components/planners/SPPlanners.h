#pragma once

#include "components/planmodel/SPPlanner.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPainter;
class QScrollBar;
class QVariant;

// The planner views over a TSPCustomSource: day (one day, work week, week), month, year and timeline,
// drawn with QPainter on our own geometry. A view lays out only the range it shows, once per change of
// view, data or size; it selects cells and items, moves and resizes items with the mouse, edits an
// item's text in place, writes them through the source's SaveItem, accepts drops of other widgets and
// can drag itself.

class TSPPlannerResources;

// A column or row owner of the views (an employee): its name is what items carry as their Resource.
class TSPPlannerResource
{
public:
    explicit TSPPlannerResource(TSPPlannerResources* Owner) : m_owner(Owner) {}
    TSPPlannerResource(const TSPPlannerResource&) = delete;
    TSPPlannerResource& operator=(const TSPPlannerResource&) = delete;

    const QString& Name() const { return m_name; }
    void SetName(const QString& Value);
    // Invalid: none.
    const QColor& Color() const { return m_color; }
    void SetColor(const QColor& Value);
    // The stored colour value (0x00BBGGRR, Null for none).
    void SetColorValue(const QVariant& Value);
    // Vacation days as "dd.MM.yyyy" texts.
    const QStringList& HolidayDates() const { return m_holidayDates; }
    void SetHolidayDates(const QStringList& Value);
    bool IsHolidayDate(const QDate& Date) const { return m_holidaySet.contains(Date); }

private:
    TSPPlannerResources* m_owner;
    QString m_name;
    QColor m_color;
    QStringList m_holidayDates;
    QSet<QDate> m_holidaySet;
};

// The resources of one view; every change makes the view lay out again.
class TSPPlannerResources
{
public:
    explicit TSPPlannerResources(std::function<void()> OnChange) : m_onChange(std::move(OnChange)) {}
    TSPPlannerResources(const TSPPlannerResources&) = delete;
    TSPPlannerResources& operator=(const TSPPlannerResources&) = delete;

    int Count() const { return int(m_items.size()); }
    TSPPlannerResource* Item(int Index) const { return m_items.at(size_t(Index)).get(); }
    TSPPlannerResource* Add(const QString& Name, const QColor& Color = QColor(),
                            const QStringList& HolidayDates = {});
    void Clear();
    // -1 when no resource has that name.
    int IndexOf(const QString& Name) const;
    TSPPlannerResource* Find(const QString& Name) const;
    void Changed()
    {
        if (m_onChange) m_onChange();
    }

private:
    std::function<void()> m_onChange;
    std::vector<std::unique_ptr<TSPPlannerResource>> m_items;
};

// The texts the views show for an item (bold text first, then subject, location, body).
struct TSPItemTexts
{
    QString BoldText;
    QString Subject;
    QString Location;
    QString Body;
};

// A cell of a view: its time range and its resource (empty without grouping).
struct TSPCell
{
    bool Valid = false;
    int Column = -1;
    int Row = -1;
    QDateTime Start;
    QDateTime End;
    QString Resource;
    QRect Rect;
};

// An item where a view shows it.
struct TSPDisplayItem
{
    TSPPlanItem* Item = nullptr;
    QRect Rect;
    int Column = -1;
    int Row = 0; // band row, lane or bar line
    bool AllDay = false;
};

// What lies under a point.
enum class TSPHitArea
{
    Nowhere,
    Header,
    TimeColumn,
    AllDayBand,
    Content
};

struct TSPHit
{
    TSPHitArea Area = TSPHitArea::Nowhere;
    TSPCell Cell;
    TSPPlanItem* Item = nullptr;
    QRect ItemRect;
    int Edge = 0; // -1 the item's top edge (start), +1 its bottom edge (end), 0 its body
};

class TSPCustomPlanner : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPCustomPlanner)

public:
    using TPlannerEvent = std::function<void(TSPCustomPlanner* Sender)>;

    explicit TSPCustomPlanner(QWidget* parent = nullptr);
    ~TSPCustomPlanner() override;

    TSPCustomSource* Source() const { return m_source.data(); }
    void SetSource(TSPCustomSource* Value);
    TSPImageList* Images() const { return m_source ? m_source->Images() : nullptr; }

    QDate Date() const { return m_date; }
    virtual void SetDate(const QDate& Value);
    // 0 none, 1 by date, 2 by resource.
    int GroupBy() const { return m_groupBy; }
    void SetGroupBy(int Value);
    // Invalid: off.
    const QColor& HolidayColor() const { return m_holidayColor; }
    void SetHolidayColor(const QColor& Value);
    TSPPlannerResources* Resources() const { return m_resources.get(); }
    // Grouping asked for and resources to group by.
    bool Grouped() const;

    // Cell range selection (start of the first cell, end of the last) and the selected items.
    bool HasCellSelection() const { return m_selStart.isValid(); }
    const QDateTime& SelStart() const { return m_selStart; }
    const QDateTime& SelEnd() const { return m_selEnd; }
    const QString& SelResource() const { return m_selResource; }
    int SelColumn() const { return m_selColumn; }
    void SelectCells(const TSPCell& From, const TSPCell& To);
    void ClearCellSelection();
    const QList<TSPPlanItem*>& SelectedItems() const { return m_selectedItems; }
    bool IsSelected(const TSPPlanItem* Item) const
    {
        return m_selectedItems.contains(const_cast<TSPPlanItem*>(Item));
    }
    void SelectItem(TSPPlanItem* Item, bool Add = false);
    void ClearItemSelection();
    // The rectangle of the selected cells (empty without a cell selection) and the date of the first.
    virtual QRect SelectedCellRect();
    QDate SelectedCellDate() const { return m_selStart.date(); }

    // The cell under a point (Valid false outside the cells) and what lies there.
    virtual TSPCell CellAt(const QPoint& Point) = 0;
    TSPHit HitAt(const QPoint& Point);
    virtual int ColumnCount() = 0;
    int ColumnAt(const QPoint& Point) { return CellAt(Point).Column; }
    QString ColumnResource(int Column)
    {
        return ColumnResourceIndex(Column) >= 0 ? Resources()->Item(ColumnResourceIndex(Column))->Name()
                                                : QString();
    }
    virtual int ColumnResourceIndex(int Column) = 0;
    // The items where they are shown (after the layout of the current state).
    const std::vector<TSPDisplayItem>& DisplayItems();
    QRect ItemRect(const TSPPlanItem* Item);

    // Texts and fill colour of an item as the events make them.
    TSPItemTexts ItemTexts(TSPPlanItem* Item);
    QColor ItemFillColor(TSPPlanItem* Item);
    QColor InactiveColor() const;
    QColor ActiveColor() const;

    // Arms a drag of the view itself that starts once the mouse has moved Threshold pixels with the
    // button held (called from OnMouseDown).
    void BeginDrag(int Threshold = 10);
    // While set, selection changes do not fire OnSelectionChanged.
    void SetSelectionEventsBlocked(bool Value) { m_selectionEventsBlocked = Value; }

    // Lays out and redraws.
    void Invalidate();

    // In-place editing: a click on the one selected item (not the first click of a double click) opens
    // an editor over it with the text its source offers (ItemEditText); Enter or leaving the editor
    // writes a changed text through the source, Escape drops it. BeginInplaceEdit is false when the
    // item's text cannot be edited. The editor is null while none is open.
    QLineEdit* InplaceEditor() const { return m_inplace; }
    bool BeginInplaceEdit(TSPPlanItem* Item);
    void EndInplaceEdit(bool Accept);

    TPlannerEvent OnSelectionChanged;
    std::function<void(TSPCustomPlanner* Sender, TSPPlanItem* Item, TSPItemTexts& Texts)> OnGetText;
    std::function<void(TSPCustomPlanner* Sender, TSPPlanItem* Item, QColor& FillColor)> OnGetItemProperties;
    std::function<void(TSPCustomPlanner* Sender, TSPPlanItem* Item, QString& Hint)> OnItemHint;
    TPlannerEvent OnDblClick;
    std::function<void(TSPCustomPlanner* Sender, QMouseEvent* Event)> OnMouseDown;
    // A drag of another widget over a cell; Accept starts true.
    std::function<void(TSPCustomPlanner* Sender, QObject* DragSource, const TSPCell& Cell, bool& Accept)>
        OnDragOver;
    std::function<void(TSPCustomPlanner* Sender, QObject* DragSource, const TSPCell& Cell)> OnDragDrop;

    // The format of the data a view's own drag carries: the selected date as "dd.MM.yyyy".
    static QString DragMimeType();

protected:
    // Fills m_display and whatever the view needs to paint and hit-test.
    virtual void Layout() = 0;
    virtual void PaintView(QPainter& Painter) = 0;
    virtual TSPHit HitTest(const QPoint& Point) = 0;
    // Items drawn as bars along a time axis from left to right (month, year, timeline) rather than as
    // blocks down a time column: their left and right ends resize them.
    virtual bool HorizontalItems() const { return false; }
    // The edge of such a bar under the point: -1 the left end of the piece that holds the item's start,
    // +1 the right end of the piece that holds its end, else 0.
    int HorizontalEdge(const TSPHit& Hit, const QPoint& Point) const;
    // The pack's press: selection, start of a move or resize. Overrides call it.
    virtual void MousePress(QMouseEvent* Event);
    // The pack's double click: selects what is under the mouse and fires OnDblClick.
    virtual void DblClick(QMouseEvent* Event);
    virtual void DoSelectionChanged();
    // Starts the drag of the view itself.
    virtual void StartViewDrag();
    // The new start of an item moved from one cell to another (the views move by whole cells).
    virtual QDateTime MovedTime(const QDateTime& Time, const TSPCell& From, const TSPCell& To) const;
    // The end a selection that reaches a cell gets (the cell's end).
    virtual QDateTime SelectionEnd(const TSPCell& To) const { return To.End; }
    // Sets cells and items at once; fires once when anything changed.
    void ApplySelection(const QDateTime& Start, const QDateTime& End, const QString& Resource, int Column,
                        const QList<TSPPlanItem*>& Items);
    // Whether an item belongs to a resource (with grouping) and touches a time range.
    bool ItemInRange(const TSPPlanItem* Item, const QDateTime& From, const QDateTime& To) const;
    bool ItemOfResource(const TSPPlanItem* Item, int ResourceIndex) const;
    // The items of the source that touch a time range (and belong to a resource), by start.
    QList<TSPPlanItem*> ItemsIn(const QDateTime& From, const QDateTime& To, int ResourceIndex = -1) const;

    void EnsureLayout();
    // Draws one item: fill, frame (highlight and an inner frame when selected), icons, texts.
    void PaintItem(QPainter& Painter, TSPPlanItem* Item, const QRect& Rect, bool OneLine,
                   const QString& Prefix = QString());
    void PaintSelectedCell(QPainter& Painter, const QRect& Rect) const;
    // The outline of an item being moved or resized, over the view.
    void PaintMoveFeedback(QPainter& Painter);
    bool CellSelected(const QDateTime& Start, const QDateTime& End, const QString& Resource) const;
    int LineHeight() const;

    std::vector<TSPDisplayItem> m_display;
    // The item drawn last (so on top) at the point among those Accept takes; null for none.
    const TSPDisplayItem* TopItemAt(const QPoint& Point,
                                    const std::function<bool(const TSPDisplayItem&)>& Accept = {}) const;

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void SourceDestroyed();
    void FinishMove(const QPoint& Point);
    void SaveMovedItem(TSPPlanItem* Item, const QDateTime& Start, const QDateTime& End,
                       const QString& Resource);
    bool DragOverAccepted(QDropEvent* Event);

    QPointer<TSPCustomSource> m_source;
    QDate m_date;
    int m_groupBy = 0;
    QColor m_holidayColor;
    std::unique_ptr<TSPPlannerResources> m_resources;
    QDateTime m_selStart;
    QDateTime m_selEnd;
    QString m_selResource;
    int m_selColumn = -1;
    QList<TSPPlanItem*> m_selectedItems;
    bool m_layoutValid = false;
    bool m_selectionEventsBlocked = false;

    // The mouse between press and release.
    QPoint m_pressPoint;
    TSPHit m_pressHit;
    bool m_pressed = false;
    bool m_moving = false;
    bool m_selecting = false;
    int m_dragThreshold = -1;
    QPoint m_movePoint;
    TSPCell m_selectFrom;
    // The press hit the item that was already the only one selected: its release edits it in place.
    bool m_editOnRelease = false;

    QLineEdit* m_inplace = nullptr;
    TSPPlanItem* m_inplaceItem = nullptr;
    QString m_inplaceText;
};

enum class TSPDayViewMode
{
    vmOneDay,
    vmWorkWeek,
    vmWeek
};

class TSPDayPlanner : public TSPCustomPlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPDayPlanner)

public:
    explicit TSPDayPlanner(QWidget* parent = nullptr);

    TSPDayViewMode ViewMode() const { return m_mode; }
    void SetViewMode(TSPDayViewMode Value);
    // The days shown in one-day mode (1 and up).
    int DayCount() const;
    void SetDayCount(int Value);
    // The first day shown: the date itself, or the Monday of its week for the week modes.
    QDate FirstDay() const;
    // 0 5, 1 10, 2 15, 3 20, 4 30 minutes, 5 one hour.
    int TimeScale() const { return m_timeScale; }
    void SetTimeScale(int Value);
    int SlotMinutes() const;
    // Active time of a day as fractions of a day.
    double ActiveDayStart() const { return m_activeStart; }
    double ActiveDayEnd() const { return m_activeEnd; }
    void SetActiveDay(double Start, double End);
    bool WorkHoursOnly() const { return m_workHoursOnly; }
    void SetWorkHoursOnly(bool Value);
    // The first visible time row (the vertical scroll position).
    int TopSlot() const { return m_topSlot; }
    void SetTopSlot(int Value);
    int SlotCount() const;

    int ColumnCount() override;
    QDate ColumnDate(int Column);
    int ColumnResourceIndex(int Column) override;
    TSPCell CellAt(const QPoint& Point) override;
    QRect SelectedCellRect() override;

    int TimeColumnWidth() const { return 52; }
    QRect HeaderRect();
    QRect AllDayBandRect();
    QRect ContentRect();
    QRect ColumnRect(int Column);
    int AllDayRowCount() const { return m_allDayRowCount; }
    // The rows the band's items need (after the layout).
    int AllDayRowsNeeded() const { return m_allDayRowsNeeded; }
    // The band's rows as the user sized it by dragging its lower edge (0: as many as its items need).
    int AllDayBandRows() const { return m_allDayBandRows; }
    void SetAllDayBandRows(int Value);
    // The point lies on the band's lower edge, where a drag sizes the band.
    bool OnAllDayBandEdge(const QPoint& Point);
    int AllDayRowHeight() const;
    int SlotHeight() const;
    // The band items of a column, with their rows.
    QList<TSPDisplayItem> BandItems(int Column);

protected:
    // The rows the band shows (at least one): as many as its items need, or as the user sized it.
    virtual void SetAllDayRowCount(int Value);
    // Fills a column's part of the band and draws its band items.
    virtual void PaintAllDayBand(QPainter& Painter, int Column, const QRect& Rect);
    // The time column's part of the band.
    virtual void PaintTimeColumnBand(QPainter& Painter, const QRect& Rect);
    // A column of the time grid with its items.
    virtual void PaintGrid(QPainter& Painter, int Column, const QRect& Rect);
    // The items of a column: all-day ones for the band or timed ones for the grid.
    virtual QList<TSPPlanItem*> ColumnItems(int Column, bool AllDay);
    // Where a band item on a row is drawn within its column's band.
    virtual QRect BandItemRect(int Row, const QRect& ColumnBand);
    TSPHit HitTest(const QPoint& Point) override;

    void Layout() override;
    void PaintView(QPainter& Painter) override;
    // Parts of the drawing the overrides reuse: the time slots of a column (active ones in ActiveFill
    // when ActiveDay) and a column's laid-out grid or band items.
    void PaintTimeSlots(QPainter& Painter, int Column, const QRect& Rect, const QColor& ActiveFill,
                        bool ActiveDay);
    void PaintColumnItems(QPainter& Painter, int Column, bool AllDay);
    int FirstMinute() const;
    int LastMinute() const;
    int MinuteY(int Minute) const;

    void resizeEvent(QResizeEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void UpdateScrollBar();
    int DaysShown() const;

    TSPDayViewMode m_mode = TSPDayViewMode::vmOneDay;
    int m_dayCount = 1;
    int m_timeScale = 4;
    double m_activeStart = 0.25;
    double m_activeEnd = 17.0 / 24.0;
    bool m_workHoursOnly = false;
    int m_topSlot = 0;
    int m_allDayRowCount = 1;
    int m_allDayRowsNeeded = 0;
    int m_allDayBandRows = 0;
    bool m_sizingBand = false;
    QScrollBar* m_scroll = nullptr;
};

// A month cell as the painting sees it.
struct TSPMonthCell
{
    QDate Date;
    int ResourceIndex = -1;
    QRect Rect;
    bool InMonth = true;
};

class TSPMonthPlanner : public TSPCustomPlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPMonthPlanner)

public:
    explicit TSPMonthPlanner(QWidget* parent = nullptr);

    // The shown month is the month of Date; the first row starts on the Monday on or before its 1st.
    QDate FirstDay() const;
    int WeekCount() const;
    int BlockCount();
    int ColumnCount() override { return 7 * BlockCount(); }
    int ColumnResourceIndex(int Column) override;
    TSPCell CellAt(const QPoint& Point) override;
    QRect SelectedCellRect() override;
    QRect HeaderRect();
    QRect CellRect(const QDate& Date, int ResourceIndex);
    // Selects the day cell under a point.
    virtual void SelectCellAt(const QPoint& Point);
    // What stands before an item's title in a cell that wide: with Times, "hh:mm " for a timed item
    // when the cell is wider than nine average characters.
    QString ItemPrefix(const TSPPlanItem* Item, int CellWidth, bool Times) const;

protected:
    // One day cell: background, day number, items.
    virtual void PaintCell(QPainter& Painter, const TSPMonthCell& Cell);
    // Text lines above a cell's items.
    virtual int CellTextLines() const { return 1; }
    // A selected range of days ends two days after its last day: the calendar counts one day less for
    // the month view than its rule for a midnight end gives.
    QDateTime SelectionEnd(const TSPCell& To) const override { return To.End.addDays(1); }
    bool DaySelected(const QDate& Day, int ResourceIndex) const;

    void Layout() override;
    void PaintView(QPainter& Painter) override;
    TSPHit HitTest(const QPoint& Point) override;
    bool HorizontalItems() const override { return true; }
    // The laid-out items of a cell, one line each; with Times, "hh:mm " before timed titles.
    void PaintCellItems(QPainter& Painter, const TSPMonthCell& Cell, bool Times);

private:
    TSPCell CellOf(int Column, int Row);
};

class TSPYearPlanner : public TSPCustomPlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPYearPlanner)

public:
    explicit TSPYearPlanner(QWidget* parent = nullptr);

    int Year() const { return Date().year(); }
    int ColumnCount() override { return 31; }
    int ColumnResourceIndex(int) override { return -1; }
    TSPCell CellAt(const QPoint& Point) override;
    QRect CellRect(const QDate& Date);
    int MonthColumnWidth() const { return 80; }

protected:
    void Layout() override;
    void PaintView(QPainter& Painter) override;
    TSPHit HitTest(const QPoint& Point) override;
    bool HorizontalItems() const override { return true; }
};

class TSPTimelinePlanner : public TSPCustomPlanner
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPTimelinePlanner)

public:
    explicit TSPTimelinePlanner(QWidget* parent = nullptr);

    // The columns: their number and span code (0 half hour, 1 hour, 2 day, 3 minute).
    int ColumnCountSetting() const { return m_columnCount; }
    void SetColumns(int Count, int SpanCode);
    int SpanCode() const { return m_spanCode; }
    // The start of the first column: the shown date at midnight unless set otherwise.
    QDateTime StartTime() const { return m_start.isValid() ? m_start : Date().startOfDay(); }
    void SetStartTime(const QDateTime& Value);
    QDateTime ColumnTime(int Column) const;
    int ColumnCount() override { return m_columnCount; }
    int ColumnResourceIndex(int) override { return -1; }
    int RowCount();
    QString RowResource(int Row);
    TSPCell CellAt(const QPoint& Point) override;
    QRect CellRect(int Column, int Row);
    int ResourceColumnWidth() const { return 100; }

protected:
    // Rows, their backgrounds and the column lines.
    virtual void PaintGrid(QPainter& Painter);
    void PaintRows(QPainter& Painter, const std::function<QColor(int Row)>& Background);
    void Layout() override;
    void PaintView(QPainter& Painter) override;
    TSPHit HitTest(const QPoint& Point) override;
    bool HorizontalItems() const override { return true; }

private:
    int m_columnCount = 48;
    int m_spanCode = 0;
    QDateTime m_start;
};
