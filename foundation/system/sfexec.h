#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// How the started program's first window is shown. Linux gives a starting program no such request:
// a console tool (gbak) has no window at all and a desktop program places its window itself, so the
// value is kept for the callers but changes nothing.
enum class TsfShowType
{
    sstHide,
    sstMinimize,
    sstRestore,
    sstShow,
    sstShowMaximized,
    sstShowMinimized,
    sstShowMinNoActive,
    sstShowNA,
    sstShowNoActivate,
    sstShowNormal
};

// Starts an outside program, optionally waits for its end and hands back its exit code.
//
// `Parameters` is split into an argument vector by the rules of QProcess::splitCommand (blanks part
// arguments, double quotes group, three double quotes stand for one) and handed to the program
// directly: no shell ever reads it. `ApplicationName` is a path or a program name found on the
// search path (PATH); double quotes around it are dropped.
//
// After a run, `ResultCode` is -1 when the program was started, else the Windows error code of the
// failed start: 2 the program file does not exist, 3 its folder does not exist, 5 it may not be run,
// 193 it exists but cannot be started. A failed start leaves `ExitCode` as it was, and so does a run
// without waiting: `ExitCode` is never reset, so whoever must know whether the program ran tests
// `ResultCode` first.
class TsfAppExec : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TsfAppExec)

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    static constexpr int ErrorFileNotFound = 2;
    static constexpr int ErrorPathNotFound = 3;
    static constexpr int ErrorAccessDenied = 5;
    static constexpr int ErrorBadExeFormat = 193;

    explicit TsfAppExec(QObject* owner = nullptr);

    QString ApplicationName;
    QString Parameters;
    TsfShowType ShowType = TsfShowType::sstShowNormal;
    bool Wait = true;
    int ResultCode = 0;
    quint32 ExitCode = 0;
    // "NAME=value" entries the program gets besides the caller's environment, for a waited run (a run
    // without waiting starts with the caller's environment as it is). Secrets a tool must receive
    // (a database password) travel here: the arguments of a process are visible to every user.
    QStringList Environment;
    // Fired first and last thing in Execute, also when the start failed.
    TNotifyEvent BeforeExecute;
    TNotifyEvent AfterExecute;

    // Runs the program once with the current properties; the outcome is in ResultCode and ExitCode.
    void Execute();

signals:
    // After every run whose program was started, with ExitCode (unchanged by a run without waiting).
    void Executed(quint32 exitCode);
};

// A parameter text that Execute splits back into exactly these arguments (each in double quotes,
// a double quote inside as three). Empty arguments cannot be expressed and are left out.
QString QuoteCommandParameters(const QStringList& arguments);
