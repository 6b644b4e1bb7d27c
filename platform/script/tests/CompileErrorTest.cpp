// Texts outside the language's subset and faulty texts fail to compile with a German message and the
// position of the offending token; run-time errors carry the line.
#include "platform/script/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

using namespace scripttest;

// Lines and columns count from 1. In the first row, x follows two blanks on the second line, hence
// 2 and 3. An unclosed text or comment is expected at its opening sign, not where the input ends.
TEST(ScriptCompileErrors, FaultyAndUnsupportedTextsNameTheProblemAndItsPosition)
{
    const struct
    {
        const char* text;
        int line;
        int column;
        // Only a fragment of the message, compared with case, so the rest of the wording may
        // change.
        const char* messagePart;
    } cases[] = {
        {"begin\n  x := 1;\nend.", 2, 3, "Unbekannter Bezeichner"},
        {"uses Classes;\nbegin\nend.", 1, 1, "nicht unterstützt"},
        {"var s: String;\nbegin\n  with s do ;\nend.", 3, 3, "nicht unterstützt"},
        {"type TX = Integer;\nbegin\nend.", 1, 1, "nicht unterstützt"},
        {"var a: Integer;\n    a: String;\nbegin\nend.", 2, 5, "doppelt"},
        {"procedure P;\n  procedure Q;\n  begin\n  end;\nbegin\nend;\nbegin\nend.", 2, 3, "Verschachtelte"},
        {"function F(a: Integer): Integer;\nbegin\n  Result := a;\nend;\nbegin\n  F(1, 2);\nend.", 6, 3,
         "Anzahl"},
        {"procedure P(var a: Integer);\nbegin\nend;\nbegin\n  P(1 + 2);\nend.", 5, 5, "var-Parameter"},
        {"begin\n  Break;\nend.", 2, 3, "Schleife"},
        {"var s: String;\nbegin\n  s := 'offen;\nend.", 3, 8, "nicht abgeschlossen"},
        {"begin\n  { kein Ende\nend.", 2, 3, "Kommentar"},
        {"var i: Integer;\nbegin\n  i := 1 ? 2;\nend.", 3, 10, "Zeichen"},
        {"begin\n  try\n  except\n    on E: TKeineKlasse do ;\n  end;\nend.", 4, 11, "Exception-Klasse"},
        // labels and constants are read at compile time: a variable has no value yet
        {"var i: Integer;\nbegin\n  case 1 of i: ;\n  end;\nend.", 3, 13, "Konstanter Ausdruck"},
        {"var v: Variant;\nconst C = Length(v);\nbegin\nend.", 2, 18, "Konstanter Ausdruck"},
    };
    for (const auto& c : cases) {
        // All rows share the same checks, so the trace shows which script failed.
        SCOPED_TRACE(c.text);
        const ScriptRun run = RunScript(QString::fromUtf8(c.text));
        // Stops the whole test, because the position means nothing if the text compiled; the
        // checks below let later rows run.
        ASSERT_FALSE(run.compiled);
        EXPECT_EQ(run.error.line, c.line);
        EXPECT_EQ(run.error.column, c.column);
        EXPECT_TRUE(run.error.message.contains(QString::fromUtf8(c.messagePart)))
            << run.error.message.toStdString();
    }
}

TEST(ScriptCompileErrors, RunTimeErrorsCarryTheLineAndHandlersSeeThem)
{
    // The divisor is a variable, so the text compiles and the division fails only when run, in the
    // fourth line.
    const ScriptRun run =
        RunScript(QStringLiteral("var i, z: Integer;\nbegin\n  z := 0;\n  i := 10 div z;\nend.\n"));
    ASSERT_TRUE(run.compiled);
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.runtimeError.className, QStringLiteral("EDivByZero"));
    EXPECT_EQ(run.runtimeError.line, 4);

    // F calls itself without end. The interpreter must stop this with a script exception before
    // the native stack runs out, which would end the test process.
    const ScriptRun deep =
        RunScript(QStringLiteral("function F(n: Integer): Integer;\nbegin\n  Result := F(n + 1);\nend;\n"
                                 "begin\n  F(0);\nend.\n"));
    ASSERT_TRUE(deep.compiled);
    EXPECT_FALSE(deep.ran);
    EXPECT_EQ(deep.runtimeError.className, QStringLiteral("EStackOverflow"));
}

TEST(ScriptCompileErrors, DeeplyNestedTextIsRefusedInsteadOfExhaustingTheStack)
{
    // The brackets balance and i is declared, so depth is the only reason to refuse this text.
    const QString text = QStringLiteral("var i: Integer;\nbegin\n  i := ") + QString(5000, u'(') +
                         QStringLiteral("1") + QString(5000, u')') + QStringLiteral(";\nend.");
    const ScriptRun run = RunScript(text);
    EXPECT_FALSE(run.compiled);
    // The lower-case fragment does not match the "Verschachtelte" message expected for nested
    // procedures.
    EXPECT_TRUE(run.error.message.contains(QStringLiteral("verschachtelt")));
}
