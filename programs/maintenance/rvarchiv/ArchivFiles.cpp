/*
 * Builds an archive's file name, turns a byte count into the text, colour and start permission the
 * window shows, recognises installations without a separate findings database, and moves the
 * database file. The functions share no state. The name built here is stored in the archive row
 * and also used as the target of the move, so it must come out the same for the same inputs.
 */
#include "programs/maintenance/rvarchiv/ArchivFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ArchiveFileName(const QString& folder, int number, const QString& findingsDatabase)
{
    QString base = folder;
    // Folder "D:/Archiv" with number 5 gives "D:/Archiv/Archiv_5.fdb"; an empty folder gets no
    // separator and leaves the bare file name.
    if (!base.isEmpty() && !base.endsWith(u'/') && !base.endsWith(u'\\')) base += u'/';
    const bool firebird3 = findingsDatabase.contains(QStringLiteral(".FB3"));
    return base + QStringLiteral("Archiv_") + QString::number(number) +
           (firebird3 ? QStringLiteral(".fb3") : QStringLiteral(".fdb"));
}

ArchiveSizeAdvice AdviceForSize(qint64 bytes)
{
    ArchiveSizeAdvice advice;
    advice.megabytes = double(bytes) / 1000000.0;
    // "%.2f" with the decimal comma of the German formats, no thousands separator.
    advice.sizeText = QString::number(advice.megabytes, 'f', 2).replace(u'.', u',') + QStringLiteral(" MB");
    // A missing file arrives as 0 bytes and ends here with the default colour. The limits 2000 and
    // 6000 belong to the higher step: 2,000,000,000 bytes are 2000 and already take the second
    // advice.
    if (advice.megabytes <= 0.0001) {
        advice.statusText = QStringLiteral("(Befunddatenbank konnte nicht analysiert werden !)");
    } else if (advice.megabytes < 2000) {
        advice.statusText = QStringLiteral("(Archivierung nicht notwendig!)");
        advice.colour = QColor(255, 0, 0);
    } else if (advice.megabytes < 6000) {
        advice.statusText = QStringLiteral("(Archivierung ev. sinnvoll!)");
        advice.colour = QColor(255, 128, 0);
    } else {
        advice.statusText = QStringLiteral("(Archivierung DRINGEND erforderlich!)");
        advice.colour = QColor(0, 128, 0);
    }
    advice.canStart = advice.megabytes > 0;
    return advice;
}

bool FindingsInMainDatabase(const QString& findingsDatabase, const QString& mainDatabase)
{
    const QString findings = findingsDatabase.trimmed();
    if (findings.isEmpty() || findings == QLatin1String("*")) return true;
    return findings.compare(mainDatabase.trimmed(), Qt::CaseInsensitive) == 0;
}

QString FindingsInMainDatabaseText()
{
    return QStringLiteral("Diese Installation speichert ihre Befunde in der Hauptdatenbank. "
                          "Es gibt keine eigene Befunddatenbank und nichts zu archivieren.");
}

bool MoveDatabaseFile(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from) || QFileInfo::exists(to)) return false;
    if (QFile::rename(from, to)) return QFileInfo::exists(to);
    // Another file system: the archive is complete under its own name before the original goes.
    const QString temporary = to + QStringLiteral(".tmp");
    // QFile::copy does not overwrite, so a leftover from an interrupted run would block the copy.
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary)) {
        QFile::remove(temporary);
        return false;
    }
    if (!QFile::rename(temporary, to)) {
        QFile::remove(temporary);
        return false;
    }
    if (!QFile::remove(from)) {
        // The original cannot go: no second copy of the findings is left behind as the archive.
        QFile::remove(to);
        return false;
    }
    return true;
}
