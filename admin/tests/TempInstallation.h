#pragma once

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/Database.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// An installation in a temporary folder for the tests of the administration windows: its registry
// trees, its program folder "prog" with the Application.ini, and the program's connection to a database.
namespace admintest {

inline void EnterInstallation(const QTemporaryDir& dir)
{
    Registry::setRootFolder(RegistryRoot::CurrentUser, dir.filePath("user").toStdString());
    Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath("machine").toStdString());
    ClearApplicationPaths();
    QDir().mkpath(dir.filePath("prog"));
    SetProgramPath(dir.filePath("prog"));
    QFile ini(dir.filePath("prog/Application.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
}

// The program's connection, able to close and open again as the program's own.
inline std::unique_ptr<TDMDBConnect> ConnectProgram(const fb::ConnectionParams& params)
{
    auto connection = std::make_unique<TDMDBConnect>();
    connection->SetDatabaseName(params.database);
    connection->DBParams() << QStringLiteral("user_name=") + params.user
                           << QStringLiteral("password=") + params.password;
    connection->OpenDatabase();
    return connection;
}

inline void LeaveInstallation(std::unique_ptr<TDMDBConnect>& connection)
{
    SetMessageDlgFunction(nullptr);
    connection.reset();
    ClearConnectionGlobals();
    ClearApplicationPaths();
    SetProgramPath(QString());
    Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
}

} // namespace admintest
