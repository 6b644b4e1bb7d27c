// The interpreter on three loop programs (arithmetic, calls, string building) and on a million
// one-character appends, beside python3 and Free Pascal running the same programs (bench/script/).
// Figures are processor seconds, so that other work on the machine moves them less: the interpreter's
// own thread, and each other program's process less the same process at N = 0 (its start and set-up).
// The three take turns round by round, and each ratio is the median of the rounds' ratios. Every
// program prints its result, and the three must agree: a difference fails the run.
#include "bench/BenchSize.h"
#include "platform/core/BuildPaths.h"
#include "platform/script/Script.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Runs the same loop programs in the script interpreter, in python3 and as Free Pascal binaries,
// and compares their processor time and output. For each program main reads the Pascal source,
// compiles it once with fpc, then lets the three take turns for several rounds. The interpreter
// runs in this process with output caught in a list; the others are child processes whose output
// goes to one shared file, read back before the next child starts. A missing python3 or fpc only
// leaves its columns empty, while a failed run or differing output makes the exit code 1.
extern char** environ;

namespace {

struct LoopProgram
{
    // Stem of the .pas and .py sources and label of the printed row.
    const char* name;
    int size;
};

const LoopProgram kPrograms[] = {
    {"arith", BenchSize(3000000, 1000)},
    {"calls", BenchSize(1000000, 1000)},
    {"strings", BenchSize(1000000, 1000)},
    {"append", BenchSize(1000000, 1000)},
};

// An odd count, so the median is a round that was really measured.
const int kRounds = BenchSmall() ? 1 : 5;

QString sourceFile(const char* name, const char* suffix)
{
    return ruvexa::BuildSourceDir() +
           QStringLiteral("/bench/script/%1.%2").arg(QLatin1String(name), QLatin1String(suffix));
}

// An unreadable file gives the same empty text as an empty one; main reports either as a missing
// source.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

struct Timed
{
    double seconds = 0;
    QString output;
};

// Only the difference of two readings on the same thread means anything; time spent waiting does
// not count.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The size goes in as a constant put before the source, for example "const N = 1000;", so the
// source file must have no program header of its own. Compiling is part of the measured time, and
// no run at N = 0 is taken off as for the other two. Nothing is returned on a compile or runtime
// error.
std::optional<Timed> runInterpreter(const QString& text, int size)
{
    // Declared before the environment, whose WriteLn holds a reference to it.
    QStringList lines;
    auto env = std::make_shared<script::Environment>();
    env->addFunction(QStringLiteral("procedure WriteLn(const S: String)"), [&lines](QVariantList& a) {
        lines.append(a.value(0).toString());
        return QVariant();
    });
    const double start = threadSeconds();
    script::CompileError error;
    const auto program =
        script::Program::compile(QStringLiteral("const N = %1;\n").arg(size) + text, env, &error);
    if (!program) {
        std::printf("  Übersetzungsfehler: %s\n", qPrintable(error.toString()));
        return std::nullopt;
    }
    script::Instance instance(program);
    if (!instance.execute()) {
        std::printf("  Laufzeitfehler: %s\n", qPrintable(instance.lastError().message));
        return std::nullopt;
    }
    // Braced initialisers are evaluated left to right, so the clock is read before the lines are
    // joined.
    return Timed{threadSeconds() - start, lines.join(QLatin1Char('\n'))};
}

// The processor seconds of one run of a program (user and system, as the kernel counts the finished
// child) and what it printed.
std::optional<Timed> runProcess(const QString& program, const QStringList& args, const QString& outputFile)
{
    // These arrays own the bytes argv points into, so all arguments are added before the first
    // pointer is taken.
    std::vector<QByteArray> argv8{QFile::encodeName(program)};
    for (const QString& a : args)
        argv8.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argv8)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const QByteArray out = QFile::encodeName(outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a file as standard output the child cannot block on a full pipe while the parent just
    // waits for it. O_TRUNC drops the previous run's output.
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path. It returns the error number
    // itself.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::printf("  %s ließ sich nicht starten\n", qPrintable(program));
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage would add up all children so far.
    // A child ended by a signal fails WIFEXITED and counts as an error.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("  %s endete mit einem Fehler\n", qPrintable(program));
        return std::nullopt;
    }
    const double seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Trimming removes the final line break, which the interpreter's joined lines do not have;
    // otherwise equal results would differ.
    return Timed{seconds, readText(outputFile).trimmed()};
}

// The loop's own seconds: the process at size 0 is taken off.
std::optional<Timed> runLoop(const QString& program, const QStringList& args, int size,
                             const QString& outputFile)
{
    const auto empty = runProcess(program, args + QStringList{QStringLiteral("0")}, outputFile);
    const auto full = runProcess(program, args + QStringList{QString::number(size)}, outputFile);
    if (!empty || !full) return std::nullopt;
    // 0.52 s at full size and 0.02 s at size 0 give 0.50 s. Jitter can make the empty run the
    // longer one, hence the floor of 0.
    return Timed{std::max(0.0, full->seconds - empty->seconds), full->output};
}

// Free Pascal reads N from the command line through a unit of its own, so one binary serves every size.
QString compilePascal(const QString& fpc, const QTemporaryDir& dir, const char* name)
{
    // Written for the first program and reused by the rest. A unit's initialization runs before
    // the main program, so N is set when the loop starts.
    QFile unit(dir.filePath(QStringLiteral("BenchSize.pas")));
    if (!unit.exists()) {
        if (!unit.open(QIODevice::WriteOnly)) return {};
        unit.write("unit BenchSize;\n{$mode delphiunicode}\ninterface\nvar N: Integer;\n"
                   "implementation\nuses SysUtils;\ninitialization\n  N := StrToInt(ParamStr(1));\nend.\n");
        unit.close();
    }
    const QString base = QStringLiteral("loop_%1").arg(QLatin1String(name));
    QFile f(dir.filePath(base + QStringLiteral(".pas")));
    if (!f.open(QIODevice::WriteOnly)) return {};
    // Supplies the header the source lacks; N comes from the unit here instead of a constant.
    f.write("program " + base.toUtf8() +
            "; {$mode delphiunicode}{$codepage utf8}\nuses SysUtils, BenchSize;\n");
    f.write(readText(sourceFile(name, "pas")).toUtf8());
    f.close();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The relative name is resolved in the working directory, and fpc leaves the binary beside the
    // source without the suffix: loop_arith.pas becomes loop_arith.
    p.start(fpc, {QStringLiteral("-O2"), QStringLiteral("-v0e"), base + QStringLiteral(".pas")});
    // False also when fpc could not be started or took longer than 120 seconds.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::printf("  fpc: %s\n", p.readAllStandardOutput().constData());
        return {};
    }
    return dir.filePath(base);
}

// Takes a copy, so sorting leaves the caller's rounds in order. An even count gives the upper of
// the two middle values.
double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString figure(const std::vector<double>& v, int decimals)
{
    return v.empty() ? QStringLiteral("-") : QString::number(median(v), 'f', decimals);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // the distribution's python3 (built with profile-guided optimisation) is the yardstick; a python3
    // of a user's own installation is often several times slower
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (python.isEmpty()) std::printf("python3 fehlt: ohne Vergleich mit python3\n");
    if (fpc.isEmpty()) std::printf("fpc fehlt (Paket fp-compiler): ohne Vergleich mit Free Pascal\n");
    if (!python.isEmpty()) std::printf("python3: %s\n", qPrintable(python));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::printf("Kein temporärer Ordner\n");
        return 1;
    }
    const QString outputFile = dir.filePath(QStringLiteral("ausgabe.txt"));
    int failures = 0;
    std::printf("%-8s %9s %12s %9s %12s %10s %13s\n", "program", "N", "interpreter", "python3", "Free Pascal",
                "/python3", "/Free Pascal");
    for (const LoopProgram& lp : kPrograms) {
        const QString text = readText(sourceFile(lp.name, "pas"));
        if (text.isEmpty()) {
            std::printf("%s: Quelltext fehlt\n", lp.name);
            ++failures;
            continue;
        }
        const QString binary = fpc.isEmpty() ? QString() : compilePascal(fpc, dir, lp.name);
        std::vector<double> ours, py, fp, byPython, byPascal;
        // An fpc that is there but cannot compile the program fails the row; an absent fpc does
        // not.
        bool failed = !fpc.isEmpty() && binary.isEmpty();
        for (int round = 0; round < kRounds && !failed; ++round) {
            const auto o = runInterpreter(text, lp.size);
            std::optional<Timed> p, f;
            if (!python.isEmpty()) p = runLoop(python, {sourceFile(lp.name, "py")}, lp.size, outputFile);
            if (!binary.isEmpty()) f = runLoop(binary, {}, lp.size, outputFile);
            // An empty result is an error only if that program exists; otherwise it just was not
            // run.
            if (!o || (!python.isEmpty() && !p) || (!binary.isEmpty() && !f)) {
                failed = true;
                break;
            }
            for (const auto& other : {p, f})
                if (other && other->output != o->output) {
                    std::printf("%s: die Ergebnisse unterscheiden sich: \"%s\" gegen \"%s\"\n", lp.name,
                                qPrintable(o->output), qPrintable(other->output));
                    failed = true;
                }
            ours.push_back(o->seconds);
            if (p) {
                py.push_back(p->seconds);
                // Dividing within a round compares runs made close together. 0.60 s against 0.40 s
                // gives 1.50, so above 1 the interpreter is slower. A time floored to 0 yields no
                // ratio.
                if (p->seconds > 0) byPython.push_back(o->seconds / p->seconds);
            }
            if (f) {
                fp.push_back(f->seconds);
                if (f->seconds > 0) byPascal.push_back(o->seconds / f->seconds);
            }
        }
        // The row is dropped, even if earlier rounds succeeded, and the next program still runs.
        if (failed) {
            std::printf("%s: ein Lauf schlug fehl\n", lp.name);
            ++failures;
            continue;
        }
        std::printf("%-8s %9d %12s %9s %12s %10s %13s\n", lp.name, lp.size, qPrintable(figure(ours, 3)),
                    qPrintable(figure(py, 3)), qPrintable(figure(fp, 3)), qPrintable(figure(byPython, 2)),
                    qPrintable(figure(byPascal, 2)));
    }
    std::printf(
        "Prozessorsekunden, Median aus %d Runden; python3 und Free Pascal ohne ihren Lauf bei N = 0; die\n"
        "Verhältnisse sind die Mediane der Verhältnisse je Runde\n",
        kRounds);
    return failures == 0 ? 0 : 1;
}
