/*
 * The RTF editor with its save question switched off: CheckFileSave agrees at once, so closing is
 * never held up.
 */
#include "documents/windows/FormRTFInternalEdit.h"

TRTFInternalEdit::TRTFInternalEdit(QWidget* owner)
    : TRTFEdit(owner, QStringLiteral("RTFInternalEdit"), QStringLiteral("RTFInternalEdit"))
{
}

TRTFInternalEdit::~TRTFInternalEdit() = default;

bool TRTFInternalEdit::CheckFileSave()
{
    return true;
}
