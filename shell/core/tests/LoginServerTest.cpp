/*
 * Logs in to a real Firebird server with a deliberately wrong password and checks that the data
 * module stays unconnected, raises its error flag, shows one German message and marks the
 * application as terminated. The login data reach the module through two ini files in a temporary
 * folder. Paths, registry roots and the dialog function are process-wide, so the test sets them
 * first and puts them back at the end.
 */
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TDMDBRuvexa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Needs the Firebird server that the test script starts on 127.0.0.1: the embedded engine checks no
// passwords, the server does.
TEST(LoginServer, WrongPasswordGivesTheGermanLoginError)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    QTemporaryDir dir;
    ClearApplicationPaths();
    ClearOptions();
    ClearConnectionGlobals();
    ResetApplicationTerminated();
    SetProgramPath(dir.path());
    Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath("machine").toStdString());
    Registry::setRootFolder(RegistryRoot::CurrentUser, dir.filePath("user").toStdString());
    // The file closes when the lambda returns, so the text is on disk before the data module reads
    // it.
    const auto write = [&](const char* name, const QString& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write("Application.ini", "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
    const QString user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER", QStringLiteral("SYSDBA"));
    // The suffix "-falsch" makes the password differ from the configured one even when the
    // variable is unset. The process id gives parallel runs different database names.
    write("Ruvexa.ini",
          QStringLiteral(
              "[Einstellungen]\r\nDATENBANK=%1:/tmp/ruvexa_login_%2.fdb\r\nUSERNAME=%3\r\nPASSWORT=%4\r\n")
              .arg(host)
              .arg(QCoreApplication::applicationPid())
              .arg(user, qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD") + QStringLiteral("-falsch")));
    QStringList boxes;
    // The function writes to a local list by reference, so it must be withdrawn before the test
    // returns.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return int(mrOk);
    });
    {
        TDMDBRuvexa dm;
        dm.AfterConstruction();
        EXPECT_FALSE(dm.Connected());
        EXPECT_TRUE(dm.ErrorFlag());
    }
    EXPECT_EQ(boxes, QStringList{"Username oder Paßwort falsch!\r\rKontrollieren Sie die Einstellungen der "
                                 "Konfigurationsdatei (Ruvexa.ini)"});
    EXPECT_TRUE(ApplicationTerminated());
    SetMessageDlgFunction(nullptr);
    ClearApplicationPaths();
    ClearConnectionGlobals();
    ResetApplicationTerminated();
    SetProgramPath(QString());
    Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
}
