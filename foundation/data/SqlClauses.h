#pragma once

#include <QString>

// Condition and order texts of the filter components. Reading and rewriting the clauses of a select
// (WHERE, ORDER BY, FROM relations, select list) is fb::sql's (platform/firebird/SqlText.h), which the
// data sets use too.
namespace queries {

// How an ORDER BY names a column of the result that comes from relation.column: the alias the FROM
// part gives that relation (or its name when it has none); the column number when the relation is
// not found exactly once or the statement is a UNION. An empty relation or column gives an empty text.
QString orderColumnReference(const QString& sql, const QString& relation, const QString& column,
                             int columnNumber);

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

// The LIKE pattern of text typed into a search field: empty for blank text; otherwise "%" appended, a
// leading blank turns into a leading "%" (the text trimmed), every two blanks counted from the left
// become one, every blank and "*" becomes "%", and a to z are upper-cased (other letters keep their
// case). "meier" MEIER%, " meier" %MEIER%, "hans mei" HANS%MEI%.
QString likePattern(const QString& text);

} // namespace queries
