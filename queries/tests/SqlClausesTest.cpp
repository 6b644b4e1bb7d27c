#include "queries/SqlClauses.h"

#include <gtest/gtest.h>

using namespace queries;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(SqlClauses, ConditionsGoIntoTheMainWhereOrWhereTheFromPartEnds)
{
    struct Case
    {
        const char* sql;
        QStringList conditions;
        const char* expected;
    } cases[] = {
        // no WHERE: appended at the end
        {"SELECT * FROM T", {"A=1"}, "SELECT * FROM T WHERE (A=1)\n"},
        // an existing WHERE gets the conditions behind its old condition
        {"SELECT * FROM T WHERE X=1", {"A=1", "B=2"}, "SELECT * FROM T WHERE X=1\nand (A=1)\nand (B=2)"},
        // the WHERE of a sub-select in the select list does not count
        {"SELECT A, (SELECT MAX(B) FROM U WHERE U.A=T.A) M FROM T ORDER BY A",
         {"C=1"},
         "SELECT A, (SELECT MAX(B) FROM U WHERE U.A=T.A) M FROM T WHERE (C=1)\nORDER BY A"},
        // nor a WHERE in a sub-select of the condition
        {"SELECT * FROM T WHERE T.A IN (SELECT A FROM U WHERE U.B=1) ORDER BY T.A",
         {"C=1"},
         "SELECT * FROM T WHERE T.A IN (SELECT A FROM U WHERE U.B=1)\nand (C=1) ORDER BY T.A"},
        // nor one in a literal or comment
        {"SELECT 'WHERE' W FROM T /* WHERE */ -- where\nGROUP BY W",
         {"C"},
         "SELECT 'WHERE' W FROM T /* WHERE */ -- where\nWHERE (C)\nGROUP BY W"},
        // GROUP BY and HAVING follow the old condition
        {"SELECT A, COUNT(*) FROM T WHERE X=1 GROUP BY A HAVING COUNT(*) > 1",
         {"C"},
         "SELECT A, COUNT(*) FROM T WHERE X=1\nand (C) GROUP BY A HAVING COUNT(*) > 1"},
        // a UNION: the first select is the main statement
        {"SELECT A FROM T UNION SELECT A FROM U WHERE Y=2",
         {"C"},
         "SELECT A FROM T WHERE (C)\nUNION SELECT A FROM U WHERE Y=2"},
        // an OR outside brackets would let the new conditions restrict only its last part
        {"SELECT * FROM T WHERE A=1 OR B=2 ORDER BY A",
         {"C"},
         "SELECT * FROM T WHERE (A=1 OR B=2)\nand (C) ORDER BY A"},
        {"SELECT * FROM T WHERE (A=1 OR B=2) AND D=3",
         {"C"},
         "SELECT * FROM T WHERE (A=1 OR B=2) AND D=3\nand (C)"},
        // a line comment at the end must not swallow the clause
        {"SELECT * FROM T -- alle", {"C"}, "SELECT * FROM T -- alle\nWHERE (C)\n"},
        {"SELECT * FROM T WHERE A=1 -- nur A", {"C"}, "SELECT * FROM T WHERE A=1\nand (C) -- nur A"},
        // lower case, procedure with parameters, FOR UPDATE, keyword-like column names
        {"select * from t where a = 1 order by a", {"C"}, "select * from t where a = 1\nand (C) order by a"},
        {"SELECT * FROM P_LISTE(:A, 'WHERE') L",
         {"L.X > 0"},
         "SELECT * FROM P_LISTE(:A, 'WHERE') L WHERE (L.X > 0)\n"},
        {"SELECT * FROM T FOR UPDATE", {"C"}, "SELECT * FROM T WHERE (C)\nFOR UPDATE"},
        {"SELECT X.PLAN, X.ORDER_NR FROM T X", {"C"}, "SELECT X.PLAN, X.ORDER_NR FROM T X WHERE (C)\n"},
        // no conditions: unchanged
        {"SELECT * FROM T WHERE A=1 OR B=2", {}, "SELECT * FROM T WHERE A=1 OR B=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insertWhereConditions(q(c.sql), c.conditions), q(c.expected)) << c.sql;
}

TEST(SqlClauses, OrderByOfTheMainStatementIsReplacedOrAdded)
{
    struct Case
    {
        const char* sql;
        const char* order;
        const char* expected;
    } cases[] = {
        {"SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\nORDER BY O.Nummer",
         "O.Name1 DESC",
         "SELECT O.Nummer, O.Name1\nFROM Objekt O\nWHERE O.Aktiviert = 'J'\nORDER BY O.Name1 DESC"},
        {"SELECT * FROM T", "A nulls last", "SELECT * FROM T\nORDER BY A nulls last"},
        // written in lower case: replaced, not doubled
        {"select * from t order by a", "B DESC", "select * from t\nORDER BY B DESC"},
        // the ORDER BY of a sub-select stays, also on a line of its own
        {"SELECT A,\n(SELECT FIRST 1 B FROM U\nORDER BY B) FB\nFROM T", "A DESC",
         "SELECT A,\n(SELECT FIRST 1 B FROM U\nORDER BY B) FB\nFROM T\nORDER BY A DESC"},
        // what follows the clause stays
        {"SELECT * FROM T ORDER BY A ROWS 10", "B DESC", "SELECT * FROM T\nORDER BY B DESC\nROWS 10"},
        {"SELECT * FROM T FOR UPDATE", "A DESC", "SELECT * FROM T\nORDER BY A DESC\nFOR UPDATE"},
        {"SELECT * FROM T WITH LOCK", "A DESC", "SELECT * FROM T\nORDER BY A DESC\nWITH LOCK"},
        // an empty order removes the clause, and only the clause
        {"SELECT * FROM T\nORDER BY A", "", "SELECT * FROM T"},
        {"SELECT * FROM T WHERE A=1 ORDER BY A", "", "SELECT * FROM T WHERE A=1"},
        {"SELECT * FROM T", "", "SELECT * FROM T"},
        // a UNION is ordered as a whole
        {"SELECT A FROM T UNION SELECT A FROM U ORDER BY 1", "1 DESC",
         "SELECT A FROM T UNION SELECT A FROM U\nORDER BY 1 DESC"},
        // a commented-out order is no order
        {"SELECT * FROM T -- ORDER BY A", "B DESC", "SELECT * FROM T -- ORDER BY A\nORDER BY B DESC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceOrderBy(q(c.sql), q(c.order)), q(c.expected)) << c.sql;
}

TEST(SqlClauses, OrderColumnsAreNamedAsTheStatementNamesTheirTable)
{
    struct Case
    {
        const char* sql;
        const char* relation;
        const char* column;
        int number;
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
        EXPECT_EQ(orderColumnReference(q(c.sql), q(c.relation), q(c.column), c.number), q(c.expected))
            << c.sql;
}

TEST(SqlClauses, SelectListExpressionOfAColumn)
{
    const QString sql = q("SELECT O.Nummer, O.Name1,\n"
                          "  K.NAME1 || ' ' || K.NAME2 KNAME, COALESCE(O.PLZ, K.PLZ) PLZ,\n"
                          "  O.ORT AS WOHNORT,\n"
                          "STRASSE,\n"
                          "  TELEFON\n"
                          "FROM Objekt O\n"
                          "JOIN Kunde K ON K.ID = O.Kunde\n"
                          "WHERE O.X = 1");
    struct Case
    {
        const char* name;
        const char* expected; // nullptr: no line names it
    } cases[] = {
        {"NUMMER", "O.Nummer"},
        {"name1", "O.Name1"},
        {"KNAME", "K.NAME1 || ' ' || K.NAME2"},
        {"PLZ", "COALESCE(O.PLZ, K.PLZ)"},
        {"WOHNORT", "O.ORT"},
        {"STRASSE", "STRASSE"},
        {"TELEFON", nullptr},
        {"X", nullptr},
        {"NICHTDA", nullptr},
    };
    for (const Case& c : cases) {
        const QString got = selectListExpression(sql, q(c.name));
        if (c.expected)
            EXPECT_EQ(got, q(c.expected)) << c.name;
        else
            EXPECT_TRUE(got.isNull()) << c.name << " gave " << got.toStdString();
    }
    EXPECT_EQ(selectListExpression(q("SELECT O.NUMMER NR FROM OBJEKT O"), q("NR")), q("O.NUMMER"));
}

TEST(SqlClauses, WholeWordsOutsideLiterals)
{
    struct Case
    {
        const char* text;
        const char* name;
        qsizetype from;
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
        EXPECT_EQ(findWholeWord(q(c.text), q(c.name), c.from), c.expected) << c.text;
}

TEST(SqlClauses, LiteralsAndNumbers)
{
    EXPECT_EQ(sqlQuoted(q("O'Brien")), q("'O''Brien'"));
    EXPECT_EQ(sqlQuoted(q("")), q("''"));
    for (const char* yes : {"1", "-12", "+3.50", " 7 "})
        EXPECT_TRUE(isSqlNumber(q(yes))) << yes;
    for (const char* no : {"", "1,5", "1 or 1=1", "1e3", "."})
        EXPECT_FALSE(isSqlNumber(q(no))) << no;
    EXPECT_TRUE(isParameterReference(q(":NUMMER")));
    EXPECT_FALSE(isParameterReference(q(":NUMMER or 1=1")));
    EXPECT_FALSE(isParameterReference(q("NUMMER")));
}
