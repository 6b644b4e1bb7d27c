#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// File and path routines of the helper module. Paths are native ("/"); the name routines also accept
// a backslash as separator, for names that come from Windows-era data.

QString StripFileExt(const QString& name); // text before the first "."
QString GetFileExt(const QString& name);   // from the first "." on, dot included
QString GetFileNamePart(const QString& path);
// The folder of the running program with a trailing separator. `SetProgramPath` replaces it (tools and
// tests that run from elsewhere); an empty text restores the real one.
QString GetProgramPath();
void SetProgramPath(const QString& folder);
bool IsWordDocument(const QString& fileName);

// Linux has no sharing modes; a file counts as held by another program when it cannot be opened, when
// another process holds a lock on it, or when the office suite's lock file ".~lock.<name>#" lies beside it.
bool IsFileLocked(const QString& fileName); // false for a missing file
bool IsFileInUse(const QString& fileName);  // true for a missing file

struct TNewestFile
{
    QString FileName;   // folder + name; empty when nothing matched
    QDateTime FileDate; // last write time; null when nothing matched
};
// The file matching folder + mask (wildcards, letters without regard to case) with the latest write time;
// with equal times the first in name order wins. Folders are skipped, and so is a file whose name
// `accept` (when given) refuses.
TNewestFile FindNewestFile(const QString& folder, const QString& mask,
                           const std::function<bool(const QString& fileName)>& accept = {});
// Moves every matching file written before the time to the trash; a failing file is skipped.
void DeleteFilesOlderThan(const QString& folder, const QString& mask, const QDateTime& before);

// From the first line holding "ProjectID", the text between ">{" and "}<"; empty when none.
QString GetProjectID(const QString& fileName);
// Creates or replaces the file with the text in Windows-1252 (written under a temporary name and then
// renamed). Raises ERuVexaError when the file cannot be written. Returns 0.
int SaveTextToFile(const QString& text, const QString& fileName);
// "-1" for a missing file; the version of a Windows program file ("1.2.3.4") or of a Linux program the
// build stamped (ElfFileVersion); empty for any other file.
QString GetFileVersionText(const QString& fileName);
// The version stamp of an ELF program file's contents; empty when there is none.
QString ElfFileVersion(const QByteArray& data);

// Splits a database connection name into server, port and path:
// "srv/3050:C:\db\x.fdb", "srv:/daten/x.fdb" (one colon that is no drive letter), "\\srv\C:\db\x.fdb",
// or a plain path (empty server).
void SplitDatabaseName(const QString& name, QString& server, QString& port, QString& path);
