#include "platform/firebird/SqlText.h"

#include <gtest/gtest.h>

using namespace fb::sql;

TEST(SqlText, OrderClauseIsReadAndReplacedAtTheOutermostLevel)
{
    struct Case
    {
        const char* sql;
        const char* order;    // as read
        const char* newOrder; // set
        const char* result;
    } cases[] = {
        {"SELECT * FROM T ORDER BY A, B DESC", "A, B DESC", "NAME", "SELECT * FROM T ORDER BY NAME"},
        {"SELECT * FROM T", "", "NAME DESC", "SELECT * FROM T\nORDER BY NAME DESC"},
        {"SELECT * FROM T ORDER BY A;", "A", "", "SELECT * FROM T;"},
        {"SELECT * FROM T ORDER BY A ROWS 1 TO 10", "A", "B", "SELECT * FROM T ORDER BY B ROWS 1 TO 10"},
        {"SELECT * FROM T ROWS 5", "", "B", "SELECT * FROM T ORDER BY B ROWS 5"},
        {"SELECT A FROM (SELECT A FROM T ORDER BY A) X", "", "A",
         "SELECT A FROM (SELECT A FROM T ORDER BY A) X\nORDER BY A"},
        {"SELECT 'ORDER BY X' FROM T -- ORDER BY Y", "", "", "SELECT 'ORDER BY X' FROM T -- ORDER BY Y"},
        {"SELECT A FROM T UNION SELECT A FROM U ORDER BY 1", "1", "1 DESC",
         "SELECT A FROM T UNION SELECT A FROM U ORDER BY 1 DESC"},
        {"SELECT * FROM T WHERE X=1 FOR UPDATE", "", "X", "SELECT * FROM T WHERE X=1 ORDER BY X FOR UPDATE"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(OrderClause(sql), QString::fromUtf8(c.order)) << c.sql;
        EXPECT_EQ(SetOrderClause(sql, QString::fromUtf8(c.newOrder)), QString::fromUtf8(c.result)) << c.sql;
    }
}

TEST(SqlText, ConditionsJoinTheMainWhereClause)
{
    struct Case
    {
        const char* sql;
        const char* where;
        const char* result;
    } cases[] = {
        {"SELECT * FROM T", "", "SELECT * FROM T\nWHERE (A = 1)"},
        {"SELECT * FROM T WHERE B = 2", "B = 2", "SELECT * FROM T WHERE (B = 2) AND (A = 1)"},
        {"SELECT * FROM T WHERE B = 2 OR C = 3 ORDER BY B", "B = 2 OR C = 3",
         "SELECT * FROM T WHERE (B = 2 OR C = 3) AND (A = 1) ORDER BY B"},
        {"SELECT K, COUNT(*) FROM T GROUP BY K", "", "SELECT K, COUNT(*) FROM T WHERE (A = 1) GROUP BY K"},
        {"SELECT * FROM T JOIN (SELECT * FROM U WHERE X = 'WHERE') V ON V.ID = T.ID ORDER BY 1", "",
         "SELECT * FROM T JOIN (SELECT * FROM U WHERE X = 'WHERE') V ON V.ID = T.ID WHERE (A = 1) ORDER BY "
         "1"},
        {"SELECT A FROM T WHERE B = 1 UNION SELECT A FROM U WHERE C = 2", "B = 1",
         "SELECT A FROM T WHERE (B = 1) AND (A = 1) UNION SELECT A FROM U WHERE C = 2"},
        {"SELECT * FROM T t WHERE t.ORDER_NR > 0", "t.ORDER_NR > 0",
         "SELECT * FROM T t WHERE (t.ORDER_NR > 0) AND (A = 1)"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(MainWhereClause(sql), QString::fromUtf8(c.where)) << c.sql;
        EXPECT_EQ(AddWhereCondition(sql, QStringLiteral("A = 1")), QString::fromUtf8(c.result)) << c.sql;
    }
}

TEST(SqlText, SelectColumnsNameTheirExpressions)
{
    const QList<SelectColumn> cols = SelectColumns(QStringLiteral(
        "SELECT FIRST 10 DISTINCT K.NAME, K.ORT AS STADT, COALESCE(K.A, K.B) AB, (SELECT MAX(X) FROM Y) MX, "
        "K.A + K.B, CASE WHEN K.A = 1 THEN 'J' ELSE 'N' END FROM KUNDE K"));
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].expression, QStringLiteral("K.NAME"));
    EXPECT_EQ(cols[0].alias, QStringLiteral("NAME"));
    EXPECT_EQ(cols[1].expression, QStringLiteral("K.ORT"));
    EXPECT_EQ(cols[1].alias, QStringLiteral("STADT"));
    EXPECT_EQ(cols[2].expression, QStringLiteral("COALESCE(K.A, K.B)"));
    EXPECT_EQ(cols[2].alias, QStringLiteral("AB"));
    EXPECT_EQ(cols[3].alias, QStringLiteral("MX"));
    EXPECT_EQ(cols[4].expression, QStringLiteral("K.A + K.B"));
    EXPECT_EQ(cols[5].expression, QStringLiteral("CASE WHEN K.A = 1 THEN 'J' ELSE 'N' END"));
}
