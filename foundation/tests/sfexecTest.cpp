/*
 * Runs real programs, mostly small shell scripts written into a temporary folder, and checks how
 * the component reports their start, end and parameters. The scripts answer through exit codes and
 * through files beside them, which the tests read back. The last test needs no program: it quotes
 * argument lists and splits them again with QProcess.
 */
#include "foundation/system/sfexec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class AppExecTest : public ::testing::Test
{
protected:
    // Each test gets its own fixture and so its own folder, which is deleted with its files
    // afterwards.
    QTemporaryDir dir;

    QString script(const QString& name, const QByteArray& body, bool executable = true)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        // Without this step the file lacks the right to run, which the "nichtausfuehrbar" row
        // relies on.
        if (executable) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QByteArray fileText(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

struct ExecRun
{
    const char* what;
    QString program; // relative to the folder unless it holds no "/" and is no file there
    QString parameters;
    bool wait;
    // -1 stands for a successful start; the other values tell why it failed.
    int resultCode;
    // A failed start or a run without waiting keeps the code of the run before.
    quint32 exitCodeAfter;
    bool signalled;
};

// One component through every row: ExitCode is never reset between runs.
TEST_F(AppExecTest, ResultAndExitCodeFollowTheStart)
{
    script("drei", "exit 3\n");
    // Exit code 9 would show that empty parameters arrived as one empty argument instead of none.
    script("leer", "[ $# -eq 0 ] || exit 9\nexit 0\n");
    script("nichtausfuehrbar", "exit 0\n", false);
    // The loop gives up after 600 steps of 0.1 seconds, about a minute, so a failed test leaves no
    // script running for good.
    script("warten", "touch \"$0.gestartet\"\n"
                     "i=0; while [ ! -e \"$0.weiter\" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                     "touch \"$0.beendet\"\nexit 7\n");
    // The order matters: the third row brings the code back from 0 to 3, and the next four rows
    // expect that 3.
    const ExecRun runs[] = {
        {"exit code 3, waited", "drei", "", true, -1, 3, true},
        {"empty parameters", "leer", "", true, -1, 0, true},
        {"exit code 3 again", "drei", "x", true, -1, 3, true},
        {"without waiting the old exit code stays", "warten", "", false, -1, 3, true},
        {"a missing program", "fehlt", "", true, 2, 3, false},
        {"a missing folder", "kein/ordner/prog", "", true, 3, 3, false},
        {"a file that may not run", "nichtausfuehrbar", "", true, 5, 3, false},
        {"a program on the search path", "sh", "-c \"exit 5\"", true, -1, 5, true},
        {"an empty program name", "", "", true, 2, 5, false},
    };

    TsfAppExec exec;
    QStringList events;
    // Both callbacks and the signal write to one list, so comparing it also checks their order.
    exec.BeforeExecute = [&](QObject* sender) { events << (sender == &exec ? "vor" : "?"); };
    exec.AfterExecute = [&](QObject* sender) { events << (sender == &exec ? "nach" : "?"); };
    QObject::connect(&exec, &TsfAppExec::Executed,
                     [&](quint32 code) { events << QStringLiteral("beendet %1").arg(code); });
    for (const ExecRun& run : runs) {
        SCOPED_TRACE(run.what);
        events.clear();
        // Only "sh" and the empty name are passed on as they are; the rest become paths in the
        // temporary folder.
        const bool local = !run.program.isEmpty() && (run.program.contains(u'/') || run.program != "sh");
        exec.ApplicationName = local ? dir.filePath(run.program) : run.program;
        exec.Parameters = run.parameters;
        exec.Wait = run.wait;
        exec.Execute();
        EXPECT_EQ(exec.ResultCode, run.resultCode);
        EXPECT_EQ(exec.ExitCode, run.exitCodeAfter);
        QStringList expected{"vor"};
        // The signal also comes without waiting and then carries the old code, here 3. After a
        // failed start it is left out, but "nach" still follows.
        if (run.signalled) expected << QStringLiteral("beendet %1").arg(run.exitCodeAfter);
        expected << "nach";
        EXPECT_EQ(events, expected);
        if (!run.wait) {
            // Execute came back while the program still waits for the go-ahead.
            for (int i = 0; i < 600 && !QFile::exists(dir.filePath("warten.gestartet")); ++i)
                QThread::msleep(100);
            EXPECT_TRUE(QFile::exists(dir.filePath("warten.gestartet")));
            // Had Execute waited, the script would have run out of time and left this file behind.
            EXPECT_FALSE(QFile::exists(dir.filePath("warten.beendet")));
            QFile go(dir.filePath("warten.weiter"));
            EXPECT_TRUE(go.open(QIODevice::WriteOnly));
            go.close();
            // Waiting for the end keeps the folder from being deleted while the script still
            // writes to it.
            for (int i = 0; i < 600 && !QFile::exists(dir.filePath("warten.beendet")); ++i)
                QThread::msleep(100);
        }
    }
}

TEST_F(AppExecTest, ParametersReachTheProgramAsAVectorWithoutAShell)
{
    const QString echo = script("args", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.txt\"\n");
    // Double quotes group words and single quotes do not; three double quotes inside a quoted part
    // give one. Shell characters arrive as plain text.
    struct Case
    {
        QString parameters;
        QByteArray received;
    } cases[] = {
        {"\"C:\\Daten\\Kunde A.xml\" /s", "C:\\Daten\\Kunde A.xml\n/s\n"},
        {"a   b", "a\nb\n"},
        {"'nicht gruppiert' $(id) ; `id` | x", "'nicht\ngruppiert'\n$(id)\n;\n`id`\n|\nx\n"},
        {"\"ein \"\"\"Zitat\"\"\" drin\"", "ein \"Zitat\" drin\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.toStdString());
        TsfAppExec exec;
        // The quotes around the path must come off before the start, or the program would not be
        // found.
        exec.ApplicationName = u'"' + echo + u'"';
        exec.Parameters = c.parameters;
        exec.Execute();
        EXPECT_EQ(exec.ResultCode, -1);
        EXPECT_EQ(fileText("args.txt"), c.received);
    }
}

TEST(QuoteCommandParameters, SplitsBackIntoTheSameArguments)
{
    const QList<QStringList> cases = {
        {"-b", "/daten/Kunde A.fdb", "x;y.fbk"},
        {"\"", "\"\"", "a\"b", "\"b", "b\"", "a\" b", "  "},
        {"(CHANGES|LOG_ACTIVITIES)", "$HOME", "a\tb"},
        {},
    };
    for (const QStringList& arguments : cases)
        EXPECT_EQ(QProcess::splitCommand(QuoteCommandParameters(arguments)), arguments)
            << QuoteCommandParameters(arguments).toStdString();
    // An empty argument is lost on the way, so it cannot serve as a placeholder.
    EXPECT_EQ(QProcess::splitCommand(QuoteCommandParameters({"a", "", "b"})), QStringList({"a", "b"}));
}

} // namespace
