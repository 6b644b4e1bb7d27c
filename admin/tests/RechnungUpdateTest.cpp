// The update script that brings the invoice tables and procedures of an older database to the state of a
// new one, run through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the script makes, as the system tables describe it: constraints with their columns and rules,
// the indexes, the tariff column, exceptions, and the source of every procedure, function and trigger.
const char* const kRechnungMetadata[] = {
    "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(RC.RDB$CONSTRAINT_TYPE) || ' ' || "
    "TRIM(RC.RDB$RELATION_NAME) "
    "|| ' ' || COALESCE(TRIM(REF.RDB$DELETE_RULE), '-') || ' ' || COALESCE(TRIM(REF.RDB$UPDATE_RULE), '-') "
    "FROM RDB$RELATION_CONSTRAINTS RC LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = "
    "RC.RDB$CONSTRAINT_NAME WHERE RC.RDB$RELATION_NAME IN ('RECHNUNG', 'LEISTUNGSABRECHNUNG', "
    "'OBJEKTABRECHNUNG', "
    "'RECHNUNGSKONTO', 'BUCHUNG', 'RECHNUNGSKREIS') AND RC.RDB$CONSTRAINT_NAME STARTING WITH 'RVCONSTR_' "
    "ORDER BY RC.RDB$CONSTRAINT_NAME",
    "SELECT TRIM(S.RDB$INDEX_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) || ' ' || S.RDB$FIELD_POSITION FROM "
    "RDB$INDEX_SEGMENTS S JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$INDEX_NAME = S.RDB$INDEX_NAME "
    "WHERE RC.RDB$CONSTRAINT_NAME IN ('RVCONSTR_701', 'RVCONSTR_702', 'RVCONSTR_703', 'RVCONSTR_704', "
    "'RVCONSTR_705') UNION ALL SELECT TRIM(RDB$INDEX_NAME) || ' ' || TRIM(RDB$FIELD_NAME) || ' ' "
    "|| RDB$FIELD_POSITION FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME IN ('RECHNUNG_KUNDE', "
    "'RECHNUNG_NUMMER') "
    "ORDER BY 1",
    "SELECT TRIM(RDB$INDEX_NAME) || ' ' || TRIM(RDB$RELATION_NAME) || ' ' || COALESCE(RDB$UNIQUE_FLAG, 0) || "
    "' ' "
    "|| COALESCE(RDB$EXPRESSION_SOURCE, '-') FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('RVCONSTR_700', "
    "'RECHNUNG_KUNDE', 'RECHNUNG_NUMMER') ORDER BY 1",
    "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' ' || RF.RDB$FIELD_POSITION || "
    "' ' "
    "|| F.RDB$FIELD_TYPE || ' ' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ' ' || COALESCE(RF.RDB$NULL_FLAG, "
    "0) "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "WHERE RF.RDB$RELATION_NAME IN ('LEISTUNGSABRECHNUNG', 'RECHNUNGSKREIS') ORDER BY 1",
    "SELECT TRIM(RDB$EXCEPTION_NAME) || ' ' || RDB$MESSAGE FROM RDB$EXCEPTIONS "
    "WHERE RDB$EXCEPTION_NAME STARTING WITH 'FEHLER_RECHNUNG' ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN "
    "('RECHNUNG_ANSCHRIFT', 'RECHNUNG_OBJEKT_ANLEGEN', 'RECHNUNG_KUNDE_KOPIEREN', 'RECHNUNG_ERSTELLEN', "
    "'RECHNUNG_KONTOSUMMEN', 'RECHNUNG_SUMMEN', 'RECHNUNG_AKTUALISIEREN', 'RECHADR_AKTUALISIEREN', "
    "'AUFTRAG_ALS_VERRECHNET') ORDER BY RDB$PROCEDURE_NAME",
    // The posting procedures are made only where they are missing, with their final parameters; their
    // bodies come with the procedure file of the bookkeeping.
    "SELECT TRIM(P.RDB$PROCEDURE_NAME) || ':' || P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || "
    "':' || TRIM(P.RDB$PARAMETER_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, "
    "0) FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE "
    "P.RDB$PROCEDURE_NAME IN ('RECHNUNG_UEBERNEHMEN', 'RECHNUNG_STORNIEREN', 'RECHNUNGEN_AUSGLEICHEN', "
    "'RECHNUNGEN_FIRMA_AUSGLEICHEN', 'RESET_OFFEN', 'BARAUFTRAG_VERBUCHEN') ORDER BY 1",
    "SELECT TRIM(RDB$FUNCTION_NAME) || ':' || RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS "
    "WHERE RDB$FUNCTION_NAME = 'U_CURRENCY'",
    "SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
    "WHERE RDB$TRIGGER_NAME = 'RECHNUNG_BD'",
};

class RechnungUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOldDatabase();
    }
    void run(const QString& sql) { old.db().executeImmediate(sql); }
    QVariantList rows(const QString& sql) { return fb::testing::firstColumn(old.db(), sql); }
    // The script and then the procedure file, as its first comment tells the administrator.
    bool runScript()
    {
        return UpdateScriptTest::runScript("updates/rechnungen-nummernkreise.sql") &&
               UpdateScriptTest::runScript("30-procedures/09-invoices.sql");
    }
    static QVariantList metadata(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kRechnungMetadata)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }

    // The database as the earlier schema made it: no counter table, no invoice procedures or delete
    // trigger, no constraints on the invoice tables, the tariff number an integer, U_CURRENCY rounding
    // half away from zero.
    void makeOldDatabase()
    {
        dropOrderProcedures();
        for (const char* sql : {
                 // the month closing came later and takes invoices over
                 "DROP PROCEDURE MACHE_MONATSABSCHLUSS",
                 // the dunnings came later and use the invoice procedures' exception
                 "DROP PROCEDURE MAHNUNG_ERSTELLEN",
                 // the refusal to delete a VAT row alone came later and uses that exception too
                 "DROP TRIGGER BUCHUNG_BD",
                 "DROP TRIGGER RECHNUNG_BD",
                 "DROP PROCEDURE RECHADR_AKTUALISIEREN",
                 "DROP PROCEDURE RECHNUNG_AKTUALISIEREN",
                 "DROP PROCEDURE RECHNUNG_SUMMEN",
                 "DROP PROCEDURE RECHNUNG_ERSTELLEN",
                 "DROP PROCEDURE RECHNUNG_KUNDE_KOPIEREN",
                 "DROP PROCEDURE RECHNUNG_OBJEKT_ANLEGEN",
                 "DROP PROCEDURE RECHNUNG_ANSCHRIFT",
                 "DROP PROCEDURE AUFTRAG_ALS_VERRECHNET",
                 "DROP PROCEDURE BARAUFTRAG_VERBUCHEN",
                 "DROP PROCEDURE RECHNUNG_UEBERNEHMEN",
                 // an invoice's revenue per VAT rate came later still
                 "DROP PROCEDURE GET_RECHUST",
                 "DROP PROCEDURE RECHNUNG_KONTOSUMMEN",
                 "DROP PROCEDURE RECHNUNG_STORNIEREN",
                 "DROP PROCEDURE RECHNUNGEN_FIRMA_AUSGLEICHEN",
                 "DROP PROCEDURE RECHNUNGEN_AUSGLEICHEN",
                 "DROP PROCEDURE RESET_OFFEN",
                 "CREATE OR ALTER FUNCTION U_CURRENCY (V DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS BEGIN "
                 "RETURN ROUND(V, 2); END",
                 "ALTER TABLE BUCHUNG DROP CONSTRAINT RVCONSTR_704",
                 "ALTER TABLE RECHNUNGSKONTO DROP CONSTRAINT RVCONSTR_703",
                 "ALTER TABLE OBJEKTABRECHNUNG DROP CONSTRAINT RVCONSTR_702",
                 "ALTER TABLE LEISTUNGSABRECHNUNG DROP CONSTRAINT RVCONSTR_701",
                 "DROP INDEX RVCONSTR_700",
                 "DROP INDEX RECHNUNG_NUMMER",
                 "DROP INDEX RECHNUNG_KUNDE",
                 "DROP TABLE RECHNUNGSKREIS",
                 "DROP EXCEPTION FEHLER_RECHNUNGSKREIS",
                 "DROP EXCEPTION FEHLER_RECHNUNGSNUMMER",
                 "DROP EXCEPTION FEHLER_RECHNUNG_UEBERNOMMEN",
                 "DROP EXCEPTION FEHLER_RECHNUNG",
                 "ALTER TABLE LEISTUNGSABRECHNUNG DROP TARIF",
                 "ALTER TABLE LEISTUNGSABRECHNUNG ADD TARIF INTEGER",
                 "ALTER TABLE LEISTUNGSABRECHNUNG ALTER TARIF POSITION 6",
             })
            run(QString::fromUtf8(sql));
        for (const char* sql : {
                 "INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (88501, 'U1', 'J')",
                 "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE) VALUES (88510, 2024, 1, 50001, 'K1')",
                 "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, TARIF) VALUES (88511, 'U1', 88510, "
                 "123)",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('U1', 88510)",
                 "INSERT INTO RECHNUNGSKONTO (ID, SOLL) VALUES (88510, 12)",
                 "INSERT INTO BUCHUNG (ID, RECHNUNG) VALUES (88512, 88510)",
                 // what an invoice deleted before the references left behind
                 "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, TARIF) VALUES (88521, 'U1', 88520, "
                 "7)",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('U1', 88520)",
                 "INSERT INTO RECHNUNGSKONTO (ID, SOLL) VALUES (88520, 5)",
                 "INSERT INTO BUCHUNG (ID, RECHNUNG) VALUES (88522, 88520)",
             })
            run(QString::fromUtf8(sql));
    }

    QVariantList rowsLeft()
    {
        return rows(QStringLiteral(
            "SELECT 'L ' || ID || ' ' || RECHNUNG || ' ' || TARIF FROM LEISTUNGSABRECHNUNG UNION ALL "
            "SELECT 'O ' || OBJEKT || ' ' || RECHNUNG FROM OBJEKTABRECHNUNG UNION ALL "
            "SELECT 'K ' || ID FROM RECHNUNGSKONTO UNION ALL "
            "SELECT 'B ' || ID || ' ' || COALESCE(CAST(RECHNUNG AS VARCHAR(11)), '-') FROM BUCHUNG ORDER BY "
            "1"));
    }
};

} // namespace

TEST_F(RechnungUpdate, BringsTheInvoiceTablesAndProceduresToTheStateOfANewDatabase)
{
    schema::testing::SchemaTestDatabase fresh;
    ASSERT_NE(metadata(old.db()), metadata(fresh.db()));

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    const QVariantList made = metadata(old.db());
    EXPECT_EQ(made, metadata(fresh.db()));

    // The invoice keeps its line with the tariff number as text; what had lost its invoice is gone, and
    // the booking of the lost invoice keeps its amount without the reference.
    const QVariantList left = rowsLeft();
    EXPECT_EQ(left,
              (QVariantList{"B 88512 88510", "B 88522 -", "K 88510", "L 88511 88510 123", "O U1 88510"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT U_CURRENCY(0.125) FROM RDB$DATABASE")).value(0).toDouble(), 0.12);

    // A second run finds nothing to do.
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_EQ(metadata(old.db()), made);
    EXPECT_EQ(rowsLeft(), left);
}

TEST_F(RechnungUpdate, ANumberGivenTwiceIsReportedAndTheRestIsDone)
{
    run(QStringLiteral(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE) VALUES (88530, 2024, 1, 50001, 'K2')"));
    EXPECT_FALSE(runScript());
    const QString unique =
        QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'RVCONSTR_700'");
    EXPECT_EQ(rows(unique), QVariantList{0});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'RECHNUNG_ERSTELLEN'")),
              QVariantList{1});

    run(QStringLiteral("UPDATE RECHNUNG SET RECHNR = 50002 WHERE ID = 88530"));
    EXPECT_TRUE(runScript());
    EXPECT_EQ(rows(unique), QVariantList{1});
}
