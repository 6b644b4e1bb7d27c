#pragma once

#include <QString>
#include <QStringList>

// The text rules of an import schema: one line per target field, "FIELD=value", where the value is a
// column of the file, a constant in double or single quotes, or empty (the field becomes null); lines
// whose name begins with "@" carry options of a particular import.
namespace csvschema {

// The field name of a line (left of the first "="), trimmed.
QString LineName(const QString& Line);
// The value of a line (right of the first "="); empty without "=".
QString LineValue(const QString& Line);
bool IsOptionLine(const QString& Line);
// A value in quotes is a constant: the opening quote's kind is removed wherever it stands.
bool IsConstant(const QString& Value);
QString ConstantText(const QString& Value);
// The index of the line for that field (letter case ignored), -1 when there is none.
int IndexOfName(const QStringList& Mapping, const QString& Name);
// An option line's value ("@UST" finds "@UST=20"); empty when there is none.
QString Option(const QStringList& Mapping, const QString& Name);
// Replaces the option's line, else appends one.
void SetOption(QStringList& Mapping, const QString& Name, const QString& Value);
// The lines of a schema text (CR LF, LF or CR), blank lines left out.
QStringList SplitLines(const QString& Text);
// The columns of a file's first line: double quotes removed, trimmed, split at ";", each trimmed.
QStringList HeaderColumns(const QString& FirstLine);

// The edit distance between a field name and a column name, each cut to 50 characters and compared
// with letter case; in the column name "?" matches any one character and "*" any run of characters.
int TextDistance(const QString& FieldName, const QString& ColumnName);
// For each field in order the most similar column that has not been taken by a more similar field
// (ties: the first column); a column taken earlier by a less similar field is taken again. Empty
// where no column is left.
QStringList AutoAssign(const QStringList& Fields, const QStringList& Columns);

} // namespace csvschema
