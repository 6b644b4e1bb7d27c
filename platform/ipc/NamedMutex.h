#pragma once

#include <QString>

// A named mutex between processes: a lock (flock) on a file in the user's runtime folder, taken when
// the object is made and held until it is released or destroyed. The system frees the lock when the
// holding process ends or crashes, so a stale lock cannot block the next start. A second holder of the
// same name, in this or another process, finds it taken, as a program that creates an existing Windows
// mutex finds it existing.
class NamedMutex
{
public:
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when this object holds the mutex; false when another holder had it (or the lock file could
    // not be made, which is treated the same way).
    bool isHeld() const { return m_fd >= 0; }
    void release();

    static QString lockFilePath(const QString& name);
    // The name of a mutex that only the programs of one installation share: those started from one
    // program folder (by default this program's). A second installation of the same user, from another
    // folder, is not held up by it.
    static QString ofInstallation(const QString& name, const QString& programFolder = QString());

private:
    int m_fd = -1;
};
