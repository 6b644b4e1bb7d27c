/*
 * Checks the functions that read and rewrite SQL text, without any database. Each test sends a
 * table of statements through them and compares complete results, so blanks, line breaks and
 * letter case count too. What the cases share is that only the main statement matters: keywords in
 * brackets, literals and comments must neither be found nor changed. The statement is printed with
 * a failed comparison, which tells which case it was.
 */
#include "platform/firebird/SqlText.h"

#include <gtest/gtest.h>

using namespace fb::sql;

namespace {

// The tables hold plain UTF-8 literals; this turns them into the QString the functions take and
// return.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Reads the WHERE condition and the ORDER BY list without their keywords, in the spelling of the
// statement. The order ends before ROWS, FOR UPDATE or a semicolon, and the condition before GROUP
// BY, UNION or ORDER BY. In a UNION the condition comes from the first select, while the order is
// the one at the end that sorts the whole result.
TEST(SqlText, ClausesOfTheMainStatementAreRead)
{
    struct Case
    {
        const char* sql;
        // Empty when the main statement has no such clause, even if a sub-select has one. The same
        // goes for order.
        const char* where;
        const char* order;
    } cases[] = {
        {"SELECT * FROM T ORDER BY A, B DESC", "", "A, B DESC"},
        {"SELECT * FROM T ORDER BY A;", "", "A"},
        {"SELECT * FROM T ORDER BY A ROWS 1 TO 10", "", "A"},
        {"SELECT A FROM (SELECT A FROM T WHERE X = 1 ORDER BY A) X", "", ""},
        {"SELECT 'ORDER BY X' FROM T -- ORDER BY Y", "", ""},
        {"SELECT A FROM T WHERE B = 1 UNION SELECT A FROM U ORDER BY 1", "B = 1", "1"},
        {"SELECT * FROM T WHERE B = 2 OR C = 3 ORDER BY B", "B = 2 OR C = 3", "B"},
        {"SELECT * FROM T JOIN (SELECT * FROM U WHERE X = 'WHERE') V ON V.ID = T.ID", "", ""},
        {"SELECT * FROM T t WHERE t.ORDER_NR > 0 GROUP BY 1", "t.ORDER_NR > 0", ""},
        {"select * from t where a = 1 order by a desc for update", "a = 1", "a desc"},
    };
    for (const Case& c : cases) {
        // Both functions read each statement, so a case also shows that one clause does not run
        // into the other.
        EXPECT_EQ(MainWhereClause(q(c.sql)), q(c.where)) << c.sql;
        EXPECT_EQ(OrderClause(q(c.sql)), q(c.order)) << c.sql;
    }
}

// There are two forms of insertion. Without a WHERE the new clause goes where the FROM part ends,
// followed by a line break; with one, each condition is added on a new line as "and (...)" right
// behind the old condition. The brackets around each condition keep an OR inside it from reaching
// beyond it.
TEST(SqlText, ConditionsGoIntoTheMainWhereOrWhereTheFromPartEnds)
{
    struct Case
    {
        const char* sql;
        // With an empty list the text has to come back as it was, without brackets around an
        // existing OR.
        QStringList conditions;
        // The line breaks are part of the result. They end a line comment that may stand before
        // the insertion, which would otherwise swallow the new text.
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
        // lower case, procedure with parameters, FOR UPDATE, keyword-like column names, a closing ";"
        {"select * from t where a = 1 order by a", {"C"}, "select * from t where a = 1\nand (C) order by a"},
        {"SELECT * FROM P_LISTE(:A, 'WHERE') L",
         {"L.X > 0"},
         "SELECT * FROM P_LISTE(:A, 'WHERE') L WHERE (L.X > 0)\n"},
        {"SELECT * FROM T FOR UPDATE", {"C"}, "SELECT * FROM T WHERE (C)\nFOR UPDATE"},
        {"SELECT X.PLAN, X.ORDER_NR FROM T X", {"C"}, "SELECT X.PLAN, X.ORDER_NR FROM T X WHERE (C)\n"},
        {"SELECT * FROM T;", {"C"}, "SELECT * FROM T WHERE (C)\n;"},
        // no conditions: unchanged
        {"SELECT * FROM T WHERE A=1 OR B=2", {}, "SELECT * FROM T WHERE A=1 OR B=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddWhereConditions(q(c.sql), c.conditions), q(c.expected)) << c.sql;
}

// The new clause is put on a line of its own, and what follows it, such as ROWS or FOR UPDATE,
// moves to the next line; a semicolon stays directly behind. The white space before an old clause
// goes away with it, so "FROM T ORDER BY A ROWS 10" with B DESC becomes three lines without a
// blank left at the end of the first.
TEST(SqlText, OrderByOfTheMainStatementIsReplacedOrAdded)
{
    struct Case
    {
        const char* sql;
        // Given without the words ORDER BY. An empty text takes an existing clause away and leaves
        // a statement without one unchanged.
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
        {"SELECT A FROM (SELECT A FROM T ORDER BY A) X", "A",
         "SELECT A FROM (SELECT A FROM T ORDER BY A) X\nORDER BY A"},
        // what follows the clause stays
        {"SELECT * FROM T ORDER BY A ROWS 10", "B DESC", "SELECT * FROM T\nORDER BY B DESC\nROWS 10"},
        {"SELECT * FROM T ROWS 5", "B", "SELECT * FROM T\nORDER BY B\nROWS 5"},
        {"SELECT * FROM T WHERE X=1 FOR UPDATE", "X", "SELECT * FROM T WHERE X=1\nORDER BY X\nFOR UPDATE"},
        {"SELECT * FROM T WITH LOCK", "A DESC", "SELECT * FROM T\nORDER BY A DESC\nWITH LOCK"},
        {"SELECT * FROM T ORDER BY A;", "B", "SELECT * FROM T\nORDER BY B;"},
        // an empty order removes the clause, and only the clause
        {"SELECT * FROM T\nORDER BY A", "", "SELECT * FROM T"},
        {"SELECT * FROM T WHERE A=1 ORDER BY A", "", "SELECT * FROM T WHERE A=1"},
        {"SELECT * FROM T ORDER BY A;", "", "SELECT * FROM T;"},
        {"SELECT * FROM T", "", "SELECT * FROM T"},
        // a UNION is ordered as a whole
        {"SELECT A FROM T UNION SELECT A FROM U ORDER BY 1", "1 DESC",
         "SELECT A FROM T UNION SELECT A FROM U\nORDER BY 1 DESC"},
        // a commented-out order is no order
        {"SELECT * FROM T -- ORDER BY A", "B DESC", "SELECT * FROM T -- ORDER BY A\nORDER BY B DESC"},
        {"SELECT 'ORDER BY X' FROM T -- ORDER BY Y", "", "SELECT 'ORDER BY X' FROM T -- ORDER BY Y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetOrderClause(q(c.sql), q(c.order)), q(c.expected)) << c.sql;
}

// Lists the tables and procedures of the main FROM part in their order, with names in upper case.
// A sub-select there gives an entry with an empty name and its alias, and what it reads from is
// not listed. Of a UNION only the first select counts.
TEST(SqlText, RelationsOfTheFromPartWithTheirAliases)
{
    struct Case
    {
        const char* sql;
        // An entry without an alias keeps the blank at its end, and one without a name starts with
        // it: "OBJEKT " and " D".
        const char* relations; // "NAME alias" entries separated by ";"
    } cases[] = {
        {"SELECT NUMMER FROM OBJEKT", "OBJEKT "},
        {"SELECT O.NUMMER FROM Objekt O WHERE O.X = 1", "OBJEKT O"},
        {"SELECT * FROM OBJEKT AS O JOIN KUNDE K ON K.ID = O.KUNDE", "OBJEKT O;KUNDE K"},
        {"SELECT * FROM OBJEKT O LEFT OUTER JOIN KUNDE ON KUNDE.ID = O.KUNDE", "OBJEKT O;KUNDE "},
        {"SELECT * FROM OBJEKT O, KUNDE K WHERE K.ID = O.KUNDE", "OBJEKT O;KUNDE K"},
        {"SELECT * FROM P_LISTE(:A, 2) L", "P_LISTE L"},
        {"SELECT * FROM (SELECT ID FROM U) D JOIN OBJEKT O ON O.NUMMER = D.ID", " D;OBJEKT O"},
        {"SELECT NUMMER FROM OBJEKT UNION SELECT ID FROM KUNDE", "OBJEKT "},
    };
    for (const Case& c : cases) {
        // Joins the found relations into the notation of the table, so one comparison covers
        // number, order, names and aliases.
        QStringList got;
        for (const SqlRelation& r : MainRelations(q(c.sql)))
            got << r.name + u' ' + r.alias;
        EXPECT_EQ(got.join(u';'), q(c.relations)) << c.sql;
    }
    // A UNION counts only when it joins the main statement itself, not inside the brackets of a
    // condition.
    EXPECT_TRUE(HasTopLevelUnion(q("SELECT A FROM T UNION ALL SELECT A FROM U")));
    EXPECT_FALSE(HasTopLevelUnion(q("SELECT A FROM T WHERE A IN (SELECT A FROM U UNION SELECT 1 FROM V)")));
}

// Splits the select list at the commas outside brackets and separates each expression from its
// alias. FIRST, SKIP and DISTINCT do not belong to the first column, and a comment between two
// columns belongs to neither.
TEST(SqlText, SelectColumnsNameTheirExpressions)
{
    struct Case
    {
        const char* expression;
        // Without an alias in the SQL, a column is called by the last part of its name, so K.NAME
        // gives NAME. An expression such as K.A + K.B, and likewise O.*, stands for itself as a
        // whole.
        const char* alias;
    };
    // The expected columns sit in a vector because the statements have different numbers of them.
    // The last statement holds a trap: in X IS NULL the final word belongs to the expression and
    // is no alias.
    const struct
    {
        const char* sql;
        std::vector<Case> columns;
    } statements[] = {
        {"SELECT FIRST 10 DISTINCT K.NAME, K.ORT AS STADT, COALESCE(K.A, K.B) AB, (SELECT MAX(X) FROM Y) "
         "MX, K.A + K.B, CASE WHEN K.A = 1 THEN 'J' ELSE 'N' END FROM KUNDE K",
         {{"K.NAME", "NAME"},
          {"K.ORT", "STADT"},
          {"COALESCE(K.A, K.B)", "AB"},
          {"(SELECT MAX(X) FROM Y)", "MX"},
          {"K.A + K.B", "K.A + K.B"},
          {"CASE WHEN K.A = 1 THEN 'J' ELSE 'N' END", "CASE WHEN K.A = 1 THEN 'J' ELSE 'N' END"}}},
        // over several lines, with comments, a column list that goes on after JOIN-like names
        {"SELECT O.Nummer, O.Name1,\n  K.NAME1 || ' ' || K.NAME2 KNAME, COALESCE(O.PLZ, K.PLZ) PLZ,\n"
         "  O.ORT AS WOHNORT, -- Ort\nSTRASSE,\n  TELEFON, O.*\nFROM Objekt O\nJOIN Kunde K ON K.ID = "
         "O.Kunde",
         {{"O.Nummer", "Nummer"},
          {"O.Name1", "Name1"},
          {"K.NAME1 || ' ' || K.NAME2", "KNAME"},
          {"COALESCE(O.PLZ, K.PLZ)", "PLZ"},
          {"O.ORT", "WOHNORT"},
          {"STRASSE", "STRASSE"},
          {"TELEFON", "TELEFON"},
          {"O.*", "O.*"}}},
        {"SELECT SKIP (:N + 1) X IS NULL, Y FROM T", {{"X IS NULL", "X IS NULL"}, {"Y", "Y"}}},
    };
    for (const auto& st : statements) {
        const QList<SelectColumn> cols = SelectColumns(q(st.sql));
        // Has to be an ASSERT: the loop below uses the expected number as index into cols, and a
        // shorter result would be read past its end.
        ASSERT_EQ(size_t(cols.size()), st.columns.size()) << st.sql;
        for (size_t i = 0; i < st.columns.size(); ++i) {
            EXPECT_EQ(cols[qsizetype(i)].expression, q(st.columns[i].expression)) << st.sql;
            EXPECT_EQ(cols[qsizetype(i)].alias, q(st.columns[i].alias)) << st.sql;
        }
    }
}

// ParseUpdate() accepts an UPDATE of one table with a WHERE that is a real condition. It turns
// down one without WHERE, one on the current row of a cursor, UPDATE OR INSERT, and other kinds of
// statements.
TEST(SqlText, UpdateOfOneTableIsReadWithItsParameterAssignmentsAndCondition)
{
    const struct
    {
        const char* sql;
        bool parsed;
        const char* table;
        const char* alias;
        // Only columns set to exactly one named parameter are listed, in upper case and without
        // the table alias: p.Name1 = :new_name1 becomes NAME1=NEW_NAME1. ANZ + 1, literals,
        // COALESCE(:X, 0) and a bare question mark are left out, although the statement as a whole
        // is still accepted.
        const char* assignments; // column=parameter, separated by blanks
        // The condition keeps its spelling, unlike the names, and ends before RETURNING, ROWS or
        // the closing semicolon.
        const char* where;
    } cases[] = {
        {"UPDATE KUNDE SET PERSON = :PID, NUMMER = :NUMMER WHERE NUMMER = :OLD_NUMMER", true, "KUNDE", "",
         "PERSON=PID NUMMER=NUMMER", "NUMMER = :OLD_NUMMER"},
        // expressions, literals and unnamed parameters are not one named parameter; brackets hide commas
        {"update Person p set p.Name1 = :new_name1, ANZ = ANZ + 1, TEXT = 'a, b', X = COALESCE(:X, 0), Y = "
         "?, "
         "Z = (SELECT MAX(A) FROM T WHERE B = :B) where p.ID = :OLD_ID",
         true, "PERSON", "P", "NAME1=NEW_NAME1", "p.ID = :OLD_ID"},
        {"UPDATE OBJEKT AS O SET KUNDE = :KUNDE WHERE O.NUMMER = :OLD_NUMMER AND O.JAHR = :JAHR\nRETURNING "
         "O.ID",
         true, "OBJEKT", "O", "KUNDE=KUNDE", "O.NUMMER = :OLD_NUMMER AND O.JAHR = :JAHR"},
        {"UPDATE T SET A = :A WHERE ID = :OLD_ID ROWS 1;", true, "T", "", "A=A", "ID = :OLD_ID"},
        {"UPDATE T SET A = :A -- WHERE in a comment\nWHERE 'WHERE' = :W", true, "T", "", "A=A",
         "'WHERE' = :W"},
        {"UPDATE T SET A = :A", false, "", "", "", ""},
        {"UPDATE T SET A = :A WHERE CURRENT OF C", false, "", "", "", ""},
        {"UPDATE OR INSERT INTO T (ID, A) VALUES (:ID, :A) MATCHING (ID)", false, "", "", "", ""},
        {"EXECUTE PROCEDURE OBJEKT_UPD(:NUMMER, :JAHR)", false, "", "", "", ""},
        {"DELETE FROM T WHERE ID = :OLD_ID", false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        // A new object for each case, so nothing read from the statement before can pass for a
        // result of this one.
        UpdateStatement u;
        ASSERT_EQ(ParseUpdate(q(c.sql), u), c.parsed) << c.sql;
        // For a statement that was turned down only the return value is checked, not what u holds.
        if (!c.parsed) continue;
        EXPECT_EQ(u.table, q(c.table)) << c.sql;
        EXPECT_EQ(u.alias, q(c.alias)) << c.sql;
        QStringList assignments;
        for (const UpdateStatement::Assignment& a : u.parameterAssignments)
            assignments << a.column + u'=' + a.parameter;
        // Joined in the order of the SET list, so a surplus, missing or misplaced assignment shows
        // up as well.
        EXPECT_EQ(assignments.join(u' '), q(c.assignments)) << c.sql;
        EXPECT_EQ(u.where, q(c.where)) << c.sql;
    }
}
