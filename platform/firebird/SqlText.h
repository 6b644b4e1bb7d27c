#pragma once

#include <QList>
#include <QString>

// Reading and rewriting the clauses of a SELECT statement at its outermost level, as the data sets'
// named conditions and ORDER BY hooks need: string literals, quoted names, comments and everything in
// brackets (sub-selects, derived tables, function calls) are left alone.
namespace fb::sql {

// The ORDER BY clause without its keywords, empty when there is none.
QString OrderClause(const QString& select);
// Replaces the ORDER BY clause (an empty order removes it); it stays before ROWS, FOR UPDATE and
// WITH LOCK.
QString SetOrderClause(const QString& select, const QString& order);
// The WHERE clause of the main select (the first part of a UNION) without its keyword.
QString MainWhereClause(const QString& select);
// Joins a condition to the main WHERE clause with AND, or adds a WHERE clause.
QString AddWhereCondition(const QString& select, const QString& condition);

struct SelectColumn
{
    QString expression; // as written, e.g. "K.NAME" or "COALESCE(A, B)"
    QString alias;      // the name the column gets: its alias, else the field after the last dot
};
// The columns of the main select list; "*" and "T.*" come back as they are written.
QList<SelectColumn> SelectColumns(const QString& select);

} // namespace fb::sql
