#include "platform/ipc/NamedMutex.h"

#include "platform/ipc/IpcNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString NamedMutex::lockFilePath(const QString& name)
{
    return IpcNames::objectPath(QStringLiteral("mutex"), name) + QStringLiteral(".lock");
}

QString NamedMutex::ofInstallation(const QString& name, const QString& programFolder)
{
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QString canonical = QDir(folder).canonicalPath();
    return name + u'@' + (canonical.isEmpty() ? QDir(folder).absolutePath() : canonical);
}

NamedMutex::NamedMutex(const QString& name)
{
    // Close-on-exec: a program started while the mutex is held must not keep it alive.
    const int fd =
        ::open(QFile::encodeName(lockFilePath(name)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

NamedMutex::~NamedMutex()
{
    release();
}

void NamedMutex::release()
{
    // The file stays: removing it would let a third process lock a new file while a second still
    // waits on the old one.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}
