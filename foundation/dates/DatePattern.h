#pragma once

#include <QDate>
#include <QString>

// A date read from the text at the positions where the pattern holds "yyyy" (four digits; else "yy",
// two digits taken as the year as they stand), "mm" and "dd". A null date when the pattern has no
// year or the parts (digits only) do not form a date.
QDate ParseDateByPattern(const QString& text, const QString& pattern);
