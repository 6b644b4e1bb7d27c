#pragma once

#include <QString>

namespace data {
class Field;
}

// The German titles the lists of the program show over database columns that their window names no
// title for: the selection lists of the wizards, the drop-down lists of the pick boxes and the sort
// table show the columns of whole tables and views, which carry only their column names.

// The title for a column name ("NUMMER" gives "Nummer", "SAMMELNR" "Sammelnummer"); a name the table
// does not know is written as a word ("KEHRKARTE" gives "Kehrkarte").
QString ColumnCaption(const QString& FieldName);
// The field's own label when it has one, else ColumnCaption of its name.
QString ColumnCaption(const data::Field& Field);
// Whether the column is a key the program carries for itself (an ID, a person or address key):
// such lists keep it out of sight until the user shows it.
bool IsKeyColumn(const QString& FieldName);
