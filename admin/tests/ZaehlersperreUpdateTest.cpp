// The update script that gives an older database the lock rows of the number counters, run as an
// administrator runs it: the script, then the two procedure files its first comment names.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The table, its rows and the roles' rights, as the system tables and the table describe them.
QList<QVariantList> sperre(fb::Database& db)
{
    const QString abfragen[] = {
        QStringLiteral("SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) FROM "
                       "RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                       "RC.RDB$INDEX_NAME WHERE RC.RDB$RELATION_NAME = 'ZAEHLERSPERRE' ORDER BY 1"),
        QStringLiteral("SELECT ZAEHLER || ' ' || COUNT(*) || ' ' || MIN(KREIS) || ' ' || MAX(KREIS) FROM "
                       "ZAEHLERSPERRE GROUP BY ZAEHLER ORDER BY 1"),
        QStringLiteral("SELECT DISTINCT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES "
                       "WHERE RDB$RELATION_NAME = 'ZAEHLERSPERRE' AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1"),
    };
    QList<QVariantList> alle;
    for (const QString& sql : abfragen)
        alle << fb::testing::firstColumn(db, sql);
    return alle;
}

class ZaehlersperreUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before: the three numbering procedures without the lock.
        makeOld({"CREATE OR ALTER PROCEDURE RECHNUNG_ERSTELLEN (ID INTEGER, JAHR SMALLINT, FIRMA SMALLINT, "
                 "RECHNUNGSKREIS INTEGER, OBJEKT VARCHAR(10), KUNDE VARCHAR(10), DATUM TIMESTAMP, FAELLIG "
                 "TIMESTAMP, VONMONAT SMALLINT, ABRMONAT SMALLINT, EXTRA VARCHAR(1), SAMMELNR VARCHAR(10), "
                 "OBJGEBMONAT SMALLINT, OBJEKTPERSON INTEGER) RETURNS (RECHID INTEGER) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE AUFTRAG_ERSTELLEN (ANWENDER VARCHAR(80), JAHR SMALLINT, FIRMA "
                 "SMALLINT, OBJEKT VARCHAR(10), KUNDE VARCHAR(10), TERMINID INTEGER, PARTEIID INTEGER) "
                 "RETURNS (ID INTEGER) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE ANGEBOT_ERSTELLEN (JAHR SMALLINT, FIRMA SMALLINT, RECHNUNGSKREIS "
                 "INTEGER, OBJEKT VARCHAR(10), KUNDE VARCHAR(10), DATUM TIMESTAMP) RETURNS (ANGEBOTID "
                 "INTEGER) AS BEGIN END",
                 "DROP TABLE ZAEHLERSPERRE"});
    }
    bool update()
    {
        return runScript("updates/zaehlersperre.sql") && runScript("30-procedures/09-invoices.sql") &&
               runScript("30-procedures/09-workorders.sql");
    }
};

} // namespace

TEST_F(ZaehlersperreUpdate, MakesWhatANewDatabaseHasAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> erwartet = sperre(fresh.db());
    ASSERT_EQ(fb::testing::firstColumn(
                  old.db(), QStringLiteral(
                                "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ZAEHLERSPERRE'")),
              QVariantList{0});

    ASSERT_TRUE(update()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(sperre(old.db()), erwartet);
    EXPECT_EQ(erwartet[1], (QVariantList{"ANGEBOTSZAEHLER 100 0 99", "AUFTRAGSZAEHLER 1 0 0",
                                         "RECHNUNGSKREIS 100 0 99"}));

    // The updated procedure draws the first order number of a year in a snapshot.
    old.db().executeImmediate(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (5003, 'Huber')"));
    old.db().executeImmediate(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (5004, 'K1', 5003)"));
    fb::Transaction tr(old.db(), fb::TransactionOptions::snapshot());
    fb::testing::seenIn(old.db(), tr,
                        QStringLiteral("EXECUTE PROCEDURE AUFTRAG_ERSTELLEN('PC', 2031, 1, 'U1', 'K1', NULL, NULL)"));
    EXPECT_EQ(fb::testing::seenIn(old.db(), tr, QStringLiteral("SELECT AUFTRAGSNR FROM AUFTRAG WHERE JAHR = 2031")),
              QVariantList{"1"});
    tr.rollback();

    ASSERT_TRUE(update()) << shown.join(u'|').toStdString();
    EXPECT_EQ(sperre(old.db()), erwartet);
}
