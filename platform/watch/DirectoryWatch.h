#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One change in a watched folder. The actions and their numbers are those of the Windows change
// records: 0 added, 1 removed, 2 modified, 3 renamed from (old name), 4 renamed to (new name). The name
// is relative to the watched folder ("sub/file.txt" when sub-folders are watched).
struct DirectoryChange
{
    enum Action
    {
        Added = 0,
        Removed = 1,
        Modified = 2,
        RenamedOldName = 3,
        RenamedNewName = 4
    };
    Action action;
    QString fileName;
    bool operator==(const DirectoryChange&) const = default;
};

// Watching a folder for changes, on inotify. A worker thread waits in `waitForChanges` and takes the
// waiting changes with `readChanges`; `interrupt` wakes it without changes (as an empty completion does
// on Windows). A rename inside the watched tree gives the old and the new name one after the other; a
// file moved out of the tree counts as removed, one moved in as added. When the system's queue
// overflows, the changes lost there are not reported.
class DirectoryWatch
{
public:
    // What to watch, as the Windows change filter names it.
    enum Filter
    {
        FileName = 0x01,   // files created, deleted, renamed
        DirName = 0x02,    // folders created, deleted, renamed
        Attributes = 0x04, // attributes (mode, owner, time stamps set)
        Size = 0x08,       // contents written
        LastWrite = 0x10,  // contents written
        LastAccess = 0x20, // contents read
        Creation = 0x40,   // time stamps set (Linux keeps no creation time)
        Security = 0x80,   // mode and owner
    };

    DirectoryWatch();
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Starts watching; false with a German text in `error` when the folder does not exist ("Verzeichnis
    // wurde nicht gefunden") or the system refuses the watch ("Interner Fehler bei " and the refusing
    // system call in double quotes).
    bool open(const QString& folder, bool watchSubtree, int filters, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_inotify >= 0; }
    QString folder() const { return m_folder; }

    // Blocks until changes wait (true) or `interrupt` is called or the time runs out (false).
    bool waitForChanges(int timeoutMs = -1);
    void interrupt();
    // The changes waiting now, in order; never blocks.
    QList<DirectoryChange> readChanges();

private:
    void addWatch(const QString& relativeFolder);
    void addTree(const QString& relativeFolder);
    unsigned int watchMask() const;

    int m_inotify = -1;
    int m_wake = -1;
    QString m_folder;
    bool m_subtree = false;
    int m_filters = 0;
    QHash<int, QString> m_folders; // watch descriptor -> folder relative to the watched one
};
