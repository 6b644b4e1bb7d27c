#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One line of an object pool's list file: the property number and its sort number (empty when none).
struct TPoolListLine
{
    QString Objekt;
    QString SortNr;

    bool operator==(const TPoolListLine&) const = default;
};

// The program's own object list format ".lis": one line per entry, "number;sortnumber", written in
// Windows-1252 with CRLF. Reading splits a line at its first ";" (the sort number is cut to 10
// characters), takes a line without ";" as a bare number, accepts LF and CRLF line ends and skips
// empty lines.
QList<TPoolListLine> ParsePoolList(const QByteArray& Content);
QByteArray FormatPoolList(const QList<TPoolListLine>& Lines);
// The pool a list file fills: its file name without folder and without everything from the first ".".
QString PoolNameOfListFile(const QString& FileName);
