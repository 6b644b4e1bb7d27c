#pragma once

#include <QList>
#include <QString>
#include <functional>

// Replaces the files of one update package whole or not at all.
//
// The new files lie unpacked in a staging folder on the target's file system. Before the first target
// changes, a journal naming every target, its rollback copy and whether it existed is written under a
// temporary name, flushed and renamed into place. Each existing target is then copied to its rollback
// copy (itself written under a temporary name) and the staged file renamed over it, which replaces it
// in one step. A failure renames the rollback copies back and removes the targets that did not exist
// before; a process that dies on the way leaves the journal, from which Recover does the same at the
// next start.
class TInstallJournal
{
public:
    struct Entry
    {
        QString Target; // where the file belongs
        QString Staged; // the unpacked new file
    };

    // Asked before a target is touched (in-use check, dated backup); false fails the package.
    using BeforeReplace = std::function<bool(const QString& Target)>;

    explicit TInstallJournal(const QString& journalFile);

    // Puts every staged file in place; on false every target is as before. The staging folder and the
    // journal are removed either way.
    bool Commit(const QList<Entry>& entries, const QString& stagingFolder, const BeforeReplace& before);

    // Rolls back what an ended process left half done. False when there was no journal or its process
    // still runs (then nothing is touched).
    static bool Recover(const QString& journalFile);

    // Called after each replaced target with their count (lets a test end the process half-way).
    std::function<void(int Replaced)> AfterReplace;

    static QString RollbackName(const QString& target);

private:
    QString m_journal;
};
