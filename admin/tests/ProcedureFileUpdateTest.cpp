// The procedure files of the schema serve as their own update: every statement in them is CREATE OR
// ALTER, so an older database run through the update window's runner gets the procedures of a new one,
// and a second run changes nothing. The work state of a property year is the case that needs it: older
// databases kept a slower form of it.
#include "admin/FormCheckDBVersion.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kArbeitsstatusQuelle = QStringLiteral(
    "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'GET_ARBEITSSTATUS'");

class ProcedureFileUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            shown << text;
            return int(mrOk);
        });
    }
    void TearDown() override { SetMessageDlgFunction(nullptr); }

    void run(const QString& sql) { old.db().executeImmediate(sql); }
    QVariant one(const QString& sql) { return fb::testing::firstColumn(old.db(), sql).value(0); }
    bool runScript(const QString& file)
    {
        TFOCheckDBVersion window;
        return window.ExecuteUpdateScript(
            old.path(), QStringLiteral("NoSave"), true,
            QDir(schema::testing::SchemaTestDatabase::schemaDir()).filePath(file));
    }

    schema::testing::SchemaTestDatabase old;
    QStringList shown;
};

} // namespace

TEST_F(ProcedureFileUpdate, EveryStatementOfTheProcedureFilesCanRunAgain)
{
    const QDir folder(
        QDir(schema::testing::SchemaTestDatabase::schemaDir()).filePath(QStringLiteral("30-procedures")));
    const QRegularExpression statement(
        QStringLiteral(R"(^(CREATE|ALTER|DROP|RECREATE|INSERT|UPDATE|DELETE|GRANT)\b.*)"),
        QRegularExpression::MultilineOption);
    for (const QString& name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = statement.globalMatch(text); it.hasNext();) {
            const QString line = it.next().captured(0);
            EXPECT_TRUE(line.startsWith(QLatin1String("CREATE OR ALTER ")))
                << name.toStdString() << ": " << line.toStdString();
        }
    }
}

TEST_F(ProcedureFileUpdate, AnOlderWorkStateProcedureBecomesTheNewOneWithTheSameDigits)
{
    // A property with a done, a partly done, an open and a favour month, and a deleted service whose
    // months do not count.
    run(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (GEN_ID(G$ID, 1), 'W1', 'J')"));
    run(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (91001, 'W1')"));
    run(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (91002, 'W1')"));
    run(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, GELOESCHT) VALUES (91003, 'W1', 'J')"));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (91101, 91001, 2025, "
                       "'SSTGFFFFFFFO')"));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (91102, 91002, 2025, "
                       "'STFGFFFFFFFV')"));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (91103, 91003, 2025, "
                       "'TTTTTTTTTTTT')"));
    const QString digits = QStringLiteral("SELECT ARBEITSSTATUS FROM GET_ARBEITSSTATUS('W1', 2025)");
    const QString expected = QStringLiteral("531400000000");
    ASSERT_EQ(one(digits).toString(), expected);
    const QVariant newSource = one(kArbeitsstatusQuelle);

    // The database as an earlier schema left it: another body under the same parameters.
    run(QStringLiteral(
        "ALTER PROCEDURE GET_ARBEITSSTATUS (AOBJEKT VARCHAR(10), AJAHR INTEGER) "
        "RETURNS (ARBEITSSTATUS VARCHAR(12)) AS BEGIN ARBEITSSTATUS = '000000000000'; SUSPEND; END"));
    ASSERT_NE(one(kArbeitsstatusQuelle), newSource);

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(runScript(QStringLiteral("30-procedures/05-customers.sql")))
            << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(one(kArbeitsstatusQuelle), newSource);
        EXPECT_EQ(one(digits).toString(), expected);
    }
}

TEST_F(ProcedureFileUpdate, AnOlderDatabaseGetsTheAppointmentRowsAndProceduresAndKeepsItsOwnNames)
{
    // The database as an earlier schema left it: no fixed appointment types but one the user named, no
    // states 100 and 107, no route writing, and appointments without a year stay without one.
    run(QStringLiteral("DELETE FROM TERMINTYPEN"));
    run(QStringLiteral("INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (2, 'Feuerbeschau der Gemeinde')"));
    run(QStringLiteral("DELETE FROM BEARBSTATUS WHERE ID IN (100, 107)"));
    run(QStringLiteral("DROP PROCEDURE AKTUALISIERE_ROUTE"));
    run(QStringLiteral(
        "CREATE OR ALTER TRIGGER TERMIN_BI FOR TERMIN ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
        "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G$ID, 1); END"));

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(runScript(QStringLiteral("30-procedures/08-planning.sql")))
            << shown.join(u'|').toStdString();
        ASSERT_TRUE(runScript(QStringLiteral("50-rows/08-planning.sql"))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(
            fb::testing::firstColumn(old.db(), QStringLiteral("SELECT ID FROM TERMINTYPEN ORDER BY ID")),
            fb::testing::ints({0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(one(QStringLiteral("SELECT KATEGORIE FROM TERMINTYPEN WHERE ID = 2")),
                  QVariant(QStringLiteral("Feuerbeschau der Gemeinde")));
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM BEARBSTATUS WHERE ID IN (100, 107)")).toInt(), 2);
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                     "'AKTUALISIERE_ROUTE'"))
                      .toInt(),
                  1);
    }
    run(QStringLiteral("INSERT INTO TERMIN (ID, DATUM, TERMINTYP) VALUES (99001, '2025-02-03', 5)"));
    EXPECT_EQ(one(QStringLiteral("SELECT JAHR FROM TERMIN WHERE ID = 99001")).toInt(), 2025);
}

// An update script may run on a database that is newer than the script: a firm that runs it twice, or
// one that already ran the procedure files. It must not put back older bodies of procedures, triggers,
// functions or views; those come from the procedure files alone.
TEST_F(ProcedureFileUpdate, NoUpdateScriptTurnsACurrentDatabaseBack)
{
    const QString bodies = QStringLiteral(
        "SELECT 'P:' || TRIM(RDB$PROCEDURE_NAME) || ':' || COALESCE(RDB$PROCEDURE_SOURCE, '') "
        "FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 "
        "UNION ALL SELECT 'T:' || TRIM(RDB$TRIGGER_NAME) || ':' || COALESCE(RDB$TRIGGER_SOURCE, '') "
        "FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 "
        "UNION ALL SELECT 'F:' || TRIM(RDB$FUNCTION_NAME) || ':' || COALESCE(RDB$FUNCTION_SOURCE, '') "
        "FROM RDB$FUNCTIONS WHERE RDB$SYSTEM_FLAG = 0 "
        "UNION ALL SELECT 'V:' || TRIM(RDB$RELATION_NAME) || ':' || COALESCE(RDB$VIEW_SOURCE, '') "
        "FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NOT NULL ORDER BY 1");
    const QVariantList current = fb::testing::firstColumn(old.db(), bodies);
    ASSERT_FALSE(current.isEmpty());

    const QDir folder(
        QDir(schema::testing::SchemaTestDatabase::schemaDir()).filePath(QStringLiteral("updates")));
    const QStringList scripts = folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(scripts.isEmpty());
    for (const QString& name : scripts) {
        SCOPED_TRACE(name.toStdString());
        shown.clear();
        ASSERT_TRUE(runScript(QStringLiteral("updates/") + name)) << shown.join(u'|').toStdString();
        const QVariantList after = fb::testing::firstColumn(old.db(), bodies);
        for (qsizetype i = 0; i < qMax(current.size(), after.size()); ++i) {
            const QString was = current.value(i).toString();
            const QString now = after.value(i).toString();
            if (was != now) {
                ADD_FAILURE() << "changed: " << was.section(u':', 0, 1).toStdString() << " / "
                              << now.section(u':', 0, 1).toStdString();
                break;
            }
        }
    }
}

// An older database: its update packages get the columns of their proof, and its roles lose the
// writing of update packages, of the login list and of invoices that their work does not need; a second
// run changes nothing.
TEST_F(ProcedureFileUpdate, AnOlderDatabaseGetsTheProofColumnsAndTheRolesRights)
{
    run(QStringLiteral("ALTER TABLE UPDATES DROP PRUEFLISTE, DROP SIGNATUR, DROP PRUEFNAME, DROP PRUEFINDEX, "
                       "DROP INDEXLISTE, DROP INDEXSIGNATUR"));
    for (const char* table : {"UPDATES", "DBUSER", "RECHNUNG"})
        run(QStringLiteral("GRANT ALL ON %1 TO ROLLE_GESELLE").arg(QLatin1String(table)));
    run(QStringLiteral("GRANT ALL ON ANWENDER TO ROLLE_SYNC"));
    const QString rights = QStringLiteral(
        "SELECT LIST(TRIM(RDB$USER) || ':' || TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$PRIVILEGE), ',') "
        "FROM "
        "(SELECT RDB$USER, RDB$RELATION_NAME, RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES WHERE RDB$PRIVILEGE IN "
        "('I', 'U', 'D') AND RDB$RELATION_NAME IN ('UPDATES', 'DBUSER', 'ANWENDER', 'RECHNUNG') AND RDB$USER "
        "IN "
        "('ROLLE_GESELLE', 'ROLLE_SYNC', 'DELETE_MOBILECLIENT') ORDER BY 1, 2, 3)");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        shown.clear();
        ASSERT_TRUE(runScript(QStringLiteral("updates/updatenachweis.sql")))
            << shown.join(u'|').toStdString();
        ASSERT_TRUE(runScript(QStringLiteral("40-grants/00-roles.sql"))) << shown.join(u'|').toStdString();
        ASSERT_TRUE(runScript(QStringLiteral("updates/rechte.sql"))) << shown.join(u'|').toStdString();
        EXPECT_EQ(
            one(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                               "'UPDATES' AND RDB$FIELD_NAME IN ('PRUEFLISTE', 'SIGNATUR', 'PRUEFNAME', "
                               "'PRUEFINDEX', 'INDEXLISTE', 'INDEXSIGNATUR')"))
                .toInt(),
            6);
        EXPECT_EQ(
            one(rights).toString(),
            QStringLiteral("DELETE_MOBILECLIENT:ANWENDER:D,DELETE_MOBILECLIENT:ANWENDER:I,"
                           "DELETE_MOBILECLIENT:ANWENDER:U,ROLLE_SYNC:ANWENDER:U"))
            << "the journeyman loses update packages, the login list, invoices and the workstation rows; the "
               "device updates its own row";
    }
}

// An older database gets the service account's role from its file, which reads the login list and
// nothing else; a second run changes nothing.
TEST_F(ProcedureFileUpdate, AnOlderDatabaseGetsTheServiceAccountsRole)
{
    run(QStringLiteral("DROP ROLE ROLLE_ANMELDUNG"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        shown.clear();
        ASSERT_TRUE(runScript(QStringLiteral("40-grants/10-anmeldung.sql")))
            << shown.join(u'|').toStdString();
        EXPECT_EQ(
            one(QStringLiteral("SELECT LIST(TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$PRIVILEGE), ',') "
                               "FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'ROLLE_ANMELDUNG'"))
                .toString(),
            QStringLiteral("DBUSER:S"));
    }
}
