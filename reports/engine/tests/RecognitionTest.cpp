/*
 * Checks the recognition of hidden tags in RTF templates stage by stage, mostly with tables of
 * input and expected result. NextRtfToken reads single tokens, ScanHiddenGroups cuts hidden runs
 * out of WorkingText into RawTags, and SplitTags turns these into Tags. Tests of one stage call
 * Reset and then the stages by hand in this order, since each works on the result of the one
 * before; Recognise takes a template through the whole way, including the structure check.
 * Positions of tags count from 1 and refer to WorkingText, so they have to move when an error text
 * is inserted in front of them.
 */
#include "reports/engine/RTFRecognition.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- tokens

struct TokenCase
{
    const char* text;
    // Decides whether line breaks after \par or a closing brace belong to the token: \par with CR
    // LF ends at 6 with it and at 4 without.
    bool newFormat;
    RtfToken::Kind kind;
    const char* value; // character, or control word and parameter as "word:param"
    // Index behind the token with everything it swallowed, so it can lie beyond next: in "\par  x"
    // one blank is taken and end is 5, while next is the blank at index 4.
    int end;
    const char* next; // the character after the token proper ("" at the end)
};

TEST(RtfTokens, KindsValuesAndExtents)
{
    // Typographic quotes become a plain ', the quote that tags use for strings. A backslash before
    // an unknown symbol is a character of its own, so "\%" ends at 1 and the percent sign is read
    // next. Behind a closing brace, white space is swallowed only if it contains a line break and
    // another group follows: "}  \n{" ends at 4, but "} {" and a brace before CR LF and x end at
    // 1.
    const TokenCase cases[] = {
        {"\\'e4x", true, RtfToken::Char, "ä", 4, "x"},
        {"\\'84", true, RtfToken::Char, "'", 4, ""},
        {"\\'93", true, RtfToken::Char, "'", 4, ""},
        {"\\'94", true, RtfToken::Char, "'", 4, ""},
        {"\\'80", true, RtfToken::Char, "€", 4, ""},
        {"\\'zzy", true, RtfToken::Nothing, "", 2, "z"},
        {"\\~", true, RtfToken::Char, " ", 2, ""},
        {"\\-a", true, RtfToken::Nothing, "", 2, "a"},
        {"\\_a", true, RtfToken::Nothing, "", 2, "a"},
        {"\\\\", true, RtfToken::Char, "\\", 2, ""},
        {"\\{", true, RtfToken::Char, "{", 2, ""},
        {"\\}", true, RtfToken::Char, "}", 2, ""},
        {"\\%", true, RtfToken::Char, "\\", 1, "%"},
        {"\\b0 x", true, RtfToken::ControlWord, "b:0", 4, " "},
        {"\\li-120\\b", true, RtfToken::ControlWord, "li:-120", 7, "\\"},
        {"\\*\\bkmkstart", true, RtfToken::ControlWord, "*:", 2, "\\"},
        {"\\par\r\n\\b", true, RtfToken::ControlWord, "par:", 6, "\r"},
        {"\\par\r\n\\b", false, RtfToken::ControlWord, "par:", 4, "\r"},
        {"\\par  x", true, RtfToken::ControlWord, "par:", 5, " "},
        {"\\v\r\n\\b", true, RtfToken::ControlWord, "v:", 2, "\r"},
        {"\\v x", true, RtfToken::ControlWord, "v:", 3, " "},
        {"{x", true, RtfToken::GroupStart, "", 1, "x"},
        {"}\r\n {", true, RtfToken::GroupEnd, "", 4, "\r"},
        {"}\r\n {", false, RtfToken::GroupEnd, "", 1, "\r"},
        {"} {", true, RtfToken::GroupEnd, "", 1, " "},
        {"}  \n{", true, RtfToken::GroupEnd, "", 4, " "},
        {"}\r\nx", true, RtfToken::GroupEnd, "", 1, "\r"},
        {"a", true, RtfToken::Char, "a", 1, ""},
        {"\\", true, RtfToken::Char, "\\", 1, ""},
        {"", true, RtfToken::End, "", 0, ""},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A local copy, because NextRtfToken may rewrite parameters in the text it is given.
        QString text = s(c.text);
        RtfScanOptions options;
        options.SupportNewFormat = c.newFormat;
        const RtfToken t = NextRtfToken(text, 0, options);
        EXPECT_EQ(t.kind, c.kind);
        if (c.kind == RtfToken::Char) {
            EXPECT_EQ(QString(t.ch), s(c.value));
        }
        if (c.kind == RtfToken::ControlWord) {
            EXPECT_EQ(t.word + u':' + t.param, s(c.value));
        }
        EXPECT_EQ(t.end, c.end);
        EXPECT_EQ(t.next.isNull() ? QString() : QString(t.next), s(c.next));
    }
}

struct ParameterCase
{
    // Charset 1 leaves the text as it is, while 0 is a real value and is written into it. For
    // language and code page it is 0 that changes nothing.
    int charset;
    quint32 lang;
    quint32 codePage;
    const char* text;
    const char* after;
};

TEST(RtfTokens, CharsetLanguageAndCodePageParametersAreReplacedInTheText)
{
    const ParameterCase cases[] = {
        {0, 0, 0, "\\fcharset238 ", "\\fcharset0 "},
        {1, 0, 0, "\\fcharset238 ", "\\fcharset238 "},
        {204, 0, 0, "\\fcharset0;", "\\fcharset204;"},
        {0, 1031, 0, "\\lang3079\\f0", "\\lang1031\\f0"},
        {0, 1031, 0, "\\deflang3079 ", "\\deflang1031 "},
        {0, 1031, 0, "\\deflangfe3079 ", "\\deflangfe1031 "},
        {0, 1031, 0, "\\langfe3079 ", "\\langfe3079 "},
        {0, 0, 0, "\\lang3079 ", "\\lang3079 "},
        {0, 0, 1250, "\\ansicpg1252\\deff0", "\\ansicpg1250\\deff0"},
        {0, 0, 0, "\\ansicpg1252 ", "\\ansicpg1252 "},
        {0, 1031, 0, "\\lang ", "\\lang "}, // no parameter, nothing to replace
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = s(c.text);
        RtfScanOptions options;
        options.Charset = c.charset;
        options.LangID = c.lang;
        options.ANSICodePage = c.codePage;
        const RtfToken t = NextRtfToken(text, 0, options);
        EXPECT_EQ(text, s(c.after));
        // The token has to carry the new parameter, not the one it read. For "\fcharset0;" with
        // charset 204 the parameter starts at 0 + 1 + 8 = 9, and the three characters there must
        // be 204.
        EXPECT_EQ(t.param, text.mid(t.start + 1 + t.word.size(), t.param.size()));
    }
}

// Braces and backslashes are escaped so that data cannot open groups or control words. Umlauts and
// the euro sign stay, whereas Omega becomes its decimal code 937 followed by "?", the substitute
// for readers without Unicode support.
TEST(RtfTokens, EscapingPlainText)
{
    const struct
    {
        const char* plain;
        const char* rtf;
    } cases[] = {
        {"a\r\nb", "a\\par b"}, {"x\ty", "x\\'09y"},     {"{a\\b}", "\\{a\\\\b\\}"},
        {"Grüße €", "Grüße €"}, {"Ωmega", "\\u937?mega"}, {"\xe2\x80\xa8", "\\u8232?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeRtfText(s(c.plain)), s(c.rtf)) << c.plain;
}

// ---------------------------------------------------------------- hidden groups

struct RawTagText
{
    // Where the run was cut: in "A{\b\v kunde.name;}B" the working text becomes "AB" and position
    // 2 is the B.
    int position;
    // The group's opening brace and formatting without \v, so that the tag's formatting is not
    // lost with the cut.
    const char* prefix;
    const char* text;
};

struct HiddenCase
{
    const char* name;
    const char* text;
    const char* working; // without the appended blank
    std::vector<RawTagText> raw;
};

TEST(RtfHiddenGroups, CutsHiddenRunsAndRecordsTheirPositions)
{
    // A group is cut only if it holds hidden characters. Formatting inside a hidden run ends that
    // run: "A{\v \b x.y;}B" keeps "{\v \b }", and the tag lands at 10, just behind the brace that
    // stays. Between two hidden groups a lone blank is kept as text, but white space with a line
    // break goes. Font tables, pictures and other destinations are left untouched, because their
    // content is not running text.
    const HiddenCase cases[] = {
        {"plain run", "A{\\b\\v kunde.name;}B", "AB", {{2, "{\\b", "kunde.name;"}}},
        {"prefix after \\v", "A{\\v\\b kunde.name;}B", "AB", {{2, "{\\b ", "kunde.name;"}}},
        {"group without \\v", "A{\\b fett}B", "A{\\b fett}B", {}},
        {"hidden switched off", "A{\\b\\v0 sichtbar;}B", "A{\\b\\v0 sichtbar;}B", {}},
        {"hidden without characters", "A{\\v\\b}B", "A{\\v\\b}B", {}},
        {"adjacent groups", "A{\\b\\v kunde.}{\\i\\v name;}B", "AB", {{2, "{\\b", "kunde."}, {2, "{\\i", "name;"}}},
        {"adjacent across line breaks", "A{\\v a.}\r\n {\\v b;}B", "AB", {{2, "{", "a."}, {2, "{", "b;"}}},
        {"a blank between two fields stays", "{\\v kunde..PLZ;} {\\v kunde..ORT;}", " ",
         {{1, "{", "kunde..PLZ;"}, {2, "{", "kunde..ORT;"}}},
        {"line breaks skipped", "{\\v a.\r\nb;}", "", {{1, "{", "a.b;"}}},
        {"symbols count as characters", "{\\v a\\tab b\\par c\\emdash\\ldblquote x\\rdblquote;}", "",
         {{1, "{", "ab c-'x';"}}},
        {"hex escapes", "{\\v f(\\'84x\\'93);}", "", {{1, "{", "f('x');"}}},
        {"formatting run stays, rest scanned again", "A{\\v \\b x.y;}B", "A{\\v \\b }B", {{10, "{", "x.y;"}}},
        {"rest after a tag run", "{\\v a.\\b b;}", "{\\v \\b }", {{1, "{", "a."}, {9, "{", "b;"}}},
        {"nested hidden group", "A{\\b {\\v x.y;}}B", "A{\\b }B", {{6, "{", "x.y;"}}},
        {"font table", "{\\fonttbl{\\f0{\\v a;}}}", "{\\fonttbl{\\f0{\\v a;}}}", {}},
        {"style sheet", "{\\stylesheet{\\v a;}}", "{\\stylesheet{\\v a;}}", {}},
        {"picture", "{\\pict{\\v a;}}", "{\\pict{\\v a;}}", {}},
        {"information", "{\\info{\\v a;}}", "{\\info{\\v a;}}", {}},
        {"index entry", "{\\xe{\\v a;}}", "{\\xe{\\v a;}}", {}},
        {"table of contents", "{\\tc{\\v a;}}", "{\\tc{\\v a;}}", {}},
        {"object", "{\\object{\\v a;}}", "{\\object{\\v a;}}", {}},
        {"star destination", "{\\*\\bkmkstart{\\v a;}}", "{\\*\\bkmkstart{\\v a;}}", {}},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRTFRecognition r;
        r.Reset(s(c.text));
        r.ScanHiddenGroups();
        EXPECT_EQ(r.WorkingText, s(c.working) + u' ');
        ASSERT_EQ(r.RawTags.size(), qsizetype(c.raw.size()));
        for (size_t i = 0; i < c.raw.size(); ++i) {
            EXPECT_EQ(r.RawTags[i].Position, c.raw[i].position);
            EXPECT_EQ(r.RawTags[i].Prefix, s(c.raw[i].prefix));
            EXPECT_EQ(r.RawTags[i].Text, s(c.raw[i].text));
        }
    }
}

// Without a closing brace the group also swallows the appended blank, so the working text is empty
// and the blank turns up at the end of the tag text.
TEST(RtfHiddenGroups, AnUnclosedHiddenGroupRunsToTheEndOfTheText)
{
    TRTFRecognition r;
    r.Reset(s("{\\v a;"));
    r.ScanHiddenGroups();
    EXPECT_EQ(r.WorkingText, QString());
    ASSERT_EQ(r.RawTags.size(), 1);
    EXPECT_EQ(r.RawTags[0].Text, s("a; "));
}

TEST(RtfHiddenGroups, ErrorPrefixFromTheColourTable)
{
    // The highlight takes the colour closest to yellow and the text the one closest to red,
    // numbered from 1 behind the empty first entry. In the fourth case the colours are 255/200/0,
    // 255/55/0 and 255/255/0, hence highlight 3 and text colour 2. Without usable colours the
    // prefix falls back to animated text and the English word.
    const struct
    {
        const char* table;
        const char* prefix;
    } cases[] = {
        {"", "{\\b\\i\\uldb\\animtext5 Error: "},
        {"{\\colortbl;}", "{\\b\\i\\uldb\\animtext5 Error: "},
        {"{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green0\\blue0;}",
         "{\\b\\i\\uldb\\highlight2\\cf3 Fehler: "},
        // Components not given keep the previous colour's; the first of equal distances wins.
        {"{\\colortbl;\\red255\\green200\\blue0;\\green55;\\green255;}", "{\\b\\i\\uldb\\highlight3\\cf2 Fehler: "},
        {"{\\colortbl;\\red255\\green128\\blue0;\\red255\\green128\\blue0;}", "{\\b\\i\\uldb\\highlight1\\cf1 Fehler: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        TRTFRecognition r;
        r.Recognise(s("{\\rtf1") + s(c.table) + s(" x}"));
        EXPECT_EQ(r.ErrorPrefix, s(c.prefix));
    }
}

// ErrorPrefix outlives a call of Recognise, so the result for the second template depends on the
// first; a fresh object would give the prefix without colours.
TEST(RtfHiddenGroups, ErrorPrefixStaysForTheNextTemplateWithoutColourTable)
{
    TRTFRecognition r;
    r.Recognise(s("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;} x}"));
    r.Recognise(s("{\\rtf1 x}"));
    EXPECT_EQ(r.ErrorPrefix, s("{\\b\\i\\uldb\\highlight2\\cf1 Fehler: "));
}

// ---------------------------------------------------------------- tag splitting

struct TagText
{
    int position;
    const char* prefix;
    // Lower case whatever the template's spelling, and empty for ordinary tags, whose whole text
    // is then in args.
    const char* keyword;
    const char* args;
};

struct SplitCase
{
    const char* name;
    const char* text;
    std::vector<TagText> tags; // without the sentinels
};

TEST(RtfTagSplitting, JoinsSplitsAndClassifies)
{
    // Neighbouring groups are joined before splitting, so a tag may be spread over several. Its
    // prefix comes from the group with its first character that is not blank, here "{\b" and not
    // the "{\i" around a mere blank. A keyword needs its bracket directly behind it: "if (1)"
    // stays an ordinary tag.
    const SplitCase cases[] = {
        {"one tag", "A{\\b\\v kunde.name;}B", {{2, "{\\b", "", "kunde.name"}}},
        {"joined groups keep the first character's prefix", "{\\i\\v  }{\\b\\v kunde.}{\\i\\v name;}",
         {{1, "{\\b", "", "kunde.name"}}},
        {"two tags in one group", "X{\\v a.b;c.d;}", {{2, "{", "", "a.b"}, {2, "{", "", "c.d"}}},
        {"semicolon in quotes", "{\\v f('a;b');}", {{1, "{", "", "f('a;b')"}}},
        {"comment removed", "{\\v a.b\\{Kommentar; mit 'Quote\\};}", {{1, "{", "", "a.b"}}},
        {"keywords", "{\\v If( eq(1,1) );ELSE;endif;loop('t', gt(t.nr,1), '-name');endloop;}",
         {{1, "{", "if", "eq(1,1)"},
          {1, "{", "else", ""},
          {1, "{", "endif", ""},
          {1, "{", "loop", "'t', gt(t.nr,1), '-name'"},
          {1, "{", "endloop", ""}}},
        {"defcase family", "{\\v defcase(t.art);defelse;defend;endloop(x);}",
         {{1, "{", "defcase", "t.art"}, {1, "{", "defelse", ""}, {1, "{", "defend", ""}, {1, "{", "endloop", "x"}}},
        {"if with a blank is a call", "{\\v if (1);}", {{1, "{", "", "if (1)"}}},
        {"empty tags dropped", "{\\v ; ;a.b;}", {{1, "{", "", "a.b"}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRTFRecognition r;
        r.Reset(s(c.text));
        r.ScanHiddenGroups();
        r.SplitTags();
        // At this stage only the front sentinel exists, so the first real tag has index 1.
        ASSERT_EQ(r.Tags.size(), qsizetype(c.tags.size()) + 1);
        for (size_t i = 0; i < c.tags.size(); ++i) {
            const TTagInfo& t = r.Tags[int(i) + 1];
            EXPECT_EQ(t.Position, c.tags[i].position);
            EXPECT_EQ(t.Prefix, s(c.tags[i].prefix));
            EXPECT_EQ(t.Keyword, s(c.tags[i].keyword));
            EXPECT_EQ(t.Args, s(c.tags[i].args));
        }
    }
}

struct SplitErrorCase
{
    const char* hidden;
    const char* message;
    // Complete tags before the faulty one survive: "a.b;c.d" keeps a.b and reports only c.d.
    int tagsKept;
};

TEST(RtfTagSplitting, ErrorsAreInsertedAtTheTagAndDropTheRest)
{
    const SplitErrorCase cases[] = {
        {"a\\}b;c.d;", "Invalid character \"}\" in \"a}b;c.d;\"", 0},
        {"x.y;a\\}b;", "Invalid character \"}\" in \"a}b;\"", 1},
        {"f(x)y;", "Missing \";\" in \"f(x)y;\"", 0},
        {"a.b\\{offen;", "Missing \"}\" in \"a.b{offen;\"", 0},
        {"'abc;", "Missing closing quote in \"'abc;\"", 0},
        {"a);b.c;", "Extra \")\" in \"a);b.c;\"", 0},
        {"f(x;", "Missing \")\" in \"f(x;\"", 0},
        {"a.b", "Missing \";\" in \"a.b\"", 0},
        {"a.b;c.d", "Missing \";\" in \"c.d\"", 1},
        {"(a);", "Missing tag", 0},
    };
    for (const SplitErrorCase& c : cases) {
        SCOPED_TRACE(c.hidden);
        TRTFRecognition r;
        // The second group shows that an error drops the rest of its own group only; z.z must
        // still be found.
        r.Reset(s("A{\\v ") + s(c.hidden) + s("}B{\\v z.z;}C"));
        r.ScanHiddenGroups();
        r.SplitTags();
        const QString error = r.ErrorText(s(c.message));
        EXPECT_EQ(r.WorkingText, s("A") + error + s("BC "));
        ASSERT_EQ(r.Tags.size(), 1 + c.tagsKept + 1);
        // The later tag moved by the error's length and still stands before "C".
        EXPECT_EQ(r.WorkingText.mid(r.Tags.last().Position - 1), s("C "));
        EXPECT_EQ(r.Tags.last().Args, s("z.z"));
    }
}

// ---------------------------------------------------------------- structure check

struct StructureCase
{
    const char* tags;      // hidden tags, each in its own group before "|"
    const char* expected;  // working text with "<message>" for each inserted error
};

// Turns "a.b; c.d;" into "{\v a.b;}|{\v c.d;}|". The bars keep the groups from being joined and
// mark each tag's place in the working text. As the list is split at blanks, a tag here must not
// contain one.
QString TemplateOfTags(const char* tags)
{
    QString out;
    for (const QString& t : s(tags).split(u' ', Qt::SkipEmptyParts))
        out += s("{\\v ") + t + s("}|");
    return out;
}

TEST(RtfStructureCheck, ErrorsStandAtTheirTags)
{
    // After an else only endif may follow. The second else in "if else else endif" is therefore
    // reported behind two bars, and the endif still closes the if without another error.
    const StructureCase cases[] = {
        {"else;", "<Missing \"endif\">|"},
        {"if(1); else; else; endif;", "||<Missing \"endif\">||"},
        {"endif;", "<Missing \"if(...)\">|"},
        {"if(1); endif; else;", "||<Missing \"if(...)\">|"},
        {"defelse;", "<Missing \"defend\">|"},
        {"defcase(1); defend; defend;", "||<Missing \"defcase(...)\">|"},
        {"defcase(1); defelse; defelse; defend;", "||<Missing \"defend\">||"},
        {"endloop;", "<Missing \"loop(...)\">|"},
        {"loop('t'); endloop; endloop;", "||<Missing \"loop(...)\">|"},
        {"if(1); loop('t'); endloop; else; endif;", "|||||"},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.tags);
        TRTFRecognition r;
        r.Recognise(TemplateOfTags(c.tags));
        QString expected = s(c.expected);
        // "|" stands after each tag; the error texts go right where their tag stands.
        QString built;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected.at(i) == u'<') {
                // Continues at the closing bracket, which the loop's increment then skips; a
                // message must not contain ">" itself.
                const qsizetype close = expected.indexOf(u'>', i);
                built += r.ErrorText(expected.mid(i + 1, close - i - 1));
                i = close;
            } else {
                built += expected.at(i);
            }
        }
        EXPECT_EQ(r.WorkingText, built + u' ');
        // The end sentinel stands before the appended blank; every tag before its own "|".
        EXPECT_EQ(r.Tags.last().Position, int(r.WorkingText.size()));
        // Leaves out the sentinels at both ends. A faulty tag keeps its place in front of its own
        // error text, hence the second alternative below.
        for (int i = 1; i + 1 < r.Tags.size(); ++i) {
            const QString after = r.WorkingText.mid(r.Tags[i].Position - 1);
            EXPECT_TRUE(after.startsWith(u'|') || after.startsWith(r.ErrorPrefix)) << i;
        }
    }
}

TEST(RtfStructureCheck, StopsWhenAborted)
{
    TRTFRecognition r;
    int ticks = 0;
    r.Tick = [&] { ++ticks; };
    r.Aborted = [&] { return ticks >= 2; };
    r.Recognise(TemplateOfTags("a.b; c.d; e.f; g.h;"));
    // A complete run would give six entries, four tags and two sentinels. Aborted turns true at
    // the second tick, so fewer must be there.
    EXPECT_LT(r.Tags.size(), 6);
}

} // namespace
