/*
 * Checks how the RTF report engine turns the text of an expression into a typed value, a text or
 * an error message. The fixture's engine gets its data through two callbacks: one hands out a
 * table with a single row, the other answers names and calls the engine doesn't resolve itself.
 * Tests evaluate an expression and then read LastError or TagHandled, which describe the latest
 * evaluation. One test also runs whole documents and compares the inserted text with the evaluated
 * value, and the last test calls the argument scanner without an engine.
 */
#include "reports/engine/TRTFReport.h"

#include "reports/engine/RTFValues.h"
#include "reports/engine/tests/RtfTestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

class RtfExpressions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name ends in two blanks, which t.name must drop. The number is zero and the other
        // two fields are null, so the cases can tell a zero from a field without a value.
        table = rtftest::PositionTable({{s("Meier  "), 0.0, QVariant(), QVariant()}});
        // A name other than "t" leaves ds as it came in, which is how x.y and currentrecord('nix')
        // reach "Error opening table". The comparison is case-sensitive, so "T . name" works only
        // because the engine folds the case and drops the blanks.
        engine.OnGetTable = [this](TRTFReport*, const QString& name, data::DataSet*& ds) {
            if (name == u"t") ds = table.get();
        };
        // The answer spells out what arrived: Echo(1, 'a') gives "called echo/2 1 a", with the
        // name in lower case. A left-out argument still counts, so echo(,2) gives "called echo/2",
        // two blanks and "2".
        engine.OnTag = [](TRTFReport*, const QString& name, TArgList& args, int count) -> QVariant {
            QString text = s("called ") + name + u'/' + QString::number(count);
            for (int i = 0; i < count; ++i)
                text += u' ' + TRTFReport::ValueText(args[i]);
            return text;
        };
    }

    // Declared before the engine and therefore destroyed after it, because OnGetTable hands the
    // engine a raw pointer to this table.
    std::unique_ptr<data::MemTable> table;
    TRTFReport engine;
};

struct ExpressionCase
{
    const char* expression;
    const char* text;    // the value's text
    int type;            // QMetaType id of the value, 0: not checked
    const char* message; // error message, "" when none
};

// Texts use a decimal comma while constants in an expression use a point: 3.5 reads "3,5", a bare
// 1,5 is an error, and the quoted '1,5' counts as a number, so mul(2,'1,5') is 3. A value within a
// tiny distance of a whole number becomes an Int, as 3.0000001 does. For a null field t.nr gives
// "-" and t..nr gives 0, while the # form is empty for null and for zero.
TEST_F(RtfExpressions, LiteralsVariablesBuiltinsAndErrors)
{
    // Some results are easy to break. round takes halves to the even neighbour, so 2.5 gives 2 and
    // 3.5 gives 4. Two texts compare as text, so lt('2','10') is False, but a text beside a number
    // compares as a number, so gt('10,5', 9) is True. An empty text against 0 is neither equal nor
    // unequal: eq and ne both give False. A blank before the bracket belongs to the name, so "sum
    // (1,2)" goes to the owner as "sum " and not to the built-in.
    const ExpressionCase cases[] = {
        // literals
        {"'it''s'", "it's", QMetaType::QString, ""},
        {"''", "", QMetaType::QString, ""},
        {"", "", QMetaType::QString, ""},
        {"3", "3", QMetaType::Int, ""},
        {"3.0000001", "3", QMetaType::Int, ""},
        {"3.5", "3,5", QMetaType::Double, ""},
        {"-2", "-2", QMetaType::Int, ""},
        {"1,5", "", 0, "Error in expression \"\""},
        {"1.2.3", "", 0, "Invalid constant \"1.2.3\""},
        {"--1", "", 0, "Invalid constant \"--1\""},
        // variables in their four forms
        {"t.name", "Meier", QMetaType::QString, ""},
        {"T . name", "Meier", QMetaType::QString, ""},
        {"t.*name", "Meier", QMetaType::QString, ""},
        {"t.datum", "-", QMetaType::QString, ""},
        {"t..datum", "", QMetaType::QString, ""},
        {"t..nr", "0", QMetaType::Int, ""},
        {"t.nr", "-", QMetaType::QString, ""},
        {"t.betrag", "0", QMetaType::Double, ""},
        {"t.#betrag", "", QMetaType::QString, ""},
        {"t.#nr", "", QMetaType::QString, ""},
        {"x.y", "", 0, "Error opening table \"x\""},
        // names and calls the owner answers
        {"zahl", "called zahl/0", 0, ""},
        {"Echo(1, 'a')", "called echo/2 1 a", 0, ""},
        {"sum (1,2)", "called sum /2 1 2", 0, ""},
        {"echo(,2)", "called echo/2  2", 0, ""},
        // built-ins
        {"round(2.5)", "2", QMetaType::Int, ""},
        {"round(3.5)", "4", QMetaType::Int, ""},
        {"currency(2.675)", "2,68", QMetaType::Double, ""},
        {"trunc(-2.7)", "-2", QMetaType::Int, ""},
        {"frac(2.25)", "0,25", QMetaType::Double, ""},
        {"contains('ab','xaby')", "True", QMetaType::Bool, ""},
        {"contains('xaby','ab')", "False", QMetaType::Bool, ""},
        {"percent(5,0)", "0", QMetaType::Double, ""},
        {"percent(1,4)", "25", QMetaType::Double, ""},
        {"mod(7,3)", "1", QMetaType::Int, ""},
        {"mod(7,0)", "", 0, "Division by zero"},
        {"div(7,2)", "3,5", QMetaType::Double, ""},
        {"div(1,0)", "", 0, "Floating point division by zero"},
        {"mul(2,'1,5')", "3", QMetaType::Double, ""},
        {"diff(10,1,2)", "7", QMetaType::Double, ""},
        {"Sum(1,2,'0,5')", "3,5", QMetaType::Double, ""},
        {"sum(t.name, 2)", "2", QMetaType::Double, ""},
        {"sum(1)", "", 0, "Not enough arguments in \"sum\""},
        {"not(1,2)", "", 0, "Too many arguments in \"not\""},
        {"caseelse(1,2)", "", 0, "Too many arguments in \"caseelse\""},
        {"format('%d-%s', 5, 'x')", "5-x", QMetaType::QString, ""},
        {"format('%d', 'x')", "", 0, "Format '%d' invalid or incompatible with argument"},
        {"not(1)", "False", QMetaType::Bool, ""},
        {"and(1, 'True', eq(1,1))", "True", QMetaType::Bool, ""},
        {"or(0, 0)", "False", QMetaType::Bool, ""},
        {"xor(1, 0)", "True", QMetaType::Bool, ""},
        {"and('abc', 1)", "", 0, "Could not convert variant of type (String) into type (Boolean)"},
        {"lt(2,10)", "True", QMetaType::Bool, ""},
        {"lt('2','10')", "False", QMetaType::Bool, ""},
        {"gt('10,5', 9)", "True", QMetaType::Bool, ""},
        {"eq('', 0)", "False", QMetaType::Bool, ""},
        {"ne('', 0)", "False", QMetaType::Bool, ""},
        {"eq(t.name, 'Meier')", "True", QMetaType::Bool, ""},
        {"ge(3, 3.0000001)", "True", QMetaType::Bool, ""},
        {"datetimetostr('yyyy', '24.12.2023')", "2023", QMetaType::QString, ""},
        {"datetimetostr('yyyy', t.datum)", "", QMetaType::QString, ""},
        {"currentrecord('t')", "1", QMetaType::Int, ""},
        {"currentrecord('nix')", "", 0, "Error opening table \"nix\""},
        // argument scanning
        {"f('abc", "", 0, "Missing closing quote in \"f('abc\""},
        {"f(1", "", 0, "Missing \")\" in \"f(1\""},
        {"a)", "", 0, "Extra \")\" in \")\""},
        {"#x", "", 0, "Error in expression \"#x\""},
        {"f(1)x", "", 0, "Error in expression \"x\""},
        {"echo(1) , 2", "", 0, "Error in expression \"echo\""},
        {"echo(1 2)", "", 0, "Error in expression \"2\""},
    };
    // One engine runs all rows in order, so a row without a message also proves that Evaluate
    // clears the error left by the row before, as t.name does after --1.
    for (const ExpressionCase& c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant v = engine.Evaluate(s(c.expression));
        EXPECT_EQ(TRTFReport::ValueText(v), s(c.text));
        if (c.type) {
            EXPECT_EQ(v.typeId(), c.type);
        }
        // LastError holds the message already wrapped with the engine's prefix, so the expected
        // message goes through the same RtfErrorText.
        if (*c.message)
            EXPECT_EQ(engine.LastError(), RtfErrorText(engine.ErrorPrefix(), s(c.message)));
        else
            EXPECT_EQ(engine.LastError(), QString());
    }
}

TEST_F(RtfExpressions, ArgumentListsGrowButBuiltinsKeepTheirLimits)
{
    // Built-ins such as and and sum take at most 100 arguments: sum over 100 ones is 100, and one
    // more is an error. A call answered by the owner has no such limit at 150.
    const struct
    {
        const char* function;
        int count;
        const char* text;
        const char* message;
    } cases[] = {
        {"and", 100, "True", ""},
        {"and", 101, "", "Too many arguments in \"and\""},
        {"sum", 100, "100", ""},
        {"sum", 101, "", "Too many arguments in \"sum\""},
        {"echo", 150, "called echo/150", ""},
    };
    for (const auto& c : cases) {
        QStringList ones;
        for (int i = 0; i < c.count; ++i)
            ones.append(s("1"));
        const QString value = TRTFReport::ValueText(engine.Evaluate(s(c.function) + u'(' + ones.join(u',') + u')'));
        // Only the beginning is compared, because the owner's answer goes on with all 150 argument
        // values after "called echo/150". In the error rows the text is empty and the message
        // decides.
        EXPECT_EQ(value.left(qsizetype(strlen(c.text))), s(c.text)) << c.function << c.count;
        if (*c.message)
            EXPECT_EQ(engine.LastError(), RtfErrorText(engine.ErrorPrefix(), s(c.message)));
        else
            EXPECT_EQ(engine.LastError(), QString());
    }
}

TEST_F(RtfExpressions, OwnerCallsMarkTheTagHandled)
{
    // Reading a field or calling a built-in leaves the flag false. A single call that reaches
    // OnTag sets it, even when its argument is a built-in, as in echo(round(1)).
    const struct
    {
        const char* expression;
        bool handled;
    } cases[] = {{"t.name", false}, {"round(1)", false}, {"zahl", true}, {"echo(round(1))", true}};
    for (const auto& c : cases) {
        engine.Evaluate(s(c.expression));
        EXPECT_EQ(engine.TagHandled, c.handled) << c.expression;
    }
}

TEST_F(RtfExpressions, WithoutOwnerFunctionsAreUndefined)
{
    // With no owner to ask, a bare name such as zahl fails just like a call. The message quotes
    // the name as scanned, so "sum " keeps its blank.
    engine.OnTag = nullptr;
    const struct
    {
        const char* expression;
        const char* message;
    } cases[] = {{"foo(1)", "Function \"foo\" is undefined"},
                 {"zahl", "Function \"zahl\" is undefined"},
                 {"sum (1,2)", "Function \"sum \" is undefined"}};
    for (const auto& c : cases) {
        // A failed evaluation yields an empty text, not an invalid QVariant, so callers can insert
        // the value without checking it.
        EXPECT_EQ(engine.Evaluate(s(c.expression)), QVariant(QString())) << c.expression;
        EXPECT_EQ(engine.LastError(), RtfErrorText(engine.ErrorPrefix(), s(c.message)));
    }
}

TEST_F(RtfExpressions, GetVarNeedsATableAndAField)
{
    QVariant v;
    // A name without a dot throws, since no table can be split off. An unknown field in a known
    // table doesn't throw and is reported through LastError.
    EXPECT_THROW(engine.GetVar(s("tname"), v), ERTFReportError);
    engine.GetVar(s("t.fehlt"), v);
    EXPECT_TRUE(engine.LastError().contains(s("fehlt"))) << engine.LastError().toStdString();
}

TEST_F(RtfExpressions, BeforeInsertTextChangesEveryVariable)
{
    // The callback sees the finished text of a variable, including the "-" that stands for a null
    // date. The sum below still works with the number behind t.betrag: 0 + 2 is 2, although the
    // variable's own text is now in angle brackets.
    engine.BeforeInsertText = [](QString& text) { text = u'<' + text + u'>'; };
    EXPECT_EQ(engine.Evaluate(s("t.name")), QVariant(s("<Meier>")));
    EXPECT_EQ(engine.Evaluate(s("t.datum")), QVariant(s("<->")));
    // Variables are texts now; a total still counts their numbers.
    EXPECT_EQ(TRTFReport::ValueText(engine.Evaluate(s("sum(t.betrag, 2)"))), s("2"));
}

// A tag inserts exactly the text of the value its expression has, whether its text is read for the
// first time or again, in every form of a variable and with the owner changing the texts.
TEST_F(RtfExpressions, ATagInsertsTheTextOfItsValue)
{
    const char* expressions[] = {"t.name",
                                 " t . name ",
                                 "T.NAME",
                                 "t.*name",
                                 "t.betrag",
                                 "t.#betrag",
                                 "t.nr",
                                 "t..nr",
                                 "t.datum",
                                 "t..datum",
                                 "t.#datum",
                                 "format('%s', t.name)",
                                 "sum(t.betrag, 1.5)",
                                 "'it''s'",
                                 "3.5"};
    for (const bool changed : {false, true}) {
        engine.BeforeInsertText = nullptr;
        if (changed) engine.BeforeInsertText = [](QString& text) { text = u'<' + text + u'>'; };
        for (const char* expression : expressions) {
            SCOPED_TRACE(std::string(expression) + (changed ? " changed" : ""));
            // The expected text comes from Evaluate and the actual one from Execute, so both ways
            // of reading a variable must agree for every expression in the list.
            const QString text = EscapeRtfText(TRTFReport::ValueText(engine.Evaluate(s(expression))));
            ASSERT_EQ(engine.LastError(), QString());
            // A value with no text leaves nothing in the document, not even an empty pair of
            // braces.
            const QString expected = text.isEmpty() ? QString() : u'{' + text + u'}';
            // The tag is a group of hidden text holding the expression and a closing semicolon.
            engine.Template = rtftest::Doc(s("{\\v ") + s(expression) + s(";}"));
            // The template stays the same for both runs, so the second one meets a tag the engine
            // has already read.
            for (int run = 0; run < 2; ++run) {
                QString document;
                engine.Execute(document);
                EXPECT_EQ(rtftest::Body(document), expected) << run;
            }
        }
    }
}

TEST_F(RtfExpressions, AnExceptionOfTheOwnerBecomesTheErrorText)
{
    engine.OnTag = [](TRTFReport*, const QString&, TArgList&, int) -> QVariant {
        // Evaluate has to catch this itself. If it let the exception through, the test would end
        // before LastError could be read.
        throw std::runtime_error("Eingabe fehlt");
    };
    EXPECT_EQ(engine.Evaluate(s("eingabe('x')")), QVariant(QString()));
    EXPECT_EQ(engine.LastError(), RtfErrorText(engine.ErrorPrefix(), s("Eingabe fehlt")));
}

TEST(RtfArgumentScan, TakesOneArgumentAtATime)
{
    // Commas inside quotes or brackets don't separate, and a bracket inside quotes doesn't close
    // anything, so "f(')'), 2" has two arguments. Quotes and doubled quotes stay in the result,
    // while blanks around an argument are dropped. A leading comma yields an empty first argument.
    const struct
    {
        const char* text;
        QStringList arguments;
    } cases[] = {
        {"  1 , 'a,b' ,f(x,g(y)), t.feld ", {s("1"), s("'a,b'"), s("f(x,g(y))"), s("t.feld")}},
        {",2", {s(""), s("2")}},
        {"'it''s', ~x, _y, Ärger", {s("'it''s'"), s("~x"), s("_y"), s("Ärger")}},
        {"f(')'), 2", {s("f(')')"), s("2")}},
    };
    for (const auto& c : cases) {
        QString text = s(c.text), argument, error;
        QStringList got;
        // Each call removes one argument and its comma from the front of text, and blanks left at
        // the end are not another argument.
        while (!text.trimmed().isEmpty()) {
            // This must be an ASSERT: a call that fails without shortening text would otherwise
            // keep the loop running.
            ASSERT_TRUE(rtfvalues::TakeArgument(text, argument, error)) << error.toStdString();
            got.append(argument);
        }
        EXPECT_EQ(got, c.arguments) << c.text;
    }
}

} // namespace
