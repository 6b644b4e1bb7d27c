/*
 * Ties check boxes, radio buttons and check lists to data fields through a field data link, and
 * colours them by their state. The link's OnDataChange sets the widget from the field; in the
 * other direction, input asks the link for edit mode and the value is then written at once or, for
 * a clicked check box, when the focus leaves. Bound widgets own their link and clear its callbacks
 * when they are destroyed. The check list raises a busy flag around its own changes, because its
 * item and text signals do not tell a reload from input.
 */
#include "components/edits/ZPCheckComponents.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/edits/ZPEditComponents.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

// The ";"-separated entries of ValueChecked or ValueUnchecked, trimmed; empty entries match nothing.
QStringList ValueEntries(const QString& values)
{
    QStringList out;
    for (const QString& e : values.split(u';')) {
        const QString t = e.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

QString FirstValueEntry(const QString& values)
{
    // This is the entry that gets written, while all entries are matched on reading: with "J;Ja"
    // both texts check the box, but checking it writes "J". split gives at least one part, so
    // first() also holds for an empty string.
    return values.split(u';').first().trimmed();
}

bool MatchesEntry(const QString& text, const QString& values)
{
    // Case is ignored, but the field's text is not trimmed as the entries are.
    for (const QString& e : ValueEntries(values))
        if (text.compare(e, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Puts the data set into edit; a refusal (a read-only data set, a locked record) shows its message.
bool EditThroughLink(TZPFieldDataLink& link)
{
    try {
        // A false result without an exception is passed on silently; only a thrown error shows a
        // message.
        return link.Edit();
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
        return false;
    }
}

void WriteGuarded(const std::function<void()>& write)
{
    // The callers run inside Qt event handlers and slots, and an exception must not travel through
    // Qt's event loop.
    try {
        write();
    } catch (const std::exception& e) {
        ShowZPControlError(zpcontrols::ExceptionText(e));
    }
}

// Leaving the control for another one of the window (not for a pop-up or another window).
bool LeavesControl(const QFocusEvent& e)
{
    // With either reason the focus normally comes back to the control, so pending input is not
    // written yet.
    return e.reason() != Qt::ActiveWindowFocusReason && e.reason() != Qt::PopupFocusReason;
}

bool MoveFocusOnKeypadEnter(QWidget& w, QKeyEvent* e)
{
    // True means the key is used up and must not go on to the base class. sendEvent delivers
    // before it returns, so the Tab event can live on the stack.
    if (!zpcontrols::IsKeypadEnter(*e)) return false;
    QKeyEvent tab = zpcontrols::TabFromKeypadEnter(*e);
    QApplication::sendEvent(&w, &tab);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------- ZPBackgroundRule

void ZPBackgroundRule::Apply(QWidget& target, bool noAnswer)
{
    const bool on = m_mandatory && noAnswer;
    // Acting only on a change matters: a second switch-on would save the mandatory colour as the
    // normal one, and it could not be undone.
    if (on == m_switched) return;
    // Buttons fill their background from the button role, other widgets from the window role.
    const QPalette::ColorRole role = target.backgroundRole();
    QPalette p = target.palette();
    if (on) {
        m_normal = p.color(role);
        m_normalAutoFill = target.autoFillBackground();
        p.setColor(role, m_color);
        target.setAutoFillBackground(true);
    } else {
        // Only this one role is put back into the current palette, so caption colours set in the
        // meantime survive.
        p.setColor(role, m_normal);
        target.setAutoFillBackground(m_normalAutoFill);
    }
    target.setPalette(p);
    m_switched = on;
}

// ---------------------------------------------------------------------------------- ZPCaptionColors

ZPCaptionColors::ZPCaptionColors()
    : checked(QApplication::palette().color(QPalette::WindowText)), unchecked(QColor(0x80, 0x80, 0x80))
{
}

void ZPCaptionColors::Apply(QWidget& target, bool isChecked) const
{
    const QColor c = isChecked ? checked : unchecked;
    QPalette p = target.palette();
    // Leaving early spares the widget a palette change and repaint when the colours already fit.
    if (p.color(QPalette::WindowText) == c && p.color(QPalette::ButtonText) == c) return;
    p.setColor(QPalette::WindowText, c);
    // Styles may draw a caption from either role, so both get the colour.
    p.setColor(QPalette::ButtonText, c);
    target.setPalette(p);
}

// ------------------------------------------------------------------------------------ ZPCheckBoxLook

ZPCheckBoxLook::ZPCheckBoxLook(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this] { StateSet(); });
    // stateChanged reports changes only, so the initial state is coloured here.
    StateSet();
}

void ZPCheckBoxLook::SetMandatory(bool on)
{
    m_rule.SetMandatory(on);
    StateSet();
}

void ZPCheckBoxLook::SetColorChecked(const QColor& color)
{
    m_colors.checked = color;
    StateSet();
}

void ZPCheckBoxLook::SetColorUnChecked(const QColor& color)
{
    m_colors.unchecked = color;
    StateSet();
}

void ZPCheckBoxLook::StateSet()
{
    m_colors.Apply(*this, checkState() == Qt::Checked);
    // The grey state is what counts as no answer; an unchecked box is an answer.
    m_rule.Apply(*this, checkState() == Qt::PartiallyChecked);
}

// --------------------------------------------------------------------------------------- TZPCheckBox

TZPCheckBox::TZPCheckBox(QWidget* parent) : TZPCheckBox(QString(), parent) {}

TZPCheckBox::TZPCheckBox(const QString& caption, QWidget* parent) : ZPCheckBoxLook(caption, parent) {}

TZPCheckBox::~TZPCheckBox() = default;

void TZPCheckBox::keyPressEvent(QKeyEvent* e)
{
    if (MoveFocusOnKeypadEnter(*this, e)) return;
    QCheckBox::keyPressEvent(e);
}

// --------------------------------------------------------------------------------- TZPCustomCheckBox

TZPCustomCheckBox::TZPCustomCheckBox(QWidget* parent)
    : TZPCustomCheckBox(std::make_unique<TZPFieldDataLink>(), parent)
{
}

// Derived boxes hand in their own kind of link here. The box owns it from then on.
TZPCustomCheckBox::TZPCustomCheckBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : ZPCheckBoxLook(QString(), parent), m_link(std::move(link)), m_valueChecked(QStringLiteral("Wahr")),
      m_valueUnchecked(QStringLiteral("Falsch"))
{
    m_link->SetControl(this);
    Bind();
}

TZPCustomCheckBox::~TZPCustomCheckBox()
{
    // The callbacks capture this, and the link is destroyed only after this body has run. Clearing
    // them keeps a late notification from reaching a half-destroyed box.
    m_link->OnDataChange = nullptr;
    m_link->OnUpdateData = nullptr;
    m_link->OnFocusControl = nullptr;
}

void TZPCustomCheckBox::Bind()
{
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnUpdateData = [this] { UpdateField(); };
    m_link->OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
}

data::DataSource* TZPCustomCheckBox::DataSource() const
{
    return m_link->DataSource();
}

void TZPCustomCheckBox::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
}

QString TZPCustomCheckBox::DataField() const
{
    return m_link->FieldName();
}

void TZPCustomCheckBox::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPCustomCheckBox::Field() const
{
    return m_link->Field();
}

bool TZPCustomCheckBox::ReadOnly() const
{
    return m_link->ReadOnly();
}

void TZPCustomCheckBox::SetReadOnly(bool on)
{
    m_link->SetReadOnly(on);
}

void TZPCustomCheckBox::SetValueChecked(const QString& value)
{
    m_valueChecked = value;
    // New entries can change what the unchanged field text stands for, so the state is worked out
    // again.
    DataChange();
}

void TZPCustomCheckBox::SetValueUnchecked(const QString& value)
{
    m_valueUnchecked = value;
    DataChange();
}

Qt::CheckState TZPCustomCheckBox::FieldState(const QVariant& value, bool isNull) const
{
    const data::Field* f = m_link->Field();
    // Without a field the box is unchecked even when grey is allowed.
    if (!f) return Qt::Unchecked;
    if (isNull) return AllowGrayed() ? Qt::PartiallyChecked : Qt::Unchecked;
    if (f->DataType() == data::FieldType::Boolean) return value.toBool() ? Qt::Checked : Qt::Unchecked;
    const QString text = TStringFields::ValueText(value);
    // The checked entries are tested first, so a text found in both lists checks the box. With the
    // default "Wahr", a field text "wahr" checks it too; a text in neither list gives grey if
    // allowed, else unchecked.
    if (MatchesEntry(text, m_valueChecked)) return Qt::Checked;
    if (MatchesEntry(text, m_valueUnchecked)) return Qt::Unchecked;
    return AllowGrayed() ? Qt::PartiallyChecked : Qt::Unchecked;
}

void TZPCustomCheckBox::DataChange()
{
    m_loading = true;
    const QVariant v = m_link->GetValue();
    // setCheckState does not go through nextCheckState, so a reload does not ask the link for edit
    // mode.
    setCheckState(FieldState(v, v.isNull()));
    m_loading = false;
}

void TZPCustomCheckBox::PaintCopy(QPainter& painter, const QRect& rect, const QVariant& value) const
{
    // Draws the box as it would look for the given value, without touching its own state, so one
    // box can paint the values of other records.
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = rect;
    opt.text = text();
    // The copy must not show the focus of the live box. The state bits are cleared so that exactly
    // one of them is set below.
    opt.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
    const Qt::CheckState s = FieldState(value, value.isNull());
    opt.state |= s == Qt::Checked            ? QStyle::State_On
                 : s == Qt::PartiallyChecked ? QStyle::State_NoChange
                                             : QStyle::State_Off;
    const QColor caption = s == Qt::Checked ? CaptionColors().checked : CaptionColors().unchecked;
    opt.palette.setColor(QPalette::WindowText, caption);
    opt.palette.setColor(QPalette::ButtonText, caption);
    // The background rule changes only the widget's own palette, so the mandatory colour is filled
    // in by hand, and before the box is drawn or it would cover it.
    if (Mandatory() && s == Qt::PartiallyChecked) painter.fillRect(rect, ColorMandatory());
    style()->drawControl(QStyle::CE_CheckBox, &opt, &painter, this);
}

void TZPCustomCheckBox::UpdateField()
{
    data::Field* f = m_link->Field();
    if (!f) return;
    // Grey is written as null, a Boolean field takes the state itself, and other fields take the
    // first entry of the matching list.
    if (checkState() == Qt::PartiallyChecked) {
        m_link->SetValue(QVariant());
    } else if (f->DataType() == data::FieldType::Boolean) {
        m_link->SetValue(isChecked());
    } else if (isChecked()) {
        // The two empty lists differ: checking with an empty ValueChecked leaves the field alone,
        // while unchecking with an empty ValueUnchecked writes null.
        if (!m_valueChecked.isEmpty()) f->SetText(FirstValueEntry(m_valueChecked));
    } else if (!m_valueUnchecked.isEmpty()) {
        f->SetText(FirstValueEntry(m_valueUnchecked));
    } else {
        m_link->SetValue(QVariant());
    }
}

void TZPCustomCheckBox::nextCheckState()
{
    // Edit mode comes first because entering it can reload the box from the record; the switch
    // must then start from the reloaded state.
    if (!EditThroughLink(*m_link)) return;
    switch (checkState()) {
    case Qt::Unchecked:
        setCheckState(Qt::Checked);
        break;
    case Qt::Checked:
        // Grey comes after checked here, whereas Qt's own order goes from unchecked to grey.
        setCheckState(AllowGrayed() ? Qt::PartiallyChecked : Qt::Unchecked);
        break;
    case Qt::PartiallyChecked:
        setCheckState(Qt::Unchecked);
        break;
    }
    // This only marks the input as pending. The field is written by UpdateField when the link
    // updates the record, as Exit has it do.
    m_link->SetModified();
}

void TZPCustomCheckBox::Check()
{
    if (!EditThroughLink(*m_link)) return;
    setCheckState(Qt::Checked);
    // Unlike a click, a change by the program is written at once and does not wait for the focus
    // to leave.
    WriteGuarded([this] { UpdateField(); });
}

void TZPCustomCheckBox::UnCheck()
{
    if (!EditThroughLink(*m_link)) return;
    setCheckState(Qt::Unchecked);
    WriteGuarded([this] { UpdateField(); });
}

void TZPCustomCheckBox::keyPressEvent(QKeyEvent* e)
{
    if (MoveFocusOnKeypadEnter(*this, e)) return;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Pending input is dropped. The key is used up here, so it does not go on to a surrounding
        // dialog.
        m_link->Reset();
        return;
    case Qt::Key_Space:
    case Qt::Key_Backspace:
        // Qt toggles on the release of the space bar, so edit mode already begins with the press;
        // a refusal stops the toggle again in nextCheckState.
        EditThroughLink(*m_link);
        break;
    default:
        break;
    }
    QCheckBox::keyPressEvent(e);
}

void TZPCustomCheckBox::Exit()
{
    zpcontrols::GuardExitStep(this, [this] { m_link->UpdateRecord(); });
}

void TZPCustomCheckBox::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    if (LeavesControl(*e)) Exit();
}

bool TZPCustomCheckBox::event(QEvent* e)
{
    // The exit step can also be asked for by an event, without a change of focus.
    if (e->type() == ZPExitNotificationEventType()) {
        Exit();
        return true;
    }
    return QCheckBox::event(e);
}

// ------------------------------------------------------------------------- TZPDBCheckBox, TZPSFCheckBox

TZPDBCheckBox::TZPDBCheckBox(QWidget* parent) : TZPCustomCheckBox(parent) {}

TZPDBCheckBox::~TZPDBCheckBox() = default;

// The cast holds because this constructor itself hands the base a link of that type. m_sfLink is a
// second pointer to the link the base owns.
TZPSFCheckBox::TZPSFCheckBox(QWidget* parent)
    : TZPCustomCheckBox(std::make_unique<TZPStringFieldDataLink>(), parent),
      m_sfLink(static_cast<TZPStringFieldDataLink*>(&DataLink()))
{
}

TZPSFCheckBox::~TZPSFCheckBox() = default;

QString TZPSFCheckBox::StringFieldName() const
{
    return m_sfLink->StringFieldName();
}

void TZPSFCheckBox::SetStringFieldName(const QString& name)
{
    m_sfLink->SetStringFieldName(name);
    DataChange();
}

void TZPSFCheckBox::UpdateField()
{
    QString text;
    // Grey leaves the text empty, so it is stored as an empty string and not as null.
    if (checkState() != Qt::PartiallyChecked)
        text = FirstValueEntry(isChecked() ? ValueChecked() : ValueUnchecked());
    m_sfLink->SetAsString(text);
}

// ------------------------------------------------------------------------------------ TZPRadioButton

TZPRadioButton::TZPRadioButton(QWidget* parent) : TZPRadioButton(QString(), parent) {}

TZPRadioButton::TZPRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    connect(this, &QRadioButton::toggled, this, [this] { StateSet(); });
    // toggled reports changes only, so the initial colours are set directly.
    m_colors.Apply(*this, isChecked());
}

TZPRadioButton::~TZPRadioButton() = default;

void TZPRadioButton::SetColorChecked(const QColor& color)
{
    m_colors.checked = color;
    StateSet();
}

void TZPRadioButton::SetColorUnChecked(const QColor& color)
{
    m_colors.unchecked = color;
    StateSet();
}

void TZPRadioButton::StateSet()
{
    m_colors.Apply(*this, isChecked());
}

void TZPRadioButton::SetCheckedState(bool on)
{
    if (on == isChecked()) return;
    const bool exclusive = autoExclusive();
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is off
    // during the change. Siblings are not unchecked in that time either.
    setAutoExclusive(false);
    setChecked(on);
    setAutoExclusive(exclusive);
}

void TZPRadioButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The return matters: Qt treats a double click as another press by default, which would select
    // a data-bound button again after its value was cleared.
    if (e->button() == Qt::LeftButton && isChecked() && m_enableUncheck) {
        SetCheckedState(false);
        ClearValue();
        return;
    }
    QRadioButton::mouseDoubleClickEvent(e);
}

void TZPRadioButton::keyPressEvent(QKeyEvent* e)
{
    if (MoveFocusOnKeypadEnter(*this, e)) return;
    QRadioButton::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------- TZPDBRadioButton

TZPDBRadioButton::TZPDBRadioButton(QWidget* parent)
    : TZPDBRadioButton(std::make_unique<TZPFieldDataLink>(), parent)
{
}

TZPDBRadioButton::TZPDBRadioButton(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPRadioButton(parent), m_link(std::move(link))
{
    m_link->SetControl(this);
    // Buttons on one column stand for its values; the field alone decides which one is checked.
    setAutoExclusive(false);
    Bind();
}

TZPDBRadioButton::~TZPDBRadioButton()
{
    m_link->OnDataChange = nullptr;
    m_link->OnFocusControl = nullptr;
}

void TZPDBRadioButton::Bind()
{
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
}

void TZPDBRadioButton::SetMandatory(bool on)
{
    m_rule.SetMandatory(on);
    StateSet();
}

void TZPDBRadioButton::SetColorMandatory(const QColor& color)
{
    m_rule.SetColorMandatory(color);
}

data::DataSource* TZPDBRadioButton::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBRadioButton::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
    if (source) DataChange();
}

QString TZPDBRadioButton::DataField() const
{
    return m_link->FieldName();
}

void TZPDBRadioButton::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
    DataChange();
}

data::Field* TZPDBRadioButton::Field() const
{
    return m_link->Field();
}

void TZPDBRadioButton::SetAssignedValue(const QString& value)
{
    m_assignedValue = value;
    DataChange();
}

void TZPDBRadioButton::DataChange()
{
    // Without a field there is nothing to compare, and the button keeps its state.
    if (!m_link->Field()) return;
    // The comparison is exact, including case, unlike the entries of the check boxes.
    SetCheckedState(TStringFields::ValueText(m_link->GetValue()) == m_assignedValue);
    // SetCheckedState emits nothing when the state stays the same, but the background may still
    // have to change: if the field goes from "B" to null, a button for "A" stays unchecked yet
    // must take the mandatory colour.
    StateSet();
}

void TZPDBRadioButton::StateSet()
{
    TZPRadioButton::StateSet();
    // The rule asks the field and not the button, so a button that is merely unchecked is not
    // marked while another value is stored.
    m_rule.Apply(*this, m_link->Field() && m_link->GetValue().isNull());
}

void TZPDBRadioButton::SetFieldValue(const QVariant& value)
{
    // Failure is shown but not returned; callers that have changed the button call DataChange
    // afterwards.
    if (!EditThroughLink(*m_link)) return;
    WriteGuarded([&] { m_link->SetValue(value); });
}

void TZPDBRadioButton::Select()
{
    // The click shows at once. Should entering edit mode reset the button, nothing is lost,
    // because the assigned value is written and not the button's state.
    SetCheckedState(true);
    SetFieldValue(m_assignedValue);
    // A refused write leaves the button as the field says.
    DataChange();
}

void TZPDBRadioButton::Check()
{
    SetFieldValue(m_assignedValue);
}

void TZPDBRadioButton::ClearValue()
{
    SetFieldValue(QVariant());
    DataChange();
}

void TZPDBRadioButton::nextCheckState()
{
    // The button's own click does not change its state: the press and the field do.
}

void TZPDBRadioButton::mousePressEvent(QMouseEvent* e)
{
    // Selecting before the base class sees the press means the field is already written when the
    // button's pressed and clicked signals go out.
    if (e->button() == Qt::LeftButton) Select();
    TZPRadioButton::mousePressEvent(e);
}

void TZPDBRadioButton::keyPressEvent(QKeyEvent* e)
{
    // A held space bar selects once. The press is kept from the base class, which would otherwise
    // start a click of its own.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        Select();
        return;
    }
    TZPRadioButton::keyPressEvent(e);
}

TZPSFRadioButton::TZPSFRadioButton(QWidget* parent)
    : TZPDBRadioButton(std::make_unique<TZPStringFieldDataLink>(), parent),
      m_sfLink(static_cast<TZPStringFieldDataLink*>(&DataLink()))
{
}

TZPSFRadioButton::~TZPSFRadioButton() = default;

QString TZPSFRadioButton::StringFieldName() const
{
    return m_sfLink->StringFieldName();
}

void TZPSFRadioButton::SetStringFieldName(const QString& name)
{
    m_sfLink->SetStringFieldName(name);
    DataChange();
}

void TZPSFRadioButton::DataChange()
{
    // Without a string field name there is no value to compare, so the button is left as it is.
    if (!m_sfLink || m_sfLink->StringFieldName().isEmpty()) return;
    TZPDBRadioButton::DataChange();
}

// --------------------------------------------------------------------------------------- TZPRadioBox

TZPRadioBox::TZPRadioBox(QWidget* parent) : QGroupBox(parent)
{
    // Giving this as the parent installs the layout, which SetItems later finds through layout().
    new QVBoxLayout(this);
    // Without tracking, Qt reports moves only while a mouse button is held, and OnMouseMove would
    // miss the rest.
    setMouseTracking(true);
}

TZPRadioBox::~TZPRadioBox() = default;

void TZPRadioBox::SetItems(const QStringList& items)
{
    // Deleting the buttons also takes them out of the layout and ends their connections. The
    // earlier choice goes with them, so ItemIndex is -1 until a new one is made.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, this);
        layout()->addWidget(b);
        // clicked is not emitted by setChecked, so SetItemIndex does not cause an OnClick.
        connect(b, &QRadioButton::clicked, this, [this] {
            if (OnClick) OnClick(this);
        });
        m_buttons << b;
    }
}

int TZPRadioBox::ItemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked()) return i;
    return -1;
}

void TZPRadioBox::SetItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons[index]->setChecked(true);
        return;
    }
    // An index out of range, such as -1, clears the choice. Exclusiveness has to be off for that,
    // or Qt would keep the button checked.
    if (const int current = ItemIndex(); current >= 0) {
        m_buttons[current]->setAutoExclusive(false);
        m_buttons[current]->setChecked(false);
        m_buttons[current]->setAutoExclusive(true);
    }
}

QRadioButton* TZPRadioBox::Button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void TZPRadioBox::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove)
        OnMouseMove(this, e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
    QGroupBox::mouseMoveEvent(e);
}

// --------------------------------------------------------------------------------- TZPDBCheckListBox

TZPDBCheckListBox::TZPDBCheckListBox(QWidget* parent)
    : TZPDBCheckListBox(std::make_unique<TZPFieldDataLink>(), parent)
{
}

TZPDBCheckListBox::TZPDBCheckListBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : QListWidget(parent), m_link(std::move(link))
{
    m_link->SetControl(this);
    setFrameShape(QFrame::StyledPanel);
    Bind();
}

TZPDBCheckListBox::~TZPDBCheckListBox()
{
    // The edit is a separate control that can outlive the list, so its signal is cut before the
    // list comes apart.
    disconnect(m_editConnection);
    m_link->OnDataChange = nullptr;
    m_link->OnUpdateData = nullptr;
}

void TZPDBCheckListBox::Bind()
{
    m_link->OnDataChange = [this] { ShowField(); };
    m_link->OnUpdateData = [this] { UpdateData(); };
    // itemChanged also fires when the program sets a check state, so code that does so must hold
    // m_busy.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ItemChanged(item); });
}

data::DataSource* TZPDBCheckListBox::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBCheckListBox::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
}

QString TZPDBCheckListBox::DataField() const
{
    return m_link->FieldName();
}

void TZPDBCheckListBox::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPDBCheckListBox::Field() const
{
    return m_link->Field();
}

void TZPDBCheckListBox::SetKeys(const QStringList& keys)
{
    m_keys = keys;
    ShowField();
}

TZPEdit* TZPDBCheckListBox::EditControl() const
{
    return m_edit.data();
}

void TZPDBCheckListBox::SetEditControl(TZPEdit* edit)
{
    // The old connection goes first, so that only the current edit's text reaches the field.
    disconnect(m_editConnection);
    m_edit = edit;
    if (edit) m_editConnection = connect(edit, &QLineEdit::textChanged, this, [this] { EditChanged(); });
    ShowField();
}

void TZPDBCheckListBox::SetMandatory(bool on)
{
    m_rule.SetMandatory(on);
    ApplyMandatory();
}

QListWidgetItem* TZPDBCheckListBox::AddItem(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The earlier value is put back instead of false, so that adding an item inside a guarded step
    // does not lift the outer guard. The new item stays unchecked until the next ShowField.
    const bool busy = std::exchange(m_busy, true);
    item->setCheckState(Qt::Unchecked);
    addItem(item);
    m_busy = busy;
    return item;
}

QString TZPDBCheckListBox::Key(int index) const
{
    // The key list may be shorter than the item list: with keys "A" and "B", the third item is
    // stored under its own caption.
    if (index < m_keys.size()) return m_keys[index];
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

Qt::CheckState TZPDBCheckListBox::State(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->checkState() : Qt::Unchecked;
}

void TZPDBCheckListBox::ApplyMandatory()
{
    // An empty text counts as no answer just as null does, so a list with nothing checked is
    // marked too.
    m_rule.Apply(*this, m_link->AsString().isEmpty());
    viewport()->update();
}

void TZPDBCheckListBox::ShowField()
{
    // Writing the field can send a change notice back here. Reloading at that point would
    // overwrite the items while UpdateData is still reading them.
    if (m_busy) return;
    m_busy = true;
    if (m_edit) m_edit->hide();
    const int n = count();
    auto setAll = [&](Qt::CheckState s) {
        for (int i = 0; i < n; ++i)
            item(i)->setCheckState(s);
    };
    if (!m_link->Field()) {
        // Without a field all items turn grey, whether grey is allowed or not.
        setAll(Qt::PartiallyChecked);
    } else if (m_link->GetValue().isNull()) {
        setAll(m_allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        if (m_edit) m_edit->clear();
    } else {
        // The ";"-ended entries of the text and where the text goes on after each.
        const QString text = m_link->AsString();
        // In "A;B;free" the entries are "A" and "B", going on at 2 and 4. The tail "free" has no
        // ";" and is no entry; if "B" is the key of the last item, the edit gets the text from 4
        // on.
        QStringList entries;
        QList<qsizetype> after;
        qsizetype start = 0;
        for (qsizetype semi = text.indexOf(u';'); semi >= 0; semi = text.indexOf(u';', start)) {
            entries << text.mid(start, semi - start);
            after << semi + 1;
            start = semi + 1;
        }
        for (int i = 0; i < n; ++i) {
            // Whole entries are compared, so the key "A" is not found in "AB;". Of duplicate
            // entries the first one counts.
            const qsizetype at = entries.indexOf(Key(i));
            item(i)->setCheckState(at >= 0 ? Qt::Checked : Qt::Unchecked);
            // The edit belongs to the last item and holds whatever follows its entry, further ";"
            // included.
            if (m_edit && i == n - 1) {
                m_edit->setText(at >= 0 ? text.mid(after[at]) : QString());
                // On a hidden list the edit stays hidden as well; showEvent runs ShowField again
                // to bring it back.
                m_edit->setVisible(at >= 0 && isVisible());
            }
        }
    }
    m_busy = false;
    ApplyMandatory();
}

void TZPDBCheckListBox::UpdateData()
{
    if (m_busy) return;
    m_busy = true;
    const int n = count();
    try {
        // The first item speaks for the whole list, since ShowField greys all items together. Grey
        // is stored as null.
        if (n > 0 && item(0)->checkState() == Qt::PartiallyChecked) {
            m_link->SetValue(QVariant());
        } else {
            QString text;
            for (int i = 0; i < n; ++i) {
                const bool on = item(i)->checkState() == Qt::Checked;
                // Builds the form ShowField reads: with "A" and "B" checked and "free" in the
                // edit, the text is "A;B;free". The free text has to come last, which is why it
                // hangs on the last item.
                if (on) text += Key(i) + u';';
                if (m_edit && i == n - 1) {
                    m_edit->setVisible(on && isVisible());
                    if (on)
                        text += m_edit->text();
                    else
                        m_edit->clear();
                }
            }
            m_link->SetAsString(text);
        }
    } catch (...) {
        // Without this reset a failed write would leave the list deaf to all later clicks and
        // reloads.
        m_busy = false;
        throw;
    }
    m_busy = false;
    ApplyMandatory();
}

void TZPDBCheckListBox::ItemChanged(QListWidgetItem*)
{
    if (m_busy) return;
    // Going into edit re-reads the record; the user's click must survive it.
    QList<Qt::CheckState> states;
    for (int i = 0; i < count(); ++i)
        states << item(i)->checkState();
    if (!EditThroughLink(*m_link)) {
        // The click has already changed the item, so a refusal has to bring back what the field
        // says.
        ShowField();
        return;
    }
    m_busy = true;
    for (int i = 0; i < count() && i < states.size(); ++i)
        item(i)->setCheckState(states[i]);
    // The flag must be down before the write, because UpdateData returns at once while it is up.
    m_busy = false;
    WriteGuarded([this] { UpdateData(); });
}

void TZPDBCheckListBox::EditChanged()
{
    // A change while the edit is hidden does not come from typing and is not written.
    if (m_busy || !m_edit || !m_edit->isVisible()) return;
    const QString typed = m_edit->text();
    // Entering edit mode can run ShowField, which replaces the edit's text; text and cursor are
    // kept so that the keystroke is not lost.
    const int cursor = m_edit->cursorPosition();
    if (!EditThroughLink(*m_link)) return;
    if (m_edit->text() != typed) {
        m_busy = true;
        m_edit->setText(typed);
        m_edit->setCursorPosition(cursor);
        // The reload hides the edit when the stored text lacks the last item's key.
        m_edit->setVisible(true);
        m_busy = false;
    }
    WriteGuarded([this] { UpdateData(); });
}

void TZPDBCheckListBox::showEvent(QShowEvent* e)
{
    QListWidget::showEvent(e);
    // Only the edit depends on whether the list is visible, so without one no reload is needed.
    if (m_edit) ShowField();
}

void TZPDBCheckListBox::hideEvent(QHideEvent* e)
{
    QListWidget::hideEvent(e);
    // The edit is a control of its own and would otherwise stay on screen after the list is gone.
    if (m_edit) m_edit->hide();
}

void TZPDBCheckListBox::keyPressEvent(QKeyEvent* e)
{
    if (MoveFocusOnKeypadEnter(*this, e)) return;
    QListWidget::keyPressEvent(e);
}

TZPSFCheckListBox::TZPSFCheckListBox(QWidget* parent)
    : TZPDBCheckListBox(std::make_unique<TZPStringFieldDataLink>(), parent),
      m_sfLink(static_cast<TZPStringFieldDataLink*>(&DataLink()))
{
}

TZPSFCheckListBox::~TZPSFCheckListBox() = default;

QString TZPSFCheckListBox::StringFieldName() const
{
    return m_sfLink->StringFieldName();
}

void TZPSFCheckListBox::SetStringFieldName(const QString& name)
{
    m_sfLink->SetStringFieldName(name);
    // Another string field means another text, so the check marks are read again.
    ShowField();
}
