/*
 * Adds the mandatory colour, the keypad Enter that acts as Tab and the report of a changed day to
 * the inherited date edits. The inherited code calls the overridden hooks: Change recolours the
 * edit, while the date hooks pass the current day number to ReportDay, which holds the last one
 * and decides whether OnChangeDate fires. The plain edit judges emptiness by its date value, the
 * data-aware one by its text, and the string-field one differs from that only in its data link.
 */
#include "components/edits/ZPDateEdit.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"

namespace {

// The keypad Enter as the Tab key it stands for; true when the event was one.
bool zpDateKeypadEnter(QEvent* e, const std::function<bool(QEvent*)>& inherited, bool& done)
{
    // Called from event() and not from keyPressEvent, because Qt moves the focus for Tab in
    // QWidget::event, before keyPressEvent is reached.
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (!zpcontrols::IsKeypadEnter(*k)) return false;
    QKeyEvent tab = zpcontrols::TabFromKeypadEnter(*k);
    done = inherited(&tab);
    // The inherited code saw only the local Tab event, so its verdict is copied back; Qt looks at
    // the original event to decide whether the parent gets the key too.
    e->setAccepted(tab.isAccepted());
    return true;
}

} // namespace

// --------------------------------------------------------------------------------- ZPDateEditHabits

void ZPDateEditHabits::SetMandatory(bool on)
{
    m_rule.SetMandatory(on);
    UpdateMandatoryColor();
}

void ZPDateEditHabits::ReportDay(QObject* sender, int dayNumber)
{
    // The new day is stored before the handler runs, so a handler that sets the date again is
    // compared with the current day. Starting from 0, day 45000 fires once and a second report of
    // 45000 is silent.
    const bool changed = dayNumber != m_lastDayNumber;
    m_lastDayNumber = dayNumber;
    if (changed && OnChangeDate) OnChangeDate(sender);
}

// -------------------------------------------------------------------------------------- TZPDateEdit

TZPDateEdit::TZPDateEdit(QWidget* parent) : TExDateEdit(parent)
{
    SetFlatBorder(true);
    resize(width(), 18);
    UpdateMandatoryColor();
}

TZPDateEdit::~TZPDateEdit() = default;

void TZPDateEdit::SetDefaultToday(bool on)
{
    // Stored first because Loaded reads it. Switching off leaves the date as it is.
    m_defaultToday = on;
    if (!on) return;
    FirstDate().SetToday();
    Loaded();
}

void TZPDateEdit::SetColor(const QColor& color)
{
    m_rule.SetNormalColor(*this, color, FirstDate().GetValue() == 0.0);
}

void TZPDateEdit::UpdateMandatoryColor()
{
    m_rule.Apply(*this, FirstDate().GetValue() == 0.0);
}

double TZPDateEdit::GetDate() const
{
    return FirstDate().GetValue();
}

void TZPDateEdit::SetDate(double value)
{
    FirstDate().SetValue(value);
    UpdateMandatoryColor();
}

void TZPDateEdit::SetDate(const QDate& date)
{
    FirstDate().SetDate(date);
    // A cleared date fires no change of its own.
    EditMask().WriteText();
    ShowMask();
    UpdateMandatoryColor();
}

void TZPDateEdit::Loaded()
{
    // The date has to be in place before the colour is worked out at the end, or a mandatory edit
    // would be coloured by its former date.
    if (m_defaultToday) FirstDate().SetToday();
    TExDateEdit::Loaded();
    UpdateMandatoryColor();
}

void TZPDateEdit::TextChanged()
{
    ReportDay(this, FirstDate().DayNumber());
}

void TZPDateEdit::DateChanged()
{
    // TextChanged reports the same day number; the comparison in ReportDay keeps one change from
    // firing twice.
    ReportDay(this, FirstDate().DayNumber());
}

void TZPDateEdit::Change()
{
    UpdateMandatoryColor();
    TExDateEdit::Change();
}

void TZPDateEdit::DoExit()
{
    TExDateEdit::DoExit();
    // Blanked digits read back as the cleared date, with the same text as before.
    UpdateMandatoryColor();
}

bool TZPDateEdit::event(QEvent* e)
{
    bool done = false;
    if (zpDateKeypadEnter(
            e, [this](QEvent* t) { return TExDateEdit::event(t); }, done))
        return done;
    return TExDateEdit::event(e);
}

// ------------------------------------------------------------------------------------ TZPDBDateEdit

TZPDBDateEdit::TZPDBDateEdit(QWidget* parent) : TExDBDateEdit(parent)
{
    SetFlatBorder(true);
    resize(width(), 18);
    UpdateMandatoryColor();
}

TZPDBDateEdit::~TZPDBDateEdit() = default;

bool TZPDBDateEdit::Empty() const
{
    // With no digits only the two dots and the blanks between them survive trimming: "  .  .    "
    // becomes ".  ." and is empty, while "1 .  .    " becomes "1 .  ." and is not.
    return text().trimmed() == QStringLiteral(".  .");
}

void TZPDBDateEdit::UpdateMandatoryColor()
{
    m_rule.Apply(*this, Empty());
}

void TZPDBDateEdit::SetColor(const QColor& color)
{
    m_rule.SetNormalColor(*this, color, Empty());
}

void TZPDBDateEdit::DateChanged()
{
    TExDBDateEdit::DateChanged();
    ReportDay(this, FirstDate().DayNumber());
}

void TZPDBDateEdit::Change()
{
    UpdateMandatoryColor();
    TExDBDateEdit::Change();
}

bool TZPDBDateEdit::event(QEvent* e)
{
    bool done = false;
    if (zpDateKeypadEnter(
            e, [this](QEvent* t) { return TExDBDateEdit::event(t); }, done))
        return done;
    return TExDBDateEdit::event(e);
}

// ------------------------------------------------------------------------------------ TZPSFDateEdit

TZPSFDateEdit::TZPSFDateEdit(QWidget* parent) : TZPDBDateEdit(parent) {}

TZPSFDateEdit::~TZPSFDateEdit() = default;

std::unique_ptr<TZPFieldDataLink> TZPSFDateEdit::CreateDataLink()
{
    // StringFieldLink casts the link to this type without a check, so an override must return this
    // class or one derived from it.
    return std::make_unique<TZPStringFieldDataLink>();
}

TZPStringFieldDataLink& TZPSFDateEdit::StringFieldLink()
{
    return static_cast<TZPStringFieldDataLink&>(DataLink());
}

QString TZPSFDateEdit::StringFieldName()
{
    return StringFieldLink().StringFieldName();
}

void TZPSFDateEdit::SetStringFieldName(const QString& name)
{
    StringFieldLink().SetStringFieldName(name);
    // Comes after the new name is set, so that the reset works with that name.
    DataLink().Reset();
}
