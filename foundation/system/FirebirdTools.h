#pragma once

#include <QString>
#include <QStringList>

// Where the Firebird command-line tools and the GBAK scheduler are, and running them. The places come
// from the machine registry as the installation writes them:
//   "SOFTWARE\Firebird Project\Firebird Server\Instances", value "DefaultInstance": the Firebird
//       server's folder, whose "bin/" holds gbak and gfix; "/usr/" (the Debian packages) when missing;
//   "SOFTWARE\Ruvexa\", value "FirebirdDir": the program's own Firebird folder holding gbak and gfix;
//   "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\GBAKSchd.exe", default value: the scheduler.
// Folders come with a trailing "/". Programs get their parameters as an argument vector, never as a
// command line, and only an existing executable file is started.

QString GetGbakSchedulerExe();
QString GetGbakSchedulerDir();
QString GetOwnFirebirdDir();
QString GetFirebirdInstanceDir();

// The tools of the server instance ("bin/gbak", "bin/gfix" in the instance folder) and the program's
// own ones ("gbak", "gfix" in the own folder; the instance's when no own folder is set).
QString GetGbakExe();
QString GetGfixExe();
QString GetOwnGbakExe();
QString GetOwnGfixExe();

// Runs the instance's (the own) gbak and waits; true only when it started and ended with exit code 0.
// A missing program gives false, so that the backup counts as failed. `Environment` ("NAME=value")
// reaches gbak beside the caller's environment: ISC_USER and ISC_PASSWORD give it the login without
// showing the password in the process list.
bool RunGbak(const QStringList& Parameters, const QStringList& Environment = {});
bool RunOwnGbak(const QStringList& Parameters, const QStringList& Environment = {});
// Starts the program minimised (a console tool has no window) through TsfAppExec and waits for its
// end; true when it started and its exit code is 0.
bool RunProgramMinimized(const QString& Program, const QStringList& Parameters,
                         const QStringList& Environment = {});
// The same start without waiting.
void StartProgramMinimized(const QString& Program, const QStringList& Parameters);
