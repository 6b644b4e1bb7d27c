/*
 * Checks the helpers that take SQL text apart: naming an order column, finding a whole word,
 * quoting literals and recognizing numbers and parameters. The cases are tables of inputs with
 * expected results, and each failure prints the text concerned. No database is needed.
 */
#include "foundation/data/SqlClauses.h"

#include <gtest/gtest.h>

using namespace queries;

namespace {

} // namespace

TEST(SqlClauses, OrderColumnsAreNamedAsTheStatementNamesTheirTable)
{
    struct Case
    {
        const char* sql;
        const char* relation;
        const char* column;
        int number;
        // The alias wins over the table name. Words such as ON or LEFT after a table are not
        // aliases, and the comma inside P_LISTE(:A, 2) does not separate tables.
        const char* expected;
    } cases[] = {
        {"SELECT NUMMER FROM OBJEKT", "OBJEKT", "NUMMER", 1, "OBJEKT.NUMMER"},
        {"SELECT O.NUMMER FROM Objekt O", "OBJEKT", "NUMMER", 1, "O.NUMMER"},
        {"SELECT * FROM OBJEKT AS O JOIN KUNDE K ON K.ID = O.KUNDE", "KUNDE", "NAME1", 5, "K.NAME1"},
        {"SELECT * FROM OBJEKT O LEFT OUTER JOIN KUNDE ON KUNDE.ID = O.KUNDE", "KUNDE", "NAME1", 5,
         "KUNDE.NAME1"},
        {"SELECT * FROM OBJEKT O, KUNDE K WHERE K.ID = O.KUNDE", "KUNDE", "NAME1", 5, "K.NAME1"},
        {"SELECT * FROM P_LISTE(:A, 2) L", "P_LISTE", "X", 1, "L.X"},
        {"SELECT * FROM (SELECT ID FROM U) D JOIN OBJEKT O ON O.NUMMER = D.ID", "OBJEKT", "ORT", 3, "O.ORT"},
        // the same table twice, or a UNION: the column number is the one unambiguous name
        {"SELECT A.NUMMER, B.NUMMER FROM OBJEKT A JOIN OBJEKT B ON B.NUMMER = A.NUMMER", "OBJEKT", "NUMMER",
         2, "2"},
        {"SELECT NUMMER FROM OBJEKT UNION SELECT ID FROM KUNDE", "OBJEKT", "NUMMER", 1, "1"},
        // expressions have no table
        {"SELECT COUNT(*) N FROM OBJEKT", "", "", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orderColumnReference(s(c.sql), s(c.relation), s(c.column), c.number), s(c.expected))
            << c.sql;
}

TEST(SqlClauses, WholeWordsOutsideLiterals)
{
    struct Case
    {
        const char* text;
        const char* name;
        qsizetype from;
        // Offset from 0, or -1 without a match. A letter, dot or colon directly before the name
        // rules it out. In the last but one case the search starts at 1, passes the NAME inside
        // the literal, where the doubled quote does not end it, and stops at 23.
        qsizetype expected;
    } cases[] = {
        {"NAME = 'x'", "name", 0, 0},
        {"(NAME)", "NAME", 0, 1},
        {"A+NAME*2", "NAME", 0, 2},
        {"VORNAME = 1", "NAME", 0, -1},
        {"O.NAME = 1", "NAME", 0, -1},
        {":NAME = 1", "NAME", 0, -1},
        {"BEM CONTAINING 'mit NAME drin' and NAME = 1", "NAME", 0, 35},
        {"NAME = 'it''s NAME' or NAME>1", "NAME", 1, 23},
        {"NAME", "NAME", 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findWholeWord(s(c.text), s(c.name), c.from), c.expected) << c.text;
}

TEST(SqlClauses, LiteralsAndNumbers)
{
    EXPECT_EQ(sqlQuoted(s("O'Brien")), s("'O''Brien'"));
    EXPECT_EQ(sqlQuoted(s("")), s("''"));
    for (const char* yes : {"1", "-12", "+3.50", " 7 "})
        EXPECT_TRUE(isSqlNumber(s(yes))) << yes;
    // Refused are a decimal comma, an exponent, a dot without digits and anything after the
    // number.
    for (const char* no : {"", "1,5", "1 or 1=1", "1e3", "."})
        EXPECT_FALSE(isSqlNumber(s(no))) << no;
    EXPECT_TRUE(isParameterReference(s(":NUMMER")));
    // The whole text has to be the parameter; a valid beginning is not enough.
    EXPECT_FALSE(isParameterReference(s(":NUMMER or 1=1")));
    EXPECT_FALSE(isParameterReference(s("NUMMER")));
}
