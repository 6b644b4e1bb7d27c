// The script splitter: how lines fall into declarations, routines and main block, and how a later
// script is merged into an earlier one.
#include "platform/script/Script.h"
#include "reports/engine/ScriptEnvironment.h"
#include "reports/engine/TPasScript.h"

#include <gtest/gtest.h>

namespace {

QStringList lines(const char* text)
{
    return QString::fromUtf8(text).split(u'\n');
}

// "kind:name:line count" of every part.
QStringList parts(const TPasScript& s)
{
    QStringList out;
    for (int i = 0; i < s.Count(); ++i)
        out << QStringLiteral("%1:%2:%3").arg(s.Get(i)->Kind).arg(s.Get(i)->Name).arg(s.Get(i)->Lines.size());
    return out;
}

TEST(PasScriptTest, SplitEdgeCases)
{
    struct Case
    {
        const char* what;
        const char* script;
        QStringList expected;
    };
    const Case cases[] = {
        {"the default script", "begin\n\nend.", {"0:Declaration:0", "3:Main:3"}},
        {"a script beginning with a routine",
         "procedure A;\nbegin\nend;\nbegin\nend.",
         {"0:Declaration:0", "1:A:3", "3:Main:2"}},
        {"header forms",
         "var X: Integer;\n  Function Foo(a: Integer): Integer;\nbegin\nend;\nprocedure Bar;\nbegin\nend;\n"
         "function Baz: Integer;\nbegin\nend;\nbegin\nend.",
         {"0:Declaration:1", "2:Foo:3", "1:Bar:3", "2:Baz:3", "3:Main:2"}},
        {"a blank before the bracket stays in the name",
         "procedure Qux (a: Integer);\nbegin\nend;\nbegin\nend.",
         {"0:Declaration:0", "1:Qux :3", "3:Main:2"}},
        {"a header without bracket, colon or semicolon",
         "procedure Leer\nbegin\nend;\nbegin\nend.",
         {"0:Declaration:0", "1::3", "3:Main:2"}},
        {"begin and end. on one line take the last routine along",
         "procedure A;\nbegin\nend;\nbegin end.",
         {"0:Declaration:0", "1:A:0", "3:Main:4"}},
        {"a begin inside a line does not count",
         "procedure A;\nbegin\n  if x then begin\n    y;\n  end;\nend;\nbegin\n  A;\nend.",
         {"0:Declaration:0", "1:A:6", "3:Main:3"}},
        {"nested blocks in the main block",
         "begin\n  begin\n    A;\n  end;\nend.",
         {"0:Declaration:0", "3:Main:5"}},
    };
    for (const Case& c : cases) {
        TPasScript s;
        s.Split(lines(c.script));
        EXPECT_EQ(parts(s), c.expected) << c.what;
        QStringList merged;
        s.GetMergedScript(merged);
        EXPECT_EQ(merged, lines(c.script)) << c.what << ": splitting keeps every line in order";
    }
    TPasScript names;
    names.Split(lines("procedure Qux (a: Integer);\nbegin\nend;\nbegin\nend."));
    EXPECT_EQ(names.IndexOf(QStringLiteral("Qux")), -1);
    EXPECT_EQ(names.IndexOf(QStringLiteral("qux ")), 1);
    EXPECT_EQ(names.IndexOf(QString()), -1);
    EXPECT_EQ(names.Get(-1), nullptr);
    EXPECT_EQ(names.Get(names.Count()), nullptr);
}

TEST(PasScriptTest, MergeOverridesRoutinesAddsDeclarationsAndReplacesTheMainBlock)
{
    TPasScript s;
    s.Split(lines(
        "var A: Integer;\nfunction F: Integer;\nbegin\n  Result := 1;\nend;\nprocedure Leer\nbegin\nend;\n"
        "begin\n  A := F;\nend."));
    s.Merge(lines("var B: Integer;\nprocedure F;\nbegin\n  B := 2;\nend;\nfunction G: Integer;\nbegin\n  "
                  "Result := 3;\nend;\n"
                  "procedure Leer\nbegin\nend;\nbegin\n  F;\nend."));
    EXPECT_EQ(parts(s), (QStringList{"0:Declaration:2", "1:F:4", "1::3", "3:Main:3", "2:G:4", "1::3"}));
    QStringList merged;
    s.GetMergedScript(merged);
    EXPECT_EQ(merged, lines("var A: Integer;\nvar B: Integer;\nprocedure F;\nbegin\n  B := "
                            "2;\nend;\nprocedure Leer\nbegin\nend;\n"
                            "function G: Integer;\nbegin\n  Result := 3;\nend;\nprocedure "
                            "Leer\nbegin\nend;\nbegin\n  F;\nend."));
}

TEST(PasScriptTest, PartsGrowByAQuarterAndInsertMovesTheLaterOnes)
{
    TPasScript s;
    EXPECT_EQ(s.Capacity(), 16);
    EXPECT_FALSE(s.Add(nullptr));
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(s.Add(new TScriptPart{1, QStringLiteral("P%1").arg(i), {}}));
    EXPECT_EQ(s.Capacity(), 16);
    ASSERT_TRUE(s.Add(new TScriptPart{0, QStringLiteral("Declaration"), {}}));
    EXPECT_EQ(s.Capacity(), 20);
    EXPECT_EQ(s.Count(), 17);
    EXPECT_EQ(s.Get(0)->Name, QStringLiteral("Declaration")) << "declarations go to the front";
    s.Insert(2, new TScriptPart{2, QStringLiteral("Neu"), {}});
    s.Insert(3, nullptr);
    EXPECT_EQ(s.Count(), 18);
    EXPECT_EQ(s.IndexOf(QStringLiteral("neu")), 2);
    EXPECT_EQ(s.IndexOf(QStringLiteral("P1")), 3);
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Get(0), nullptr);
}

TEST(PasScriptTest, BaseChildAndBackgroundScriptsMergeIntoOneThatCompiles)
{
    const char* base = R"(var Seiten: Integer;
function Titel: String;
begin
  Result := 'Basis';
end;
procedure Kopf(Nr: Integer);
begin
  Seiten := Nr;
end;
begin
  Seiten := 0;
end.)";
    const char* child = R"(var Summe: Double;
function Titel: String;
begin
  Result := 'Rechnung ' + IntToStr(Seiten);
end;
function Netto(Brutto: Double): Double;
begin
  Result := Brutto / 1.25;
end;
begin
  Kopf(1);
  Summe := Netto(120);
end.)";
    const char* background = R"(var Logo: String;
procedure Hintergrund;
begin
  Logo := GetAppPath + 'logo.png';
end;
begin
  Kopf(2);
  Hintergrund;
  Summe := Netto(240);
end.)";
    TPasScript s;
    s.Split(lines(base));
    s.Merge(lines(child));
    s.Merge(lines(background));
    QStringList merged;
    s.GetMergedScript(merged);
    script::CompileError error;
    auto program = script::Program::compile(merged.join(u'\n'), MakeScriptEnvironment(), &error);
    ASSERT_TRUE(program) << error.toString().toStdString() << "\n" << merged.join(u'\n').toStdString();
    script::Instance run(program);
    ASSERT_TRUE(run.execute()) << run.lastError().className.toStdString() << ": "
                               << run.lastError().message.toStdString() << " line " << run.lastError().line;
    EXPECT_EQ(run.call(QStringLiteral("Titel")), QVariant(QStringLiteral("Rechnung 2")));
    EXPECT_EQ(run.variable(QStringLiteral("Summe")), QVariant(192.0));
    EXPECT_TRUE(run.variable(QStringLiteral("Logo")).toString().endsWith(QStringLiteral("logo.png")));
}

} // namespace
