/*
 * Gives each test a throwaway installation on disk. SetUp points the process-wide program path and
 * the machine registry root into a temporary folder and then writes the ini file and the registry
 * key there; TearDown resets both. A derived fixture must run this SetUp first, because the write
 * helpers need the redirected paths.
 */
#pragma once

#include "foundation/system/FileRoutines.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace liveupdate::testing {

// An installation in a temporary folder: the program folder "prog/" (the application folder, its
// temporary folder "prog/Temp/") with its "Application.ini" and one configuration in a machine
// registry of its own.
class InstallationFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ClearApplicationPaths();
        QDir().mkpath(path("prog/Temp"));
        SetProgramPath(path("prog") + QLatin1Char('/'));
        Registry::setRootFolder(RegistryRoot::LocalMachine, path("machine").toStdString());
        writeFile("prog/Application.ini",
                  "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Config\\Test", true));
        reg.WriteString("IniPath", (path("prog") + QLatin1Char('/')).toStdString());
    }
    void TearDown() override
    {
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    }
    QString path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    void writeFile(const char* relative, const QByteArray& data) const
    {
        QFile file(path(relative));
        // A fatal assertion leaves only this function: after a failed open the caller goes on,
        // with the test marked as failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    void writeMachineValue(const char* name, const QString& value) const
    {
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa", true));
        reg.WriteString(name, value.toStdString());
    }

    // GoogleTest builds a new fixture object for each test, so the folder is new too and goes with
    // the object after TearDown.
    QTemporaryDir dir;
};

} // namespace liveupdate::testing
