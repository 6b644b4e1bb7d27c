// The update that gives an older database the account of the invoices (the cancelled amount, the clearing
// account 9900, the invoice list without bookings) and, through the procedure file, the posting procedures
// and balances, run through the database update window as an administrator runs it.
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

// A bracketed SQL list that is put behind IN in two queries, one for the procedure sources and one
// for the roles' rights. A name added here is therefore compared in both respects.
const char* const kNeueProzeduren =
    "('RECHNUNG_KONTOSUMMEN', 'RECHNUNG_SUMMEN', 'RECHNUNG_ERSTELLEN', 'RECHNUNGSKONTO_RECHNEN', "
    "'RECHNUNG_MONAT_PRUEFEN', 'RECHNUNG_UEBERNEHMEN', 'RECHNUNG_STORNIEREN', 'RECHNUNGEN_AUSGLEICHEN', "
    "'RECHNUNGEN_FIRMA_AUSGLEICHEN', 'RESET_OFFEN', 'BARAUFTRAG_VERBUCHEN', 'GET_SALDO', 'GET_RECHSALDO', "
    "'GET_FAELLIGESSALDO')";

// What the update makes, as a new database has it.
QStringList objektAbfragen()
{
    const QString prozeduren = QString::fromLatin1(kNeueProzeduren);
    // Each query yields one text column, because firstColumn reads no further; several values are
    // joined with colons, and COALESCE keeps a NULL from wiping out the whole text. Queries that
    // list several objects are sorted, so that two databases can be compared row by row. Table and
    // view columns are sorted by name and their position is not part of the text: a column that
    // the update appends at the end still matches one that a new database has elsewhere. DISTINCT
    // folds a right that is recorded more than once into one row.
    return {
        QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VW_RECHNUNG'"),
        QStringLiteral(
            "SELECT TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN "
            "RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME IN "
            "('RECHNUNGSKONTO', 'VW_RECHNUNG') ORDER BY R.RDB$RELATION_NAME, 1"),
        QStringLiteral(
            "SELECT ID || ':' || NUMMER || ':' || BEZEICHNUNG || ':' || KONTOART || ':' || "
            "CAST(UST_PROZ AS INTEGER) || ':' || COALESCE(USTKONTO, 0) FROM KONTONAME WHERE NUMMER = "
            "'9900'"),
        QStringLiteral(
            "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
            "RDB$PROCEDURE_NAME IN ") +
            prozeduren + QStringLiteral(" ORDER BY RDB$PROCEDURE_NAME"),
        QStringLiteral(
            "SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_TYPE || ':' || RDB$TRIGGER_SOURCE FROM "
            "RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('BUCHUNG_RECHNUNGSKONTO', "
            "'RECHNUNG_MONATSABSCHLUSS') ORDER BY RDB$TRIGGER_NAME"),
        QStringLiteral(
            "SELECT DISTINCT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) || ':' || "
            "TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES WHERE RDB$USER STARTING WITH 'ROLLE_' "
            "AND (RDB$RELATION_NAME = 'VW_RECHNUNG' OR RDB$RELATION_NAME IN ") +
            prozeduren + QStringLiteral(") ORDER BY 1"),
    };
}

// Each test starts from a database taken back to the earlier state, runs update() on it and looks
// at the result, either against a new database through objekte() and expectObjekte() or through
// the balances themselves.
class RechnungskontoUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        // makeOldDatabase drops and alters existing objects, so the complete schema has to be in
        // place before it runs.
        UpdateScriptTest::SetUp();
        makeOldDatabase();
    }
    // executeImmediate takes one statement at a time, which is why the lists below hold each
    // statement as a string of its own.
    void run(const char* sql) { old.db().executeImmediate(QString::fromUtf8(sql)); }
    QVariantList rows(fb::Database& db, const QString& sql) { return fb::testing::firstColumn(db, sql); }
    // The update as the administrator runs it: the script, then the procedure file.
    void update()
    {
        UpdateScriptTest::updateWithRights("updates/rechnungskonto.sql", "30-procedures/09-invoices.sql");
    }
    // Keeps one inner list per query, in the order of objektAbfragen(), so that a difference can
    // be traced back to its query by the index.
    QList<QVariantList> objekte(fb::Database& db)
    {
        QList<QVariantList> all;
        for (const QString& sql : objektAbfragen())
            all << rows(db, sql);
        return all;
    }
    // Compares entry by entry instead of the lists as a whole, so that a failure shows the one
    // differing text, such as a procedure source. An ASSERT in here ends only this function; the
    // calling test goes on.
    void expectObjekte(const QList<QVariantList>& expected)
    {
        const QList<QVariantList> made = objekte(old.db());
        ASSERT_EQ(made.size(), expected.size());
        for (qsizetype i = 0; i < made.size(); ++i) {
            // The sizes must agree before the inner loop uses j on both lists. The message names
            // the query, since a differing count alone would not tell which kind of object is
            // absent or extra.
            ASSERT_EQ(made[i].size(), expected[i].size()) << objektAbfragen().at(i).toStdString();
            // Compared as std::string, which the test framework prints as readable text. A null
            // value becomes an empty string here and so equals an empty text.
            for (qsizetype j = 0; j < made[i].size(); ++j)
                EXPECT_EQ(made[i][j].toString().toStdString(), expected[i][j].toString().toStdString());
        }
    }

    // The database as the schema made it before the invoices booked: empty posting procedures, a
    // balance of 0, no account rows kept by the bookings, the invoice list showing the invoice amount as
    // debit, no cancelled amount and no clearing account; an invoice of an earlier program keeps its row.
    void makeOldDatabase()
    {
        // The order matters, because Firebird refuses to drop what another object still uses. The
        // triggers go first, then the posting procedures get empty bodies, which frees the
        // procedures dropped after them. The view is redefined without RK_STORNO before that
        // column is dropped. CREATE OR ALTER keeps a procedure's name and parameters for its
        // remaining callers, while a dropped one also loses its grants, which the update then has
        // to give again. The last rows are an invoice of 12 with an account row of 12 and no
        // booking behind it.
        for (const char* sql : {
                 "DROP TRIGGER BUCHUNG_RECHNUNGSKONTO",
                 "DROP TRIGGER RECHNUNG_MONATSABSCHLUSS",
                 "CREATE OR ALTER PROCEDURE BARAUFTRAG_VERBUCHEN (RECHID INTEGER) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE RECHNUNG_UEBERNEHMEN (RECHID INTEGER) RETURNS (BETRAG DOUBLE "
                 "PRECISION) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE RECHNUNG_STORNIEREN (RECHID INTEGER, STORNOKONTO INTEGER, DATUM "
                 "TIMESTAMP, TEXT VARCHAR(255)) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE RECHNUNGEN_FIRMA_AUSGLEICHEN (VONID INTEGER, BISID INTEGER) AS "
                 "BEGIN END",
                 "CREATE OR ALTER PROCEDURE RECHNUNGEN_AUSGLEICHEN (VONID INTEGER, BISID INTEGER) AS BEGIN "
                 "END",
                 "CREATE OR ALTER PROCEDURE RESET_OFFEN (KUNDE VARCHAR(10)) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE GET_SALDO (KUNDE VARCHAR(10), DATUM DATE, FIRMA SMALLINT, "
                 "SAMMELNR "
                 "VARCHAR(10)) RETURNS (SALDO DOUBLE PRECISION) AS BEGIN SALDO = 0; SUSPEND; END",
                 "CREATE OR ALTER PROCEDURE RECHNUNG_SUMMEN (RECHNUNG INTEGER, OBJEKT VARCHAR(10), "
                 "RUNDUNGSART "
                 "INTEGER) RETURNS (NETTO DOUBLE PRECISION, UST DOUBLE PRECISION, EKSUMME DOUBLE PRECISION) "
                 "AS "
                 "BEGIN NETTO = 0; UST = 0; EKSUMME = 0; SUSPEND; END",
                 // an invoice's revenue per VAT rate came later still
                 "DROP PROCEDURE GET_RECHUST",
                 "DROP PROCEDURE RECHNUNG_KONTOSUMMEN",
                 "DROP PROCEDURE RECHNUNGSKONTO_RECHNEN",
                 "DROP PROCEDURE RECHNUNG_MONAT_PRUEFEN",
                 "DROP PROCEDURE GET_RECHSALDO",
                 "DROP PROCEDURE GET_FAELLIGESSALDO",
                 "CREATE OR ALTER VIEW VW_RECHNUNG AS SELECT R.*, COALESCE(RK.OFFEN, R.RECHNUNGSBETRAG, 0) "
                 "AS "
                 "OFFEN, RK.ERLOES_SOLL, RK.UST_SOLL, RK.BERICHTIGUNG, RK.BERICHTIGUNGSBETRAG, "
                 "RK.ERLOES_HABEN, "
                 "RK.UST_HABEN, RK.EINGANG, COALESCE(RK.INKASSO, 'N') AS INKASSO, COALESCE(RK.SOLL, "
                 "R.RECHNUNGSBETRAG, 0) AS SOLL, COALESCE(RK.HABEN, 0) AS HABEN, COALESCE(RK.SALDO, "
                 "COALESCE(RK.SOLL, R.RECHNUNGSBETRAG, 0) - COALESCE(RK.HABEN, 0)) AS SALDO, RK.RK_UST, "
                 "RK.RK_MAHNSPESEN, RK.RK_VERZUGSZINSEN FROM RECHNUNG R LEFT JOIN RECHNUNGSKONTO RK ON RK.ID "
                 "= "
                 "R.ID",
                 "ALTER TABLE RECHNUNGSKONTO DROP RK_STORNO",
                 "DELETE FROM KONTONAME WHERE ID = 190",
                 "INSERT INTO KUNDE (ID, NUMMER) VALUES (88601, 'K88')",
                 "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE, DATUM, RECHNUNGSBETRAG) VALUES "
                 "(88610, "
                 "2024, 1, 50001, 'K88', '10.01.2024', 12)",
                 "INSERT INTO RECHNUNGSKONTO (ID, SOLL, SALDO, OFFEN) VALUES (88610, 12, 12, 12)",
             })
            run(sql);
    }
};

} // namespace

TEST_F(RechnungskontoUpdate, MakesWhatANewDatabaseHasAndKeepsTheAccountRows)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> expected = objekte(fresh.db());
    // Makes sure that something was really taken back; otherwise an update that does nothing would
    // pass.
    ASSERT_NE(objekte(old.db()), expected);

    update();
    expectObjekte(expected);
    // The casts turn the floating-point amounts into plain whole numbers, so that the row can be
    // compared as the text "12:12:12".
    const QString zeile =
        QStringLiteral("SELECT CAST(SOLL AS INTEGER) || ':' || CAST(SALDO AS INTEGER) || ':' || "
                       "CAST(OFFEN AS INTEGER) FROM RECHNUNGSKONTO WHERE ID = 88610");
    // Invoice 88610 has no bookings. Had the update recomputed its account row from them, the 12
    // would be lost, so the unchanged values show that existing rows are left alone.
    EXPECT_EQ(rows(old.db(), zeile), QVariantList{QStringLiteral("12:12:12")});

    // A second run changes nothing.
    update();
    expectObjekte(expected);
    EXPECT_EQ(rows(old.db(), zeile), QVariantList{QStringLiteral("12:12:12")});
}

// A role other than the owner's (the laptop's) reads the balances of the updated database, and its
// booking on the invoice brings the invoice's account row in line with the bookings.
TEST_F(RechnungskontoUpdate, TheUpdatedDatabaseKeepsTheAccountForEveryRole)
{
    // Has to come before HANS reads: GET_FAELLIGESSALDO was dropped in the old state, so both the
    // procedure and the role's right to run it come from the update.
    update();
    old.db().executeImmediate(QStringLiteral("GRANT ROLLE_LAPTOP TO HANS"));
    // The rights come from the role named at attaching; the grant above only allows HANS to take
    // it on.
    auto hans = old.attachAnother(QStringLiteral("HANS"), QStringLiteral("ROLLE_LAPTOP"));
    // Nothing is booked yet, so the 12 comes from the account row the earlier program left.
    EXPECT_EQ(rows(*hans, QStringLiteral("SELECT CAST(SALDO AS INTEGER) FROM GET_FAELLIGESSALDO('K88', "
                                         "'31.12.2500', NULL, NULL, 'J')")),
              fb::testing::ints({12}));
    // Books 5 on invoice 88610 under the laptop role, so whatever keeps the account row in line
    // has to work with that role's rights as well.
    hans->executeImmediate(
        QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('zz', 153, 159, '15.01.2024', 1, 5, 0, "
                       "'', 'Zahlung', NULL, 'K88', NULL, 88610, 'S')"));
    // The row now follows the bookings alone. The earlier debit of 12 had none behind it and
    // becomes 0, the payment gives a credit of 5, and the balance is 0 - 5 = -5.
    EXPECT_EQ(
        rows(*hans, QStringLiteral("SELECT CAST(SOLL AS INTEGER) || ':' || CAST(HABEN AS INTEGER) || ':' || "
                                   "CAST(SALDO AS INTEGER) FROM VW_RECHNUNG WHERE ID = 88610")),
        QVariantList{QStringLiteral("0:5:-5")});
    // In the old state GET_SALDO returned a constant 0, so -5 also proves that the procedure file
    // has replaced its body.
    EXPECT_EQ(
        rows(*hans, QStringLiteral("SELECT CAST(SALDO AS INTEGER) FROM GET_SALDO('K88', '31.12.2500', NULL, "
                                   "NULL)")),
        fb::testing::ints({-5}));
}
