// The update script that gives a database made before the route planning the reference of the property
// years to their route, the route of a service in VW_LEISTUNG and the route planning procedures, run
// through the database update window as an administrator runs it, followed by the procedure files.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const char* const kRoutenObjekte[] = {
    "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(RC.RDB$RELATION_NAME) || ' ' || "
    "TRIM(S.RDB$FIELD_NAME) "
    "|| ' ' || TRIM(REF.RDB$CONST_NAME_UQ) FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON "
    "S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = "
    "RC.RDB$CONSTRAINT_NAME WHERE RC.RDB$RELATION_NAME = 'OBJEKT_JAHR' ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
    "('VW_LEISTUNG', 'VW_LEISTUNG_ALT') ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PARAMETER_NUMBER || ':' || TRIM(RDB$PARAMETER_NAME) FROM "
    "RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME IN ('ROUTE_TERMINE_INS', 'SET_DEFAULTROUTENTERMINE', "
    "'RESETMITARBEITERROUTE', 'SETZE_HK_TARIF', 'GET_ANZAHLKEHRUNGEN') ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || COALESCE(RDB$PROCEDURE_SOURCE, '') FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('ROUTE_TERMINE_INS', 'SET_DEFAULTROUTENTERMINE', 'RESETMITARBEITERROUTE', "
    "'SETZE_HK_TARIF', 'GET_ANZAHLKEHRUNGEN') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('ROUTE_TERMINE_INS', 'SET_DEFAULTROUTENTERMINE', "
    "'RESETMITARBEITERROUTE', 'SETZE_HK_TARIF') AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

// Turns the database held in old back to its state before the update and fills it with rows that
// show the update's effect. The old view texts are derived from the present schema, not written
// out here, so they follow later changes to the views as long as the replaced column text stays
// the same.
class RoutenUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below already work on old.
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the route planning: the views read the route of the
        // sweep-book row only, the count of sweeps takes a party, and a property year may name a route
        // that is gone.
        QStringList alt;
        for (const char* view : {"VW_LEISTUNG", "VW_LEISTUNG_ALT"}) {
            // RDB$VIEW_SOURCE holds only the query after AS, so the CREATE OR ALTER VIEW head is
            // put in front of it again below.
            const QString quelle =
                fb::testing::firstColumn(old.db(),
                                         QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE "
                                                        "RDB$RELATION_NAME = '%1'")
                                             .arg(QLatin1String(view)))
                    .value(0)
                    .toString();
            // QString::replace leaves a text without a match unchanged. Without this check, a
            // reworded view would be written back as it is and the fixture would no longer be an
            // old database. A failed assertion here also keeps the test body from running.
            ASSERT_TRUE(quelle.contains(QStringLiteral("COALESCE(K.ROUTE, OJ.ROUTE) AS ROUTE,")));
            // Both values go into one arg call, so a percent sign followed by a digit inside the
            // view source is not taken for a place marker. The column is still called ROUTE after
            // the replacement, so queries on the view work before and after the update.
            alt << QStringLiteral("CREATE OR ALTER VIEW %1 AS %2")
                       .arg(QLatin1String(view),
                            QString(quelle).replace(QStringLiteral("COALESCE(K.ROUTE, OJ.ROUTE) AS ROUTE,"),
                                                    QStringLiteral("K.ROUTE,")));
        }
        // The foreign key has to go before the rows below are inserted, because one of them names
        // a route that does not exist. The old GET_ANZAHLKEHRUNGEN has a different third
        // parameter, so the parameter query in kRoutenObjekte sees the difference as well as the
        // source query.
        makeOld(
            {"ALTER TABLE OBJEKT_JAHR DROP CONSTRAINT RVCONSTR_720", "DROP PROCEDURE ROUTE_TERMINE_INS",
             "DROP PROCEDURE SET_DEFAULTROUTENTERMINE", "DROP PROCEDURE RESETMITARBEITERROUTE",
             "DROP PROCEDURE SETZE_HK_TARIF",
             "CREATE OR ALTER PROCEDURE GET_ANZAHLKEHRUNGEN (AOBJEKT VARCHAR(10), AJAHR INTEGER, APARTEIID "
             "INTEGER) RETURNS (ANZAHL INTEGER) AS BEGIN SELECT ANZAHL FROM GET_ARBEITSMONATE(:AOBJEKT, "
             ":AJAHR, "
             ":APARTEIID) INTO :ANZAHL; SUSPEND; END"});
        for (const QString& sql : alt)
            old.db().executeImmediate(sql);
        // UPD1 names the missing route 4711. UPD2 names route 100 and has a sweep-book row without
        // a route of its own, so the old view yields null for KBID 95003 and the new one falls
        // back to 100.
        makeOld({"INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (95001, 'UPD1', 2024)",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ROUTE) VALUES (95001, 'UPD1', 2024, 4711)",
                 "INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (95002, 'UPD2', 2024)",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ROUTE) VALUES (95002, 'UPD2', 2024, 100)",
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (95003, 'UPD2', 'FFTFFFFFFFFF')",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (95003, 95003, 2024, "
                 "'FFTFFFFFFFFF')"});
    }
    // Joins the results of the queries into one flat list, in the order of kRoutenObjekte. Since
    // each query sorts its rows, two databases with the same objects give equal lists, whatever
    // order the objects were made in.
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kRoutenObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(RoutenUpdate, GivesTheReferenceTheViewsAndTheProceduresOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    // Shows that the fixture really took something away; otherwise the comparison after the update
    // would pass without the script doing anything.
    ASSERT_NE(objekte(old.db()), expected);
    // K.ROUTE is null for this row, and COALESCE turns it into 0.
    EXPECT_EQ(
        fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COALESCE(ROUTE, 0) FROM VW_LEISTUNG WHERE "
                                                          "KBID = 95003")),
        QVariantList{0});

    update("updates/routen.sql", "30-procedures/05-customers.sql");
    // The planning file runs on its own after the update and the customers file; only after all
    // three is the database compared with the new one.
    ASSERT_TRUE(runScript("30-procedures/08-planning.sql")) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);

    // The route that a property year named is kept as a route of its own.
    EXPECT_EQ(fb::testing::firstColumn(old.db(),
                                       QStringLiteral("SELECT KURZBEZEICHNUNG || ':' || PLANUNGSTYP || ':' "
                                                      "|| AKTIVIERT FROM ROUTE WHERE ID = 4711")),
              QVariantList{QStringLiteral("4711:0:J")});
    // The same row that gave 0 before: COALESCE(K.ROUTE, OJ.ROUTE) now passes over the null and
    // takes 100 from the property year of UPD2.
    EXPECT_EQ(fb::testing::firstColumn(old.db(),
                                       QStringLiteral("SELECT ROUTE FROM VW_LEISTUNG WHERE KBID = 95003")),
              QVariantList{100});
    // The third argument is now the route 100 of UPD2 and no longer a party. The plan of that
    // property holds a single T, and the expected count is 1.
    EXPECT_EQ(fb::testing::firstColumn(old.db(),
                                       QStringLiteral("SELECT ANZAHL FROM GET_ANZAHLKEHRUNGEN('UPD2', 2024, "
                                                      "100)")),
              QVariantList{1});

    // The planning file is not run again, so the equality below also shows that the first two
    // scripts leave its procedures as they are.
    update("updates/routen.sql", "30-procedures/05-customers.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    EXPECT_EQ(
        fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COUNT(*) FROM ROUTE WHERE ID = 4711")),
        QVariantList{1});

    // A route that property years name is no longer deleted.
    EXPECT_THROW(old.db().executeImmediate(QStringLiteral("DELETE FROM ROUTE WHERE ID = 4711")), fb::Error);
}
