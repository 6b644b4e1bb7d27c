/*
 * Feeds small RTF templates to a TRTFReport engine and compares the result, often twice: as RTF,
 * and as the plain text unrtf reads from it. Hidden text in a template holds the tags; while
 * generating, the engine calls back into the test for tables, tag values, record searches and
 * notifications. A tag that fails leaves an error marker in its place, so most expectations on
 * errors also check the text around it. Registered tables, handlers and counters outlast a single
 * run, so tests with several cases reset whichever of them would carry over, while a stop request
 * ends with its run.
 */
#include "reports/engine/TRTFReport.h"

#include "reports/engine/tests/RtfTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using rtftest::Body;
using rtftest::Doc;
using rtftest::UnrtfText;

// An engine over the tables "kunde" (one record), "pos" (four records) and "leer" (none), with the
// owner functions the tests use.
class RtfGeneration : public ::testing::Test
{
protected:
    // Tables and handlers are built anew for each test. The handlers hand out raw pointers, so
    // ownership stays with the fixture.
    void SetUp() override
    {
        kunde = rtftest::PositionTable({{s("Meier"), 12.5, 7, QDate(2024, 3, 1)}});
        // The columns are name, betrag, nr and datum. Lower-case "anton" shows that sorting
        // ignores case, as it would come after "Zach" by character code, and Xaver's missing date
        // shows where null sorts.
        pos = rtftest::PositionTable({{s("Bauer"), 3.5, 2, QDate(2024, 1, 5)},
                                      {s("anton"), 10.25, 1, QDate(2023, 12, 24)},
                                      {s("Zach"), 1.0, 3, QDate(2024, 6, 30)},
                                      {s("Xaver"), 2.0, 4, QVariant()}});
        leer = rtftest::PositionTable({});
        // An unknown name leaves ds untouched, which the engine reports as an error opening the
        // table. The comparison is case-sensitive, so loop('POS') can work only because the name
        // arrives here in lower case.
        engine.OnGetTable = [this](TRTFReport*, const QString& name, data::DataSet*& ds) {
            // Counted before the name is looked at, so questions for unknown tables count as well.
            ++tablesAsked;
            if (name == u"kunde") ds = kunde.get();
            if (name == u"pos") ds = pos.get();
            if (name == u"leer") ds = leer.get();
        };
        // Branches that want their return value printed set TagHandled to false. The others leave
        // it alone and print nothing through their return value; "adresse" writes its text with
        // InsertPlainText instead.
        engine.OnTag = [this](TRTFReport* sender, const QString& name, TArgList& args,
                              int count) -> QVariant {
            if (name == u"boom") throw std::runtime_error("Kaputt");
            if (name == u"omega") {
                sender->TagHandled = false;
                return s("Ωmega");
            }
            if (name == u"stop") {
                sender->Aborted = true;
                return QString();
            }
            if (name == u"adresse") {
                QString inserted;
                sender->InsertPlainText(s("Herrn\rMax {Muster}"), inserted);
                return QString();
            }
            if (name == u"laden") {
                sender->LoadFromFile(s("x.rtf"));
                return QString();
            }
            if (name == u"mark") {
                // After a jump this tag runs again and sets the mark anew. The counter shows it:
                // the repeated tag prints M2, and the M1 of the first pass is discarded.
                sender->SetMark();
                sender->TagHandled = false;
                return s("M%1").arg(++marks);
            }
            if (name == u"ask") {
                // Just the first call jumps. Jumping each time would send the engine back to the
                // mark without end, so the second call answers with Q2.
                if (++asks == 1) sender->JumpToMark();
                sender->TagHandled = false;
                return s("Q%1").arg(asks);
            }
            if (name == u"wert") {
                sender->TagHandled = false;
                return count > 0 ? args[0] : QVariant(42);
            }
            return QVariant();
        };
    }

    // Generates one document from a body wrapped by Doc. Handlers, registered tables and the two
    // counters keep their state from the run before; the result is empty when the run was aborted.
    QString Run(const QString& body, bool colours = false)
    {
        engine.Template = Doc(body, colours);
        QString document;
        engine.Execute(document);
        return document;
    }

    // Builds the expected marker with the prefix the engine itself holds, so the expectations need
    // not spell out its formatting.
    QString Error(const char* message) const { return RtfErrorText(engine.ErrorPrefix(), s(message)); }

    // Declared before the engine and therefore destroyed after it, so the engine does not outlive
    // the tables it has registered.
    std::unique_ptr<data::MemTable> kunde, pos, leer;
    TRTFReport engine;
    int tablesAsked = 0;
    int marks = 0;
    int asks = 0;
};

struct FillCase
{
    const char* name;
    const char* body;
    const char* output; // the body of the document
    const char* text;   // what unrtf reads from it
};

// The value takes over the group's formatting without \v. Hidden groups that touch form one tag in
// the formatting of the first, so bold "kunde." and italic "name;" give a bold Meier. A blank
// between two groups survives, a bare line break in the RTF source does not.
TEST_F(RtfGeneration, TagsAreReplacedByTheirValues)
{
    const FillCase cases[] = {
        {"bold tag", "Hallo {\\b\\v kunde.name;}!", "Hallo {\\b Meier}!", "Hallo Meier!"},
        {"plain group", "Betrag: {\\v kunde.betrag;} EUR", "Betrag: {12,5} EUR", "Betrag: 12,5 EUR"},
        {"date", "am {\\v kunde.datum;}", "am {01.03.2024}", "am 01.03.2024"},
        {"empty value leaves nothing", "A{\\b\\v '';}B", "AB", "AB"},
        {"joined groups", "{\\b\\v kunde.}{\\i\\v name;}", "{\\b Meier}", "Meier"},
        {"two tags in one group", "{\\v kunde.name;kunde.nr;}", "{Meier}{7}", "Meier7"},
        {"blank between two groups", "{\\v kunde.nr;} {\\v kunde.name;}", "{7} {Meier}", "7 Meier"},
        {"line break between two groups", "{\\v kunde.nr;}\r\n{\\v kunde.name;}", "{7}{Meier}", "7Meier"},
        {"value escaped", "{\\v 'a\\{b\\}\\\\';}", "{a\\{b\\}\\\\}", "a{b}\\"},
        {"owner value outside the code page", "{\\v omega;}", "{\\u937?mega}", "?mega"},
        {"inserted text", "{\\b\\v adresse;}.", "{\\b Herrn\\par Max \\{Muster\\}}.", "Herrn\nMax {Muster}."},
        {"comment is no output", "{\\v kunde.name\\{Nachname\\};}", "{Meier}", "Meier"},
        {"if with a blank is no block", "{\\v if (1);}", "", ""},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With a blank before the bracket the engine looks for a function called "if ". The owner
        // would answer that name with nothing, so the handler is removed to bring the error out.
        // It is not put back, which is why this case has to stay last: later cases would take the
        // else branch below.
        if (QByteArrayView(c.name) == "if with a blank is no block") engine.OnTag = nullptr;
        const QString document = Run(s(c.body));
        if (engine.OnTag) {
            EXPECT_EQ(Body(document), s(c.output));
            EXPECT_EQ(UnrtfText(document), s(c.text));
        } else {
            EXPECT_EQ(Body(document), Error("Function \"if \" is undefined"));
        }
    }
}

// The text on both sides must survive a failing tag, so each body puts an A before it and a B
// after it.
TEST_F(RtfGeneration, ErrorsStandWhereTheirTagStood)
{
    const struct
    {
        const char* body;
        // Empty means that neither a value nor an error is expected; nullptr marks the stray else,
        // which needs two messages.
        const char* message;
    } cases[] = {
        {"A{\\v nix.feld;}B", "Error opening table \"nix\""},
        {"A{\\v kunde;}B", ""}, // a bare name the owner answers with nothing
        {"A{\\v round(1,2);}B", "Too many arguments in \"round\""},
        {"A{\\v else;}B", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const QString body = Body(Run(s(c.body)));
        // A lone else is reported twice, first for the missing if and then for the missing endif.
        if (!c.message)
            EXPECT_EQ(body, s("A") + Error("Missing \"if(...)\"") + Error("Missing \"endif\"") + s("B"));
        else if (*c.message)
            EXPECT_EQ(body, s("A") + Error(c.message) + s("B"));
        else
            EXPECT_EQ(body, s("AB"));
    }
    // With a colour table the marker is highlighted and says "Fehler".
    const QString document = Run(s("A{\\v nix.feld;}B"), true);
    // Written out in full instead of using Error(), so that the highlighting and the German prefix
    // are checked literally.
    EXPECT_EQ(Body(document, true),
              s("A{\\b\\i\\uldb\\highlight2\\cf3 Fehler: Error opening table \"nix\"}B"));
    EXPECT_EQ(UnrtfText(document), s("AFehler: Error opening table \"nix\"B"));
}

// Without tags or scan options the engine must pass on bytes outside ASCII, escapes, line breaks
// and unknown groups exactly as read.
TEST_F(RtfGeneration, TemplateWithoutHiddenTextComesBackByteForByte)
{
    // The literal is split after \xdf because the following "e" is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    const QByteArray bytes(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3079{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times;}}\r\n{\\colortbl;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Writer;}\\viewkind4\\uc1\\pard\\f0\\fs24 Gr\xfc\xdf"
        "e \\'e4 \x80 {\\b fett}\\par\r\n{\\f1 zweite \\{Zeile\\}}\\tab x\\line\r\n}");
    QTemporaryDir dir;
    const QString path = dir.filePath(s("vorlage.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the buffered bytes; the engine opens the file by its path and would
    // otherwise find it incomplete.
    f.close();
    ASSERT_TRUE(engine.LoadFromFile(path));
    QString document;
    engine.Execute(document);
    EXPECT_EQ(RtfDocumentBytes(document), bytes);
    // A failed load also empties the template, so the one loaded successfully above is gone and
    // cannot be generated by mistake.
    EXPECT_FALSE(engine.LoadFromFile(dir.filePath(s("fehlt.rtf"))));
    EXPECT_TRUE(engine.Template.isEmpty());
}

// The options are applied while the template is scanned, so they are set before Execute. LangID
// replaces both the default language and the \lang3079 inside the text, and the rest of the
// template stays as it was.
TEST_F(RtfGeneration, ScanOptionsRewriteCharsetLanguageAndCodePage)
{
    engine.Charset = 238;
    engine.LangID = 1031;
    engine.ANSICodePage = 1250;
    engine.Template =
        s("{\\rtf1\\ansi\\ansicpg1252\\deflang3079{\\fonttbl{\\f0\\fcharset0 Arial;}}\\lang3079 x}");
    QString document;
    engine.Execute(document);
    EXPECT_EQ(document,
              s("{\\rtf1\\ansi\\ansicpg1250\\deflang1031{\\fonttbl{\\f0\\fcharset238 Arial;}}\\lang1031 x}"));
}

// args goes between "loop(" and ")": the table, then optionally a condition and a sort key.
// Leaving the condition out still needs its comma, as in 'pos',,'+name'.
struct LoopCase
{
    const char* name;
    const char* args;
    const char* body;
    const char* text; // unrtf's text
};

// A sort key with a plus or no sign ascends, one with a minus descends, and a null date comes
// before the others. A condition that is no Boolean costs an error per record and drops the
// record, hence four errors and no numbers. An exception from a tag stays with that tag, and the
// loop goes on to the next record.
TEST_F(RtfGeneration, LoopsOverTheTablesOfTheOwner)
{
    // In the case on the current record, the condition removes anton (nr 1) and '-name' orders the
    // rest as Zach, Xaver, Bauer. Bauer is numbered 3 although it is the table's first record,
    // because the count follows the output. An unknown sort key gives an error and then table
    // order, 2134.
    const LoopCase cases[] = {
        {"table order", "'pos'", "{\\v pos.name;};", "Bauer;anton;Zach;Xaver;"},
        {"ascending", "'pos',,'+name'", "{\\v pos.name;};", "anton;Bauer;Xaver;Zach;"},
        {"descending", "'pos',,'-name'", "{\\v pos.name;};", "Zach;Xaver;Bauer;anton;"},
        {"float key", "'pos',,'-betrag'", "{\\v pos.name;};", "anton;Bauer;Xaver;Zach;"},
        {"date key", "'pos',,'datum'", "{\\v pos.name;};", "Xaver;anton;Bauer;Zach;"},
        {"integer key", "'POS',,'-NR'", "{\\v pos.name;};", "Xaver;Zach;Bauer;anton;"},
        {"condition", "'pos', gt(pos.nr, 1)", "{\\v pos.name;};", "Bauer;Zach;Xaver;"},
        {"current record counts what was output", "'pos', gt(pos.nr, 1), '-name'",
         "{\\v currentrecord('pos');}.{\\v pos.name;};", "1.Zach;2.Xaver;3.Bauer;"},
        {"empty table", "'leer'", "{\\v leer.name;};", ""},
        {"unknown sort key", "'pos',,'+fehlt'", "{\\v pos.nr;}", "Error: Invalid sort key \"fehlt\"2134"},
        {"empty table name", "''", "{\\v pos.nr;}", "Error: Error in table name"},
        {"unknown table", "'nix'", "{\\v pos.nr;}", "Error: Error opening table \"nix\""},
        {"condition of no Boolean", "'pos', 'ja'", "{\\v pos.nr;}",
         "Error: Expression \"'ja'\" should be booleanError: Expression \"'ja'\" should be booleanError: "
         "Expression "
         "\"'ja'\" should be booleanError: Expression \"'ja'\" should be boolean"},
        {"exception in a body", "'pos',, '-nr'", "{\\v pos.nr;}{\\v boom;}",
         "4Error: Kaputt3Error: Kaputt2Error: Kaputt1Error: Kaputt"},
        {"nested loops", "'kunde'",
         "{\\v kunde.name;}:{\\v loop('pos', lt(pos.nr, 3));}{\\v pos.nr;}{\\v endloop;}", "Meier:21"},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case registers its tables anew, so no position or order is carried over from the
        // case before.
        engine.ClearTables();
        const QString document =
            Run(s("[{\\v loop(") + s(c.args) + s(");}") + s(c.body) + s("{\\v endloop;}]"));
        EXPECT_EQ(UnrtfText(document), u'[' + s(c.text) + u']');
    }
}

// After endloop a table is back to the view used outside loops: one record, the first, whatever
// order and number the loop had. An empty table has a record count of 0 instead.
TEST_F(RtfGeneration, LoopTablesAreResetAfterwards)
{
    Run(s("{\\v loop('pos',,'-name');}{\\v pos.name;}{\\v endloop;}{\\v loop('leer');}{\\v endloop;}"));
    ASSERT_EQ(engine.TableCount(), 2);
    const TTableInfo& p = engine.GetTable(0);
    EXPECT_EQ(p.Name, s("pos"));
    EXPECT_EQ(p.LoopIndex, 0);
    EXPECT_EQ(p.CurrentRecord, 1);
    EXPECT_EQ(p.RecordCount, 1);
    EXPECT_EQ(p.Order, QList<int>{1});
    EXPECT_EQ(engine.GetTable(1).RecordCount, 0);
    try {
        // Indexes start at 0, so with two tables 2 is the first invalid one.
        engine.GetTable(2);
        FAIL() << "no error";
    } catch (const ERTFReportError& e) {
        EXPECT_EQ(e.message(), s("Index out of range"));
    }
    // Registered tables stay until cleared; a reset name registers anew.
    const int asked = tablesAsked;
    // The table is still registered from the loop, so the owner is not asked. Only after
    // ResetTable does the same template cause exactly one more question.
    Run(s("{\\v pos.name;}"));
    EXPECT_EQ(tablesAsked, asked);
    engine.ResetTable(0);
    Run(s("{\\v pos.name;}"));
    EXPECT_EQ(tablesAsked, asked + 1);
}

// The error stands in place of the loop tag and the rest is generated like ordinary text. The
// table then stands on its first record, which gives Bauer once instead of four names.
TEST_F(RtfGeneration, MissingEndloopGeneratesTheBodyOnce)
{
    const QString body = Body(Run(s("{\\v loop('pos');}X{\\v pos.name;}")));
    EXPECT_EQ(body, Error("Missing \"endloop\" for Loop('pos',...)") + s("X{Bauer}"));
}

TEST_F(RtfGeneration, SearchNextDecidesWhichRecordsTheLoopTakes)
{
    // prYes and prAll both take the record, prNo skips it, and prNone skips it and ends the
    // search.
    const QHash<QString, TPRTyp> decisions{
        {s("Bauer"), prAll}, {s("anton"), prNo}, {s("Zach"), prYes}, {s("Xaver"), prNone}};
    QList<bool> firsts;
    // The handler moves the data set itself: to the start when first is set, one record on
    // otherwise. The engine merely acts on the answer.
    engine.OnSearchNext = [&](data::DataSet* ds, const QString& table, bool first, TPRTyp& process) {
        EXPECT_EQ(table, s("pos"));
        firsts.append(first);
        if (first)
            ds->First();
        else
            ds->Next();
        if (!ds->Eof()) process = decisions.value(ds->FieldByName(s("name"))->AsString());
    };
    EXPECT_EQ(UnrtfText(Run(s("{\\v loop('pos');}{\\v pos.name;};{\\v endloop;}"))), s("Bauer;Zach;"));
    // Four calls for four records: prNone on Xaver ends the search, so there is no fifth call that
    // would run past the end.
    EXPECT_EQ(firsts, (QList<bool>{true, false, false, false}));

    // A handler that never moves ends the scan instead of running for ever.
    engine.OnSearchNext = [](data::DataSet* ds, const QString&, bool first, TPRTyp& process) {
        if (first) ds->First();
        process = prYes;
    };
    EXPECT_EQ(UnrtfText(Run(s("{\\v loop('pos');}{\\v pos.name;};{\\v endloop;}"))), s("Bauer;"));

    // An exception while collecting makes the loop's whole output its error.
    engine.OnSearchNext = [](data::DataSet*, const QString&, bool, TPRTyp&) {
        // This is thrown while records are still being collected, before any body is generated, so
        // there is no partial output to keep.
        throw std::runtime_error("Suche kaputt");
    };
    EXPECT_EQ(Body(Run(s("A{\\v loop('pos');}{\\v pos.name;};{\\v endloop;}B"))),
              s("A") + Error("Suche kaputt") + s("B"));
}

// The records found are put in order of their record numbers, not in the order in which the search
// met them. A minus sign reverses that order even when its field is empty or unknown; an unknown
// field is reported as well.
TEST_F(RtfGeneration, WithoutASortFieldTheLoopFollowsTheRecordNumbers)
{
    const struct
    {
        const char* name;
        const char* args;
        bool backwards; // the owner's search walks the table from its end
        const char* text;
    } cases[] = {
        {"table order", "'pos'", false, "Bauer;anton;Zach;Xaver;"},
        {"found from the end", "'pos'", true, "Bauer;anton;Zach;Xaver;"},
        {"descending without a field", "'pos',,'-'", false, "Xaver;Zach;anton;Bauer;"},
        {"descending by an unknown field", "'pos',,'-fehlt'", true,
         "Error: Invalid sort key \"fehlt\"Xaver;Zach;anton;Bauer;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.ClearTables();
        // Cleared for each case, or the backward search of an earlier case would also serve the
        // forward ones.
        engine.OnSearchNext = nullptr;
        if (c.backwards)
            engine.OnSearchNext = [](data::DataSet* ds, const QString&, bool first, TPRTyp& process) {
                if (first) {
                    // Record numbers start at 1, so the record count is the number of the last
                    // record.
                    ds->SetRecNo(ds->RecordCount());
                } else if (ds->RecNo() == 1) {
                    // Record 1 was already taken by the call before, so this call only ends the
                    // search. Over four records the answers are prYes for 4, 3, 2 and 1, then
                    // prNone.
                    process = prNone;
                    return;
                } else {
                    ds->Prior();
                }
                process = prYes;
            };
        EXPECT_EQ(UnrtfText(Run(s("{\\v loop(") + s(c.args) + s(");}{\\v pos.name;};{\\v endloop;}"))),
                  s(c.text));
    }
}

TEST_F(RtfGeneration, InsideLoopsMarksErrorsAndSurroundingsKeepToTheirOutput)
{
    // a jump from a record's body goes back to the mark before the loop and cuts all records off
    EXPECT_EQ(UnrtfText(Run(s("{\\v mark;}A{\\v loop('pos');}{\\v pos.nr;}{\\v ask;}{\\v endloop;}E"))),
              s("M2A2Q21Q33Q44Q5E"));

    // what each tag sees before it is the output of its own record (or block) so far
    QStringList seen;
    engine.BeforeInsertTag = [&](bool inLoop, const QString& repStart, const QString& tag, const QString&) {
        seen.append(s("%1|%2|%3").arg(inLoop).arg(repStart, tag));
    };
    Run(s("x{\\v loop('pos',,'nr');}<{\\v pos.nr;}>{\\v if(1);}({\\v pos.name;}){\\v endif;}{\\v endloop;}"));
    // Two value tags for each of four records. The loop, if and closing tags are not reported, and
    // neither the "x" before the loop nor the output of earlier records shows up in repStart.
    ASSERT_EQ(seen.size(), 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen.at(2 * i), s("1|<|pos.nr"));
        EXPECT_EQ(seen.at(2 * i + 1), s("1|(|pos.name"));
    }

    // an exception in the second record's body makes the loop's whole output its error
    int calls = 0;
    engine.BeforeInsertTag = [&](bool, const QString&, const QString&, const QString&) {
        // Unlike an exception from OnTag, which stays with its tag, one from this handler leaves
        // the record's body. The finished output of the first record is lost with it.
        if (++calls == 2) throw std::runtime_error("Halt");
    };
    EXPECT_EQ(Body(Run(s("A{\\v loop('pos');}<{\\v pos.nr;}>{\\v endloop;}B"))),
              s("A") + Error("Halt") + s("B"));
}

struct BlockCase
{
    const char* name;
    const char* body;
    const char* text;
};

// A defcase block prints nothing where it is defined; a later case compares its value with the
// stored selector and inserts the matching part. An if without a Boolean reports an error and
// counts as true, whereas a loop condition of that kind drops the record.
TEST_F(RtfGeneration, ConditionsAndCaseBlocks)
{
    // With an argument caseelse prints that value, with none it inserts the stored fragment, and
    // after a matching case it prints nothing. Inside the loop the selector is taken again for
    // each record, so case(2) matches while Bauer (nr 2) is current.
    const BlockCase cases[] = {
        {"if true", "{\\v if(eq(kunde.nr, 7));}ja{\\v else;}nein{\\v endif;}.", "ja."},
        {"if false", "{\\v if(eq(kunde.nr, 8));}ja{\\v else;}nein{\\v endif;}.", "nein."},
        {"if false without else", "{\\v if(0);}ja{\\v endif;}.", "."},
        {"nested if", "{\\v if(1);}a{\\v if(0);}b{\\v else;}c{\\v endif;}d{\\v else;}e{\\v endif;}", "acd"},
        {"if of no Boolean counts as true", "{\\v if('vielleicht');}ja{\\v endif;}",
         "Error: Expression \"'vielleicht'\" should be booleanja"},
        {"if without endif", "{\\v if(0);}ja", "Error: Missing \"endif\"ja"},
        {"case matches", "{\\v defcase(kunde.nr);}sieben{\\v defelse;}andere{\\v defend;}[{\\v case(7);}]",
         "[sieben]"},
        {"case without match",
         "{\\v defcase(kunde.nr);}sieben{\\v defelse;}andere{\\v defend;}[{\\v case(8);}]", "[andere]"},
        {"case ignores case", "{\\v defcase('Herr');}H{\\v defend;}[{\\v case('HERR');}]", "[H]"},
        {"caseelse with a value", "{\\v defcase('a');}A{\\v defend;}[{\\v caseelse('sonst');}]", "[sonst]"},
        {"caseelse inserts the case fragment",
         "{\\v defcase('a');}A{\\v defend;}[{\\v case('b');}{\\v caseelse();}]", "[A]"},
        {"caseelse after a match", "{\\v defcase('a');}A{\\v defend;}[{\\v case('a');}{\\v caseelse('x');}]",
         "[A]"},
        {"nested defcase keeps the outer selector",
         "{\\v defcase('a');}A{\\v defcase('b');}B{\\v defend;}{\\v defend;}[{\\v case('a');}]", "[A]"},
        {"defcase without defend", "{\\v defcase('a');}A", "Error: Missing \"defend\"A"},
        {"defcase inside a loop",
         "{\\v loop('pos',,'nr');}{\\v defcase(pos.nr);}#{\\v pos.name;}{\\v defend;}"
         "{\\v case(2);}{\\v endloop;}",
         "#Bauer"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine.ClearTables();
        EXPECT_EQ(UnrtfText(Run(s(c.body))), s(c.text));
    }
}

// Blocks and function calls are both limited in depth, and 300 levels exceed either limit. For
// blocks the error replaces the whole nest, including the "x" in the middle.
TEST_F(RtfGeneration, NestingHasABound)
{
    QString ifs, endifs;
    for (int i = 0; i < 300; ++i) {
        ifs += s("{\\v if(1);}");
        endifs += s("{\\v endif;}");
    }
    EXPECT_EQ(UnrtfText(Run(ifs + s("x") + endifs)), s("Error: Nesting too deep"));
    QString call = s("1");
    // Wraps the expression from the inside out, giving 300 nested calls around the 1.
    for (int i = 0; i < 300; ++i)
        call = s("not(") + call + u')';
    engine.Evaluate(call);
    // Evaluate is called outside a run, so the error is read from LastError. The message quotes
    // just the start of the expression: ten times "not(", which is 40 characters.
    EXPECT_EQ(engine.LastError(), Error("Nesting too deep in \"not(not(not(not(not(not(not(not(not(not(\""));
}

// A jump discards the output since the mark and runs the tags from there again, even out of an if
// block. Without a mark the asking tag alone is repeated, so the X before it appears once.
TEST_F(RtfGeneration, JumpToMarkGoesBackToTheMarkedTag)
{
    const BlockCase cases[] = {
        {"same level", "{\\v mark;}A{\\v ask;}B", "M2AQ2B"},
        {"from inside a block", "{\\v mark;}{\\v if(1);}{\\v ask;}{\\v endif;}E", "M2Q2E"},
        {"no mark: the tag again", "X{\\v ask;}Y", "XQ2Y"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The jump depends on asks being 0 at the start; a leftover count would keep the later
        // cases from jumping.
        marks = asks = 0;
        EXPECT_EQ(UnrtfText(Run(s(c.body))), s(c.text));
    }
}

// A stop throws away what was already generated, so even the text before it is missing. OnFinish
// still runs once for each run, whether the stop came from a tag or from inside a loop.
TEST_F(RtfGeneration, AbortedGivesAnEmptyDocumentAndStillFinishes)
{
    int finished = 0;
    engine.OnFinish = [&](TRTFReport*) { ++finished; };
    EXPECT_EQ(Run(s("A{\\v kunde.name;}{\\v stop;}B")), QString());
    EXPECT_EQ(finished, 1);
    engine.BeforeInsertTag = [this](bool, const QString&, const QString&, const QString&) {
        engine.Aborted = true;
    };
    EXPECT_EQ(Run(s("{\\v loop('pos');}{\\v pos.name;}{\\v endloop;}")), QString());
    EXPECT_EQ(finished, 2);
    // The next run starts afresh.
    engine.BeforeInsertTag = nullptr;
    EXPECT_EQ(Body(Run(s("{\\v kunde.name;}"))), s("{Meier}"));
}

TEST_F(RtfGeneration, ProcessMessagesLetsAStopRequestInDuringTheRun)
{
    int finished = 0;
    engine.OnFinish = [&](TRTFReport*) { ++finished; };
    engine.ProcessMessages = true;
    // The timer can fire only when events are processed, and the test runs no event loop of its
    // own. The empty document therefore shows that the engine handled events between start and
    // end.
    QTimer::singleShot(0, &engine, [this] { engine.Aborted = true; });
    EXPECT_EQ(Run(s("{\\v kunde.name;}{\\v kunde.nr;}")), QString());
    EXPECT_EQ(finished, 1);
}

// The flag inLoop is also set inside an if block, not just in loops. There the surroundings are
// those of the block: "ef" and "gh", without the text outside it.
TEST_F(RtfGeneration, BeforeInsertTagSeesTheSurroundings)
{
    QStringList seen;
    engine.BeforeInsertTag = [&](bool inLoop, const QString& repStart, const QString& tag,
                                 const QString& repEnd) {
        seen.append(s("%1|%2|%3|%4").arg(inLoop).arg(repStart.right(2), tag, repEnd.left(2)));
    };
    Run(s("ab{\\v kunde.name;}cd{\\v if(1);}ef{\\v kunde.nr;}gh{\\v endif;}"));
    EXPECT_EQ(seen, (QStringList{s("0|ab|kunde.name|cd"), s("1|ef|kunde.nr|gh")}));
}

// Insert operations need a running tag to write to, and loading is barred during a run because it
// would replace the template being generated. Outside a run the exception reaches the caller;
// inside a tag it turns into that tag's error.
TEST_F(RtfGeneration, InsertOperationsAndLoadingBelongToATag)
{
    QString inserted;
    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { engine.InsertPlainText(s("x"), inserted); },
         "Method InsertPlainText is to be called while generation is in progress"},
        {[&] { engine.InsertFormatted(s("x"), inserted); },
         "Method InsertFormatted is to be called while generation is in progress"},
        {[&] { engine.InsertFormattedInTag(s("x"), inserted); },
         "Method InsertFormatted is to be called while generation is in progress"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Does not end the test, unlike FAIL, so the remaining cases are still checked.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ERTFReportError& e) {
            EXPECT_EQ(e.message(), s(c.message));
        }
    }
    EXPECT_EQ(Body(Run(s("A{\\v laden;}B"))),
              s("A") + Error("Function should neve be called while generation is in progress") + s("B"));
}

// The handler moves the table to record 3, Zach, for a tag outside a loop. A loop sets its own
// positions and still gives all four records.
TEST_F(RtfGeneration, PosTablePositionsTablesOutsideLoops)
{
    engine.OnPosTable = [](TRTFReport*, const QString&, data::DataSet*& ds) { ds->SetRecNo(3); };
    EXPECT_EQ(UnrtfText(Run(s("{\\v pos.name;}"))), s("Zach"));
    // Makes the second run register the table anew instead of starting from the positioned one.
    engine.ClearTables();
    EXPECT_EQ(UnrtfText(Run(s("{\\v loop('pos');}{\\v pos.name;}{\\v endloop;}"))), s("BauerantonZachXaver"));
}

TEST_F(RtfGeneration, FreeDatasetsLetsClearTablesFreeThem)
{
    // release() gives up ownership, as the engine is to delete the data set. It is registered
    // under two names, a and b, yet must be deleted just once.
    auto* owned = rtftest::PositionTable({{s("frei"), 0.0, 1, QVariant()}}).release();
    QPointer<data::MemTable> watch(owned);
    engine.OnGetTable = [owned](TRTFReport*, const QString&, data::DataSet*& ds) { ds = owned; };
    engine.FreeDatasets = true;
    EXPECT_EQ(UnrtfText(Run(s("{\\v a.name;}{\\v b.name;}"))), s("freifrei"));
    engine.ClearTables();
    // QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching the freed memory.
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(engine.TableCount(), 0);
}

// Tags are written back as hidden text instead of being evaluated, and block tags are kept like
// the others. The handler receives the joined tag, so "kunde.name" is found although the template
// splits it over two groups.
TEST_F(RtfGeneration, ConverterWritesEveryTagBackUnevaluated)
{
    engine.Template = Doc(s("An {\\b\\v kunde.}{\\v name;} in {\\v if(eq(kunde.ort,'Wien'));}W{\\v endif;}"));
    engine.BeforeInsertText = [](QString& text) { text.replace(s("kunde.name"), s("kunde.nachname")); };
    QString document;
    engine.ConvertTags(document);
    EXPECT_EQ(Body(document),
              s("An {\\b\\v kunde.nachname;} in {\\v if(eq(kunde.ort,'Wien'));}W{\\v endif;}"));
    // No table was requested, so converting works without any data behind the template.
    EXPECT_EQ(tablesAsked, 0);
}

} // namespace

namespace {

// A stop during conversion discards the tags already converted, just as it does during generation.
TEST_F(RtfGeneration, ConverterGivesNothingOnceTheHandlerStops)
{
    engine.Template = Doc(s("A{\\v kunde.name;}B{\\v Version(5);}C{\\v kunde.ort;}D"));
    QStringList seen;
    engine.BeforeInsertText = [&](QString& text) {
        // Recorded before the X is added, so the list shows each tag as offered: without its
        // semicolon and unchanged.
        seen << text;
        text += s("X");
        if (text.startsWith(s("Version"))) engine.Aborted = true;
    };
    // Filled beforehand, so that an empty result shows the converter cleared it and did not just
    // leave it alone.
    QString document = s("left over");
    engine.ConvertTags(document);
    EXPECT_TRUE(document.isEmpty());
    // The tags after the stop are no longer offered.
    EXPECT_EQ(seen, QStringList({s("kunde.name"), s("Version(5)")}));
    // The next run starts afresh.
    engine.BeforeInsertText = nullptr;
    // The template outlasts the stopped run, so it can be converted again without being set anew.
    engine.ConvertTags(document);
    EXPECT_FALSE(document.isEmpty());
}

} // namespace
