#include "programs/rvliveupdate/InstallJournal.h"

#include "admin/DatenCheckUpdatesBasis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

struct JournalLine
{
    QString target;
    QString rollback;
    bool existed = false;
};

// rename(2) replaces an existing target in one step; QFile::rename refuses to.
bool replaceFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A rollback copy is complete or absent: a half-written one would be put back over an intact target.
bool copyWhole(const QString& from, const QString& to)
{
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part)) return false;
    if (!replaceFile(part, to)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

void undo(const QList<JournalLine>& lines)
{
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QFile::remove(it->rollback + QStringLiteral(".part"));
        if (it->existed) {
            // Without a rollback copy the target was never touched.
            if (QFileInfo::exists(it->rollback)) replaceFile(it->rollback, it->target);
        } else {
            QFile::remove(it->target);
        }
    }
}

} // namespace

TInstallJournal::TInstallJournal(const QString& journalFile) : m_journal(journalFile) {}

QString TInstallJournal::RollbackName(const QString& target)
{
    return target + QStringLiteral(".rvlu-alt");
}

bool TInstallJournal::Commit(const QList<Entry>& entries, const QString& stagingFolder,
                             const BeforeReplace& before)
{
    QList<JournalLine> lines;
    for (const Entry& e : entries)
        lines.append({e.Target, RollbackName(e.Target), QFileInfo::exists(e.Target)});

    {
        QDir().mkpath(QFileInfo(m_journal).absolutePath());
        QSaveFile journal(m_journal);
        if (!journal.open(QIODevice::WriteOnly)) {
            QDir(stagingFolder).removeRecursively();
            return false;
        }
        QByteArray text = "PID\t" + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        text += "STAGING\t" + stagingFolder.toUtf8() + '\n';
        for (const JournalLine& l : lines)
            text += (l.existed ? "OLD\t" : "NEW\t") + l.target.toUtf8() + '\t' + l.rollback.toUtf8() + '\n';
        journal.write(text);
        if (!journal.commit()) {
            QDir(stagingFolder).removeRecursively();
            return false;
        }
    }

    bool ok = true;
    for (int i = 0; i < lines.size() && ok; ++i) {
        const JournalLine& l = lines[i];
        ok = (!before || before(l.target)) && (!l.existed || copyWhole(l.target, l.rollback));
        if (ok) {
            QDir().mkpath(QFileInfo(l.target).absolutePath());
            ok = replaceFile(entries[i].Staged, l.target);
        }
        if (ok && AfterReplace) AfterReplace(i + 1);
    }
    if (ok) {
        // Removing the journal is the moment the package counts as in place; a rollback copy left by a
        // crash after it is only a stray file.
        QFile::remove(m_journal);
        for (const JournalLine& l : lines)
            QFile::remove(l.rollback);
    } else {
        // Undoing twice does no harm: a crash in the middle is undone again from the journal.
        undo(lines);
        QFile::remove(m_journal);
    }
    QDir(stagingFolder).removeRecursively();
    return ok;
}

bool TInstallJournal::Recover(const QString& journalFile)
{
    QFile file(journalFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QList<JournalLine> lines;
    QString staging;
    qint64 pid = 0;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).chopped(1).split(u'\t');
        if (f.value(0) == QLatin1String("PID"))
            pid = f.value(1).toLongLong();
        else if (f.value(0) == QLatin1String("STAGING"))
            staging = f.value(1);
        else if (f.size() == 3)
            lines.append({f[1], f[2], f[0] == QLatin1String("OLD")});
    }
    file.close();
    // Our own id in an old journal was another process's before: this one commits nothing yet.
    if (pid != QCoreApplication::applicationPid() && TDMCheckUpdatesBasis::ProcessRuns(pid)) return false;
    undo(lines);
    if (!staging.isEmpty()) QDir(staging).removeRecursively();
    QFile::remove(journalFile);
    return true;
}
