/*
 * Execute turns a program name and a parameter text into a start, with or without waiting, and
 * translates the platform's status into a Windows error number. QuoteCommandParameters builds the
 * parameter text that Execute takes apart again.
 */
#include "foundation/system/sfexec.h"

#include "platform/shell/Shell.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

int windowsErrorOf(ShellStatus status)
{
    switch (status) {
    case ShellStatus::Ok:
        return -1;
    case ShellStatus::FileNotFound:
        return TsfAppExec::ErrorFileNotFound;
    case ShellStatus::PathNotFound:
        return TsfAppExec::ErrorPathNotFound;
    case ShellStatus::AccessDenied:
        return TsfAppExec::ErrorAccessDenied;
    case ShellStatus::NoAssociation:
    case ShellStatus::Failed:
        break;
    }
    return TsfAppExec::ErrorBadExeFormat;
}

QString programPath(QString name)
{
    name = name.trimmed();
    // A lone double quote both starts and ends the text, so the length test keeps it from counting
    // as a pair.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
    if (name.isEmpty() || name.contains(u'/')) return name;
    // A bare name is looked up as Windows does on its search path; not found it stays as it is, so
    // the start fails with "file not found".
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

} // namespace

TsfAppExec::TsfAppExec(QObject* owner) : QObject(owner) {}

void TsfAppExec::Execute()
{
    // Runs before the properties are read, so the handler can still change the program, the
    // parameters or Wait.
    if (BeforeExecute) BeforeExecute(this);
    const QString program = programPath(ApplicationName);
    const QStringList arguments = QProcess::splitCommand(Parameters);
    ShellStatus status = ShellStatus::FileNotFound;
    if (program.isEmpty()) {
        status = ShellStatus::FileNotFound;
    } else if (Wait) {
        int code = -1;
        status = Shell::runAndWait(program, arguments, QString(), code, Environment);
        // The unsigned type wraps negative codes: -1 is kept as 4294967295.
        if (status == ShellStatus::Ok) ExitCode = static_cast<quint32>(code);
    } else {
        status = Shell::start(program, arguments);
    }
    // Set before the signal and AfterExecute, so that both see the outcome of this run.
    ResultCode = windowsErrorOf(status);
    if (status == ShellStatus::Ok) emit Executed(ExitCode);
    if (AfterExecute) AfterExecute(this);
}

QString QuoteCommandParameters(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) continue;
        QString text = argument;
        // The text 5" becomes 5""" and, with the outer quotes, "5"""".
        text.replace(QLatin1String("\""), QLatin1String("\"\"\""));
        quoted << u'"' + text + u'"';
    }
    return quoted.join(u' ');
}
