// The update script that gives a database made before the numbered orders their counter, the unique order
// number, the order procedures and the trigger of done appointments, run as an administrator runs it:
// the script, then the two procedure files its first comment names.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Spliced unchanged into three IN clauses below. A procedure left out of this list is not compared
// at all, neither its body nor its parameters nor the rights on it.
const char* const kAuftragProzeduren =
    "('AUFTRAEGE_ERLEDIGEN', 'AUFTRAG_ERSTELLEN', 'RECHNUNGAUSAUFTRAG', 'AUFTRAG_ALS_ABGERECHNET', "
    "'AUFTRAG_AUS_MUSTERRECHNUNG', 'EXTRAPOSITIONEN_AUS_AUFTRAG', 'AUFTRAG_ALS_VERRECHNET')";

// What the update makes, as the system tables describe it.
QList<QVariantList> auftragObjekte(fb::Database& db)
{
    const QString prozeduren = QString::fromLatin1(kAuftragProzeduren);
    // Procedure and trigger bodies are compared as whole source text, so even a different blank
    // between the update's version and the schema's counts as a difference. The trigger query
    // needs no ORDER BY because it asks for one name and yields at most one row. The index query
    // includes the unique flag and the expression, so an index of the right name but the wrong
    // kind is noticed.
    const QString abfragen[] = {
        QStringLiteral(
            "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(RC.RDB$CONSTRAINT_TYPE) || ' ' || "
            "TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON "
            "S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME WHERE RC.RDB$RELATION_NAME = 'AUFTRAGSZAEHLER' ORDER "
            "BY 1"),
        QStringLiteral(
            "SELECT TRIM(RDB$INDEX_NAME) || ' ' || COALESCE(RDB$UNIQUE_FLAG, 0) || ' ' || "
            "COALESCE(RDB$EXPRESSION_SOURCE, '-') FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'AUFTRAG' "
            "ORDER BY 1"),
        QStringLiteral(
            "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
            "RDB$PROCEDURE_NAME IN %1 ORDER BY RDB$PROCEDURE_NAME")
            .arg(prozeduren),
        QStringLiteral(
            "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || TRIM(RDB$PARAMETER_NAME) || ':' || "
            "RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME IN %1 ORDER BY "
            "RDB$PROCEDURE_NAME, RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER")
            .arg(prozeduren),
        QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE "
                       "RDB$TRIGGER_NAME = 'TERMIN_AUFTRAG'"),
        QStringLiteral(
            "SELECT DISTINCT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || "
            "TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE (RDB$RELATION_NAME = 'AUFTRAGSZAEHLER' "
            "OR RDB$RELATION_NAME IN %1) AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1")
            .arg(prozeduren),
    };
    // Kept as one list per query, so rows of different queries cannot make up for each other.
    QList<QVariantList> alle;
    for (const QString& sql : abfragen)
        alle << fb::testing::firstColumn(db, sql);
    return alle;
}

class AuftragsnummernUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before: orders without counter, number index and procedures,
        // and the regular invoice's order marking without the order lines.
        dropOrderProcedures();
        // The procedures have to be gone by this point, because Firebird does not drop a table
        // while a stored procedure depends on it.
        makeOld({"DROP INDEX RVCONSTR_713", "DROP INDEX AUFTRAG_TERMINID", "DROP TABLE AUFTRAGSZAEHLER"});
    }
    // Runs the files in the order they need: the script, the two procedure files, then the roles,
    // as a right can only be granted on an object that exists. The first file that fails ends the
    // chain and gives false, and its messages can be read in shown. This version without arguments
    // hides the base fixture's update.
    bool update()
    {
        return runScript("updates/auftragsnummern.sql") && runScript("30-procedures/09-invoices.sql") &&
               runScript("30-procedures/09-workorders.sql") && runScript("40-grants/00-roles.sql");
    }
    void run(const char* sql) { old.db().executeImmediate(QString::fromUtf8(sql)); }
    QVariantList rows(const char* sql) { return fb::testing::firstColumn(old.db(), QString::fromUtf8(sql)); }
};

} // namespace

TEST_F(AuftragsnummernUpdate, MakesWhatANewDatabaseHasAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> erwartet = auftragObjekte(fresh.db());
    // Makes sure the stripped database really differs; otherwise the equality after the update
    // would hold without any work done.
    ASSERT_NE(auftragObjekte(old.db()), erwartet);
    // Orders numbered before: the counter goes on after the highest number of their year and firm.
    run("INSERT INTO AUFTRAG (ID, JAHR, FIRMA, OBJEKT, AUFTRAGSNR) VALUES (9301, 2024, 1, 'U1', '41')");
    // AUFTRAGSNR is text, so an old order may carry something that is no number. The script has to
    // get past 'alt' without failing and still find 41 as the highest.
    run("INSERT INTO AUFTRAG (ID, JAHR, FIRMA, OBJEKT, AUFTRAGSNR) VALUES (9302, 2024, 1, 'U1', 'alt')");

    ASSERT_TRUE(update()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(auftragObjekte(old.db()), erwartet);
    // The procedure hands back only the new ID, so the block looks up the order's number and
    // returns it as a row. After '41' the expected number is '42', as text.
    EXPECT_EQ(
        rows("EXECUTE BLOCK RETURNS (NR VARCHAR(40)) AS DECLARE VARIABLE ID INTEGER; BEGIN EXECUTE PROCEDURE "
             "AUFTRAG_ERSTELLEN('PC', 2024, 1, 'U1', 'K1', NULL, NULL) RETURNING_VALUES :ID; SELECT "
             "AUFTRAGSNR FROM AUFTRAG WHERE ID = :ID INTO :NR; SUSPEND; END"),
        QVariantList{"42"});

    // Order 42 exists by now, so the second run meets a counter already in use.
    ASSERT_TRUE(update()) << shown.join(u'|').toStdString();
    EXPECT_EQ(auftragObjekte(old.db()), erwartet);
    // The ID is unused; year, firm and number repeat order 9301, which the unique index must still
    // refuse after the second run.
    EXPECT_THROW(
        run("INSERT INTO AUFTRAG (ID, JAHR, FIRMA, OBJEKT, AUFTRAGSNR) VALUES (9303, 2024, 1, 'U1', '41')"),
        fb::Error);
}

TEST_F(AuftragsnummernUpdate, ANumberGivenTwiceIsReportedAndTheRestIsDone)
{
    run("INSERT INTO AUFTRAG (ID, JAHR, FIRMA, OBJEKT, AUFTRAGSNR) VALUES (9311, 2024, 1, 'U1', '7')");
    // The two orders differ in OBJEKT and still clash: the number has to be unique within year and
    // firm, whatever the object.
    run("INSERT INTO AUFTRAG (ID, JAHR, FIRMA, OBJEKT, AUFTRAGSNR) VALUES (9312, 2024, 1, 'U2', '7')");
    // Only the script itself runs here, since update would stop at this failure anyway.
    EXPECT_FALSE(runScript("updates/auftragsnummern.sql")) << shown.join(u'|').toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'RVCONSTR_713'"),
              QVariantList{0});
    // The counter table is there although the index is not, so the script went on after the error.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'AUFTRAGSZAEHLER'"),
              QVariantList{1});

    run("UPDATE AUFTRAG SET AUFTRAGSNR = '8' WHERE ID = 9312");
    // With the numbers now 7 and 8 the whole chain must go through, on top of what the failed run
    // left behind.
    EXPECT_TRUE(update()) << shown.join(u'|').toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'RVCONSTR_713'"),
              QVariantList{1});
}
