// Edit masks as the database's field definitions and the forms give them: the first line is the
// mask, the rest a value shown through it and then typed into it key by key (0x01 Backspace,
// 0x02 Delete, 0x03 Home, 0x04 End, 0x05 Left, 0x06 selects the next two positions).
#include "components/edits/EditMaskEngine.h"
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

// The edit text always covers the mask; a value read back shows the same text again.
void CheckText(const EditMaskEngine& mask, const QString& editText)
{
    Require(editText.size() == mask.Length());
    const QString value = mask.ValueOf(editText);
    const QString again = mask.ValueOf(mask.EditTextOf(value));
    if (again != value)
        std::fprintf(stderr, "edit text [%s] value [%s] shown again [%s] value [%s]\n", qPrintable(editText),
                     qPrintable(value), qPrintable(mask.EditTextOf(value)), qPrintable(again));
    Require(again == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzz::text(data, size);
    const qsizetype newline = input.indexOf(u'\n');
    const QString maskText = newline < 0 ? input : input.left(newline);
    const QString rest = newline < 0 ? QString() : input.mid(newline + 1);
    const EditMaskEngine mask(maskText);
    if (!mask.IsMasked()) {
        Require(mask.ValueOf(rest) == rest && mask.EditTextOf(rest) == rest);
        return 0;
    }
    QString t = mask.EditTextOf(rest);
    CheckText(mask, t);
    mask.IsValid(t);
    int cursor = 0;
    int selStart = 0, selLength = 0;
    for (const QChar c : rest) {
        switch (c.unicode()) {
        case 1:
            mask.Backspace(t, cursor, selStart, selLength);
            break;
        case 2:
            mask.Delete(t, cursor, selStart, selLength);
            break;
        case 3:
            cursor = 0;
            break;
        case 4:
            cursor = mask.Length();
            break;
        case 5:
            cursor = std::max(0, cursor - 1);
            break;
        case 6:
            selStart = cursor;
            selLength = std::min(2, mask.Length() - cursor);
            continue;
        default:
            mask.Type(t, cursor, selStart, selLength, c);
        }
        selLength = 0;
        Require(cursor >= 0 && cursor <= mask.Length());
        CheckText(mask, t);
        mask.InvalidPosition(t);
    }
    mask.Paste(t, cursor, 0, mask.Length(), rest);
    CheckText(mask, t);
    return 0;
}
