#pragma once

#include "components/planners/SelDays.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QPoint>
#include <functional>

class QMimeData;

// The year calendar of the planning windows: the twelve months side by side, one column per week and
// one row per weekday (Monday first), with holidays, weekends, vacation days, free days and days with
// sweep-day labels or working-day entries marked by colour. It owns one year day set and edits it by
// mouse: Shift-click toggles a vacation day, Ctrl-click a free day, a plain click focuses a day.
//
// Columns: 0 the weekday names, then 7 per month (week columns 0..5, column 6 stays empty between the
// months); rows: 0 the month names, 1..7 Monday..Sunday.
class TZPCalendar : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using TShowCommentEvent = std::function<void(const QDate& Datum)>;
    using TFocusDayEvent = std::function<void(int Month, int Day)>;

    static constexpr int kColCount = 85; // the weekday column and 12 months of 7 columns
    static constexpr int kRowCount = 8;

    explicit TZPCalendar(QWidget* parent = nullptr);

    TSelDays& Days() { return m_days; }
    const TSelDays& Days() const { return m_days; }

    int Year() const { return m_days.Year(); }
    // The day set's year (another year clears flags and labels); the cursor on the first week column
    // of January in the row of 1 January's weekday.
    void SetYear(int year);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index) { m_groupIndex = index; }

    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // Null when the cursor's cell shows no day.
    QDate GetSelectedDate() const;
    void SetSelectedDate(const QDate& date);
    // Null outside the day cells (viewport coordinates).
    QDate DateAtPos(int x, int y) const;
    QRect CellRect(int col, int row) const;

    static int MonthOfCol(int col) { return col < 1 ? 0 : (col - 1) / 7 + 1; }
    // 0 for an empty cell.
    int DayOfCell(int col, int row) const;
    int DayIndexOfCell(int col, int row) const;

    void SaveToStream(QIODevice& stream) { m_days.SaveToStream(stream); }
    void LoadFromStream(QIODevice& stream);
    void Clear();

    std::uint8_t GetDayFlag(int Month, int Day) const { return m_days.GetDayFlag(Month, Day); }
    TKehrtag GetKehrtag1(int Month, int Day) const { return m_days.GetKehrtag1(Month, Day); }
    TKehrtag GetKehrtag2(int Month, int Day) const { return m_days.GetKehrtag2(Month, Day); }
    TKehrtag GetKehrtag3(int Month, int Day) const { return m_days.GetKehrtag3(Month, Day); }
    TArbeitstag GetArbeitstag(int Month, int Day) const { return m_days.GetArbeitstag(Month, Day); }
    void SetKehrtag(int Month, int Day, const TKehrtag& Kehrtag);
    void SetArbeitstag(int Month, int Day, const TArbeitstag& Arbeitstag);
    bool IsFeiertag(int Month, int Day) const;
    // No flag, no holiday, neither Saturday nor Sunday.
    bool IsPlanbarerTag(int Month, int Day) const;

    QColor ColorHoliday = Qt::red;
    QColor ColorSelect = Qt::magenta;
    QColor ColorKehrtag = QColor(0x00, 0x80, 0x00);
    QColor ColorFreeday = QColor(0x80, 0x80, 0x00);

    TShowCommentEvent OnShowComment;
    TFocusDayEvent OnFocusDay;
    TFocusDayEvent OnSelect;
    std::function<void()> OnChanged;

    // Drag and drop. A plain left press that moves 3 pixels starts a drag of the pressed day: its date
    // ("yyyy-MM-dd") and day index under kDragMimeType. Press and release report the cell under the
    // mouse (col and row as in CellRect; -1 outside the cells) with the keyboard modifiers of the press.
    static const char* const kDragMimeType;
    using TMouseCellEvent = std::function<void(int Col, int Row, Qt::KeyboardModifiers Shift)>;
    TMouseCellEvent OnMouseDown;
    TMouseCellEvent OnMouseUp;
    // Whether a drop of the data would be taken on the cell; without it nothing is dropped.
    std::function<bool(const QMimeData& Data, int Col, int Row)> OnDragOver;
    std::function<void(const QMimeData& Data, int Col, int Row)> OnDragDrop;
    // The date and day index a drag of the calendar carries; false for other data.
    static bool DragDay(const QMimeData& Data, QDate& Datum, int& DayIndex);
    // The cell under a viewport point; false outside.
    bool CellAtPos(const QPoint& pos, int& col, int& row) const { return cellAt(pos, col, row); }
    // The font of the day numbers: the calendar's own, smaller where the week columns are too narrow
    // for two digits with a blank on either side.
    QFont DayFont() const;
    // The day set's own events.
    void SetOnKehrtagChanged(TSelDays::TOnKTChanged handler) { m_days.OnKehrtagChanged = std::move(handler); }
    void SetOnArbeitstagChanged(TSelDays::TOnATChanged handler) { m_days.OnArbeitstagChanged = std::move(handler); }
    void SetOnSelectedChanged(TSelDays::TOnSelectedChanged handler) { m_days.OnSelectedChanged = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum MouseMode
    {
        ShiftMode = 0,
        CtrlMode = 1,
        PlainMode = 2
    };
    // Whether the cursor may move to the cell; a day cell is acted on by the mode.
    bool selectCell(int col, int row, MouseMode mode);
    // Moves the cursor when the cell can be selected.
    void moveTo(int col, int row, MouseMode mode);
    void placeCursor(int col, int row);
    void updateScrollRange();
    void ensureVisible(int col);
    int leftCol() const;
    // The width of a week column: the full width, or narrower where that lets the whole year fit.
    int colWidth() const;
    bool cellAt(const QPoint& pos, int& col, int& row) const;
    void paintCell(QPainter& p, int col, int row, const QRect& rect);

    TSelDays m_days;
    int m_col = 1;
    int m_row = 1;
    int m_groupIndex = 0;
    MouseMode m_mouseMode = PlainMode;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QDate m_pressDate;
    QDate m_lastComment;
};
