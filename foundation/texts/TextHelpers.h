#pragma once

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>

// Stateless helper routines for small text, number, variant, date and colour tasks, called from all
// over the program. Conventions:
// - character positions are 1-based, 0 means "not found" unless a routine says otherwise;
// - a "letter" is an ASCII letter unless a routine names the character classes (umlauts included);
// - numbers are read and written the German way (decimal comma) whatever the machine's locale;
// - Null is an invalid QVariant; routines accept a variant that holds a null value as Null as well;
// - conversions that fail raise EConvertError with the run time's German text.

// Character and text tests
bool IsDigit(QChar c);
bool IsAlphaNumText(const QString& text);
bool IsAlphaText(const QString& text);
bool IsNumericText(const QString& text);
QString IfThenText(bool condition, const QString& whenTrue, const QString& whenFalse);
QString FirstChar(const QString& text);
// The text without the blanks and control characters at both ends (the run time's trim) or at its end.
QString Trim(QStringView text);
QString TrimRight(const QString& text);
// The Windows-1252 code of the first character (the Unicode value when the code page has none); 0 when empty.
int FirstCharCode(const QString& text);
// First character at or after start that is not NUL, LF, CR or blank; NUL when none.
QChar GetNextNonBlankChar(const QString& text, int start);
// Position of the first digit, "," or "." (and "-" unless excludeMinus); 0 for an empty text, -1 for none.
int FindFirstNumberChar(const QString& text, bool excludeMinus);
// Position of the first non-digit; 0 for an empty text, -1 when all are digits.
int FindFirstNonDigit(const QString& text);
int CountChar(const QString& text, QChar c);

// Searching and splitting (exact, case-sensitive)
// Position of sought at or after start; start - 1 when there is none.
int FindTextFrom(const QString& sought, const QString& text, int start);
// The text from position up to the next separator; position moves onto the separator (position - 1
// and an empty part when none follows).
QString GetNextPart(const QString& separator, const QString& text, int& position);
QString GetTextBetween(const QString& startMarker, const QString& endMarker, const QString& text);
bool SplitText(const QString& text, const QString& separator, QString& before, QString& after);
// The trimmed text from position up to the next separator; position moves behind the separator.
QString ReadToken(const QString& text, QChar separator, int& position);
// Appends one trimmed token per separator-delimited item ("a;;b" gives a, "", b; no trailing empty item).
void SplitToList(QStringList& list, const QString& text, QChar separator);
// Splits at separators outside single quotes (and at any "|"); clears the list first.
void SplitOutsideQuotes(const QString& text, QChar separator, QStringList& list, bool allowEmpty);
// [Table."Field"] -> Table, Field
void SplitFieldReference(const QString& reference, QString& table, QString& field);
QString GetBracketContent(const QString& text);
// The rest of the RTF group that holds \controlWord, from the first brace after it; position receives
// the closing brace's position, -1 when the word or the group's end is missing.
QString GetRtfGroup(const QString& rtf, const QString& controlWord, int& position);
// The balanced group from the first "{" at or after the 1-based position (escaped braces counted like
// others; an unbalanced group runs to the end); position moves behind it. Empty without a "{".
void ReadBraceGroup(const QString& text, int& position, QString& group);
// The group levels brace levels around the first occurrence of marker; empty when it does not occur.
void GetEnclosingGroup(const QString& marker, const QString& text, int levels, QString& group);
// The text from the second character after valueTag (the first that follows name) up to the next "}",
// without line breaks; value stays as it was when name or valueTag does not occur.
void GetPropValue(const QString& group, const QString& name, const QString& valueTag, QString& value);
// Index of the first "name=value" line whose value equals text; -1 when none.
int IndexOfValue(const QStringList& list, const QString& text);

// Filtering and conversion of texts
QString GetSignificantDigits(const QString& text);
QString FilterDigits(const QString& text);
QString GetDigitsOnly(const QString& text);
QString RemoveDigits(const QString& text);
QString RemoveChar(const QString& text, QChar c);
QString RemoveSpaces(const QString& text);
QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar);
QString ReduceToAlphaNum(const QString& text);
QString LowerCaseWordTails(const QString& text);
QString MakeValidFileName(const QString& text);
QString MakeValidFilePath(const QString& text);
// The five XML markup characters as entities: & first, then < > " and '.
QString XmlEscape(const QString& text);
void GetSearchWords(const QString& text, QStringList& words);
// Text in the OEM code page (850) as read from a file, decoded to the program's text.
QString OemToAnsiText(const QByteArray& oemText);

// Numbers and variants
bool TryTextToInt(const QString& text, int& value);
int StrToIntTrim(const QString& text);
bool TryTextToFloat(const QString& text, double& value);
QString GetNumericPrefix(const QString& text);
double GetLeadingFloat(const QString& text);
QVariant GetLeadingNumber(const QString& text);
int GetLeadingInt(const QString& text);
QString GetTextAfterNumber(const QString& text);
double PointTextToFloat(const QString& text);
bool SameAmount(double a, double b);
// value x 100 rounded half to even, as an amount (0.125 -> 0,12; 0.135 -> 0,14)
Currency RoundToCents(double value);
// "1234,50": cents, decimal comma, no thousands points
QString FormatAmount(double value);
int VersionToNumber(const QString& version, int base, int parts);
int MinOf3(int a, int b, int c);
int VarToInt(const QVariant& value);
double VarToFloat(const QVariant& value);
QVariant StringsToVarArray(const QStringList& lines);
void MoveVarArrayItem(QVariantList& array, int fromIndex, int toIndex);

// The German number format of the whole program: decimal comma, optional sign and exponent, blanks
// around the number allowed, no thousands points. ParseGermanFloat raises EConvertError.
double ParseGermanFloat(const QString& text);
// 15 significant digits, decimal comma, exponent only for very large or small values ("12,5", "1E20").
QString FormatGermanFloat(double value);

// Dates and times
// German month names as the Austrian program shows them ("Jänner", short "Jän"); empty outside 1..12.
QString GetMonthName(int month, bool longName);
QString FormatDayMonth(const QDate& date);
// "hh:mm" with the minutes rounded down: mode 1 to the quarter, 2 to the half, 3 or more to the hour.
QString FormatTimeRounded(int mode, const QTime& time);
QString FormatTimeRounded(int mode, const QDateTime& value);
// A window of whole hours for a planned visit ("08:00-10:00"); empty when the value has no time of day.
QString FormatHourWindow(int hours, int leadMinutes, const QDateTime& value, const QTime& earliest);
int HHMMToMinutes(int hhmm);
QDateTime HHMMToDateTime(int hhmm);
QDateTime CombineDateHHMM(int hhmm, const QDate& date);
int TimeToHHMM(const QTime& time);
int TimeToHHMM(const QDateTime& value);
QString FormatHHMM(int hhmm);
// A QDate read at the positions of "yyyy" (or "yy"), "mm" and "dd" of the mask; Null when any is
// missing or no date results.
QVariant ParseDateByMask(const QString& text, const QString& mask);
// ISO 8601 week (Kalenderwoche) and its Monday.
int WeekOfDate(const QDate& date);
QDate StartOfWeek(const QDate& date);

// Colours and distance
// A colour name of the former class library ("clRed", "clBtnFace" ...) as its $00BBGGRR value;
// system colours carry the high byte $FF, "clNone" is $1FFFFFFF, unknown names $20000000.
quint32 ColorNameToColor(const QString& name);
// Edit distance over the first 50 characters in which the pattern may hold "*" and "?".
int WildcardDistance(const QString& text, const QString& pattern);
