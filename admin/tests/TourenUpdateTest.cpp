// The update script that gives a database made before the tours their two tables and the tour
// procedures, run through the database update window as an administrator runs it, followed by the
// procedure file that gives the bodies.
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

// Catalogue queries that turn the tours' tables, constraints, role rights and procedure sources
// into text rows, so that two databases can be compared as plain lists. COALESCE is needed because
// joining a NULL with \|\| makes the whole row NULL and would hide its other parts. Constraint
// names are part of the rows, so an updated database must carry the same names as a new one. ORDER
// BY 1 keeps the result independent of the order in which the objects were made.
const char* const kTourenObjekte[] = {
    "SELECT TRIM(R.RDB$RELATION_NAME) || ':' || R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' "
    "|| F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, "
    "0) || ':' || COALESCE(R.RDB$DEFAULT_SOURCE, '-') FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
    "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME IN ('TOUR', 'TOURDATUM') ORDER BY 1",
    "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(RC.RDB$CONSTRAINT_TYPE) || ' ' || "
    "TRIM(RC.RDB$RELATION_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) || ' ' || "
    "COALESCE(TRIM(REF.RDB$DELETE_RULE), '-') || ' ' || COALESCE(TRIM(REF.RDB$UPDATE_RULE), '-') FROM "
    "RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME LEFT JOIN "
    "RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME WHERE RC.RDB$RELATION_NAME "
    "IN ('TOUR', 'TOURDATUM') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('TOUR', 'TOURDATUM', 'GET_KEHRGANGZEIT', "
    "'SET_TOURENDATUM', "
    "'WRITE_TOURENDATUM', 'SET_TOURENFIXIERUNG', 'MOVETOKEHRMONAT', 'KEHRMONAT_VERSCHIEBEN', 'SET_TOURZEIT', "
    "'OBJEKT_UPDTOUR', 'U_KEHRGANGMONAT', 'U_TOURMINUTEN') AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || COALESCE(RDB$PROCEDURE_SOURCE, '') FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('GET_KEHRGANGZEIT', 'SET_TOURENDATUM', 'WRITE_TOURENDATUM', "
    "'SET_TOURENFIXIERUNG', "
    "'MOVETOKEHRMONAT', 'KEHRMONAT_VERSCHIEBEN', 'SET_TOURZEIT', 'OBJEKT_UPDTOUR') ORDER BY 1",
};

// Takes the tours out of the inherited database before the test body starts, and reads that
// database and a new one through the same queries, so equal lists mean equal objects.
class TourenUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        // This override hides the base version, so it has to be called by hand; without it no
        // message would be collected in shown and the checks for an empty list would prove
        // nothing.
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the tours: the tour planning procedures came after
        // them and use their tables, so they go first.
        makeOld({"DROP PROCEDURE SET_TOUREN_FROM_TERMIN", "DROP PROCEDURE TOURNR_DEL",
                 "DROP PROCEDURE TOURNR_EINFUEGEN", "DROP PROCEDURE ALIGN_KEHRMONATE_ALL",
                 "DROP PROCEDURE ALIGN_KEHRMONATE", "DROP PROCEDURE CLEAR_TOUREN",
                 "DROP PROCEDURE GET_KEHRUNGZEIT", "DROP PROCEDURE KEHRGANG_BERECHNEN",
                 "DROP PROCEDURE KEHRGANG_BERECHNEN1"});
        // Firebird refuses to drop an object that another one still depends on. The procedures
        // therefore go before the functions and tables, and TOURDATUM goes before TOUR, to which
        // its foreign key points.
        makeOld({"DROP PROCEDURE WRITE_TOURENDATUM", "DROP PROCEDURE SET_TOURENDATUM",
                 "DROP PROCEDURE MOVETOKEHRMONAT", "DROP PROCEDURE KEHRMONAT_VERSCHIEBEN",
                 "DROP PROCEDURE SET_TOURZEIT", "DROP PROCEDURE GET_KEHRGANGZEIT",
                 "DROP PROCEDURE SET_TOURENFIXIERUNG", "DROP PROCEDURE OBJEKT_UPDTOUR",
                 "DROP FUNCTION U_KEHRGANGMONAT", "DROP FUNCTION U_TOURMINUTEN", "DROP TABLE TOURDATUM",
                 "DROP TABLE TOUR"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        // Appending a list to a QVariantList adds its elements one by one, so the result is flat:
        // one entry for each catalogue row, in the order of the queries.
        for (const char* sql : kTourenObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(TourenUpdate, MakesTheTablesAndProceduresOfANewDatabaseAndASecondRunChangesNothing)
{
    // A database of the present schema supplies the expected rows, so a later change to the schema
    // files needs no change here as long as the update script follows it.
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    // Proves that the preparation really removed something; otherwise the comparison after the
    // update could hold without the script having done any work.
    ASSERT_NE(objekte(old.db()), expected);

    ASSERT_TRUE(runScript("updates/touren.sql")) << shown.join(u'|').toStdString();
    ASSERT_TRUE(runScript("30-procedures/08-planning.sql")) << shown.join(u'|').toStdString();
    // shown is not cleared between the runs, so this covers both scripts. It is checked apart from
    // the return value because a script could run through and still show a message.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);
    // The tour planning procedures on those tables come from their own file.
    ASSERT_TRUE(runScript("30-procedures/08-tours.sql")) << shown.join(u'|').toStdString();
    // The two are TOURNR_DEL and TOURNR_EINFUEGEN, both dropped in SetUp, so a count of 2 means
    // that this file has made them again.
    EXPECT_EQ(
        fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE "
                                                          "RDB$PROCEDURE_NAME STARTING WITH 'TOURNR_'")),
        QVariantList{2});

    // One row in each table before the second run, so that a script which dropped and remade the
    // tables would be noticed by the lost data and not just by the structure.
    old.db().executeImmediate(QStringLiteral("INSERT INTO TOUR (ID, BEZEICHNUNG) VALUES (5, 'Fünf')"));
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO TOURDATUM (TOURID, JAHR, DATUM) VALUES (5, 2024, '2024-03-12')"));
    ASSERT_TRUE(runScript("updates/touren.sql")) << shown.join(u'|').toStdString();
    ASSERT_TRUE(runScript("30-procedures/08-planning.sql")) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);
    // Exactly one row with its umlaut intact: the second run neither emptied TOUR nor added to it.
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT BEZEICHNUNG FROM TOUR")),
              QVariantList{QStringLiteral("Fünf")});

    // A tour's dates go with it; a date without a tour is refused.
    old.db().executeImmediate(QStringLiteral("DELETE FROM TOUR WHERE ID = 5"));
    // The only date belonged to tour 5, so the count falls from 1 to 0 through the foreign key's
    // delete rule, without a DELETE on TOURDATUM itself.
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COUNT(*) FROM TOURDATUM")),
              QVariantList{0});
    // No tour 9 was ever inserted, so the foreign key rejects the row and the server's error
    // arrives as fb::Error.
    EXPECT_THROW(
        old.db().executeImmediate(QStringLiteral("INSERT INTO TOURDATUM (TOURID, JAHR) VALUES (9, 2024)")),
        fb::Error);
}
