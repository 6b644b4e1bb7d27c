// The update scripts of the numbers: the lock rows of the number counters and the wider booking voucher,
// run as an administrator runs them: the script, then the procedure files its first comment names.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The table, its rows and the roles' rights, as the system tables and the table describe them.
QList<QVariantList> sperre(fb::Database& db)
{
    const QString abfragen[] = {
        QStringLiteral("SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) FROM "
                       "RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                       "RC.RDB$INDEX_NAME WHERE RC.RDB$RELATION_NAME = 'ZAEHLERSPERRE' ORDER BY 1"),
        QStringLiteral("SELECT ZAEHLER || ' ' || COUNT(*) || ' ' || MIN(KREIS) || ' ' || MAX(KREIS) FROM "
                       "ZAEHLERSPERRE GROUP BY ZAEHLER ORDER BY 1"),
        QStringLiteral(
            "SELECT DISTINCT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES "
            "WHERE RDB$RELATION_NAME = 'ZAEHLERSPERRE' AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1"),
    };
    QList<QVariantList> alle;
    for (const QString& sql : abfragen)
        alle << fb::testing::firstColumn(db, sql);
    return alle;
}

class ZaehlersperreUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before: the three numbering procedures without the lock.
        makeOld({"CREATE OR ALTER PROCEDURE RECHNUNG_ERSTELLEN (ID INTEGER, JAHR SMALLINT, FIRMA SMALLINT, "
                 "RECHNUNGSKREIS INTEGER, OBJEKT VARCHAR(10), KUNDE VARCHAR(10), DATUM TIMESTAMP, FAELLIG "
                 "TIMESTAMP, VONMONAT SMALLINT, ABRMONAT SMALLINT, EXTRA VARCHAR(1), SAMMELNR VARCHAR(10), "
                 "OBJGEBMONAT SMALLINT, OBJEKTPERSON INTEGER) RETURNS (RECHID INTEGER) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE AUFTRAG_ERSTELLEN (ANWENDER VARCHAR(80), JAHR SMALLINT, FIRMA "
                 "SMALLINT, OBJEKT VARCHAR(10), KUNDE VARCHAR(10), TERMINID INTEGER, PARTEIID INTEGER) "
                 "RETURNS (ID INTEGER) AS BEGIN END",
                 "CREATE OR ALTER PROCEDURE ANGEBOT_ERSTELLEN (JAHR SMALLINT, FIRMA SMALLINT, RECHNUNGSKREIS "
                 "INTEGER, OBJEKT VARCHAR(10), KUNDE VARCHAR(10), DATUM TIMESTAMP) RETURNS (ANGEBOTID "
                 "INTEGER) AS BEGIN END",
                 "DROP TABLE ZAEHLERSPERRE"});
    }
    bool update()
    {
        return runScript("updates/zaehlersperre.sql") && runScript("30-procedures/09-invoices.sql") &&
               runScript("30-procedures/09-workorders.sql");
    }
};

} // namespace

TEST_F(ZaehlersperreUpdate, MakesWhatANewDatabaseHasAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QList<QVariantList> erwartet = sperre(fresh.db());
    ASSERT_EQ(
        fb::testing::firstColumn(
            old.db(),
            QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ZAEHLERSPERRE'")),
        QVariantList{0});

    ASSERT_TRUE(update()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(sperre(old.db()), erwartet);
    EXPECT_EQ(erwartet[1],
              (QVariantList{"ANGEBOTSZAEHLER 100 0 99", "AUFTRAGSZAEHLER 1 0 0", "RECHNUNGSKREIS 100 0 99"}));

    // The updated procedure draws the first order number of a year in a snapshot.
    old.db().executeImmediate(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (5003, 'Huber')"));
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (5004, 'K1', 5003)"));
    fb::Transaction tr(old.db(), fb::TransactionOptions::snapshot());
    fb::testing::seenIn(
        old.db(), tr,
        QStringLiteral("EXECUTE PROCEDURE AUFTRAG_ERSTELLEN('PC', 2031, 1, 'U1', 'K1', NULL, NULL)"));
    EXPECT_EQ(
        fb::testing::seenIn(old.db(), tr, QStringLiteral("SELECT AUFTRAGSNR FROM AUFTRAG WHERE JAHR = 2031")),
        QVariantList{"1"});
    tr.rollback();

    ASSERT_TRUE(update()) << shown.join(u'|').toStdString();
    EXPECT_EQ(sperre(old.db()), erwartet);
}

namespace {

// The width of a column of a table or view.
QVariant breite(fb::Database& db, const char* relation)
{
    return fb::testing::firstColumn(
               db, QStringLiteral(
                       "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' AND "
                       "RF.RDB$FIELD_NAME = 'BELEGNR'")
                       .arg(QString::fromLatin1(relation)))
        .value(0);
}

// The head of a procedure of the schema file with an empty body: what an older database had there is of
// no matter, only that it no longer reads the voucher column.
QString leereProzedur(const QString& name)
{
    QFile file(QDir(schema::testing::SchemaTestDatabase::schemaDir())
                   .filePath(QStringLiteral("30-procedures/09-invoices.sql")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("CREATE OR ALTER PROCEDURE %1 (").arg(name));
    const qsizetype as = text.indexOf(QStringLiteral("\nAS\n"), start);
    EXPECT_GE(start, 0) << name.toStdString();
    return text.mid(start, as - start) + QStringLiteral("\nAS BEGIN END");
}

class BelegnummerUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before: a voucher of 15 characters, which the journal views
        // took over.
        makeOld({"DROP VIEW BUCHUNGSJOURNAL", "DROP VIEW VWX_BUCHUNG"});
        for (const char* name :
             {"MACHE_BUCHUNG", "CHANGE_BUCHUNG", "VWP_KONTOBUCHUNGEN", "VWP_KONTOBUCHUNGENMANDANT"})
            old.db().executeImmediate(leereProzedur(QString::fromLatin1(name)));
        makeOld(
            {"ALTER TABLE BUCHUNG DROP BELEGNR", "ALTER TABLE BUCHUNG ADD BELEGNR VARCHAR(15)",
             "CREATE VIEW BUCHUNGSJOURNAL AS SELECT B.*, S.NUMMER AS SOLLNR, S.BEZEICHNUNG AS SOLLBEZ, "
             "H.NUMMER AS HABENNR, H.BEZEICHNUNG AS HABENBEZ FROM BUCHUNG B LEFT JOIN KONTONAME S ON S.ID = "
             "B.SOLLKTO LEFT JOIN KONTONAME H ON H.ID = B.HABENKTO"});
        EXPECT_TRUE(runScript("30-procedures/09-invoices.sql")) << shown.join(u'|').toStdString();
    }
    bool update()
    {
        return runScript("updates/belegnummer.sql") && runScript("30-procedures/09-invoices.sql");
    }
};

} // namespace

TEST_F(BelegnummerUpdate, WidensTheVoucherWithItsJournalsAndASecondRunChangesNothing)
{
    ASSERT_EQ(breite(old.db(), "BUCHUNGSJOURNAL"), QVariant(15));
    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        ASSERT_TRUE(update()) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        for (const char* relation : {"BUCHUNG", "BUCHUNGSJOURNAL", "VWX_BUCHUNG"})
            EXPECT_EQ(breite(old.db(), relation), QVariant(21)) << relation;
    }
    // An invoice number of a firm with five digits is booked and read back through the journal.
    old.db().executeImmediate(QStringLiteral(
        "EXECUTE PROCEDURE MACHE_BUCHUNG ('re', 159, 164, '05.03.2025', 12345, 10, 2, '2025/12345/050001', "
        "'Rechnung', NULL, 'K1', NULL, NULL, 'S')"));
    EXPECT_EQ(
        fb::testing::firstColumn(
            old.db(), QStringLiteral("SELECT DISTINCT BELEGNR FROM BUCHUNGSJOURNAL WHERE FIRMA = 12345")),
        QVariantList{"2025/12345/050001"});
}
