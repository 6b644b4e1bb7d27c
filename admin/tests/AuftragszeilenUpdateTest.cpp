// The update script that gives a database made before the order lines their table, the orders their
// template link and the template's order refresh, run through the database update window as an
// administrator runs it, followed by the procedure file.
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

// What the update makes, as the system tables describe it: columns with type, length, null flag and
// default, the constraints with their columns and rules, the procedure with its body and parameters,
// and the roles' rights.
const char* const kAuftragszeilenObjekte[] = {
    "SELECT TRIM(R.RDB$RELATION_NAME) || ':' || R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' "
    "|| F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, "
    "0) || ':' || COALESCE(R.RDB$DEFAULT_SOURCE, '-') || ':' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) FROM "
    "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE "
    "R.RDB$RELATION_NAME IN ('ARBEIT', 'AUFTRAG') ORDER BY 1",
    "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(RC.RDB$CONSTRAINT_TYPE) || ' ' || "
    "TRIM(RC.RDB$RELATION_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) || ' ' || "
    "COALESCE(TRIM(REF.RDB$DELETE_RULE), '-') FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON "
    "S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = "
    "RC.RDB$CONSTRAINT_NAME WHERE RC.RDB$RELATION_NAME IN ('ARBEIT', 'AUFTRAG') ORDER BY 1",
    "SELECT TRIM(P.RDB$PROCEDURE_NAME) || ':' || P.RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES P WHERE "
    "P.RDB$PROCEDURE_NAME = 'REFRESH_AUFTRAEGE'",
    "SELECT TRIM(RDB$PARAMETER_NAME) || ':' || RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS WHERE "
    "RDB$PROCEDURE_NAME = 'REFRESH_AUFTRAEGE' ORDER BY RDB$PARAMETER_NUMBER",
    "SELECT DISTINCT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('ARBEIT', 'REFRESH_AUFTRAEGE') AND RDB$USER STARTING "
    "WITH 'ROLLE_' ORDER BY 1",
};

class AuftragszeilenUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the order lines: no lines, no link, no refresh.
        dropOrderProcedures();
        makeOld({"DROP PROCEDURE REFRESH_AUFTRAEGE", "DROP TABLE ARBEIT",
                 "ALTER TABLE AUFTRAG DROP CONSTRAINT RVCONSTR_711",
                 "ALTER TABLE AUFTRAG DROP MUSTERRECHNUNGID"});
    }
    void update() { UpdateScriptTest::update("updates/auftragszeilen.sql", "30-procedures/07-tariffs.sql"); }
    static QList<QVariantList> objekte(fb::Database& db)
    {
        QList<QVariantList> all;
        for (const char* sql : kAuftragszeilenObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
    void run(const char* sql) { old.db().executeImmediate(QString::fromUtf8(sql)); }
    QVariantList rows(const char* sql) { return fb::testing::firstColumn(old.db(), QString::fromUtf8(sql)); }
};

} // namespace

TEST_F(AuftragszeilenUpdate, MakesWhatANewDatabaseHasAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> expected = objekte(fresh.db());
    ASSERT_NE(objekte(old.db()), expected);

    update();
    EXPECT_EQ(objekte(old.db()), expected);

    run("INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (9201, 'Kamin')");
    run("INSERT INTO AUFTRAG (ID, OBJEKT, MUSTERRECHNUNGID) VALUES (9202, 'U1', 9201)");
    run("INSERT INTO ARBEIT (ID, AUFTRAGID, BEZEICHNUNG) VALUES (9203, 9202, 'Kehrung')");
    update();
    EXPECT_EQ(objekte(old.db()), expected);
    EXPECT_EQ(rows("SELECT BEZEICHNUNG FROM ARBEIT"), QVariantList{QStringLiteral("Kehrung")});

    // An order outlives its template; its lines go with it; a line without an order is refused.
    run("DELETE FROM MUSTERRECHNUNG WHERE ID = 9201");
    EXPECT_EQ(rows("SELECT COALESCE(MUSTERRECHNUNGID, 0) FROM AUFTRAG WHERE ID = 9202"), QVariantList{0});
    run("DELETE FROM AUFTRAG WHERE ID = 9202");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ARBEIT"), QVariantList{0});
    EXPECT_THROW(run("INSERT INTO ARBEIT (ID, AUFTRAGID) VALUES (9204, 9209)"), fb::Error);
}
