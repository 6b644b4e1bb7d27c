#pragma once

#include "admin/DatenCheckBackup.h"
#include "admin/FormCheckBackup.h"
#include "components/controls/ZPButton.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace checkbackup {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Records what the program would start or open, instead of doing it.
class RecordingShell : public ShellBackend
{
public:
    bool startDetached(const QString& program, const QStringList&, const QString&) override
    {
        started << program;
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url.toString();
        return true;
    }
    QStringList started;
    QStringList opened;
};

// An installation in a temporary folder: registry trees, program folder, the program's connection to a
// schema database with a firm record (as PC1), a backup folder and a scheduler folder that the registry
// names; the scheduler's configuration and process come only when a test asks for them.
class CheckBackupFixture : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    schema::testing::SchemaTestDatabase live{s("ruvexa.fdb")};
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<QProcess> schedulerProcess;
    RecordingShell shell;
    QStringList boxes;
    int answer = mrOk;
    // The clerk at the check's dialog: notes its title and leaves the check to later, unless a test
    // puts in other choices.
    QStringList dialogs;
    std::function<void(TFOCheckBackup&)> user = [](TFOCheckBackup& d) { d.RBNachholen->setChecked(true); };
    QTimer clerk;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString mkdir(const QString& name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file dated that many days back.
    void dated(const QString& file, int daysOld)
    {
        write(file, "backup");
        QProcess touch;
        touch.start(s("touch"), {s("-d"), QStringLiteral("%1 days ago").arg(daysOld), file});
        ASSERT_TRUE(touch.waitForFinished(-1));
        ASSERT_EQ(touch.exitCode(), 0);
    }
    // Backups of both databases in the folder, each that many days old.
    void backups(const QString& folder, int mainDays, int blobDays)
    {
        if (mainDays >= 0) dated(folder + s("/ruvexa_2024.fbk"), mainDays);
        if (blobDays >= 0) dated(folder + s("/BLOBDATA_2024.FBK"), blobDays);
    }

    void SetUp() override
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, path("user").toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, path("machine").toStdString());
        ClearApplicationPaths();
        SetProgramPath(mkdir("prog"));
        write(path("prog/Application.ini"),
              "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        {
            Registry reg(RegistryRoot::LocalMachine);
            ASSERT_TRUE(
                reg.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\GBAKSchd.exe", true));
            reg.WriteString("", (mkdir("gbak") + s("/GBAKSchd.exe")).toStdString());
        }
        connection = std::make_unique<TDMDBConnect>();
        connection->SetDatabaseName(live.path());
        connection->DB().setParams(live.params());
        connection->DB().attach();
        SetProgramSetting(s("DATENBANK"), live.path());
        SetProgramSetting(s("BLOBDATA"), path("daten/Blobdata.fdb"));
        SetProgramSetting(s("DEVICENAME"), s("PC1"));
        live.db().executeImmediate(s("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (1, 1)"));
        mkdir("sicherung");
        mkdir("firebird");
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
        Shell::setBackend(&shell);
        clerk.setInterval(0);
        QObject::connect(&clerk, &QTimer::timeout, [this] {
            auto* d = qobject_cast<TFOCheckBackup*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            dialogs << d->PATop->text();
            user(*d);
            d->BtnOk->click();
        });
        clerk.start();
    }
    void TearDown() override
    {
        clerk.stop();
        Shell::setBackend(nullptr);
        stopScheduler();
        SetMessageDlgFunction(nullptr);
        connection.reset();
        ClearConnectionGlobals();
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }

    // The scheduler's configuration for this database, the Firebird tools and the backup folder.
    void configure(const QString& database, const QString& localFolder, const QString& firebird = {})
    {
        write(path("gbak/GBAKSCHD.CFG"),
              (s("[Options]\r\nGBAKFldr=") + (firebird.isEmpty() ? path("firebird") : firebird) +
               s("\r\nLanguage=DE\r\n[Task1]\r\nDatabase=") + database + s("\r\nLocalFldr=") + localFolder +
               s("\r\n[Task2]\r\nDatabase=*\r\n"))
                  .toUtf8());
    }
    // A stand-in process under the scheduler's name.
    void runScheduler()
    {
        const QString program = mkdir("bin") + s("/GBAKSchd");
        QFile::remove(program);
        ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(s("sleep")), program));
        schedulerProcess = std::make_unique<QProcess>();
        schedulerProcess->start(program, {s("600")});
        ASSERT_TRUE(schedulerProcess->waitForStarted(-1));
    }
    void stopScheduler()
    {
        if (!schedulerProcess) return;
        schedulerProcess->kill();
        schedulerProcess->waitForFinished(-1);
        schedulerProcess.reset();
    }

    // The check as the start runs it.
    void start() { delete CreateDataModule<TDMCheckBackup>(); }
    // A module bound to the database whose check did not run.
    std::unique_ptr<TDMCheckBackup> idleModule()
    {
        SetBackupCheckOff(true);
        std::unique_ptr<TDMCheckBackup> module(CreateDataModule<TDMCheckBackup>());
        SetBackupCheckOff(false);
        return module;
    }

    void setOption(const QString& name, const QString& value)
    {
        live.db().executeImmediate(s("DELETE FROM OPTIONS WHERE NAME='%1'").arg(name));
        live.db().executeImmediate(
            s("INSERT INTO OPTIONS (NAME, WERT) VALUES ('%1', '%2')").arg(name, value));
    }
    // The row's value; "<fehlt>" when there is no row, "<null>" for Null.
    QString option(const QString& name)
    {
        const QVariantList rows = fb::testing::firstColumn(
            live.db(), s("SELECT COALESCE(WERT, '<null>') FROM OPTIONS WHERE NAME='%1'").arg(name));
        return rows.isEmpty() ? s("<fehlt>") : rows.first().toString();
    }
    static QString daysAgo(int days) { return QDate::currentDate().addDays(-days).toString(s("dd.MM.yyyy")); }
};

} // namespace checkbackup
