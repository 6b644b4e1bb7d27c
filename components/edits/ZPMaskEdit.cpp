/*
 * Masked line edits, and the source that spreads one delimited column over several of them.
 * HandleKey lets the mask engine work on a copy of text and caret and puts the result back into
 * the edit. TZPMaskEdit keeps two flags: m_loading marks text set by code, m_modified marks text
 * changed by the user, and only modified text is checked on exit. With a source, a changed part
 * travels from TZPDBIndexEdit::DoExit through WritePart into the field, and field changes come
 * back through LinkDataChange and ShowParts. Without a source, an index edit behaves like a plain
 * mask edit.
 */
#include "components/edits/ZPMaskEdit.h"

#include "components/controls/ZPControlSupport.h"
#include "foundation/texts/DelimitedFields.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace {

const QString kInvalidInput = QStringLiteral("Ungültiger Eingabewert");

// The background of a disabled mask edit (the system's inactive border colour).
const QColor kColorOnDisabledDefault(244, 247, 252);

void SetBase(QWidget& w, const QColor& color)
{
    QPalette p = w.palette();
    p.setColor(QPalette::Base, color);
    w.setPalette(p);
}

} // namespace

// -------------------------------------------------------------------------------- masked typing

bool zpmask::HandleKey(QLineEdit& edit, const EditMaskEngine& mask, QKeyEvent* e)
{
    // Without a mask the line edit handles the key itself.
    if (!mask.IsMasked()) return false;
    QString t = edit.text();
    int cursor = edit.cursorPosition();
    const bool hasSel = edit.hasSelectedText();
    const int selStart = hasSel ? edit.selectionStart() : cursor;
    const int selLength = hasSel ? edit.selectionLength() : 0;
    auto apply = [&] {
        // setText moves the caret to the end, so the caret is placed afterwards.
        if (t != edit.text()) edit.setText(t);
        edit.setCursorPosition(cursor);
    };
    const bool ro = edit.isReadOnly();
    // Undo and redo are swallowed so that the line edit's own history does not act on masked text.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) return true;
    const bool shiftInsert = e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier);
    if (e->matches(QKeySequence::Paste) || shiftInsert) {
        if (ro) return true;
        if (!mask.Paste(t, cursor, selStart, selLength, QGuiApplication::clipboard()->text()))
            QApplication::beep();
        apply();
        return true;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (hasSel) QGuiApplication::clipboard()->setText(edit.selectedText());
        // A read-only edit still copies the selection but keeps its text.
        if (ro) return true;
        mask.Delete(t, cursor, selStart, selLength);
        apply();
        return true;
    }
    // Has to follow paste and cut, whose shortcuts carry Ctrl themselves; other combinations, such
    // as copy, go on to the line edit.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (e->key() == Qt::Key_Backspace) {
        if (!ro) mask.Backspace(t, cursor, selStart, selLength);
        apply();
        return true;
    }
    if (e->key() == Qt::Key_Delete) {
        if (!ro) mask.Delete(t, cursor, selStart, selLength);
        apply();
        return true;
    }
    const QChar c = zpcontrols::TypedChar(*e);
    if (c.isNull()) return false;
    if (ro) return true;
    if (mask.Type(t, cursor, selStart, selLength, c))
        apply();
    else
        QApplication::beep();
    return true;
}

// -------------------------------------------------------------------------------------- TZPMaskEdit

TZPMaskEdit::TZPMaskEdit(QWidget* parent) : TZPCustomEdit(parent), m_colorOnDisabled(kColorOnDisabledDefault)
{
    setFixedHeight(std::max(18, sizeHint().height()));
}

TZPMaskEdit::~TZPMaskEdit() = default;

void TZPMaskEdit::SetEditMask(const QString& mask)
{
    // Read before SetMask, because Text decodes the shown text with the current mask.
    const QString value = Text();
    m_mask.SetMask(mask);
    // Dropped text would get in past the mask.
    setAcceptDrops(!m_mask.IsMasked());
    // The previous flag is restored rather than cleared, so nested calls stay marked as loading.
    // m_modified is left alone here: input typed before the mask change still counts as typed.
    const bool loading = std::exchange(m_loading, true);
    setText(m_mask.IsMasked() ? m_mask.EditTextOf(value) : value);
    m_loading = loading;
}

QString TZPMaskEdit::Text() const
{
    return m_mask.IsMasked() ? m_mask.ValueOf(text()) : text();
}

void TZPMaskEdit::SetText(const QString& value)
{
    const bool loading = std::exchange(m_loading, true);
    m_shownValue = value;
    setText(m_mask.IsMasked() ? m_mask.EditTextOf(value) : value);
    m_loading = loading;
    m_modified = false;
}

void TZPMaskEdit::SetFieldIndex(int index)
{
    m_fieldIndex = index;
}

void TZPMaskEdit::SetColorOnDisabled(const QColor& color)
{
    m_colorOnDisabled = color;
    if (!isEnabled()) SetBase(*this, color);
}

void TZPMaskEdit::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // Taken once, before SetBase first replaces the colour. The Active group is named because
        // the widget may already be disabled at this point.
        if (!m_normalColor.isValid()) m_normalColor = palette().color(QPalette::Active, QPalette::Base);
        SetBase(*this, isEnabled() ? m_normalColor : m_colorOnDisabled);
    }
    TZPCustomEdit::changeEvent(e);
}

void TZPMaskEdit::Validate()
{
    if (const int pos = m_mask.InvalidPosition(text()); pos >= 0) {
        // The caret goes to the offending position before the throw, so the user sees where input
        // is missing.
        setCursorPosition(pos);
        throw EDBEditError(kInvalidInput);
    }
    if (OnValidate) {
        bool ok = true;
        OnValidate(this, Text(), m_fieldIndex, ok);
        if (!ok) throw EDBEditError(kInvalidInput);
    }
}

void TZPMaskEdit::Reset()
{
    // SetText also clears m_modified, so a second Escape no longer takes the reset branch in
    // KeyDown.
    SetText(m_shownValue);
    selectAll();
}

bool TZPMaskEdit::KeyDown(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_mask.IsMasked() && m_modified) {
        Reset();
        return true;
    }
    return zpmask::HandleKey(*this, m_mask, e);
}

void TZPMaskEdit::Change()
{
    if (!m_loading) m_modified = true;
    TZPCustomEdit::Change();
}

void TZPMaskEdit::focusInEvent(QFocusEvent* e)
{
    TZPCustomEdit::focusInEvent(e);
    // The caret goes to the first position still to be typed.
    if (m_mask.IsMasked() && !hasSelectedText() && e->reason() != Qt::ActiveWindowFocusReason &&
        e->reason() != Qt::PopupFocusReason)
        if (m_mask.ValueOf(text()).isEmpty()) setCursorPosition(m_mask.NextInputPos(0));
}

void TZPMaskEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The standard menu would edit past the mask.
    if (m_mask.IsMasked()) return;
    TZPCustomEdit::contextMenuEvent(e);
}

void TZPMaskEdit::DoExit()
{
    // When the check fails the base exit handling is skipped. Untouched text is not checked, so a
    // user can tab through an incomplete value.
    if (m_modified && !GuardExitStep([this] { Validate(); })) return;
    TZPCustomEdit::DoExit();
}

// ------------------------------------------------------------------------------------ TZPMaskSource

TZPMaskSource::TZPMaskSource(QObject* parent) : TZPDBComponent(parent) {}

TZPMaskSource::~TZPMaskSource()
{
    // Edits may outlive the source; once m_source is null they fall back to plain mask edit
    // behaviour and do not try to unregister.
    for (const QPointer<TZPDBIndexEdit>& e : std::as_const(m_edits))
        if (e) e->m_source = nullptr;
}

QList<TZPDBIndexEdit*> TZPMaskSource::Edits() const
{
    QList<TZPDBIndexEdit*> out;
    for (const QPointer<TZPDBIndexEdit>& e : m_edits)
        if (e) out << e.data();
    return out;
}

void TZPMaskSource::Register(TZPDBIndexEdit* edit)
{
    m_edits.append(edit);
    m_partCount = std::max(m_partCount, edit->FieldIndex());
}

void TZPMaskSource::Unregister(TZPDBIndexEdit* edit)
{
    m_edits.removeAll(edit);
    // The edit removed may have held the largest index, so the count is worked out anew.
    UpdateCount();
}

void TZPMaskSource::UpdateCount()
{
    m_partCount = 0;
    for (const QPointer<TZPDBIndexEdit>& e : std::as_const(m_edits))
        if (e) m_partCount = std::max(m_partCount, e->FieldIndex());
}

void TZPMaskSource::LinkDataChange()
{
    ShowParts();
}

void TZPMaskSource::ShowParts()
{
    if (!Field()) return;
    m_whole = Field()->Text();
    // New slots start empty, so a part that is empty the first time counts as already handed out.
    while (m_handedOut.size() < m_partCount)
        m_handedOut << QString();
    for (int n = 1; n <= m_partCount; ++n) {
        const QString part = GetField(m_whole, m_delimiter, n);
        // Unchanged parts are skipped, which keeps text still being typed in other edits: going
        // from "A+B+C" to "A+X+C" sets only part 2. After Reset each part is handed out, even if
        // the field has not changed, because the edits may show typed text that differs from it.
        if (part == m_handedOut[n - 1] && !m_reset) continue;
        m_handedOut[n - 1] = part;
        for (const QPointer<TZPDBIndexEdit>& e : std::as_const(m_edits)) {
            if (e && e->FieldIndex() == n) {
                e->SetText(part);
                break;
            }
        }
    }
    m_reset = false;
}

void TZPMaskSource::Reset()
{
    m_reset = true;
    // Cleared first, so that LinkUpdateData does not write the dropped text. m_reset stays set
    // until the next ShowParts has used it.
    m_dirty = false;
    DataLink().Reset();
}

void TZPMaskSource::WritePart(int index, const QString& text)
{
    if (!Field() || !DataLink().Editing()) return;
    // Only one part is replaced, the rest comes from the last whole text: index 2 with "X" turns
    // "A+B+C" into "A+X+C".
    m_whole = SetField(m_whole, text, m_delimiter, index);
    Field()->SetText(m_whole);
    DataLink().SetModified();
    m_dirty = true;
}

void TZPMaskSource::LinkUpdateData()
{
    // Puts the whole text in again if the field no longer holds it; without a written part the
    // field is left untouched.
    if (m_dirty && Field() && Field()->Text() != m_whole) Field()->SetText(m_whole);
    m_dirty = false;
}

// ----------------------------------------------------------------------------------- TZPDBIndexEdit

TZPDBIndexEdit::TZPDBIndexEdit(QWidget* parent) : TZPMaskEdit(parent) {}

TZPDBIndexEdit::~TZPDBIndexEdit()
{
    // Also lets the source recount its parts without this edit.
    if (m_source) m_source->Unregister(this);
}

void TZPDBIndexEdit::SetMaskSource(TZPMaskSource* source)
{
    if (source == m_source) return;
    if (m_source) m_source->Unregister(this);
    // Clears the modified mark as well, so text typed under the old source is not written into the
    // new one.
    SetText(QString());
    m_source = source;
    if (source) source->Register(this);
}

void TZPDBIndexEdit::SetFieldIndex(int index)
{
    TZPMaskEdit::SetFieldIndex(index);
    if (m_source) m_source->m_partCount = std::max(m_source->m_partCount, index);
}

void TZPDBIndexEdit::Reset()
{
    if (!m_source) {
        TZPMaskEdit::Reset();
        return;
    }
    // Goes through the source, so typed text in the other edits of the row is dropped too.
    m_source->Reset();
    selectAll();
}

bool TZPDBIndexEdit::KeyDown(QKeyEvent* e)
{
    if (!m_source) return TZPMaskEdit::KeyDown(e);
    // With a source, Escape is swallowed whether or not there is a mask or a change.
    if (e->key() == Qt::Key_Escape) {
        Reset();
        return true;
    }
    // Keys that would change the text. The data set has to be editing before the text changes;
    // caret movement does not start an edit.
    const bool starts = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace ||
                        (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier)) ||
                        e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
                        !zpcontrols::TypedChar(*e).isNull();
    if (starts) {
        try {
            m_source->DataLink().Edit();
        } catch (const std::exception& error) {
            ShowZPControlError(zpcontrols::ExceptionText(error));
            // The key is dropped when the data set refuses to edit, so the text stays in step with
            // the field.
            return true;
        }
    }
    return TZPMaskEdit::KeyDown(e);
}

void TZPDBIndexEdit::DoExit()
{
    if (!m_source) {
        TZPMaskEdit::DoExit();
        return;
    }
    // Only a part the user changed goes back: tabbing through a row leaves the column as it is.
    const bool ok = !TextModified() || GuardExitStep([this] {
        Validate();
        QString t = Text();
        if (BeforeUpdate) BeforeUpdate(this, t);
        // The source is tested again because the BeforeUpdate handler may have detached it. If the
        // data set is not editing, the text stays marked as modified and the next exit tries
        // again.
        if (m_source && m_source->DataLink().Editing()) {
            m_source->WritePart(FieldIndex(), t);
            SetTextModified(false);
        }
    });
    // Calls the grandparent directly: TZPMaskEdit::DoExit would validate text that is still marked
    // as modified a second time.
    if (ok) TZPCustomEdit::DoExit();
}
