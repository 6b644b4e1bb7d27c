#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/firebird/SqlQuote.h"

// Reading and rewriting the clauses of a SELECT statement as text, as the data sets' named conditions
// and ORDER BY and the filter components need. Everything here knows string literals (in dialect 1
// double quotes delimit strings too), comments, parameters and brackets, so that a keyword inside a
// literal, a comment or a sub-select never counts as a clause of the main statement.
namespace fb::sql {

struct SqlToken
{
    enum Kind
    {
        Word,      // identifier or keyword
        Parameter, // ":NAME", "?NAME" (the same named parameter) or "?"
        Literal,   // '...' or "..."
        Comment,   // "-- ..." up to the line end, or "/* ... */"
        Open,      // "("
        Close,     // ")"
        Symbol     // any other character that is not white space
    };
    Kind kind = Symbol;
    qsizetype begin = 0; // 0-based, end exclusive
    qsizetype end = 0;
    int depth = 0; // bracket depth around the token; a bracket has the depth outside it
};

// The tokens of the statement without white space.
QList<SqlToken> Tokenize(const QString& sql);

// Every condition in brackets, joined by a line break and "and ".
QString JoinConditions(const QStringList& conditions);

// Adds conditions to the main WHERE clause (the first WHERE outside brackets, before any UNION):
// the old condition, a line break, "and " and the joined conditions. An old condition with an OR
// outside brackets is put in brackets so that the new conditions restrict all of it. Without a
// WHERE, " WHERE " and the joined conditions followed by a line break go where the FROM part of the
// main statement ends. No conditions leave the text as it is.
QString AddWhereConditions(const QString& select, const QStringList& conditions);

// The WHERE condition of the main select (the first part of a UNION) without its keyword.
QString MainWhereClause(const QString& select);

// The main statement's ORDER BY list without its keywords, empty when there is none.
QString OrderClause(const QString& select);
// The main statement's ORDER BY clause (outside brackets, in any case) replaced by "ORDER BY " + order
// on a line of its own; an empty order removes the clause. A statement without one gets it before
// ROWS, OFFSET, FETCH, FOR UPDATE, WITH LOCK or a closing ";", else at the end.
QString SetOrderClause(const QString& select, const QString& order);

// The tables, views, procedures and derived tables of the main statement's FROM part, with the
// alias the statement gives them (empty when none; a derived table has an empty name). Names are
// upper-cased as the server reads unquoted names.
struct SqlRelation
{
    QString name;
    QString alias;
};
QList<SqlRelation> MainRelations(const QString& select);

// True when the statement joins selects with UNION outside brackets.
bool HasTopLevelUnion(const QString& select);

struct SelectColumn
{
    QString expression; // as written, e.g. "K.NAME" or "COALESCE(A, B)"
    QString alias; // its alias, else the field of a plain column ("NAME" of "K.NAME"), else the expression
};
// The columns of the main select list; "*" and "T.*" come back as they are written.
QList<SelectColumn> SelectColumns(const QString& select);

// A searched UPDATE of one table: "UPDATE T [[AS] A] SET col = value, ... WHERE condition". Names are
// upper-cased as the server reads unquoted names.
struct UpdateStatement
{
    struct Assignment
    {
        QString column;    // without its qualifier
        QString parameter; // the name of the parameter that is the whole value, e.g. "NAME" of ":NAME"
    };
    QString table;
    QString alias; // empty when none
    // The assignments whose value is one named parameter, in the statement's order; the others (an
    // expression, a literal, an unnamed "?") are left out.
    QList<Assignment> parameterAssignments;
    QString where; // the condition without its keyword, up to PLAN, ORDER BY, ROWS or RETURNING
};
// False for any other statement (UPDATE OR INSERT, a procedure call, a positioned update WHERE CURRENT
// OF) and for an update without a WHERE condition.
bool ParseUpdate(const QString& sql, UpdateStatement& update);

} // namespace fb::sql
