#pragma once

#include <QVariant>

// Comparisons and conversions of field values held as QVariant (null = invalid QVariant).
namespace data {

bool IsNullValue(const QVariant& v);
bool IsNumericValue(const QVariant& v);
bool IsDateTimeValue(const QVariant& v);
// Numbers, Currency and Booleans as a double (0 for anything else).
double ToDouble(const QVariant& v);
// Dates, date-times and times as a date-time (a bare time lies on 30.12.1899).
QDateTime ToDateTime(const QVariant& v);

// Orders two values: null first, numbers by value, dates by time, texts by their characters (with or
// without regard to case), Booleans false first. Values of different kinds are compared as texts.
int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);
bool EqualValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

} // namespace data
