#pragma once

#include <QColor>
#include <QString>

// The file side of archiving the findings database: the archive's file name, the advice by the size
// of the findings database and the move of the database file into the archive folder.

// folder (with or without a trailing separator) + "Archiv_" + number + ".fb3" when the findings
// database string contains ".FB3", else ".fdb".
QString ArchiveFileName(const QString& folder, int number, const QString& findingsDatabase);

// The advice by the size of the findings database in bytes (megabytes of 10^6 bytes).
struct ArchiveSizeAdvice
{
    double megabytes = 0;
    QString sizeText;   // "%.2f MB" with a decimal comma
    QString statusText; // the label's text
    QColor colour;      // the label's colour (invalid: the default)
    bool canStart = false;
};
ArchiveSizeAdvice AdviceForSize(qint64 bytes);

// Moves the findings database file to the archive file; false, with the file where it was, when that
// is not possible. Within one file system a rename; across file systems a copy to a temporary name in
// the archive folder, a rename and then the removal of the original. An existing archive file is never
// replaced.
bool MoveDatabaseFile(const QString& from, const QString& to);

// Whether the installation keeps its documents in the main database: no findings database of its own
// ("*", the settings' mark of a key the ini does not give, or nothing) or the main database's own name.
// There is then no file to archive.
bool FindingsInMainDatabase(const QString& findingsDatabase, const QString& mainDatabase);
// What the window says instead of the size advice then.
QString FindingsInMainDatabaseText();
