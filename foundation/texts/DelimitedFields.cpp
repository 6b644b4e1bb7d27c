/*
 * Reads, replaces and merges pieces of a text that are counted from 1, converting to Qt's 0-based
 * indexes at each access. The routines leave their arguments unchanged and hand back the result as
 * a text. The two merge routines are loops over GetField and SetField, so the separator rules of
 * those two, including the NUL mode, carry over to merging.
 */
#include "foundation/texts/DelimitedFields.h"

namespace {

// 0-based index just behind the (count)-th separator, or -1 when the text has fewer.
qsizetype behindSeparator(const QString& text, QChar separator, int count)
{
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype sep = text.indexOf(separator, at);
        if (sep < 0) return -1;
        at = sep + 1;
    }
    return at;
}

} // namespace

QString GetField(const QString& text, QChar separator, int n)
{
    if (n < 1) return QString();
    if (separator.isNull()) return text.mid(n - 1);
    // Skipping n - 1 separators lands on the field's first character. In "a+b+" field 3 starts at
    // the text's end and is therefore empty.
    const qsizetype from = behindSeparator(text, separator, n - 1);
    if (from < 0) return QString();
    qsizetype end = text.indexOf(separator, from);
    if (end < 0) end = text.size();
    return text.mid(from, end - from);
}

QString SetField(const QString& text, const QString& value, QChar separator, int n)
{
    if (n < 1) return text;
    if (separator.isNull()) {
        if (value.isEmpty()) return text;
        QString out = text;
        if (out.size() < n) out += QString(n - out.size(), u' ');
        out[n - 1] = value[0];
        return out;
    }
    QString out;
    qsizetype rest = 0; // start of the old field n
    int separators = 0;
    while (separators < n - 1) {
        const qsizetype sep = text.indexOf(separator, rest);
        if (sep < 0) break;
        rest = sep + 1;
        ++separators;
    }
    // For "a" with n = 3 no separator is found, so two are appended; rest moves to the end so that
    // the search for the old field's end finds nothing.
    if (separators < n - 1) {
        out = text + QString(n - 1 - separators, separator);
        rest = text.size();
    } else {
        out = text.left(rest);
    }
    out += value;
    out += separator;
    // The old separator is skipped because a new one is already written: "a+b+c" with field 2 =
    // "X" gives "a+X+c".
    const qsizetype oldEnd = text.indexOf(separator, rest);
    if (oldEnd >= 0) out += text.mid(oldEnd + 1);
    return out;
}

QString GetCharAt(const QString& text, int position)
{
    if (position < 1 || position > text.size()) return QString();
    return QString(text[position - 1]);
}

QString SetCharAt(const QString& text, QChar c, int position)
{
    if (position < 1) return text;
    QString out = text;
    // The last position also gains a blank: "abc" with "X" at 3 becomes "abX ".
    if (position >= out.size()) out += QString(position - out.size() + 1, u' ');
    out[position - 1] = c;
    return out;
}

QString SetMonatsZeichen(const QString& text, QChar c, int monat)
{
    if (monat < 1) return text;
    QString out = text;
    if (monat > out.size()) out += QString(monat - out.size(), u' ');
    out[monat - 1] = c;
    return out;
}

QString OverlayText(const QString& text, const QString& overlay)
{
    QString out = text;
    const qsizetype n = std::min(out.size(), overlay.size());
    for (qsizetype i = 0; i < n; ++i)
        if (overlay[i] != u' ') out[i] = overlay[i];
    return out;
}

QString MergeFields(const QString& destination, const QString& source, QChar separator, int first, int last)
{
    QString out = destination;
    for (int i = first; i <= last; ++i) {
        const QString field = GetField(source, separator, i);
        // An empty source field leaves the destination's field alone, so merging cannot clear a
        // field.
        if (!field.isEmpty()) out = SetField(out, field, separator, i);
    }
    return out;
}

QString MergeFieldsMasked(const QString& destination, const QString& source, const QString& mask,
                          QChar separator, int first, int last)
{
    QString out = destination;
    for (int i = first; i <= last; ++i) {
        // The lower bound keeps mask[i - 1] inside the mask when first is below 1.
        if (i >= 1 && i < mask.size() && mask[i - 1] == u' ') continue;
        const QString field = GetField(source, separator, i);
        if (!field.isEmpty()) out = SetField(out, field, separator, i);
    }
    return out;
}
