#pragma once

#include <QString>

// The maker's companion task server "RuvexaTaskSrv": the two things the programs of the system do with
// it. Both are quiet when no task server is installed or running: it is an optional companion, and its
// absence must never stop a start or a database update.
namespace TaskServer {

// The task server's program file in the application folder ("RuvexaTaskSrv", with or without ".exe");
// empty when it is not there.
QString ProgramFile();

// Opens the task server's program without parameters, once per start of the main program; whether it
// already runs is for the task server to decide. Without a program file nothing happens (false); a
// file that cannot be started shows the shell's message (false).
bool Start();

// The notice before database update scripts run: "RuvexaMessage" with 57 and the configuration index,
// sent to the listening task server, waiting until it took it. False when none listens (no error).
bool NotifyDatabaseUpdate(int ConfigIndex);

// The title the task server listens under and the registered message it understands.
inline constexpr const char* kWindowTitle = "RuvexaTaskSrv";
inline constexpr const char* kMessageName = "RuvexaMessage";
inline constexpr int kDatabaseUpdateNotice = 57;

} // namespace TaskServer
