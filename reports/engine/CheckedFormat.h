#pragma once

#include <QString>
#include <QVariantList>

// printf-style patterns of templates applied to variant values, checked: "%s" takes a text, "%d" and
// "%x" an integer, "%f" and "%n" a number (dates count as numbers of days), each with an optional "-"
// (left-aligned), width and ".precision"; "%%" is a percent sign. Numbers are written with the decimal
// comma. A pattern that does not fit its arguments gives false and the error message instead of
// undefined output.
bool CheckedFormat(const QString& pattern, const QVariantList& args, QString& result, QString& error);
