// The interpreter on three loop programs (arithmetic, calls, string building) and on a million
// one-character appends, beside python3 and Free Pascal running the same programs (bench/script/).
// Printed: the median seconds of each and the interpreter's time as a multiple of the other two. Every
// program prints its result, and the three must agree: a difference fails the run.
#include "bench/BenchSize.h"
#include "platform/core/BuildPaths.h"
#include "platform/script/Script.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

struct LoopProgram
{
    const char* name;
    int size;
};

const LoopProgram kPrograms[] = {
    {"arith", BenchSize(3000000, 1000)},
    {"calls", BenchSize(1000000, 1000)},
    {"strings", BenchSize(1000000, 1000)},
    {"append", BenchSize(1000000, 1000)},
};

const int kRuns = BenchSmall() ? 1 : 3;

QString sourceFile(const char* name, const char* suffix)
{
    return ruvexa::BuildSourceDir() +
           QStringLiteral("/bench/script/%1.%2").arg(QLatin1String(name), QLatin1String(suffix));
}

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

// The median of the runs; nothing when a run failed.
std::optional<Timed> median(const std::function<std::optional<Timed>()>& run)
{
    std::vector<Timed> runs;
    for (int i = 0; i < kRuns; ++i) {
        std::optional<Timed> t = run();
        if (!t) return std::nullopt;
        runs.push_back(*t);
    }
    std::sort(runs.begin(), runs.end(), [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

std::optional<Timed> runInterpreter(const QString& text, int size)
{
    QStringList lines;
    auto env = std::make_shared<script::Environment>();
    env->addFunction(QStringLiteral("procedure WriteLn(const S: String)"), [&lines](QVariantList& a) {
        lines.append(a.value(0).toString());
        return QVariant();
    });
    QElapsedTimer timer;
    timer.start();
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
    return Timed{timer.nsecsElapsed() / 1e9, lines.join(QLatin1Char('\n'))};
}

std::optional<Timed> runProcess(const QString& program, const QStringList& args)
{
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::printf("  %s endete mit einem Fehler: %s\n", qPrintable(program),
                    p.readAllStandardError().constData());
        return std::nullopt;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    return Timed{seconds, QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

// The loop's own time: the process at size 0 (start-up, set-up) is taken off.
std::optional<Timed> runLoop(const QString& program, const QStringList& args, int size)
{
    const auto empty = median([&] { return runProcess(program, args + QStringList{QStringLiteral("0")}); });
    const auto full = median([&] { return runProcess(program, args + QStringList{QString::number(size)}); });
    if (!empty || !full) return std::nullopt;
    return Timed{std::max(0.0, full->seconds - empty->seconds), full->output};
}

// Free Pascal reads N from the command line through a unit of its own, so one binary serves every size.
QString compilePascal(const QString& fpc, const QTemporaryDir& dir, const char* name)
{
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
    f.write("program " + base.toUtf8() +
            "; {$mode delphiunicode}{$codepage utf8}\nuses SysUtils, BenchSize;\n");
    f.write(readText(sourceFile(name, "pas")).toUtf8());
    f.close();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(fpc, {QStringLiteral("-O2"), QStringLiteral("-v0e"), base + QStringLiteral(".pas")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::printf("  fpc: %s\n", p.readAllStandardOutput().constData());
        return {};
    }
    return dir.filePath(base);
}

QString ratio(double a, const std::optional<Timed>& b)
{
    if (!b) return QStringLiteral("-");
    if (b->seconds <= 0) return QStringLiteral("-");
    return QString::number(a / b->seconds, 'f', 2);
}

QString seconds(const std::optional<Timed>& t)
{
    return t ? QString::number(t->seconds, 'f', 3) : QStringLiteral("-");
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
        const auto ours = median([&] { return runInterpreter(text, lp.size); });
        std::optional<Timed> py, fp;
        if (!python.isEmpty()) py = runLoop(python, {sourceFile(lp.name, "py")}, lp.size);
        if (!fpc.isEmpty() && dir.isValid()) {
            const QString binary = compilePascal(fpc, dir, lp.name);
            if (!binary.isEmpty()) fp = runLoop(binary, {}, lp.size);
        }
        if (!ours || (!python.isEmpty() && !py) || (!fpc.isEmpty() && !fp)) {
            std::printf("%s: ein Lauf schlug fehl\n", lp.name);
            ++failures;
            continue;
        }
        for (const auto& other : {py, fp}) {
            if (other && other->output != ours->output) {
                std::printf("%s: die Ergebnisse unterscheiden sich: \"%s\" gegen \"%s\"\n", lp.name,
                            qPrintable(ours->output), qPrintable(other->output));
                ++failures;
            }
        }
        std::printf("%-8s %9d %12s %9s %12s %10s %13s\n", lp.name, lp.size, qPrintable(seconds(ours)),
                    qPrintable(seconds(py)), qPrintable(seconds(fp)), qPrintable(ratio(ours->seconds, py)),
                    qPrintable(ratio(ours->seconds, fp)));
    }
    std::printf("Sekunden (Median aus %d Läufen; python3 und Free Pascal ohne ihren Start bei N = 0)\n",
                kRuns);
    return failures == 0 ? 0 : 1;
}
