// The update script that gives a database made before the offer lines their lines, the offer counter, the
// unique offer number and the offer procedures, run as an administrator runs it: the script, then the
// procedure file its first comment names.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The quoted names with their parentheses go into the IN clauses as they stand, so one list drives
// the source, parameter and rights queries. They are in upper case because Firebird stores
// unquoted identifiers that way.
const char* const kAngebotProzeduren =
    "('ANGEBOTSADR_AKTUALISIEREN', 'ANGEBOT_ERSTELLEN', 'AUFTRAGAUSANGEBOT', 'AUFTRAGSTORNIEREN')";

// What the update makes, as the system tables describe it.
QList<QVariantList> angebotObjekte(fb::Database& db)
{
    const QString prozeduren = QString::fromLatin1(kAngebotProzeduren);
    // Each query turns an object into one line of text, so two databases can be compared as plain
    // lists. TRIM takes off the blanks that pad system names, and COALESCE is needed because a
    // single NULL would make the whole concatenated line NULL. The fixed sort orders matter:
    // without them equal databases could return their rows in different order.
    const QString abfragen[] = {
        QStringLiteral(
            "SELECT TRIM(RC.RDB$RELATION_NAME) || ' ' || TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || "
            "TRIM(RC.RDB$CONSTRAINT_TYPE) || ' ' || TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
            "JOIN "
            "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME WHERE RC.RDB$RELATION_NAME IN "
            "('ANGEBOTSZEILE', 'ANGEBOTSZAEHLER') ORDER BY 1"),
        QStringLiteral(
            "SELECT TRIM(RF.RDB$RELATION_NAME) || ' ' || TRIM(RF.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE "
            "|| ' ' || COALESCE(F.RDB$FIELD_LENGTH, 0) || ' ' || COALESCE(RF.RDB$DEFAULT_SOURCE, '-') FROM "
            "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
            "RF.RDB$RELATION_NAME IN ('ANGEBOTSZEILE', 'ANGEBOTSZAEHLER') ORDER BY 1"),
        QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) || ' ' || COALESCE(RDB$UNIQUE_FLAG, 0) || ' ' || "
                       "COALESCE(RDB$EXPRESSION_SOURCE, '-') FROM RDB$INDICES WHERE "
                       "RDB$RELATION_NAME = 'ANGEBOT' ORDER BY 1"),
        QStringLiteral(
            "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
            "RDB$PROCEDURE_NAME IN %1 ORDER BY RDB$PROCEDURE_NAME")
            .arg(prozeduren),
        QStringLiteral(
            "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || TRIM(RDB$PARAMETER_NAME) || ':' || "
            "RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME IN %1 ORDER BY "
            "RDB$PROCEDURE_NAME, RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER")
            .arg(prozeduren),
        QStringLiteral(
            "SELECT DISTINCT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || "
            "TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE (RDB$RELATION_NAME IN ('ANGEBOTSZEILE', "
            "'ANGEBOTSZAEHLER') OR RDB$RELATION_NAME IN %1) AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1")
            .arg(prozeduren),
    };
    // One inner list per query, in the order of abfragen, so a missing object shows up in its own
    // list.
    QList<QVariantList> alle;
    for (const QString& sql : abfragen)
        alle << fb::testing::firstColumn(db, sql);
    return alle;
}

// Takes the base fixture's database back to the state before the offer lines. Procedures are
// dropped ahead of the tables, since Firebird refuses to drop a table that a stored procedure
// still depends on.
class AngebotUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before: offers without lines, counter, number index and
        // procedures.
        makeOld({"DROP PROCEDURE AUFTRAGAUSANGEBOT", "DROP PROCEDURE ANGEBOT_ERSTELLEN",
                 "DROP PROCEDURE ANGEBOTSADR_AKTUALISIEREN", "DROP PROCEDURE AUFTRAGSTORNIEREN",
                 "DROP INDEX RVCONSTR_717", "DROP INDEX ANGEBOT_TERMINID", "DROP TABLE ANGEBOTSZEILE",
                 "DROP TABLE ANGEBOTSZAEHLER"});
    }
    void run(const char* sql) { old.db().executeImmediate(QString::fromUtf8(sql)); }
    // Only the first column comes back, one entry per row, so a single value is compared with a
    // list of one element.
    QVariantList rows(const char* sql) { return fb::testing::firstColumn(old.db(), QString::fromUtf8(sql)); }
};

} // namespace

TEST_F(AngebotUpdate, MakesWhatANewDatabaseHasAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> erwartet = angebotObjekte(fresh.db());
    // If the stripped database already matched the new one, the comparison after the update would
    // prove nothing.
    ASSERT_NE(angebotObjekte(old.db()), erwartet);
    // Offers numbered before: the counter goes on after the highest number of their circle.
    run("INSERT INTO PERSON (ID, NAME1) VALUES (9401, 'Huber')");
    // The offer names its customer by NUMMER 'UK1', not by ID; the procedure call below passes the
    // same value.
    run("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9402, 'UK1', 9401)");
    run("INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, OBJEKT, KUNDE) VALUES (9403, 2024, 1, 50041, 'U1', "
        "'UK1')");

    update("updates/angebote.sql", "30-procedures/09-workorders.sql");
    EXPECT_EQ(angebotObjekte(old.db()), erwartet);
    // The block turns the procedure's returned ID into a result row that rows can read. With 50041
    // taken in 2024 for firm 1, the next number is 50042, and ANNR shows it padded to six digits
    // after year and firm: 2024/1/050042.
    EXPECT_EQ(
        rows("EXECUTE BLOCK RETURNS (NR VARCHAR(21)) AS DECLARE VARIABLE ID INTEGER; BEGIN EXECUTE PROCEDURE "
             "ANGEBOT_ERSTELLEN(2024, 1, 5, 'U1', 'UK1', '2024-05-17') RETURNING_VALUES :ID; SELECT ANNR "
             "FROM ANGEBOT WHERE ID = :ID INTO :NR; SUSPEND; END"),
        QVariantList{"2024/1/050042"});

    // By now an offer has been created through the procedure, so the repeat runs on a database in
    // use, not on a freshly updated one.
    update("updates/angebote.sql", "30-procedures/09-workorders.sql");
    EXPECT_EQ(angebotObjekte(old.db()), erwartet);
    // Year, firm and number equal those of offer 9403 while the ID is new, so the number is what
    // gets refused.
    EXPECT_THROW(run("INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR) VALUES (9404, 2024, 1, 50041)"),
                 fb::Error);
    // Offers without a number do not collide.
    run("INSERT INTO ANGEBOT (ID, JAHR, FIRMA) VALUES (9405, 2024, 1)");
    // Same year and firm as 9405, again with no number: this second row is the one that could
    // collide.
    EXPECT_NO_THROW(run("INSERT INTO ANGEBOT (ID, JAHR, FIRMA) VALUES (9406, 2024, 1)"));
}

TEST_F(AngebotUpdate, ANumberGivenTwiceIsReportedAndTheRestIsDone)
{
    run("INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, OBJEKT) VALUES (9411, 2024, 1, 7, 'U1')");
    // Both offers hold 2024, firm 1, number 7, so the unique index cannot be built over them.
    run("INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, OBJEKT) VALUES (9412, 2024, 1, 7, 'U2')");
    EXPECT_FALSE(runScript("updates/angebote.sql")) << shown.join(u'|').toStdString();
    // The index is absent but the table below exists: the failed statement did not keep the script
    // from making the rest.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'RVCONSTR_717'"),
              QVariantList{0});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ANGEBOTSZEILE'"),
              QVariantList{1});

    // Number 8 resolves the clash, and the repeated run then has to add the index to a database
    // that already has the tables.
    run("UPDATE ANGEBOT SET ANGEBOTNR = 8 WHERE ID = 9412");
    // Messages of the failed run would otherwise mix with those of the repeat.
    shown.clear();
    update("updates/angebote.sql", "30-procedures/09-workorders.sql");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'RVCONSTR_717'"),
              QVariantList{1});
}
