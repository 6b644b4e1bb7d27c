#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reading and rewriting the clauses of a select statement as text. Everything here knows string
// literals (in dialect 1 double quotes delimit strings too), comments, parameters and brackets, so
// that a keyword inside a literal, a comment or a sub-select never counts as a clause of the main
// statement.
namespace queries {

struct SqlToken
{
    enum Kind
    {
        Word,      // identifier or keyword
        Parameter, // ":NAME" or "?"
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
QList<SqlToken> tokenizeSql(const QString& sql);

// Every condition in brackets, joined by a line break and "and ".
QString joinConditions(const QStringList& conditions);

// Adds conditions to the main WHERE clause (the first WHERE outside brackets, before any UNION):
// the old condition, a line break, "and " and the joined conditions. An old condition with an OR
// outside brackets is put in brackets so that the new conditions restrict all of it. Without a
// WHERE, " WHERE " and the joined conditions followed by a line break go where the FROM part of the
// main statement ends. No conditions leave the text as it is.
QString insertWhereConditions(const QString& sql, const QStringList& conditions);

// The main statement's ORDER BY clause (outside brackets, in any case) replaced by
// "ORDER BY " + orderText on a line of its own; an empty order text removes the clause. A statement
// without one gets it before ROWS, OFFSET, FETCH, FOR UPDATE or WITH LOCK, else at the end.
QString replaceOrderBy(const QString& sql, const QString& orderText);

// The tables, views, procedures and derived tables of the main statement's FROM part, with the
// alias the statement gives them (empty when none; a derived table has an empty name). Names are
// upper-cased as the server reads unquoted names.
struct SqlRelation
{
    QString name;
    QString alias;
};
QList<SqlRelation> mainRelations(const QString& sql);

// True when the statement joins selects with UNION outside brackets.
bool hasTopLevelUnion(const QString& sql);

// How an ORDER BY names a column of the result that comes from relation.column: the alias the FROM
// part gives that relation (or its name when it has none); the column number when the relation is
// not found exactly once or the statement is a UNION. An empty relation or column gives an empty text.
QString orderColumnReference(const QString& sql, const QString& relation, const QString& column,
                             int columnNumber);

// The select-list expression of a result column, by a scan of the statement's lines: the scan stops
// at the first line with JOIN, WHERE, GROUP BY or ORDER BY; in each line the name is sought from the
// end as a whole word. A qualified column ("O.NUMMER") gives itself, an alias the expression in
// front of it back to the previous comma outside brackets (without SELECT, DISTINCT or AS). A null
// text when no line names the column.
QString selectListExpression(const QString& sql, const QString& name);

// 0-based position of name as a whole word in text at or after from, outside string literals,
// compared without regard to case; the characters around it must be the text's ends, white space or
// one of + - * / , = < > ( ). -1 when none.
qsizetype findWholeWord(const QString& text, const QString& name, qsizetype from = 0);

// A value as an SQL string literal: in apostrophes, apostrophes inside doubled.
QString sqlQuoted(const QString& value);
// An SQL number literal: optional sign, digits, optionally a point and digits.
bool isSqlNumber(const QString& text);
// A parameter reference ":NAME".
bool isParameterReference(const QString& text);

} // namespace queries
