#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Text conversions of the field family, always in the program's German formats whatever the machine's
// locale: decimal comma, thousands point, "dd.MM.yyyy", euro sign after the amount, Austrian month names.
// Format strings follow the pattern language the data modules give their fields ("#,##0.00",
// "dd.mm.yy", "hh:nn", "dddd, dd. MMMM yyyy"): "." is the decimal and "," the thousands mark of the
// pattern, "m" after "h" and "n" are minutes.
namespace data {

// Number pattern: up to three sections "positive;negative;zero" of "0", "#", ".", ",", "E+00" and
// literal text ('quoted', "quoted" or plain characters before and after the digits). Rounds half away
// from zero on the number's 15 significant digits.
QString FormatFloat(const QString& format, double value);

// Date pattern (case-insensitive tokens): d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy, h hh,
// n nn, s ss, z zzz, am/pm a/p ampm, c, t tt, "/" (date separator "."), ":" and quoted literals.
QString FormatDateTime(const QString& format, const QDateTime& value);

// "12,5", "0,001", "1,5E20": up to 15 significant digits, no grouping.
QString FloatToStr(double value);
// Fixed number of decimals, no grouping: "1234,50".
QString FloatToStrFixed(double value, int decimals);
// Fixed number of decimals with thousands points: "1.234,50".
QString FloatToStrNumber(double value, int decimals);
// Money as shown: "1.234,50 €", "-0,75 €".
QString FloatToStrCurrency(double value, int decimals = 2);

// "dd.MM.yyyy", and " hh:mm:ss" after it when the time of day is not midnight.
QString DateTimeToStr(const QDateTime& value);
QString DateToStr(const QDate& value);
QString TimeToStr(const QTime& value);

// German number text: optional sign, digits with optional thousands points, optional decimal comma,
// optional exponent, optional euro sign; blanks around are ignored.
bool TryStrToFloat(const QString& text, double* out);
bool TryStrToInt64(const QString& text, qint64* out);
// "d.M.yyyy", "d.M.yy" (two-digit years within 40 years before this year and 60 after), "d.M."
// (this year); with optional time "h:m" or "h:m:s".
bool TryStrToDateTime(const QString& text, QDateTime* out);
bool TryStrToDate(const QString& text, QDate* out);
bool TryStrToTime(const QString& text, QTime* out);

// A value as the program writes it into a text: numbers with decimal comma, dates as above, Booleans
// as "True"/"False", null as an empty text.
QString VariantToText(const QVariant& value);

} // namespace data
