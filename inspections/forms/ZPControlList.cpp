/*
 * Keeps the controls of a form page and moves their values between the widgets and the callbacks
 * the page supplies; it knows no data set itself. AddControl records the design geometry, lets
 * OnAddControl name the field and hooks the control's exit. Loading asks OnGetValue in up to two
 * passes, storing hands values to OnSetValue group by group, and leaving a control runs OnValidate
 * and, if its message changed, rebuilds the error list. OnAddControl must be set before controls
 * are added, as names and groups are taken then. Controls are plain pointers that the list does
 * not delete.
 */
#include "inspections/forms/ZPControlList.h"

#include "components/controls/TabOrder.h"
#include "components/controls/ZPCustomBox.h"
#include "components/edits/DateEdit.h"
#include "components/edits/PCheck.h"
#include "components/lookups/ZPLookupComponents.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTime>

namespace {

// Text of a date field with nothing typed in. It is compared untrimmed, because trimming would
// strip the leading blanks and the texts would differ.
const QString kEmptyDate = QStringLiteral("  .  .");

// The installed exit handler of a control, or nullptr for kinds that get none.
TZPControlEvent* ExitEventOf(QWidget* control)
{
    // The pointer leads into the control itself, so a caller can save and replace the handler in
    // place, but only while the control exists. For a box the event sits on its inner edit.
    if (auto* box = qobject_cast<TZPCustomBox*>(control)) return &box->InnerEdit()->OnExit;
    if (auto* date = qobject_cast<TExCustomDateEdit*>(control)) return &date->OnExit;
    if (auto* check = qobject_cast<TPCheck*>(control)) return &check->OnExit;
    if (auto* edit = qobject_cast<TZPCustomEdit*>(control)) return &edit->OnExit;
    return nullptr;
}

// Each check box of a group returns the value of the one that is checked: with A and B in a group
// and B checked, asking A also gives B's value. With none checked the result is an empty string.
QString CheckedValueOfGroup(const TPCheck* check)
{
    if (!check->parentWidget()) return check->isChecked() ? check->ValueChecked : QString();
    for (const TPCheck* sibling : check->parentWidget()->findChildren<TPCheck*>(Qt::FindDirectChildrenOnly))
        if (sibling->GroupIndex == check->GroupIndex && sibling->isChecked()) return sibling->ValueChecked;
    return QString();
}

// A control without focus, such as a label, has no place in the typing order and counts as coming
// after. With tabOrder 5, a focusable control at 5 keeps its content and one at 6 is taken.
bool AfterTabOrder(const QWidget* control, int tabOrder)
{
    return control->focusPolicy() == Qt::NoFocus || TabOrderOf(control) > tabOrder;
}

// Without an error the colours come from the application's default palette, not from what the
// control had before. The font flag is off for check boxes, whose text colour stays as it is.
void Recolor(QWidget* control, bool error, bool font)
{
    QPalette palette = control->palette();
    const QPalette standard;
    palette.setColor(QPalette::Base, error ? QColor(Qt::yellow) : standard.color(QPalette::Base));
    palette.setColor(QPalette::Window, error ? QColor(Qt::yellow) : standard.color(QPalette::Window));
    if (font) {
        const QColor text = error ? QColor(Qt::red) : standard.color(QPalette::WindowText);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
    }
    control->setAutoFillBackground(error || control->autoFillBackground());
    control->setPalette(palette);
}

} // namespace

void TZPControlProp::SetError(bool error)
{
    // Saves repainting when the state is unchanged. ErrorText is not touched here, so the caller
    // has to keep it in step.
    if (Error == error) return;
    Error = error;
    if (!Control) return;
    // The inner edit has its own palette, so the box and its edit are both coloured.
    if (auto* box = qobject_cast<TZPCustomBox*>(Control)) Recolor(box->InnerEdit(), error, true);
    Recolor(Control, error, !qobject_cast<TPCheck*>(Control));
    // Hiding and showing forces a full redraw in the restored colours. A control that is not
    // visible is left out, as show() would make it appear.
    if (!error && Control->isVisible()) {
        Control->hide();
        Control->show();
    }
}

TZPControlList::TZPControlList() = default;
TZPControlList::~TZPControlList() = default;

QVariant TZPControlList::GetControlValue(QWidget* control)
{
    if (auto* time = qobject_cast<TZPTimeComboBox*>(control)) {
        const QTime t = time->GetTime();
        // The day is only a carrier for the time; SetControlValue takes just the time part back.
        return t.isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), t)) : QVariant();
    }
    if (auto* combo = qobject_cast<TZPComboButtonBox*>(control)) return combo->Text();
    if (auto* date = qobject_cast<TExCustomDateEdit*>(control)) {
        const QString text = date->text();
        if (text.trimmed().isEmpty() || text == kEmptyDate) return {};
        // Text that is no real day, such as 31.02.2024, gives a null value, the same as an empty
        // field.
        const QDate day = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        return day.isValid() ? QVariant(day) : QVariant();
    }
    if (auto* check = qobject_cast<TPCheck*>(control)) {
        // A GroupIndex above 0 makes the box one choice of several; otherwise it answers for
        // itself with one of its three values.
        if (check->GroupIndex > 0) return CheckedValueOfGroup(check);
        if (check->checkState() == Qt::Checked) return check->ValueChecked;
        if (check->checkState() == Qt::PartiallyChecked) return check->ValueGrayed;
        return check->ValueUnchecked;
    }
    // Only a plain QLabel yields its text; a class derived from it with its own meta-object gives
    // null, though SetControlValue does write to it.
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->metaObject() == &QLabel::staticMetaObject ? QVariant(label->text()) : QVariant();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(control)) return rich->toPlainText();
    return {};
}

void TZPControlList::SetControlValue(QWidget* control, const QVariant& value)
{
    if (auto* time = qobject_cast<TZPTimeComboBox*>(control)) {
        time->SetTime(value.isValid() ? value.toDateTime().time() : QTime());
    } else if (auto* combo = qobject_cast<TZPComboButtonBox*>(control)) {
        // A day shows in the short German form a date look-up searches for.
        combo->SetText(value.typeId() == QMetaType::QDate
                           ? value.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                           : value.toString());
    } else if (auto* date = qobject_cast<TExCustomDateEdit*>(control)) {
        // A null value shows the empty mask, and a string is shown as it is, without a check that
        // it is a date.
        if (!value.isValid() || value.isNull())
            date->setText(kEmptyDate);
        else if (value.typeId() == QMetaType::QString)
            date->setText(value.toString());
        else
            date->setText(value.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    } else if (auto* check = qobject_cast<TPCheck*>(control)) {
        // A value that is neither of the two known ones shows as grayed if the box allows that,
        // otherwise as unchecked. In a group, each box compares the same value with its own
        // ValueChecked.
        const QString text = value.toString();
        if (text == check->ValueChecked)
            check->setCheckState(Qt::Checked);
        else if (text == check->ValueUnchecked || !check->AllowGrayed())
            check->setCheckState(Qt::Unchecked);
        else
            check->setCheckState(Qt::PartiallyChecked);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value.toString());
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value.toString());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(value.toString());
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(value.toString());
    }
}

// Call it while the page has its design size, because Zoom scales from the geometry taken here.
void TZPControlList::AddControl(QWidget* control)
{
    auto prop = std::make_unique<TZPControlProp>();
    prop->Control = control;
    prop->Left = control->x();
    prop->Top = control->y();
    prop->Width = control->width();
    prop->Height = control->height();
    // isVisible() would be false for all controls while the page itself is not yet shown;
    // isHidden() tells only what was set on this control.
    prop->Visible = !control->isHidden();
    if (qobject_cast<TZPCustomBox*>(control)) prop->FontHeight = QFontInfo(control->font()).pixelSize();
    if (OnAddControl) OnAddControl(prop.get());
    // The handler captures the control because a box raises the event from its inner edit, which
    // ControlExit would not find among the props.
    if (TZPControlEvent* exit = ExitEventOf(control)) {
        prop->OldOnExit = *exit;
        *exit = [this, control](QObject*) { ControlExit(control); };
    }
    // Read after OnAddControl, which may set the group. A group raised later would lie beyond
    // m_maxGroup and StoreAll would not reach it.
    m_maxGroup = std::max(m_maxGroup, prop->Group);
    m_props.push_back(std::move(prop));
}

// The second pass runs only if OnGetValue set again in the first, for instance because a value
// depends on a control filled further down. Props marked Done are skipped, also in later loads
// until ResetDone. The handler receives the present content, so a value it leaves alone is written
// back.
void TZPControlList::Load(const std::function<bool(const TZPControlProp&)>& take)
{
    bool again = false;
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2 && !again) break;
        for (const auto& prop : m_props) {
            if (!prop->Control || prop->Done || !OnGetValue || !take(*prop)) continue;
            QVariant value = GetControlValue(prop->Control);
            OnGetValue(prop->Control, prop->DataSetName, prop->FieldName, value, prop->Done, again);
            SetControlValue(prop->Control, value);
            prop->Value = value;
        }
    }
    if (OnAfterLoad) OnAfterLoad(this);
}

void TZPControlList::LoadAll()
{
    Load([](const TZPControlProp&) { return true; });
}

void TZPControlList::LoadDataSet(const QString& dataSetName)
{
    Load([&](const TZPControlProp& prop) {
        return prop.DataSetName.compare(dataSetName, Qt::CaseInsensitive) == 0;
    });
}

void TZPControlList::ReloadAfter(int tabOrder)
{
    Load([&](const TZPControlProp& prop) { return AfterTabOrder(prop.Control, tabOrder); });
}

void TZPControlList::ClearDataSetAfter(const QString& dataSetName, int tabOrder)
{
    for (const auto& prop : m_props)
        if (prop->Control && prop->DataSetName.compare(dataSetName, Qt::CaseInsensitive) == 0 &&
            AfterTabOrder(prop->Control, tabOrder))
            SetControlValue(prop->Control, QVariant());
}

void TZPControlList::ReleaseControls()
{
    for (const auto& prop : m_props)
        if (TZPControlEvent* exit = prop->Control ? ExitEventOf(prop->Control) : nullptr) *exit = nullptr;
}

// Needed before a load that should fill all controls again, since the marks outlast the load that
// set them.
void TZPControlList::ResetDone()
{
    for (const auto& prop : m_props)
        prop->Done = false;
}

// Groups run in ascending order, and a request for another pass repeats them all, with their begin
// and end calls. With props in groups 0 and 2, OnBeginGroup comes for 0 and 2, but OnEndGroup for
// 0, 1 and 2. Done does not skip a prop here; it is only handed to OnSetValue.
void TZPControlList::StoreAll()
{
    bool again = false;
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2 && !again) break;
        for (int group = 0; group <= m_maxGroup; ++group) {
            bool first = true;
            for (const auto& prop : m_props) {
                if (prop->Group != group) continue;
                if (first && OnBeginGroup) OnBeginGroup(prop.get());
                first = false;
                if (!prop->Control || !OnSetValue) continue;
                QVariant value = GetControlValue(prop->Control);
                prop->Value = value;
                OnSetValue(prop->Control, prop->DataSetName, prop->FieldName, value, prop->Done, again);
            }
            if (OnEndGroup) OnEndGroup(group);
        }
    }
}

TZPControlProp* TZPControlList::FindProp(const QString& dataSetName, const QString& fieldName) const
{
    // If two controls name the same field, the first one added wins, so SetValue and FindControl
    // reach only that one.
    for (const auto& prop : m_props)
        if (prop->DataSetName.compare(dataSetName, Qt::CaseInsensitive) == 0 &&
            prop->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return prop.get();
    return nullptr;
}

QVariant TZPControlList::GetValue(const QString& dataSetName, const QString& fieldName)
{
    TZPControlProp* prop = FindProp(dataSetName, fieldName);
    if (!prop || !prop->Control || !OnGetValue) return {};
    prop->Value = GetControlValue(prop->Control);
    return prop->Value;
}

void TZPControlList::SetValue(const QString& dataSetName, const QString& fieldName, const QVariant& value,
                              bool markDone)
{
    TZPControlProp* prop = FindProp(dataSetName, fieldName);
    if (!prop) return;
    if (prop->Control) SetControlValue(prop->Control, value);
    // Keeps later loads from overwriting the value. Passing false does not remove an earlier mark.
    if (markDone) prop->Done = true;
}

QWidget* TZPControlList::FindControl(const QString& dataSetName, const QString& fieldName) const
{
    const TZPControlProp* prop = FindProp(dataSetName, fieldName);
    return prop ? prop->Control : nullptr;
}

void TZPControlList::SetInputVisible(bool visible)
{
    if (visible == m_inputVisible) return;
    m_inputVisible = visible;
    // A control that was hidden when it was added stays hidden when the input is shown again.
    for (const auto& prop : m_props)
        if (prop->Control) prop->Control->setVisible(visible && prop->Visible);
}

// Scales from the design geometry, not the present one, so rounding does not add up: a width of 33
// becomes 16 at 50 percent and is 33 again at 100. The input is hidden meanwhile, and its former
// state is restored at the end.
void TZPControlList::Zoom(int percent)
{
    const bool visible = m_inputVisible;
    SetInputVisible(false);
    for (const auto& prop : m_props) {
        if (!prop->Control) continue;
        prop->Control->setGeometry(prop->Left * percent / 100, prop->Top * percent / 100,
                                   prop->Width * percent / 100, prop->Height * percent / 100);
        if (prop->FontHeight > 0 && qobject_cast<TZPCustomBox*>(prop->Control)) {
            QFont font = prop->Control->font();
            // Qt accepts only pixel sizes above 0; a height of 8 at 10 percent would round down to
            // 0 and becomes 1.
            font.setPixelSize(std::max(1, prop->FontHeight * percent / 100));
            prop->Control->setFont(font);
        }
    }
    SetInputVisible(visible);
}

void TZPControlList::ControlExit(QObject* sender)
{
    TZPControlProp* prop = nullptr;
    for (const auto& p : m_props)
        if (p->Control == sender) {
            prop = p.get();
            break;
        }
    if (!prop) return;
    // The control's earlier handler goes first, so that a change it makes to the content is
    // already in the value that gets validated.
    if (prop->OldOnExit) prop->OldOnExit(sender);
    const QString before = prop->ErrorText;
    prop->Value = GetControlValue(prop->Control);
    if (OnValidate) OnValidate(prop);
    // The list is rebuilt only when the message differs, so OnValidate must change ErrorText
    // together with Error.
    if (prop->ErrorText != before) CollectErrors();
}

void TZPControlList::ValidateAll()
{
    m_errors.clear();
    for (const auto& prop : m_props) {
        if (prop->Control) prop->Value = GetControlValue(prop->Control);
        // Props without a control are validated too, so a handler must expect a null Control.
        if (OnValidate) OnValidate(prop.get());
    }
    CollectErrors();
}

void TZPControlList::CollectErrors()
{
    m_errors.clear();
    // Fields sharing a message give one entry. OnErrors is called for an empty list as well, which
    // lets a display clear itself.
    for (const auto& prop : m_props)
        if (prop->Error && !m_errors.contains(prop->ErrorText)) m_errors.append(prop->ErrorText);
    if (OnErrors) OnErrors(m_errors);
}
