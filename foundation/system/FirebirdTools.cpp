/*
 * Builds tool paths from registry values and starts the tools. The folder functions pass their
 * value through withSeparator(), so a tool name can simply be appended. RunGbak() and RunOwnGbak()
 * differ only in the path they hand to RunProgramMinimized(), which waits and judges the outcome,
 * while StartProgramMinimized() reports nothing to its caller.
 */
#include "foundation/system/FirebirdTools.h"

#include "foundation/system/sfexec.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>

namespace {

QString machineValue(const char* key, const char* name)
{
    return QString::fromStdString(Registry::readString(RegistryRoot::LocalMachine, key, name, "")).trimmed();
}

QString withSeparator(QString folder)
{
    folder.replace(u'\\', u'/');
    // An empty folder stays empty: a "/" here would hide from the callers that no folder is set.
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

bool isExecutableFile(const QString& program)
{
    const QFileInfo info(program);
    // The path must be absolute, so a bare name such as "gbak" is refused instead of being looked
    // up in the working directory.
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

} // namespace

QString GetGbakSchedulerExe()
{
    return machineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\GBAKSchd.exe", "");
}

QString GetGbakSchedulerDir()
{
    const QString exe = GetGbakSchedulerExe();
    // Separators are turned first, because QFileInfo on Linux does not split at a backslash:
    // "C:\fb\GBAKSchd.exe" gives "C:/fb/".
    return exe.isEmpty() ? QString() : withSeparator(QFileInfo(QString(exe).replace(u'\\', u'/')).path());
}

QString GetOwnFirebirdDir()
{
    return withSeparator(machineValue("SOFTWARE\\Ruvexa\\", "FirebirdDir"));
}

QString GetFirebirdInstanceDir()
{
    const QString dir =
        machineValue("SOFTWARE\\Firebird Project\\Firebird Server\\Instances", "DefaultInstance");
    // Never empty, so GetGbakExe() gives "/usr/bin/gbak" when the registry names no instance.
    return withSeparator(dir.isEmpty() ? QStringLiteral("/usr/") : dir);
}

QString GetGbakExe()
{
    return GetFirebirdInstanceDir() + QStringLiteral("bin/gbak");
}
QString GetGfixExe()
{
    return GetFirebirdInstanceDir() + QStringLiteral("bin/gfix");
}

QString GetOwnGbakExe()
{
    const QString dir = GetOwnFirebirdDir();
    return dir.isEmpty() ? GetGbakExe() : dir + QStringLiteral("gbak");
}

QString GetOwnGfixExe()
{
    const QString dir = GetOwnFirebirdDir();
    return dir.isEmpty() ? GetGfixExe() : dir + QStringLiteral("gfix");
}

bool RunGbak(const QStringList& Parameters, const QStringList& Environment)
{
    return RunProgramMinimized(GetGbakExe(), Parameters, Environment);
}
bool RunOwnGbak(const QStringList& Parameters, const QStringList& Environment)
{
    return RunProgramMinimized(GetOwnGbakExe(), Parameters, Environment);
}

bool RunProgramMinimized(const QString& Program, const QStringList& Parameters, const QStringList& Environment)
{
    if (!isExecutableFile(Program)) return false;
    TsfAppExec exec;
    exec.ApplicationName = Program;
    exec.Parameters = QuoteCommandParameters(Parameters);
    exec.ShowType = TsfShowType::sstMinimize;
    // The exit code tested below is known only once the program has ended.
    exec.Wait = true;
    exec.Environment = Environment;
    exec.Execute();
    // A fresh component keeps ExitCode 0 when the start failed: only a started run counts.
    return exec.ResultCode == -1 && exec.ExitCode == 0;
}

void StartProgramMinimized(const QString& Program, const QStringList& Parameters)
{
    if (!isExecutableFile(Program)) return;
    Shell::backend().startDetached(Program, Parameters, QString());
}
