/*
 * Implements the text, number and currency edits and their data-aware versions. In the number edit
 * a key press only classifies the character in m_inputState; the text change that follows runs
 * Change, which cleans the text and parses it into m_value, and Reformat later writes the value
 * back with its unit. The data-aware edits load the text through the link's callbacks with
 * m_loading set, so that loading does not count as input, and write it back on leaving, before the
 * exit notification. A failed write stops the exit handling there.
 */
#include "components/edits/ZPEditComponents.h"

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "platform/data/Variants.h"

#include <QApplication>
#include <QKeyEvent>
#include <cmath>

namespace {

// The largest 32-bit int: GetValueScaled returns an int, so a scaled value must stay within this
// size.
constexpr double kMaxScaled = 2147483647.0;
const QString kEuro = QStringLiteral("€");

double power10(int scale)
{
    return std::pow(10.0, scale);
}

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

// The text typed with a sign in front replaced by the new sign.
QString withSign(QChar sign, const QString& text)
{
    double value = 0;
    // Text that is no number throws, and the caller shows the message. The absolute value drops
    // the old sign: "-12" with a plus gives "+12".
    if (!TryTextToFloat(text, value)) throw EConvertError::invalidFloat(text);
    return sign + data::FloatToStr(std::fabs(value));
}

} // namespace

// ------------------------------------------------------------------------------------------ TZPEdit

TZPEdit::TZPEdit(QWidget* parent) : TZPCustomEdit(parent) {}

TZPEdit::~TZPEdit() = default;

// ------------------------------------------------------------------------------------- TZPFloatEdit

TZPFloatEdit::TZPFloatEdit(QWidget* parent) : TZPEdit(parent) {}

TZPFloatEdit::~TZPFloatEdit() = default;

void TZPFloatEdit::SetDisplayMode(TDisplayMode mode)
{
    m_displayMode = mode;
    Reformat();
}

void TZPFloatEdit::SetScale(int scale)
{
    // A scale out of range is reported and the former one stays. The text on show is not
    // reformatted here.
    if (scale < 0 || scale > 8) {
        ShowZPControlError(QStringLiteral("Scale between 0 and 8"));
        return;
    }
    m_scale = scale;
}

void TZPFloatEdit::SetValue(double value)
{
    m_value = value;
    // Whatever was typed last has been dealt with; the new text is plain input.
    m_inputState = 0;
    // Setting the plain number first lets Change parse it and clear m_empty; while that flag is
    // set FormatValue returns no text, and Reformat would blank the edit.
    setText(data::FloatToStr(value));
    Reformat();
}

int TZPFloatEdit::GetValueScaled() const
{
    const double scaled = m_value * power10(m_scale);
    // Too large a value gives 0, since converting it to int would be undefined.
    if (std::fabs(scaled) >= kMaxScaled) return 0;
    // Rounded, not cut: 0.29 at scale 2 is computed as 28.999999999999996 and must give 29.
    return int(std::nearbyint(scaled));
}

QVariant TZPFloatEdit::GetValueVariant() const
{
    // An invalid variant tells a blank edit from an entered 0.
    if (text().isEmpty()) return {};
    return m_value;
}

void TZPFloatEdit::Reformat()
{
    // A blank edit holding 0 stays blank and does not turn into a shown zero. The setText runs
    // Change, so NumberText must be able to strip whatever FormatValue adds.
    if (!text().isEmpty() || m_value != 0) setText(FormatValue(m_value));
    update();
}

QString TZPFloatEdit::FormatValue(double value)
{
    // Formatting also stores the value, even when the edit is empty and no text results.
    m_value = value;
    if (m_empty) return {};
    // Shown with as many digits as the value has (up to 15), so that the text reads back as the value.
    const QString fixed = data::FloatToStrFixed(value, m_scale);
    switch (m_displayMode) {
    case TDisplayMode::dmCurrency:
        return data::FloatToStrCurrency(value, m_scale);
    case TDisplayMode::dmPercent:
        return fixed + QStringLiteral(" %");
    case TDisplayMode::dmUserDefined:
        return fixed + m_attachString;
    case TDisplayMode::dmNumber:
    case TDisplayMode::dmThousand:
        break;
    }
    return fixed;
}

void TZPFloatEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete) m_keyTyped = true;
    if (e->key() == Qt::Key_Return) {
        // Set before EnterOrTabPressed, because in the data-aware edit that leads to WriteBack,
        // which does nothing unless a key was typed.
        m_keyTyped = true;
        EnterOrTabPressed();
        if (m_enterAsTab)
            focusNextChild();
        else
            selectAll();
        return;
    }
    // The character is only classified here; Change reads m_inputState once the inherited handling
    // has inserted it. 0 is plain input, 1 a sign, 2 a character to remove. A second comma, or a
    // comma at scale 0, falls under 2.
    const QChar c = zpcontrols::TypedChar(*e);
    if (e->key() == Qt::Key_Backspace) {
        m_keyTyped = true;
        m_inputState = 0;
    } else if (!c.isNull()) {
        m_keyTyped = true;
        if (c.isDigit() || (c == u',' && !text().contains(u',') && m_scale > 0))
            m_inputState = 0;
        else if (isSign(c))
            m_inputState = 1;
        else
            m_inputState = 2; // shown for a moment and removed again by the change handling
    }
    TZPEdit::keyPressEvent(e);
}

QString TZPFloatEdit::NumberText(const QString& text) const
{
    QString q = text;
    switch (m_displayMode) {
    case TDisplayMode::dmCurrency:
    case TDisplayMode::dmThousand: {
        // The euro sign may stand on either side: in front it is skipped, behind the number it and
        // what follows are cut off.
        const qsizetype at = q.indexOf(kEuro);
        if (at == 0)
            q = q.mid(kEuro.size());
        else if (at > 0)
            q.truncate(at);
        break;
    }
    case TDisplayMode::dmPercent: {
        const qsizetype at = q.indexOf(u'%');
        if (at >= 0) q.truncate(at);
        break;
    }
    case TDisplayMode::dmUserDefined:
        if (!m_attachString.isEmpty()) {
            // Cut as a whole before the filter below, because the attached string may hold digits
            // itself: with " m2" attached, "12 m2" must give 12 and not 122.
            const qsizetype at = q.indexOf(m_attachString);
            if (at >= 0) q.truncate(at);
        }
        break;
    case TDisplayMode::dmNumber:
        break;
    }
    QString out;
    // Thousands points and blanks drop out here: "1.234,50 " becomes "1234,50".
    for (const QChar c : q)
        if (c.isDigit() || c == u',' || isSign(c)) out += c;
    return out.trimmed();
}

// Works in up to two passes. A sign or a rejected character first yields a corrected text, and
// setting that text calls Change again with state 0. Only state 0 parses the text, and the
// inherited Change is reached only at the end, so it sees the corrected text. If the correction
// leaves the text as it was, the same pass goes on to parse it.
void TZPFloatEdit::Change()
{
    const QString current = text();
    QString p = current;
    // The character typed last stands before the caret (a text set by the program has the caret at
    // its end, so its last character counts).
    int typedAt = cursorPosition() - 1;
    if (typedAt < 0 || typedAt >= p.size()) typedAt = int(p.size()) - 1;
    bool rejected = false;

    if (m_inputState == 2) {
        m_inputState = 3;
        if (typedAt >= 0) p.remove(typedAt, 1);
        rejected = true;
    } else if (m_inputState == 1) {
        m_inputState = 3;
        // The sign may not stand before the caret, so the last character is tried instead.
        if (typedAt >= 0 && !isSign(p[typedAt])) typedAt = int(p.size()) - 1;
        if (typedAt >= 0) {
            const QChar sign = p[typedAt];
            // Typing a plus behind "-12" gives "-12+": the plus is taken out, the old minus
            // dropped and "+12" built. The step below then removes the plus unless m_showSign is
            // set.
            QString rest = p;
            rest.remove(typedAt, 1);
            // A new sign replaces the one in front.
            p = sign + ((!rest.isEmpty() && isSign(rest[0])) ? rest.mid(1) : rest);
        }
    }
    if (p == QStringLiteral(",")) m_inputState = 3;
    if (m_inputState == 3) {
        // Back to plain input before setText, since the nested Change would otherwise run this
        // correction again.
        m_inputState = 0;
        QString t;
        if (p.startsWith(u','))
            t = QStringLiteral("0") + p;
        else if (!p.startsWith(u'+') || m_showSign)
            t = p;
        else
            t = p.mid(1);
        if (t != current) {
            setText(t); // handled again from the start, as plain input
            int caret = int(t.size());
            // Puts the caret where the rejected character stood: "1x2" with the caret at 2 becomes
            // "12" with the caret at 1. The size difference allows for a leading 0 that was added
            // or a plus that was removed.
            if (rejected && typedAt >= 0)
                caret = qBound(0, typedAt + int(t.size() - p.size()), int(t.size()));
            setCursorPosition(caret);
            // The nested Change has already parsed the text and passed the change on.
            return;
        }
    }

    if (m_inputState == 0) {
        const QString q = NumberText(text());
        // A lone sign counts as empty so that digits can still follow it. m_value keeps its former
        // number, so m_empty has to be checked along with it.
        if (q.isEmpty() || q == QStringLiteral("+") || q == QStringLiteral("-")) {
            m_empty = true;
        } else {
            double value = 0;
            if (TryTextToFloat(q, value)) {
                m_empty = false;
                m_value = value;
            } else {
                m_empty = true;
                m_value = 0;
                setText(QString());
                // Clearing the text has run Change again, which has passed the change on.
                return;
            }
        }
        // Too large a number is treated like a rejected character: at scale 2, typing the last
        // digit of "21474837" gives 2147483700, so that digit is removed and "2147483" is parsed
        // anew.
        if (std::fabs(m_value * power10(m_scale)) > kMaxScaled) {
            m_inputState = 2;
            Change();
            return;
        }
    }
    TZPEdit::Change();
}

bool TZPFloatEdit::KeyDown(QKeyEvent* e)
{
    if (zpcontrols::IsTabKey(*e)) EnterOrTabPressed();
    return TZPEdit::KeyDown(e);
}

void TZPFloatEdit::DoExit()
{
    // Both are read before the inherited DoExit, so that OnOK gets the state at the moment of
    // leaving.
    const bool tab = TabPressed();
    const bool back = ExitDirection() == 1;
    TZPEdit::DoExit();
    Reformat();
    if (tab && OnOK) OnOK(this, back);
}

// ---------------------------------------------------------------------------------- TZPCurrencyEdit

TZPCurrencyEdit::TZPCurrencyEdit(QWidget* parent) : TZPEdit(parent) {}

TZPCurrencyEdit::~TZPCurrencyEdit() = default;

void TZPCurrencyEdit::keyPressEvent(QKeyEvent* e)
{
    const QChar c = zpcontrols::TypedChar(*e);
    if (c.isNull()) {
        TZPEdit::keyPressEvent(e);
        return;
    }
    // A sign applies to the whole number wherever the caret stands: "12" and a minus give "-12".
    // Text that cannot be read as a number is cleared. Other characters than digits and the comma
    // are swallowed below.
    if (isSign(c)) {
        QString t = text();
        if (t.isEmpty()) {
            t = c;
        } else {
            double value = 0;
            t = TryTextToFloat(t, value) ? c + data::FloatToStr(std::fabs(value)) : QString();
        }
        setText(t);
        setCursorPosition(int(t.size()));
        return;
    }
    if (c.isDigit() || c == u',') TZPEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------- TZPDBEdit

TZPDBEdit::TZPDBEdit(QWidget* parent) : TZPDBEdit(std::make_unique<TZPFieldDataLink>(), parent) {}

TZPDBEdit::TZPDBEdit(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent)
    : TZPCustomEdit(parent), m_link(std::move(link))
{
    // The link comes in from outside so that a derived edit can supply its own kind; TZPSFEdit
    // passes a string-field link.
    m_link->SetControl(this);
    Bind();
}

TZPDBEdit::~TZPDBEdit()
{
    // The callbacks capture this object, and the link outlives the destructor body, so they are
    // detached before the members go.
    m_link->OnDataChange = nullptr;
    m_link->OnEditingChange = nullptr;
    m_link->OnUpdateData = nullptr;
    m_link->OnFocusControl = nullptr;
}

void TZPDBEdit::Bind()
{
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnEditingChange = [this] { EditingChange(); };
    m_link->OnUpdateData = [this] { UpdateData(); };
    m_link->OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
    // Read-only until the link reports editing; EditingChange then lifts it.
    setReadOnly(true);
}

data::DataSource* TZPDBEdit::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBEdit::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
}

QString TZPDBEdit::DataField() const
{
    return m_link->FieldName();
}

void TZPDBEdit::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPDBEdit::Field() const
{
    return m_link->Field();
}

bool TZPDBEdit::ReadOnly() const
{
    return m_link->ReadOnly();
}

void TZPDBEdit::SetReadOnly(bool on)
{
    m_link->SetReadOnly(on);
}

QVariant TZPDBEdit::GetFieldValue() const
{
    data::DataSet* ds = m_link->DataSet();
    // An invalid variant when there is no open data set or no field, so callers need not check
    // first.
    if (!ds || !ds->Active() || m_link->FieldName().isEmpty() || !m_link->Field()) return {};
    return m_link->Field()->Value();
}

void TZPDBEdit::EditingChange()
{
    setReadOnly(!m_link->Editing());
}

void TZPDBEdit::DataChange()
{
    // Keeps Change from marking the record as modified while the field's own text is loaded.
    m_loading = true;
    if (data::Field* f = m_link->Field()) {
        setAlignment(f->Alignment() | Qt::AlignVCenter);
        // No length limit from the field: the edit would cut a pasted or typed text without a word,
        // while the field names a text longer than its column when it is written.
        // The same text again keeps the caret and the selection (putting the record into edit
        // reloads it).
        const QString t = m_link->ControlText(m_focused);
        if (t != text()) setText(t);
    } else {
        setText(QString());
    }
    m_loading = false;
}

void TZPDBEdit::UpdateData()
{
    m_link->SetControlText(text());
}

void TZPDBEdit::Change()
{
    if (!m_loading) m_link->SetModified();
    TZPCustomEdit::Change();
}

// True means the key is used up and must not reach the edit. Editing starts before the key is
// passed on, because a read-only line edit would ignore it.
bool TZPDBEdit::DataKeyPress(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        m_link->Reset();
        selectAll();
        return true;
    }
    if (e->key() == Qt::Key_Delete || (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier))) {
        m_link->Edit();
        return false;
    }
    const QChar c = zpcontrols::TypedChar(*e);
    // Checked before Edit, so that a refused character does not put the data set into edit.
    if (!c.isNull() && m_link->Field() && !m_link->IsValidChar(c)) {
        QApplication::beep();
        return true;
    }
    if (!c.isNull() || e->key() == Qt::Key_Backspace || e->matches(QKeySequence::Paste) ||
        e->matches(QKeySequence::Cut))
        m_link->Edit();
    return false;
}

void TZPDBEdit::keyPressEvent(QKeyEvent* e)
{
    // The window's function keys; they do not reach the field.
    if (zpcontrols::IsFunctionKey(*e)) {
        e->ignore();
        return;
    }
    if (DataKeyPress(e)) return;
    TZPCustomEdit::keyPressEvent(e);
}

void TZPDBEdit::focusInEvent(QFocusEvent* e)
{
    TZPCustomEdit::focusInEvent(e);
    // Still set when an exit was handled without losing the focus or was stopped by a failed
    // write; a reset would then discard what was typed.
    if (m_focused) return;
    // Set before the reset, because DataChange passes it on to choose between edit text and
    // display text.
    m_focused = true;
    // The edit text replaces the display text while the control has the focus.
    m_link->Reset();
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) selectAll();
}

void TZPDBEdit::DoExit()
{
    // The record is updated first; if that fails, the edit keeps its text and no exit is reported.
    if (!GuardExitStep([this] { m_link->UpdateRecord(); })) return;
    m_focused = hasFocus();
    if (!m_focused) m_link->Reset();
    TZPCustomEdit::DoExit();
}

// -------------------------------------------------------------------------------- TZPDBCurrencyEdit

TZPDBCurrencyEdit::TZPDBCurrencyEdit(QWidget* parent) : TZPDBEdit(parent) {}

TZPDBCurrencyEdit::~TZPDBCurrencyEdit() = default;

void TZPDBCurrencyEdit::keyPressEvent(QKeyEvent* e)
{
    if (zpcontrols::IsFunctionKey(*e)) {
        e->ignore();
        return;
    }
    if (DataKeyPress(e)) return;
    const QChar c = zpcontrols::TypedChar(*e);
    if (isSign(c) && !text().isEmpty()) {
        try {
            const QString t = withSign(c, text());
            setText(t);
            // Selects the number but not its sign: after "-12" the next digit, say 5, replaces the
            // 12 and gives "-5".
            setSelection(1, int(t.size()) - 1);
        } catch (const EConvertError& error) {
            ShowZPControlError(error.message());
        }
        return;
    }
    // Goes past TZPDBEdit's handler, which would run DataKeyPress a second time.
    TZPCustomEdit::keyPressEvent(e);
}

// ----------------------------------------------------------------------------------- TZPDBFloatEdit

TZPDBFloatEdit::TZPDBFloatEdit(QWidget* parent)
    : TZPFloatEdit(parent), m_link(std::make_unique<TZPFieldDataLink>())
{
    // No editing callback is bound: the edit is not made read-only, and WriteBack is where it asks
    // the link for editing.
    m_link->SetControl(this);
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnUpdateData = [this] { WriteBack(); };
    m_link->OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
}

TZPDBFloatEdit::~TZPDBFloatEdit()
{
    m_link->OnDataChange = nullptr;
    m_link->OnUpdateData = nullptr;
    m_link->OnFocusControl = nullptr;
}

data::DataSource* TZPDBFloatEdit::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBFloatEdit::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
}

QString TZPDBFloatEdit::DataField() const
{
    return m_link->FieldName();
}

void TZPDBFloatEdit::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPDBFloatEdit::Field() const
{
    return m_link->Field();
}

void TZPDBFloatEdit::DataChange()
{
    m_loading = true;
    data::Field* f = m_link->Field();
    if (f && !f->IsNull()) {
        // The field holds the scaled whole number: 1234 at scale 2 is shown as 12.34.
        SetEmpty(false);
        SetValue(data::ToDouble(f->Value()) / std::pow(10.0, Scale()));
    } else {
        // Value and flag are set by hand, because setting an empty text on an edit that is already
        // blank runs no Change.
        SetPlainValue(0);
        SetEmpty(true);
        setText(QString());
    }
    if (f) setAlignment(f->Alignment() | Qt::AlignVCenter);
    SetKeyTyped(false);
    m_loading = false;
}

void TZPDBFloatEdit::Change()
{
    TZPFloatEdit::Change();
    // Any edit by the user (typing, cutting, pasting) is input to write back.
    if (!m_loading && !KeyTyped() && isModified()) SetKeyTyped(true);
    // KeyTyped decides whether WriteBack does anything; SetModified tells the link that there is
    // input to fetch.
    if (!m_loading && KeyTyped()) m_link->SetModified();
}

void TZPDBFloatEdit::WriteBack()
{
    const bool typed = KeyTyped();
    // Cleared at once, so that Enter or Tab followed by the exit writes the same input only once.
    SetKeyTyped(false);
    data::Field* f = m_link->Field();
    if (!typed || !f || !m_link->CanModify() || !m_link->DataSet()) return;
    // A cleared edit stands for no value, not for the value it showed before.
    const int scaled = Empty() ? 0 : GetValueScaled();
    const bool empty = text().isEmpty();
    const QVariant current = f->Value();
    // An unchanged number does not put the record into edit. Null is not taken as equal to 0, so a
    // 0 typed over null is written.
    if (!data::IsNullValue(current) && data::ToDouble(current) == scaled) return;
    // Putting the record into edit shows the field's value again; what was typed is decided above.
    m_link->Edit();
    // "12,34" at scale 2 is written as 1234. A cleared edit writes null, or 0 where the field is
    // required.
    if (!empty || f->Required())
        f->SetValue(scaled);
    else
        f->SetValue(scaled != 0 ? QVariant(scaled) : QVariant());
}

void TZPDBFloatEdit::EnterOrTabPressed()
{
    GuardExitStep([this] { WriteBack(); });
}

void TZPDBFloatEdit::DoExit()
{
    // Written before the inherited DoExit, so that an OnOK handler already finds the new value in
    // the field.
    if (!GuardExitStep([this] { WriteBack(); })) return;
    TZPFloatEdit::DoExit();
}

// ---------------------------------------------------------------------------------------- TZPSFEdit

TZPSFEdit::TZPSFEdit(QWidget* parent)
    : TZPDBEdit(std::make_unique<TZPStringFieldDataLink>(), parent),
      m_sfLink(static_cast<TZPStringFieldDataLink*>(&DataLink()))
{
}

TZPSFEdit::~TZPSFEdit() = default;

QString TZPSFEdit::StringFieldName() const
{
    return m_sfLink->StringFieldName();
}

void TZPSFEdit::SetStringFieldName(const QString& name)
{
    m_sfLink->SetStringFieldName(name);
    // Reloads the text for the new name; as a load it does not count as typed input.
    DataChange();
}
