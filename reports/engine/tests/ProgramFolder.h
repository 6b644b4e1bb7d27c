#pragma once
// An installation in a temporary folder for tests of windows and modules that read files beside the
// program: the registry trees, the program folder with its "Application.ini".
#include "foundation/system/FileRoutines.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace reporttest {

class ProgramFolder
{
public:
    ProgramFolder()
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser,
                                m_dir.filePath(QStringLiteral("user")).toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine,
                                m_dir.filePath(QStringLiteral("machine")).toStdString());
        ClearApplicationPaths();
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        SetProgramPath(m_dir.filePath(QStringLiteral("prog")));
        Write(QStringLiteral("Application.ini"),
              "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
    }
    ~ProgramFolder()
    {
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // The path of a file in the program folder.
    QString File(const QString& name) const { return m_dir.filePath(QStringLiteral("prog/") + name); }
    bool Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(File(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QByteArray Read(const QString& name) const
    {
        QFile file(File(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace reporttest
