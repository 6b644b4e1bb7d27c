// The edit mask of the string-field edit: the field's EditMask decides what the edit shows, which
// characters it takes and what it writes.

#include "components/controls/ZPControlSupport.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/edits/ZPEditComponents.h"
#include "components/edits/ZPMaskEdit.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

void TZPSFEdit::DataChange()
{
    // The base shows the plain value first; the same masked text again keeps the caret and the
    // selection (putting the record into edit reloads it while the user types).
    const QString before = text();
    const int cursor = cursorPosition();
    const int selStart = selectionStart();
    const int selLength = selectionLength();
    m_maskLoading = true;
    TZPDBEdit::DataChange();
    m_maskLoading = false;
    const QString mask = Field() ? Field()->EditMask() : QString();
    if (mask != m_mask.Mask()) m_mask.SetMask(mask);
    setAcceptDrops(!m_mask.IsMasked());
    if (!m_mask.IsMasked()) return;
    const QString shown = m_mask.EditTextOf(text());
    m_maskLoading = true;
    if (shown != text()) setText(shown);
    m_maskLoading = false;
    if (shown != before) return;
    if (selLength > 0)
        setSelection(selStart, selLength);
    else
        setCursorPosition(cursor);
}

void TZPSFEdit::Change()
{
    if (m_maskLoading) {
        TZPCustomEdit::Change();
        return;
    }
    TZPDBEdit::Change();
}

void TZPSFEdit::UpdateData()
{
    if (!m_mask.IsMasked()) {
        TZPDBEdit::UpdateData();
        return;
    }
    if (const int pos = m_mask.InvalidPosition(text()); pos >= 0) {
        setCursorPosition(pos);
        throw EDBEditError(QStringLiteral("Ungültiger Eingabewert"));
    }
    DataLink().SetControlText(m_mask.ValueOf(text()));
}

void TZPSFEdit::keyPressEvent(QKeyEvent* e)
{
    if (!m_mask.IsMasked()) {
        TZPDBEdit::keyPressEvent(e);
        return;
    }
    if (zpcontrols::IsFunctionKey(*e)) {
        e->ignore();
        return;
    }
    if (DataKeyPress(e)) return;
    if (zpmask::HandleKey(*this, m_mask, e)) return;
    TZPCustomEdit::keyPressEvent(e);
}
