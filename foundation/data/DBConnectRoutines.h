#pragma once

#include <QString>

// Rules of the database connection that other units share: version numbers, database names, the
// client library of a database file and the role number of an SQL role.

// The text is split at "."; for each of the first n parts (n = 2, 3, 4) the result is multiplied by
// 1000 (by 100 for VersionToInt4) and the trimmed part, read as an integer, is added; missing parts
// count 0. "3.8.0" gives 3008000 with VersionToInt3, "2" gives 2000000. A part that is not a number
// raises EConvertError.
int VersionToInt2(const QString& text);
int VersionToInt3(const QString& text);
int VersionToInt4(const QString& text);

// Server + "/" + Port + ":" + Path with a port; Server + ":" + Path with a server; else Path.
QString BuildDatabaseName(const QString& server, const QString& port, const QString& path);

// True when the upper-case name contains ".FB3".
bool IsFirebird3Database(const QString& name);
// "fb3client.dll" for such a name, else "fbclient.dll" (the names the installations know the client
// libraries by; see ClientLibraryFile).
QString GetClientLibraryName(const QString& name);

// The client library names a connection chooses among, by the database file's extension.
struct TClientLibraryNames
{
    QString InterbaseDLL = QStringLiteral("gds32.dll");
    QString FirebirdDLL = QStringLiteral("fbclient.dll");
    QString FB30DLL = QStringLiteral("fb3client.dll");
    QString FB50DLL = QStringLiteral("fb5client.dll");
};
// On the lower-case name: ".fdb" → FirebirdDLL, ".fb3" → FB30DLL, ".fb5" → FB50DLL, ".fb" →
// FirebirdDLL, anything else → InterbaseDLL.
QString ChooseClientLibrary(const QString& databaseName, const TClientLibraryNames& names = {});
// The library file that serves a chosen name. Linux has one Firebird client library, and the programs
// are linked against it, so every name maps to it.
QString ClientLibraryFile(const QString& libraryName);

// The name the connection opens: a name containing "LOCAL/" (case-sensitive) and a ":" loses
// everything up to and including the first ":" ("LOCAL/3050:/data/Ruvexa.fb3" opens
// "/data/Ruvexa.fb3" without a server).
QString LocalConnectionName(const QString& databaseName);

// 1 for "ROLLE_MEISTER", 2 for "ROLLE_LAPTOP", 3 for "ROLLE_GESELLE" and "ROLLE_TECHNIK", 0 otherwise;
// without regard to case.
int RoleNumberFromName(const QString& role);
