/*
 * Runs a one-time shell script lying beside the program ini and then deletes it; a missing or
 * refused script and every exception just give false, so the program start carries on.
 */
#include "shell/core/StartBatch.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

// Owned by the running user, and no one else may write.
bool privateToUser(const QFileInfo& info)
{
    return info.ownerId() == ::getuid() &&
           !(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

} // namespace

QString StartBatchPath()
{
    try {
        const QString ini = GetIniFilePath();
        if (ini.isEmpty()) return {};
        return QFileInfo(ini).absolutePath() + QStringLiteral("/OnRuvexa.bat");
    } catch (const ERuVexaError&) {
        return {};
    }
}

bool RunStartBatch()
{
    try {
        const QString path = StartBatchPath();
        if (path.isEmpty()) return false;
        const QFileInfo file(path);
        // isFile() follows links, so a link to a plain file would pass without the isSymLink()
        // test.
        if (!file.exists() || file.isSymLink() || !file.isFile()) return false;
        // The folder is tested too, because whoever may write there can replace the file whatever
        // its own rights are.
        if (!privateToUser(file) || !privateToUser(QFileInfo(file.absolutePath()))) return false;
        int exitCode = 0;
        const ShellStatus status =
            Shell::runAndWait(QStringLiteral("/bin/sh"),
                              {path, GetAppPath(apTemp), GetAppPath(apApplication), GetAppPath(apProgPath)},
                              file.absolutePath(), exitCode);
        QFile::remove(path);
        return status == ShellStatus::Ok;
    } catch (...) {
        return false; // the start goes on without it
    }
}
