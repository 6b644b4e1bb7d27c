#include "platform/core/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isPrivateFolderOfUser(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
    return true;
}

} // namespace

QString UserRuntimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir() && QFileInfo(xdg).isWritable()) return xdg;

    const QString own = QDir::tempPath() + QStringLiteral("/ruvexa-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(own);
    ::mkdir(path.constData(), 0700);
    if (isPrivateFolderOfUser(path)) return own;

    // Someone else's folder (or a link) under the expected name: a fresh one for this run, made again when
    // the one made before is gone (a cleaner emptied the temp folder, or the temp folder changed).
    static std::mutex guard;
    static QString fresh;
    const std::lock_guard<std::mutex> lock(guard);
    if (fresh.isEmpty() || !fresh.startsWith(QDir::tempPath() + u'/') ||
        !isPrivateFolderOfUser(QFile::encodeName(fresh))) {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/ruvexa-XXXXXX"));
        fresh = ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
    }
    return fresh;
}
