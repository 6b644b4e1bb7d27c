// The template commands run through the engine on real templates: the output formats, definitions
// and aliases, findings fields the template writes itself (also as maximum and minimum), the option
// reader and the hour window of an appointment.
#include "documents/templates/tests/TemplateTestSupport.h"

#include "reports/engine/tests/RtfTestSupport.h"

#include "customers/objects/ObjektEingabeSeams.h"
#include "documents/templates/Befund.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/MemTable.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace templatetest;

namespace {

// RTF counts colours from 0, and the empty entry before the first semicolon is number 0. So 1 is
// black, 2 yellow and 3 red, which is why \cf3 in a template body means red.
const QString kColours =
    s("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green0\\blue0;}");

// The template source with one table of its own: "termin" with the date-time column "beginn".
class CommandSource : public TSRCRtf
{
public:
    // Borrowed from the test that sets it and null until then; the source never deletes it.
    data::DataSet* termin = nullptr;
    void GetTable(const QString& TableName, data::DataSet*& DataSet) override
    {
        // The name is matched trimmed and without regard to case, so "Termin" reaches the test's
        // table too. Any other name must go on to the base class, or "objekt" and "feuerstätte"
        // would no longer resolve.
        if (TableName.trimmed().compare(QLatin1String("termin"), Qt::CaseInsensitive) == 0)
            DataSet = termin;
        else
            TSRCRtf::GetTable(TableName, DataSet);
    }
};

// Each test gets a fresh source and a scripted editor that stands in for the input dialog. A test
// queues answers, calls run() or runText() with a template body, and then checks the document, the
// questions asked and the recorded findings. Within one test the source is shared by all runs, so
// definitions, aliases and findings carry over from one run to the next unless the test clears
// them.
class TemplateCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Takes the place of the real message box, which would wait for a user. The text is noted
        // and the box is answered with OK. The lambda holds this, so it has to be uninstalled
        // before the fixture goes away.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        editor = std::make_unique<ScriptedEditor>();
        source = std::make_unique<CommandSource>();
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the source goes first, while the editor still
        // exists.
        source.reset();
        editor.reset();
        // Both hooks are set through free functions and so outlast the fixture. Left in place they
        // would reach into the next test, the message hook with a pointer to a destroyed object.
        SetOptionTextReader(nullptr);
        SetMessageDlgFunction(nullptr);
    }

    // The generated document.
    QString run(const QString& body)
    {
        // The counter rises before use, so the runs of a test write Vorlage1.rtf, Vorlage2.rtf and
        // so on, and no run overwrites the template of an earlier one.
        source->SetVorlage(WriteTemplate(folder, s("Vorlage%1.rtf").arg(++files), body, kColours));
        source->Execute();
        return source->GetResult();
    }
    // The text of the generated document as unrtf reads it.
    QString runText(const QString& body) { return rtftest::UnrtfText(run(body)); }

    QString recorded(const QString& name)
    {
        if (!source->BefundFelder->Find(name, QString())) return s("<none>");
        TBefundFeld feld;
        source->BefundFelder->GetFeld(source->BefundFelder->Current(), feld);
        return feld.Value + u'/' + QString::number(feld.Kind);
    }

    // Removed together with its templates when the fixture is destroyed.
    QTemporaryDir folder;
    int files = 0;
    QStringList boxes;
    std::unique_ptr<ScriptedEditor> editor;
    std::unique_ptr<CommandSource> source;
};

// One template body and the plain text its document must give. The brackets in the bodies stand
// outside the tags, so an empty output shows as "[]" and a leading or trailing blank stays
// visible.
struct OutputCase
{
    const char* body;
    const char* text;
};

// Runs all cases through one source. The pairs matter most: an empty value with '%sx kg' gives
// nothing, while '%s kg' still writes " kg"; '930' with %u becomes 09:30, but '0' stays 0; text
// that is no number passes through a numeric format unchanged, unless nozero drops it.
TEST_F(TemplateCommands, OutputCommandsInsertTheirText)
{
    const OutputCase cases[] = {
        {"[{\\v ausgabe('J', 'jn');}]", "[Ja]"},
        {"[{\\v ausgabe('n', 'JaNein');}]", "[Nein]"},
        {"[{\\v ausgabe('X', 'jn');}]", "[Nicht erforderlich]"},
        {"[{\\v ausgabe('J', 'io');}|{\\v ausgabe('N', 'io');}]", "[In Ordnung|Nicht in Ordnung]"},
        {"[{\\v ausgabe('', '2', 'keine Angabe');}]", "[keine Angabe]"},
        {"[{\\v ausgabe('0', '2', 'nozero');}]", "[]"},
        {"[{\\v ausgabe('abc', '2', 'NoZero');}]", "[]"},
        {"[{\\v ausgabe('3', '2', 'nozero');}]", "[3,00]"},
        {"[{\\v ausgabe('12,5', '%e m');}]", "[12,5 m]"},
        {"[{\\v ausgabe('', '%e m');}]", "[]"},
        {"[{\\v ausgabe('12', '%pNr. ');}]", "[Nr.12]"},
        {"[{\\v ausgabe('', '%sx kg');}]", "[]"},
        {"[{\\v ausgabe('', '%s kg');}]", "[ kg]"},
        {"[{\\v ausgabe('5', '%sx kg und %sx');}]", "[5 kg und 5]"},
        {"[{\\v ausgabe('930', 'ab %u');}]", "[ab 09:30]"},
        {"[{\\v ausgabe('0', 'ab %u');}]", "[0]"},
        {"[{\\v ausgabe('3,14159', '%.3f');}]", "[3,142]"},
        {"[{\\v ausgabe('2,5', '1');}]", "[2,5]"},
        {"[{\\v ausgabe('2,25', '3');}]", "[2,250]"},
        {"[{\\v ausgabe('keine Zahl', '2');}]", "[keine Zahl]"},
        {"[{\\v ausgabe('7', '%d');}]", "[7]"},
        {"[{\\v ausgabes('J', 'jn');}]", "[]"},
        {"[{\\v ag('J', 'jn');}]", "[Ja]"},
        {"[{\\v addtext('a', 1, 'b');}]", "[a1b]"},
        {"[{\\v coalesce('', '', 'drei', 'vier');}]", "[drei]"},
        {"[{\\v coalesces('', 'zwei ');}]", "[zwei ]"},
        {"[{\\v ausgabe('x');}{\\v ifset('gesetzt');}]", "[xgesetzt]"},
        {"[{\\v ausgabe('');}{\\v ifset('gesetzt');}]", "[]"},
        {"[{\\v alias('X');}]", "[X]"},
        {"[{\\v alias('X', 'Y');}]", "[Y]"},
        {"[{\\v defineelse('sonst');}{\\v alias('X');}]", "[sonst]"},
        {"[{\\v definealias('X=Schornstein');}{\\v alias('X');}|{\\v alias('X', 'Y');}]",
         "[Schornstein|Schornstein]"},
        {"[{\\v definealias('X=alt');}{\\v definealias('X=neu');}{\\v alias('X');}]", "[neu]"},
        {"[{\\v definealias('X=Fang');}{\\v clearalias;}{\\v alias('X');}]", "[X]"},
        {"[{\\v ausgabe();}]", "[Fehler: Kein Parameter im Befehl AUSGABE]"},
        {"[{\\v schreibefeld('a');}]", "[Fehler: Zu wenig Parameter im Befehl SCHREIBEFELD]"},
        {"[{\\v schreibefeld('Notiz', 'Hallo');}{\\v notiz;}]", "[Hallo]"},
        {"[{\\v schreibefeld('Notiz', 'Hallo');}{\\v notizs;}]", "[]"},
        {"[{\\v unbekannt;}]", "[]"},
        {"[{\\v zeitanzeige('', 800, 1000);}]", "[]"},
        {"[{\\v zeitanzeige('x', 800);}]", "[Fehler: Kein Parameter im Befehl AUSGABE]"},
    };
    for (const OutputCase& c : cases) {
        // Aliases and definitions stay on the source between runs. Without these three calls the
        // X=Schornstein of one case would answer alias('X') in a later one. Findings are not
        // cleared, so the Notiz cases each write their field before they read it.
        source->Aliase.clear();
        source->AliasElse.clear();
        source->Definitionen.clear();
        const QString text = runText(QString::fromUtf8(c.body));
        EXPECT_EQ(text.toStdString(), std::string(c.text)) << c.body;
    }
}

TEST_F(TemplateCommands, SilentOutputStillYieldsItsValue)
{
    // The silent form inserts nothing (outside a generation it would raise), but yields the value.
    TArgList args{s("J"), s("jn")};
    // Called directly, without a run, because the return value is of interest here and not the
    // document. The last argument is the number of arguments and has to match the list.
    EXPECT_EQ(source->ExecuteTag(s("ausgabes"), args, 2).toString(), s("Ja"));
    TArgList zero{s("0"), s("2"), s("nozero")};
    // A zero dropped by nozero yields an invalid QVariant, not an empty string.
    EXPECT_FALSE(source->ExecuteTag(s("ausgabes"), zero, 3).isValid());
}

TEST_F(TemplateCommands, DefinedTextKeepsTheFormattingOfItsDefinition)
{
    // The RTF itself is kept, since the colour can only be seen there; the plain text is then
    // taken from the same document.
    const QString document =
        run(s("{\\cf3\\v define('Ja');}[{\\v ausgabe('J', 'jnd');}|{\\v ausgabe('N', 'jnd');}]"));
    EXPECT_EQ(rtftest::UnrtfText(document), s("[Ja|Nein]"));
    // Ja comes in the red of its definition, Nein (not defined) in the format of its own tag
    EXPECT_TRUE(document.contains(QRegularExpression(s("\\\\cf3[^}]*Ja}")))) << document.toStdString();
    // The part [^}]* cannot cross a closing brace, so \cf3 counts only if it stands in the same
    // RTF group as the word. Otherwise the red of Ja would also match for Nein.
    EXPECT_FALSE(document.contains(QRegularExpression(s("\\\\cf3[^}]*Nein}")))) << document.toStdString();
    // definitions live as long as the source
    EXPECT_TRUE(run(s("[{\\v ausgabe('J', 'jnd');}]")).contains(QRegularExpression(s("\\\\cf3[^}]*Ja}"))));
}

TEST_F(TemplateCommands, OptionReadsTheProgramOption)
{
    // Answers for option 58 alone, so a command that asked for another number would get an empty
    // text and fail the test.
    SetOptionTextReader([](int n) { return n == 58 ? s("07:00") : QString(); });
    TArgList args{58};
    EXPECT_EQ(source->ExecuteTag(s("option"), args, 1).toString(), s("07:00"));
    // nothing is inserted
    EXPECT_EQ(runText(s("[{\\v option(58);}]")), s("[]"));
    TArgList bad{s("x")};
    // An option number that is not numeric raises the conversion error instead of reading as an
    // empty option.
    EXPECT_THROW(source->ExecuteTag(s("option"), bad, 1), EConvertError);
}

// One findings field before and after a command. The expected result has the form that recorded()
// gives, value and kind joined by a slash.
struct ExtremeCase
{
    const char* command;
    const char* type;
    const char* before; // recorded value, kind
    // In the cases 5 goes with dates and 2 with numbers; another kind makes the recorded value
    // count as empty or 0.
    int beforeKind;
    const char* given;
    const char* after;
};

// The values are chosen so that comparing them as text would fail. As text "9" is greater than
// "10", yet schreibemax with Int keeps 10; as text "03.01.2024" is greater than "01.02.2024", yet
// January is earlier and the February date stays. A value that does not fit the type, such as 9,5
// for Int or "kein Datum", leaves the field as it was.
TEST_F(TemplateCommands, WriteMaxAndMinCompareAsTheirType)
{
    const ExtremeCase cases[] = {
        {"schreibemax", "Datum", "01.02.2024", 5, "03.01.2024", "01.02.2024/5"},
        {"schreibemax", "Datum", "01.02.2024", 5, "03.02.2024", "03.02.2024/5"},
        {"schreibemin", "Datum", "01.02.2024", 5, "03.01.2024", "03.01.2024/5"},
        {"schreibemax", "Datum", "01.02.2024", 5, "kein Datum", "01.02.2024/5"},
        // a recorded field of another kind counts as empty: the given date is taken
        {"schreibemax", "Datum", "01.02.2024", 1, "03.01.2024", "03.01.2024/5"},
        {"schreibemax", "Int", "10", 2, "9", "10/2"},
        {"schreibemax", "Int", "10", 2, "11", "11/2"},
        {"schreibemin", "Int", "10", 2, "9", "9/2"},
        {"schreibemin", "Int", "10", 2, "9,5", "10/2"},
        // not kind 2: the recorded value reads 0
        {"schreibemax", "Int", "10", 1, "3", "3/2"},
        {"schreibemin", "Int", "10", 1, "3", "10/1"},
        {"schreibemax", "Float", "2,5", 2, "2,75", "2,75/2"},
        {"schreibemin", "Float", "2,5", 2, "2,75", "2,5/2"},
        {"schreibemin", "Float", "2,5", 2, "-1", "-1/2"},
        {"schreibemin", "Float", "", 2, "7", "7/2"},
        // the type names are case-sensitive: any other replaces with kind 0
        {"schreibemax", "datum", "01.02.2024", 5, "03.01.2024", "03.01.2024/0"},
        {"schreibemin", "INT", "10", 2, "11", "11/0"},
    };
    for (const ExtremeCase& c : cases) {
        // Each case starts with just the one field "Wert", so neither value nor kind of the case
        // before can take part in the comparison.
        source->BefundFelder->Clear();
        TBefundFeld feld;
        feld.Name = s("Wert");
        feld.Value = QString::fromUtf8(c.before);
        feld.Kind = quint8(c.beforeKind);
        source->BefundFelder->SetFeld(feld);
        TArgList args{s("Wert"), QString::fromUtf8(c.given), QString::fromUtf8(c.type)};
        source->ExecuteTag(QString::fromUtf8(c.command), args, 3);
        EXPECT_EQ(recorded(s("Wert")), QString::fromUtf8(c.after))
            << c.command << " " << c.type << " " << c.before << " " << c.given;
        // The command has to replace the recorded field, not add a second one of the same name.
        EXPECT_EQ(source->BefundFelder->Count(), 1);
    }
    // nothing recorded yet: the value is recorded without kind
    source->BefundFelder->Clear();
    TArgList args{s("Neu"), s("5"), s("Int")};
    source->ExecuteTag(s("schreibemin"), args, 3);
    EXPECT_EQ(recorded(s("Neu")), s("5/0"));
}

// An appointment time and the window expected for it.
struct SmoothCase
{
    QTime time;
    // Length in hours as passed to the command; empty leaves the argument out, and the window is
    // then two hours long.
    const char* length;
    // What option 58 returns during the case, the earliest start of the window.
    const char* startOption;
    const char* text;
};

// The expected windows start at the full hour before that of the appointment: 10:15 gives 09:00,
// and length 3 ends it at 12:00. The start is not earlier than the hour of option 58, so 07:30
// moves 6:10 to 07:00; with an empty or unreadable option the limit is 06:00. The end stops at
// 24:00 and the start moves back to keep the length: 23:30 with 4 hours gives 20:00-24:00. A time
// of 0:00 gives no text.
TEST_F(TemplateCommands, SmoothTimeGivesTheHourWindowOfTheAppointment)
{
    data::MemTable termin;
    termin.FieldDefs().Add(s("beginn"), data::FieldType::DateTime);
    termin.CreateDataSet();
    source->termin = &termin;
    const SmoothCase cases[] = {
        {QTime(10, 15), "", "", "[09:00-11:00]"},          {QTime(10, 15), "3", "", "[09:00-12:00]"},
        {QTime(6, 10), "", "", "[06:00-08:00]"},           {QTime(6, 10), "", "07:30", "[07:00-09:00]"},
        {QTime(6, 10), "", "keine Zeit", "[06:00-08:00]"}, {QTime(23, 30), "", "", "[22:00-24:00]"},
        {QTime(23, 30), "4", "", "[20:00-24:00]"},         {QTime(0, 0), "", "", "[]"},
    };
    for (const SmoothCase& c : cases) {
        const QString option = QString::fromUtf8(c.startOption);
        // The option is captured by value because the reader stays installed after this pass, when
        // the local variable is gone.
        SetOptionTextReader([option](int n) { return n == 58 ? option : QString(); });
        // Emptied first, so that the new appointment is the only record and First() makes it the
        // current one.
        termin.EmptyTable();
        termin.AppendRecord({QDateTime(QDate(2024, 3, 4), c.time)});
        termin.First();
        const QString length = QString::fromUtf8(c.length);
        // The length is the third argument, so an empty second one has to be passed to reach it.
        const QString call = length.isEmpty() ? s("smoothtime('termin.beginn')")
                                              : s("smoothtime('termin.beginn', '', %1)").arg(length);
        EXPECT_EQ(runText(s("[{\\v %1;}]").arg(call)), QString::fromUtf8(c.text))
            << c.time.toString().toStdString();
    }
    // silent: inserted all the same
    termin.EmptyTable();
    termin.AppendRecord({QDateTime(QDate(2024, 3, 4), QTime(10, 15))});
    EXPECT_EQ(runText(s("[{\\v smoothtimes('termin.beginn');}]")), s("[09:00-11:00]"));
    EXPECT_EQ(runText(s("[{\\v smoothtime('termin.');}]")), s("[Fehler: Kein Feldname angegeben]"));
}

// A call and what the editor must be asked for it: kind of question, prepared answer, caption and
// number format.
struct EingabeCase
{
    const char* call;
    int kind;
    const char* prepared;
    const char* caption;
    const char* format;
};

// The second argument is read as a type if it is a known word and otherwise as the prepared
// answer. So 'Herr', 'Anrede' gives a text question with Herr prepared and the caption Anrede,
// while a fourth argument there leaves the caption at the title. For numbers the format carries
// the decimals: KOMMA2 gives 2, KOMMA gives 0 and ZAHL gives -1.
TEST_F(TemplateCommands, EingabeAsksByKind)
{
    const EingabeCase cases[] = {
        {"eingabe('Titel')", 1, "", "Titel", ""},
        {"eingabe('Titel', 'TEXT')", 1, "", "Titel", ""},
        {"eingabe('Titel', 'ZAHL')", 2, "", "Titel", "-1"},
        {"eingabe('Titel', 'KOMMA2')", 2, "", "Titel", "2"},
        {"eingabe('Titel', 'KOMMA')", 2, "", "Titel", "0"},
        {"eingabe('Titel', 'JN')", 4, "", "Titel", ""},
        {"eingabe('Titel', 'COMBO')", 3, "", "Titel", ""},
        {"eingabe('Titel', 'DATUM')", 5, "", "Titel", ""},
        {"eingabe('Titel', 'Herr', 'Anrede')", 1, "Herr", "Anrede", ""},
        {"eingabe('Titel', 'Herr', 'Anrede', 'Kopf')", 1, "Herr", "Titel", ""},
        {"eingabe('Betrag', 'KOMMA2', '5', 'Summe')", 2, "5", "Summe", "2"},
    };
    for (const EingabeCase& c : cases) {
        editor->asked.clear();
        // One answer for one question. The same 42 serves each kind, and it must appear in the
        // document whatever was asked.
        editor->answers = {{IBefundEditor::ResultNext, s("42")}};
        EXPECT_EQ(runText(s("[{\\v %1;}]").arg(QString::fromUtf8(c.call))), s("[42]")) << c.call;
        // Has to stop the test on failure, as the next lines read the first question.
        ASSERT_EQ(editor->asked.size(), 1) << c.call;
        const auto& q = editor->asked.first();
        EXPECT_EQ(q.Kind, c.kind) << c.call;
        EXPECT_EQ(q.Prepared, QString::fromUtf8(c.prepared)) << c.call;
        EXPECT_EQ(q.Caption, QString::fromUtf8(c.caption)) << c.call;
        EXPECT_EQ(q.Format, QString::fromUtf8(c.format)) << c.call;
    }
    EXPECT_EQ(runText(s("[{\\v eingabe();}]")), s("[Fehler: Zu wenig Parameter im Eingabebefehl]"));
}

TEST_F(TemplateCommands, BackOnEingabeOnlyPassesOverIt)
{
    editor->answers = {{IBefundEditor::ResultNext, s("eins")},
                       {IBefundEditor::ResultBack, s("x")},
                       {IBefundEditor::ResultNext, s("drei")}};
    // The tag answered with Back writes nothing, its typed x is dropped, and the run goes on to c.
    // Three questions in all prove that a was not asked again, unlike with text and zahl.
    EXPECT_EQ(runText(s("[{\\v eingabe('a');}|{\\v eingabe('b');}|{\\v eingabe('c');}]")), s("[eins||drei]"));
    EXPECT_EQ(editor->asked.size(), 3);
}

TEST_F(TemplateCommands, BackReasksThePreviousQuestionAndRemovesItsOutput)
{
    // The answers go to a, b, a and b in turn: Back on b returns to a, and both are then answered
    // anew. The document must hold EINS alone, without the eins written before.
    editor->answers = {{IBefundEditor::ResultNext, s("eins")},
                       {IBefundEditor::ResultBack, s("")},
                       {IBefundEditor::ResultNext, s("EINS")},
                       {IBefundEditor::ResultNext, s("zwei")}};
    EXPECT_EQ(runText(s("[{\\v text('a', 'A');}|{\\v zahl('b');}]")), s("[EINS|zwei]"));
    ASSERT_EQ(editor->asked.size(), 4);
    EXPECT_EQ(editor->asked.at(2).Name, s("a"));
    // the earlier answer is prepared again
    EXPECT_EQ(editor->asked.at(2).Prepared, s("eins"));
    EXPECT_EQ(editor->asked.at(3).Kind, 2);
}

TEST_F(TemplateCommands, QuestionsShowTheFieldListAtTheirRow)
{
    QList<int> rows;
    // Called while a question is being asked, the only moment at which the row shown for it can be
    // read.
    editor->onAsk = [&] { rows << editor->listRow; };
    editor->answers = {{IBefundEditor::ResultNext, s("1")},
                       {IBefundEditor::ResultNext, s("2")},
                       {IBefundEditor::ResultNext, s("3")}};
    run(s("{\\v text('a');}{\\v text('b', '', '', 'Bee');}{\\v text('a');}"));
    // hidden while nothing is recorded; a new field has no row of its own (the first), a recorded one its row
    EXPECT_EQ(rows, (QList<int>{-1, 0, 0}));
    // The second answer to a replaces the first in the same field; 1 is the kind of a text
    // question.
    EXPECT_EQ(recorded(s("a")), s("3/1"));
}

// What Finish must have done to the editor after a run, in calls counted by the scripted editor.
struct FinishCase
{
    const char* body;
    int merges;
    bool mergeWord;
    int wordOpens;
    int closes;
};

// After speichern alone the result is merged and the editor stays open. With word or version it is
// merged, opened in Word and the editor closed. If speichern with its third argument came before
// word, Word is not opened but the editor is still closed. A template with none of these commands
// leaves everything as it is.
TEST_F(TemplateCommands, FinishStoresOpensOrLeavesTheResult)
{
    const FinishCase cases[] = {
        {"{\\v speichern('Befund', '', 'Dok');}{\\v word;}", 1, true, 0, 1},
        {"{\\v speichern('Befund');}", 1, false, 0, 0},
        {"{\\v word;}", 1, true, 1, 1},
        {"{\\v version;}", 1, true, 1, 1},
        {"x", 0, false, 0, 0},
    };
    for (const FinishCase& c : cases) {
        // The counters add up over the life of the editor, so they start from zero in each case.
        editor->merges = editor->wordOpens = editor->closes = 0;
        // Keeps the value of the last merge. The case "x" merges nothing and would otherwise still
        // see the true of the case before.
        editor->lastMergeWord = false;
        run(QString::fromUtf8(c.body));
        source->Finish();
        EXPECT_EQ(editor->merges, c.merges) << c.body;
        EXPECT_EQ(editor->lastMergeWord, c.mergeWord) << c.body;
        EXPECT_EQ(editor->wordOpens, c.wordOpens) << c.body;
        EXPECT_EQ(editor->closes, c.closes) << c.body;
    }
    // a run the user ended by closing the dialog only closes the editor
    editor->merges = editor->closes = 0;
    // With no answer left, the question in the next template counts as a closed dialog.
    editor->answers.clear();
    // The word command has already run when the question ends the generation, and still nothing
    // may be merged.
    run(s("{\\v word;}{\\v text('a');}"));
    source->Finish();
    EXPECT_EQ(editor->merges, 0);
    EXPECT_EQ(editor->closes, 1);
    // speichern's key becomes the source's key
    run(s("{\\v speichern('Befund', '4711');}"));
    source->Finish();
    EXPECT_EQ(editor->mergedKey.toString(), s("4711"));
}

// The object's record as the template sees it under "objekt".
std::unique_ptr<data::MemTable> objekt(const QVariant& id, const QVariant& name1)
{
    // The caller owns the table and attaches it to the source by plain pointer, so it must detach
    // it before the table is destroyed.
    auto t = std::make_unique<data::MemTable>();
    t->FieldDefs().Add(s("ID"), data::FieldType::Integer);
    t->FieldDefs().Add(s("NAME1"), data::FieldType::String, 40);
    t->CreateDataSet();
    t->AppendRecord({id, name1});
    // Puts the cursor on the first record, which the commands then read and write.
    t->First();
    return t;
}

// The content of the column before the question, the answer offered for it, and whether it is
// still asked once the user has chosen to finish.
struct FeldCase
{
    const char* stored;
    const char* prepared;
    bool askedAfterFinish;
};

TEST_F(TemplateCommands, DatabaseFieldQuestionPreparesTheStoredValueAndWritesTheAnswer)
{
    const FeldCase cases[] = {
        {"-", "Muster", true},
        {"Meier", "Meier", false},
        // the engine reads an empty column as "-"
        {"", "Muster", true},
    };
    auto table = objekt(1, QString());
    // The source only borrows the table. The table dies at the end of the test body, before
    // TearDown destroys the source, hence the SetDataSet(nullptr) as last step.
    source->SRMaster->SetDataSet(table.get());
    for (const FeldCase& c : cases) {
        // Stored again in each pass, since the answer "-" of the pass before has left the column
        // null.
        table->Edit();
        table->FieldByName(s("NAME1"))->SetAsString(QString::fromUtf8(c.stored));
        table->Post();
        // asked in the normal run, the answer "-" clears the column when the next input posts it
        editor->asked.clear();
        editor->answers = {{IBefundEditor::ResultNext, s("-")}, {IBefundEditor::ResultNext, s("x")}};
        // The two sides differ on purpose: the document shows the "-" as typed, while the column
        // becomes null.
        EXPECT_EQ(runText(s("[{\\v feld('objekt.name1', 'Muster');}{\\v eingabe('danach');}]")), s("[-x]"))
            << c.stored;
        ASSERT_EQ(editor->asked.size(), 2) << c.stored;
        EXPECT_EQ(editor->asked.first().Prepared, QString::fromUtf8(c.prepared)) << c.stored;
        // Browse shows that the change was posted and the record is no longer being edited.
        EXPECT_EQ(table->State(), data::DataSetState::Browse) << c.stored;
        EXPECT_TRUE(table->FieldByName(s("NAME1"))->IsNull()) << c.stored;
        // after "Fertigstellen" only a stored value that differs from the default is asked
        table->Edit();
        table->FieldByName(s("NAME1"))->SetAsString(QString::fromUtf8(c.stored));
        table->Post();
        editor->asked.clear();
        // The first answer finishes the dialog; the second is used only if feld still asks.
        editor->answers = {{IBefundEditor::ResultFinish, s("a")}, {IBefundEditor::ResultFinish, s("Neu")}};
        run(s("{\\v text('a');}{\\v feld('objekt.name1', 'Muster');}"));
        // Asked again for "-" and for the empty column, where the default Muster is what gets
        // prepared. A column with a value of its own, Meier, is passed over.
        EXPECT_EQ(editor->asked.size(), c.askedAfterFinish ? 2 : 1) << c.stored;
    }
    source->SRMaster->SetDataSet(nullptr);
}

TEST_F(TemplateCommands, DatabaseFieldQuestionNeedsARecordATableAndAField)
{
    // The record exists, but its ID is 0, which counts as no record: nothing is asked, nothing
    // written, and the queued answer stays unused.
    auto table = objekt(0, s("Meier"));
    source->SRMaster->SetDataSet(table.get());
    editor->answers = {{IBefundEditor::ResultNext, s("x")}};
    EXPECT_EQ(runText(s("[{\\v feld('objekt.name1', 'Muster');}]")), s("[]"));
    EXPECT_TRUE(editor->asked.isEmpty());
    EXPECT_EQ(runText(s("[{\\v feld('name1');}]")), s("[Fehler: Kein Tabellenname angegeben]"));
    EXPECT_EQ(runText(s("[{\\v input('objekt.');}]")), s("[Fehler: Kein Feldname angegeben]"));
    source->SRMaster->SetDataSet(nullptr);
}

TEST_F(TemplateCommands, FindingsQuestionOnATableFieldWritesTheColumnToo)
{
    auto table = objekt(1, s("Meier"));
    source->SRMaster->SetDataSet(table.get());
    editor->answers = {{IBefundEditor::ResultNext, s("Huber")}};
    run(s("{\\v text('objekt.name1');}"));
    // Reads the value in the current record; whether it has been posted is not checked here.
    EXPECT_EQ(table->FieldByName(s("NAME1"))->AsString(), s("Huber"));
    source->SRMaster->SetDataSet(nullptr);
}

TEST_F(TemplateCommands, SchreibefeldWritesAndPostsTheColumn)
{
    auto table = objekt(1, s("Meier"));
    source->SRMaster->SetDataSet(table.get());
    // No answer is queued because the command asks nothing. Unlike feld, which leaves the post to
    // the next input, it posts at once, as the Browse state below shows.
    EXPECT_EQ(runText(s("[{\\v schreibefeld('objekt.NAME1', 'Huber');}]")), s("[]"));
    EXPECT_EQ(table->State(), data::DataSetState::Browse);
    EXPECT_EQ(table->FieldByName(s("NAME1"))->AsString(), s("Huber"));
    EXPECT_EQ(runText(s("[{\\v schreibefeld('objekt.', 'x');}]")), s("[Fehler: Kein Feldname angegeben]"));
    source->SRMaster->SetDataSet(nullptr);
}

TEST_F(TemplateCommands, SuchenLocatesAndAuswahlLetsTheUserMarkRecords)
{
    auto table = objekt(1, s("Adam"));
    table->AppendRecord({2, s("Berger")});
    table->AppendRecord({3, s("Czerny")});
    table->First();
    source->SRMaster->SetDataSet(table.get());
    TArgList found{s("objekt.NAME1"), s("Berger")};
    EXPECT_EQ(source->ExecuteTag(s("suchen"), found, 2), QVariant(true));
    // The search moves the table itself, so commands after it work on the record found.
    EXPECT_EQ(table->FieldByName(s("ID"))->AsInteger(), 2);
    TArgList missing{s("objekt.NAME1"), s("Dorn")};
    EXPECT_EQ(source->ExecuteTag(s("suchen"), missing, 2), QVariant(false));
    EXPECT_EQ(runText(s("[{\\v suchen('objekt.NAME1');}]")),
              s("[Fehler: Zu wenig Parameter im Befehl SUCHEN]"));

    // three records, two marked: the loop afterwards writes only those
    editor->marks[table.get()] = {1, 3};
    // The selection counts as one question; its answer has no text, since the result lies in the
    // marks.
    editor->answers = {{IBefundEditor::ResultNext, QString()}};
    EXPECT_EQ(runText(s("[{\\v auswahl('objekt');}{\\v loop('objekt');}{\\v objekt.NAME1;};{\\v endloop;}]")),
              s("[Adam;Czerny;]"));
    EXPECT_EQ(editor->asked.size(), 1);
    EXPECT_EQ(runText(s("[{\\v auswahl();}]")), s("[Fehler: Zu wenig Eingabeparameter in AUSWAHL]"));
    source->SRMaster->SetDataSet(nullptr);
}

// The caller's data-source interface with a document store that notes its format.
class FormatStore : public QObject, public IBefundInterface, public IBlobdata
{
public:
    // The formats in the order they were set; a refused call leaves no entry.
    QStringList formats;
    TDMModuleVater* BefundModule() override { return nullptr; }
    TDMModuleVater* ObjektModule() override { return nullptr; }
    TDMModuleVater* EingabeModule() override { return nullptr; }
    // The store plays both parts, so the source that asks the interface for its document store
    // gets this same object.
    IBlobdata* Blobdata() override { return this; }
    void SaveFileToBlob(const QString&) override {}
    void GetWordServer() override {}
    void SetExtension(const QString& Extension) override { formats << Extension; }
};

TEST_F(TemplateCommands, DateiformatSetsTheFormatOfTheDocumentStore)
{
    FormatStore store;
    // The cast selects the interface that the source is given. The store is a local object, so the
    // source must let go of it at the end of the test.
    source->TSRCBasisRTF::SetSource(static_cast<IBefundInterface*>(&store));
    EXPECT_EQ(runText(s("[{\\v dateiformat('docx');}]")), s("[]"));
    EXPECT_EQ(runText(s("[{\\v dateiformat('x');}]")),
              s("[Fehler: Dateiformat in \"FORMAT\" ist nicht angegeben]"));
    EXPECT_EQ(runText(s("[{\\v dateiformat();}]")),
              s("[Fehler: Dateiformat in \"FORMAT\" ist nicht angegeben]"));
    // Only docx got through: the calls with 'x' and without argument reported their error and set
    // nothing.
    EXPECT_EQ(store.formats, QStringList{s("docx")});
    source->TSRCBasisRTF::SetSource(static_cast<IBefundInterface*>(nullptr));
}

} // namespace

namespace {

// An appliance with a string field under "feuerstätte".
std::unique_ptr<data::MemTable> feuerstaette(const QString& stringfeld)
{
    auto t = std::make_unique<data::MemTable>();
    t->FieldDefs().Add(s("ID"), data::FieldType::Integer);
    t->FieldDefs().Add(s("BEZEICHNUNG"), data::FieldType::String, 40);
    // A memo has no length limit here, as the entries of a string field together are far longer
    // than the 40 characters of the name column.
    t->FieldDefs().Add(s("STRINGFELD"), data::FieldType::Memo);
    t->CreateDataSet();
    t->AppendRecord({1, s("Kessel"), stringfeld});
    t->First();
    return t;
}

struct StringFieldCase
{
    // May begin with %CTX, which the test replaces with the setstringfeld call that chk and nchk
    // depend on.
    const char* body;
    const char* text;
};

TEST_F(TemplateCommands, StringFieldsReadFormatAndCompareTheirEntries)
{
    // Each entry is a name, a colon, a tab and the value. A line without this form belongs to the
    // entry above it, so Notiz has two lines.
    const QString entries =
        s("Art:\tGas\r\nLeistung:\t12,5\r\nGeprüft:\t03.02.2024\r\nNotiz:\terste Zeile\r\n"
          "zweite Zeile\r\nOK:\tj\r\n");
    auto table = feuerstaette(entries);
    source->SRFeuer->SetDataSet(table.get());
    // Saves J as the value to compare with and ja;nein as the texts. OK holds j and so gives ja
    // for chk and nein for nchk; Art holds Gas and gives the reverse.
    const char* context = "{\\v setstringfeld('feuerstätte.stringfeld', 'J', '', '', 'ja;nein');}";
    const StringFieldCase cases[] = {
        {"[{\\v stringfeld('feuerstätte.stringfeld', '', '', 'art');}]", "[Gas]"},
        {"[{\\v stringfelds('feuerstätte.stringfeld', '', '', 'Art');}]", "[]"},
        {"[{\\v stringfeld('feuerstätte.stringfeld', '', '%5.2f', 'Leistung');}]", "[12,50]"},
        {"[{\\v stringfeld('feuerstätte.stringfeld', '', '', 'Leistung');}]", "[12,5]"},
        {"[{\\v stringfeld('feuerstätte.stringfeld', '', '', 'Notiz');}]", "[erste Zeile\nzweite Zeile]"},
        {"[{\\v stringfeld('feuerstätte.stringfeld', 'leer', '', 'Fehlt');}]", "[leer]"},
        // strf reads the string field named last
        {"[{\\v stringfelds('feuerstätte.stringfeld', '', '', 'Art');}{\\v strf('Geprüft');}]",
         "[03.02.2024]"},
        {"[{\\v stringfelds('feuerstätte.stringfeld', '', '', 'Art');}{\\v strf('Fehlt', 'nix');}]", "[nix]"},
        {"[{\\v stringfelds('feuerstätte.stringfeld', '', '', 'Art');}{\\v strfs('Art');}]", "[]"},
        {"[{\\v sffeuer('Art');}|{\\v sffeuer('Leistung', '', '%.0f');}]", "[Gas|13]"},
        // chk and nchk compare with the value setstringfeld saved, ignoring case
        {"[%CTX{\\v chk('OK');}|{\\v nchk('OK');}]", "[ja|nein]"},
        {"[%CTX{\\v chk('Art');}|{\\v nchk('Art');}]", "[nein|ja]"},
        {"[%CTX{\\v chks('OK');}]", "[]"},
    };
    for (const StringFieldCase& c : cases) {
        table->Edit();
        // Restored for each case because reading can change the record: the case with the default
        // leer adds the entry Fehlt, and strf('Fehlt', 'nix') would then find leer instead of
        // giving nix.
        table->FieldByName(s("STRINGFELD"))->SetAsString(entries);
        table->Post();
        const QString body = QString::fromUtf8(c.body).replace(s("%CTX"), QString::fromUtf8(context));
        EXPECT_EQ(runText(body), QString::fromUtf8(c.text)) << c.body;
    }
    // a missing entry with a default is set in the current record, stored by the next post
    runText(s("{\\v stringfelds('feuerstätte.stringfeld', 'Öl', '', 'Brennstoff');}"));
    EXPECT_EQ(table->State(), data::DataSetState::Edit);
    table->Post();
    EXPECT_TRUE(table->FieldByName(s("STRINGFELD"))->AsString().contains(s("Brennstoff:\tÖl")));
    source->SRFeuer->SetDataSet(nullptr);
}

TEST_F(TemplateCommands, DatabaseFieldQuestionOnTheStringFieldWritesItsEntry)
{
    auto table = feuerstaette(s("Art:\tGas\r\n"));
    source->SRFeuer->SetDataSet(table.get());
    // The second answer belongs to eingabe, whose input makes the change to the string field get
    // posted.
    editor->answers = {{IBefundEditor::ResultNext, s("Öl")}, {IBefundEditor::ResultNext, s("x")}};
    run(s("{\\v feld('feuerstätte.stringfeld', '', '', 'Art');}{\\v eingabe('danach');}"));
    ASSERT_EQ(editor->asked.size(), 2);
    EXPECT_EQ(editor->asked.first().Prepared, s("Gas"));
    EXPECT_EQ(table->State(), data::DataSetState::Browse);
    // The whole column is compared: the entry is replaced in place, not added a second time.
    EXPECT_EQ(table->FieldByName(s("STRINGFELD"))->AsString(), s("Art:\tÖl\r\n"));
    source->SRFeuer->SetDataSet(nullptr);
}

} // namespace

namespace {

struct PickCase
{
    std::vector<std::pair<int, int>> picks; // question (0-based, in asking order) and the row picked there
    const char* asked;                      // names of the questions in the order they were asked
    const char* text;
};

// Rows count from 1 here. In the first case c, question 2, picks row 1 and the run starts over at
// a. In the second d, question 3, picks row 1, and a, now question 4, picks row 3: the run goes on
// at c, so b is not asked again and keeps its B.
TEST_F(TemplateCommands, APickedFieldListRowMovesToThatField)
{
    const PickCase cases[] = {
        // a row before the current tag: back to that field, then on from there
        {{{2, 1}}, "abcabcd", "[A|B|C|D]"},
        // from a back to the first field, then a row after it: the fields between keep their values
        {{{3, 1}, {4, 3}}, "abcdacd", "[A|B|C|D]"},
    };
    for (const PickCase& c : cases) {
        QStringList asked;
        int question = 0;
        editor->asked.clear();
        editor->picked = 0;
        editor->answers.clear();
        // More answers than any case needs, because running out would count as closing the dialog.
        // Their values are filled in when the question comes.
        for (int i = 0; i < 20; ++i)
            editor->answers << Answer{IBefundEditor::ResultNext, QString()};
        editor->onAsk = [&] {
            const QString name = editor->asked.last().Name;
            asked << name;
            // The hook runs before the answer is taken, so the first in the queue is the one for
            // this question and can still be changed.
            Answer& a = editor->answers[0];
            a.Value = name.toUpper();
            for (const auto& [at, row] : c.picks)
                if (question == at) {
                    // The picked row takes effect together with the Back result; the other
                    // questions go on with Next.
                    editor->picked = row;
                    a.Result = IBefundEditor::ResultBack;
                }
            // Raised after the comparison, so the first question has number 0.
            ++question;
        };
        const QString text =
            runText(s("[{\\v text('a');}|{\\v text('b');}|{\\v text('c');}|{\\v text('d');}]"));
        EXPECT_EQ(asked.join(QString()), QString::fromUtf8(c.asked)) << c.asked;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.asked;
    }
    // The hook refers to local variables of the loop and must not stay installed after them.
    editor->onAsk = nullptr;
}

} // namespace
