#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <functional>

// The foundations of the single-line edits and of every control that combines an edit with a button:
// the keyboard and mandatory rules that hold for the whole user interface.
//
// - Mandatory colouring: while Mandatory is on and the text is exactly empty (blanks are text), the
//   text area shows ColorMandatory (light red, RGB 255/198/198); otherwise the control's own colour.
//   A colour the window gives the control is kept and comes back as soon as text is entered.
// - The Enter key of the numeric keypad acts as Tab; the main Enter key does not.
// - Leaving with Tab or Shift+Tab fires OnKeyExit and then OnNextCtrl or OnPrevCtrl; leaving by mouse
//   fires neither. Losing the focus to another window or a pop-up is not leaving.
// - The first mouse press after the control got the focus selects the whole text (AutoSelect).
//
// Events are single handlers assigned like properties, as the data-set family has them; OnChange and
// OnExit run after the control's own handling (after a data-aware control has written its field), so
// windows use them rather than Qt's textChanged and editingFinished.

class QHBoxLayout;
class QKeyEvent;

using ZPNotifyEvent = std::function<void(QObject* sender)>;
// Back is true when the control was left with Shift+Tab.
using TKeyExitEvent = std::function<void(QObject* sender, bool back)>;

// Where a box's button sits.
enum class TZPPosition
{
    alLeft,
    alRight
};

// How a float edit shows its value.
enum class TDisplayMode
{
    dmCurrency,
    dmNumber,
    dmThousand,
    dmPercent,
    dmUserDefined
};

// Light red, the colour of a mandatory control while it is empty.
inline QColor ZPColorMandatoryDefault()
{
    return QColor(255, 198, 198);
}

// Makes a box, edit or memo finish its input as if it had lost the focus (a data-aware control writes
// its field); the window base sends it when the window is deactivated.
void SendExitNotification(QWidget* control);
// The event type SendExitNotification delivers.
int ZPExitNotificationEventType();

// Messages of the controls (a field that refuses a typed text, a wrong setting) go to this function;
// without one they show as a message box. Tests and programs without windows set their own.
using ZPControlMessageFunction = std::function<void(const QString& text)>;
void SetZPControlMessageFunction(ZPControlMessageFunction function);
void ShowZPControlError(const QString& text);

// The mandatory rule of one control: remembers the control's normal colour and paints its text area
// (the palette's Base colour) in the mandatory colour while it applies.
class ZPMandatoryRule
{
public:
    bool Mandatory() const { return m_mandatory; }
    void SetMandatory(bool on) { m_mandatory = on; }
    QColor ColorMandatory() const { return m_colorMandatory; }
    void SetColorMandatory(const QColor& color) { m_colorMandatory = color; }
    // The colour shown when the rule does not apply.
    QColor NormalColor(const QWidget& target) const;
    void SetNormalColor(QWidget& target, const QColor& color, bool empty);
    void Apply(QWidget& target, bool empty);

private:
    bool m_mandatory = false;
    QColor m_colorMandatory = ZPColorMandatoryDefault();
    QColor m_normal; // invalid until a colour is remembered or given
};

// The edit with the library's keyboard and mandatory behaviour; base of TZPEdit and the inner edit of
// every box.
class TZPCustomEdit : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPCustomEdit)

public:
    explicit TZPCustomEdit(QWidget* parent = nullptr);
    ~TZPCustomEdit() override;

    bool Mandatory() const { return m_rule.Mandatory(); }
    // Applies the rule at once.
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    // Stored only; it shows at the next change of the text.
    void SetColorMandatory(const QColor& color) { m_rule.SetColorMandatory(color); }
    // The control's own colour of the text area.
    QColor Color() const { return m_rule.NormalColor(*this); }
    void SetColor(const QColor& color);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    void UpdateMandatoryColor();

    // 0 none, 1 back (Shift+Tab), 2 forward (Tab).
    int ExitDirection() const { return m_exitDirection; }
    bool TabPressed() const { return m_tabPressed; }
    bool JustEntered() const { return m_justEntered; }

    ZPNotifyEvent OnChange;
    ZPNotifyEvent OnExit;
    ZPNotifyEvent OnNextCtrl;
    ZPNotifyEvent OnPrevCtrl;
    TKeyExitEvent OnKeyExit;
    // After a paste by keyboard or context menu.
    ZPNotifyEvent OnPaste;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    // Every key-down before the control handles it (Tab included); true swallows the key.
    virtual bool KeyDown(QKeyEvent* e);
    // Leaving the control (or the exit notification): OnExit, OnKeyExit, OnPrevCtrl/OnNextCtrl.
    virtual void DoExit();
    // After every change of the text: the mandatory rule, then OnChange.
    virtual void Change();
    // Runs a step that may fail while the control is left: on failure the control takes the focus
    // back with its text selected and the message is shown; returns false then.
    bool GuardExitStep(const std::function<void()>& step);

private:
    ZPMandatoryRule m_rule;
    bool m_autoSelect = true;
    bool m_tabPressed = false;
    int m_exitDirection = 0;
    bool m_justEntered = false;
};

class TZPBoxButton : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPBoxButton)

public:
    explicit TZPBoxButton(QWidget* parent = nullptr);
};

class TZPCustomBox;

// The options a box publishes as Edit; every change is applied to the inner edit at once.
class TZPCustomEditOptions
{
public:
    explicit TZPCustomEditOptions(TZPCustomBox& owner) : m_owner(owner) {}

    QString Text() const;
    void SetText(const QString& text);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    QFont Font() const;
    void SetFont(const QFont& font);
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    bool Ctl3d() const { return m_ctl3d; } // kept for the forms; no effect on this toolkit
    void SetCtl3d(bool on) { m_ctl3d = on; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    Qt::CursorShape Cursor() const { return m_cursor; }
    void SetCursor(Qt::CursorShape cursor);

private:
    friend class TZPCustomBox;
    void Apply();

    TZPCustomBox& m_owner;
    bool m_readOnly = false;
    QFont m_font;
    bool m_fontSet = false;
    QString m_hint;
    bool m_ctl3d = true;
    bool m_showHint = false;
    int m_maxLength = 0;
    bool m_enabled = true;
    Qt::CursorShape m_cursor = Qt::IBeamCursor;
};

// The options a box publishes as Button; every change is applied to the button at once.
class TZPCustomButtonOptions
{
public:
    explicit TZPCustomButtonOptions(TZPCustomBox& owner) : m_owner(owner) {}

    bool Flat() const { return m_flat; }
    void SetFlat(bool on);
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on);
    QFont Font() const;
    void SetFont(const QFont& font);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool Visible() const { return m_visible; }
    void SetVisible(bool on);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // Empty: the box's default (a button box shows the combo arrow).
    QIcon Glyph() const { return m_glyph; }
    void SetGlyph(const QIcon& glyph);
    TZPPosition Position() const { return m_position; }
    void SetPosition(TZPPosition position);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    int Width() const { return m_width; }
    void SetWidth(int width);
    Qt::CursorShape Cursor() const { return m_cursor; }
    void SetCursor(Qt::CursorShape cursor);

private:
    friend class TZPCustomBox;
    void Apply();

    TZPCustomBox& m_owner;
    bool m_flat = true;
    QString m_hint;
    bool m_showHint = false;
    QFont m_font;
    bool m_fontSet = false;
    bool m_enabled = true;
    bool m_visible = true;
    QString m_caption;
    QIcon m_glyph;
    TZPPosition m_position = TZPPosition::alRight;
    bool m_transparent = true;
    int m_width = 16;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
};

// A control made of an inner edit (which always holds the focus) and a button.
class TZPCustomBox : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPCustomBox)

public:
    explicit TZPCustomBox(QWidget* parent = nullptr);
    ~TZPCustomBox() override;

    TZPCustomEditOptions& Edit() { return m_editOptions; }
    TZPCustomButtonOptions& Button() { return m_buttonOptions; }
    TZPCustomEdit* InnerEdit() const { return m_edit; }
    TZPBoxButton* BoxButton() const { return m_button; }

    QString Text() const;
    void SetText(const QString& text);
    bool Mandatory() const;
    void SetMandatory(bool on);
    QColor ColorMandatory() const;
    void SetColorMandatory(const QColor& color);
    // The box's colour; the text area shows it unless the mandatory rule applies.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    void UpdateMandatoryColor();
    // Presses the button.
    void Click();

    // After every change of the inner edit's text, with the box as sender.
    ZPNotifyEvent OnChange;

protected:
    virtual void ButtonClick(QObject* sender);
    virtual void Change(QObject* sender);
    // After a paste into the inner edit.
    virtual void TextEdited(QObject* sender);
    // The arrow the button shows while it has neither glyph nor caption.
    virtual Qt::ArrowType DefaultArrow() const;
    void ApplyButtonOptions() { m_buttonOptions.Apply(); }
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    friend class TZPCustomEditOptions;
    friend class TZPCustomButtonOptions;
    void PlaceButton();

    TZPCustomEditOptions m_editOptions;
    TZPCustomButtonOptions m_buttonOptions;
    TZPCustomEdit* m_edit = nullptr;
    TZPBoxButton* m_button = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QColor m_color;
};

// A box whose button fires OnButtonClick; base of the combo and lookup boxes. Without a glyph of its
// own the button shows the combo-box arrow.
class TZPButtonBox : public TZPCustomBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPButtonBox)

public:
    explicit TZPButtonBox(QWidget* parent = nullptr);
    ~TZPButtonBox() override;

    // The inner edit's events (their sender is the inner edit).
    const ZPNotifyEvent& OnNextCtrl() const;
    void SetOnNextCtrl(ZPNotifyEvent event);
    const ZPNotifyEvent& OnPrevCtrl() const;
    void SetOnPrevCtrl(ZPNotifyEvent event);
    // Selects the completed part of the inner edit when Full begins with Typed (ignoring case).
    void SelectCompletion(const QString& typed, const QString& full);

    ZPNotifyEvent OnButtonClick;

protected:
    void ButtonClick(QObject* sender) override;
    Qt::ArrowType DefaultArrow() const override;
};

// The drop-down list of the combo boxes.
class TZPCustomListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPCustomListBox)

public:
    explicit TZPCustomListBox(QWidget* parent = nullptr);
    ~TZPCustomListBox() override;

    // The text of the selected item, empty when none.
    QString SelectedText() const;
    void SelectNext();
    void SelectPrior();

    // After every mouse-button release on the list.
    ZPNotifyEvent OnMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
