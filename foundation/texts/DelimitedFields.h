#pragma once

#include <QChar>
#include <QString>

// Fields of a text separated by one character, counted from 1 (the sweep date lists use "+"). The
// routines do not trim. A separator of NUL treats the text as fixed character positions.

// Field n; empty when n < 1 or the text has fewer than n - 1 separators. With NUL: the text from position n
// on.
QString GetField(const QString& text, QChar separator, int n);
// The text with field n replaced. Missing separators are added in front; the written field is always
// followed by a separator ("a" with field 3 = "X" gives "a++X+"). n < 1 returns the text. With NUL the
// value's first character goes to position n (blank-padded); an empty value returns the text.
QString SetField(const QString& text, const QString& value, QChar separator, int n);
// The character at the position as a text; empty outside 1..length.
QString GetCharAt(const QString& text, int position);
// The text with the character at the position; a position at or behind the end first pads the text with
// position - length + 1 blanks. Positions below 1 return the text unchanged.
QString SetCharAt(const QString& text, QChar c, int position);
// A month string (one character per month, January first) with the month's character set. A shorter
// string is padded with blanks only up to the month, so a twelve-character string (a column of twelve)
// stays twelve characters long also in December. Months below 1 return the text unchanged.
QString SetMonatsZeichen(const QString& text, QChar c, int monat);
// Every position of the text whose overlay character exists and is not a blank takes that character.
QString OverlayText(const QString& text, const QString& overlay);
// Fields first..last of destination take the non-empty fields of source.
QString MergeFields(const QString& destination, const QString& source, QChar separator, int first, int last);
// As MergeFields; field i is skipped when i is below the mask's length and the mask's character i is a blank.
QString MergeFieldsMasked(const QString& destination, const QString& source, const QString& mask,
                          QChar separator, int first, int last);
