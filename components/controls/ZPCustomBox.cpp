/*
 * Provides single-line edits, edit-and-button boxes and a list, with shared rules for leaving by
 * key, colouring empty mandatory input and refusing a failed exit. The inner edit does most of the
 * work: it notes keys and focus reasons, and DoExit turns them into handler calls, while a box
 * forwards text, colour and exit notifications to it. The two option objects hold a box's settings
 * and push them to the child widgets through Apply. A refused exit is finished later from the
 * event loop, and a shared counter shows that one is still waiting.
 */
#include "components/controls/ZPCustomBox.h"

#include "components/controls/ExitRefusal.h"
#include "components/controls/ZPControlSupport.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataTypes.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QSizePolicy>
#include <QTimer>

namespace {

// While this is empty, messages go to MessageDlg; setting an empty function brings that back.
ZPControlMessageFunction g_message;
// A counter rather than a flag, since a second control may refuse before the timer of the first
// has fired.
int g_pendingRefusals = 0;

class ExitNotificationEvent : public QEvent
{
public:
    ExitNotificationEvent() : QEvent(QEvent::Type(ZPExitNotificationEventType())) {}
};

} // namespace

QString zpcontrols::ExceptionText(const std::exception& error)
{
    // These two types are asked for their own message; what() is read as UTF-8 only for the rest.
    if (const auto* e = dynamic_cast<const data::EDatabaseError*>(&error)) return e->message();
    if (const auto* e = dynamic_cast<const ERuVexaError*>(&error)) return e->message();
    return QString::fromUtf8(error.what());
}

// Qt hands out the number on the first call and the static keeps it, so sender and receivers
// compare the same value for the whole run.
int ZPExitNotificationEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

// sendEvent delivers synchronously: the exit handlers have run when this returns, which is why the
// event can live on the stack.
void SendExitNotification(QWidget* control)
{
    if (!control) return;
    ExitNotificationEvent e;
    QApplication::sendEvent(control, &e);
}

void SetZPControlMessageFunction(ZPControlMessageFunction function)
{
    g_message = std::move(function);
}

void ShowZPControlError(const QString& text)
{
    if (g_message) {
        g_message(text);
        return;
    }
    // Through the program's message display: its answers hold for these boxes too (the end of the
    // program answers every box itself).
    MessageDlg(text, TMsgDlgType::Error, mbOK);
}

// Returns true when the step ran through. A std::exception is turned into text at once, because
// the exception object is gone by the time the timer fires; an exception of another kind passes on
// to the caller.
bool zpcontrols::GuardExitStep(QWidget* control, const std::function<void()>& step,
                               std::function<void()> refocused)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        // The message box and the focus change wait until the focus change under way has ended.
        const QString text = ExceptionText(error);
        // Raised before this call returns false, so ExitRefusalPending already answers true for
        // the caller.
        ++g_pendingRefusals;
        QTimer::singleShot(0, qApp,
                           [control = QPointer<QWidget>(control), text, refocused = std::move(refocused)] {
                               // Counted down before the test for a deleted control; otherwise a
                               // control destroyed in the meantime would leave a refusal pending
                               // for good. The count is also down again before the message opens.
                               --g_pendingRefusals;
                               if (!control) return;
                               // The focus and the callback come before the message, so the
                               // refused text is already selected while a message box is open.
                               control->setFocus(Qt::OtherFocusReason);
                               if (refocused) refocused();
                               ShowZPControlError(text);
                           });
        return false;
    }
}

bool ExitRefusalPending()
{
    return g_pendingRefusals > 0;
}

// ---------------------------------------------------------------------------------- ZPMandatoryRule

namespace {

// Apply runs at every text change, so an unchanged colour returns early and spares the widget a
// palette change.
void setBaseColor(QWidget& target, const QColor& color)
{
    QPalette p = target.palette();
    if (p.color(QPalette::Base) == color) return;
    p.setColor(QPalette::Base, color);
    target.setPalette(p);
}

} // namespace

QColor ZPMandatoryRule::NormalColor(const QWidget& target) const
{
    return m_normal.isValid() ? m_normal : target.palette().color(QPalette::Base);
}

// Paints the new colour first and lets Apply cover it again: an empty mandatory field keeps its
// mandatory colour, and the new one shows once text is entered.
void ZPMandatoryRule::SetNormalColor(QWidget& target, const QColor& color, bool empty)
{
    m_normal = color;
    setBaseColor(target, color);
    Apply(target, empty);
}

// With no remembered colour and the rule not applying, the palette is left untouched, so a control
// that was never coloured keeps following its inherited palette.
void ZPMandatoryRule::Apply(QWidget& target, bool empty)
{
    if (m_mandatory && empty) {
        // The normal colour must be read before the first overpainting, or the mandatory colour
        // would be remembered as normal. A white empty field stores white and turns light red;
        // typing "a" brings white back.
        if (!m_normal.isValid()) m_normal = target.palette().color(QPalette::Base);
        setBaseColor(target, m_colorMandatory);
    } else if (m_normal.isValid()) {
        setBaseColor(target, m_normal);
    }
}

// ------------------------------------------------------------------------------------ TZPCustomEdit

TZPCustomEdit::TZPCustomEdit(QWidget* parent) : QLineEdit(parent)
{
    // Connected first, so the control's own handling runs before any other receiver.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    UpdateMandatoryColor();
}

TZPCustomEdit::~TZPCustomEdit() = default;

void TZPCustomEdit::SetMandatory(bool on)
{
    m_rule.SetMandatory(on);
    UpdateMandatoryColor();
}

void TZPCustomEdit::SetColor(const QColor& color)
{
    m_rule.SetNormalColor(*this, color, text().isEmpty());
}

void TZPCustomEdit::UpdateMandatoryColor()
{
    m_rule.Apply(*this, text().isEmpty());
}

// Tab is caught here because QWidget::event can move the focus for it without calling
// keyPressEvent.
bool TZPCustomEdit::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (zpcontrols::IsKeypadEnter(*k)) {
            QKeyEvent tab = zpcontrols::TabFromKeypadEnter(*k);
            // The substitute Tab runs through event again, so it sets the exit direction and
            // reaches KeyDown like a real one; the original key then takes over its accepted
            // state.
            const bool done = event(&tab);
            e->setAccepted(tab.isAccepted());
            return done;
        }
        // A key press ends the just-entered state, so a later click places the cursor instead of
        // selecting the whole text.
        m_justEntered = false;
        m_exitDirection = 0;
        if (zpcontrols::IsTabKey(*k)) {
            // Recorded before the key is passed on, since the focus change it causes calls DoExit
            // while this event is still being handled.
            m_exitDirection = zpcontrols::IsBackTab(*k) ? 1 : 2;
            m_tabPressed = true;
        }
        if (KeyDown(k)) return true;
    } else if (e->type() == ZPExitNotificationEventType()) {
        // The focus does not move here; only the exit handlers run.
        DoExit();
        return true;
    }
    return QLineEdit::event(e);
}

bool TZPCustomEdit::KeyDown(QKeyEvent*)
{
    return false;
}

// OnPaste follows the base handler, so it finds the pasted text in place, and any OnChange the
// paste caused has already run.
void TZPCustomEdit::keyPressEvent(QKeyEvent* e)
{
    const bool paste = e->matches(QKeySequence::Paste);
    QLineEdit::keyPressEvent(e);
    if (paste && OnPaste) OnPaste(this);
}

void TZPCustomEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu is a child of the edit; if the edit is destroyed while the menu is open, the
    // pointer turns null and the delete below does nothing.
    QPointer<QMenu> menu = createStandardContextMenu();
    // Found by the object name Qt gives the action. Qt's own paste slot was connected earlier and
    // so runs before this one.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste")))
        connect(paste, &QAction::triggered, this, [this] {
            if (OnPaste) OnPaste(this);
        });
    menu->exec(e->globalPos());
    delete menu;
}

void TZPCustomEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Coming back from another window or a pop-up is not entering.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    // A Tab from an earlier stay must not decide how this one ends.
    m_tabPressed = false;
    m_justEntered = true;
    m_exitDirection = 0;
}

void TZPCustomEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    // Cleared only on a real exit: after a return from another window, the first click can still
    // select everything.
    m_justEntered = false;
    DoExit();
}

void TZPCustomEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // The base handler has just placed the cursor and dropped the selection, so selecting must
    // come after it. The flag falls below, so a second click works normally.
    if (m_justEntered && m_autoSelect) selectAll();
    m_justEntered = false;
}

// After Shift+Tab the direction is 1: OnExit, OnKeyExit with back true, then OnPrevCtrl. After Tab
// it is 2: back is false and OnNextCtrl follows. After a mouse exit with no Tab noted, only OnExit
// runs.
void TZPCustomEdit::DoExit()
{
    if (OnExit) OnExit(this);
    if (m_tabPressed && OnKeyExit) OnKeyExit(this, m_exitDirection == 1);
    if (m_exitDirection == 1) {
        if (OnPrevCtrl) OnPrevCtrl(this);
    } else if (m_exitDirection == 2) {
        if (OnNextCtrl) OnNextCtrl(this);
    }
    m_tabPressed = false;
}

// Runs for typed text and for setText alike, as textChanged reports both.
void TZPCustomEdit::Change()
{
    UpdateMandatoryColor();
    if (OnChange) OnChange(this);
}

bool TZPCustomEdit::GuardExitStep(const std::function<void()>& step)
{
    return zpcontrols::GuardExitStep(this, step, [this] { selectAll(); });
}

// ------------------------------------------------------------------------------------- TZPBoxButton

TZPBoxButton::TZPBoxButton(QWidget* parent) : QToolButton(parent)
{
    // A click on the button must not take the focus from the edit, or it would count as leaving
    // it.
    setFocusPolicy(Qt::NoFocus);
    // The button takes the height of the box's text line; a box is as high as a plain edit.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
}

// ----------------------------------------------------------------------------- TZPCustomEditOptions

QString TZPCustomEditOptions::Text() const
{
    return m_owner.m_edit->text();
}

void TZPCustomEditOptions::SetText(const QString& text)
{
    m_owner.m_edit->setText(text);
}

void TZPCustomEditOptions::SetReadOnly(bool on)
{
    m_readOnly = on;
    Apply();
}

QFont TZPCustomEditOptions::Font() const
{
    // Until a font is set, the answer follows the box's current font.
    return m_fontSet ? m_font : m_owner.font();
}

void TZPCustomEditOptions::SetFont(const QFont& font)
{
    m_font = font;
    m_fontSet = true;
    Apply();
}

void TZPCustomEditOptions::SetHint(const QString& hint)
{
    m_hint = hint;
    Apply();
}

void TZPCustomEditOptions::SetShowHint(bool on)
{
    m_showHint = on;
    Apply();
}

void TZPCustomEditOptions::SetMaxLength(int length)
{
    m_maxLength = length;
    Apply();
}

void TZPCustomEditOptions::SetEnabled(bool on)
{
    m_enabled = on;
    Apply();
}

void TZPCustomEditOptions::SetCursor(Qt::CursorShape cursor)
{
    m_cursor = cursor;
    Apply();
}

// Pushes the settings as a whole, so the setters only store and call this. Before the edit exists
// nothing is applied, but the stored values remain.
void TZPCustomEditOptions::Apply()
{
    TZPCustomEdit* e = m_owner.m_edit;
    if (!e) return;
    e->setReadOnly(m_readOnly);
    if (m_fontSet) e->setFont(m_font);
    e->setToolTip(m_showHint ? m_hint : QString());
    // A maximum length of 0 means none. (Setting it sets the text anew, so only when it differs.)
    const int maxLength = m_maxLength > 0 ? m_maxLength : 32767;
    if (e->maxLength() != maxLength) e->setMaxLength(maxLength);
    // An enabled option cannot switch the edit on while the box itself is off.
    e->setEnabled(m_enabled && m_owner.isEnabled());
    e->setCursor(m_cursor);
}

// --------------------------------------------------------------------------- TZPCustomButtonOptions

void TZPCustomButtonOptions::SetFlat(bool on)
{
    m_flat = on;
    Apply();
}

void TZPCustomButtonOptions::SetHint(const QString& hint)
{
    m_hint = hint;
    Apply();
}

void TZPCustomButtonOptions::SetShowHint(bool on)
{
    m_showHint = on;
    Apply();
}

QFont TZPCustomButtonOptions::Font() const
{
    return m_fontSet ? m_font : m_owner.font();
}

void TZPCustomButtonOptions::SetFont(const QFont& font)
{
    m_font = font;
    m_fontSet = true;
    Apply();
}

void TZPCustomButtonOptions::SetEnabled(bool on)
{
    m_enabled = on;
    Apply();
}

void TZPCustomButtonOptions::SetVisible(bool on)
{
    m_visible = on;
    Apply();
}

void TZPCustomButtonOptions::SetCaption(const QString& caption)
{
    m_caption = caption;
    Apply();
}

void TZPCustomButtonOptions::SetGlyph(const QIcon& glyph)
{
    m_glyph = glyph;
    Apply();
}

void TZPCustomButtonOptions::SetPosition(TZPPosition position)
{
    m_position = position;
    Apply();
}

void TZPCustomButtonOptions::SetTransparent(bool on)
{
    m_transparent = on;
    Apply();
}

void TZPCustomButtonOptions::SetWidth(int width)
{
    m_width = width;
    Apply();
}

void TZPCustomButtonOptions::SetCursor(Qt::CursorShape cursor)
{
    m_cursor = cursor;
    Apply();
}

void TZPCustomButtonOptions::Apply()
{
    TZPBoxButton* b = m_owner.m_button;
    if (!b) return;
    if (m_fontSet) b->setFont(m_font);
    b->setIcon(m_glyph);
    // QToolButton draws an arrow in place of its icon, so the arrow is given only when neither
    // glyph nor caption is set.
    b->setArrowType(m_glyph.isNull() && m_caption.isEmpty() ? m_owner.DefaultArrow() : Qt::NoArrow);
    b->setAutoRaise(m_flat);
    b->setToolTip(m_showHint ? m_hint : QString());
    b->setVisible(m_visible);
    b->setEnabled(m_enabled && m_owner.isEnabled());
    b->setText(m_caption);
    // No caption shows the icon or arrow alone, a caption without glyph shows text alone, and both
    // together stand side by side.
    b->setToolButtonStyle(m_caption.isEmpty() ? Qt::ToolButtonIconOnly
                          : m_glyph.isNull()  ? Qt::ToolButtonTextOnly
                                              : Qt::ToolButtonTextBesideIcon);
    b->setAttribute(Qt::WA_NoSystemBackground, m_transparent);
    // Two pixels go on top of the option: the default width of 16 gives a button of 18.
    b->setFixedWidth(m_width + 2);
    b->setCursor(m_cursor);
    m_owner.PlaceButton();
}

// ------------------------------------------------------------------------------------- TZPCustomBox

TZPCustomBox::TZPCustomBox(QWidget* parent) : QFrame(parent), m_editOptions(*this), m_buttonOptions(*this)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_edit = new TZPCustomEdit(this);
    m_edit->setFrame(false);
    m_button = new TZPBoxButton(this);
    // The box keeps its own copy of the colour, because the edit's palette may show the mandatory
    // colour instead.
    m_color = m_edit->palette().color(QPalette::Base);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    // A box holds one line of text: a form's spare height must not stretch it, its width may grow.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(150, 18);

    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(m_button); });
    // The edit passes itself as sender; the box replaces it, so receivers see the box.
    m_edit->OnChange = [this](QObject*) { Change(this); };
    m_edit->OnPaste = [this](QObject*) { TextEdited(this); };

    m_editOptions.Apply();
    m_buttonOptions.Apply();
}

TZPCustomBox::~TZPCustomBox()
{
    // The inner edit's handlers point at this box; the edit outlives this destructor's body.
    m_edit->OnChange = nullptr;
    m_edit->OnPaste = nullptr;
}

Qt::ArrowType TZPCustomBox::DefaultArrow() const
{
    return Qt::NoArrow;
}

// Both widgets are taken out and added again in the wanted order; the stretch of 1 gives spare
// width to the edit.
void TZPCustomBox::PlaceButton()
{
    m_layout->removeWidget(m_edit);
    m_layout->removeWidget(m_button);
    if (m_buttonOptions.Position() == TZPPosition::alLeft) {
        m_layout->addWidget(m_button);
        m_layout->addWidget(m_edit, 1);
    } else {
        m_layout->addWidget(m_edit, 1);
        m_layout->addWidget(m_button);
    }
}

QString TZPCustomBox::Text() const
{
    return m_edit->text();
}

void TZPCustomBox::SetText(const QString& text)
{
    m_edit->setText(text);
}

bool TZPCustomBox::Mandatory() const
{
    return m_edit->Mandatory();
}

void TZPCustomBox::SetMandatory(bool on)
{
    m_edit->SetMandatory(on);
    UpdateMandatoryColor();
}

QColor TZPCustomBox::ColorMandatory() const
{
    return m_edit->ColorMandatory();
}

void TZPCustomBox::SetColorMandatory(const QColor& color)
{
    m_edit->SetColorMandatory(color);
}

void TZPCustomBox::SetColor(const QColor& color)
{
    m_color = color;
    m_edit->SetColor(color);
}

void TZPCustomBox::UpdateMandatoryColor()
{
    m_edit->UpdateMandatoryColor();
}

// Passes the box as sender, where a real click passes the button.
void TZPCustomBox::Click()
{
    ButtonClick(this);
}

void TZPCustomBox::ButtonClick(QObject*) {}

void TZPCustomBox::Change(QObject* sender)
{
    UpdateMandatoryColor();
    if (OnChange) OnChange(sender);
}

void TZPCustomBox::TextEdited(QObject*) {}

bool TZPCustomBox::event(QEvent* e)
{
    if (e->type() == ZPExitNotificationEventType()) {
        // The exit handlers belong to the inner edit, so the notification is handed down to it.
        SendExitNotification(m_edit);
        return true;
    }
    return QFrame::event(e);
}

void TZPCustomBox::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        m_editOptions.m_enabled = isEnabled();
        m_buttonOptions.m_enabled = isEnabled();
        // The edit and the button were set off with the box (also when only a parent was off, as the
        // panel of a grid is until its data set has a record); they come back with it.
        m_editOptions.Apply();
        m_buttonOptions.Apply();
    }
}

// ------------------------------------------------------------------------------------- TZPButtonBox

TZPButtonBox::TZPButtonBox(QWidget* parent) : TZPCustomBox(parent)
{
    // While the base constructor ran, the virtual DefaultArrow still resolved to the base version,
    // giving no arrow. Applying again here brings the down arrow.
    ApplyButtonOptions();
}

TZPButtonBox::~TZPButtonBox() = default;

Qt::ArrowType TZPButtonBox::DefaultArrow() const
{
    return Qt::DownArrow;
}

const ZPNotifyEvent& TZPButtonBox::OnNextCtrl() const
{
    return InnerEdit()->OnNextCtrl;
}

void TZPButtonBox::SetOnNextCtrl(ZPNotifyEvent event)
{
    InnerEdit()->OnNextCtrl = std::move(event);
}

const ZPNotifyEvent& TZPButtonBox::OnPrevCtrl() const
{
    return InnerEdit()->OnPrevCtrl;
}

void TZPButtonBox::SetOnPrevCtrl(ZPNotifyEvent event)
{
    InnerEdit()->OnPrevCtrl = std::move(event);
}

// The completed text must already be in the edit, as the length is taken from there. Typed "Be"
// with "Berlin" in the edit selects from position 2 over 4 characters, so the next key replaces
// "rlin".
void TZPButtonBox::SelectCompletion(const QString& typed, const QString& full)
{
    if (!full.startsWith(typed, Qt::CaseInsensitive)) return;
    InnerEdit()->setSelection(int(typed.size()), int(InnerEdit()->text().size() - typed.size()));
}

void TZPButtonBox::ButtonClick(QObject*)
{
    if (OnButtonClick) OnButtonClick(this);
}

// --------------------------------------------------------------------------------- TZPCustomListBox

TZPCustomListBox::TZPCustomListBox(QWidget* parent) : QListWidget(parent) {}

TZPCustomListBox::~TZPCustomListBox() = default;

QString TZPCustomListBox::SelectedText() const
{
    const QListWidgetItem* item = currentItem();
    // The current item may be unselected, so being current is not enough.
    return item && item->isSelected() ? item->text() : QString();
}

// With no current row (-1) this goes to row 0; at the last row or in an empty list nothing
// happens.
void TZPCustomListBox::SelectNext()
{
    if (currentRow() < count() - 1) setCurrentRow(currentRow() + 1);
}

// Stops at row 0 and does nothing without a current row.
void TZPCustomListBox::SelectPrior()
{
    if (currentRow() > 0) setCurrentRow(currentRow() - 1);
}

void TZPCustomListBox::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    if (OnMouseUp) OnMouseUp(this);
}
