// The conformance corpus: one small program per feature group, run by the interpreter and compared with
// the output Free Pascal 3.2.2 gives for the same text (the .out files next to the programs). When fpc is
// installed the second test compiles every program again and checks that the recorded outputs still are
// what Free Pascal prints.
#include "platform/script/tests/ScriptTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

const char* const kCorpus[] = {"integers", "floats",     "currency", "strings", "control",
                               "params",   "exceptions", "variants", "dates",   "declarations"};

// Positions as the interpreter reports them; Free Pascal reports the same ones two lines further
// down, below the two lines of its prelude.
struct SeededSyntaxError
{
    const char* text;
    int line;
    int column;
};

const SeededSyntaxError kSyntaxErrors[] = {
    // an operand missing: reported at the token where it should start
    {"var i: Integer;\nbegin\n  i := 1 +;\nend.\n", 3, 11},
    // a missing ";": reported at the next statement
    {"var i: Integer;\nbegin\n  i := 1\n  i := 2;\nend.\n", 4, 3},
    // an unbalanced bracket: reported where ")" was expected
    {"var i: Integer;\nbegin\n  if i = 1 then\n    i := (2 * 3;\n  WriteLn('x');\nend.\n", 4, 16},
};

const char* const kPrelude = "program T; {$mode delphiunicode}{$codepage utf8}\n"
                             "uses OracleFmt, SysUtils, Math, Variants, DateUtils, StrUtils;\n";

} // namespace

TEST(ScriptConformance, EveryCorpusProgramPrintsWhatFreePascalPrints)
{
    for (const char* name : kCorpus) {
        SCOPED_TRACE(name);
        const QString text = ReadText(CorpusDir() + QStringLiteral("/%1.pas").arg(QLatin1String(name)));
        const QStringList expected =
            Lines(ReadText(CorpusDir() + QStringLiteral("/%1.out").arg(QLatin1String(name))));
        ASSERT_FALSE(text.isEmpty());
        ASSERT_FALSE(expected.isEmpty());
        const ScriptRun run = RunScript(text);
        ASSERT_TRUE(run.compiled) << run.error.toString().toStdString();
        EXPECT_TRUE(run.ran) << run.runtimeError.message.toStdString() << " line " << run.runtimeError.line;
        EXPECT_EQ(run.lines, expected);
    }
}

TEST(ScriptConformance, SeededSyntaxErrorsAreReportedAtTheirLineAndColumn)
{
    for (const SeededSyntaxError& c : kSyntaxErrors) {
        SCOPED_TRACE(c.text);
        const ScriptRun run = RunScript(QString::fromUtf8(c.text));
        ASSERT_FALSE(run.compiled);
        EXPECT_EQ(run.error.line, c.line);
        EXPECT_EQ(run.error.column, c.column);
        EXPECT_FALSE(run.error.message.isEmpty());
        EXPECT_TRUE(run.error.unit.isEmpty());
    }
}

TEST(ScriptConformance, FreePascalStillAgreesWithTheRecordedOutputs)
{
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (fpc.isEmpty()) GTEST_SKIP() << "fpc fehlt (Paket fp-compiler, scripts/install-deps installiert es)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(CorpusDir() + QStringLiteral("/oracle/OracleFmt.pas"),
                            dir.filePath(QStringLiteral("OracleFmt.pas"))));
    auto compile = [&](const QString& base, const QString& text, QString* output) {
        QFile f(dir.filePath(base + QStringLiteral(".pas")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(kPrelude) + text.toUtf8());
        f.close();
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(fpc, {QStringLiteral("-v0e"), base + QStringLiteral(".pas")});
        p.waitForFinished(120000);
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    for (const char* name : kCorpus) {
        SCOPED_TRACE(name);
        // the program's own name must not hide a unit of the prelude (variants, dates ...)
        const QString base = QStringLiteral("oracle_") + QLatin1String(name);
        QString log;
        ASSERT_TRUE(
            compile(base, ReadText(CorpusDir() + QStringLiteral("/%1.pas").arg(QLatin1String(name))), &log))
            << log.toStdString();
        QProcess run;
        run.start(dir.filePath(base), {});
        run.waitForFinished(60000);
        EXPECT_EQ(Lines(QString::fromUtf8(run.readAllStandardOutput())),
                  Lines(ReadText(CorpusDir() + QStringLiteral("/%1.out").arg(QLatin1String(name)))));
    }
    int index = 0;
    for (const SeededSyntaxError& c : kSyntaxErrors) {
        SCOPED_TRACE(c.text);
        const QString base = QStringLiteral("syntax_%1").arg(++index);
        QString log;
        ASSERT_FALSE(compile(base, QString::fromUtf8(c.text), &log));
        EXPECT_TRUE(log.contains(QStringLiteral("%1.pas(%2,%3)").arg(base).arg(c.line + 2).arg(c.column)))
            << log.toStdString();
    }
}

TEST(ScriptConformance, TheRunnerPrintsOutputAndCompileErrorsWithTheirPosition)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* text;
        int exitCode;
        QStringList output;
    } cases[] = {
        {"program Demo;\nconst Gruss = 'Grüß Gott';\nbegin\n  WriteLn(Gruss + #33);\n  WriteLn(IntToStr(6 * "
         "7));\nend.\n",
         0,
         {QString::fromUtf8("Grüß Gott!"), QStringLiteral("42")}},
        {"var i: Integer;\nbegin\n  i := 1 +;\nend.\n", 1, {QStringLiteral("(3,11) Ungültiger Ausdruck")}},
        {"begin\n  WriteLn('vorher');\n  raise Exception.Create('Abbruch');\nend.\n",
         2,
         {QStringLiteral("vorher")}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = dir.filePath(QStringLiteral("fall%1.pas").arg(++index));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        QProcess p;
        p.start(ruvexa::BuiltFile("platform/script/rvscript"), {path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), c.exitCode);
        EXPECT_EQ(Lines(QString::fromUtf8(p.readAllStandardOutput())), c.output);
    }
}
