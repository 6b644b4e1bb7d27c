#include "platform/watch/DirectoryWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

struct RawEvent
{
    uint32_t mask;
    uint32_t cookie;
    QString name;
};

// The system call that refused the watch, named as the German message of a failed system call does.
QString InternalError(const char* systemCall)
{
    return QStringLiteral("Interner Fehler bei \"%1\"").arg(QLatin1String(systemCall));
}

} // namespace

DirectoryWatch::DirectoryWatch() = default;

DirectoryWatch::~DirectoryWatch()
{
    close();
}

unsigned int DirectoryWatch::watchMask() const
{
    unsigned int mask = 0;
    if (m_filters & (FileName | DirName) || m_subtree)
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (m_filters & (Attributes | Creation | Security)) mask |= IN_ATTRIB;
    if (m_filters & (Size | LastWrite)) mask |= IN_MODIFY;
    if (m_filters & LastAccess) mask |= IN_ACCESS;
    return mask | IN_ONLYDIR;
}

bool DirectoryWatch::open(const QString& folder, bool watchSubtree, int filters, QString* error)
{
    close();
    const QFileInfo info(folder);
    if (!info.isDir()) {
        if (error) *error = QStringLiteral("Verzeichnis wurde nicht gefunden");
        return false;
    }
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_inotify < 0 || m_wake < 0) {
        if (error) *error = InternalError(m_inotify < 0 ? "inotify_init1" : "eventfd");
        close();
        return false;
    }
    m_folder = info.absoluteFilePath();
    m_subtree = watchSubtree;
    m_filters = filters;
    addWatch(QString());
    if (m_folders.isEmpty()) {
        if (error) *error = InternalError("inotify_add_watch");
        close();
        return false;
    }
    if (m_subtree) addTree(QString());
    return true;
}

void DirectoryWatch::close()
{
    if (m_inotify >= 0) ::close(m_inotify);
    if (m_wake >= 0) ::close(m_wake);
    m_inotify = m_wake = -1;
    m_folders.clear();
}

void DirectoryWatch::addWatch(const QString& relativeFolder)
{
    const QString path = relativeFolder.isEmpty() ? m_folder : m_folder + u'/' + relativeFolder;
    const int wd = ::inotify_add_watch(m_inotify, QFile::encodeName(path).constData(), watchMask());
    if (wd >= 0) m_folders.insert(wd, relativeFolder);
}

void DirectoryWatch::addTree(const QString& relativeFolder)
{
    const QString base = relativeFolder.isEmpty() ? m_folder : m_folder + u'/' + relativeFolder;
    QDirIterator it(base, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir root(m_folder);
    while (it.hasNext())
        addWatch(root.relativeFilePath(it.next()));
}

bool DirectoryWatch::waitForChanges(int timeoutMs)
{
    if (m_inotify < 0) return false;
    pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
    int rc;
    while ((rc = ::poll(fds, 2, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (rc <= 0) return false;
    if (fds[1].revents & POLLIN) {
        uint64_t n;
        (void)!::read(m_wake, &n, sizeof n);
        return false;
    }
    return (fds[0].revents & POLLIN) != 0;
}

void DirectoryWatch::interrupt()
{
    if (m_wake < 0) return;
    const uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
}

QList<DirectoryChange> DirectoryWatch::readChanges()
{
    QList<RawEvent> events;
    if (m_inotify < 0) return {};
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t pos = 0; pos < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + pos);
            pos += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_IGNORED) {
                m_folders.remove(e->wd);
                continue;
            }
            if (e->mask & IN_Q_OVERFLOW || !m_folders.contains(e->wd) || e->len == 0) continue;
            const QString folder = m_folders.value(e->wd);
            const QString name = QFile::decodeName(e->name);
            const QString relative = folder.isEmpty() ? name : folder + u'/' + name;
            if (m_subtree && (e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) {
                addWatch(relative);
                addTree(relative);
            }
            events.append({e->mask, e->cookie, relative});
        }
    }

    QList<DirectoryChange> changes;
    const auto add = [&](DirectoryChange::Action a, const QString& name) {
        const DirectoryChange c{a, name};
        if (changes.isEmpty() || !(changes.last() == c)) changes.append(c); // one write, one notice
    };
    QList<uint32_t> pairedCookies;
    for (int i = 0; i < events.size(); ++i) {
        const RawEvent& e = events[i];
        const bool named = (m_filters & ((e.mask & IN_ISDIR) ? DirName : FileName)) != 0;
        if (e.mask & IN_MOVED_FROM) {
            int to = -1;
            for (int k = i + 1; k < events.size() && to < 0; ++k)
                if ((events[k].mask & IN_MOVED_TO) && events[k].cookie == e.cookie) to = k;
            if (!named) continue;
            if (to < 0) {
                add(DirectoryChange::Removed, e.name);
            } else {
                add(DirectoryChange::RenamedOldName, e.name);
                add(DirectoryChange::RenamedNewName, events[to].name);
                pairedCookies.append(e.cookie);
            }
        } else if (e.mask & IN_MOVED_TO) {
            if (named && !pairedCookies.contains(e.cookie)) add(DirectoryChange::Added, e.name);
        } else if (e.mask & IN_CREATE) {
            if (named) add(DirectoryChange::Added, e.name);
        } else if (e.mask & IN_DELETE) {
            if (named) add(DirectoryChange::Removed, e.name);
        } else if (e.mask & (IN_MODIFY | IN_ATTRIB | IN_ACCESS)) {
            add(DirectoryChange::Modified, e.name);
        }
    }
    return changes;
}
