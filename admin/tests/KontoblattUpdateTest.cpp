// The update script that brings the ledger procedures and their indexes into a database made before
// them, run through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the script makes, as a new database has it: the procedures' sources and parameters, the indexes.
const char* const kKontoblattObjekte[] = {
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('VWP_KONTOBUCHUNGEN', 'VWP_KONTOSUMMEN') ORDER BY 1",
    "SELECT TRIM(P.RDB$PROCEDURE_NAME) || ':' || P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || "
    "':' || "
    "TRIM(P.RDB$PARAMETER_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
    "FROM "
    "RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE "
    "P.RDB$PROCEDURE_NAME IN ('VWP_KONTOBUCHUNGEN', 'VWP_KONTOSUMMEN') ORDER BY 1",
    "SELECT TRIM(I.RDB$INDEX_NAME) || ':' || S.RDB$FIELD_POSITION || ':' || TRIM(S.RDB$FIELD_NAME) FROM "
    "RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE "
    "I.RDB$INDEX_NAME IN ('BUCHUNG_SOLLKTO_DATUM', 'BUCHUNG_HABENKTO_DATUM') ORDER BY 1",
};

// Takes the ledger objects out of a full schema and adds one booking, so the tests can check both
// what the update creates and what the ledger then calculates.
class KontoblattUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        // The base class provides old, on which the statements below run one by one. The booking
        // puts 120 gross on the debit side of account 159 and on the credit side of 164; the
        // ledger test relies on these figures.
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the ledger, with a booking of the customer account.
        for (const char* sql : {"DROP PROCEDURE VWP_KONTOBUCHUNGEN", "DROP PROCEDURE VWP_KONTOSUMMEN",
                                "DROP INDEX BUCHUNG_SOLLKTO_DATUM", "DROP INDEX BUCHUNG_HABENKTO_DATUM",
                                "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, SOLLKTO, HABENKTO, BETRAG, UST, "
                                "BRUTTO, TEXT) VALUES (9002, "
                                "'10.01.2024', 1, 159, 164, 100, 20, 120, 'Kehrung')"})
            old.db().executeImmediate(QString::fromUtf8(sql));
    }
    // The script and then the procedure files, as its first comment tells the administrator.
    bool runScript()
    {
        // The files run in this order, and && stops at the first that fails, leaving its messages
        // in shown. The calls name the base class because this method hides the inherited one of
        // the same name.
        return UpdateScriptTest::runScript(QStringLiteral("updates/kontoblatt.sql")) &&
               UpdateScriptTest::runScript(QStringLiteral("30-procedures/01-foundation.sql")) &&
               UpdateScriptTest::runScript(QStringLiteral("30-procedures/09-invoices.sql"));
    }
    // Gives the results of all queries as one list of strings. Every query is sorted, so equal
    // objects give equal lists in any database.
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kKontoblattObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }

};

} // namespace

TEST_F(KontoblattUpdate, MakesWhatANewDatabaseHasAndASecondRunChangesNothing)
{
    // Makes sure that SetUp really removed the objects; otherwise the comparison could pass
    // without the script doing anything.
    ASSERT_TRUE(objekte(old.db()).isEmpty());
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    // Exactly 60 entries. A further parameter or index column in the schema changes the number and
    // has to be added here. The check also keeps two empty results from counting as equal.
    ASSERT_EQ(expected.size(), 2 + 35 + 5 + 9 + 5 + 4);
    EXPECT_EQ(objekte(old.db()), expected);

    // On this run the procedures and indexes are already there. The scripts must still succeed and
    // end with the same objects.
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);
}

// Reads the ledger as an ordinary user, so it fails if the updated procedures lack the rights a
// role needs.
TEST_F(KontoblattUpdate, EveryRoleReadsTheLedgerOfTheUpdatedDatabase)
{
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    // The user must hold the role before logging in with it, so the grant precedes the new
    // attachment.
    old.db().executeImmediate(QStringLiteral("GRANT ROLLE_GESELLE TO HANS"));
    auto hans = old.attachAnother(QStringLiteral("HANS"), QStringLiteral("ROLLE_GESELLE"));
    // The booking debits account 159, so the running balance after its only row is plus 120. It is
    // the gross amount, not the net 100.
    EXPECT_EQ(
        fb::testing::firstColumn(*hans, QStringLiteral("SELECT TEXT || ':' || CAST(SUMMESALDO AS INTEGER) "
                                                       "FROM VWP_KONTOBUCHUNGEN(159, NULL, '01.01.1900', "
                                                       "'31.12.2100', 0)")),
        (QVariantList{QStringLiteral("Kehrung:120")}));
    // Account 164 is the credit side of the same booking, so its closing balance for January 2024
    // is minus 120.
    EXPECT_EQ(fb::testing::firstColumn(
                  *hans, QStringLiteral("SELECT CAST(ENDSALDO AS INTEGER) FROM "
                                        "VWP_KONTOSUMMEN(164, 1, '01.01.2024', '31.01.2024', 0)")),
              fb::testing::ints({-120}));
}
