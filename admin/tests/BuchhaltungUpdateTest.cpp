// The update script that brings the bookkeeping objects into a database made before them, run through
// the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the script makes, as a new database has it: the sources of its triggers, procedures and view,
// the columns of its tables, its exceptions and indexes.
const char* const kObjekte[] = {
    "SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
    "('BUCHUNG_BI', 'BUCHUNG_BD', 'BUCHUNGSREGEL_BI') ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME "
    "IN ('MACHE_BUCHUNG', 'APPLYBUCHUNGSREGEL') ORDER BY 1",
    "SELECT TRIM(P.RDB$PROCEDURE_NAME) || ':' || P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || "
    "':' || "
    "TRIM(P.RDB$PARAMETER_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
    "FROM "
    "RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE "
    "P.RDB$PROCEDURE_NAME IN ('MACHE_BUCHUNG', 'APPLYBUCHUNGSREGEL') ORDER BY 1",
    "SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'BUCHUNGSJOURNAL'",
    "SELECT TRIM(R.RDB$RELATION_NAME) || ':' || R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' "
    "|| "
    "F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, 0) "
    "|| ':' "
    "|| COALESCE(R.RDB$DEFAULT_SOURCE, '-') FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME "
    "= "
    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME IN ('FIRMA_JAHR', 'BUCHUNGSREGEL', 'BUCHUNGSJOURNAL') OR "
    "(R.RDB$RELATION_NAME = 'BUCHUNG' AND R.RDB$FIELD_NAME = 'HAUPTID') ORDER BY 1",
    "SELECT TRIM(RDB$EXCEPTION_NAME) || ':' || RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME IN "
    "('FEHLER_MONATSABSCHLUSS', 'FEHLER_UST_BUCHUNG') ORDER BY 1",
    "SELECT TRIM(I.RDB$INDEX_NAME) || ':' || TRIM(I.RDB$RELATION_NAME) || ':' || TRIM(S.RDB$FIELD_NAME) FROM "
    "RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE "
    "I.RDB$RELATION_NAME IN "
    "('FIRMA_JAHR', 'BUCHUNGSREGEL') OR I.RDB$INDEX_NAME = 'BUCHUNG_HAUPTID' ORDER BY 1",
    "SELECT ID || ':' || NUMMER || ':' || KONTOART || ':' || CAST(UST_PROZ AS INTEGER) || ':' || "
    "COALESCE(USTKONTO, 0) FROM KONTONAME WHERE ID IN (150, 156, 157, 154, 162, 164) ORDER BY ID",
};

class BuchhaltungUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOldDatabase();
    }
    void run(const char* sql) { old.db().executeImmediate(QString::fromUtf8(sql)); }
    QVariantList rows(fb::Database& db, const QString& sql) { return fb::testing::firstColumn(db, sql); }
    // The first output of an executable procedure, committed.
    QVariant ausgabe(fb::Database& db, const QString& sql)
    {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(sql);
        st.execute();
        const QVariant value = st.columnCount() > 0 ? st.value(0) : QVariant();
        tr.commit();
        return value;
    }
    // The script and then the procedure file, as its first comment tells the administrator, then the
    // roles' rights.
    bool runScript()
    {
        return UpdateScriptTest::runScript(QStringLiteral("updates/buchhaltung.sql")) &&
               UpdateScriptTest::runScript(QStringLiteral("30-procedures/09-invoices.sql")) &&
               UpdateScriptTest::runScript(QStringLiteral("40-grants/00-roles.sql"));
    }
    QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kObjekte)
            all << rows(db, QString::fromUtf8(sql));
        return all;
    }

    // The database as the schema made it before the bookkeeping: no bookings procedures, ledger, rules,
    // closed months, VAT accounts, the invoices' posting procedures with empty bodies and no account rows
    // kept by the bookings; customers' bookings of an earlier program stand in BUCHUNG.
    void makeOldDatabase()
    {
        for (const char* sql :
             {// the month closing came later and takes invoices over into FIRMA_JAHR's months
              "DROP PROCEDURE MACHE_MONATSABSCHLUSS",
              // the dunnings came later and book through MACHE_BUCHUNG
              "DROP PROCEDURE MAHNUNG_ERSTELLEN",
              // the re-booking came later too (updates/umbuchung.sql makes its skeleton)
              // the journal views and the client ledger came later still
              "DROP VIEW VWX_BUCHUNG", "DROP PROCEDURE VWP_KONTOBUCHUNGENMANDANT",
              "DROP PROCEDURE CHANGE_BUCHUNG", "DROP PROCEDURE VWP_KONTOBUCHUNGEN",
              "DROP PROCEDURE VWP_KONTOSUMMEN", "DROP TRIGGER BUCHUNG_RECHNUNGSKONTO",
              "DROP TRIGGER RECHNUNG_MONATSABSCHLUSS",
              "CREATE OR ALTER PROCEDURE RECHNUNG_UEBERNEHMEN (RECHID INTEGER) RETURNS (BETRAG DOUBLE "
              "PRECISION) AS BEGIN END",
              "CREATE OR ALTER PROCEDURE RECHNUNG_STORNIEREN (RECHID INTEGER, STORNOKONTO INTEGER, DATUM "
              "TIMESTAMP, TEXT VARCHAR(255)) AS BEGIN END",
              "CREATE OR ALTER PROCEDURE RECHNUNGEN_AUSGLEICHEN (VONID INTEGER, BISID INTEGER) AS BEGIN END",
              "CREATE OR ALTER PROCEDURE BARAUFTRAG_VERBUCHEN (RECHID INTEGER) AS BEGIN END",
              "CREATE OR ALTER PROCEDURE RECHNUNGSKONTO_RECHNEN (RECHID INTEGER) AS BEGIN END",
              "DROP PROCEDURE RECHNUNG_MONAT_PRUEFEN", "DROP PROCEDURE MACHE_BUCHUNG",
              "DROP PROCEDURE APPLYBUCHUNGSREGEL", "DROP TRIGGER BUCHUNG_BI", "DROP TRIGGER BUCHUNG_BD",
              "DROP TRIGGER BUCHUNGSREGEL_BI", "DROP VIEW BUCHUNGSJOURNAL", "DROP TABLE FIRMA_JAHR",
              "DROP TABLE BUCHUNGSREGEL", "DROP INDEX BUCHUNG_HAUPTID", "ALTER TABLE BUCHUNG DROP HAUPTID",
              "DROP EXCEPTION FEHLER_MONATSABSCHLUSS", "DROP EXCEPTION FEHLER_UST_BUCHUNG",
              "UPDATE KONTONAME SET USTKONTO = NULL", "DELETE FROM KONTONAME WHERE ID IN (156, 157)",
              // a firm that keeps its own VAT account on the revenue correction
              "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9001, '3510', "
              "'Ust "
              "eigen', 11, 20)",
              "UPDATE KONTONAME SET USTKONTO = 9001 WHERE ID = 162",
              "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, SOLLKTO, HABENKTO, BETRAG, UST, BRUTTO) VALUES (9002, "
              "'10.01.2024', 1, 159, 164, 100, 20, 120)"})
            run(sql);
    }
};

} // namespace

TEST_F(BuchhaltungUpdate, MakesWhatANewDatabaseHasAndKeepsWhatTheFirmSetItself)
{
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();

    schema::testing::SchemaTestDatabase fresh;
    fresh.db().executeImmediate(QStringLiteral("UPDATE KONTONAME SET USTKONTO = NULL WHERE ID = 162"));
    QVariantList expected = objekte(fresh.db());
    // 162 keeps the firm's own VAT account.
    QVariantList made = objekte(old.db());
    const int konto162 = made.indexOf(QStringLiteral("162:4410:2:20:9001"));
    ASSERT_GE(konto162, 0) << made.last().toString().toStdString();
    made[konto162] = QStringLiteral("162:4410:2:20:0");
    EXPECT_EQ(made, expected);
    EXPECT_EQ(rows(old.db(), QStringLiteral("SELECT ID FROM BUCHUNG")), fb::testing::ints({9002}));

    // A second run changes nothing.
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    QVariantList again = objekte(old.db());
    again[konto162] = QStringLiteral("162:4410:2:20:0");
    EXPECT_EQ(again, expected);
}

// The roles that book (master and laptop) book in the updated database; a journeyman books nothing.
TEST_F(BuchhaltungUpdate, TheUpdatedDatabaseBooksForEveryRole)
{
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    old.db().executeImmediate(QStringLiteral("GRANT ROLLE_GESELLE TO GUSTL"));
    {
        auto gustl = old.attachAnother(QStringLiteral("GUSTL"), QStringLiteral("ROLLE_GESELLE"));
        try {
            ausgabe(*gustl, QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', 159, 164, '15.05.2025', "
                                           "1, 100, 20, '', 'Kehrung', '', NULL, NULL, NULL, 'S')"));
            ADD_FAILURE() << "gebucht";
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.sqlCode(), -551);
        }
        gustl->detach();
    }
    old.db().executeImmediate(QStringLiteral("GRANT ROLLE_LAPTOP TO HANS"));
    auto hans = old.attachAnother(QStringLiteral("HANS"), QStringLiteral("ROLLE_LAPTOP"));
    const QVariant id =
        ausgabe(*hans, QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', 159, 164, '15.05.2025', "
                                      "1, 100, 20, '', 'Kehrung', '', NULL, NULL, NULL, 'S')"));
    ASSERT_GT(id.toInt(), 0);
    EXPECT_EQ(
        rows(*hans, QStringLiteral("SELECT SOLLKTO || '>' || HABENKTO || ':' || CAST(BRUTTO AS INTEGER) FROM "
                                   "BUCHUNGSJOURNAL WHERE ID = %1 OR HAUPTID = %1 ORDER BY ISTUST DESC")
                        .arg(id.toInt())),
        (QVariantList{QStringLiteral("159>164:120"), QStringLiteral("164>156:20")}));
    rows(*hans, QStringLiteral(
                    "EXECUTE PROCEDURE APPLYBUCHUNGSREGEL (7000, 153, NULL, 'ER', 12, NULL, 'kehrbesen')"));
    hans->executeImmediate(
        QStringLiteral("INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, 2025, 5)"));
    try {
        hans->executeImmediate(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = %1").arg(id.toInt()));
        ADD_FAILURE() << "gelöscht";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("abgeschlossenes Monat")))
            << e.message().toStdString();
    }
}
