// The update script that gives a database made before the cloud review the appointments' new columns, the
// tables of previous versions, their exception and procedures, run through the database update window as an
// administrator runs it, followed by the procedure files it names.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the update makes, as the system tables describe it: the columns with type, length and null flag, the
// keys and indexes, the procedures and the property trigger with their bodies, the exception and the roles'
// rights.
const char* const kCloudObjekte[] = {
    "SELECT TRIM(R.RDB$RELATION_NAME) || ':' || TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
    "COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, 0) || ':' || "
    "COALESCE(F.RDB$FIELD_SUB_TYPE, 0) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME IN ('TERMIN', 'TERMIN_CLOUD', 'PERSON_CLOUD', 'VW_TERMIN') "
    "ORDER BY 1",
    "SELECT TRIM(I.RDB$INDEX_NAME) || ' ' || TRIM(I.RDB$RELATION_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) FROM "
    "RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE "
    "I.RDB$RELATION_NAME "
    "IN ('TERMIN_CLOUD', 'PERSON_CLOUD') ORDER BY 1",
    "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME IN "
    "('TERMIN_CLOUD', "
    "'PERSON_CLOUD') AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('APPROVE', 'VWP_CLOUD', 'OBJEKT_UMNUMMERIEREN') ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || TRIM(RDB$PARAMETER_NAME) || ':' || RDB$PARAMETER_TYPE FROM "
    "RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME IN ('APPROVE', 'VWP_CLOUD') ORDER BY 1",
    "SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'OBJEKT_AD'",
    "SELECT TRIM(RDB$EXCEPTION_NAME) || ':' || RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = "
    "'FEHLER_CLOUD'",
    "SELECT DISTINCT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('TERMIN_CLOUD', 'PERSON_CLOUD', 'APPROVE', 'VWP_CLOUD', "
    "'FEHLER_CLOUD') AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

class CloudAenderungenUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the cloud review: the property's renumbering and delete
        // knew no previous versions (their bodies come back with the procedure file).
        makeOld(
            {"DROP TRIGGER OBJEKT_AD",
             "CREATE OR ALTER PROCEDURE OBJEKT_UMNUMMERIEREN (ALT VARCHAR(10), NEU VARCHAR(10)) AS BEGIN END",
             "DROP PROCEDURE APPROVE", "DROP PROCEDURE VWP_CLOUD", "DROP EXCEPTION FEHLER_CLOUD",
             "DROP TABLE TERMIN_CLOUD", "DROP TABLE PERSON_CLOUD",
             // the appointments' view read the columns of its time
             "CREATE OR ALTER VIEW VW_TERMIN AS SELECT T.ID, T.OBJEKT, T.JAHR, T.MONAT, T.DATUM, T.ZEIT, "
             "T.VONZEIT, T.BISZEIT, T.MITARBEITER, T.TERMINTYP, T.BEZEICHNUNG, T.TEXT, T.REMINDER, T.PARTEIID, "
             "T.HK, T.ERLEDIGTID, T.STATUSID, T.AUFGABENID, T.REFERENZ, T.REFERENZID, T.RECHID, "
             "T.PFLICHTTERMIN, T.PDFID, T.ARCHIVID, P.WGSNR, P.STIEGE, P.GESCHOSS, IIF(T.ERLEDIGTID IS NULL, "
             "'N', 'J') AS DURCHGEFUEHRT, TY.KATEGORIE, TY.FARBE, TY.FARBEERLEDIGT, E.ZEIT AS ARBEITSZEIT, "
             "E.DATUM AS DATUMDURCHFUEHRUNG, E.MITARBEITER AS DURCHGEFUEHRTVON, E.RECHSTAT FROM TERMIN T "
             "LEFT JOIN PARTEI P ON P.ID = T.PARTEIID LEFT JOIN TERMINTYPEN TY ON TY.ID = T.TERMINTYP "
             "LEFT JOIN TERMINERLEDIGT E ON E.ID = T.ERLEDIGTID",
             "ALTER TABLE TERMIN DROP BASISDATUM, DROP DRINGLICHKEIT, DROP STRINGFELD"});
    }
    void update()
    {
        UpdateScriptTest::update("updates/cloudaenderungen.sql", "30-procedures/15-interfaces.sql");
        for (const char* file : {"30-procedures/05-customers.sql", "30-procedures/08-planning.sql"})
            ASSERT_TRUE(runScript(file)) << file << shown.join(u'|').toStdString();
    }
    static QList<QVariantList> objekte(fb::Database& db)
    {
        QList<QVariantList> all;
        for (const char* sql : kCloudObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(CloudAenderungenUpdate, MakesWhatANewDatabaseHasAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> expected = objekte(fresh.db());
    ASSERT_NE(objekte(old.db()), expected);

    update();
    EXPECT_EQ(objekte(old.db()), expected);

    old.db().executeImmediate(
        QStringLiteral("INSERT INTO PERSON_CLOUD (CLOUDID, ID, TYP, OBJEKT) VALUES (1, 10, 2, 'U1')"));
    update();
    EXPECT_EQ(objekte(old.db()), expected);
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COUNT(*) FROM VWP_CLOUD('N')"))
                  .value(0)
                  .toInt(),
              1);
}
