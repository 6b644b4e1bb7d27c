/*
 * Drives the update window's script runner and the SQL script window against a temporary database
 * and checks what they show, write and leave behind. The fixture builds a program folder,
 * redirects the registry into a temporary directory and replaces the message dialog with a
 * recorder that also supplies the answers. Each test writes its scripts to files, runs them
 * through a window and then reads table T_UPD over the fixture's own connection. Paths,
 * credentials, registry root and message function are global to the process, so they are set
 * before a window is made and reset afterwards.
 */
#include "admin/FormCheckDBVersion.h"
#include "admin/FormSQLSkript.h"
#include "admin/FrameSQLSkript.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPFilenameEdit.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BoxRecord
{
    QString text;
    TMsgDlgType type;
};

class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A program folder with its "Application.ini" and one configuration: the temp folder is
        // "prog/Temp/".
        ClearApplicationPaths();
        // Creates prog and its Temp folder in one call; this has to come before the ini file is
        // opened, because QFile does not create missing folders.
        QDir().mkpath(dir.filePath(s("prog/Temp")));
        SetProgramPath(dir.filePath(s("prog")));
        // Must come before the first key is opened, so that the settings written below land in the
        // temporary directory and not among those of the machine.
        Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath(s("machine")).toStdString());
        QFile ini(dir.filePath(s("prog/Application.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        ini.close();
        Registry reg(RegistryRoot::LocalMachine);
        EXPECT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Config\\Test", true));
        reg.WriteString("IniPath", (dir.filePath(s("prog")) + s("/")).toStdString());
        // The primary key on A matters to the tests: inserting a value a second time is their way
        // of provoking an error in a script.
        temp.db().executeImmediate(s("CREATE TABLE T_UPD (A INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))"));
        // Only a box that offers Yes gets the test's chosen answer; every other box is closed with
        // OK. With answer at mrNo, a yes/no question returns mrNo while a plain error box still
        // returns mrOk.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType type, int buttons) {
            boxes.push_back({text, type});
            return (buttons & mbYes) ? answer : int(mrOk);
        });
    }
    void TearDown() override
    {
        // The installed function captures this fixture, so it must be removed before the fixture
        // is destroyed.
        SetMessageDlgFunction(nullptr);
        SetConnectionCredentials(QString(), QString());
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    }
    // Writes the text as UTF-8 and returns the full path. The QFile closes when the function
    // returns, so the content is on disk before a runner opens the file.
    QString script(const char* name, const QString& text)
    {
        const QString file = dir.filePath(QString::fromLatin1(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return file;
    }
    QVariantList rows() { return fb::testing::firstColumn(temp.db(), s("SELECT A FROM T_UPD ORDER BY A")); }

    schema::testing::SchemaTestDatabase temp;
    QTemporaryDir dir;
    std::vector<BoxRecord> boxes;
    // No is the default, so a question that a test did not expect stops the run instead of letting
    // it go on.
    int answer = mrNo;
};

} // namespace

TEST_F(UpdateWindowTest, RefusesWithoutDatabaseOrFileAndRunsNothing)
{
    struct Case
    {
        QString database;
        QString file;
        QString box;
    };
    const QString missing = dir.filePath(s("fehlt.sql"));
    // Each case lacks just one thing: the database, the file name, or the file itself. The first
    // one names a valid script, so the row it would insert shows whether anything ran.
    const std::vector<Case> cases = {
        {QString(), script("a.sql", s("INSERT INTO T_UPD (A) VALUES (1);\n")), s("Keine Datenbank angegeben")},
        {temp.path(), QString(), s("Die SQL-Datei zum Durchführen der Datenbankänderung wurde nicht gefunden.")},
        {temp.path(), missing,
         s("Die SQL-Datei zum Durchführen der Datenbankänderung wurde nicht gefunden.\n\r\n\rDatei: ") + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        boxes.clear();
        TFOCheckDBVersion window;
        // The check for other users is skipped here, because the fixture is attached to the
        // database and a refusal for that reason would hide the one being tested.
        EXPECT_FALSE(window.ExecuteUpdateScript(c.database, s("NoSave"), true, c.file));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].type, TMsgDlgType::Error);
    }
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(UpdateWindowTest, ADatabaseInUseIsRefusedUnlessTheCheckIsSkipped)
{
    const QString file = script("u.sql", QString::fromUtf8("INSERT INTO T_UPD (A, S) VALUES (1, '5 €');\n"));
    TFOCheckDBVersion window;
    // The fixture's own attachment counts as another user.
    EXPECT_FALSE(window.ExecuteUpdateScript(temp.path(), s("NoSave"), false, file));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, s("Update kann nicht durchgeführt werden !\r\n\r\nDie Datenbank wird gerade verwendet. "
                               "Schließen Sie Ruvexa und Berigo auf ALLEN Computern!"));
    EXPECT_TRUE(rows().isEmpty());

    // Same window and same script as before; only the third argument differs, so the check for
    // other users alone caused the refusal above.
    EXPECT_TRUE(window.ExecuteUpdateScript(temp.path(), s("NoSave"), true, file));
    EXPECT_FALSE(window.DB().isAttached()) << "the window closes its connection after the run";
    // The connection is UTF8: the euro sign arrives in the WIN1252 column unchanged.
    EXPECT_EQ(fb::testing::firstColumn(temp.db(), s("SELECT S FROM T_UPD")), QVariantList{QString::fromUtf8("5 €")});

    // Error list and statement log land in the temp folder under names with a 14-digit stamp.
    const QString failing = script("f.sql", s("/*LOGON*/ INSERT INTO T_UPD (A) VALUES (2);\nINSERT INTO T_UPD (A) VALUES (2);\n"
                                              "/*F3*/ INSERT INTO NICHT_DA (A) VALUES (1);\n"));
    // The first insert of 2 succeeds, the second breaks the primary key (-803) and the third names
    // an unknown table (-204). Both codes in the error list show that the runner goes on after a
    // failed statement, although it returns false at the end.
    EXPECT_FALSE(window.ExecuteUpdateScript(temp.path(), s("NoSave"), true, failing));
    // Sorted by name, the error list comes first: after the common beginning its name continues
    // with a digit, which sorts before the L of the statement log.
    const QStringList logs = QDir(dir.filePath(s("prog/Temp"))).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(logs.size(), 2) << logs.join(u',').toStdString();
    EXPECT_TRUE(QRegularExpression(s("^Ruvexa_Update_\\d{14}\\.log$")).match(logs[0]).hasMatch()) << logs[0].toStdString();
    EXPECT_TRUE(QRegularExpression(s("^Ruvexa_Update_Log_\\d{14}\\.log$")).match(logs[1]).hasMatch()) << logs[1].toStdString();
    QFile errors(dir.filePath(s("prog/Temp/")) + logs[0]);
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QString errorText = QString::fromUtf8(errors.readAll());
    EXPECT_TRUE(errorText.contains(s("--> SQLCode: -803"))) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains(s("--> SQLCode: -204"))) << errorText.toStdString();
    EXPECT_EQ(rows(), (QVariantList{1, 2}));
}

TEST_F(UpdateWindowTest, BacksUpFirstAndAsksWhenTheBackupFails)
{
    const QString file = script("b.sql", s("INSERT INTO T_UPD (A) VALUES (1);\n"));
    // These runs leave the check for other users switched on, so the fixture has to give up its
    // own attachment or the update would be refused.
    temp.db().detach();
    {
        TFOCheckDBVersion window;
        const QString backup = dir.filePath(s("vorher.fbk"));
        EXPECT_TRUE(window.ExecuteUpdateScript(temp.path(), backup, false, file));
        EXPECT_TRUE(QFile::exists(backup));
        EXPECT_TRUE(window.FRSkript()->MemoComment()->toPlainText().contains(
            s("Datenbank wird auf ") + backup + s(" gesichert !")));

        // A folder that does not exist: the question, and No runs nothing.
        const QString file2 = script("c.sql", s("INSERT INTO T_UPD (A) VALUES (2);\n"));
        answer = mrNo;
        // The backup cannot be written into a missing folder, so the runner asks, gets No and
        // returns false without running the script.
        EXPECT_FALSE(window.ExecuteUpdateScript(temp.path(), dir.filePath(s("kein/ordner/x.fbk")), false, file2));
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.back().text.startsWith(s("Backup konnte nicht durchgeführt werden\r\n")));
        EXPECT_TRUE(boxes.back().text.endsWith(s("Soll das Update trotzdem durchgeführt werden ?\r\n"
                                                 "(Es wird empfohlen, vorher eine Sicherung anzulegen!)")));
        answer = mrYes;
        // The backup fails again for the same reason, but this time Yes lets the script run.
        EXPECT_TRUE(window.ExecuteUpdateScript(temp.path(), dir.filePath(s("kein/ordner/x.fbk")), false, file2));
    }
    temp.db().attach();
    // Row 1 comes from the run with a backup and row 2 from the run answered with Yes. Had the run
    // answered with No inserted 2 already, the last one would have met a duplicate key.
    EXPECT_EQ(rows(), (QVariantList{1, 2}));
}

TEST_F(UpdateWindowTest, TheScriptWindowOpensOnlyForTheMaster)
{
    // The window is created by its class name below, so the admin classes have to be registered
    // first.
    RegisterAdminClasses();
    SetConnectionCredentials(QString(), s("ROLLE_GESELLE"));
    EXPECT_EQ(CreateWindowOfClass(s("TFOSQLSkript"), nullptr), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, s("Der User hat keine Berechtigung diese Aktion auszuführen"));

    SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
    std::unique_ptr<QWidget> window(CreateWindowOfClass(s("TFOSQLSkript"), nullptr));
    ASSERT_NE(window, nullptr);
    // The unique_ptr owns the window; if Qt also deleted it on closing, it would be freed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* form = qobject_cast<TFOSQLSkript*>(window.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), s("SQL-Skript ausführen"));
    EXPECT_EQ(form->BtnExecute()->text(), s("Ausführen"));
    EXPECT_TRUE(form->BtnCancel()->isHidden());

    // A run of a quoted file name on the main database of the settings.
    temp.db().executeImmediate(s("INSERT INTO T_UPD (A) VALUES (1)"));
    // The form is given only a script, so the database it works on has to come from this setting.
    SetProgramSetting(s("DATENBANK"), temp.path());
    const QString file = script("w.sql", s("INSERT INTO T_UPD (A) VALUES (2);\nINSERT INTO T_UPD (A) VALUES (1);\n"));
    form->EDSQLSkript()->SetFileName(s("\"") + file + s("\""));
    // Calls the handler directly, without a mouse event; the memo can be read as soon as it
    // returns.
    form->BtnExecuteClick();
    const QString memo = form->FRSkript()->MemoError()->toPlainText();
    EXPECT_TRUE(memo.startsWith(s("Startzeit: "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(s("Skript ohne Fehler beendet !"))) << "mode 2 lists, does not count";
    EXPECT_TRUE(memo.contains(s("Beendet um: ")));
    EXPECT_FALSE(form->BtnExecute()->isHidden());
    // Row 1 was there before and row 2 comes from the script. The second insert of 1 fails on the
    // primary key and does not undo the first.
    EXPECT_EQ(rows(), (QVariantList{1, 2}));

    form->resize(700, 520);
    form->show();
    // The pictures go into the build folder for viewing; the test checks only that they could be
    // saved, not what they show.
    const QString shots = ruvexa::BuiltFile("admin/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(form->grab().save(shots + s("/FOSQLSkript.png")));
    TFOCheckDBVersion update;
    update.resize(640, 480);
    update.show();
    EXPECT_TRUE(update.grab().save(shots + s("/FOCheckDBVersion.png")));
}
