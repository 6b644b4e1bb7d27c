#pragma once

#include "components/controls/MyProc.h"
#include "components/controls/ZPCustomBox.h"
#include "components/edits/DateEditMask.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <functional>
#include <memory>

// The date entry controls: a speed button with auto-repeat, the month calendar, the up/down pair, and
// the one-line date edit (plain and data-aware) with its digit mask, stepping and drop-down calendar.

class QLabel;
class QMenu;
class QSpinBox;
class QTimer;
class TZPFieldDataLink;
namespace data {
class DataSource;
class Field;
} // namespace data

// ------------------------------------------------------------------------------ TExDateSpeedButton

// tbFocusRect: paint a focus rectangle; tbAllowTimer: repeat while held.
enum TExDateBtnStateFlag
{
    tbFocusRect = 0x1,
    tbAllowTimer = 0x2
};
using TExDateBtnState = int;

// A flat speed button that repeats while it is held: the first repeat after 400 ms, then every
// 100 ms. With Accelerate the step (Increment) rises after every 20 repeats through 1, 2, 5, 10, 15,
// 20, 25, 30, 40, 50, 100. A click that raises an exception stops the repeating.
class TExDateSpeedButton : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TExDateSpeedButton)

public:
    using ClickEvent = std::function<void(TExDateSpeedButton* sender)>;

    explicit TExDateSpeedButton(QWidget* parent = nullptr);
    ~TExDateSpeedButton() override;

    TExDateBtnState DateBtnState() const { return m_state; }
    void SetDateBtnState(TExDateBtnState state);
    bool Accelerate() const { return m_accelerate; }
    void SetAccelerate(bool on) { m_accelerate = on; }
    // The current step.
    int Increment() const { return m_increment; }
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph);
    // The free number forms give a button; the calendar's arrows keep their month step in it.
    int Tag = 0;

    // One repeat of the held button (the timer calls it; tests call it without waiting). Nothing when
    // the button is not held. An exception out of the click stops the timer and propagates.
    void Tick();
    bool Repeating() const;
    // The button is held down by the mouse.
    bool Held() const { return m_held; }

    // The click: OnClick with the button as sender.
    virtual void Click();
    ClickEvent OnClick;

    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 30, 40, 50, 100};

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void StopTimer();

    TExDateBtnState m_state = 0;
    bool m_accelerate = false;
    int m_increment = 1;
    int m_repeatCount = 0;
    int m_stepIndex = 0;
    bool m_held = false;
    bool m_repeated = false;
    bool m_hover = false;
    QPixmap m_glyph;
    QTimer* m_timer = nullptr; // created on first use
};

// ------------------------------------------------------------------------------------ TExDateGrid

enum TGridOption
{
    goViewToDay = 0x1,
    goViewWeekNumber = 0x2,
    goSingleDate = 0x4
};
using TGridOptions = int;

// A month calendar of six weeks from the Monday on or before the first, with month and year
// navigation in a navy header band; it holds one selected date (goSingleDate) or a range. All its
// painting is its own; after a move it repaints only the cells whose look changed.
class TExDateGrid : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TExDateGrid)

public:
    explicit TExDateGrid(QWidget* parent = nullptr);
    ~TExDateGrid() override;

    TZPDate& FirstDate() const { return *m_firstDate; }
    TZPDate& LastDate() const { return *m_lastDate; }
    // The day with the keyboard frame; its month is the one shown.
    TZPDate& CursorDate() const { return *m_cursor; }
    void SetCursorDate(const TZPDate& date);
    // Both dates at once, then ordered as dates set from outside are.
    void SetDates(const TZPDate& first, const TZPDate& last);
    // The day marked as today: the current date when the grid is created.
    QDate TodayDate() const;
    void SetTodayDate(const QDate& date);

    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);
    bool SingleDate() const { return m_options & goSingleDate; }
    int HSpacing() const { return m_hSpacing; }
    void SetHSpacing(int spacing);
    int VSpacing() const { return m_vSpacing; }
    void SetVSpacing(int spacing);
    TZPDate::TLangType LangType() const { return m_langType; }
    void SetLangType(TZPDate::TLangType language);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool on);

    static constexpr int kHeaderHeight = 50;
    static constexpr int kBandHeight = 26;
    int Margin() const { return (m_options & goViewWeekNumber) ? 30 : 7; }
    // The date shown in a cell (column 0 = Monday, row 0 = the week of the first; row -1 the week
    // before).
    QDate CellDate(int column, int row) const;
    // The cell of a point of the day area; false outside it.
    bool CellAt(const QPoint& point, int& column, int& row) const;
    QRect CellRect(int column, int row) const;

    // The header's parts, for the edit's tests and the window's look.
    QLabel* MonthLabel() const { return m_monthLabel; }
    QLabel* YearLabel() const { return m_yearLabel; }
    QSpinBox* YearEdit() const { return m_yearEdit; }
    QMenu* MonthMenu() const { return m_monthMenu; }
    // Arrows by month step: -12, -1, 1, 12.
    TExDateSpeedButton* Arrow(int tag) const;
    // The area asked to be repainted since the last paint.
    QRegion PendingRepaint() const { return m_pending; }

    // Sets the shown month (cursor) and selects the cursor.
    void MoveCursorMonths(int months);
    void SelectMonth(int month);
    void SetYear(int year);

    // A day was picked: released mouse button inside the grid or Enter.
    ZPNotifyEvent OnClick;
    ZPNotifyEvent OnMouseLeave;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Detach;
    struct Painted
    {
        QDate cursor, first, last, today;
        bool focused = false;
        bool valid = false;
    };

    void DatesChanged(TZPDate* sender);
    // Cursor and selection moved by the grid itself: repaint what changed.
    void SetCursor(const QDate& date, bool select, bool extend);
    void Invalidate();
    void InvalidateChanges();
    void UpdateHeader();
    void LayoutHeader();
    void ApplySize();
    void ArrowClick(TExDateSpeedButton* sender);
    void ShowYearEdit();
    void TakeYearEdit();
    void ShowMonthMenu(const QPoint& globalPos);
    void PickCell(const QPoint& point, bool press);
    QDate FirstShown() const;
    // The look of a cell against the given dates, so that changes can be found.
    int CellLook(const QDate& day, const Painted& state) const;
    Painted Current() const;

    TZPDate* m_firstDate;
    TZPDate* m_lastDate;
    TZPDate* m_cursor;
    QDate m_today;
    TGridOptions m_options = goViewToDay | goSingleDate;
    int m_hSpacing = 25;
    int m_vSpacing = 17;
    TZPDate::TLangType m_langType = TZPDate::ltEnglish;
    bool m_ctl3D = true;
    bool m_mouseDown = false;
    int m_detached = 0;
    bool m_resizing = false;
    Painted m_painted;
    QRegion m_pending;
    QLabel* m_monthLabel = nullptr;
    QLabel* m_yearLabel = nullptr;
    QSpinBox* m_yearEdit = nullptr;
    QMenu* m_monthMenu = nullptr;
    TExDateSpeedButton* m_arrows[4] = {};
};

// ----------------------------------------------------------------------------------- TExDateButton

// Two speed buttons stacked as an up/down control. A press on a half makes it the focused half and
// moves the keyboard focus to FocusControl (else to the pair itself); Space clicks the focused half,
// Up and Down focus and click their half.
class TExDateButton : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TExDateButton)

public:
    explicit TExDateButton(QWidget* parent = nullptr);
    ~TExDateButton() override;

    TExDateSpeedButton* UpButton() const { return m_up; }
    TExDateSpeedButton* DownButton() const { return m_down; }
    TExDateSpeedButton* FocusedButton() const { return m_focused; }
    // No glyph of its own: "PLUS" and "MINUS".
    void SetUpGlyph(const QPixmap& glyph);
    void SetDownGlyph(const QPixmap& glyph);
    int UpNumGlyphs = 1;
    int DownNumGlyphs = 1;
    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* control) { m_focusControl = control; }

    std::function<void(TExDateSpeedButton* half)> OnUpClick;
    std::function<void(TExDateSpeedButton* half)> OnDownClick;

    QSize sizeHint() const override { return {20, 18}; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SetFocusedButton(TExDateSpeedButton* half);

    TExDateSpeedButton* m_up;
    TExDateSpeedButton* m_down;
    TExDateSpeedButton* m_focused;
    QPointer<QWidget> m_focusControl;
};

// ------------------------------------------------------------------------------- TExCustomDateEdit

// The one-line date edit: a fixed digit mask (see DateEditMask), the up/down pair and the arrow keys
// step the date by DateIncrement, the calendar button opens a month calendar below (or above) the
// edit. Leaving reads the text back into FirstDate and LastDate (a single date with a blank or
// two-digit year gets the current year; a reversed range is swapped).
//
// The drop-down keeps the mark "open" when it is closed by a click elsewhere: the next click on the
// calendar button then only clears the mark, as users of the program know it.
class TExCustomDateEdit : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TExCustomDateEdit)

public:
    explicit TExCustomDateEdit(QWidget* parent = nullptr);
    ~TExCustomDateEdit() override;

    TZPDate& FirstDate() const { return *m_firstDate; }
    TZPDate& LastDate() const { return *m_lastDate; }
    TExDateType DateType() const { return m_mask->DateType(); }
    void SetDateType(TExDateType type);
    TExDateIncrement DateIncrement() const { return m_mask->DateIncrement; }
    void SetDateIncrement(TExDateIncrement increment) { m_mask->DateIncrement = increment; }
    bool EditorEnabled() const { return m_mask->EditorEnabled; }
    void SetEditorEnabled(bool on) { m_mask->EditorEnabled = on; }
    TZPDate::TLangType LangType() const { return m_langType; }
    void SetLangType(TZPDate::TLangType language);
    // A free text stored with the form.
    QString Caption;
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    // 10 for a single date, 21 for a range.
    int MaxLength() const { return m_mask->MaxLength(); }
    // The flat one-pixel border of the program's edits instead of the style's frame.
    void SetFlatBorder(bool on);

    const DateEditMask& Mask() const { return *m_mask; }
    TZPDate& PickedDate() const { return m_mask->PickedDate(); }
    TExDateSpeedButton* CalendarButton() const { return m_calendarButton; }
    TExDateButton* UpDownButton() const { return m_upDown; }
    TExDateGrid* DateGrid() const { return m_grid; }
    QWidget* DropDown() const { return m_dropDown; }
    bool DropDownOpen() const { return m_dropDownOpen; }

    // The calendar button: opens the calendar, or closes it when it is marked open.
    void DropDownClick();
    // The calendar gives its dates to the edit (a click or Enter in it, or the loss of activation).
    void TakeCalendarDate(bool byClick);
    // Where the drop-down of a popup size goes for an edit at the global rectangle on a screen.
    static QPoint DropDownPosition(const QRect& editGlobal, const QSize& popup, const QRect& screen);

    // The form has loaded: the text is written from the dates.
    virtual void Loaded();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    ZPNotifyEvent OnChange;
    ZPNotifyEvent OnEnter;
    ZPNotifyEvent OnExit;
    ZPNotifyEvent OnMouseEnter;
    ZPNotifyEvent OnMouseLeave;

    // New virtual operations, in slot order.
    virtual int GetMinHeight() const;
    virtual bool IsReadOnly() const;
    // After a date was picked in the calendar by a click or Enter.
    virtual void TextChanged();
    // After the dates were set, typed, stepped or pasted, or the calendar was opened.
    virtual void DateChanged();
    virtual bool IsValidChar(QChar c);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

    // Before the edit changes the dates by a key, a step, the clipboard or the calendar; false stops
    // the change (the data-aware edit puts its record into edit mode here).
    virtual bool BeforeDateChange() { return true; }
    // Every change of the text; OnChange last.
    virtual void Change();
    // Leaving the edit (or the exit notification of the window).
    virtual void DoExit();
    // Reads the text back into the dates and writes it anew; a year that is no number shows its
    // message and leaves the text as it is. False then.
    bool ReadBackText();
    // The text, caret and selection of the mask shown in the edit.
    void ShowMask();
    DateEditMask& EditMask() { return *m_mask; }
    // The edit was entered and not left yet.
    void SetInside(bool on) { m_inside = on; }

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

private:
    void Step(int count, bool fromButton);
    // Runs a model step that may raise the conversion error of a typed year; the message is shown.
    bool Guarded(const std::function<void()>& step);
    int CharIndexAt(const QPoint& point);
    void PlaceButtons();

    TZPDate* m_firstDate;
    TZPDate* m_lastDate;
    std::unique_ptr<DateEditMask> m_mask;
    TZPDate::TLangType m_langType = TZPDate::ltDeutsch;
    bool m_autoSelect = true;
    bool m_loaded = false;
    bool m_inside = false;
    bool m_flatBorder = false;
    bool m_showing = false;
    bool m_dropDownOpen = false;
    bool m_takingDate = false;
    QPoint m_pressPos;
    TExDateSpeedButton* m_calendarButton;
    TExDateButton* m_upDown;
    QWidget* m_dropDown;
    TExDateGrid* m_grid;
};

// The date edit the forms place.
class TExDateEdit : public TExCustomDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TExDateEdit)

public:
    explicit TExDateEdit(QWidget* parent = nullptr);
    ~TExDateEdit() override;
};

// --------------------------------------------------------------------------------- TExDBDateEdit

// The data-aware date edit (always a single date). It shows the field's date ("  .  ." for Null),
// puts the record into edit mode before the first change, and writes the text back when the record
// is updated: a blank date as Null, with KeepTime the new day with the old value's time of day.
// Leaving reads the text back first, so the field gets the corrected date; a write the field refuses
// keeps the focus in the edit with the text selected and shows the message. Escape shows the field
// again.
class TExDBDateEdit : public TExCustomDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TExDBDateEdit)

public:
    explicit TExDBDateEdit(QWidget* parent = nullptr);
    ~TExDBDateEdit() override;

    data::DataSource* DataSource();
    void SetDataSource(data::DataSource* source);
    QString DataField();
    void SetDataField(const QString& name);
    data::Field* Field();
    bool KeepTime() const { return m_keepTime; }
    void SetKeepTime(bool on) { m_keepTime = on; }
    // The link's read-only switch.
    bool ReadOnly();
    void SetReadOnly(bool on);
    TZPFieldDataLink& DataLink();

    bool IsReadOnly() const override;
    void DateChanged() override;

    // New virtual operations, in slot order.
    virtual std::unique_ptr<TZPFieldDataLink> CreateDataLink();
    // Puts the record into edit mode; true when it edits.
    virtual bool BeginEdit();
    // Shows the field again and selects all.
    virtual void ResetField();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool BeforeDateChange() override;
    void Change() override;
    void DoExit() override;

private:
    void DataChange();
    void EditingChange();
    void UpdateData();

    std::unique_ptr<TZPFieldDataLink> m_link; // created on first use, through CreateDataLink
    bool m_keepTime = false;
    bool m_focused = false;
    bool m_loading = false;
};
