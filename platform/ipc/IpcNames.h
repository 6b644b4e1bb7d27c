#pragma once

#include <QString>

// Where the local stand-ins of named Windows objects live: the user's runtime folder
// ($XDG_RUNTIME_DIR, else a private folder in the temp folder), so that their scope is the user's
// session as that of a Windows named object without "Global\" is.
namespace IpcNames {

QString runtimeFolder();
// A file name for a named object of a kind ("mutex", "pipe", "window"); characters that cannot stand in
// a file name are replaced, very long names are shortened by a hash so the path fits a socket address.
QString objectPath(const QString& kind, const QString& name);

} // namespace IpcNames
