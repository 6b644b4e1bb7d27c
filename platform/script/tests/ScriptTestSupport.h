/*
 * Helpers for the script tests: RunScript compiles a text, runs it once and hands back both
 * outcomes with the lines that WriteLn printed. The rest locates the corpus folder and reads text
 * files into lines.
 */
#pragma once

#include "platform/core/BuildPaths.h"
#include "platform/script/Script.h"

#include <QFile>
#include <QStringList>

namespace scripttest {

// A script's run with a WriteLn host procedure that collects the printed lines.
struct ScriptRun
{
    bool compiled = false;
    script::CompileError error;
    bool ran = false;
    script::RuntimeError runtimeError;
    QStringList lines;
};

inline std::shared_ptr<script::Environment> EnvironmentWithWriteLn(QStringList* lines)
{
    auto env = std::make_shared<script::Environment>();
    // The handler keeps the bare pointer, so the list must outlive every run that uses this
    // environment.
    env->addFunction(QStringLiteral("procedure WriteLn(const S: String)"), [lines](QVariantList& a) {
        lines->append(a.value(0).toString());
        return QVariant();
    });
    return env;
}

inline ScriptRun RunScript(const QString& text)
{
    ScriptRun run;
    auto env = EnvironmentWithWriteLn(&run.lines);
    const auto program = script::Program::compile(text, env, &run.error);
    run.compiled = program != nullptr;
    // On a compile error ran stays false and runtimeError untouched, so check compiled first.
    if (!program) return run;
    script::Instance instance(program);
    run.ran = instance.execute();
    run.runtimeError = instance.lastError();
    return run;
}

inline QString CorpusDir()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/platform/script/tests/corpus");
}

inline QString ReadText(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty one both give an empty text.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

inline QStringList Lines(const QString& text)
{
    QStringList l = text.split(QLatin1Char('\n'));
    // Drops one trailing line break: "a\nb\n" gives two lines, an empty text none.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

} // namespace scripttest
