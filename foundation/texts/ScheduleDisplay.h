#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>

namespace data {
class DataSet;
}

// The sweep schedule of a service item as the object window, the sweep book and the print modules show
// it: one symbol per month (symbols from the options 170 to 178 and 209), colours (options 3 to 8) and
// the twelve month check boxes; and the "ddmm" day texts of the sweep date lists.

// The symbol of one month: code is the month's schedule character, info its character of the info line
// (KEHRINFO or employee codes), main whether the month is the main sweep's month.
QString GetKehrschemaZeichen(QChar code, QChar info, bool main);
// The symbols of twelve months with a blank after months 3, 6 and 9; both texts count as padded with
// blanks to 12 characters; mainMonth is the main sweep's month (1..12, 0 for none).
QString FormatKehrschema(const QString& code, const QString& info, int mainMonth);
// A tour's twelve month digits as symbols: "5" "J", "0" ".", "1" "o", "4" "z", "2" and above "X",
// anything below "2" nothing; a blank after months 3, 6 and 9; empty for an empty code.
QString FormatTourMonate(const QString& code);
// The colour ($00BBGGRR) of a schedule character: "T", "S", "O", "V", "G" and "2" take options 3 to 8,
// any other text the default colour.
quint32 GetKehrzeichenFarbe(const QString& zeichen, quint32 defaultColor);
// The last sweep date ("dd.mm") up to the month: from month max(code length, month) down to 1 the first
// month whose character is neither "F" nor "T" (a month beyond the code counts as such), its slot of the
// "+"-separated date list. Empty when there is none.
QString GetLetzterKehrtermin(int month, const QString& code, const QString& dateList);

// The code after the user changed the month check boxes (boxes[0] is January): a month switched off
// becomes "F" and its character is kept; a month switched on that was "F" takes the kept character of
// the last month switched off, or "T" when none was.
QString GetMonatsKZ(const std::array<bool, 12>& boxes, const QString& code);
// The boxes of a code: on where the character is not "F"; months beyond the code are on.
std::array<bool, 12> MonatsKZFromCode(const QString& code);
// The text rotated by one month: to the right the last character moves to the front, to the left the
// first moves to the end.
QString ShiftMonate(const QString& text, bool right);

// The same on the current record: the Boolean fields KZ1 to KZ12 are the boxes.
void SetMonatsKZ(data::DataSet& dataSet, const QString& code);
QString GetMonatsKZ(const data::DataSet& dataSet, const QString& code);
// Rotates KEHRUNG and KEHRUNGPLAN of the current record by one month (ShiftMonate), entering edit state
// when the record is in none; does not post.
void ShiftKehrungMonate(data::DataSet& dataSet, bool right);

// Day texts -----------------------------------------------------------------------------------------------

// "ddmm" from "ddmm", "dmm" or "dd.mm" (one-digit day or month written with a blank are right-aligned);
// empty for texts of up to 2 characters.
QString NormalizeTagMonat(const QString& text);
// "dd.mm" from 4 characters, 5 characters unchanged, any other length empty.
QString FormatTagMonat(const QString& text);
// The date dd.mm.year; a January or February date belongs to the next year when the reference month is
// November or December, a November or December date to the previous year when the reference month is
// January or February. Raises EConvertError for an invalid date.
QDate TagMonatToDate(const QString& tagMonat, int referenceMonth, int year);
QString DateToTagMonat(const QDate& date);
