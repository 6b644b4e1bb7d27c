/*
 * Turns a mask string into one entry per display position and uses that list to build, edit, check
 * and read back texts of that length. SetMask decides everything the other methods work with;
 * while there are no positions, conversions hand their text through and editing steps change
 * nothing. Edit texts from callers go through Normalised before they are read or changed, so the
 * code after it can index them by mask position. Text and cursor belong to the caller and are
 * changed through references.
 */
#include "components/edits/EditMaskEngine.h"

namespace {

// The first field of a mask ends at the first ";" that no "\" escapes.
qsizetype MaskFieldEnd(const QString& mask)
{
    for (qsizetype i = 0; i < mask.size(); ++i) {
        // Skipping the character after a backslash keeps an escaped ";" inside the mask: in
        // "0\;0;1" the scan passes the one at index 2 and returns 4.
        if (mask[i] == u'\\')
            ++i;
        else if (mask[i] == u';')
            return i;
    }
    return mask.size();
}

} // namespace

// Everything is reset first, so settings of an earlier mask do not leak into the new one.
void EditMaskEngine::SetMask(const QString& mask)
{
    m_mask = mask;
    m_positions.clear();
    m_saveLiterals = true;
    m_leadingBlanks = false;
    m_blank = u'_';

    const qsizetype end = MaskFieldEnd(mask);
    if (end < mask.size()) {
        const QString rest = mask.mid(end + 1);
        const qsizetype semi = rest.indexOf(u';');
        const QString save = semi < 0 ? rest : rest.left(semi);
        // Only the first character of the second and third fields counts. "00.00;0;*" leaves "0;*"
        // as rest, so literals are not saved and the blank is "*".
        if (!save.isEmpty() && save[0] == u'0') m_saveLiterals = false;
        if (semi >= 0 && semi + 1 < rest.size()) m_blank = rest[semi + 1];
    }

    Case current = Case::AsTyped;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = mask[i];
        Position p;
        // The case in force is stamped on each position, so ">" and "<" affect only what follows
        // them. They and "!" leave the switch with continue and so add no position.
        p.charCase = current;
        switch (c.unicode()) {
        case '!':
            m_leadingBlanks = true;
            continue;
        case '>':
            current = Case::Upper;
            continue;
        case '<':
            if (i + 1 < end && mask[i + 1] == u'>') {
                ++i;
                current = Case::AsTyped;
            } else {
                current = Case::Lower;
            }
            continue;
        case '\\':
            // A backslash at the end of the mask has nothing to escape and is dropped.
            if (i + 1 >= end) continue;
            p.literal = mask[++i];
            break;
        case '0':
        case '9':
            p.kind = Kind::Digit;
            p.required = c == u'0';
            break;
        case '#':
            p.kind = Kind::DigitOrSign;
            break;
        case 'L':
        case 'l':
            p.kind = Kind::Letter;
            p.required = c == u'L';
            break;
        case 'A':
        case 'a':
            p.kind = Kind::AlphaNum;
            p.required = c == u'A';
            break;
        case 'C':
        case 'c':
            p.kind = Kind::Any;
            p.required = c == u'C';
            break;
        case '/':
            p.literal = u'.'; // the German date separator
            break;
        case ':':
            p.literal = u':';
            break;
        case '_':
            p.literal = u' ';
            break;
        default:
            p.literal = c;
        }
        m_positions.append(p);
    }
}

bool EditMaskEngine::IsLiteral(int pos) const
{
    return pos >= 0 && pos < Length() && m_positions[pos].kind == Kind::Literal;
}

bool EditMaskEngine::IsRequired(int pos) const
{
    return pos >= 0 && pos < Length() && m_positions[pos].required;
}

QString EditMaskEngine::EmptyEditText() const
{
    QString t;
    t.reserve(Length());
    for (const Position& p : m_positions)
        t += p.kind == Kind::Literal ? p.literal : m_blank;
    return t;
}

// The character class is tested before the case is converted. A space passes only at an Any
// position; callers turn it into an open position themselves.
QChar EditMaskEngine::Accept(int pos, QChar c) const
{
    if (pos < 0 || pos >= Length() || c.isNull()) return {};
    const Position& p = m_positions[pos];
    bool ok = false;
    switch (p.kind) {
    case Kind::Literal:
        return {};
    case Kind::Digit:
        // The range admits ASCII digits only, while isLetterOrNumber below also takes digits of
        // other scripts.
        ok = c >= u'0' && c <= u'9';
        break;
    case Kind::DigitOrSign:
        ok = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
        break;
    case Kind::Letter:
        ok = c.isLetter();
        break;
    case Kind::AlphaNum:
        ok = c.isLetterOrNumber();
        break;
    case Kind::Any:
        ok = c.isPrint();
        break;
    }
    if (!ok) return {};
    if (p.charCase == Case::Upper) return c.toUpper();
    if (p.charCase == Case::Lower) return c.toLower();
    return c;
}

int EditMaskEngine::NextInputPos(int pos) const
{
    // A negative pos starts at 0. The result Length() is no valid index, but Accept refuses it, so
    // Type can pass it on unchecked.
    for (int i = std::max(0, pos); i < Length(); ++i)
        if (m_positions[i].kind != Kind::Literal) return i;
    return Length();
}

int EditMaskEngine::PrevInputPos(int pos) const
{
    for (int i = std::min(pos, Length()) - 1; i >= 0; --i)
        if (m_positions[i].kind != Kind::Literal) return i;
    return -1;
}

QString EditMaskEngine::EditTextOf(const QString& value) const
{
    QString t = EmptyEditText();
    if (!IsMasked()) return value;
    int j = 0;
    const int n = int(value.size());
    if (!m_saveLiterals) {
        QString chars = value;
        int slotCount = 0;
        for (const Position& p : m_positions)
            if (p.kind != Kind::Literal) ++slotCount;
        // Padding in front moves a short value to the right: "42" in "!999;0" becomes " 42" and
        // shows as "_42".
        if (m_leadingBlanks && chars.size() < slotCount)
            chars = QString(slotCount - chars.size(), u' ') + chars;
        for (int i = 0; i < Length() && j < chars.size(); ++i) {
            if (m_positions[i].kind == Kind::Literal) continue;
            const QChar c = chars[j++];
            // A blank or refused character is used up but leaves its position open, so the
            // characters after it stay aligned.
            const QChar a = c == u' ' ? QChar() : Accept(i, c);
            if (!a.isNull()) t[i] = a;
        }
        return t;
    }
    for (int i = 0; i < Length() && j < n; ++i) {
        const Position& p = m_positions[i];
        if (p.kind == Kind::Literal) {
            // A literal the value lacks uses up nothing, so under "00.00" both "12.34" and "1234"
            // show as "12.34".
            if (value[j] == p.literal) ++j;
            continue;
        }
        const QChar c = value[j++];
        const QChar a = c == u' ' ? QChar() : Accept(i, c);
        if (!a.isNull()) t[i] = a;
    }
    return t;
}

// An edit text of the mask's length whose input positions hold accepted characters or the blank.
QString EditMaskEngine::Normalised(const QString& editText) const
{
    // Starting from the empty text fixes the length: short input leaves open positions, longer
    // input is cut, and literals come from the mask.
    QString t = EmptyEditText();
    for (int i = 0; i < Length() && i < editText.size(); ++i) {
        if (m_positions[i].kind == Kind::Literal || editText[i] == m_blank || editText[i] == u' ') continue;
        const QChar a = Accept(i, editText[i]);
        if (!a.isNull()) t[i] = a;
    }
    return t;
}

QString EditMaskEngine::ValueOf(const QString& editText) const
{
    if (!IsMasked()) return editText;
    const QString t = Normalised(editText);
    QString value;
    bool typed = false;
    for (int i = 0; i < Length(); ++i) {
        const Position& p = m_positions[i];
        if (p.kind == Kind::Literal) {
            if (m_saveLiterals) value += p.literal;
            continue;
        }
        if (t[i] == m_blank) {
            value += u' ';
        } else {
            value += t[i];
            typed = true;
        }
    }
    // Without this, an untouched "00.00" would give its saved literal as the value "  .".
    if (!typed) return {};
    if (m_leadingBlanks && !m_saveLiterals) {
        qsizetype start = 0;
        while (start < value.size() && value[start] == u' ')
            ++start;
        return value.mid(start);
    }
    // Only the end is trimmed here, so open positions in the middle stay as spaces and EditTextOf
    // can put the rest back in place.
    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == u' ')
        --end;
    return value.left(end);
}

int EditMaskEngine::InvalidPosition(const QString& editText) const
{
    if (!IsMasked()) return -1;
    const QString t = Normalised(editText);
    int firstMissing = -1;
    bool typed = false;
    for (int i = 0; i < Length(); ++i) {
        if (m_positions[i].kind == Kind::Literal) continue;
        if (t[i] != m_blank)
            typed = true;
        else if (m_positions[i].required && firstMissing < 0)
            firstMissing = i;
    }
    // An untouched text counts as valid even with required positions. Under "00.00", "1_.__" gives
    // 1.
    return typed ? firstMissing : -1;
}

void EditMaskEngine::ClearRange(QString& editText, int from, int length) const
{
    // The range may reach past either end of the text; from -1 with length 2 clears index 0 only.
    for (int i = std::max(0, from); i < from + length && i < Length() && i < editText.size(); ++i)
        if (m_positions[i].kind != Kind::Literal) editText[i] = m_blank;
}

bool EditMaskEngine::Type(QString& editText, int& cursor, int selStart, int selLength, QChar c) const
{
    if (!IsMasked()) return false;
    // Work goes on in a copy, so a refused character leaves the caller's text, cursor and
    // selection as they were.
    QString t = Normalised(editText);
    int at = cursor;
    if (selLength > 0) {
        ClearRange(t, selStart, selLength);
        at = selStart;
    }
    at = std::clamp(at, 0, Length());
    // A cursor on a literal moves on by itself: at 2 in "00.00", a typed "3" goes to position 3
    // and the cursor to 4.
    const int pos = NextInputPos(at);
    const QChar a = Accept(pos, c);
    // Stepping over is tried only after the next input position has refused the character, so a
    // "-" before a "#" position is entered as a sign.
    if (a.isNull()) {
        // Typing the separator that stands at the cursor steps over it.
        if (selLength == 0 && at < Length() && m_positions[at].kind == Kind::Literal &&
            (c == m_positions[at].literal || (m_positions[at].literal == u'.' && c == u'/'))) {
            editText = t;
            cursor = at + 1;
            return true;
        }
        return false;
    }
    // A typed blank is a position left open: the value holds blanks for those.
    t[pos] = a == u' ' ? m_blank : a;
    editText = t;
    cursor = NextInputPos(pos + 1);
    return true;
}

void EditMaskEngine::Erase(QString& editText, int& cursor, int selStart, int selLength, bool backwards) const
{
    if (!IsMasked()) return;
    QString t = Normalised(editText);
    if (selLength > 0) {
        ClearRange(t, selStart, selLength);
        cursor = std::clamp(selStart, 0, Length());
    } else if (backwards) {
        // Literals are passed over: backspace at 3 in "12.34" clears the "2" at index 1 and leaves
        // the cursor there. Delete keeps the cursor where it is.
        if (const int pos = PrevInputPos(cursor); pos >= 0) {
            t[pos] = m_blank;
            cursor = pos;
        }
    } else if (const int pos = NextInputPos(cursor); pos < Length()) {
        t[pos] = m_blank;
    }
    editText = t;
}

bool EditMaskEngine::Paste(QString& editText, int& cursor, int selStart, int selLength,
                           const QString& text) const
{
    // The first accepted character clears the selection, and from then on the length is 0 so that
    // later ones do not clear it again. Refused characters are skipped: "12/34" pasted into an
    // empty "00.00" gives "12.34".
    bool any = false;
    int sStart = selStart, sLength = selLength;
    for (const QChar c : text) {
        if (Type(editText, cursor, sStart, sLength, c)) {
            any = true;
            sLength = 0;
        }
    }
    return any;
}
