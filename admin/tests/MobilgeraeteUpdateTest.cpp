// The update script that gives a database made before the device synchronisation its device tables, the
// device procedures and the devices' role, followed by the procedure file that gives the bodies.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const char kObjects[] =
    "('ANWENDER_JAHR', 'LOG_TOSYNC', 'GEBAEUDE', 'STOCKWERK', 'RAUCHFANGGRUPPE', 'TELEFON', "
    "'CHECKLISTE', 'SKETCH', 'ADD_MOBILECLIENT', 'DELETE_MOBILECLIENT', 'CHECKANWENDER', "
    "'PREPARE_MOBILEVEXA')";

// The tables, keys, procedures and the roles' rights on them as a new database has them.
QVariantList objekte(fb::Database& db)
{
    const QString in = QString::fromUtf8(kObjects);
    QVariantList all;
    for (const QString& sql :
         {QStringLiteral(
              "SELECT TRIM(R.RDB$RELATION_NAME) || '.' || TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE "
              "|| ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, 0) "
              "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
              "WHERE R.RDB$RELATION_NAME IN %1 ORDER BY 1"),
          QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) || ':' || TRIM(RDB$RELATION_NAME) FROM "
                         "RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME IN %1 AND RDB$CONSTRAINT_TYPE = "
                         "'PRIMARY KEY' ORDER BY 1"),
          QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                         "WHERE RDB$PROCEDURE_NAME IN %1 ORDER BY 1"),
          QStringLiteral(
              "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) "
              "FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN %1 AND RDB$USER STARTING WITH "
              "'ROLLE_' ORDER BY 1"),
          QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'ROLLE_SYNC'")})
        all << fb::testing::firstColumn(db, sql.contains(QLatin1String("%1")) ? sql.arg(in) : sql);
    return all;
}

class MobilgeraeteUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP PROCEDURE ADD_MOBILECLIENT", "DROP PROCEDURE DELETE_MOBILECLIENT",
                 "DROP PROCEDURE CHECKANWENDER", "DROP PROCEDURE PREPARE_MOBILEVEXA"});
        makeOld({"DROP TABLE ANWENDER_JAHR", "DROP TABLE LOG_TOSYNC", "DROP TABLE GEBAEUDE",
                 "DROP TABLE STOCKWERK", "DROP TABLE RAUCHFANGGRUPPE", "DROP TABLE TELEFON",
                 "DROP TABLE CHECKLISTE", "DROP TABLE SKETCH", "DROP ROLE ROLLE_SYNC"});
    }
};

} // namespace

TEST_F(MobilgeraeteUpdate, MakesTheObjectsOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_EQ(fb::testing::firstColumn(old.db(),
                                       "SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'ROLLE_SYNC'"),
              QVariantList{0});

    update("updates/mobilgeraete.sql", "30-procedures/19-programs.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    update("updates/mobilgeraete.sql", "30-procedures/19-programs.sql");
    EXPECT_EQ(objekte(old.db()), expected);

    // The updated database makes device rows with a key range above every one in use.
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('PC', '2', 7)"));
    old.db().executeImmediate(QStringLiteral("EXECUTE PROCEDURE ADD_MOBILECLIENT ('Tab1')"));
    EXPECT_EQ(fb::testing::firstColumn(
                  old.db(), QStringLiteral("SELECT TYP || ':' || IDRANGE FROM ANWENDER WHERE NAME = 'Tab1'")),
              QVariantList{QStringLiteral("5:8")});
}
