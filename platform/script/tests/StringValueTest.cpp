// Texts are values: appending to a variable grows its own text and never one that a copy, a parameter,
// an array element or the host took before.
#include "platform/script/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// One row: a script and the lines it must print. Most scripts print the changed text and an
// earlier copy side by side, joined by "|", so an append that reached the copy shows in the same
// line.
struct TextCase
{
    const char* name;
    const char* text;
    QStringList lines;
};

// Rows that append where another holder or a side effect could interfere. In "the left operand is
// read before the right one runs", g is 'alt' and F sets it to 'neu' before returning '!'; the
// answer must be "alt!", so growing g in place after F has run would be wrong. In the chain row, K
// changes g to 'K' before 'nx' + 7 raises; the assignment is not carried out, so t stays empty and
// the line reads "|K".
const TextCase kTextCases[] = {
    {"a copy taken before keeps its value",
     R"(var s, t: String; i: Integer;
begin
  s := 'ab';
  t := s;
  s := s + 'c';
  WriteLn(t + '|' + s);
  s := '';
  for i := 1 to 3 do s := s + 'x';
  t := s;
  s := s + 'y';
  s := s + 'z' + 'z';
  WriteLn(t + '|' + s);
end.)",
     {"ab|abc", "xxx|xxxyzz"}},
    {"a local variable and its copy",
     R"(procedure P;
var s, t: String; i: Integer;
begin
  for i := 1 to 4 do s := s + IntToStr(i);
  t := s;
  s := s + '5';
  WriteLn(t + '|' + s);
end;
begin
  P;
end.)",
     {"1234|12345"}},
    {"a value parameter is the routine's own copy",
     R"(var s: String;
procedure P(v: String);
begin
  v := v + '!';
  v := v + '?';
  WriteLn(v);
end;
procedure Q(const v: String);
begin
  s := s + '#';
  WriteLn(v);
end;
begin
  s := 'a';
  P(s);
  WriteLn(s);
  s := s + 'b';
  Q(s);
  WriteLn(s);
end.)",
     {"a!?", "a", "ab", "ab#"}},
    {"a var parameter appends to the caller's variable only",
     R"(var s, t: String;
procedure Q(var v: String);
begin
  v := v + '!';
end;
procedure R(var v: String);
begin
  v := v + s;
end;
begin
  s := 'a';
  t := s;
  Q(s);
  Q(s);
  WriteLn(s + '|' + t);
  s := 'ab';
  R(s);
  WriteLn(s);
end.)",
     {"a!!|a", "abab"}},
    {"an array element is a copy and its own text",
     R"(var s, t: String; a: array[1..2] of String; v: Variant;
begin
  s := 'x';
  a[1] := s;
  s := s + 'y';
  WriteLn(a[1] + '|' + s);
  t := a[1];
  a[1] := a[1] + 'z';
  a[2] := a[1];
  a[1] := a[1] + a[1];
  WriteLn(t + '|' + a[1] + '|' + a[2]);
  v := VarArrayOf([s, 1]);
  s := s + 'w';
  WriteLn(VarToStr(v[0]) + '|' + s);
end.)",
     {"x|xy", "x|xzxz|xz", "xy|xyw"}},
    {"appended to itself",
     R"(var s, t: String;
begin
  s := 'ab';
  t := s;
  s := s + s;
  WriteLn(s + '|' + t);
  s := s + 'x' + s;
  WriteLn(s);
end.)",
     {"abab|ab", "ababxabab"}},
    {"the left operand is read before the right one runs",
     R"(var g: String;
function F: String;
begin
  g := 'neu';
  Result := '!';
end;
function H: String;
begin
  g := g + '+';
  Result := '?';
end;
begin
  g := 'alt';
  g := g + F;
  WriteLn(g);
  g := g + H + H;
  WriteLn(g);
end.)",
     {"alt!", "alt!??"}},
    {"texts meeting other values keep the Variant rules",
     R"(var v: Variant; s: String;
begin
  v := v + 'x';
  WriteLn(VarToStr(v));
  v := '12';
  v := v + 5;
  WriteLn(VarToStr(v));
  v := 'a';
  v := v + Null;
  WriteLn(BoolToStr(VarIsNull(v), True));
  s := 'b';
  try
    s := s + 1;
  except
    WriteLn('Fehler');
  end;
  WriteLn(s);
end.)",
     {"x", "17", "True", "Fehler", "b"}},
    {"a chain of + with texts keeps the rules of + and its order",
     R"(var g, t: String; v, w: Variant;
function F: String;
begin
  g := g + 'F';
  Result := 'f';
end;
function K: Integer;
begin
  g := 'K';
  Result := 7;
end;
begin
  v := '1' + 2 + 3;
  WriteLn(VarToStr(v));
  v := 1 + 2 + '3';
  WriteLn(VarToStr(v));
  w := Null;
  v := 'a' + w + 'b';
  WriteLn(BoolToStr(VarIsNull(v), True));
  v := 'a' + Unassigned + 'b';
  WriteLn(VarToStr(v));
  g := 'a';
  t := 'z' + g + F + g;
  WriteLn(t + '|' + g);
  t := '' + '' + '';
  WriteLn(IntToStr(Length(t)));
  g := 'x';
  try
    t := 'n' + g + K + 'q';
  except
    on E: EVariantError do WriteLn(E.ClassName);
  end;
  WriteLn(t + '|' + g);
end.)",
     {"6", "6", "True", "ab", "zafaF|aF", "0", "EVariantError", "|K"}},
    {"a character written into a copy",
     R"(var s, t: String;
begin
  s := 'abc';
  s := s + 'd';
  t := s;
  t[1] := 'X';
  WriteLn(s + '|' + t);
end.)",
     {"abcd|Xbcd"}},
};

} // namespace

// RunScript builds a new program and instance for each row, so no variable carries over from one
// script to the next.
TEST(ScriptStringValues, AppendingNeverChangesAnotherHolderOfTheText)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = RunScript(QString::fromUtf8(c.text));
        // A row that does not compile ends the whole test, since its output would mean nothing.
        // The two checks below let the remaining rows go on.
        ASSERT_TRUE(run.compiled) << run.error.toString().toStdString();
        EXPECT_TRUE(run.ran) << run.runtimeError.message.toStdString() << " line " << run.runtimeError.line;
        // Compares the full list, so a missing or additional line fails as well as a wrong one.
        EXPECT_EQ(run.lines, c.lines);
    }
}

// The holder outside the script is here a QString in the host. QString shares its data between
// copies, so an append has to notice the second holder and leave the shared text alone.
TEST(ScriptStringValues, ATextTheHostReadKeepsItsValueWhileTheScriptAppends)
{
    QStringList lines;
    const auto program = script::Program::compile(QStringLiteral("var s: String;\n"
                                                                 "procedure Anhaengen(x: String);\n"
                                                                 "begin\n"
                                                                 "  s := s + x;\n"
                                                                 "end;\n"
                                                                 "begin\n"
                                                                 "end."),
                                                  EnvironmentWithWriteLn(&lines));
    ASSERT_TRUE(program);
    script::Instance instance(program);
    // Each call appends through the global s, which keeps its value between calls: "ab", then
    // "abc".
    instance.call(QStringLiteral("Anhaengen"), {QStringLiteral("ab")});
    instance.call(QStringLiteral("Anhaengen"), {QStringLiteral("c")});
    // Taken between two appends and kept alive, so the text of s has two holders when "d" is
    // added.
    const QString seen = instance.variable(QStringLiteral("s")).toString();
    instance.call(QStringLiteral("Anhaengen"), {QStringLiteral("d")});
    EXPECT_EQ(seen, QStringLiteral("abc"));
    EXPECT_EQ(instance.variable(QStringLiteral("s")).toString(), QStringLiteral("abcd"));
    // The return values of the calls are not looked at, so this makes sure that the last one did
    // not fail unnoticed.
    EXPECT_FALSE(instance.lastError().isError());
}

// The variable that alone holds its text grows that text where it is: after many appends the next one
// fits into the room the text has, so the text stays at its place. A new text made for every "+"
// never could.
TEST(ScriptStringValues, AppendingToATextTheVariableAloneHoldsGrowsItInPlace)
{
    const auto program = script::Program::compile(QStringLiteral("var s: String;\n"
                                                                 "procedure Anhaengen;\n"
                                                                 "begin\n"
                                                                 "  s := s + 'x';\n"
                                                                 "end;\n"
                                                                 "begin\n"
                                                                 "end."),
                                                  std::make_shared<script::Environment>());
    ASSERT_TRUE(program);
    script::Instance instance(program);
    // Enough appends to leave spare room behind the text. With too few, the next one might have to
    // move it even when the variable is the sole holder.
    for (int i = 0; i < 100; ++i)
        instance.call(QStringLiteral("Anhaengen"));
    // Keeps just the address. The QVariant and QString made here are gone at the end of the
    // statement, so the variable is the sole holder again; a QString kept in a local would share
    // the text and force the next append to copy it. The pointer is compared later and not read
    // through.
    const void* before = instance.variable(QStringLiteral("s")).toString().constData();
    instance.call(QStringLiteral("Anhaengen"));
    const QString after = instance.variable(QStringLiteral("s")).toString();
    // 100 appends and one more; the content is checked too, because an unchanged address alone
    // would also fit an append that did nothing.
    EXPECT_EQ(after, QString(101, u'x'));
    // constData() does not detach, so it gives the address of the text that the variable itself
    // holds.
    EXPECT_EQ(static_cast<const void*>(after.constData()), before);
}
