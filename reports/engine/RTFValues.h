#pragma once

#include <QString>
#include <QVariant>

#include <exception>

namespace data {
class Field;
}

// Values of the template expressions: variants read and compared as the program reads numbers
// (decimal comma), and the scanning of argument texts.
namespace rtfvalues {

// The kinds the conversions tell apart; Currency counts as Float, dates and times as Date.
enum class ValueKind
{
    Null,
    Boolean,
    Integer,
    Float,
    Date,
    Text,
    Other
};
ValueKind KindOfValue(const QVariant& value);
// A date, time or date-time as days since 30.12.1899 with the time as fraction.
double DateSerial(const QVariant& value);
// Numbers (also Currency) as a double.
double NumberOf(const QVariant& value);

// The text of a value as a tag inserts it: numbers with decimal comma, dates "dd.MM.yyyy", Booleans
// "True"/"False", Null as the empty text.
QString Text(const QVariant& value);
// Boolean, number (not 0), or a text "True"/"False" or a number; ok false otherwise.
bool ToBoolean(const QVariant& value, bool* ok);
// As ToBoolean, but raises the conversion error.
bool ToBooleanOrThrow(const QVariant& value);
// A number by the value's kind: numbers, Booleans, dates (days since 30.12.1899), number texts; ok
// false otherwise.
double ToFloat(const QVariant& value, bool* ok);
double ToFloatOrThrow(const QVariant& value);
// The number of an argument: its text read in the program's number format, 0 when it is none.
double ArgumentNumber(const QVariant& value);
// The generic comparison: numbers numerically, texts as texts, a text and a number after reading the
// text; raises when the two cannot be compared.
int Compare(const QVariant& a, const QVariant& b);
// The comparison the built-in functions use: the generic one, then both as numbers; ok false when
// neither works.
int CompareWithFallback(const QVariant& a, const QVariant& b, bool* ok);

// The name of a value's kind as the conversion errors give it ("String", "Double" ...).
QString KindName(const QVariant& value);

// The message of an exception as the engine shows it.
QString MessageOf(const std::exception& error);

// The sort text of a record in a loop, by the sort field's type.
QString SortKeyText(const data::Field& field);

// Takes the first argument from the front of the text (trimmed first) and removes it with the comma
// after it. On a malformed text the error message is set and the text emptied. Returns false then.
bool TakeArgument(QString& text, QString& argument, QString& error);

} // namespace rtfvalues
