/*
 * Tests, searches, splits and converts texts, and turns variants, times, colour names and RTF
 * brace groups into plain values. No function keeps anything between calls: the scanning functions
 * take a position by reference, counted from 1, and hand it back for the next call, while the work
 * inside is done with indexes from 0. Number parsing rests on parseInt and parseGermanFloat, which
 * report failure through their result; toIntOrRaise and ParseGermanFloat turn such a failure into
 * an EConvertError.
 */
#include "foundation/texts/TextHelpers.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/texts/DateArithmetic.h"
#include "platform/core/CodePage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

bool isAsciiLetter(QChar c)
{
    // Umlauts and ß do not count here, so IsAlphaText is false for "Öl".
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// 0-based index of needle in text at or after from (0-based); -1 when absent or needle empty.
qsizetype findFrom(const QString& needle, const QString& text, qsizetype from)
{
    // QString::indexOf finds an empty needle at every position, so it is refused here to make an
    // empty marker or separator count as absent.
    if (needle.isEmpty() || from < 0) return -1;
    return text.indexOf(needle, from);
}

// The run time's integer grammar: leading blanks, a sign, decimal digits or "$"/"0x" hexadecimal.
bool parseInt(QStringView s, int& value)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a hexadecimal prefix with nothing behind it, such as "-" or "$", is no number. An
    // empty text ends here too.
    if (i >= s.size()) return false;
    qint64 result = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return false;
        result = result * base + digit;
        // Leaving as soon as the magnitude passes 2147483648 keeps a long row of digits from
        // overflowing the 64-bit sum. That one value beyond the largest int must still get
        // through, because with a minus sign it is the smallest int.
        if (result > qint64(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) result = -result;
    // Catches 2147483648 without a minus sign. On failure the caller's value stays untouched.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return false;
    value = int(result);
    return true;
}

int toIntOrRaise(const QString& text)
{
    int value = 0;
    if (!parseInt(text, value)) throw EConvertError::invalidInteger(text);
    return value;
}

// Rewrites the text with a decimal point and lets from_chars read it, so the result does not
// depend on the locale: "1,5e3" becomes "1.5e3" and gives 1500. A point in the input is refused,
// and so are thousands separators as in "1.234,5". The value is written only on success.
bool parseGermanFloat(QStringView s, double& value)
{
    const QString t = Trim(s);
    std::string c;
    c.reserve(t.size());
    bool digits = false;
    bool inExponent = false;
    bool exponentDigits = false;
    bool comma = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch >= u'0' && ch <= u'9') {
            (inExponent ? exponentDigits : digits) = true;
            c += char(ch.unicode());
        } else if ((ch == u'-' || ch == u'+') &&
                   (i == 0 || (inExponent && (t[i - 1] == u'e' || t[i - 1] == u'E')))) {
            // Signs are accepted only as the first character or directly behind the exponent
            // letter, so "1-2" falls through to the refusal.
            c += char(ch.unicode());
        } else if (ch == u',' && !comma && !inExponent) {
            comma = true;
            c += '.';
        } else if ((ch == u'e' || ch == u'E') && digits && !inExponent) {
            inExponent = true;
            c += 'e';
        } else {
            return false;
        }
    }
    // Needs a digit in the mantissa, and one in the exponent if there is an exponent: "," and "1e"
    // fail, while ",5" and "5," pass.
    if (!digits || (inExponent && !exponentDigits)) return false;
    const char* begin = c.data();
    // from_chars takes a leading minus but not a leading plus.
    if (*begin == '+') ++begin;
    double result = 0;
    const auto res = std::from_chars(begin, c.data() + c.size(), result);
    // The error code also covers numbers outside the range of double, such as "1e999".
    if (res.ec != std::errc() || res.ptr != c.data() + c.size()) return false;
    value = result;
    return true;
}

bool isNullVariant(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

int roundHalfEvenToInt(double v, const QString& text)
{
    // In the default rounding mode halves go to the even neighbour: 2,5 gives 2 and 3,5 gives 4.
    const double r = std::nearbyint(v);
    // The finite test is needed for NaN, since both range comparisons are false for it. The range
    // is checked before the cast because converting an out-of-range double to int is undefined.
    // The text serves only the error.
    if (!std::isfinite(r) || r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        throw EConvertError::invalidInteger(text);
    return int(r);
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

} // namespace

// ---------------------------------------------------------------- character and text tests

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAlphaNumText(const QString& text)
{
    // all_of is true for an empty range, so the empty text has to be excluded explicitly, as in
    // the two tests that follow.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return isAsciiLetter(c) || IsDigit(c); });
}

bool IsAlphaText(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiLetter);
}

bool IsNumericText(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsDigit);
}

QString IfThenText(bool condition, const QString& whenTrue, const QString& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

QString Trim(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Everything up to code 32 goes, including tabs, line breaks and other control characters; a
    // no-break space (code 160) stays.
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    return text.mid(from, to - from).toString();
}

QString TrimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).unicode() <= 32)
        --n;
    return text.left(n);
}

QString FirstChar(const QString& text)
{
    return text.left(1);
}

int FirstCharCode(const QString& text)
{
    if (text.isEmpty()) return 0;
    const int code = CodePage::windows1252Code(text[0]);
    // A negative lookup result means there is no code to use, and the UTF-16 value takes its
    // place.
    return code >= 0 ? code : text[0].unicode();
}

QChar GetNextNonBlankChar(const QString& text, int start)
{
    for (qsizetype i = std::max(start, 1) - 1; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only null, line feed, carriage return and the blank are skipped; a tab is returned as a
        // character. A result of null means that nothing was left.
        if (c != QChar(0) && c != u'\n' && c != u'\r' && c != u' ') return c;
    }
    return QChar(0);
}

int FindFirstNumberChar(const QString& text, bool excludeMinus)
{
    // Three kinds of result have to be told apart: 0 for an empty text, -1 when no such character
    // occurs, otherwise the position counted from 1. FindFirstNonDigit follows the same scheme.
    if (text.isEmpty()) return 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigit(c) || c == u',' || c == u'.' || (!excludeMinus && c == u'-')) return int(i + 1);
    }
    return -1;
}

int FindFirstNonDigit(const QString& text)
{
    if (text.isEmpty()) return 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!IsDigit(text[i])) return int(i + 1);
    return -1;
}

int CountChar(const QString& text, QChar c)
{
    return int(text.count(c));
}

// ---------------------------------------------------------------- searching and splitting

int FindTextFrom(const QString& sought, const QString& text, int start)
{
    const qsizetype found = findFrom(sought, text, std::max(start, 1) - 1);
    // A miss gives start - 1, not a fixed value, so a caller recognises it by a result below
    // start. With start 1 that is 0, with start 5 it is 4.
    return found < 0 ? start - 1 : int(found + 1);
}

QString GetNextPart(const QString& separator, const QString& text, int& position)
{
    // For ";" in "ab;cd" from position 1 the hit is 3, the part is "ab" and the position becomes
    // 3, which is the separator itself. The caller has to step over it, as another call from there
    // yields an empty part. A miss also gives an empty part and lowers the position by one.
    const int found = FindTextFrom(separator, text, position);
    const QString part = found > position ? text.mid(position - 1, found - position) : QString();
    position = found;
    return part;
}

QString GetTextBetween(const QString& startMarker, const QString& endMarker, const QString& text)
{
    const qsizetype startAt = findFrom(startMarker, text, 0);
    // Without the start marker the copy begins at the position equal to the marker's length.
    const qsizetype from = (startAt < 0 ? 0 : startAt + 1) + startMarker.size(); // 1-based
    if (from < 1) return QString();
    // The end marker is sought only behind the start marker. For "[" and "]" in "a[bc]d", from is
    // 3, the end index is 4, and the two characters from index 2 give "bc".
    const qsizetype end = findFrom(endMarker, text, from - 1);
    if (end < 0) return QString();
    return text.mid(from - 1, end - (from - 1));
}

bool SplitText(const QString& text, const QString& separator, QString& before, QString& after)
{
    const qsizetype at = findFrom(separator, text, 0);
    if (at < 0) {
        before.clear();
        after.clear();
        return false;
    }
    // Only the first separator splits; later ones stay in the second part. The text is read again
    // after this assignment, so it must not be the same object as the first output.
    before = text.left(at);
    after = text.mid(at + separator.size());
    return true;
}

QString ReadToken(const QString& text, QChar separator, int& position)
{
    const qsizetype from = std::max(position, 1) - 1;
    qsizetype end = text.indexOf(separator, from);
    if (end < 0) end = text.size();
    const QString token = Trim(QStringView(text).mid(from, end - from));
    // end counts from 0, so end + 2 is the position behind the separator counted from 1. In "a;b"
    // the first token ends at index 1 and the next starts at 3. The limit of size + 1 applies
    // after the last token and stops the loop in SplitToList.
    position = int(std::min(end + 2, text.size() + 1));
    return token;
}

void SplitToList(QStringList& list, const QString& text, QChar separator)
{
    // Tokens are appended to whatever the list already holds. A separator at the very end adds no
    // empty token: after "a" in "a;" the position is 3, beyond the size of 2.
    int position = 1;
    while (position <= text.size())
        list.append(ReadToken(text, separator, position));
}

void SplitOutsideQuotes(const QString& text, QChar separator, QStringList& list, bool allowEmpty)
{
    list.clear();
    // Separators outside quotes are turned into "|" and the copy is split at that mark, so the
    // text itself must not contain "|". The quote characters stay in the pieces.
    QString marked = text;
    bool quoted = false;
    for (QChar& c : marked) {
        if (c == u'\'')
            quoted = !quoted;
        else if (c == separator && !quoted)
            c = u'|';
    }
    const QStringList pieces = marked.split(u'|');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        // An empty last piece is dropped even when empty ones are allowed: "a;'b;c';;" split at
        // ";" gives "a", "'b;c'" and one empty piece.
        if (pieces[i].isEmpty() && (last || !allowEmpty)) continue;
        list.append(pieces[i]);
    }
}

void SplitFieldReference(const QString& reference, QString& table, QString& field)
{
    // Takes apart references of the form [TABLE."FIELD"]: the table lies between the bracket and
    // the point with its quote, the field between that pair and the closing quote with its
    // bracket.
    table = GetTextBetween(QStringLiteral("["), QStringLiteral(".\""), reference);
    field = GetTextBetween(QStringLiteral(".\""), QStringLiteral("\"]"), reference);
}

QString GetBracketContent(const QString& text)
{
    int depth = 0;
    qsizetype start = -1;
    qsizetype end = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            // Start and end are overwritten by each outermost pair, so the last one wins: "(a)(b)"
            // gives "b". The three kinds of bracket are counted together and not matched against
            // each other.
            if (++depth == 1) start = i;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) end = i;
        }
    }
    // The end lies before the start when the last outermost bracket is never closed, as in
    // "(a)(b"; the result is then empty and not the earlier pair.
    if (start < 0 || end < 0 || end < start) return QString();
    return text.mid(start + 1, end - start - 1);
}

namespace {

// The one brace scanner of the RTF group routines: from start on, every "{" counts +1 and every "}"
// -1 (escaped braces as well); the index where the count, beginning at depth, reaches 0, or -1 when the
// text ends first.
qsizetype braceGroupEnd(const QString& text, qsizetype start, int depth)
{
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        // Tested after each character, so a scan that begins with depth 0 must start on a "{"; on
        // an ordinary character the count would still be 0 and the scan would end at once.
        if (depth == 0) return i;
    }
    return -1;
}

} // namespace

QString GetRtfGroup(const QString& rtf, const QString& controlWord, int& position)
{
    if (controlWord.isEmpty()) return QString();
    const qsizetype word = findFrom(u'\\' + controlWord, rtf, std::max(position, 1) - 1);
    if (word < 0) {
        position = -1;
        return QString();
    }
    // The result runs from the first "{" behind the control word up to, but without, the brace
    // that closes the surrounding group. For "fonttbl" in "{\fonttbl{\f0 A;}{\f1 B;}}" it is "{\f0
    // A;}{\f1 B;}".
    const qsizetype brace = rtf.indexOf(u'{', word);
    if (brace >= 0) {
        // The group that holds the control word ends with the brace that brings the count to 0.
        const qsizetype end = braceGroupEnd(rtf, brace, 1);
        if (end >= 0) {
            // This is the closing brace of the surrounding group, counted from 1.
            position = int(end + 1);
            return rtf.mid(brace, end - brace);
        }
    }
    // A caller that loops must stop at -1, because the next call would raise it to 1 and search
    // from the beginning again.
    position = -1;
    return QString();
}

void ReadBraceGroup(const QString& text, int& position, QString& group)
{
    group.clear();
    const qsizetype brace = text.indexOf(u'{', std::max(position, 1) - 1);
    if (brace < 0) return;
    const qsizetype end = braceGroupEnd(text, brace, 0);
    // A group that is never closed extends to the end of the text. Without any "{" the function
    // has already returned with an empty group and an unchanged position.
    const qsizetype last = end < 0 ? text.size() - 1 : end;
    group = text.mid(brace, last - brace + 1);
    position = int(last + 2);
}

void GetEnclosingGroup(const QString& marker, const QString& text, int levels, QString& group)
{
    group.clear();
    const qsizetype found = marker.isEmpty() ? -1 : text.indexOf(marker);
    if (found < 0) return;
    // 1-based walk to the left; 0 is the start of the text.
    int position = int(found + 1);
    // Going left, a "}" opens a neighbouring group that has already ended, so it raises the count
    // and its "{" lowers it again; such groups are passed as a whole. If fewer levels exist than
    // asked for, the walk stops at 0 and the first group of the text is read.
    while (levels > 0 && position > 0) {
        const QChar c = text[position - 1];
        if (c == u'{')
            --levels;
        else if (c == u'}')
            ++levels;
        --position;
    }
    ReadBraceGroup(text, position, group);
}

void GetPropValue(const QString& group, const QString& name, const QString& valueTag, QString& value)
{
    const qsizetype at = name.isEmpty() ? -1 : group.indexOf(name);
    // Both early returns leave the value as it was, so a caller can set a default beforehand.
    if (at < 0) return;
    const qsizetype tag = valueTag.isEmpty() ? -1 : group.indexOf(valueTag, at + name.size());
    if (tag < 0) return;
    // The blank behind the control word is no part of the value.
    const qsizetype start = tag + valueTag.size() + 1;
    qsizetype end = group.indexOf(u'}', start);
    if (end < 0) end = group.size();
    QString text = start < end ? group.mid(start, end - start) : QString();
    // Line breaks in RTF source only wrap the file and do not belong to the value.
    text.remove(u'\r');
    text.remove(u'\n');
    value = text;
}

int IndexOfValue(const QStringList& list, const QString& text)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const qsizetype eq = list[i].indexOf(u'=');
        // An item without "=" counts as having an empty value, so searching for an empty text
        // finds it. The comparison is exact, with regard to case and blanks.
        const QStringView value = eq < 0 ? QStringView() : QStringView(list[i]).mid(eq + 1);
        if (value == text) return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------- filtering and conversion of texts

QString GetSignificantDigits(const QString& text)
{
    // Other characters are removed before the zeros are counted, so "A-0012 3" becomes "00123" and
    // then "123". Zeros alone give an empty text.
    QString digits = FilterDigits(text);
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == u'0')
        ++zeros;
    return digits.mid(zeros);
}

QString FilterDigits(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (IsDigit(c)) out += c;
    return out;
}

QString GetDigitsOnly(const QString& text)
{
    return FilterDigits(text);
}

QString RemoveDigits(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!IsDigit(c)) out += c;
    return out;
}

QString RemoveChar(const QString& text, QChar c)
{
    QString out = text;
    return out.remove(c);
}

QString RemoveSpaces(const QString& text)
{
    return RemoveChar(text, u' ');
}

QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar)
{
    QString out = text;
    return out.replace(oldChar, newChar);
}

QString ReduceToAlphaNum(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c.isLetter() || IsDigit(c)) {
            out += c;
        } else {
            // Trimming before the blank is added folds a run of other characters into one blank:
            // "Haupt-/Str. 5" becomes "Haupt Str 5". Such a character at the end leaves one
            // trailing blank. Unlike isAsciiLetter, the test above keeps umlauts.
            out = Trim(out);
            out += u' ';
        }
    }
    return out;
}

QString LowerCaseWordTails(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar& c : out) {
        if (c == u' ' || c == u';' || c == u'.' || c == u'/' || c == u'-') {
            wordStart = true;
            continue;
        }
        // The first character of a word stays as it is and is not raised to upper case:
        // "HAUPT-STRASSE" becomes "Haupt-Strasse", while "haupt" stays "haupt".
        if (!wordStart) c = c.toLower();
        wordStart = false;
    }
    return out;
}

namespace {

bool isFileNameChar(QChar c)
{
    static const QString extra = QStringLiteral(" ()+-._ÄÖÜßäöü");
    return IsDigit(c) || isAsciiLetter(c) || extra.contains(c);
}

QString replaceInvalid(const QString& text, bool keepPathChars)
{
    QString out = text;
    for (QChar& c : out) {
        if (isFileNameChar(c)) continue;
        // Only the colon and the backslash survive in a path; a forward slash becomes "_" in both
        // variants.
        if (keepPathChars && (c == u':' || c == u'\\')) continue;
        c = u'_';
    }
    return out;
}

} // namespace

QString MakeValidFileName(const QString& text)
{
    return replaceInvalid(text, false);
}

QString MakeValidFilePath(const QString& text)
{
    return replaceInvalid(text, true);
}

QString XmlEscape(const QString& text)
{
    QString out = text;
    // The ampersand has to come first, or the ones brought in by the other replacements would be
    // escaped a second time.
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'\'', QStringLiteral("&apos;"));
    return out;
}

void GetSearchWords(const QString& text, QStringList& words)
{
    static const QString kept = QStringLiteral(" 0123456789abcdefghijklmnopqrstuvwxyzßäöü");
    QString filtered;
    // Characters outside the list vanish without separating words; only the blank does that.
    // "Gas-Therme 24 kW" is filtered to "gastherme 24 kw", and the minimum length of four leaves
    // "gastherme".
    for (QChar c : text.toLower())
        if (kept.contains(c)) filtered += c;
    words.clear();
    for (const QString& word : filtered.split(u' ', Qt::SkipEmptyParts))
        if (word.size() >= 4) words.append(word);
}

QString OemToAnsiText(const QByteArray& oemText)
{
    return CodePage::fromOem850(oemText);
}

// ---------------------------------------------------------------- numbers and variants

bool TryTextToInt(const QString& text, int& value)
{
    return parseInt(text, value);
}

int StrToIntTrim(const QString& text)
{
    const QString trimmed = Trim(text);
    // Blank input counts as 0, whereas any other text that is no integer raises.
    if (trimmed.isEmpty()) return 0;
    return toIntOrRaise(trimmed);
}

bool TryTextToFloat(const QString& text, double& value)
{
    // Failure leaves 0 here, while TryTextToInt leaves the caller's value unchanged.
    value = 0;
    return parseGermanFloat(text, value);
}

double ParseGermanFloat(const QString& text)
{
    double value = 0;
    if (!parseGermanFloat(text, value)) throw EConvertError::invalidFloat(text);
    return value;
}

QString FormatGermanFloat(double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    // Fifteen significant digits, trailing zeros dropped.
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.ddddddddddddddde±xx
    const qsizetype ePos = sci.indexOf(u'e');
    // The digits without their point and the exponent describe the number completely: 1234.5 gives
    // "12345", once the zeros are dropped, and exponent 3.
    QString digits = sci.left(ePos).remove(u'.');
    int exponent = sci.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // The exponent is read after rounding to fifteen digits, so a value just below 1E15 that
    // rounds up to it is written as "1E15" too. At the lower end 0.000001 becomes "1E-6".
    if (exponent >= 15 || std::fabs(value) < 0.00001) {
        out += digits.left(1);
        if (digits.size() > 1) out += u',' + digits.mid(1);
        out += u'E' + QString::number(exponent);
        return out;
    }
    // The exponent places the comma. 0.05 has digit "5" and exponent -2, hence one zero behind
    // "0,"; 1200 has digits "12" and exponent 3, hence two zeros appended; 1234.5 is cut after
    // four digits to "1234,5".
    if (exponent < 0) {
        out += QStringLiteral("0,") + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        out += digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        out += digits.left(exponent + 1) + u',' + digits.mid(exponent + 1);
    }
    return out;
}

QString GetNumericPrefix(const QString& text)
{
    QString out;
    for (QChar c : text) {
        // Blanks are skipped anywhere in the prefix, so "- 12,5 m" gives "-12,5".
        if (c == u' ') continue;
        if (IsDigit(c) || c == u',' || c == u'-' || c == u'.')
            out += c;
        else
            break;
    }
    return out;
}

double GetLeadingFloat(const QString& text)
{
    const QString prefix = GetNumericPrefix(text);
    // Only a missing prefix gives 0. A prefix the parser refuses, such as a lone "-" or one with a
    // point, raises.
    return prefix.isEmpty() ? 0.0 : ParseGermanFloat(prefix);
}

QVariant GetLeadingNumber(const QString& text)
{
    const QString trimmed = Trim(text);
    qsizetype n = 0;
    while (n < trimmed.size() && IsDigit(trimmed[n]))
        ++n;
    // The invalid variant keeps "no number" apart from a real 0; GetLeadingInt merges the two. A
    // sign is no digit, so "-5" has no leading number.
    if (n == 0) return QVariant();
    return QVariant(toIntOrRaise(trimmed.left(n)));
}

int GetLeadingInt(const QString& text)
{
    const QVariant v = GetLeadingNumber(text);
    return v.isValid() ? v.toInt() : 0;
}

QString GetTextAfterNumber(const QString& text)
{
    const int at = FindFirstNonDigit(text);
    // Both special results, 0 for an empty text and -1 for digits only, lead to an empty text. "12
    // m" gives position 3 and thus " m" with its blank.
    return at > 0 ? text.mid(at - 1) : QString();
}

double PointTextToFloat(const QString& text)
{
    // The parser accepts only the comma, hence the exchange. A text holding both a point and a
    // comma ends up with two commas and raises.
    return ParseGermanFloat(ReplaceChar(text, u'.', u','));
}

bool SameAmount(double a, double b)
{
    return std::fabs(a - b) < 0.01;
}

Currency RoundToCents(double value)
{
    return Currency::fromDouble(value, 2);
}

QString FormatAmount(double value)
{
    return RoundToCents(value).format(2, Currency::Symbol::None, Currency::Grouping::None);
}

int VersionToNumber(const QString& version, int base, int parts)
{
    const QStringList pieces = version.split(u'.');
    int result = 0;
    const qsizetype used = std::min<qsizetype>(parts, pieces.size());
    for (qsizetype i = 0; i < used; ++i)
        result = result * base + toIntOrRaise(pieces[i]);
    // Absent parts count as 0, which makes "3.8" equal to "3.8.0": with base 100 and three parts,
    // 3 and 8 give 308, and this step makes it 30800. Parts beyond the wanted number are ignored.
    // The order of versions holds only while each part is below the base.
    for (qsizetype i = used; i < parts; ++i)
        result *= base;
    return result;
}

int MinOf3(int a, int b, int c)
{
    return std::min({a, b, c});
}

int VarToInt(const QVariant& value)
{
    if (isNullVariant(value)) return 0;
    const int type = value.typeId();
    // The id of a registered type is not a constant that could serve as a case label, so Currency
    // is handled before the switch.
    if (type == qMetaTypeId<Currency>()) {
        const Currency amount = value.value<Currency>();
        const qint64 whole = amount.round(0).raw() / Currency::Scale;
        if (whole > std::numeric_limits<int>::max() || whole < std::numeric_limits<int>::min())
            throw EConvertError::invalidInteger(
                amount.format(4, Currency::Symbol::None, Currency::Grouping::None));
        return int(whole);
    }
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
        return roundHalfEvenToInt(value.toDouble(), FormatGermanFloat(value.toDouble()));
    case QMetaType::QString: {
        const QString text = value.toString();
        int i = 0;
        // The integer grammar goes first because only it knows hexadecimal: "$1F" gives 31. What
        // it refuses is tried as a German decimal number, so "2,5" is rounded to 2.
        if (parseInt(text, i)) return i;
        double d = 0;
        if (parseGermanFloat(text, d)) return roundHalfEvenToInt(d, text);
        throw EConvertError::invalidInteger(text);
    }
    case QMetaType::QDate:
        return int(DateTimeToDayNumber(QDateTime(value.toDate(), QTime(0, 0))));
    case QMetaType::QDateTime:
        return roundHalfEvenToInt(DateTimeToDayNumber(value.toDateTime()), value.toString());
    default: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
            throw EConvertError::invalidInteger(value.toString());
        return int(v);
    }
    }
}

double VarToFloat(const QVariant& value)
{
    if (isNullVariant(value)) return 0;
    const int type = value.typeId();
    if (type == qMetaTypeId<Currency>()) return value.value<Currency>().toDouble();
    switch (type) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // An empty text counts as 0 here, while VarToInt raises for it.
        return text.isEmpty() ? 0.0 : ParseGermanFloat(text);
    }
    case QMetaType::QDate:
        return DateTimeToDayNumber(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return DateTimeToDayNumber(value.toDateTime());
    default: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) throw EConvertError::invalidFloat(value.toString());
        return v;
    }
    }
}

QVariant StringsToVarArray(const QStringList& lines)
{
    QVariantList items;
    items.reserve(lines.size());
    for (const QString& line : lines)
        items.append(QVariant(line));
    return QVariant(items);
}

void MoveVarArrayItem(QVariantList& array, int fromIndex, int toIndex)
{
    // Indexes below 0 are refused as well as those above the high bound.
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= array.size() || toIndex >= array.size()) return;
    // The item is taken out and inserted at its new place, so those in between shift by one; it is
    // no exchange of two items.
    array.move(fromIndex, toIndex);
}

// ---------------------------------------------------------------- dates and times

QString GetMonthName(int month, bool longName)
{
    static const char* const longNames[] = {"Jänner",    "Februar", "März",     "April",
                                            "Mai",       "Juni",    "Juli",     "August",
                                            "September", "Oktober", "November", "Dezember"};
    static const char* const shortNames[] = {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun",
                                             "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    // This check has to precede the array access, which uses month - 1 as its index.
    if (month < 1 || month > 12) return QString();
    return QString::fromUtf8(longName ? longNames[month - 1] : shortNames[month - 1]);
}

QString FormatDayMonth(const QDate& date)
{
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.';
}

QString FormatTimeRounded(int mode, const QTime& time)
{
    // Integer division rounds down, never up: 10:50 becomes 10:45 in mode 1, 10:30 in mode 2 and
    // 10:00 from mode 3 on. Modes below 1 keep the minute.
    int minute = time.minute();
    if (mode >= 3)
        minute = 0;
    else if (mode == 2)
        minute = minute / 30 * 30;
    else if (mode == 1)
        minute = minute / 15 * 15;
    return twoDigits(time.hour()) + u':' + twoDigits(minute);
}

QString FormatTimeRounded(int mode, const QDateTime& value)
{
    return FormatTimeRounded(mode, value.time());
}

QString FormatHourWindow(int hours, int leadMinutes, const QDateTime& value, const QTime& earliest)
{
    // Exactly midnight is taken as a date without a time and gives no window.
    if (!value.isValid() || value.time().msecsSinceStartOfDay() == 0) return QString();
    QTime t = AddMinutes(-leadMinutes, value).time();
    if (earliest.isValid() && earliest > t) t = earliest;
    // A window that would pass midnight is moved back and not shortened: two hours from 23:15
    // without lead end at 24, so the result is "22:00-24:00". Only the hour of the start time
    // counts; its minutes are dropped.
    const int end = std::min(t.hour() + hours, 24);
    const int start = end - hours;
    return twoDigits(start) + QStringLiteral(":00-") + twoDigits(end) + QStringLiteral(":00");
}

int HHMMToMinutes(int hhmm)
{
    // The hundreds are the hours: 1330 gives 13 * 60 + 30 = 810.
    return hhmm / 100 * 60 + hhmm % 100;
}

QDateTime HHMMToDateTime(int hhmm)
{
    return CombineDateHHMM(hhmm, QDate(2000, 1, 1));
}

QDateTime CombineDateHHMM(int hhmm, const QDate& date)
{
    // Adding minutes to midnight also handles 2400, which becomes 0:00 of the next day and could
    // not be written as a QTime.
    return AddMinutes(HHMMToMinutes(hhmm), QDateTime(date, QTime(0, 0)));
}

int TimeToHHMM(const QTime& time)
{
    return time.isValid() ? time.hour() * 100 + time.minute() : 0;
}

int TimeToHHMM(const QDateTime& value)
{
    return value.isValid() ? TimeToHHMM(value.time()) : 0;
}

QString FormatHHMM(int hhmm)
{
    // The value 0 stands for midnight as well as for the invalid time in TimeToHHMM, so midnight
    // is shown as an empty text.
    if (hhmm <= 0) return QString();
    return twoDigits(hhmm / 100) + u':' + twoDigits(hhmm % 100);
}

QVariant ParseDateByMask(const QString& text, const QString& mask)
{
    // The long form is sought first because "yy" is also found inside "yyyy". The mask must use
    // lower case.
    qsizetype yearAt = mask.indexOf(QStringLiteral("yyyy"));
    qsizetype yearLength = 4;
    if (yearAt < 0) {
        yearAt = mask.indexOf(QStringLiteral("yy"));
        yearLength = 2;
    }
    const qsizetype monthAt = mask.indexOf(QStringLiteral("mm"));
    const qsizetype dayAt = mask.indexOf(QStringLiteral("dd"));
    if (yearAt < 0 || monthAt < 0 || dayAt < 0) return QVariant();
    int year = 0, month = 0, day = 0;
    // The places found in the mask are applied to the text: with "yyyymmdd" they are 0, 4 and 6,
    // and "20240531" gives 31 May 2024. A text that is too short yields empty pieces, which
    // parseInt refuses.
    if (!parseInt(text.mid(yearAt, yearLength), year) || !parseInt(text.mid(monthAt, 2), month) ||
        !parseInt(text.mid(dayAt, 2), day))
        return QVariant();
    const QDate date(year, month, day);
    return date.isValid() ? QVariant(date) : QVariant();
}

int WeekOfDate(const QDate& date)
{
    return GetISOWeekNumber(date);
}

QDate StartOfWeek(const QDate& date)
{
    return GetISOWeekStart(date);
}

// ---------------------------------------------------------------- colours and distance

quint32 ColorNameToColor(const QString& name)
{
    struct Named
    {
        const char* name;
        quint32 value;
    };
    static const Named colors[] = {
        // System colours: the high byte marks them, the low byte is the system colour index.
        {"clScrollBar", 0xFF000000},
        {"clBackground", 0xFF000001},
        {"clActiveCaption", 0xFF000002},
        {"clInactiveCaption", 0xFF000003},
        {"clMenu", 0xFF000004},
        {"clWindow", 0xFF000005},
        {"clWindowFrame", 0xFF000006},
        {"clMenuText", 0xFF000007},
        {"clWindowText", 0xFF000008},
        {"clCaptionText", 0xFF000009},
        {"clActiveBorder", 0xFF00000A},
        {"clInactiveBorder", 0xFF00000B},
        {"clAppWorkSpace", 0xFF00000C},
        {"clHighlight", 0xFF00000D},
        {"clHighlightText", 0xFF00000E},
        {"clBtnFace", 0xFF00000F},
        {"clBtnShadow", 0xFF000010},
        {"clGrayText", 0xFF000011},
        {"clBtnText", 0xFF000012},
        {"clInactiveCaptionText", 0xFF000013},
        {"clBtnHighlight", 0xFF000014},
        {"cl3DDkShadow", 0xFF000015},
        {"cl3DLight", 0xFF000016},
        {"clInfoText", 0xFF000017},
        {"clInfoBk", 0xFF000018},
        {"clHotLight", 0xFF00001A},
        {"clGradientActiveCaption", 0xFF00001B},
        {"clGradientInactiveCaption", 0xFF00001C},
        {"clMenuHighlight", 0xFF00001D},
        {"clMenuBar", 0xFF00001E},
        // The sixteen standard colours, $00BBGGRR.
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clLtGray", 0xC0C0C0},
        {"clDkGray", 0x808080},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
    };
    for (const Named& c : colors)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.value;
    // An unknown name gives the same value as clDefault, so the caller cannot tell the two apart.
    return 0x20000000;
}

int WildcardDistance(const QString& text, const QString& pattern)
{
    // Only the first 50 characters of each side are compared, which limits the table to 51 by 51
    // cells; differences behind them do not count.
    const qsizetype n = std::min<qsizetype>(text.size(), 50);
    const qsizetype m = std::min<qsizetype>(pattern.size(), 50);
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i);
    for (qsizetype j = 1; j <= m; ++j) {
        const QChar p = pattern[j - 1];
        // With "*" each step costs nothing, so it can stand for any run of characters or for none.
        // "?" is free only in place of one character: "abc" has distance 0 from "a*" but 1 from
        // "a?", as the "c" is left over.
        const int indel = p == u'*' ? 0 : 1;
        const int substitution = (p == u'*' || p == u'?') ? 0 : 1;
        // This row compares the pattern with an empty text, where every character except "*" costs
        // 1.
        d[0][j] = d[0][j - 1] + indel;
        for (qsizetype i = 1; i <= n; ++i) {
            const int cost = text[i - 1] == p ? 0 : substitution;
            // The three candidates are replacing or matching a character, leaving out one of the
            // pattern and leaving out one of the text. They read only cells already filled in this
            // column or the one before it.
            d[i][j] = std::min({d[i - 1][j - 1] + cost, d[i][j - 1] + indel, d[i - 1][j] + indel});
        }
    }
    return d[n][m];
}
