/*
 * Builds the file paths under which processes of one user meet: equal kind and name give an equal
 * path, so no registry is needed.
 */
#include "platform/ipc/IpcNames.h"

#include "platform/core/UserFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace IpcNames {

QString runtimeFolder()
{
    return UserRuntimeFolder();
}

QString objectPath(const QString& kind, const QString& name)
{
    QString safe;
    for (const QChar c : name)
        safe += (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_') ? c : u'_';
    QString path = runtimeFolder() + QStringLiteral("/ruvexa-") + kind + u'-' + safe;
    // A local socket address holds at most 107 bytes.
    if (QFile::encodeName(path).size() > 100) {
        // The hash covers the unchanged name, and its first 16 hex digits keep the path short
        // whatever the name's length.
        const QByteArray hash =
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        path = runtimeFolder() + QStringLiteral("/ruvexa-") + kind + u'-' + QString::fromLatin1(hash);
    }
    return path;
}

} // namespace IpcNames
