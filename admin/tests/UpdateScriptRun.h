#pragma once

// A script of the schema folder run on a database through the database update window's runner, as an
// administrator runs it with "SQL-Skript ausführen"; true when it ran through.
#include "admin/FormCheckDBVersion.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <initializer_list>

inline bool RunSchemaScript(const QString& DatabasePath, const QString& File)
{
    TFOCheckDBVersion window;
    return window.ExecuteUpdateScript(DatabasePath, QStringLiteral("NoSave"), true,
                                      QDir(schema::testing::SchemaTestDatabase::schemaDir()).filePath(File));
}

// The frame of an update script's test: a new database that the test first turns into one as an earlier
// schema left it, the messages the runner shows (each answered with OK), and the scripts run on it.
class UpdateScriptTest : public ::testing::Test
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

    void makeOld(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements)
            old.db().executeImmediate(QString::fromUtf8(sql));
    }
    // The work-order procedures (updates/auftragsnummern.sql) use the invoice procedures, the template and
    // order-line tables and the invoice lines: a test that turns one of those back to an earlier schema
    // first takes them away (with the regular invoice's order marking as it was before them), since that
    // schema had none of them.
    void dropOrderProcedures()
    {
        // The offer procedures (updates/angebote.sql) call AUFTRAG_ERSTELLEN and raise FEHLER_RECHNUNG:
        // they go first.
        makeOld({"DROP PROCEDURE AUFTRAGAUSANGEBOT", "DROP PROCEDURE ANGEBOT_ERSTELLEN",
                 "DROP PROCEDURE ANGEBOTSADR_AKTUALISIEREN", "DROP PROCEDURE AUFTRAGSTORNIEREN"});
        // The task records' order for an appointment came later still and calls both.
        makeOld({"DROP PROCEDURE AUFTRAGZUTERMIN"});
        makeOld(
            {"DROP TRIGGER TERMIN_AUFTRAG", "DROP PROCEDURE AUFTRAG_ERSTELLEN",
             "DROP PROCEDURE RECHNUNGAUSAUFTRAG", "DROP PROCEDURE AUFTRAG_ALS_ABGERECHNET",
             "DROP PROCEDURE AUFTRAG_AUS_MUSTERRECHNUNG", "DROP PROCEDURE AUFTRAEGE_ERLEDIGEN",
             "CREATE OR ALTER PROCEDURE AUFTRAG_ALS_VERRECHNET (RECHID INTEGER, OBJEKT VARCHAR(10), JAHR "
             "SMALLINT, ABRMONAT SMALLINT) RETURNS (BEZAHLT DOUBLE PRECISION) AS BEGIN BEZAHLT = NULL; END",
             "DROP PROCEDURE EXTRAPOSITIONEN_AUS_AUFTRAG"});
    }
    bool runScript(const QString& file) { return RunSchemaScript(old.path(), file); }
    bool runScript(const char* file) { return runScript(QString::fromUtf8(file)); }
    // The update as the administrator runs it: the script, then the procedure file its first comment
    // names; neither shows a message.
    void update(const char* script, const char* procedures)
    {
        ASSERT_TRUE(runScript(script)) << shown.join(u'|').toStdString();
        ASSERT_TRUE(runScript(procedures)) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    }
    // The same, then the roles' rights laid out anew, as the administrator runs them after every update
    // script that makes tables or procedures the roles may not all write or run.
    void updateWithRights(const char* script, const char* procedures)
    {
        update(script, procedures);
        ASSERT_TRUE(runScript("40-grants/00-roles.sql")) << shown.join(u'|').toStdString();
    }

    schema::testing::SchemaTestDatabase old;
    QStringList shown;
};
