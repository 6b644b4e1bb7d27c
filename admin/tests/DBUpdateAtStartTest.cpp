#include "admin/DatenCheckDBUpdate.h"

#include "admin/DatenBackupRestore.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/MessageDlg.h"
#include "shell/OptionsRegistry.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/ipc/WindowMessages.h"
#include "shell/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// An application folder with update scripts that write their names into a log table of the database
// they run on, a main database and a findings database.
class DBUpdateAtStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.db().executeImmediate(s("CREATE TABLE UPD_LOG (N INTEGER, NAME VARCHAR(30))"));
        main.db().executeImmediate(s("DELETE FROM ANWENDER_AKTIV"));
        blob.db().executeImmediate(s("CREATE TABLE UPD_LOG (N INTEGER, NAME VARCHAR(30))"));
        QDir().mkpath(dir.filePath(s("app")));
        QDir().mkpath(dir.filePath(s("sicherung")));
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
    }
    void TearDown() override { SetMessageDlgFunction(nullptr); }

    void setVersion(const char* version)
    {
        main.db().executeImmediate(
            s("UPDATE OPTIONS SET WERT='%1' WHERE NAME='DB_VERSION'").arg(QString::fromLatin1(version)));
    }
    void logScript(const char* name, const char* extra = "")
    {
        QFile f(dir.filePath(s("app/")) + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("INSERT INTO UPD_LOG (N, NAME) VALUES ((SELECT COUNT(*) FROM UPD_LOG) + 1, '") + name +
                "');\n" + extra);
    }
    TDBUpdateContext context()
    {
        TDBUpdateContext c;
        c.Main = &main.db();
        c.BlobFile = blob.path();
        c.ScriptFolder = dir.filePath(s("app/"));
        c.BackupFolder = dir.filePath(s("sicherung"));
        c.RequiredVersion = s("3.7.0");
        return c;
    }
    QVariantList runRows()
    {
        return fb::testing::firstColumn(main.db(), s("SELECT TRIM(TRIM(NAME) || ' ' || IIF(OFFTIME IS NULL, 'offen', 'zu')) FROM ANWENDER_AKTIV"));
    }

    QTemporaryDir dir;
    schema::testing::SchemaTestDatabase main;
    schema::testing::SchemaTestDatabase blob{s("blobdata.fdb")};
    QStringList boxes;
};

} // namespace

TEST(DBUpdateSteps, StepNamesFollowTheDatabaseVersion)
{
    struct Case
    {
        int step;
        const char* name;
    };
    for (const Case& c : {Case{5, "3_5"}, Case{6, "3_6"}, Case{7, "3_7_0"},
                          Case{(2003005 - 3000000) / 1000, "3_-996"}}) {
        EXPECT_EQ(TDMCheckDBUpdate::StepName(c.step, s("3.7.0")), QString::fromLatin1(c.name));
    }
}

TEST_F(DBUpdateAtStart, RunsThePendingScriptsInOrderAfterABackup)
{
    setVersion("3.5.2");
    logScript("Update_3_5.sql");
    logScript("Zusatz_3_5.sql");
    logScript("Update_3_6.sql");
    logScript("UPDBlobdata_3_6.sql");
    logScript("Update_3_7_0.sql", "UPDATE OPTIONS SET WERT='3.7.0' WHERE NAME='DB_VERSION';\n");
    logScript("Update_3_4.sql");

    TDMCheckDBUpdate update(context());

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(update.RanScripts, (QStringList{s("Update_3_5.sql"), s("Zusatz_3_5.sql"), s("Update_3_6.sql"),
                                              s("UPDBlobdata_3_6.sql"), s("Update_3_7_0.sql")}));
    EXPECT_TRUE(main.db().isAttached()) << "the main connection is open again";
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT NAME FROM UPD_LOG ORDER BY N")),
              (QVariantList{s("Update_3_5.sql"), s("Zusatz_3_5.sql"), s("Update_3_6.sql"), s("Update_3_7_0.sql")}));
    EXPECT_EQ(fb::testing::firstColumn(blob.db(), s("SELECT NAME FROM UPD_LOG")), QVariantList{s("UPDBlobdata_3_6.sql")});
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'")),
              QVariantList{s("3.7.0")});
    EXPECT_EQ(runRows(), QVariantList{s("DBUPDATE zu")});
    EXPECT_EQ(GetOptionStr(75), s("3.7.0")) << "the new version is published";

    // One copy of each database, taken before its first script; the main one holds the old version.
    ASSERT_EQ(update.Backups.size(), 2);
    EXPECT_TRUE(QFileInfo(update.Backups[0]).fileName().startsWith(s("ruvexa_3.5.2_")));
    EXPECT_TRUE(QFileInfo(update.Backups[1]).fileName().startsWith(s("blobdata_3.5.2_")));
    TDMBackupRestore restore;
    const QString restored = dir.filePath(s("zurueck.fdb"));
    ASSERT_TRUE(restore.Restore(restored, update.Backups[0], false));
    fb::ConnectionParams params = main.params();
    params.database = restored;
    fb::Database back(params);
    back.attach();
    EXPECT_EQ(fb::testing::firstColumn(back, s("SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'")), QVariantList{s("3.5.2")});
    EXPECT_EQ(fb::testing::firstColumn(back, s("SELECT COUNT(*) FROM UPD_LOG")), QVariantList{0});
}

TEST_F(DBUpdateAtStart, AMissingStepStopsWithTheGermanError)
{
    setVersion("3.5.2");
    logScript("Update_3_5.sql");
    logScript("Update_3_7_0.sql");
    TDMCheckDBUpdate update(context());
    EXPECT_EQ(update.RanScripts, (QStringList{s("Update_3_5.sql"), s("Update_3_6.sql")}));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].endsWith(s("Datei: ") + dir.filePath(s("app/Update_3_6.sql")))) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], s("Beim Update sind Fehler aufgetreten!\r\nBitte starten Sie den Computer neu und versuchen "
                          "Sie es nochmal."));
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT NAME FROM UPD_LOG")), QVariantList{s("Update_3_5.sql")});
    EXPECT_EQ(runRows(), QVariantList{s("DBUPDATE zu")});
}

TEST_F(DBUpdateAtStart, ARecentDatabaseOnlyRegistersAPatchRunOrNothing)
{
    struct Case
    {
        const char* version;
        QVariantList runs;
    };
    for (const Case& c : {Case{"3.7.0", QVariantList{s("DBUPDATE zu")}}, Case{"3.8.0", QVariantList{}}}) {
        SCOPED_TRACE(c.version);
        main.db().executeImmediate(s("DELETE FROM ANWENDER_AKTIV"));
        setVersion(c.version);
        TDMCheckDBUpdate update(context());
        EXPECT_TRUE(update.RanScripts.isEmpty());
        EXPECT_TRUE(update.Backups.isEmpty());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(runRows(), c.runs);
    }
}

// The task server hears of the update before the scripts run: message 57 with the configuration index.
// It listens in a thread of its own, as it would in its own program, since the notice waits for it.
TEST_F(DBUpdateAtStart, TheTaskServerHearsOfTheUpdate)
{
    // A private runtime folder: a task server (or this test) running at the same time for another
    // checkout of the program must not hear this notice, nor this listener theirs.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    struct Restore {
        QByteArray value;
        ~Restore() { value.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", value); }
    } restore{oldRuntime};

    QThread server;
    server.start();
    auto* window = new MessageWindow(s("RuvexaTaskSrv"));
    std::atomic<qint64> code{-1}, index{-1};
    std::atomic<int> notices{0};
    window->setHandler([&](const QString& message, qint64 wParam, qint64 lParam) -> qint64 {
        if (message == s("RuvexaMessage")) {
            code = wParam;
            index = lParam;
            ++notices;
        }
        return 0;
    });
    window->moveToThread(&server);
    bool listening = false;
    QMetaObject::invokeMethod(window, [&] { listening = window->listen(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    setVersion("3.6.5");
    logScript("Update_3_6.sql");
    logScript("Update_3_7_0.sql", "UPDATE OPTIONS SET WERT='3.7.0' WHERE NAME='DB_VERSION';\n");
    TDMCheckDBUpdate update(context());
    EXPECT_EQ(update.RanScripts, (QStringList{s("Update_3_6.sql"), s("Update_3_7_0.sql")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    QMetaObject::invokeMethod(window, [window] { delete window; }, Qt::BlockingQueuedConnection);
    server.quit();
    server.wait();
    EXPECT_EQ(notices.load(), 1);
    EXPECT_EQ(code.load(), 57);
    EXPECT_EQ(index.load(), GetConfigIndex());
}
