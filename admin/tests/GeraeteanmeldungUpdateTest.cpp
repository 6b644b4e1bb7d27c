// The update that gives a database made before them the note of the device logins, the triggers that keep
// prices, install marks, stored printouts and device rows to the roles that may change them, and the
// roles' narrower rights, run through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class GeraeteanmeldungUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The rights an earlier state gave, and the logins it knows: a device made by the synchronisation,
        // a device row named after a login without the device role, one whose login holds an office role
        // as well, an office login with the device role, and the server's administrator as a device.
        makeOld({"DROP TRIGGER OBJEKT_JAHR_PREISE", "DROP TRIGGER ANWENDER_UPDATES_ARBEITSPLATZ",
                 "DROP TRIGGER ANWENDER_GERAET", "DROP TRIGGER REPORTS_STORED_ERSETZEN",
                 "DROP EXCEPTION FEHLER_BERECHTIGUNG", "DROP TABLE GERAETEANMELDUNG",
                 "GRANT ALL ON BANKKONTO TO ROLLE_GESELLE", "GRANT ALL ON KEHRBUCH TO ROLLE_GESELLE",
                 "GRANT ALL ON ANWENDER TO ROLLE_GESELLE", "GRANT INSERT ON ANWENDER TO ROLLE_SYNC"});
        makeOld({"INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('Tablet1', '5', 1)",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('FREMD', '5', 2)",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('DOPPEL', '7', 3)",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('ANNA', '5', 4)",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('SYSDBA', '5', 5)",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('PC2', '2', 0)",
                 "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('ANNA', 'ROLLE_GESELLE')",
                 "GRANT ROLLE_SYNC TO TABLET1", "GRANT ROLLE_SYNC TO DOPPEL", "GRANT ROLLE_GESELLE TO DOPPEL",
                 "GRANT ROLLE_SYNC TO ANNA", "GRANT ROLLE_SYNC TO PC2", "GRANT ROLLE_SYNC TO SYSDBA"});
    }
    QString one(const char* sql)
    {
        return fb::testing::firstColumn(old.db(), QString::fromUtf8(sql)).value(0).toString();
    }
    void runAll()
    {
        for (const char* file : {"updates/geraeteanmeldung.sql", "30-procedures/16-rechte.sql",
                                 "30-procedures/14-queries.sql", "30-procedures/10-reports.sql",
                                 "40-grants/00-roles.sql", "updates/rechte.sql"})
            ASSERT_TRUE(runScript(file)) << file << ": " << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    }
};

} // namespace

TEST_F(GeraeteanmeldungUpdate, NotesOnlyTheDevicesOwnLoginsAndNarrowsTheRightsAndASecondRunChangesNothing)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        runAll();
        EXPECT_EQ(one("SELECT LIST(NAME, ',') FROM GERAETEANMELDUNG"), QStringLiteral("TABLET1"));
        EXPECT_EQ(one("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('OBJEKT_JAHR_PREISE', "
                      "'ANWENDER_UPDATES_ARBEITSPLATZ', 'ANWENDER_GERAET', 'REPORTS_STORED_ERSETZEN')"),
                  QStringLiteral("4"));
        EXPECT_EQ(
            one("SELECT LIST(R, ',') FROM (SELECT DISTINCT TRIM(RDB$USER) || ':' || TRIM(RDB$RELATION_NAME) || "
                "':' || TRIM(RDB$PRIVILEGE) || COALESCE(':' || TRIM(RDB$FIELD_NAME), '') R FROM RDB$USER_PRIVILEGES "
                "WHERE RDB$PRIVILEGE IN ('I', 'U', 'D') AND RDB$USER IN ('ROLLE_GESELLE', 'ROLLE_SYNC') AND "
                "RDB$RELATION_NAME IN ('BANKKONTO', 'ANWENDER', 'GERAETEANMELDUNG') ORDER BY 1)"),
            QStringLiteral("ROLLE_SYNC:ANWENDER:U"))
            << "the journeyman keeps neither the firm's bank account nor the workstation rows, the device only "
               "updates";
        EXPECT_EQ(one("SELECT LIST(COALESCE(TRIM(RDB$FIELD_NAME), 'ALL'), ',') FROM RDB$USER_PRIVILEGES WHERE "
                      "RDB$USER = 'ROLLE_GESELLE' AND RDB$RELATION_NAME = 'KEHRBUCH' AND RDB$PRIVILEGE = 'U' AND "
                      "COALESCE(RDB$FIELD_NAME, 'ALL') IN ('ABRSTATUS', 'ABREXTRA', 'KEHRUNG', 'ALL')"),
                  QStringLiteral("KEHRUNG"))
            << "the sweep months, not the billing marks, and no longer the whole table";
    }
}
