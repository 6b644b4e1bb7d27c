/*
 * Implements a masked date edit with up/down buttons and a drop-down month calendar, and a variant
 * bound to a database field. Two TZPDate objects and the DateEditMask hold the state; the line
 * edit's text is a display that ShowMask() brings up to date after a step. Changes by the user
 * first pass BeforeDateChange(), where the bound variant puts its record into edit mode. The
 * calendar has dates of its own, loaded by DropDownClick() and brought back by TakeCalendarDate().
 * Counters and flags such as m_detached, m_takingDate and m_loading keep the code's own writes
 * from coming back as changes by the user.
 */
#include "components/edits/DateEdit.h"

#include "components/controls/ZPBitmaps.h"
#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/controls/ZPFormVorlage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>

namespace {

const QColor kDateNavy(0, 0, 128);
const QColor kDateGrey(128, 128, 128);
const QColor kDateSilver(192, 192, 192);

// The button size of the edit's calendar button and up/down pair.
constexpr int kDateEditButton = 16;
// The calendar button's distance from the edit's right edge.
constexpr int kDateCalendarGap = 5;

// The menu commands that the edit sends through its mask. Other stands for the entries that
// contextMenuEvent() hides.
enum class DateMenuCommand
{
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Other
};

// A command of the line edit's standard menu: by its name where the toolkit names its actions, else by
// the shortcut it shows behind a tab; Delete has none and follows Paste.
DateMenuCommand dateMenuCommand(const QAction& action, bool afterPaste)
{
    static const struct
    {
        const char* name;
        QKeySequence::StandardKey key;
        DateMenuCommand command;
    } kCommands[] = {{"edit-cut", QKeySequence::Cut, DateMenuCommand::Cut},
                     {"edit-copy", QKeySequence::Copy, DateMenuCommand::Copy},
                     {"edit-paste", QKeySequence::Paste, DateMenuCommand::Paste},
                     {"select-all", QKeySequence::SelectAll, DateMenuCommand::SelectAll}};
    // For a text such as "&Copy", a tab and "Ctrl+C" this is "Ctrl+C"; without a tab it is empty.
    // The check for empty in the loop keeps an entry without a shortcut from matching a standard
    // key that has no binding on this platform.
    const QString shortcut = action.text().section(u'\t', 1);
    for (const auto& c : kCommands) {
        if (action.objectName() == QLatin1String(c.name)) return c.command;
        if (!shortcut.isEmpty() && shortcut == QKeySequence(c.key).toString(QKeySequence::NativeText))
            return c.command;
    }
    if (action.objectName() == QLatin1String("edit-delete") || (afterPaste && shortcut.isEmpty()))
        return DateMenuCommand::Delete;
    return DateMenuCommand::Other;
}

bool dateFocusLeavesTheEdit(const QFocusEvent& e)
{
    // Going to another window or a pop-up (the calendar) is not leaving.
    return e.reason() != Qt::ActiveWindowFocusReason && e.reason() != Qt::PopupFocusReason;
}

} // namespace

// ------------------------------------------------------------------------------ TExDateSpeedButton

TExDateSpeedButton::TExDateSpeedButton(QWidget* parent) : QAbstractButton(parent)
{
    // Without a focus policy a press leaves the focus where it is, so using the button does not by
    // itself count as leaving the control that has it.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // A click by program (click(), the keyboard) is one step; the mouse is handled below.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TExDateSpeedButton::~TExDateSpeedButton() = default;

void TExDateSpeedButton::SetDateBtnState(TExDateBtnState state)
{
    m_state = state;
    update();
}

void TExDateSpeedButton::SetGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

QSize TExDateSpeedButton::sizeHint() const
{
    return m_glyph.isNull() ? QSize(16, 16) : m_glyph.size() + QSize(4, 4);
}

// The timer is created with the first press that needs it, so a button not yet pressed has none.
bool TExDateSpeedButton::Repeating() const
{
    return m_timer && m_timer->isActive();
}

void TExDateSpeedButton::Click()
{
    if (OnClick) OnClick(this);
}

void TExDateSpeedButton::StopTimer()
{
    if (m_timer) m_timer->stop();
}

// One repeat of a held button. The first comes 400 ms after the press, the next ones every 100 ms.
// With acceleration the 21st tick moves on to the next entry of kSteps and starts the count again,
// until the last entry is reached. The increment is raised before Click(), so the handler called
// by this very tick already sees the larger one.
void TExDateSpeedButton::Tick()
{
    if (!m_held) {
        StopTimer();
        return;
    }
    if (m_timer) m_timer->setInterval(100);
    if (m_accelerate && ++m_repeatCount > 20) {
        m_stepIndex = std::min(m_stepIndex + 1, int(std::size(kSteps)) - 1);
        m_increment = kSteps[m_stepIndex];
        m_repeatCount = 0;
    }
    // Set before the click, so that the release adds no further step even when this one fails.
    m_repeated = true;
    try {
        Click();
    } catch (...) {
        // Stopped before the exception goes on; otherwise the same failure would come back with
        // the next tick. The timer's slot turns the exception into a message.
        StopTimer();
        throw;
    }
}

// Starts a press from the beginning: increment 1, first entry of kSteps, nothing repeated yet. The
// base class is not called, so the mouse raises no clicked() signal and Click() runs from Tick()
// or from the release, not twice.
void TExDateSpeedButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        e->ignore();
        return;
    }
    m_held = true;
    m_repeated = false;
    m_increment = 1;
    m_repeatCount = 0;
    m_stepIndex = 0;
    setDown(true);
    if (m_state & tbAllowTimer) {
        if (!m_timer) {
            m_timer = new QTimer(this);
            connect(m_timer, &QTimer::timeout, this, [this] {
                // An exception must not travel from a slot into Qt's event loop. The press is
                // ended first, so the button is not drawn as held down while the message is shown.
                try {
                    Tick();
                } catch (const std::exception& error) {
                    m_held = false;
                    setDown(false);
                    ShowZPControlError(zpcontrols::ExceptionText(error));
                }
            });
        }
        // start(400) also sets the interval back, which Tick() has lowered to 100 during an
        // earlier press.
        m_timer->start(400);
    }
}

// A short press steps once, here, and just when the pointer is still over the button; dragging off
// it before letting go cancels the step. The state is cleared and the timer stopped before
// Click(), so a handler that opens a window does not find the button still repeating.
void TExDateSpeedButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_held) {
        e->ignore();
        return;
    }
    m_held = false;
    setDown(false);
    StopTimer();
    // A held button has stepped with every repeat already.
    if (m_repeated || !rect().contains(e->position().toPoint())) return;
    try {
        Click();
    } catch (const std::exception& error) {
        ShowZPControlError(zpcontrols::ExceptionText(error));
    }
}

void TExDateSpeedButton::enterEvent(QEnterEvent* e)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void TExDateSpeedButton::leaveEvent(QEvent* e)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void TExDateSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const bool down = isDown();
    // Flat: a frame only while the mouse is over the button or it is pressed.
    if (isEnabled() && (down || m_hover)) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        p.setPen(down ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (!m_glyph.isNull()) {
        // Works on a copy, so that the greyed picture of a disabled button does not replace the
        // stored glyph.
        QPixmap glyph = m_glyph;
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            glyph = style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &option);
        }
        QPoint at((width() - glyph.width()) / 2, (height() - glyph.height()) / 2);
        // The pressed glyph moves one pixel down and right, together with the swapped light and
        // dark lines of the frame.
        if (down) at += QPoint(1, 1);
        p.drawPixmap(at, glyph);
    }
    if (m_state & tbFocusRect) {
        QRect f = rect().adjusted(3, 3, -4, -4);
        if (down) f.translate(1, 1);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(f);
    }
}

// ------------------------------------------------------------------------------------ TExDateGrid

// The grid changes its dates itself: their change events must not come back as changes from outside.
class TExDateGrid::Detach
{
public:
    // A count and not a flag: when scopes are nested, the end of the inner one does not let events
    // through while the outer one is open. As the destructor counts down, an exception in an
    // Assign() does not leave the grid deaf.
    explicit Detach(TExDateGrid& g) : m_grid(g) { ++m_grid.m_detached; }
    ~Detach() { --m_grid.m_detached; }
    Detach(const Detach&) = delete;
    Detach& operator=(const Detach&) = delete;

private:
    TExDateGrid& m_grid;
};

// The dates are children of the grid and go with it. The first and last date report to
// DatesChanged(); the cursor is not connected, so code that moves it has to call UpdateHeader()
// and InvalidateChanges() itself. ApplySize() stands near the end because LayoutHeader() moves the
// arrows, both labels and the year edit, which must exist by then.
TExDateGrid::TExDateGrid(QWidget* parent)
    : QWidget(parent), m_firstDate(new TZPDate(this)), m_lastDate(new TZPDate(this)),
      m_cursor(new TZPDate(this)), m_today(QDate::currentDate())
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background first; paintEvent() therefore has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_firstDate, &TZPDate::OnChange, this, &TExDateGrid::DatesChanged);
    connect(m_lastDate, &TZPDate::OnChange, this, &TExDateGrid::DatesChanged);

    QFont bold = font();
    bold.setBold(true);
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    for (QLabel** label : {&m_monthLabel, &m_yearLabel}) {
        *label = new QLabel(this);
        (*label)->setFont(bold);
        (*label)->setPalette(white);
        (*label)->setCursor(Qt::PointingHandCursor);
        (*label)->installEventFilter(this);
    }
    m_monthLabel->setObjectName(QStringLiteral("MonthLabel"));
    m_yearLabel->setObjectName(QStringLiteral("YearLabel"));

    m_yearEdit = new QSpinBox(this);
    m_yearEdit->setObjectName(QStringLiteral("YearEdit"));
    m_yearEdit->setRange(1900, 9999);
    m_yearEdit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_yearEdit->setFixedWidth(50);
    m_yearEdit->hide();
    m_yearEdit->installEventFilter(this);
    connect(m_yearEdit, &QSpinBox::editingFinished, this, &TExDateGrid::TakeYearEdit);

    m_monthMenu = new QMenu(this);
    for (int month = 1; month <= 12; ++month) {
        QAction* item = m_monthMenu->addAction(TZPDate::MonthNameOf(month, m_langType));
        item->setData(month); // the month number, as the menu item's tag
        connect(item, &QAction::triggered, this, [this, month] { SelectMonth(month); });
    }

    // A tag is the number of months that one step of the arrow moves; ArrowClick() multiplies it
    // by the button's increment.
    static const struct
    {
        int tag;
        const char* glyph;
    } kArrows[] = {{-12, "DECYEAR"}, {-1, "DECMONTH"}, {1, "INCMONTH"}, {12, "INCYEAR"}};
    for (int i = 0; i < 4; ++i) {
        auto* arrow = new TExDateSpeedButton(this);
        arrow->Tag = kArrows[i].tag;
        arrow->SetGlyph(ZPBitmap(QString::fromLatin1(kArrows[i].glyph)));
        arrow->SetDateBtnState(tbAllowTimer);
        arrow->SetAccelerate(true);
        arrow->OnClick = [this](TExDateSpeedButton* sender) { ArrowClick(sender); };
        m_arrows[i] = arrow;
    }
    ApplySize();
    UpdateHeader();
}

TExDateGrid::~TExDateGrid() = default;

QSize TExDateGrid::sizeHint() const
{
    return {Margin() + 7 * m_hSpacing, kHeaderHeight + 6 * m_vSpacing};
}

// Makes the widget's size follow the cell spacing. m_resizing tells resizeEvent() that the spacing
// is the source here; without it the event would work the spacing out from the size again.
void TExDateGrid::ApplySize()
{
    m_resizing = true;
    resize(sizeHint());
    m_resizing = false;
    LayoutHeader();
    Invalidate();
}

// A resize from outside goes the other way and sets the spacing from the size. With 150 pixels
// beside the margin a column is 150 / 7 = 21 wide and 3 pixels stay over. The lower limit of 1
// also keeps CellAt() from dividing by zero.
void TExDateGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!m_resizing) {
        m_hSpacing = std::max(1, (width() - Margin()) / 7);
        m_vSpacing = std::max(1, (height() - kHeaderHeight) / 6);
    }
    LayoutHeader();
    Invalidate();
}

// Changing to a single date drops the end of a range: the last date becomes the first one. This
// happens under Detach, so DatesChanged() does not run in the middle of the change.
void TExDateGrid::SetOptions(TGridOptions options)
{
    if (options == m_options) return;
    m_options = options;
    if (SingleDate() && m_lastDate->DayNumber() != m_firstDate->DayNumber()) {
        Detach detach(*this);
        m_lastDate->Assign(*m_firstDate);
    }
    ApplySize();
}

void TExDateGrid::SetHSpacing(int spacing)
{
    m_hSpacing = std::max(1, spacing);
    ApplySize();
}

void TExDateGrid::SetVSpacing(int spacing)
{
    m_vSpacing = std::max(1, spacing);
    ApplySize();
}

void TExDateGrid::SetCtl3D(bool on)
{
    m_ctl3D = on;
    Invalidate();
}

void TExDateGrid::SetLangType(TZPDate::TLangType language)
{
    m_langType = language;
    for (TZPDate* d : {m_firstDate, m_lastDate, m_cursor})
        d->LangType = language;
    const QList<QAction*> items = m_monthMenu->actions();
    // Each item carries its month number as data, so the names can be replaced without relying on
    // the order of the menu.
    for (QAction* item : items)
        item->setText(TZPDate::MonthNameOf(item->data().toInt(), language));
    UpdateHeader();
    Invalidate();
}

QDate TExDateGrid::TodayDate() const
{
    return m_today;
}

// Once the grid is painted, just the cells of the old and the new day differ in CellLook(), so no
// full repaint is needed.
void TExDateGrid::SetTodayDate(const QDate& date)
{
    m_today = date;
    InvalidateChanges();
}

TExDateSpeedButton* TExDateGrid::Arrow(int tag) const
{
    for (TExDateSpeedButton* arrow : m_arrows)
        if (arrow->Tag == tag) return arrow;
    return nullptr;
}

// Places the header for the current width and label texts, so it has to run after a change to
// either. The year edit is moved to the year label's place even while it is hidden.
void TExDateGrid::LayoutHeader()
{
    const int w = width();
    m_arrows[0]->setGeometry(5, 8, 12, 12);
    m_arrows[1]->setGeometry(17, 8, 12, 12);
    m_arrows[2]->setGeometry(w - 16 - 12, 8, 12, 12);
    m_arrows[3]->setGeometry(w - 16, 8, 12, 12);
    m_monthLabel->adjustSize();
    m_yearLabel->adjustSize();
    // Month and year centred together.
    const int gap = 4;
    // With a width of 200 and labels of 40 and 30 pixels the month starts at (200 - 74) / 2 = 63
    // and the year at 63 + 40 + 4 = 107.
    const int x = (w - (m_monthLabel->width() + gap + m_yearLabel->width())) / 2;
    m_monthLabel->move(x, 7);
    m_yearLabel->move(x + m_monthLabel->width() + gap, 7);
    m_yearEdit->move(m_yearLabel->x(), 3);
}

void TExDateGrid::UpdateHeader()
{
    m_monthLabel->setText(TZPDate::MonthNameOf(m_cursor->Month(), m_langType));
    m_yearLabel->setText(QString::number(m_cursor->Year()));
    LayoutHeader();
}

// The Monday on or before the first of the cursor's month, shown in the top left cell. dayOfWeek()
// is 1 for Monday, so a month that starts on a Wednesday goes back 1 - 3 = -2 days and one that
// starts on a Monday goes back none. At most 6 leading days and 31 of the month make 37, which fit
// into the 42 cells.
QDate TExDateGrid::FirstShown() const
{
    const QDate first(m_cursor->Year(), m_cursor->Month(), 1);
    return first.addDays(1 - first.dayOfWeek());
}

// Plain counting from the first cell. A row of -1, which CellAt() can return, gives the week
// before the first one shown.
QDate TExDateGrid::CellDate(int column, int row) const
{
    return FirstShown().addDays(7 * row + column);
}

// The cell starts 3 pixels left of and 1 pixel above the place where paintEvent() puts the number.
// CellAt() undoes the same two offsets, so a change here must be made there too.
QRect TExDateGrid::CellRect(int column, int row) const
{
    return {Margin() - 3 + column * m_hSpacing, kHeaderHeight - 1 + row * m_vSpacing, m_hSpacing, m_vSpacing};
}

// Finds the cell under a point and returns false outside the days, leaving column and row
// untouched. With a column width of 20, a point 50 pixels right of the margin is in column (50 +
// 3) / 20 = 2. The limits at 6 and 5 hold points on the far edges in the last column and row.
bool TExDateGrid::CellAt(const QPoint& point, int& column, int& row) const
{
    const int x = point.x();
    const int y = point.y();
    if (x <= Margin() || x >= Margin() + 7 * m_hSpacing - 3 || y <= 45 || y >= kHeaderHeight + 6 * m_vSpacing)
        return false;
    column = std::clamp((x - Margin() + 3) / m_hSpacing, 0, 6);
    // The strip between the line under the day names and the first row counts as row -1, so a
    // click there picks a day of the week before.
    row = y < kHeaderHeight ? -1 : std::min((y - kHeaderHeight + 1) / m_vSpacing, 5);
    return true;
}

// A snapshot of what decides the look of the days. paintEvent() keeps the one it has drawn in
// m_painted, and InvalidateChanges() compares a fresh one with it.
TExDateGrid::Painted TExDateGrid::Current() const
{
    Painted state;
    state.cursor = m_cursor->Date();
    state.first = m_firstDate->Date();
    state.last = m_lastDate->Date();
    state.today = m_today;
    state.focused = hasFocus();
    state.valid = true;
    return state;
}

// Packs the look of a day into bits so that two states can be compared with one test. In a range
// of three days the first has 1 + 2 + 4 = 7, the middle one 2 and the last 2 + 4 = 6, before today
// and the cursor are added. Whatever else paintEvent() lets depend on the state needs a bit here,
// or the cell is not repainted when it changes.
int TExDateGrid::CellLook(const QDate& day, const Painted& state) const
{
    enum
    {
        kSelected = 1,
        kInRange = 2,
        kRangeEnd = 4,
        kToday = 8,
        kCursor = 16
    };
    int look = 0;
    const bool range = !SingleDate() && state.last > state.first;
    if (day == state.first) look |= kSelected;
    if (range && day >= state.first && day <= state.last) look |= kInRange;
    if (range && (day == state.first || day == state.last)) look |= kRangeEnd;
    if (day == state.today) look |= kToday;
    if (state.focused && day == state.cursor) look |= kCursor;
    return look;
}

void TExDateGrid::Invalidate()
{
    m_pending = QRegion(rect());
    update();
}

// Asks for a repaint of the cells whose look has changed since the last painting. Moving the
// cursor from 14 to 15 March in a focused grid, with the dates left alone, touches two cells. When
// the month changes, each cell gets another day, so the whole grid is repainted, as it is before
// the first painting.
void TExDateGrid::InvalidateChanges()
{
    const Painted now = Current();
    if (!m_painted.valid || m_painted.cursor.isValid() != now.cursor.isValid() ||
        (now.cursor.isValid() && QDate(m_painted.cursor.year(), m_painted.cursor.month(), 1) !=
                                     QDate(now.cursor.year(), now.cursor.month(), 1))) {
        Invalidate();
        return;
    }
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 7; ++column) {
            const QDate day = CellDate(column, row);
            if (CellLook(day, m_painted) != CellLook(day, now)) {
                const QRect cell = CellRect(column, row).adjusted(-2, -2, 2, 2);
                m_pending += cell;
                update(cell);
            }
        }
}

// Draws the whole grid from one snapshot, and Qt clips the output to the region asked for. The
// order matters: background and header band first, then the days, and the frame last so that no
// cell covers it.
void TExDateGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const QColor black(Qt::black);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, w, kBandHeight), kDateNavy);

    // Day names over the columns, centred within the width of "00".
    QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    // The width of two digits. The numbers are set flush right within it, so the units of 9 and 10
    // stand below each other, and the day names are centred over the same strip.
    const int digits = QFontMetrics(normal).horizontalAdvance(QStringLiteral("00"));
    p.setFont(bold);
    p.setPen(Qt::blue);
    for (int column = 0; column < 7; ++column) {
        const QRect r(column * m_hSpacing + Margin() - 4, 32, digits + 8, 13);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, TZPDate::ShortDayName(column + 1, m_langType));
    }
    p.setPen(black);
    p.drawLine(2, 46, w - 3, 46);

    const int month = m_cursor->Month();
    const Painted state = Current();
    const bool range = !SingleDate() && state.last > state.first;
    const QPixmap ellipse = ZPBitmap(QStringLiteral("ELLIPSE"));
    const QPixmap todayMark = ZPBitmap(QStringLiteral("TODAY"));
    // The mark for today is left out when its month is not the one shown, even if the day appears
    // among the grey days of a neighbouring month.
    const bool todayShown = (m_options & goViewToDay) && m_today.isValid() && m_today.month() == month &&
                            m_today.year() == m_cursor->Year();

    if (m_options & goViewWeekNumber) {
        p.setFont(bold);
        for (int row = 0; row < 6; ++row) {
            TZPDate monday;
            // The first cell of a row is a Monday, so one day is enough to number the whole row.
            monday.SetDate(CellDate(0, row));
            p.drawText(QRect(5, kHeaderHeight + row * m_vSpacing, Margin() - 9, m_vSpacing),
                       Qt::AlignLeft | Qt::AlignTop, QString::number(monday.WeekNumber()));
        }
        p.drawLine(Margin() - 5, 47, Margin() - 5, h - 3);
    }

    p.setFont(normal);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 7; ++column) {
            const QDate day = CellDate(column, row);
            const bool inMonth = day.month() == month;
            const QRect cell = CellRect(column, row);
            const QRect number(column * m_hSpacing + Margin(), kHeaderHeight + row * m_vSpacing, digits,
                               m_vSpacing);
            // The point on which the ellipse and the today mark are centred; it is also where the
            // bar of a range starts and ends.
            const QPoint mark = number.center() + QPoint(1, 0);
            QColor text = inMonth ? black : kDateGrey;

            if (range && day >= state.first && day <= state.last) {
                QRect fill = cell;
                // The bar runs from the middle of the first number to the middle of the last. For
                // 10 to 12 March the 10th is filled from its mark to the right, the 11th fully and
                // the 12th up to its mark; the ellipses then cover both ends.
                if (day == state.first) fill.setLeft(mark.x());
                if (day == state.last) fill.setRight(mark.x());
                if (day != state.first || day != state.last) p.fillRect(fill, kDateNavy);
                if (day == state.first || day == state.last)
                    p.drawPixmap(mark - QPoint(ellipse.width() / 2, ellipse.height() / 2), ellipse);
                text = inMonth ? QColor(Qt::white) : kDateSilver;
            } else if (day == state.first && inMonth) {
                p.drawPixmap(mark - QPoint(ellipse.width() / 2, ellipse.height() / 2), ellipse);
                text = Qt::white;
            }
            // Drawn after the ellipse and before the number, so today stays visible on a selected
            // day and the digits stay on top.
            if (todayShown && day == m_today)
                p.drawPixmap(mark - QPoint(todayMark.width() / 2, todayMark.height() / 2), todayMark);
            p.setPen(text);
            p.drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::number(day.day()));
            if (state.focused && day == state.cursor) {
                p.setPen(QPen(kDateGrey, 1, Qt::DotLine));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }

    // The frame: sunken 3D or a black line with a white one inside.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_ctl3D) {
        p.setPen(kDateGrey);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        const QRect inner = r.adjusted(1, 1, -1, -1);
        p.setPen(black);
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(kDateSilver);
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
    } else {
        p.setPen(black);
        p.drawRect(r);
        p.setPen(Qt::white);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    // Keeps the state read at the start, the one now on screen, as the base for the next
    // InvalidateChanges().
    m_painted = state;
    m_pending = QRegion();
}

// Moves the cursor, and with it the month shown, and leaves the selected dates as they are. Header
// and cells are refreshed by hand because the cursor sends no event to the grid.
void TExDateGrid::SetCursorDate(const TZPDate& date)
{
    {
        Detach detach(*this);
        m_cursor->Assign(date);
    }
    UpdateHeader();
    InvalidateChanges();
}

// Sets both ends before the order is checked. One at a time would go wrong: with 1 to 5 March in
// place, a new first date of 10 March would be swapped with the old end, and setting the end to 12
// March would then leave 5 to 12 instead of 10 to 12.
void TExDateGrid::SetDates(const TZPDate& first, const TZPDate& last)
{
    {
        Detach detach(*this);
        m_firstDate->Assign(first);
        m_lastDate->Assign(last);
    }
    DatesChanged(m_firstDate);
}

// Puts the dates in order after a change from outside. A single date pulls the last one along; in
// a range a last date before the first is swapped with it. The cursor jumps to the first date when
// that lies in another month, and otherwise keeps its day. The corrections run under Detach, as
// they would call this method again.
void TExDateGrid::DatesChanged(TZPDate*)
{
    if (m_detached) return;
    {
        Detach detach(*this);
        if (SingleDate()) {
            if (m_lastDate->DayNumber() != m_firstDate->DayNumber()) m_lastDate->Assign(*m_firstDate);
        } else if (m_lastDate->DayNumber() < m_firstDate->DayNumber()) {
            TZPDate earlier;
            earlier.Assign(*m_lastDate);
            m_lastDate->Assign(*m_firstDate);
            m_firstDate->Assign(earlier);
        }
        if (m_firstDate->Month() != m_cursor->Month() || m_firstDate->Year() != m_cursor->Year())
            m_cursor->Assign(*m_firstDate);
    }
    UpdateHeader();
    InvalidateChanges();
}

// The common way for mouse, keys, arrows and menu to move the cursor. With select both dates
// become the new day; with extend one end moves; with neither the dates stay. From 10 to 20 March,
// extending to the 15th gives 10 to 15, and extending to the 5th gives 5 to 20. Callers pass
// extend just when a range is allowed, because DatesChanged(), which would make both dates equal,
// is held off here.
void TExDateGrid::SetCursor(const QDate& date, bool select, bool extend)
{
    {
        Detach detach(*this);
        m_cursor->SetDate(date);
        if (select) {
            m_firstDate->Assign(*m_cursor);
            m_lastDate->Assign(*m_cursor);
        } else if (extend) {
            if (m_cursor->DayNumber() < m_firstDate->DayNumber())
                m_firstDate->Assign(*m_cursor);
            else
                m_lastDate->Assign(*m_cursor);
        }
    }
    UpdateHeader();
    InvalidateChanges();
}

// Calculates on a scratch date, so the cursor changes once, in SetCursor(), and not at an
// in-between value. The day reached becomes the selected date, and a range is given up.
// SelectMonth() and SetYear() work the same way.
void TExDateGrid::MoveCursorMonths(int months)
{
    TZPDate moved;
    moved.Assign(*m_cursor);
    moved.IncMonths(months);
    SetCursor(moved.Date(), true, false);
}

void TExDateGrid::SelectMonth(int month)
{
    TZPDate moved;
    moved.Assign(*m_cursor);
    moved.SetMonth(month);
    SetCursor(moved.Date(), true, false);
}

void TExDateGrid::SetYear(int year)
{
    TZPDate moved;
    moved.Assign(*m_cursor);
    moved.SetYear(year);
    SetCursor(moved.Date(), true, false);
}

// A tag of -12 with an increment of 2 goes back 24 months. The increment grows while the arrow is
// held down.
void TExDateGrid::ArrowClick(TExDateSpeedButton* sender)
{
    MoveCursorMonths(sender->Tag * sender->Increment());
}

// Taking the focus first makes an open year edit lose it, so the year typed there is taken before
// the menu appears.
void TExDateGrid::ShowMonthMenu(const QPoint& globalPos)
{
    setFocus(Qt::MouseFocusReason);
    m_monthMenu->popup(globalPos);
}

void TExDateGrid::ShowYearEdit()
{
    m_yearLabel->hide();
    m_yearEdit->setValue(m_cursor->Year());
    m_yearEdit->move(m_yearLabel->x(), 3);
    m_yearEdit->show();
    m_yearEdit->setFocus(Qt::MouseFocusReason);
    m_yearEdit->selectAll();
}

// Both the end of editing and the loss of focus lead here, often one after the other. The first
// call hides the edit, so a second one finds it invisible and returns without setting the year
// again. The focus goes back to the grid so that its keys work at once.
void TExDateGrid::TakeYearEdit()
{
    if (!m_yearEdit->isVisible()) return;
    m_yearEdit->hide();
    m_yearLabel->show();
    SetYear(m_yearEdit->value());
    setFocus(Qt::OtherFocusReason);
}

bool TExDateGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == m_monthLabel) {
            ShowMonthMenu(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        if (watched == m_yearLabel) {
            ShowYearEdit();
            return true;
        }
    }
    // The event is not swallowed, because the spin box has to handle its own loss of focus as
    // well.
    if (watched == m_yearEdit && e->type() == QEvent::FocusOut) TakeYearEdit();
    return QWidget::eventFilter(watched, e);
}

// Selects or extends to the day under the pointer. A press starts a new selection; a drag extends
// it in a range and, with a single date, moves the date along.
void TExDateGrid::PickCell(const QPoint& point, bool press)
{
    int column = 0;
    int row = 0;
    if (!CellAt(point, column, row)) return;
    const QDate day = CellDate(column, row);
    // Worked out before SetCursor(), which may change the month and so make the comparison
    // useless.
    const bool neighbour = day.month() != m_cursor->Month() || day.year() != m_cursor->Year();
    const bool extend = !press && !SingleDate();
    SetCursor(day, !extend, extend);
    if (neighbour) {
        // The pointer follows the day into the new month's layout.
        TZPDate moved;
        moved.SetDate(day);
        int c = 0;
        int r = 0;
        moved.GridPosition(c, r);
        // Without this the pointer would rest on a different day of the new layout, and the next
        // move of a drag would select that one, perhaps changing the month again.
        QCursor::setPos(mapToGlobal(CellRect(c, r).topLeft() + QPoint(10, 10)));
    }
}

void TExDateGrid::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Gaining the focus puts the cursor back on the first date, which can change the month shown.
    // It therefore has to come before the cell is looked up.
    setFocus(Qt::MouseFocusReason);
    int column = 0;
    int row = 0;
    if (!CellAt(e->position().toPoint(), column, row)) return;
    // Set just for a press on a day, so a press elsewhere in the grid neither drags a selection
    // nor leads to OnClick.
    m_mouseDown = true;
    PickCell(e->position().toPoint(), true);
}

void TExDateGrid::mouseMoveEvent(QMouseEvent* e)
{
    if (m_mouseDown && (e->buttons() & Qt::LeftButton)) PickCell(e->position().toPoint(), false);
}

// Ends a pick. OnClick is raised when the button is let go inside the grid, which in the drop-down
// takes the dates and closes it; letting go outside keeps the selection and leaves the calendar
// open.
void TExDateGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_mouseDown) return;
    m_mouseDown = false;
    if (rect().contains(e->position().toPoint()) && OnClick) OnClick(this);
}

void TExDateGrid::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (OnMouseLeave) OnMouseLeave(this);
}

// Arrow, page, Home and End keys move the cursor and leave the dates alone unless Shift extends a
// range. Space selects the cursor's day, and Enter raises OnClick with the dates as they are. The
// keypad flag is removed first, so the arrows of the number block act like the others.
void TExDateGrid::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::AltModifier) {
        e->ignore();
        return;
    }
    // The clipboard keys go on to the window.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
        e->ignore();
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    // With a single date there is nothing to extend, so keys with Shift or Ctrl are swallowed
    // here.
    if (SingleDate() && (mods & (Qt::ShiftModifier | Qt::ControlModifier))) return;
    const bool extend = shift && !SingleDate();
    const QDate cursor = m_cursor->Date();
    TZPDate moved;
    moved.Assign(*m_cursor);
    switch (e->key()) {
    case Qt::Key_Left:
        SetCursor(cursor.addDays(-1), false, extend);
        return;
    case Qt::Key_Right:
        SetCursor(cursor.addDays(1), false, extend);
        return;
    case Qt::Key_Up:
        SetCursor(cursor.addDays(-7), false, extend);
        return;
    case Qt::Key_Down:
        SetCursor(cursor.addDays(7), false, extend);
        return;
    case Qt::Key_PageUp:
        moved.DecMonths(1);
        SetCursor(moved.Date(), false, extend);
        return;
    case Qt::Key_PageDown:
        moved.IncMonths(1);
        SetCursor(moved.Date(), false, extend);
        return;
    case Qt::Key_Home:
        SetCursor(QDate(cursor.year(), cursor.month(), 1), false, extend);
        return;
    case Qt::Key_End:
        SetCursor(QDate(cursor.year(), cursor.month(), cursor.daysInMonth()), false, extend);
        return;
    case Qt::Key_Space:
        SetCursor(cursor, !extend, extend);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OnClick) OnClick(this);
        return;
    default:
        break; // typed characters are swallowed
    }
}

// Puts the cursor back on the first date without changing the selection. The call also repaints
// the cell whose dotted frame appears with the focus; focusOutEvent() does the same to remove it.
void TExDateGrid::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    SetCursor(m_firstDate->Date(), false, false);
}

void TExDateGrid::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    SetCursor(m_firstDate->Date(), false, false);
}

// ----------------------------------------------------------------------------------- TExDateButton

TExDateButton::TExDateButton(QWidget* parent)
    : QWidget(parent), m_up(new TExDateSpeedButton(this)), m_down(new TExDateSpeedButton(this)),
      m_focused(m_up)
{
    setFocusPolicy(Qt::TabFocus);
    for (TExDateSpeedButton* half : {m_up, m_down}) {
        half->SetDateBtnState(tbAllowTimer);
        half->installEventFilter(this);
    }
    m_up->SetGlyph(ZPBitmap(QStringLiteral("PLUS")));
    m_down->SetGlyph(ZPBitmap(QStringLiteral("MINUS")));
    // The handler is looked up at the click, so OnUpClick and OnDownClick may be set or changed
    // after construction.
    m_up->OnClick = [this](TExDateSpeedButton* half) {
        if (OnUpClick) OnUpClick(half);
    };
    m_down->OnClick = [this](TExDateSpeedButton* half) {
        if (OnDownClick) OnDownClick(half);
    };
    resize(20, 18);
}

TExDateButton::~TExDateButton() = default;

// A null pixmap brings back the standard picture, so the button is not left empty.
void TExDateButton::SetUpGlyph(const QPixmap& glyph)
{
    m_up->SetGlyph(glyph.isNull() ? ZPBitmap(QStringLiteral("PLUS")) : glyph);
}

void TExDateButton::SetDownGlyph(const QPixmap& glyph)
{
    m_down->SetGlyph(glyph.isNull() ? ZPBitmap(QStringLiteral("MINUS")) : glyph);
}

void TExDateButton::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (width() < 14) {
        // This resize raises a new event that lays out both halves, hence the return.
        resize(14, height());
        return;
    }
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The halves share one pixel row so that their frames do not stand double. At a height of 18
    // the upper one covers rows 0 to 8 and the lower one 8 to 17.
    m_down->setGeometry(0, half - 1, width(), height() - half + 1);
}

// Remembers the half that the space key presses and gives it the focus rectangle, but just while
// this widget has the focus itself. The other state bits are kept; losing tbAllowTimer would stop
// the repeating.
void TExDateButton::SetFocusedButton(TExDateSpeedButton* half)
{
    m_focused = half;
    m_up->SetDateBtnState((m_up->DateBtnState() & ~tbFocusRect) |
                          (half == m_up && hasFocus() ? tbFocusRect : 0));
    m_down->SetDateBtnState((m_down->DateBtnState() & ~tbFocusRect) |
                            (half == m_down && hasFocus() ? tbFocusRect : 0));
}

void TExDateButton::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Space:
        m_focused->Click();
        return;
    case Qt::Key_Up:
        SetFocusedButton(m_up);
        m_up->Click();
        return;
    case Qt::Key_Down:
        SetFocusedButton(m_down);
        m_down->Click();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// A press on either half gives the focus to the linked control if that can take it, otherwise to
// this widget if it can be reached by Tab. The press itself goes on to the half, which still has
// to start its step and timer.
bool TExDateButton::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && (watched == m_up || watched == m_down)) {
        SetFocusedButton(static_cast<TExDateSpeedButton*>(watched));
        if (m_focusControl && m_focusControl->isEnabled() && m_focusControl->isVisible() &&
            m_focusControl->focusPolicy() != Qt::NoFocus) {
            if (!m_focusControl->hasFocus()) m_focusControl->setFocus(Qt::MouseFocusReason);
        } else if (focusPolicy() & Qt::TabFocus) {
            setFocus(Qt::MouseFocusReason);
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ------------------------------------------------------------------------------- TExCustomDateEdit

namespace {

// The border-less drop-down of the date edit; losing the activation (a click elsewhere) hands the
// calendar's date to the edit.
class DateDropDown : public QWidget
{
public:
    // Being a pop-up, it is a window of its own and is closed by Qt on a click outside, yet the
    // edit stays its parent and owner.
    explicit DateDropDown(TExCustomDateEdit* edit) : QWidget(edit, Qt::Popup), m_edit(edit)
    {
        setObjectName(QStringLiteral("DateDropDown"));
    }
    // Set by the edit around a hide that it does itself, so that hideEvent() does not hand over
    // the date a second time.
    bool closing = false;

protected:
    void hideEvent(QHideEvent* e) override
    {
        QWidget::hideEvent(e);
        if (!closing && m_edit) m_edit->TakeCalendarDate(false);
    }

private:
    QPointer<TExCustomDateEdit> m_edit;
};

} // namespace

// The mask is given both dates by reference, so their language is set before it is built. The line
// edit's own text handling is kept out from here on: typing, clipboard and clicks go to the mask
// and come back through ShowMask().
TExCustomDateEdit::TExCustomDateEdit(QWidget* parent)
    : QLineEdit(parent), m_firstDate(new TZPDate(this)), m_lastDate(new TZPDate(this))
{
    m_firstDate->LangType = m_langType;
    m_lastDate->LangType = m_langType;
    m_mask = std::make_unique<DateEditMask>(*m_firstDate, *m_lastDate);
    m_mask->OnDateChanged = [this] { DateChanged(); };
    m_mask->FieldLabel = [this] { return ControlCaption(this); };
    // Dates set from outside rewrite the text.
    auto rewrite = [this] {
        // While the mask is at work itself, its changes to the dates must not make it write the
        // text again from inside that step.
        if (m_mask->Busy()) return;
        m_mask->WriteText();
        ShowMask();
    };
    connect(m_firstDate, &TZPDate::OnChange, this, rewrite);
    connect(m_lastDate, &TZPDate::OnChange, this, rewrite);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    // Text dragged in or out would change the line edit without the mask knowing of it.
    setDragEnabled(false);
    setAcceptDrops(false);

    m_calendarButton = new TExDateSpeedButton(this);
    m_calendarButton->setObjectName(QStringLiteral("CalendarButton"));
    m_calendarButton->SetGlyph(ZPBitmap(QStringLiteral("DIARY")));
    m_calendarButton->setCursor(Qt::ArrowCursor);
    m_calendarButton->OnClick = [this](TExDateSpeedButton*) { DropDownClick(); };

    m_upDown = new TExDateButton(this);
    m_upDown->setObjectName(QStringLiteral("UpDownButton"));
    // A press on the pair keeps or puts the focus in the edit, so stepping does not count as
    // leaving it.
    m_upDown->setFocusPolicy(Qt::NoFocus);
    m_upDown->setCursor(Qt::ArrowCursor);
    m_upDown->SetFocusControl(this);
    m_upDown->UpButton()->SetAccelerate(true);
    m_upDown->DownButton()->SetAccelerate(true);
    m_upDown->OnUpClick = [this](TExDateSpeedButton* half) { Step(half->Increment(), true); };
    m_upDown->OnDownClick = [this](TExDateSpeedButton* half) { Step(-half->Increment(), true); };

    m_dropDown = new DateDropDown(this);
    m_grid = new TExDateGrid(m_dropDown);
    m_grid->SetLangType(m_langType);
    m_grid->OnClick = [this](QObject*) { TakeCalendarDate(true); };
    m_dropDown->resize(m_grid->size());

    setMaxLength(MaxLength());
    // Keeps 2 * 16 + 5 + 2 = 39 pixels free on the right, so the text does not run under the
    // buttons.
    setTextMargins(0, 0, 2 * kDateEditButton + kDateCalendarGap + 2, 0);
    ShowMask();
    resize(sizeHint());
}

TExCustomDateEdit::~TExCustomDateEdit()
{
    // The drop-down goes first, and takes nothing on its way out.
    static_cast<DateDropDown*>(m_dropDown)->closing = true;
    // Deleted here, while the mask and the dates still exist. Left to the base class as a child,
    // the pop-up would go after these members were destroyed.
    delete m_dropDown;
}

void TExCustomDateEdit::SetDateType(TExDateType type)
{
    m_mask->SetDateType(type);
    // QLineEdit cuts its text at the maximum length, so the new length must be in place before
    // ShowMask() writes a longer text.
    setMaxLength(MaxLength());
    ShowMask();
    updateGeometry();
}

void TExCustomDateEdit::SetLangType(TZPDate::TLangType language)
{
    m_langType = language;
    m_firstDate->LangType = language;
    m_lastDate->LangType = language;
}

void TExCustomDateEdit::SetFlatBorder(bool on)
{
    m_flatBorder = on;
    setFrame(!on);
    update();
}

// With a font height of 16 for both the edit and the application this gives 4 + 16 + 4 + 2 = 26.
// resizeEvent() enforces it as the smallest height.
int TExCustomDateEdit::GetMinHeight() const
{
    const int fontHeight = fontMetrics().height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    return 4 * 1 + fontHeight + std::min(fontHeight, systemHeight) / 4 + 2;
}

bool TExCustomDateEdit::IsReadOnly() const
{
    return isReadOnly();
}

void TExCustomDateEdit::TextChanged() {}

// Called when the mask reports a changed date and when the calendar opens. Nothing is needed here;
// TExDBDateEdit uses it to put its record into edit mode.
void TExCustomDateEdit::DateChanged() {}

bool TExCustomDateEdit::IsValidChar(QChar c)
{
    return m_mask->IsValidChar(c);
}

void TExCustomDateEdit::Loaded()
{
    m_mask->WriteText();
    ShowMask();
}

QSize TExCustomDateEdit::sizeHint() const
{
    // Room for the longest text written in zeros, plus 2 * 16 + 5 + 12 = 49 pixels for the buttons
    // and edges.
    const int text = fontMetrics().horizontalAdvance(QString(MaxLength(), u'0'));
    return {text + 2 * kDateEditButton + kDateCalendarGap + 12, GetMinHeight()};
}

QSize TExCustomDateEdit::minimumSizeHint() const
{
    return {2 * kDateEditButton + kDateCalendarGap + 12, GetMinHeight()};
}

// Carries text, selection and caret from the mask to the line edit, in one direction. The text
// comes first because setText() moves the caret and drops the selection. Mask calls that change
// any of the three have to be followed by this, or the display and the mask drift apart.
void TExCustomDateEdit::ShowMask()
{
    m_showing = true;
    if (text() != m_mask->Text()) setText(m_mask->Text());
    const int start = m_mask->SelStart();
    const int length = m_mask->SelLength();
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(m_mask->Caret());
    m_showing = false;
}

// Runs a step of the mask that may throw. On failure the display is first set to what the mask now
// holds, then the message is shown, and false is returned.
bool TExCustomDateEdit::Guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ShowMask();
        ShowZPControlError(zpcontrols::ExceptionText(error));
        return false;
    }
}

// Lets the mask turn its text back into dates, and reports false when that fails. The display is
// refreshed either way, as reading back may change the text.
bool TExCustomDateEdit::ReadBackText()
{
    const bool done = Guarded([this] { m_mask->ReadBack(); });
    ShowMask();
    return done;
}

void TExCustomDateEdit::Change()
{
    if (OnChange) OnChange(this);
}

// The usual order for a change: ask BeforeDateChange(), tell the mask whether it may write, run
// the step, show the result. The read-only state is read after the question because starting to
// edit a record can lift it.
void TExCustomDateEdit::Step(int count, bool fromButton)
{
    if (!BeforeDateChange()) return;
    m_mask->ReadOnly = IsReadOnly();
    Guarded([&] { m_mask->Step(count, fromButton); });
    ShowMask();
}

void TExCustomDateEdit::CopyToClipboard()
{
    const QString selected = m_mask->Copy();
    if (!selected.isEmpty()) QGuiApplication::clipboard()->setText(selected);
}

// Without a selection nothing happens, so the clipboard keeps its content. A read-only edit does
// not ask for a change to begin; the mask is told of the state before it cuts.
void TExCustomDateEdit::CutToClipboard()
{
    if (m_mask->SelLength() == 0) return;
    if (!IsReadOnly() && !BeforeDateChange()) return;
    m_mask->ReadOnly = IsReadOnly();
    QGuiApplication::clipboard()->setText(m_mask->Cut());
    ShowMask();
}

void TExCustomDateEdit::PasteFromClipboard()
{
    if (!BeforeDateChange()) return;
    m_mask->ReadOnly = IsReadOnly();
    const QString clip = QGuiApplication::clipboard()->text();
    // The clipboard text is handed to the mask and not to the line edit; if the mask throws, the
    // text that it holds then is shown with the message.
    Guarded([&] { m_mask->Paste(clip); });
    ShowMask();
}

bool TExCustomDateEdit::event(QEvent* e)
{
    if (e->type() == ZPExitNotificationEventType()) {
        DoExit();
        return true;
    }
    if (e->type() == ZPLoadedEventType()) {
        // The event may arrive more than once, but Loaded() runs just the first time.
        if (!m_loaded) {
            m_loaded = true;
            Loaded();
        }
        return true;
    }
    return QLineEdit::event(e);
}

// Handles the keys without QLineEdit::keyPressEvent(), which would edit the text around the mask.
// Keys with Alt and keys that yield no character are ignored, so they go on to the parent.
void TExCustomDateEdit::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::AltModifier) {
        e->ignore();
        return;
    }
    m_mask->ReadOnly = IsReadOnly();
    if (e->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        CutToClipboard();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        m_mask->SelectAll();
        ShowMask();
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With Ctrl the arrows do nothing here, but they are still swallowed.
        if (!ctrl) {
            if (e->key() == Qt::Key_Left)
                m_mask->MoveLeft(shift);
            else
                m_mask->MoveRight(shift);
            ShowMask();
        }
        return;
    case Qt::Key_Home:
        m_mask->Home(shift);
        ShowMask();
        return;
    case Qt::Key_End:
        m_mask->End(shift);
        ShowMask();
        return;
    case Qt::Key_Up:
        Step(1, false);
        return;
    case Qt::Key_Down:
        Step(-1, false);
        return;
    case Qt::Key_Delete:
        if (shift || ctrl || !BeforeDateChange()) return;
        m_mask->ReadOnly = IsReadOnly();
        m_mask->Delete();
        ShowMask();
        return;
    case Qt::Key_Backspace:
        if (!BeforeDateChange()) return;
        m_mask->ReadOnly = IsReadOnly();
        m_mask->Backspace();
        ShowMask();
        return;
    default:
        break;
    }
    const QChar c = zpcontrols::TypedChar(*e);
    if (c.isNull()) {
        e->ignore();
        return;
    }
    if (!IsValidChar(c)) {
        QApplication::beep();
        return;
    }
    if (!BeforeDateChange()) return;
    m_mask->ReadOnly = IsReadOnly();
    // Stays Ignored when TypeChar() throws, so a failure brings the message alone and not a beep
    // as well.
    DateEditMask::Result result = DateEditMask::Result::Ignored;
    Guarded([&] { result = m_mask->TypeChar(c); });
    if (result == DateEditMask::Result::Refused) QApplication::beep();
    ShowMask();
}

// The base class goes first because it may select the whole text when the focus comes by Tab;
// ShowMask() then puts the mask's own selection in its place.
void TExCustomDateEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Back from the calendar or another window the edit was never left; the first focus of a window
    // just shown enters it.
    if (m_inside) {
        ShowMask();
        return;
    }
    m_inside = true;
    if (m_autoSelect)
        m_mask->SelectAll();
    else
        m_mask->Home(false);
    ShowMask();
    if (OnEnter) OnEnter(this);
}

void TExCustomDateEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (dateFocusLeavesTheEdit(*e)) DoExit();
}

// Leaves the edit: the text is read back into the dates, and OnExit follows even when that failed
// and a message was shown. Clearing m_inside makes the next focus count as a new entry.
void TExCustomDateEdit::DoExit()
{
    m_inside = false;
    ReadBackText();
    if (OnExit) OnExit(this);
}

// Finds the character under the point, where Qt gives just the nearest boundary between two. A
// click on the right half of character 3 yields boundary 4, with the point left of it, so 4 - 1 =
// 3; one on the left half yields boundary 3, with the point right of it, so 3. The caret is moved
// to measure the boundary, and the caller's ShowMask() sets it again.
int TExCustomDateEdit::CharIndexAt(const QPoint& point)
{
    const int pos = cursorPositionAt(point);
    if (pos <= 0) return 0;
    setCursorPosition(pos);
    // The boundary nearest to the point: the clicked character lies left of it when the point does.
    return point.x() < cursorRect().center().x() ? pos - 1 : pos;
}

void TExCustomDateEdit::mousePressEvent(QMouseEvent* e)
{
    m_pressPos = e->position().toPoint();
    QLineEdit::mousePressEvent(e);
}

// A release close to the press is a click and lets the mask choose what to select there. Beyond
// the drag distance it was a selection by mouse, which the line edit has made and the mask takes
// over.
void TExCustomDateEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        m_mask->ClickAt(CharIndexAt(e->position().toPoint()));
    else
        m_mask->SetSelection(selectionStart(), int(selectedText().size()));
    ShowMask();
}

void TExCustomDateEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (hasSelectedText()) {
        m_mask->SetSelection(selectionStart(), int(selectedText().size()));
        ShowMask();
    }
}

void TExCustomDateEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu is a child of the edit and goes with it if the edit is destroyed while exec() runs.
    // The QPointer is then null, and the delete below does nothing.
    QPointer<QMenu> menu = createStandardContextMenu();
    // The menu's editing commands go through the mask, as the keys do; the line edit's own handling of
    // them (and any other command that would change the text) is taken out.
    const QList<QAction*> actions = menu->actions();
    bool afterPaste = false;
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            afterPaste = false;
            continue;
        }
        const DateMenuCommand kind = dateMenuCommand(*action, afterPaste);
        // Holds for the very next entry alone, since Delete is recognised by its place behind
        // Paste; a separator ends it too.
        afterPaste = kind == DateMenuCommand::Paste;
        std::function<void()> command;
        switch (kind) {
        case DateMenuCommand::Cut:
            command = [this] { CutToClipboard(); };
            break;
        case DateMenuCommand::Copy:
            command = [this] { CopyToClipboard(); };
            break;
        case DateMenuCommand::Paste:
            command = [this] { PasteFromClipboard(); };
            break;
        case DateMenuCommand::Delete:
            command = [this] {
                if (!BeforeDateChange()) return;
                m_mask->ReadOnly = IsReadOnly();
                m_mask->Delete();
                ShowMask();
            };
            break;
        case DateMenuCommand::SelectAll:
            command = [this] {
                m_mask->SelectAll();
                ShowMask();
            };
            break;
        case DateMenuCommand::Other:
            // Entries such as Undo and Redo work on the line edit's own text history, which the
            // mask does not follow.
            action->setVisible(false);
            continue;
        }
        // Without this the built-in handler would run as well and change the text a second time,
        // past the mask.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, command);
    }
    menu->exec(e->globalPos());
    delete menu;
}

// From the right: gap, calendar button, up/down pair. At a width of 120 the calendar button starts
// at 120 - 5 - 16 = 99 and the pair at 83. The text margin set in the constructor has to match
// these sizes.
void TExCustomDateEdit::PlaceButtons()
{
    const int h = std::max(height() - 4, 8);
    const int calendarX = width() - kDateCalendarGap - kDateEditButton;
    m_calendarButton->setGeometry(calendarX, 2, kDateEditButton, h);
    m_upDown->setGeometry(calendarX - kDateEditButton, 2, kDateEditButton, h);
}

void TExCustomDateEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    if (height() < GetMinHeight()) {
        // Raises a new resize event, and that one places the buttons.
        resize(width(), GetMinHeight());
        return;
    }
    PlaceButtons();
}

void TExCustomDateEdit::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    if (!m_flatBorder) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TExCustomDateEdit::enterEvent(QEnterEvent* e)
{
    QLineEdit::enterEvent(e);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TExCustomDateEdit::leaveEvent(QEvent* e)
{
    QLineEdit::leaveEvent(e);
    if (OnMouseLeave) OnMouseLeave(this);
}

// Lines the pop-up's right edge up with the edit's and puts it below, or above when the screen
// ends first. For an edit at 100, 1000 of size 120 x 24, a pop-up of 180 x 160 and a screen of
// 1920 x 1080, x is 218 - 180 = 38. As 1024 + 160 exceeds 1080, y becomes 1024 - 24 - 160 - 2 =
// 838.
QPoint TExCustomDateEdit::DropDownPosition(const QRect& editGlobal, const QSize& popup, const QRect& screen)
{
    const int right = editGlobal.x() + editGlobal.width() - 2;
    const int x = std::max(0, right - popup.width());
    const int bottom = editGlobal.y() + editGlobal.height();
    int y = bottom;
    if (bottom + popup.height() > screen.y() + screen.height())
        y = bottom - editGlobal.height() - popup.height() - 2;
    return {x, y};
}

// Opens the calendar on the edit's dates, or closes it without taking anything when it counts as
// open.
void TExCustomDateEdit::DropDownClick()
{
    if (focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::MouseFocusReason);
    auto* dropDown = static_cast<DateDropDown*>(m_dropDown);
    if (m_dropDownOpen) {
        dropDown->closing = true;
        m_dropDown->hide();
        dropDown->closing = false;
        m_dropDownOpen = false;
        return;
    }
    // A record goes into edit mode before the calendar changes its date, not after.
    if (!BeforeDateChange()) return;
    // A cleared date or one up to the year 1900 counts as empty; the calendar then starts from
    // today, and the text shows that at once.
    if (m_firstDate->IsCleared() || m_firstDate->Year() <= 1900) {
        m_firstDate->SetToday();
        if (DateType() == dtDateSingle) m_lastDate->SetToday();
        m_mask->WriteText();
        ShowMask();
    }
    // An empty end of a range would turn the range round in the calendar.
    if (DateType() == dtDateRange && (m_lastDate->IsCleared() || m_lastDate->Year() <= 1900)) {
        m_lastDate->Assign(*m_firstDate);
    }

    const TGridOptions options = m_grid->Options();
    // Changes just the single-date option and keeps the others. It comes before SetDates(), which
    // orders the dates according to it.
    m_grid->SetOptions(DateType() == dtDateSingle ? (options | goSingleDate) : (options & ~goSingleDate));
    m_grid->SetLangType(m_langType);
    // Puts the cursor on the day itself. SetDates() would move it just when the month differs, and
    // so could leave it on an old day of the same month.
    m_grid->SetCursorDate(*m_firstDate);
    m_grid->SetDates(*m_firstDate, *m_lastDate);
    m_dropDown->resize(m_grid->size());
    const QRect edit(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* s = screen();
    m_dropDown->move(DropDownPosition(edit, m_dropDown->size(), s ? s->geometry() : QRect(0, 0, 1920, 1080)));
    m_dropDown->show();
    // This reason tells focusOutEvent() that the edit is not being left, so neither the read-back
    // nor OnExit runs while the calendar is open.
    m_grid->setFocus(Qt::PopupFocusReason);
    DateChanged();
    m_dropDownOpen = true;
}

// Brings the calendar's dates into the edit, after a pick in the grid or when the pop-up closes by
// itself. m_takingDate and the closing flag keep the hide() in here from starting it again. The
// dates are copied first, then written as text and read back, so the result passes the same check
// as a typed date.
void TExCustomDateEdit::TakeCalendarDate(bool byClick)
{
    auto* dropDown = static_cast<DateDropDown*>(m_dropDown);
    if (m_takingDate) return;
    m_takingDate = true;
    dropDown->closing = true;
    m_dropDown->hide();
    dropDown->closing = false;

    m_firstDate->Assign(m_grid->FirstDate());
    m_lastDate->Assign(m_grid->LastDate());
    // The mask also learns the cursor's day, which in a range need not be the first date.
    m_mask->PickedDate().Assign(m_grid->CursorDate());
    m_mask->WriteText();
    ReadBackText();
    m_takingDate = false;
    if (isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus) setFocus(Qt::PopupFocusReason);
    // After a pick the calendar counts as closed. When it was closed by a click elsewhere,
    // m_dropDownOpen stays set, and the next DropDownClick() clears it instead of opening.
    if (byClick) {
        m_dropDownOpen = false;
        TextChanged();
    }
}

// ------------------------------------------------------------------------------------- TExDateEdit

TExDateEdit::TExDateEdit(QWidget* parent) : TExCustomDateEdit(parent) {}

TExDateEdit::~TExDateEdit() = default;

// --------------------------------------------------------------------------------- TExDBDateEdit

TExDBDateEdit::TExDBDateEdit(QWidget* parent) : TExCustomDateEdit(parent)
{
    // Without a field the date is the empty one.
    FirstDate().SetValue(1.0);
    LastDate().Assign(FirstDate());
}

// The link is a member and outlives this body, so its callbacks, which hold this object, are taken
// away before the rest is torn down.
TExDBDateEdit::~TExDBDateEdit()
{
    if (m_link) {
        m_link->OnDataChange = nullptr;
        m_link->OnEditingChange = nullptr;
        m_link->OnUpdateData = nullptr;
        m_link->OnFocusControl = nullptr;
    }
}

std::unique_ptr<TZPFieldDataLink> TExDBDateEdit::CreateDataLink()
{
    return std::make_unique<TZPFieldDataLink>();
}

// Creates the link on first use, so each access goes through here and gets one that is fully
// connected. The edit is read-only from then on until the record is in edit mode; EditingChange()
// keeps the two in step.
TZPFieldDataLink& TExDBDateEdit::DataLink()
{
    if (!m_link) {
        m_link = CreateDataLink();
        m_link->SetControl(this);
        m_link->OnDataChange = [this] { DataChange(); };
        m_link->OnEditingChange = [this] { EditingChange(); };
        m_link->OnUpdateData = [this] { UpdateData(); };
        m_link->OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
        setReadOnly(!m_link->Editing());
    }
    return *m_link;
}

data::DataSource* TExDBDateEdit::DataSource()
{
    return DataLink().DataSource();
}

void TExDBDateEdit::SetDataSource(data::DataSource* source)
{
    DataLink().SetDataSource(source);
}

QString TExDBDateEdit::DataField()
{
    return DataLink().FieldName();
}

void TExDBDateEdit::SetDataField(const QString& name)
{
    DataLink().SetFieldName(name);
}

data::Field* TExDBDateEdit::Field()
{
    return DataLink().Field();
}

bool TExDBDateEdit::ReadOnly()
{
    return DataLink().ReadOnly();
}

void TExDBDateEdit::SetReadOnly(bool on)
{
    DataLink().SetReadOnly(on);
}

// Looks at m_link directly: being const, it must not create the link, and without one the line
// edit's own state decides.
bool TExDBDateEdit::IsReadOnly() const
{
    return isReadOnly() || (m_link && m_link->ReadOnly());
}

// Asks the link to put the record into edit mode. A refusal and an error both give false, the
// error after its message, and callers that check the result then leave the text alone.
bool TExDBDateEdit::BeginEdit()
{
    try {
        return DataLink().Edit();
    } catch (const std::exception& error) {
        ShowZPControlError(zpcontrols::ExceptionText(error));
        return false;
    }
}

bool TExDBDateEdit::BeforeDateChange()
{
    return BeginEdit();
}

// Drops what was typed by resetting the link, then selects the whole text so that typing starts
// afresh; Escape leads here.
void TExDBDateEdit::ResetField()
{
    DataLink().Reset();
    EditMask().SelectAll();
    ShowMask();
}

void TExDBDateEdit::DateChanged()
{
    BeginEdit();
}

// Loads the field into both dates and the text. m_loading is set throughout, because the new text
// raises Change(), which would otherwise mark the field as modified by the user.
void TExDBDateEdit::DataChange()
{
    m_loading = true;
    TZPFieldDataLink& link = DataLink();
    if (!link.Field()) {
        // No field gives the value 1.0, an empty field 0.0 further down; the two cases are kept
        // apart.
        FirstDate().SetValue(1.0);
    } else {
        // A Null field (or one that does not convert) is the empty date.
        const QDateTime value = link.AsDateTime();
        if (value.isValid())
            FirstDate().SetDate(value.date());
        else
            FirstDate().SetValue(0.0);
        if (link.Editing() && link.CanModify()) setModified(true);
    }
    LastDate().Assign(FirstDate());
    // The field's text, also when the date is the same as the one typed over.
    EditMask().WriteText();
    ShowMask();
    m_loading = false;
}

void TExDBDateEdit::EditingChange()
{
    setReadOnly(!DataLink().Editing());
}

void TExDBDateEdit::UpdateData()
{
    TZPFieldDataLink& link = DataLink();
    const QString typed = text();
    // The empty mask, two dots with blanks around them, trims to this text and is written as Null,
    // not as a date.
    if (typed.trimmed() == QStringLiteral(".  .")) {
        link.SetValue(QVariant());
        return;
    }
    if (!m_keepTime) {
        link.SetAsString(typed);
        return;
    }
    // Writing the text can replace the time of day, so the old value is read first. With 2 March
    // 14:30 in the field and 5 March typed, the field ends as 5 March 14:30. If either value is
    // not valid, what SetAsString() wrote stands.
    const QDateTime before = link.AsDateTime();
    link.SetAsString(typed);
    const QDateTime written = link.AsDateTime();
    if (written.isValid() && before.isValid()) link.SetAsDateTime(QDateTime(written.date(), before.time()));
}

void TExDBDateEdit::Change()
{
    // Texts set by DataChange() are not the user's, and during construction there is no link yet.
    if (!m_loading && m_link) m_link->SetModified();
    TExCustomDateEdit::Change();
}

// Puts the record into edit mode before a key that may change the text reaches the base class, and
// drops the key if that fails. Plain cursor movement does not start an edit; the up and down keys
// are missing from the list because Step() asks for itself.
void TExDBDateEdit::keyPressEvent(QKeyEvent* e)
{
    // The window's function keys; they do not reach the field.
    if (zpcontrols::IsFunctionKey(*e)) {
        e->ignore();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        ResetField();
        return;
    }
    const bool edits = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace ||
                       (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier)) ||
                       e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
                       !zpcontrols::TypedChar(*e).isNull();
    if (edits && !BeginEdit()) return;
    TExCustomDateEdit::keyPressEvent(e);
}

// On the first entry the link is reset and, if the field can be changed, the line edit is made
// writable although the record is not being edited yet. m_focused keeps a return from the calendar
// or another window from resetting what has been typed.
void TExDBDateEdit::focusInEvent(QFocusEvent* e)
{
    if (!m_focused) {
        m_focused = true;
        DataLink().Reset();
        if (DataLink().CanModify()) setReadOnly(false);
    }
    TExCustomDateEdit::focusInEvent(e);
}

// Replaces the base class's exit: the text is read back, shown, and then written to the record,
// all as one guarded step. If it fails, the whole text is selected, the edit counts as still
// entered, and OnExit is not called.
void TExDBDateEdit::DoExit()
{
    SetInside(false);
    // A date that does not exist is named once and writes nothing: the text stays for correcting.
    const bool written = zpcontrols::GuardExitStep(
        this,
        [this] {
            try {
                EditMask().ReadBack();
            } catch (...) {
                ShowMask();
                throw;
            }
            ShowMask();
            DataLink().UpdateRecord();
        },
        [this] {
            EditMask().SelectAll();
            ShowMask();
        });
    if (!written) {
        // Marks the edit as not left, so the focus coming back does not count as a new entry and
        // OnEnter is not raised again.
        SetInside(true);
        return;
    }
    // The exit can also come as a notification while the focus stays here; the link is then not
    // reset, and the entry stays open.
    m_focused = hasFocus();
    if (!m_focused) DataLink().Reset();
    if (OnExit) OnExit(this);
}
