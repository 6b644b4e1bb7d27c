/*
 * Provides edit boxes with a button and a drop-down window: a plain list, a list of times and a
 * grid over a lookup data set, with data-aware variants. TZPComboButtonBox filters the events of
 * its inner edit and passes them to EditKeyDown, EditKeyPress, DoEnter and DoExit. Typed text sets
 * a flag, and Change then completes the text through Locate. The data-aware boxes share
 * ZPBoxDataBinding: the record goes into edit before the text changes, then the link is marked and
 * the field written. The Eingabe boxes also put a record filter on the lookup data set during a
 * visit and remove it on leaving.
 */
#include "components/lookups/ZPLookupComponents.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

QRect PlaceDropDown(const QPoint& boxOrigin, const QSize& boxSize, const QRect& screen, TZPGridAlign align,
                    int dropDownWidth, int dropDownHeight, int& fitWidth)
{
    // The origin lies 2 pixels inside the box, so this goes back to the outer corner. An origin of
    // (102, 202) with a box 150 by 24 gives x0 100, y0 200 and a list that starts at y 224.
    const int x0 = boxOrigin.x() - 2;
    const int y0 = boxOrigin.y() - 2;
    // Computed from the size because QRect::bottom() and right() name the last pixel inside the
    // rectangle, one less than the edge needed here.
    const int screenBottom = screen.y() + screen.height();
    const int screenRight = screen.x() + screen.width();
    int left = x0;
    int top = y0 + boxSize.height();
    int width = dropDownWidth;
    int height = dropDownHeight;
    // The room between the top of the screen and the top of the box, used as the height of the
    // alignments that open upwards.
    const int spaceAbove = top - boxSize.height() - screen.y();
    switch (align) {
    case TZPGridAlign::galNone:
        left = x0;
        width = boxSize.width();
        break;
    case TZPGridAlign::galFit:
        // fitWidth belongs to the caller: 0 means not fitted yet, and the first galFit call stores
        // the wanted width there. Later calls use the stored value, which FitDropDown may have
        // raised.
        if (fitWidth == 0) fitWidth = width;
        width = std::max(fitWidth, boxSize.width());
        height = screenBottom - top;
        left = x0 + boxSize.width() - width;
        break;
    case TZPGridAlign::galLeft:
        // The right edges meet and the list reaches out to the left: with x0 100, a box 150 wide
        // and a list 180 wide, left is 70 and both end at 250.
        left = x0 + boxSize.width() - width;
        break;
    case TZPGridAlign::galRight:
        left = x0;
        break;
    case TZPGridAlign::galBottom:
        height = screenBottom - top;
        width = screen.width();
        left = screen.x();
        break;
    case TZPGridAlign::galTop:
        height = spaceAbove;
        top = screen.y();
        width = screen.width();
        left = screen.x();
        break;
    case TZPGridAlign::galRightBottom:
        height = screenBottom - top;
        left = x0;
        break;
    case TZPGridAlign::galLeftBottom:
        height = screenBottom - top;
        left = screen.x();
        break;
    case TZPGridAlign::galRightTop:
        height = spaceAbove;
        top = screen.y();
        left = x0;
        width = screenRight - x0;
        break;
    case TZPGridAlign::galLeftTop:
        height = spaceAbove;
        top = screen.y();
        left = screen.x();
        // The list runs from the left edge of the screen to the right edge of the box.
        width = x0 + boxSize.width() - screen.x();
        break;
    }
    // The alignments below the box end at the bottom of the screen at the latest.
    if (align == TZPGridAlign::galNone || align == TZPGridAlign::galFit || align == TZPGridAlign::galLeft ||
        align == TZPGridAlign::galRight)
        height = std::min(height, screenBottom - top);
    return QRect(left, top, width, height);
}

// The half hour is left out from rangeTo on: listFrom 8, listTo 9 and rangeTo 9 give 08:00, 08:30
// and 09:00. A listFrom above listTo gives an empty list.
QStringList TimeComboItems(int listFrom, int listTo, int rangeTo)
{
    QStringList items;
    for (int hour = listFrom; hour <= listTo; ++hour) {
        items << QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        if (hour < rangeTo) items << QStringLiteral("%1:30").arg(hour, 2, 10, QLatin1Char('0'));
    }
    return items;
}

// Maps a typed character for the time boxes. Comma, hyphen and full stop become a colon, so "8,30"
// can be typed on the number pad; a null character tells the caller to drop the key.
QChar TimeComboKey(QChar key)
{
    if (key == QChar(u'\b') || key.isDigit() || key == u':') return key;
    if (key == u',' || key == u'-' || key == u'.') return QChar(u':');
    return QChar();
}

QString NormalizeTime(const QString& text)
{
    QString t = text;
    // Three characters are completed: "08:" becomes "08:00" and "830" becomes "08:30". "8:3"
    // becomes "08::3" and fails at the minutes below.
    if (t.size() == 3)
        t = t.at(2) == u':' ? t + QStringLiteral("00") : QStringLiteral("0") + t.at(0) + u':' + t.mid(1);
    // Four characters such as "8:30" are rejected here. While the user types,
    // TZPTimeComboBox::Change has already made "08:30" of them.
    if (t.size() <= 4) return {};
    bool hourOk = false, minuteOk = false;
    const int hour = t.left(2).toInt(&hourOk);
    const int minute = t.mid(3, 2).toInt(&minuteOk);
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute >= 60) return {};
    return t;
}

// Reads lines of the form "NAME;120" into field and pixel width. Lines without a semicolon, field
// or width are skipped, but a width that is no number throws, so one bad line stops the whole
// list.
QList<TLookupColumn> ParseColumnStrings(const QStringList& lines, const QString& lookupField)
{
    QList<TLookupColumn> columns;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const qsizetype semicolon = line.indexOf(u';');
        if (semicolon < 0) continue;
        const QString field = line.left(semicolon);
        const QString width = line.mid(semicolon + 1);
        if (field.isEmpty() || width.isEmpty()) continue;
        bool ok = false;
        const int pixels = width.trimmed().toInt(&ok);
        if (!ok) throw ERuVexaError(QStringLiteral("Wrong Field Definition"));
        columns.append({field, pixels, field.compare(lookupField, Qt::CaseInsensitive) == 0});
    }
    return columns;
}

// ---------------------------------------------------------------------------------------- completion

bool IsSearchChar(QChar c)
{
    if (c.isLetterOrNumber()) return true;
    const char16_t u = c.unicode();
    // The two ranges leave out the apostrophe, which stands between '&' and '(' in the character
    // table.
    return (u >= u' ' && u <= u'&') || (u >= u'(' && u <= u'/') || u == u':' || u == u';' || u == u'?' ||
           u == u'\u00A7';
}

namespace {

// The character a key event stands for in the key-press step: typed characters, and Backspace, Enter
// and Escape as their control characters.
QChar LookupPressChar(const QKeyEvent& e)
{
    // Gives Enter, Escape and Backspace a character, so that the EditKeyPress overrides can test
    // for them. The keypad Enter does not get this far, since EditKeyEvent returns before.
    switch (e.key()) {
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Return:
        return QChar(u'\r');
    case Qt::Key_Escape:
        return QChar(u'\x1b');
    default:
        return zpcontrols::TypedChar(e);
    }
}

bool IsFunctionKeyCode(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

// A null value becomes an empty text, so in the boxes a null field looks the same as an empty one.
QString ValueText(const QVariant& value)
{
    return value.isNull() ? QString() : TStringFields::ValueText(value);
}

} // namespace

// ------------------------------------------------------------------------------------- TZPLookupGrid

TZPLookupGrid::TZPLookupGrid(QWidget* parent) : TZPXDBGrid(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // a pick list shows the rows of a table or view: its columns carry the program's titles
    SetColumnCaptions(true);
}

TZPLookupGrid::~TZPLookupGrid() = default;

// Without a confirmation setting the record goes at once. An exception from Delete is left to
// keyPressEvent, which shows it.
void TZPLookupGrid::DeleteCurrentRecord()
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    if (m_confirmDelete &&
        MessageDlg(QStringLiteral("Datensatz löschen?"), TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    ds->Delete();
}

void TZPLookupGrid::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Delete) {
        // Delete stands for the grid's Ctrl+Delete while deleting is enabled; otherwise that key is
        // dropped.
        if (m_deleteEnabled) {
            try {
                DeleteCurrentRecord();
            } catch (const std::exception& e) {
                ShowZPControlError(zpcontrols::ExceptionText(e));
            }
        }
        // With deleting enabled the key ends here even if no record was deleted. With it disabled,
        // Ctrl+Delete is kept from the base grid and a plain Delete goes on below.
        if (m_deleteEnabled || ctrl) return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Escape) {
        // Both keys are consumed even without a listener, so the base grid does not act on them.
        if (OnListKey) OnListKey(event->key());
        return;
    }
    const QChar c = zpcontrols::TypedChar(*event);
    if (!c.isNull() && OnTypeAhead) {
        OnTypeAhead(c);
        return;
    }
    TZPXDBGrid::keyPressEvent(event);
}

void TZPLookupGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes the click first, so the clicked row is current before OnCellClick
    // closes the list and reads the text. A click beside the rows has no valid index and leaves
    // the list open.
    TZPXDBGrid::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid() && OnCellClick)
        OnCellClick();
}

// --------------------------------------------------------------------------------- TZPComboButtonBox

TZPComboButtonBox::TZPComboButtonBox(QWidget* parent) : TZPButtonBox(parent)
{
    // Shown without taking the focus: the inner edit keeps it and gets the keys while the list is
    // open. A click into the window (its scroll bar) activates it, and the list or grid gets the keys;
    // deactivated, the window hides itself but stays marked as dropped down, so that a click on the
    // button (which deactivated it) closes the list instead of opening it again.
    m_dropDownWindow = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_dropDownWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    // The filter sees the window being deactivated and hides it.
    m_dropDownWindow->installEventFilter(this);
    m_dropDownWindow->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(m_dropDownWindow);
    layout->setContentsMargins(1, 1, 1, 1);
    m_dropDownWindow->hide();
    InnerEdit()->installEventFilter(this);
}

TZPComboButtonBox::~TZPComboButtonBox()
{
    // The inner edit can still get events while the rest of the box is taken down; they no longer
    // come to this filter.
    InnerEdit()->removeEventFilter(this);
}

// Height and row count are kept in step: 200 pixels with rows of 16 give 12 rows. SetDropDownCount
// goes the other way, and 12 rows give 192 pixels.
void TZPComboButtonBox::SetDropDownHeight(int height)
{
    m_dropDownHeight = height;
    m_dropDownCount = height / std::max(1, GetItemHeight());
}

void TZPComboButtonBox::SetDropDownCount(int count)
{
    m_dropDownCount = count;
    m_dropDownHeight = count * GetItemHeight();
}

int TZPComboButtonBox::GetItemHeight()
{
    return m_itemHeight;
}

void TZPComboButtonBox::SetItemHeight(int height)
{
    StoreItemHeight(height);
}

// The height of the list stays and the row count follows. The minimum of 1 keeps the division
// below from dividing by zero.
void TZPComboButtonBox::StoreItemHeight(int height)
{
    m_itemHeight = std::max(1, height);
    m_dropDownCount = m_dropDownHeight / m_itemHeight;
}

void TZPComboButtonBox::SetLocateOptions(data::LocateOptions options)
{
    m_locateOptions = options;
    // The current options are a copy for one search. TZPLookupEdit narrows them after Backspace,
    // and AutoComplete sets them back.
    m_currentLocateOptions = options;
}

void TZPComboButtonBox::SetColorGrid(const QColor& color)
{
    m_colorGrid = color;
    DropDownCreated();
}

void TZPComboButtonBox::SetTextAreaColor(const QColor& color)
{
    QPalette p = InnerEdit()->palette();
    if (p.color(QPalette::Base) == color) return;
    p.setColor(QPalette::Base, color);
    InnerEdit()->setPalette(p);
}

void TZPComboButtonBox::SelectAllText()
{
    InnerEdit()->selectAll();
}

// Shows a std::exception as a message and returns false, because an exception must not travel out
// through Qt's event handling. Callers go on after a failure, so a step has to leave its flags in
// order itself.
bool TZPComboButtonBox::Guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
        return false;
    }
}

bool TZPComboButtonBox::GuardedExit(const std::function<void()>& step)
{
    // The box is still marked as focused, so taking the focus back is no new entering: the typed text
    // and UserChanged stay.
    return zpcontrols::GuardExitStep(InnerEdit(), step);
}

void TZPComboButtonBox::ButtonClick(QObject* sender)
{
    TZPButtonBox::ButtonClick(sender);
    // The focus is taken first, so the entering step, with its filters and its reset of
    // UserChanged, has run before the list opens.
    if (!InnerEdit()->hasFocus()) InnerEdit()->setFocus(Qt::MouseFocusReason);
    // Without the focus, and without a visit still going on, the list stays closed: leaving could
    // not close it again.
    if (!InnerEdit()->hasFocus() && !m_hasFocus) return;
    Guarded([this] {
        if (m_droppedDown)
            CloseUp(false);
        else
            DropDown();
    });
}

void TZPComboButtonBox::CloseUp(bool accept)
{
    // Read before the window goes and the focus moves, so that neither can change what was
    // selected.
    const QString text = accept ? GetSelectedText() : QString();
    const bool listActive = m_dropDownWindow->isActiveWindow();
    m_dropDownWindow->hide();
    m_droppedDown = false;
    // If the list window was active, hiding it would leave the program's window inactive; it is
    // activated before the edit takes the focus.
    if (listActive) window()->activateWindow();
    InnerEdit()->setFocus(Qt::OtherFocusReason);
    if (accept) {
        // Set before SetText, so that code run by the new text already finds it marked as the
        // user's input.
        m_userChanged = true;
        SetText(text);
        SelectAllText();
    }
    UpdateMandatoryColor();
    if (OnCloseUp) OnCloseUp(this);
}

void TZPComboButtonBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
    ShowDropDown();
}

bool TZPComboButtonBox::ShowDropDown()
{
    // False tells the overriding DropDown methods to stop, since there is no window to size or
    // scroll.
    if (!Button().Visible()) return false;
    // The list is at least as wide as the box, and the larger width is kept for later openings.
    if (m_dropDownWidth < width()) m_dropDownWidth = width();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // The client origin lies inside the box's 2-pixel border.
    const QRect r = PlaceDropDown(mapToGlobal(QPoint(2, 2)), size(), screenRect, m_dropDownAlign,
                                  m_dropDownWidth, m_dropDownHeight, m_fitWidth);
    m_dropDownWindow->setGeometry(r);
    m_dropDownWindow->show();
    m_droppedDown = true;
    return true;
}

void TZPComboButtonBox::DeleteItem() {}

// Looks the typed text up and replaces it by the full text found, with SelectCompletion marking
// what was added. With m_minSearch 3, "Be" is neither searched nor coloured, while "Ber" is
// searched and gets the colour for new entries if nothing matches.
void TZPComboButtonBox::AutoComplete(const QString& text, bool colour)
{
    if (!text.isEmpty() && text.size() >= m_minSearch && Locate(text)) {
        if (colour) SetTextAreaColor(Color());
        const QString found = GetSelectedText();
        SetText(found);
        m_lastCompletion = found;
        SelectCompletion(text, found);
    } else if (text.size() >= m_minSearch && colour) {
        SetTextAreaColor(m_colorOnNew);
    }
    // A search that differs from the usual options lasts for one call.
    m_currentLocateOptions = m_locateOptions;
}

void TZPComboButtonBox::Change(QObject* sender)
{
    TZPButtonBox::Change(sender);
    CompleteTyped();
}

void TZPComboButtonBox::CompleteTyped()
{
    if (!m_typed) return;
    // Cleared before the search: AutoComplete sets the text, and a Change caused by that returns
    // at the test above instead of searching again.
    m_typed = false;
    m_userChanged = true;
    // Runs from the text change, which cannot carry an error on.
    Guarded([this] { AutoComplete(Text(), true); });
}

void TZPComboButtonBox::TextEdited(QObject* sender)
{
    TZPButtonBox::TextEdited(sender);
    m_typed = true;
    Change(sender);
}

// The handler gets the key by reference; setting it to 0 makes EditKeyEvent swallow the key.
// EditKeyPress does the same with a null character.
void TZPComboButtonBox::EditKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TZPComboButtonBox::EditKeyPress(QChar& key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

void TZPComboButtonBox::EditKeyUp(int& key, Qt::KeyboardModifiers shift)
{
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

// OnEnter runs while HasFocus is still false. UserChanged starts again at false for the visit, and
// the exit steps later decide by it whether to write.
void TZPComboButtonBox::DoEnter()
{
    if (OnEnter) OnEnter(this);
    m_hasFocus = true;
    m_userChanged = false;
}

// OnExit runs while the box still counts as focused. UserChanged is not reset here but at the next
// entering.
void TZPComboButtonBox::DoExit()
{
    if (OnExit) OnExit(this);
    UpdateMandatoryColor();
    m_hasFocus = false;
    m_dropDownWindow->hide();
    m_droppedDown = false;
}

void TZPComboButtonBox::ListKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
        SetText(GetSelectedText());
        SelectAllText();
        m_userChanged = true;
        CloseUp(true);
        break;
    case Qt::Key_Escape:
        // Activated before hiding, so the keyboard goes back to the box's own window. Escape
        // leaves the text as it is and does not go through CloseUp.
        if (m_dropDownWindow->isActiveWindow()) window()->activateWindow();
        m_dropDownWindow->hide();
        m_droppedDown = false;
        break;
    case Qt::Key_Delete:
        DeleteItem();
        break;
    default:
        break;
    }
}

// Splits a key press into EditKeyDown and then EditKeyPress, and returns true when the inner edit
// must not see the key. If a step throws, the message is shown and the key still goes to the edit.
bool TZPComboButtonBox::EditKeyEvent(QKeyEvent* e)
{
    // The keypad Enter is Tab, and Tab leaves: both are the edit's.
    if (zpcontrols::IsKeypadEnter(*e) || zpcontrols::IsTabKey(*e)) return false;
    bool swallow = false;
    Guarded([&] {
        int key = e->key();
        EditKeyDown(key, e->modifiers());
        if (key == 0) {
            swallow = true;
            return;
        }
        QChar c = LookupPressChar(*e);
        // Keys without a character, such as the arrows, end here and go to the edit unless
        // EditKeyDown took them.
        if (c.isNull()) return;
        const QChar typed = c;
        EditKeyPress(c);
        if (c.isNull()) {
            // A comma typed into a time box comes back as a colon: the colon is inserted here and
            // the comma is swallowed, otherwise both would appear.
            swallow = true;
        } else if (c != typed && c.isPrint()) {
            // The key stands for another character.
            InnerEdit()->insert(QString(c));
            swallow = true;
        }
    });
    return swallow;
}

bool TZPComboButtonBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dropDownWindow) {
        if (event->type() == QEvent::WindowDeactivate) m_dropDownWindow->hide();
        return TZPButtonBox::eventFilter(watched, event);
    }
    if (watched != InnerEdit()) {
        // Keys typed in the open list.
        auto* w = qobject_cast<QWidget*>(watched);
        // Reached by children of the window that have this filter installed, as the list of
        // TZPComboBox does. The grid of TZPLookupEdit reports its keys through callbacks instead.
        if (event->type() == QEvent::KeyPress && w && m_dropDownWindow->isAncestorOf(w)) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Escape || k->key() == Qt::Key_Delete) {
                Guarded([&] { ListKeyDown(k->key()); });
                return true;
            }
            const QChar c = zpcontrols::TypedChar(*k);
            if (!c.isNull() && IsSearchChar(c)) {
                Guarded([&] { ListKeyPress(c); });
                return true;
            }
        }
        return TZPButtonBox::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (EditKeyEvent(static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        // A copy, because the handler may set it to 0 to swallow the release.
        int key = k->key();
        Guarded([&] { EditKeyUp(key, k->modifiers()); });
        if (key == 0) return true;
        break;
    }
    case QEvent::FocusIn:
        // Coming back from another window finds the box still marked as focused, as does taking the
        // focus back after a failed leaving; the first focus of a window that opens is entering.
        if (!m_hasFocus) Guarded([this] { DoEnter(); });
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing the focus to another window or to a popup such as the context menu does not end
        // the visit, so nothing is checked or closed here.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        // A visit already ended by an exit step is not ended a second time.
        if (!m_hasFocus) break;
        DoExit();
        break;
    }
    default:
        // The pending text is written without leaving: DoExit does not run, so the box stays
        // marked as focused. If writing fails, GuardedExit deals with the error.
        if (event->type() == ZPExitNotificationEventType())
            GuardedExit([this] { WriteInput(); }); // the window is deactivated
        break;
    }
    return false;
}

void TZPComboButtonBox::resizeEvent(QResizeEvent* e)
{
    TZPButtonBox::resizeEvent(e);
    // The list grows with the box but does not shrink with it, so a wider list keeps its width.
    if (m_dropDownWidth > 0 && m_dropDownWidth < width()) m_dropDownWidth = width();
}

void TZPComboButtonBox::showEvent(QShowEvent* e)
{
    TZPButtonBox::showEvent(e);
    // A width of 0 means none was set; the first showing takes the box's own.
    if (m_dropDownWidth == 0) m_dropDownWidth = width();
}

void TZPComboButtonBox::changeEvent(QEvent* e)
{
    TZPButtonBox::changeEvent(e);
    // Another window became active: the drop-down goes, but stays marked, so the next click on the
    // button closes it instead of opening it again. Its own activation keeps it.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() &&
        QApplication::activeWindow() != m_dropDownWindow)
        m_dropDownWindow->hide();
}

// --------------------------------------------------------------------------------------- TZPComboBox

TZPComboBox::TZPComboBox(QWidget* parent) : TZPComboButtonBox(parent)
{
    m_list = new TZPCustomListBox(DropDownWindow());
    m_list->setFocusPolicy(Qt::ClickFocus);
    DropDownWindow()->layout()->addWidget(m_list);
    // Keys typed in the list come to eventFilter, which turns them into ListKeyDown and
    // ListKeyPress.
    m_list->installEventFilter(this);
    m_list->OnMouseUp = [this](QObject*) { Guarded([this] { CloseUp(true); }); };
    SetColor(Qt::white);
    // Called once the list exists; before that DropDownCreated returns without doing anything.
    DropDownCreated();
}

TZPComboBox::~TZPComboBox()
{
    // The callback refers to this box, and the list is a child widget that goes later than this
    // destructor.
    m_list->OnMouseUp = nullptr;
}

void TZPComboBox::DropDownCreated()
{
    if (!m_list) return;
    QPalette p = m_list->palette();
    p.setColor(QPalette::Base, ColorGrid());
    p.setColor(QPalette::Text, m_colorSelectedFont);
    m_list->setPalette(p);
}

void TZPComboBox::SetColorSelectedFont(const QColor& color)
{
    m_colorSelectedFont = color;
    DropDownCreated();
}

QStringList TZPComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < m_list->count(); ++i)
        items << m_list->item(i)->text();
    return items;
}

void TZPComboBox::SetItems(const QStringList& items)
{
    m_list->clear();
    m_list->addItems(items);
    // The row height is stored at the items, so new items need it set again. The width hint
    // depends on the longest item, hence updateGeometry.
    ApplyItemHeight();
    updateGeometry();
}

QSize TZPComboBox::minimumSizeHint() const
{
    QSize size = TZPComboButtonBox::minimumSizeHint();
    const QFontMetrics fm = InnerEdit()->fontMetrics();
    int text = 0;
    for (int i = 0; i < m_list->count(); ++i)
        text = std::max(text, fm.horizontalAdvance(m_list->item(i)->text()));
    if (text == 0) return size;
    // The inner edit's text margins and cursor, the button and the box's frame.
    const int button = BoxButton()->isHidden() ? 0 : BoxButton()->width();
    // A longest item of 80 pixels, a button of 17 and a frame of 2 need 80 + 10 + 17 + 4 = 111
    // pixels.
    size.setWidth(std::max(size.width(), text + 10 + button + 2 * frameWidth()));
    return size;
}

QSize TZPComboBox::sizeHint() const
{
    QSize size = TZPComboButtonBox::sizeHint();
    size.setWidth(std::max(size.width(), minimumSizeHint().width()));
    return size;
}

void TZPComboBox::ApplyItemHeight()
{
    // The rows are never lower than the font needs.
    const int height = std::max(StoredItemHeight(), m_list->fontMetrics().height() + 2);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(QSize(0, height));
}

int TZPComboBox::GetItemHeight()
{
    return StoredItemHeight();
}

void TZPComboBox::SetItemHeight(int height)
{
    StoreItemHeight(height);
    if (m_list) ApplyItemHeight();
}

// The selected row wins if its text is the box's text, so among equal items the chosen one keeps
// its index. Otherwise the first item with the same text counts, and -1 means none.
int TZPComboBox::GetItemIndex() const
{
    const QString text = Text();
    const int selected = m_list->currentRow();
    if (selected >= 0 && m_list->item(selected)->isSelected() && m_list->item(selected)->text() == text)
        return selected;
    const bool noCase = LocateOptions() & data::loCaseInsensitive;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().compare(text, noCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return i;
    return -1;
}

void TZPComboBox::SetItemIndex(int index)
{
    // An index outside the list is ignored, so -1 does not clear the box. DoExit relies on this
    // when no row is current.
    if (index < 0 || index >= m_list->count()) return;
    m_list->setCurrentRow(index);
    SetText(m_list->item(index)->text());
}

// Finds the first item that begins with the text and makes it current; without a hit the current
// row stays. An empty text would match the first item, which AutoComplete prevents by not
// searching for it.
bool TZPComboBox::Locate(const QString& text)
{
    const bool noCase = LocateOptions() & data::loCaseInsensitive;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().startsWith(text, noCase ? Qt::CaseInsensitive : Qt::CaseSensitive)) {
            m_list->setCurrentRow(i);
            return true;
        }
    return false;
}

QString TZPComboBox::GetSelectedText()
{
    return m_list->SelectedText();
}

void TZPComboBox::DeleteItem()
{
    const int index = m_list->currentRow();
    if (!m_deleteEnable || index < 0 || !m_list->item(index)->isSelected()) return;
    // The handler runs while the item still exists, so index and text are those of the row about
    // to go.
    if (OnGridKeyDelete) OnGridKeyDelete(this, index, m_list->item(index)->text());
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_list->takeItem(index);
    if (index < m_list->count()) m_list->setCurrentRow(index);
}

void TZPComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
    ApplyItemHeight();
    if (!ShowDropDown()) return;
    const int rowHeight = m_list->count() > 0 ? m_list->sizeHintForRow(0) : GetItemHeight();
    QRect r = DropDownWindow()->geometry();
    // A short list shrinks the window: 3 rows of 16 pixels in a window 200 high give (3 + 1) * 16
    // = 64, with one row to spare for the frame.
    if (m_list->count() * rowHeight < r.height()) {
        r.setHeight((m_list->count() + 1) * rowHeight);
        DropDownWindow()->setGeometry(r);
    }
    if (m_list->currentItem()) m_list->scrollToItem(m_list->currentItem());
    SelectAllText();
    // Each opening starts a new type-ahead; otherwise the letters typed last time would still be
    // in front of the next search.
    TypeAhead().clear();
}

void TZPComboBox::ListKeyPress(QChar key)
{
    // The letters add up: "B" and then "E" search for "B" and then "BE". A letter that finds
    // nothing stays in the search text until the next opening.
    TypeAhead() += key;
    Locate(TypeAhead());
}

void TZPComboBox::EditKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TZPComboButtonBox::EditKeyDown(key, shift);
    if (key == 0 || IsFunctionKeyCode(key)) return;
    // The typed flag is cleared in both cases; EditKeyPress sets it again for a character worth
    // searching. The completion remembered is the present text, or none after a deletion.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        SetTyped(false);
        SetLastCompletion(QString());
    } else {
        SetTyped(false);
        SetLastCompletion(Text());
    }
    if (shift & Qt::ControlModifier) return;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // An open list, or a box whose arrows do not open it, moves the selection by 1 or by 10
        // rows. Otherwise the key opens the list.
        if (DroppedDown() || !DropDownOnArrow()) {
            const int steps = key == Qt::Key_Down || key == Qt::Key_Up ? 1 : 10;
            const bool forward = key == Qt::Key_Down || key == Qt::Key_PageDown;
            for (int i = 0; i < steps; ++i)
                forward ? m_list->SelectNext() : m_list->SelectPrior();
        } else {
            DropDown();
        }
        // Nothing selected leaves the text as it is.
        const QString selected = GetSelectedText();
        if (!selected.isEmpty()) SetText(selected);
        SelectAllText();
        // Swallowed, so the edit does not move its caret and undo the selection just made.
        key = 0;
        break;
    }
    case Qt::Key_Return:
        // Enter is taken only while the list is open; in a closed box the key stays as it is and
        // goes on.
        if (DroppedDown()) {
            CloseUp(true);
            key = 0;
        }
        break;
    case Qt::Key_Escape:
        if (DroppedDown()) {
            CloseUp(false);
            key = 0;
        }
        break;
    default:
        break;
    }
}

void TZPComboBox::EditKeyPress(QChar& key)
{
    TZPComboButtonBox::EditKeyPress(key);
    if (key.isNull()) return;
    // A blank alone starts no search, but it does not clear a flag that is already set.
    SetTyped(Typed() || (IsSearchChar(key) && key != u' '));
}

void TZPComboBox::DoExit()
{
    TZPComboButtonBox::DoExit();
    // With m_mustFind a text missing from the list is replaced by the current row. Without a
    // current row SetItemIndex ignores the -1 and the text stays.
    if (m_mustFind && GetItemIndex() == -1) SetItemIndex(m_list->currentRow());
}

// ----------------------------------------------------------------------------------- TZPTimeComboBox

TZPTimeComboBox::TZPTimeComboBox(QWidget* parent) : TZPComboBox(parent)
{
    BuildItems();
}

TZPTimeComboBox::~TZPTimeComboBox() = default;

void TZPTimeComboBox::BuildItems()
{
    SetItems(TimeComboItems(m_listFrom, m_listTo, m_rangeTo));
}

// A start at or after the end is ignored, so the order of the two setters matters: to go from 8-12
// to 14-18, the end must be set first. SetRangeTo keeps the same rule from the other side.
void TZPTimeComboBox::SetRangeFrom(int hour)
{
    if (hour >= m_rangeTo) return;
    m_rangeFrom = hour;
    BuildItems();
}

void TZPTimeComboBox::SetRangeTo(int hour)
{
    if (hour <= m_rangeFrom) return;
    m_rangeTo = hour;
    BuildItems();
}

QTime TZPTimeComboBox::GetTime() const
{
    // An unreadable text gives 00:00, which the caller cannot tell from a real midnight. "08:"
    // passes this test but not the parsing of the unchanged text, so it gives 00:00 as well.
    if (NormalizeTime(Text()).isEmpty()) return QTime(0, 0);
    const QTime t = QTime::fromString(Text(), QStringLiteral("hh:mm"));
    return t.isValid() ? t : QTime(0, 0);
}

void TZPTimeComboBox::SetTime(const QTime& time)
{
    SetText(time.toString(QStringLiteral("hh:mm")));
}

int TZPTimeComboBox::GetTimeHHMM() const
{
    const QTime t = GetTime();
    return t.hour() * 100 + t.minute();
}

// 830 is taken apart into 8 and 30. 875 would be minute 75, makes the QTime invalid and throws.
void TZPTimeComboBox::SetTimeHHMM(int hhmm)
{
    const QTime t(hhmm / 100, hhmm % 100);
    if (!t.isValid() || hhmm < 0)
        throw EConvertError(QStringLiteral("Ungültiges Argument für Zeitcodierung"));
    SetTime(t);
}

void TZPTimeComboBox::DropDown()
{
    // Without a button nothing opens, and the closed list stays.
    if (!Button().Visible()) {
        TZPComboBox::DropDown();
        return;
    }
    // The open list shows the range alone. CloseUp widens it to the whole day, so a time outside
    // the range can still be completed by typing.
    m_listFrom = m_rangeFrom;
    m_listTo = m_rangeTo;
    BuildItems();
    TZPComboBox::DropDown();
}

void TZPTimeComboBox::CloseUp(bool accept)
{
    // The base takes the selected time first; rebuilding the items below drops the selection.
    TZPComboBox::CloseUp(accept);
    m_listFrom = 0;
    m_listTo = 23;
    BuildItems();
}

void TZPTimeComboBox::EditKeyPress(QChar& key)
{
    // Enter and Escape must get past the mapping, which would turn them into a null character and
    // so swallow them.
    if (key != u'\r' && key != u'\x1b') key = TimeComboKey(key);
    if (key.isNull()) return;
    TZPComboBox::EditKeyPress(key);
}

void TZPTimeComboBox::Change(QObject* sender)
{
    TZPComboBox::Change(sender);
    // The SetText calls below can run Change again; the flag keeps that inner run from applying
    // the rules a second time.
    if (m_inRules) return;
    m_inRules = true;
    QString t = Text();
    const qsizetype colon = t.indexOf(u':');
    // Typing "0830" gives "08:30".
    if (t.size() == 4 && colon < 0) {
        t = t.left(2) + u':' + t.right(2);
        SetText(t);
        AutoComplete(t, true);
    } else if (colon == 1) {
        t = u'0' + t;
        SetText(t);
        AutoComplete(t, true);
    } else if (colon > 2) {
        t.remove(colon, 1);
        SetText(t);
    }
    m_inRules = false;
}

void TZPTimeComboBox::DoExit()
{
    TZPComboBox::DoExit();
    // Runs after the base has dealt with the list: "830" becomes "08:30", and a text that is no
    // time becomes empty.
    const QString normal = NormalizeTime(Text());
    if (normal != Text()) SetText(normal);
}

// ---------------------------------------------------------------------------------- ZPBoxDataBinding

ZPBoxDataBinding::ZPBoxDataBinding(TZPComboButtonBox& box, std::unique_ptr<TZPFieldDataLink> link)
    : m_box(box), m_link(std::move(link))
{
    // The link drives the box from here on: a new value calls DataChange, a request to write calls
    // UpdateData.
    m_link->SetControl(&box);
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnUpdateData = [this] { UpdateData(); };
    m_link->OnFocusControl = [this] { m_box.InnerEdit()->setFocus(Qt::OtherFocusReason); };
}

ZPBoxDataBinding::~ZPBoxDataBinding()
{
    // The callbacks go first, so that detaching the link from its source cannot call into a box
    // that is being destroyed.
    m_link->OnDataChange = nullptr;
    m_link->OnUpdateData = nullptr;
    m_link->OnFocusControl = nullptr;
    m_link->SetDataSource(nullptr);
}

// Shows the field's value, or an empty text without a field or when reading fails. m_loading is
// set around it because the box's Change calls UpdateRecord, which would otherwise write the value
// just read back to the field.
void ZPBoxDataBinding::DataChange()
{
    if (m_updating) return;
    m_loading = true;
    QString text;
    try {
        if (m_link->Field() && ReadText) text = ReadText();
    } catch (const std::exception&) {
        text.clear();
    }
    // The same text again keeps the caret and the selection.
    if (text != m_box.Text()) m_box.SetText(text);
    m_loading = false;
}

void ZPBoxDataBinding::UpdateData()
{
    if (m_updating) return;
    m_updating = true;
    // Copied before the link is put into edit, since that may show the field's old value in the
    // box.
    const QString text = m_box.Text();
    try {
        const bool wasEditing = m_link->Editing();
        // A link that cannot go into edit writes nothing, and the text stays in the box.
        if (m_link->Edit() && WriteText) {
            // Putting the record into edit shows the field again; the box keeps what the user typed.
            if (!wasEditing && m_box.Text() != text) {
                m_loading = true;
                m_box.SetText(text);
                m_loading = false;
            }
            WriteText(text);
        }
    } catch (...) {
        // The flags are cleared before the exception goes on; left set, they would block later
        // loading and writing of this box.
        m_updating = false;
        m_loading = false;
        throw;
    }
    m_updating = false;
}

void ZPBoxDataBinding::KeyPressed()
{
    // Putting the record into edit changes none of its values; the box keeps its text.
    if (m_link->Editing()) return;
    // While this is set DataChange does nothing, so going into edit does not replace what the user
    // is typing by the stored value.
    m_updating = true;
    try {
        m_link->Edit();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void ZPBoxDataBinding::MarkModified()
{
    m_link->SetModified();
}

void ZPBoxDataBinding::UpdateRecord()
{
    // Stops the round trip in which showing a field or writing it would start another write.
    if (m_loading || m_updating) return;
    m_link->UpdateRecord();
}

namespace {

// The key rules of the data-aware boxes: F1 to F12 are the window's; every other key marks the link.
bool DataKeyDown(ZPBoxDataBinding& binding, int key)
{
    if (IsFunctionKeyCode(key)) return false;
    binding.MarkModified();
    return true;
}

} // namespace

// ------------------------------------------------------------------------------------- TZPDBComboBox

TZPDBComboBox::TZPDBComboBox(QWidget* parent) : TZPDBComboBox(std::make_unique<TZPFieldDataLink>(), parent) {}

// Variants pass in their own kind of link, which the binding then owns. The casts in TZPSFComboBox
// hold because its constructor supplies a TZPStringFieldDataLink.
TZPDBComboBox::TZPDBComboBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPComboBox(parent), m_binding(*this, std::move(link))
{
    m_binding.ReadText = [this] { return ValueText(GetFieldValue()); };
    m_binding.WriteText = [this](const QString& text) { SetFieldValue(text); };
}

TZPDBComboBox::~TZPDBComboBox() = default;

data::DataSource* TZPDBComboBox::DataSource() const
{
    return m_binding.Link().DataSource();
}

void TZPDBComboBox::SetDataSource(data::DataSource* source)
{
    m_binding.Link().SetDataSource(source);
}

QString TZPDBComboBox::DataField() const
{
    return m_binding.Link().FieldName();
}

void TZPDBComboBox::SetDataField(const QString& name)
{
    m_binding.Link().SetFieldName(name);
}

QVariant TZPDBComboBox::GetFieldValue()
{
    TZPFieldDataLink& link = m_binding.Link();
    if (!link.Active()) return {};
    QVariant v;
    try {
        v = link.GetValue();
        if (m_indexAsValue) {
            // ok stays false for a null value, so null, text that is no number and an index
            // outside the list give an empty box. The value 2 shows the third item.
            bool ok = false;
            const int index = v.isNull() ? -1 : v.toInt(&ok);
            const QStringList items = Items();
            v = ok && index >= 0 && index < items.size() ? QVariant(items[index]) : QVariant();
        } else if (!m_valueDelimiter.isEmpty() && !v.isNull()) {
            const QString key = ValueText(v).trimmed();
            for (const QString& item : Items()) {
                // With the delimiter "-" and the item "2 - Blau", a field value of 2 shows the
                // whole item. If several items match, the last one wins; without a match the
                // field's own value is shown.
                const qsizetype at = item.indexOf(m_valueDelimiter);
                const QString part = at < 0 ? QString() : item.left(at).trimmed();
                if (part == key) v = item;
            }
        }
    } catch (const std::exception&) {
        v = QVariant();
    }
    // The handler comes last and may replace the value, also after a failed reading.
    if (OnGetValue) OnGetValue(this, v);
    return v;
}

void TZPDBComboBox::SetFieldValue(const QVariant& value)
{
    TZPFieldDataLink& link = m_binding.Link();
    if (!link.Active()) return;
    QVariant v = value;
    if (OnSetValue) OnSetValue(this, v);
    if (m_indexAsValue) {
        // The index comes from the text in the box, not from v, so a change made by OnSetValue has
        // no effect here. A text outside the list gives -1, which GetFieldValue shows as empty.
        link.SetValue(GetItemIndex());
    } else if (!m_valueDelimiter.isEmpty()) {
        const QString text = ValueText(v);
        if (text.isEmpty()) {
            link.SetValue(QVariant());
        } else {
            const qsizetype at = text.indexOf(m_valueDelimiter);
            // "2 - Blau" writes "2"; a text without the delimiter writes an empty one.
            link.SetValue(at < 0 ? QString() : text.left(at).trimmed());
        }
    } else {
        link.SetValue(v);
    }
}

void TZPDBComboBox::EditKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (IsFunctionKeyCode(key)) return;
    TZPComboBox::EditKeyDown(key, shift);
    // Marks the link even if the base has set the key to 0, since an arrow key it consumed has
    // changed the text.
    DataKeyDown(m_binding, key);
}

void TZPDBComboBox::EditKeyPress(QChar& key)
{
    // The record must be in edit before the character changes the text, because Change writes the
    // field straight away.
    m_binding.KeyPressed();
    TZPComboBox::EditKeyPress(key);
    m_binding.MarkModified();
}

void TZPDBComboBox::Change(QObject* sender)
{
    TZPComboBox::Change(sender);
    Guarded([this] { m_binding.UpdateRecord(); });
}

void TZPDBComboBox::DoExit()
{
    // Taken before the base leaves. The base may still replace the text from the list, so the
    // field is written after it.
    const bool changed = UserChanged();
    TZPComboBox::DoExit();
    if (changed) GuardedExit([this] { m_binding.UpdateRecord(); });
}

void TZPDBComboBox::WriteInput()
{
    m_binding.UpdateRecord();
}

void TZPDBComboBox::CloseUp(bool accept)
{
    // The record goes into edit first, the base then sets the chosen text, and marking comes
    // before writing. A cancelled list leaves the record alone.
    if (accept) m_binding.KeyPressed();
    TZPComboBox::CloseUp(accept);
    if (!accept) return;
    m_binding.MarkModified();
    m_binding.UpdateRecord();
}

TZPSFComboBox::TZPSFComboBox(QWidget* parent)
    : TZPDBComboBox(std::make_unique<TZPStringFieldDataLink>(), parent)
{
}

TZPSFComboBox::~TZPSFComboBox() = default;

QString TZPSFComboBox::StringFieldName() const
{
    return static_cast<TZPStringFieldDataLink&>(DataLink()).StringFieldName();
}

void TZPSFComboBox::SetStringFieldName(const QString& name)
{
    static_cast<TZPStringFieldDataLink&>(DataLink()).SetStringFieldName(name);
    // The value now comes from another string field, so the box has to read it again.
    Binding().DataChange();
}

// --------------------------------------------------------------------------------- TZPDBTimeComboBox

TZPDBTimeComboBox::TZPDBTimeComboBox(QWidget* parent)
    : TZPDBTimeComboBox(std::make_unique<TZPFieldDataLink>(), parent)
{
}

TZPDBTimeComboBox::TZPDBTimeComboBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPTimeComboBox(parent), m_binding(*this, std::move(link))
{
    m_binding.ReadText = [this] { return ValueText(GetFieldValue()); };
    m_binding.WriteText = [this](const QString& text) { SetFieldValue(text); };
}

TZPDBTimeComboBox::~TZPDBTimeComboBox() = default;

data::DataSource* TZPDBTimeComboBox::DataSource() const
{
    return m_binding.Link().DataSource();
}

void TZPDBTimeComboBox::SetDataSource(data::DataSource* source)
{
    m_binding.Link().SetDataSource(source);
}

QString TZPDBTimeComboBox::DataField() const
{
    return m_binding.Link().FieldName();
}

void TZPDBTimeComboBox::SetDataField(const QString& name)
{
    m_binding.Link().SetFieldName(name);
}

// As a short integer the time is hours times 100 plus minutes: 830 shows "08:30" and 5 shows
// "00:05". Null or an unreadable number gives an empty box in that format, while a date-time
// without a valid value shows "00:00".
QVariant TZPDBTimeComboBox::GetFieldValue()
{
    TZPFieldDataLink& link = m_binding.Link();
    if (!link.Active()) return {};
    try {
        const QVariant v = link.GetValue();
        if (m_storeFormat == TTimeStoreFormat::tfAsShortInt) {
            if (v.isNull()) return {};
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok) return {};
            return QStringLiteral("%1:%2")
                .arg(n / 100, 2, 10, QLatin1Char('0'))
                .arg(n % 100, 2, 10, QLatin1Char('0'));
        }
        // A null date-time reads as 0, midnight.
        const QDateTime dt = v.isNull() ? QDateTime() : link.AsDateTime();
        return dt.isValid() ? dt.time().toString(QStringLiteral("hh:mm")) : QStringLiteral("00:00");
    } catch (const std::exception&) {
        return {};
    }
}

void TZPDBTimeComboBox::SetFieldValue(const QVariant& value)
{
    TZPFieldDataLink& link = m_binding.Link();
    if (!link.Active()) return;
    try {
        const QString text = NormalizeTime(ValueText(value));
        // The normalised text goes back into the box, so "830" is shown as "08:30" and a text that
        // is no time disappears.
        if (text != Text()) SetText(text);
        const QTime t = QTime::fromString(text, QStringLiteral("hh:mm"));
        if (m_storeFormat == TTimeStoreFormat::tfAsShortInt) {
            // An empty box clears a short integer field. In the date-time format below it leaves
            // the field unchanged.
            if (text.isEmpty())
                link.SetValue(QVariant());
            else if (t.isValid())
                link.SetValue(t.hour() * 100 + t.minute());
        } else if (!text.isEmpty() && t.isValid()) {
            const QDateTime old = link.AsDateTime();
            // Only the time of day is replaced; the date in the field stays, and the fixed day
            // serves fields without a valid date.
            const QDate day = old.isValid() ? old.date() : QDate(1899, 12, 30);
            link.SetValue(QDateTime(day, t));
        }
    } catch (const std::exception&) {
        // A text that is no time writes nothing.
    }
}

void TZPDBTimeComboBox::EditKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (IsFunctionKeyCode(key)) return;
    TZPTimeComboBox::EditKeyDown(key, shift);
    DataKeyDown(m_binding, key);
}

void TZPDBTimeComboBox::EditKeyPress(QChar& key)
{
    m_binding.KeyPressed();
    TZPTimeComboBox::EditKeyPress(key);
    m_binding.MarkModified();
}

void TZPDBTimeComboBox::Change(QObject* sender)
{
    TZPTimeComboBox::Change(sender);
    // While the user types, the text is no time yet; writing it would put the normalised (empty) text
    // back into the box. The field is written on leaving, on accepting the list and on deactivation.
    if (!HasFocus()) Guarded([this] { m_binding.UpdateRecord(); });
}

void TZPDBTimeComboBox::DoExit()
{
    TZPTimeComboBox::DoExit();
    // Written here rather than after every change (see Change); only a link the keys marked writes.
    GuardedExit([this] { m_binding.UpdateRecord(); });
}

void TZPDBTimeComboBox::WriteInput()
{
    m_binding.UpdateRecord();
}

void TZPDBTimeComboBox::CloseUp(bool accept)
{
    if (accept) m_binding.KeyPressed();
    TZPTimeComboBox::CloseUp(accept);
    if (!accept) return;
    m_binding.MarkModified();
    // Needed here because closing the list keeps the focus in the box, and Change does not write
    // while the box has the focus.
    m_binding.UpdateRecord();
}

TZPSFTimeComboBox::TZPSFTimeComboBox(QWidget* parent)
    : TZPDBTimeComboBox(std::make_unique<TZPStringFieldDataLink>(), parent)
{
}

TZPSFTimeComboBox::~TZPSFTimeComboBox() = default;

QString TZPSFTimeComboBox::StringFieldName() const
{
    return static_cast<TZPStringFieldDataLink&>(DataLink()).StringFieldName();
}

void TZPSFTimeComboBox::SetStringFieldName(const QString& name)
{
    static_cast<TZPStringFieldDataLink&>(DataLink()).SetStringFieldName(name);
    Binding().DataChange();
}

// ------------------------------------------------------------------------------------- TZPLookupEdit

TZPLookupEdit::TZPLookupEdit(QWidget* parent) : TZPComboButtonBox(parent)
{
    m_grid = new TZPLookupGrid(DropDownWindow());
    DropDownWindow()->layout()->addWidget(m_grid);
    m_grid->horizontalHeader()->setVisible(false);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->OnCellClick = [this] { Guarded([this] { CloseUp(true); }); };
    // The grid reports Enter and Escape through this callback instead of the event filter; both
    // ways end in ListKeyDown.
    m_grid->OnListKey = [this](int key) { Guarded([this, key] { ListKeyDown(key); }); };
    m_grid->OnTypeAhead = [this](QChar c) {
        if (IsSearchChar(c)) Guarded([this, c] { ListKeyPress(c); });
    };
    m_lookupLink.OnDataChange = [this] {
        try {
            LookupDataChange();
        } catch (const std::exception&) {
            // A record the box cannot read leaves the text as it is.
        }
    };
    // Read before SetColor below, so the edit mode gets the palette's own base colour.
    m_colorOnEdit = palette().color(QPalette::Base);
    SetColor(Qt::white);
    DropDownCreated();
}

TZPLookupEdit::~TZPLookupEdit()
{
    // Callbacks are removed before the link and the grid lose their source, so that detaching does
    // not call into this box.
    m_lookupLink.OnDataChange = nullptr;
    m_lookupLink.SetDataSource(nullptr);
    m_grid->OnCellClick = nullptr;
    m_grid->OnListKey = nullptr;
    m_grid->OnTypeAhead = nullptr;
    m_grid->SetDataSource(nullptr);
}

data::DataSet* TZPLookupEdit::LookupDataSet() const
{
    return m_lookupSource ? m_lookupSource->DataSet() : nullptr;
}

// The link and the grid share one source, so moving in the grid changes the record the box reads
// its text from. The columns belong to the old data set and are rebuilt at the next opening.
void TZPLookupEdit::SetLookupSource(data::DataSource* source)
{
    m_lookupSource = source;
    m_lookupLink.SetDataSource(source);
    m_grid->SetDataSource(source);
    m_columnsBuilt = false;
}

void TZPLookupEdit::SetLookupField(const QString& name)
{
    m_lookupField = name;
    m_lookupLink.SetFieldName(name);
    m_columnsBuilt = false;
}

// Works as a command: switching on writes a column line for each field at 6 pixels per character,
// so a display width of 20 gives "NAME;120". Switching off, or having no data set, leaves the
// lines alone.
void TZPLookupEdit::SetColumnsRebuild(bool on)
{
    data::DataSet* ds = LookupDataSet();
    if (!on || !ds) return;
    QStringList lines;
    for (const data::Field* f : ds->Fields())
        lines << f->FieldName() + u';' + QString::number(f->DisplayWidth() * 6);
    m_columnStrings = lines;
}

void TZPLookupEdit::SetGridOptions(int options)
{
    m_gridOptions = options;
    m_grid->verticalHeader()->setVisible(options & dgIndicator);
    m_grid->horizontalHeader()->setVisible(options & dgTitles);
    m_grid->SetConfirmDelete(options & dgConfirmDelete);
}

bool TZPLookupEdit::DeleteEnable() const
{
    return m_grid->DeleteEnabled();
}

void TZPLookupEdit::SetDeleteEnable(bool on)
{
    m_grid->SetDeleteEnabled(on);
}

void TZPLookupEdit::DropDownCreated()
{
    if (!m_grid) return;
    QPalette p = m_grid->palette();
    p.setColor(QPalette::Base, ColorGrid());
    m_grid->setPalette(p);
}

// In edit mode the typed text is meant for the current lookup record itself, which LookupExit then
// rewrites. The button is hidden, and with it the list cannot be opened.
void TZPLookupEdit::SetEditMode(bool on)
{
    if (on == m_editMode) return;
    if (on)
        SetTextAreaColor(m_colorOnEdit);
    else
        UpdateMandatoryColor();
    m_editMode = on;
    Button().SetVisible(!on);
}

void TZPLookupEdit::BuildColumns()
{
    // A bad width throws here, before SetColumns replaces what the grid has.
    const QList<TLookupColumn> parsed = ParseColumnStrings(m_columnStrings, m_lookupField);
    QList<TZPGridColumn> columns;
    if (!m_columnStrings.isEmpty()) {
        for (const TLookupColumn& c : parsed) {
            TZPGridColumn column;
            column.FieldName = c.Field;
            column.Width = c.Width;
            column.FontColor = c.IsLookupField ? m_colorSelectedFont : QColor();
            columns.append(column);
        }
    } else if (data::DataSet* ds = LookupDataSet(); ds && ds->Active() && ds->FindField(m_lookupField)) {
        TZPGridColumn column;
        column.FieldName = m_lookupField;
        // Leaves 25 pixels beside the column: a list 200 wide gets a column of 175.
        column.Width = DropDownWidth() - 25;
        column.FontColor = m_colorSelectedFont;
        columns.append(column);
        m_columnStrings << m_lookupField + u';' + QString::number(DropDownWidth());
    }
    m_grid->SetColumns(columns);
    m_columnsBuilt = true;
}

void TZPLookupEdit::RebuildColumns()
{
    m_grid->ClearColumns();
    BuildColumns();
}

// Opens a closed data set on demand and moves its current record, which also moves the grid.
// CurrentLocateOptions decides whether the beginning of the value is enough.
bool TZPLookupEdit::Locate(const QString& text)
{
    data::DataSet* ds = LookupDataSet();
    if (!ds) return false;
    if (!ds->Active()) ds->Open();
    return ds->Locate(m_lookupField, text, CurrentLocateOptions());
}

bool TZPLookupEdit::LocateText(const QString& text)
{
    data::DataSet* ds = LookupDataSet();
    if (!ds) return false;
    if (!ds->Active()) ds->Open();
    // Empty options ask for the whole text in its exact spelling, unlike Locate above.
    return ds->Locate(m_lookupField, text, {});
}

// Reads the current lookup record, not a selection in the grid, so it also works while the list is
// closed.
QString TZPLookupEdit::GetSelectedText()
{
    data::DataSet* ds = LookupDataSet();
    data::Field* f = ds && ds->Active() ? ds->FindField(m_lookupField) : nullptr;
    return f ? f->AsString() : QString();
}

void TZPLookupEdit::RefreshText()
{
    if (LookupDataSet()) SetText(GetSelectedText());
    UpdateMandatoryColor();
}

// Writes the box's text into a new or the current lookup record and posts it. tag may fill further
// fields first; AfterInsert runs before the post and, despite its name, also for an edit.
void TZPLookupEdit::WriteLookupRecord(bool insert, const std::function<void(data::DataSet&)>& tag)
{
    if (!m_lookupLink.Active()) return;
    data::DataSet& ds = *LookupDataSet();
    // A record already in edit or insert is used as it is, so no second Insert or Edit is started
    // on it.
    const bool editing = ds.State() == data::DataSetState::Edit || ds.State() == data::DataSetState::Insert;
    // Taken before the record changes state: a box that tracks its lookup record shows the record's
    // value again as soon as the record is put into edit.
    const QString text = Text();
    try {
        if (!editing) insert ? ds.Insert() : ds.Edit();
        data::Field* field = ds.FieldByName(m_lookupField);
        // A list that no control of its own shows is written by this box: its messages name the field as
        // the box's label does, never by the column.
        if (field->DisplayLabel() == field->FieldName() && field->ControlLabel().isEmpty())
            field->SetControlLabel([box = QPointer<const QWidget>(this)] { return ControlCaption(box); });
        field->SetAsString(text);
        if (tag) tag(ds);
        if (AfterInsert) AfterInsert(ds);
        ds.Post();
    } catch (...) {
        // A record that cannot be written is dropped, so the lookup data set stays usable.
        if (ds.State() == data::DataSetState::Edit || ds.State() == data::DataSetState::Insert) ds.Cancel();
        // Passed on so that GuardedExit in LookupExit learns of the failure and the box is not
        // left.
        throw;
    }
}

void TZPLookupEdit::InsertLookupRecord()
{
    WriteLookupRecord(true, {});
}

void TZPLookupEdit::EditLookupRecord()
{
    WriteLookupRecord(false, {});
}

void TZPLookupEdit::LookupDataChange()
{
    // Typed text in a focused box is not overwritten when the lookup record moves.
    if (m_trackLookup && (!HasFocus() || !UserChanged())) {
        const QString text = GetSelectedText();
        if (text != Text()) SetText(text);
    }
    if (HasFocus() && OnSourceChange) {
        data::DataSet* ds = LookupDataSet();
        data::Field* f = ds && ds->Active() ? ds->FindField(m_lookupField) : nullptr;
        OnSourceChange(this, f ? f->Value() : QVariant());
    }
}

void TZPLookupEdit::DoEnter()
{
    TZPComboButtonBox::DoEnter();
    m_editedInEditMode = false;
    data::DataSet* ds = LookupDataSet();
    if (ds && !m_filter.isEmpty()) {
        // The filter lasts for the visit; LookupExit switches it off again.
        ds->SetFilter(m_filter);
        ds->SetFiltered(true);
    }
}

void TZPLookupEdit::EditKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TZPComboButtonBox::EditKeyDown(key, shift);
    if (key == 0 || IsFunctionKeyCode(key)) return;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // The next search looks for the whole text that is left.
        SetTyped(true);
        // Without loPartialKey, "Ber" left over from "Berlin" is searched as a whole word and not
        // completed straight back to "Berlin".
        SetCurrentLocateOptions(LocateOptions() & ~data::LocateOptions(data::loPartialKey));
        SetLastCompletion(QString());
    } else {
        SetTyped(false);
        SetLastCompletion(Text());
        // A Backspace that changed nothing leaves no whole-text search behind.
        SetCurrentLocateOptions(LocateOptions());
    }
    if (shift & Qt::ControlModifier) return;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        if (!DroppedDown() && DropDownOnArrow()) {
            DropDown();
        } else if (data::DataSet* ds = LookupDataSet(); ds && ds->Active()) {
            // Arrows move the lookup record by 1 and the page keys by 10; the box then shows the
            // text of the record reached.
            const int steps = key == Qt::Key_Down || key == Qt::Key_Up ? 1 : 10;
            ds->MoveBy(key == Qt::Key_Down || key == Qt::Key_PageDown ? steps : -steps);
        }
        SetText(GetSelectedText());
        SelectAllText();
        key = 0;
        break;
    }
    case Qt::Key_Return:
        if (DroppedDown()) {
            CloseUp(true);
            key = 0;
        }
        break;
    case Qt::Key_Escape:
        if (DroppedDown()) {
            CloseUp(false);
            key = 0;
        }
        break;
    default:
        break;
    }
}

void TZPLookupEdit::EditKeyPress(QChar& key)
{
    // Enter and Escape of a closed box are the window's.
    if ((key == u'\r' || key == u'\x1b') && !DroppedDown()) return;
    TZPComboButtonBox::EditKeyPress(key);
    if (key.isNull()) return;
    SetTyped(Typed() || (IsSearchChar(key) && key != u' '));
}

void TZPLookupEdit::Change(QObject* sender)
{
    // Skips TZPComboButtonBox::Change, which would complete at once. In edit mode a completion
    // would move to another record and overwrite the new text, so typing there is merely noted for
    // LookupExit.
    TZPButtonBox::Change(sender);
    if (!Typed()) return;
    if (m_editMode) {
        m_editedInEditMode = true;
        return;
    }
    CompleteTyped();
}

void TZPLookupEdit::TextEdited(QObject* sender)
{
    SetTyped(true);
    Change(sender);
}

void TZPLookupEdit::DropDown()
{
    if (OnDropDown) OnDropDown(this);
    if (!Button().Visible()) return;
    SetEditMode(false);
    // Puts the list on the record for the present text. It also opens the data set, which
    // BuildColumns needs when it has to find the field itself.
    Locate(Text());
    if (m_columnStrings.isEmpty() || !m_columnsBuilt) BuildColumns();
    if (!ShowDropDown()) return;
    // Measured after showing, because the sizes of viewport and headers are known only then.
    FitDropDown();
    TypeAhead().clear();
    SelectAllText();
}

void TZPLookupEdit::FitDropDown()
{
    const TZPGridAlign align = DropDownAlign();
    if (align != TZPGridAlign::galFit && align != TZPGridAlign::galLeft && align != TZPGridAlign::galRight)
        return;
    QWidget* window = DropDownWindow();
    const int rows = m_grid->model()->rowCount();
    const int rowsHeight =
        rows * m_grid->verticalHeader()->defaultSectionSize() +
        (m_grid->horizontalHeader()->isVisible() ? m_grid->horizontalHeader()->height() : 0);
    // What the window needs besides the rows. With 5 rows of 20, a viewport of 190 and a window of
    // 200, this is 10 and the window shrinks to 100 + 10 + 15 = 125.
    const int chrome = window->height() - m_grid->viewport()->height();
    if (rowsHeight < m_grid->viewport()->height() - 15)
        window->resize(window->width(), rowsHeight + chrome + 15);
    // Columns wider than the window show a horizontal scroll bar: the window grows instead, at most
    // five times by 10 pixels.
    int columnsWidth = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    for (int c = 0; c < m_grid->ColumnCount(); ++c)
        columnsWidth += m_grid->columnWidth(c);
    const int frame = window->width() - m_grid->viewport()->width();
    bool grown = false;
    for (int i = 0; i < 5 && columnsWidth + frame > window->width(); ++i) {
        QRect r = window->geometry();
        r.setWidth(r.width() + 10);
        // Growth goes to the left so that the right edge stays at the box; with galRight the left
        // edge stays. Close to x 0 the window is not moved and grows to the right.
        if (r.left() > 10 && align != TZPGridAlign::galRight) r.moveLeft(r.left() - 10);
        window->setGeometry(r);
        grown = true;
    }
    // Kept for the next opening with galFit, which then starts at this width.
    if (grown) SetFitWidth(window->width());
}

void TZPLookupEdit::ListKeyPress(QChar key)
{
    const QString before = TypeAhead();
    TypeAhead() += key;
    data::DataSet* ds = LookupDataSet();
    // Ignores the box's own options: in the open list the beginning of a value is enough and case
    // does not count.
    if (TypeAhead() != before && ds)
        ds->Locate(m_lookupField, TypeAhead(), data::loCaseInsensitive | data::loPartialKey);
}

// Writes the lookup record first and ends the visit only if that worked. On a failure it returns
// false with HasFocus still set, so the typed text survives and the user can correct it.
bool TZPLookupEdit::LookupExit()
{
    UpdateMandatoryColor();
    const bool ok = GuardedExit([this] {
        if (m_editMode && m_editedInEditMode) {
            EditLookupRecord();
        } else if (UserChanged() && m_autoInsert) {
            const QString text = Text().trimmed();
            // A new record is made only for a text that differs from the current lookup record,
            // which completion has already moved to a match if there was one.
            if (!text.isEmpty() && text != GetSelectedText().trimmed()) InsertLookupRecord();
        }
    });
    if (!ok) return false;
    SetHasFocus(false);
    SetTyped(false);
    SetEditMode(false);
    if (UserChanged() && OnValueChanged) OnValueChanged(this);
    // A changed text that must be found, or a required box left empty, is replaced by the text of
    // the current lookup record.
    if ((UserChanged() && m_mustFind && !Text().isEmpty()) || (m_required && Text().isEmpty()))
        GuardedExit([this] { RefreshText(); });
    if (data::DataSet* ds = LookupDataSet(); ds && !m_filter.isEmpty()) ds->SetFiltered(false);
    return true;
}

void TZPLookupEdit::DoExit()
{
    // Closing the list and ending the visit are left out when the lookup record could not be
    // written.
    if (LookupExit()) TZPComboButtonBox::DoExit();
}

// -------------------------------------------------------------------------------- TZPLookupDatumEdit

TZPLookupDatumEdit::TZPLookupDatumEdit(QWidget* parent) : TZPLookupEdit(parent) {}

TZPLookupDatumEdit::~TZPLookupDatumEdit() = default;

bool TZPLookupDatumEdit::Locate(const QString& text)
{
    // No search before eight characters, the length of a date without separators.
    if (text.size() <= 7) return false;
    QString digits;
    for (const QChar c : text)
        if (c.isDigit()) digits += c;
    if (digits.size() != 8) return false;
    // "24.12.2024" and "24122024" both give the digits 24122024, read as day 24, month 12 and year
    // 2024. A date that does not exist finds nothing.
    const QDate date(digits.mid(4, 4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
    if (!date.isValid()) return false;
    const QString found = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (!TZPLookupEdit::Locate(found)) return false;
    // The text is put into its full form here, so a caller of Locate finds the box changed after a
    // hit.
    SetText(found);
    SelectCompletion(text, found);
    return true;
}

// ----------------------------------------------------------------------------------- TZPDBLookupEdit

TZPDBLookupEdit::TZPDBLookupEdit(QWidget* parent)
    : TZPDBLookupEdit(std::make_unique<TZPFieldDataLink>(), parent)
{
}

TZPDBLookupEdit::TZPDBLookupEdit(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPLookupEdit(parent), m_binding(*this, std::move(link))
{
    m_binding.ReadText = [this] { return ValueText(GetFieldValue()); };
    m_binding.WriteText = [this](const QString& text) {
        // An empty box writes null to the field, not an empty text.
        SetFieldValue(text.isEmpty() ? QVariant() : QVariant(text));
    };
}

TZPDBLookupEdit::~TZPDBLookupEdit() = default;

data::DataSource* TZPDBLookupEdit::DataSource() const
{
    return m_binding.Link().DataSource();
}

void TZPDBLookupEdit::SetDataSource(data::DataSource* source)
{
    m_binding.Link().SetDataSource(source);
}

QString TZPDBLookupEdit::DataField() const
{
    return m_binding.Link().FieldName();
}

void TZPDBLookupEdit::SetDataField(const QString& name)
{
    m_binding.Link().SetFieldName(name);
}

QVariant TZPDBLookupEdit::GetFieldValue()
{
    return m_binding.Link().Active() ? m_binding.Link().GetValue() : QVariant();
}

void TZPDBLookupEdit::SetFieldValue(const QVariant& value)
{
    if (m_binding.Link().Active()) m_binding.Link().SetValue(value);
}

void TZPDBLookupEdit::EditKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Function keys, and Enter or Escape of a closed box, are the window's.
    if (IsFunctionKeyCode(key)) return;
    if ((key == Qt::Key_Return || key == Qt::Key_Escape) && !DroppedDown()) return;
    TZPLookupEdit::EditKeyDown(key, shift);
    DataKeyDown(m_binding, key);
}

void TZPDBLookupEdit::EditKeyPress(QChar& key)
{
    // Enter and Escape of a closed box are the window's and leave the record alone.
    if ((key == u'\r' || key == u'\x1b') && !DroppedDown()) return;
    m_binding.KeyPressed();
    TZPLookupEdit::EditKeyPress(key);
    m_binding.MarkModified();
}

void TZPDBLookupEdit::Change(QObject* sender)
{
    TZPLookupEdit::Change(sender);
    Guarded([this] { m_binding.UpdateRecord(); });
}

// The lookup record is written before the field, so a newly inserted entry exists when
// SetFieldValue of a derived box looks for its key. UserChanged is taken first, as it was when
// leaving began.
bool TZPDBLookupEdit::DBLookupExit()
{
    const bool changed = UserChanged();
    if (!LookupExit()) return false;
    if (changed && !GuardedExit([this] { m_binding.UpdateRecord(); })) return false;
    return true;
}

void TZPDBLookupEdit::DoExit()
{
    // Goes straight to TZPComboButtonBox, because TZPLookupEdit::DoExit would run LookupExit a
    // second time.
    if (DBLookupExit()) TZPComboButtonBox::DoExit();
}

void TZPDBLookupEdit::WriteInput()
{
    m_binding.UpdateRecord();
}

void TZPDBLookupEdit::CloseUp(bool accept)
{
    if (accept) m_binding.KeyPressed();
    TZPLookupEdit::CloseUp(accept);
    if (!accept) return;
    m_binding.MarkModified();
    m_binding.UpdateRecord();
}

void TZPDBLookupEdit::RefreshText()
{
    // Record in edit and link marked before the text is replaced, so the text taken from the
    // lookup record counts as input and is written.
    m_binding.KeyPressed();
    m_binding.MarkModified();
    TZPLookupEdit::RefreshText();
}

TZPSFLookupEdit::TZPSFLookupEdit(QWidget* parent)
    : TZPDBLookupEdit(std::make_unique<TZPStringFieldDataLink>(), parent)
{
}

TZPSFLookupEdit::~TZPSFLookupEdit() = default;

QString TZPSFLookupEdit::StringFieldName() const
{
    return static_cast<TZPStringFieldDataLink&>(DataLink()).StringFieldName();
}

void TZPSFLookupEdit::SetStringFieldName(const QString& name)
{
    static_cast<TZPStringFieldDataLink&>(DataLink()).SetStringFieldName(name);
    ReadField();
}

// ------------------------------------------------------------------------------------- ZPInputFilter

void ZPInputFilter::Begin(data::DataSet* ds, data::DataSet::FilterRecordEvent accept)
{
    if (!ds) return;
    // Only the first Begin saves the handler and the state. A repeated Begin would otherwise save
    // this box's own filter as the original.
    if (!m_dataSet) {
        m_savedEvent = ds->OnFilterRecord;
        m_savedFiltered = ds->Filtered();
    }
    m_dataSet = ds;
    ds->OnFilterRecord = std::move(accept);
    // Switched off and on, so that a data set filtered already applies the new filter.
    ds->SetFiltered(false);
    ds->SetFiltered(true);
}

// Does nothing without a Begin, so destructors and setters may call it at any time.
void ZPInputFilter::End()
{
    if (!m_dataSet) return;
    data::DataSet* ds = m_dataSet;
    // Cleared first, so that an End called while the filter is being switched returns at once.
    m_dataSet = nullptr;
    // Off before the handler changes, so that switching on again applies the restored handler to
    // all records.
    ds->SetFiltered(false);
    ds->OnFilterRecord = std::move(m_savedEvent);
    m_savedEvent = nullptr;
    ds->SetFiltered(m_savedFiltered);
}

// --------------------------------------------------------------------------------- TZPDBEingabeCombo

TZPDBEingabeCombo::TZPDBEingabeCombo(QWidget* parent)
    : TZPDBEingabeCombo(std::make_unique<TZPFieldDataLink>(), parent)
{
}

TZPDBEingabeCombo::TZPDBEingabeCombo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPDBLookupEdit(std::move(link), parent)
{
    SetAutoInsert(true);
}

TZPDBEingabeCombo::~TZPDBEingabeCombo()
{
    // The record filter refers to this box.
    m_inputFilter.End();
}

void TZPDBEingabeCombo::SetEingabeKennung(const QString& value)
{
    m_kennung = value;
    // A mark that is not empty turns the filter on; an empty one leaves the setting as it was.
    if (!value.isEmpty()) m_eingabeFilter = true;
}

int TZPDBEingabeCombo::EingabeId() const
{
    bool ok = false;
    const int id = m_kennung.trimmed().toInt(&ok);
    return ok ? id : 0;
}

void TZPDBEingabeCombo::SetEingabeId(int id)
{
    SetEingabeKennung(QString::number(id));
}

void TZPDBEingabeCombo::SetBinaryFilter(int bits)
{
    m_binaryFilter = bits;
    if (bits > 0) m_eingabeFilter = true;
}

void TZPDBEingabeCombo::SetEingabeFilter(bool on)
{
    // The filter ends before the flag is cleared, because EndInputFilter does nothing once
    // m_eingabeFilter is false.
    if (!on && m_filterActive) EndInputFilter();
    m_eingabeFilter = on;
}

// A data set without the marking field lets every record through. Without bits the mark is
// compared as text.
bool TZPDBEingabeCombo::AcceptRecord(data::DataSet& ds) const
{
    const data::Field* f = ds.FindField(m_kennFeld);
    if (!f) return true;
    if (m_binaryFilter <= 0) return f->AsString() == m_kennung;
    // All bits asked for must be set: with a filter of 6, a value of 7 passes and 4 does not.
    return (f->AsInteger() & m_binaryFilter) == m_binaryFilter;
}

void TZPDBEingabeCombo::BeginInputFilter()
{
    if (!m_eingabeFilter) return;
    // A positive number as mark without a field name falls back to the field TYP, and the name is
    // kept from then on.
    if (m_kennFeld.isEmpty() && EingabeId() > 0) m_kennFeld = QStringLiteral("TYP");
    if (data::DataSet* ds = LookupDataSet())
        m_inputFilter.Begin(ds, [this](data::DataSet& d, bool& accept) { accept = AcceptRecord(d); });
    m_filterActive = true;
}

void TZPDBEingabeCombo::EndInputFilter()
{
    if (!m_eingabeFilter) return;
    m_inputFilter.End();
    m_filterActive = false;
}

void TZPDBEingabeCombo::SetLookupSource(data::DataSource* source)
{
    // The old data set gets its own filter back before the source changes; ZPInputFilter holds the
    // state of one data set.
    EndInputFilter();
    TZPDBLookupEdit::SetLookupSource(source);
}

void TZPDBEingabeCombo::DoEnter()
{
    TZPDBLookupEdit::DoEnter();
    BeginInputFilter();
}

void TZPDBEingabeCombo::DoExit()
{
    // A failed exit keeps the filter, since the visit goes on. After a successful one it ends only
    // when record and field are written.
    if (!DBLookupExit()) return;
    EndInputFilter();
    TZPComboButtonBox::DoExit();
}

void TZPDBEingabeCombo::DropDown()
{
    // Opening the list without an active filter sets it first, so the list does not show foreign
    // records.
    if (!m_filterActive) BeginInputFilter();
    TZPDBLookupEdit::DropDown();
}

void TZPDBEingabeCombo::InsertLookupRecord()
{
    // The new record gets the mark of this box before it is posted; without it the box's own
    // filter would hide the record just entered.
    WriteLookupRecord(true, [this](data::DataSet& ds) {
        if (!m_eingabeFilter) return;
        if (m_binaryFilter <= 0)
            ds.FieldByName(m_kennFeld)->SetAsString(m_kennung);
        else
            ds.FieldByName(m_kennFeld)->SetValue(m_binaryFilter);
    });
}

TZPSFEingabeCombo::TZPSFEingabeCombo(QWidget* parent)
    : TZPDBEingabeCombo(std::make_unique<TZPStringFieldDataLink>(), parent)
{
}

TZPSFEingabeCombo::~TZPSFEingabeCombo() = default;

QString TZPSFEingabeCombo::StringFieldName() const
{
    return static_cast<TZPStringFieldDataLink&>(DataLink()).StringFieldName();
}

void TZPSFEingabeCombo::SetStringFieldName(const QString& name)
{
    static_cast<TZPStringFieldDataLink&>(DataLink()).SetStringFieldName(name);
    ReadField();
}

// ---------------------------------------------------------------------------------- TZPDBLookupCombo

TZPDBLookupCombo::TZPDBLookupCombo(QWidget* parent)
    : TZPDBLookupCombo(std::make_unique<TZPFieldDataLink>(), parent)
{
}

// The bound field holds a key while the box shows the text of the lookup record with that key.
// GetFieldValue and SetFieldValue translate between the two.
TZPDBLookupCombo::TZPDBLookupCombo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPDBLookupEdit(std::move(link), parent)
{
    SetMustFind(true);
    m_keyLink.OnDataChange = [this] {
        try {
            LookupDataChange();
        } catch (const std::exception&) {
        }
    };
}

TZPDBLookupCombo::~TZPDBLookupCombo()
{
    m_keyLink.OnDataChange = nullptr;
    m_keyLink.SetDataSource(nullptr);
}

void TZPDBLookupCombo::SetKeyField(const QString& name)
{
    m_keyField = name;
    m_keyLink.SetFieldName(name);
    ReadField();
}

void TZPDBLookupCombo::SetLookupSource(data::DataSource* source)
{
    TZPDBLookupEdit::SetLookupSource(source);
    m_keyLink.SetDataSource(source);
}

// Translating needs three fields on active links: the text and the key in the lookup data set, and
// the bound field.
bool TZPDBLookupCombo::ValueLinksReady() const
{
    return LookupLink().Field() && LookupLink().Active() && m_keyLink.Field() && m_keyLink.Active() &&
           DataLink().Field() && DataLink().Active();
}

// Finds the text for the bound key. With the focus the lookup record moves to the key, so the list
// opens there; without it, the shorter ways below avoid moving a data set that others may share.
QVariant TZPDBLookupCombo::GetFieldValue()
{
    if (!ValueLinksReady()) return {};
    const QVariant key = DataLink().GetValue();
    if (key.isNull()) return {};
    data::DataSet& ds = *LookupDataSet();
    const bool filtered = m_filterActive;
    // Lifted for the search, so a key whose record the filter hides still shows its text.
    if (filtered) EndInputFilter();
    QVariant result;
    QWidget* active = QApplication::focusWidget();
    const bool focused = HasFocus() && (active == this || active == InnerEdit());
    bool located = false;
    try {
        // If the key is itself the field shown, no search is needed.
        if (!focused && LookupField().compare(m_keyField, Qt::CaseInsensitive) == 0) {
            result = key;
        } else if (!focused && LookupInsteadLocate()) {
            // The current record is tried first, which saves a Lookup when the data set already
            // stands on the key.
            const data::Field* keyField = ds.FindField(m_keyField);
            if (keyField && !keyField->IsNull() && keyField->Value() == key)
                result = ds.FieldByName(LookupField())->Value();
            else
                result = ds.Lookup(m_keyField, key, LookupField());
        } else {
            located = ds.Locate(m_keyField, key, {});
            result = located ? ds.FieldByName(LookupField())->Value() : QVariant();
        }
    } catch (...) {
        // The filter is put back on failure too, otherwise the list would show all records for the
        // rest of the visit.
        if (filtered) BeginInputFilter();
        throw;
    }
    if (filtered) {
        BeginInputFilter();
        // Filtering again went to the first record; the lookup record stays the key's.
        if (located) ds.Locate(m_keyField, key, {});
    }
    return result;
}

void TZPDBLookupCombo::SetFieldValue(const QVariant& value)
{
    // Without all three links no key can be found, so a bound field within reach is cleared rather
    // than left with a key that does not fit the text.
    if (!ValueLinksReady()) {
        if (DataLink().Active() && DataLink().Field()) DataLink().SetValue(QVariant());
        return;
    }
    data::DataSet& ds = *LookupDataSet();
    const QString text = ValueText(value);
    // Locate has moved the lookup record to the whole text, so its key can be read there. A text
    // that is not found clears the field, and a field already null is not written again.
    if (!text.isEmpty() && ds.Locate(LookupField(), text, {})) {
        DataLink().SetValue(ds.FieldByName(m_keyField)->Value());
    } else if (!DataLink().Field()->IsNull()) {
        DataLink().SetValue(QVariant());
    }
}

void TZPDBLookupCombo::LookupDataChange()
{
    // While the record is in edit its key may be about to change, so the box keeps its text.
    if (DataLink().Editing() || !ValueLinksReady()) return;
    data::DataSet& ds = *LookupDataSet();
    const QVariant key = ds.FieldByName(m_keyField)->Value();
    const QVariant bound = DataLink().GetValue();
    // Follows only the record the field points to, for example when its text was edited elsewhere.
    // The keys are compared as text, so a number and the same digits as a string agree.
    if (!key.isNull() && !bound.isNull() && ValueText(key) == ValueText(bound)) {
        const QString text = ds.FieldByName(LookupField())->AsString();
        if (text != Text()) SetText(text);
    }
}

void TZPDBLookupCombo::DoEnter()
{
    TZPDBLookupEdit::DoEnter();
    // Read again now that the box counts as focused, which makes GetFieldValue move the lookup
    // record to the key.
    ReadField();
}

void TZPDBLookupCombo::InsertLookupRecord()
{
    TZPDBLookupEdit::InsertLookupRecord();
    // Marks the link and shows the new record, so DBLookupExit then writes the new key to the
    // field.
    RefreshText();
}

TZPSFLookupCombo::TZPSFLookupCombo(QWidget* parent)
    : TZPDBLookupCombo(std::make_unique<TZPStringFieldDataLink>(), parent)
{
}

TZPSFLookupCombo::~TZPSFLookupCombo() = default;

QString TZPSFLookupCombo::StringFieldName() const
{
    return static_cast<TZPStringFieldDataLink&>(DataLink()).StringFieldName();
}

void TZPSFLookupCombo::SetStringFieldName(const QString& name)
{
    static_cast<TZPStringFieldDataLink&>(DataLink()).SetStringFieldName(name);
}

// --------------------------------------------------------------------------- TZPDBLookupEingabeCombo

TZPDBLookupEingabeCombo::TZPDBLookupEingabeCombo(QWidget* parent)
    : TZPDBLookupEingabeCombo(std::make_unique<TZPFieldDataLink>(), parent)
{
}

TZPDBLookupEingabeCombo::TZPDBLookupEingabeCombo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPDBLookupCombo(std::move(link), parent)
{
}

TZPDBLookupEingabeCombo::~TZPDBLookupEingabeCombo()
{
    // The record filter refers to this box.
    m_inputFilter.End();
}

void TZPDBLookupEingabeCombo::SetEingabeId(int id)
{
    m_eingabeId = id;
    if (id > 0) m_eingabeFilter = true;
}

void TZPDBLookupEingabeCombo::SetBinaryFilter(int bits)
{
    m_binaryFilter = bits;
    if (bits > 0) m_eingabeFilter = true;
}

void TZPDBLookupEingabeCombo::SetEingabeFilter(bool on)
{
    // Before the flag changes, because EndInputFilter returns at once when it is false.
    if (!on) EndInputFilter();
    m_eingabeFilter = on;
}

bool TZPDBLookupEingabeCombo::AcceptRecord(data::DataSet& ds) const
{
    // The marking field may carry its value: "TYP=3" accepts records whose TYP reads "3". Without
    // an equals sign the field is tested for the bits or for the number.
    const qsizetype eq = m_kennFeld.indexOf(u'=');
    if (eq >= 0) {
        const data::Field* f = ds.FindField(m_kennFeld.left(eq));
        return !f || f->AsString() == m_kennFeld.mid(eq + 1);
    }
    const data::Field* f = ds.FindField(m_kennFeld);
    if (!f) return true;
    if (m_binaryFilter > 0) return (f->AsInteger() & m_binaryFilter) == m_binaryFilter;
    return f->AsInteger() == m_eingabeId;
}

void TZPDBLookupEingabeCombo::BeginInputFilter()
{
    data::DataSet* ds = LookupDataSet();
    // Without a data set FilterActive stays false, so GetFieldValue does not lift a filter that
    // was never set.
    if (!m_eingabeFilter || !ds) return;
    m_inputFilter.Begin(ds, [this](data::DataSet& d, bool& accept) { accept = AcceptRecord(d); });
    SetFilterActive(true);
}

void TZPDBLookupEingabeCombo::EndInputFilter()
{
    if (!m_eingabeFilter) return;
    m_inputFilter.End();
    SetFilterActive(false);
}

void TZPDBLookupEingabeCombo::SetLookupSource(data::DataSource* source)
{
    EndInputFilter();
    TZPDBLookupCombo::SetLookupSource(source);
}

void TZPDBLookupEingabeCombo::DoEnter()
{
    TZPDBLookupCombo::DoEnter();
    BeginInputFilter();
    // Filtering went to the first record; the lookup record is the field's again.
    if (FilterActive()) ReadField();
}

void TZPDBLookupEingabeCombo::DoExit()
{
    // The filter stays until both the lookup record and the field are written; a failed exit keeps
    // it for the rest of the visit.
    if (!DBLookupExit()) return;
    EndInputFilter();
    TZPComboButtonBox::DoExit();
}

void TZPDBLookupEingabeCombo::InsertLookupRecord()
{
    WriteLookupRecord(true, [this](data::DataSet& ds) {
        if (!m_eingabeFilter) return;
        if (data::Field* f = ds.FindField(m_kennFeld))
            f->SetValue(m_binaryFilter <= 0 ? m_eingabeId : m_binaryFilter);
    });
    RefreshText();
}

TZPSFLookupEingabeCombo::TZPSFLookupEingabeCombo(QWidget* parent)
    : TZPDBLookupEingabeCombo(std::make_unique<TZPStringFieldDataLink>(), parent)
{
}

TZPSFLookupEingabeCombo::~TZPSFLookupEingabeCombo() = default;

QString TZPSFLookupEingabeCombo::StringFieldName() const
{
    return static_cast<TZPStringFieldDataLink&>(DataLink()).StringFieldName();
}

void TZPSFLookupEingabeCombo::SetStringFieldName(const QString& name)
{
    static_cast<TZPStringFieldDataLink&>(DataLink()).SetStringFieldName(name);
    ReadField();
}
