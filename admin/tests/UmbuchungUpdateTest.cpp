// The update script that gives a database made before the voucher series and the re-booking their table,
// message and procedure, run through the database update window as an administrator runs it, followed by
// the procedure file that gives the body.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The objects as a new database has them: columns, index, procedure, trigger, message and the roles' rights.
const char* const kUmbuchung[] = {
    "SELECT R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
    "COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'BELEGNUMMERN' ORDER BY R.RDB$FIELD_POSITION",
    "SELECT TRIM(I.RDB$INDEX_NAME) || ':' || TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN "
    "RDB$INDEX_SEGMENTS S "
    "ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'BELEGNUMMERN' ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME = 'CHANGE_BUCHUNG'",
    "SELECT P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || ':' || TRIM(P.RDB$PARAMETER_NAME) || "
    "':' || "
    "F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$PROCEDURE_PARAMETERS P JOIN "
    "RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = 'CHANGE_BUCHUNG' "
    "ORDER BY 1",
    "SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = "
    "'BELEGNUMMERN'",
    "SELECT TRIM(RDB$EXCEPTION_NAME) || ':' || RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = "
    "'FEHLER_UMBUCHUNG_UST'",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('BELEGNUMMERN', 'CHANGE_BUCHUNG', "
    "'FEHLER_UMBUCHUNG_UST') "
    "AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

// Removes the voucher table, the message and the procedure from the inherited database, then
// compares the catalogue rows of the updated database with those of a new one.
class UmbuchungUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The procedure goes first so that it cannot hold on to the exception or the table. The
        // index and trigger need no statement of their own, since Firebird removes them together
        // with their table.
        makeOld({"DROP PROCEDURE CHANGE_BUCHUNG", "DROP EXCEPTION FEHLER_UMBUCHUNG_UST",
                 "DROP TABLE BELEGNUMMERN"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        // The rows of all queries end up in one flat list, which is why the test can add up
        // expected row counts across the queries.
        for (const char* sql : kUmbuchung)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(UmbuchungUpdate, MakesTheObjectsOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    // The summands follow the order of the queries: 5 columns, 2 index fields, 1 procedure, 10
    // parameters, 1 trigger and 1 message, 20 in all. The role rights come on top, hence "at
    // least". Without this floor, two nearly empty lists could match and pass.
    ASSERT_GE(expected.size(), 5 + 2 + 1 + 10 + 1 + 1);
    ASSERT_NE(objekte(old.db()), expected);

    // The variant with rights is needed because the last query compares what the roles may do, and
    // the roles' script is run only after the other two.
    updateWithRights("updates/umbuchung.sql", "30-procedures/09-invoices.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    // Repeats the whole sequence on the database that already has the objects. As shown still
    // holds whatever came up earlier, the check inside also covers the messages of the first
    // rights run.
    updateWithRights("updates/umbuchung.sql", "30-procedures/09-invoices.sql");
    EXPECT_EQ(objekte(old.db()), expected);

    // The updated database re-books a booking.
    old.db().executeImmediate(QStringLiteral(
        "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, SOLLKTO, HABENKTO, BETRAG, UST, BRUTTO) VALUES (9401, "
        "'2025-03-10', 1, 150, 153, 10, 0, 10)"));
    // Calls the procedure with its ten arguments, so its body is run and not just compared as
    // text. Booking 9401 moves from debit account 150 to 164 and gets the text 'neu', while credit
    // account 153 stays; the query below therefore gives "164:neu".
    old.db().executeImmediate(QStringLiteral(
        "EXECUTE PROCEDURE CHANGE_BUCHUNG (9401, 164, 153, '2025-03-11', 1, 'neu', NULL, NULL, NULL, NULL)"));
    EXPECT_EQ(fb::testing::firstColumn(
                  old.db(), QStringLiteral("SELECT SOLLKTO || ':' || TEXT FROM BUCHUNG WHERE ID = 9401")),
              QVariantList{QStringLiteral("164:neu")});
}
