#include "admin/TaskServer.h"

#include "foundation/system/ShellRoutines.h"
#include "platform/ipc/WindowMessages.h"
#include "shell/core/ApplicationPaths.h"

#include <QFileInfo>

namespace TaskServer {

QString ProgramFile()
{
    const QString file = ApplicationProgramFile(QStringLiteral("RuvexaTaskSrv.exe"));
    return QFileInfo(file).isFile() ? file : QString();
}

bool Start()
{
    const QString file = ProgramFile();
    // An installation without the companion has nothing to start, and nothing to tell the user.
    if (file.isEmpty()) return false;
    return ShellOpenFile(file, QStringList());
}

bool NotifyDatabaseUpdate(int ConfigIndex)
{
    const QString title = QString::fromLatin1(kWindowTitle);
    if (!FindMessageWindow(title)) return false;
    return SendWindowMessage(title, QString::fromLatin1(kMessageName), kDatabaseUpdateNotice, ConfigIndex);
}

} // namespace TaskServer
