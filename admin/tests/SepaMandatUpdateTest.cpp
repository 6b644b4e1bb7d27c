// The update that gives an older database the SEPA mandate procedure and the trigger that follows a deleted
// mandate, run through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the update makes, as a new database has it.
const QStringList kSepaObjekte = {
    QStringLiteral(
        "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'UPDATE_SEPAMANDAT'"),
    QStringLiteral(
        "SELECT TRIM(RDB$PARAMETER_NAME) || ':' || RDB$PARAMETER_NUMBER FROM RDB$PROCEDURE_PARAMETERS "
        "WHERE RDB$PROCEDURE_NAME = 'UPDATE_SEPAMANDAT' ORDER BY RDB$PARAMETER_NUMBER"),
    QStringLiteral(
        "SELECT RDB$TRIGGER_TYPE || ':' || RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
        "'SEPAMANDAT_AD'"),
    QStringLiteral(
        "SELECT DISTINCT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE "
        "RDB$USER STARTING WITH 'ROLLE_' AND RDB$RELATION_NAME = 'UPDATE_SEPAMANDAT' ORDER BY 1"),
};

class SepaMandatUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the mandates were written by the program: no
        // procedure, no trigger, no indexes, and a customer whose mandate was deleted behind his back.
        makeOld({"DROP TRIGGER SEPAMANDAT_AD", "DROP PROCEDURE UPDATE_SEPAMANDAT",
                 "INSERT INTO PERSON (ID, NAME1) VALUES (77001, 'Huber')",
                 "INSERT INTO SEPAMANDAT (ID, IBAN) VALUES (77011, 'AT611904300234573201')",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID) VALUES (77021, 'S1', 77001, 77011)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID) VALUES (77022, 'S2', 77001, 77999)"});
    }
    QVariantList rows(fb::Database& db, const QString& sql) { return fb::testing::firstColumn(db, sql); }
    void update() { UpdateScriptTest::update("updates/sepamandate.sql", "30-procedures/09-sepamandate.sql"); }
    QList<QVariantList> objekte(fb::Database& db)
    {
        QList<QVariantList> all;
        for (const QString& sql : kSepaObjekte)
            all << rows(db, sql);
        return all;
    }
};

TEST_F(SepaMandatUpdate, MakesWhatANewDatabaseHasAndRepairsLinksToMissingMandates)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> expected = objekte(fresh.db());
    ASSERT_NE(objekte(old.db()), expected);
    const QString links =
        QStringLiteral("SELECT NUMMER || ':' || COALESCE(MANDATID, 0) FROM KUNDE WHERE ID > 77000 "
                       "ORDER BY NUMMER");
    for (int run = 0; run < 2; ++run) {
        update();
        EXPECT_EQ(objekte(old.db()), expected) << run;
        EXPECT_EQ(rows(old.db(), links), (QVariantList{QStringLiteral("S1:77011"), QStringLiteral("S2:0")}))
            << run;
    }
}

TEST_F(SepaMandatUpdate, AJourneymansRoleStoresAMandateInTheUpdatedDatabase)
{
    update();
    old.db().executeImmediate(QStringLiteral("GRANT ROLLE_GESELLE TO HANS"));
    auto hans = old.attachAnother(QStringLiteral("HANS"), QStringLiteral("ROLLE_GESELLE"));
    hans->executeImmediate(QStringLiteral(
        "EXECUTE PROCEDURE UPDATE_SEPAMANDAT('S2', '01.02.2025', 'AT483200000012345864', 'rlnwatww', NULL)"));
    EXPECT_EQ(
        rows(*hans, QStringLiteral("SELECT SM.BIC FROM KUNDE K JOIN SEPAMANDAT SM ON SM.ID = K.MANDATID "
                                   "WHERE K.NUMMER = 'S2'")),
        QVariantList{QStringLiteral("RLNWATWW")});
}

} // namespace
