// The update script that gives a database made before the dunnings their two tables, the index that keeps
// an invoice in one unprinted dunning and the dunning procedure, run through the database update window as
// an administrator runs it, followed by the procedure file.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The tables as the system tables describe them: columns, constraints, indexes, the procedure's
// parameters and body, the triggers and the roles' rights.
const char* const kMahnungObjekte[] = {
    "SELECT TRIM(R.RDB$RELATION_NAME) || ':' || R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' "
    "|| F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, "
    "0) || ':' || COALESCE(R.RDB$DEFAULT_SOURCE, '-') FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
    "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME IN ('MAHNUNG', 'MAHNUNG_RECHNUNG') "
    "ORDER BY 1",
    "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(RC.RDB$CONSTRAINT_TYPE) || ' ' || "
    "TRIM(RC.RDB$RELATION_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) || ' ' || "
    "COALESCE(TRIM(REF.RDB$DELETE_RULE), '-') FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON "
    "S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = "
    "RC.RDB$CONSTRAINT_NAME WHERE RC.RDB$RELATION_NAME IN ('MAHNUNG', 'MAHNUNG_RECHNUNG') ORDER BY 1",
    "SELECT TRIM(I.RDB$RELATION_NAME) || ':' || TRIM(I.RDB$INDEX_NAME) || ':' || COALESCE(I.RDB$UNIQUE_FLAG, "
    "0) || ':' || COALESCE(CAST(I.RDB$EXPRESSION_SOURCE AS VARCHAR(200)), '-') FROM RDB$INDICES I WHERE "
    "I.RDB$RELATION_NAME = 'MAHNUNG_RECHNUNG' AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' ORDER BY 1",
    "SELECT TRIM(RDB$PARAMETER_NAME) || ':' || RDB$PARAMETER_TYPE || ':' || RDB$PARAMETER_NUMBER FROM "
    "RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = 'MAHNUNG_ERSTELLEN' ORDER BY 1",
    "SELECT CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(8000)) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
    "'MAHNUNG_ERSTELLEN'",
    "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'MAHNUNG' AND "
    "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$TRIGGER_NAME NOT STARTING WITH 'CHECK_' ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('MAHNUNG', 'MAHNUNG_RECHNUNG', 'MAHNUNG_ERSTELLEN') AND "
    "RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

class MahnungUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the dunnings.
        makeOld({"DROP PROCEDURE MAHNUNG_ERSTELLEN", "DROP TRIGGER MAHNUNG_AU", "DROP TRIGGER MAHNUNG_BI",
                 "DROP TABLE MAHNUNG_RECHNUNG", "DROP TABLE MAHNUNG"});
    }
    void update()
    {
        UpdateScriptTest::updateWithRights("updates/mahnungen.sql", "30-procedures/09-invoices.sql");
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kMahnungObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(MahnungUpdate, MakesTheObjectsOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_NE(objekte(old.db()), expected);

    update();
    EXPECT_EQ(objekte(old.db()), expected);

    old.db().executeImmediate(QStringLiteral("INSERT INTO MAHNUNG (ID, KUNDE) VALUES (9201, 'K9')"));
    update();
    EXPECT_EQ(objekte(old.db()), expected);
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT KUNDE FROM MAHNUNG")),
              QVariantList{QStringLiteral("K9")});
}

// An invoice in an unprinted dunning is refused a second time under the number 66, also in the same
// dunning; printing the dunning frees it.
TEST_F(MahnungUpdate, TheUpdatedDatabaseRefusesASecondUnprintedRowUnderNumber66)
{
    update();
    old.db().executeImmediate(QStringLiteral("INSERT INTO RECHNUNG (ID, KUNDE) VALUES (9210, 'K9')"));
    old.db().executeImmediate(QStringLiteral("INSERT INTO MAHNUNG (ID, KUNDE) VALUES (9211, 'K9')"));
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID) VALUES (9211, 9210)"));
    try {
        old.db().executeImmediate(
            QStringLiteral("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID) VALUES (9211, 9210)"));
        ADD_FAILURE() << "kein Fehler";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("RVCONSTR_066"))) << e.message().toStdString();
    }
    old.db().executeImmediate(QStringLiteral("UPDATE MAHNUNG SET GEDRUCKT = 'J' WHERE ID = 9211"));
    old.db().executeImmediate(QStringLiteral("INSERT INTO MAHNUNG (ID, KUNDE) VALUES (9212, 'K9')"));
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID) VALUES (9212, 9210)"));
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")),
              QVariantList{2});
}
