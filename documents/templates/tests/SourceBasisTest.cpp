// The base of the template sources with a scripted findings editor: a run of questions, the finish
// mode, closing the dialog, the required program version, the preview, the result only once per
// template, the PDF form filler and the state the other windows read.
#include "documents/templates/tests/TemplateTestSupport.h"

#include "reports/engine/tests/RtfTestSupport.h"

#include "documents/templates/Befund.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace templatetest;

namespace {

const QString kVersionText =
    s("Für diese Vorlage ist die Programmversion %1 erforderlich.\r\nBitte führen Sie ein "
      "Programmupdate durch, um diese Vorlage verwenden zu können!");
const QString kNichtOeffnen = s("Vorlage kann nicht geöffnet werden!");

// Each test gets a source, an editor that answers from a list, and a listener on its own message
// bus, so the dialogs, messages and questions of a run can be checked without a user.
class SourceBasis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Message boxes are recorded and confirmed at once, so a test does not wait for a click.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        // The bus is installed before the source is made, so messages of the source reach the
        // listener from the start.
        SetProgramMessageHandler(&bus);
        listener = std::make_unique<TZPMessageSource>(&busOwner, &bus);
        listener->SetOnMessage([this](TZPMessage& m) {
            // The value is recorded before an answer overwrites it, so the list holds what was
            // sent, not what came back. The answer travels back through the message, which is
            // passed by reference.
            messages << qMakePair(m.Msg, m.Value);
            if (m.Msg == MSG_GET_TEXT) m.Value = keyAnswer;
            if (m.Msg == MSG_GET_TEXT_FALLBACK) m.Value = fallbackAnswer;
        });
        editor = std::make_unique<ScriptedEditor>();
        source = std::make_unique<QuestionSource>();
    }
    void TearDown() override
    {
        // The source goes first, while the editor and the bus it may still use exist. The global
        // handler points to a member of this fixture and has to be withdrawn before the fixture is
        // destroyed.
        source.reset();
        editor.reset();
        listener.reset();
        SetProgramMessageHandler(nullptr);
        SetMessageDlgFunction(nullptr);
    }

    QString run(const QString& body, const QString& head = QString())
    {
        // A new file name for each call, because a source keeps its result for the same template
        // and would return the old one.
        source->SetVorlage(WriteTemplate(folder, s("Vorlage%1.rtf").arg(++files), body, head));
        source->Execute();
        // Execute has already generated the document, so this hands out the kept result, or an
        // empty string if the run was refused or closed.
        return source->GetResult();
    }

    QTemporaryDir folder;
    int files = 0;
    QStringList boxes;
    TZPMessageHandler bus;
    QObject busOwner;
    std::unique_ptr<TZPMessageSource> listener;
    QList<QPair<int, QVariant>> messages;
    QVariant keyAnswer, fallbackAnswer;
    std::unique_ptr<ScriptedEditor> editor;
    std::unique_ptr<QuestionSource> source;
};

// Name, caption and prepared value of three questions, with plain text around them that shows
// where an answer lands. The second has no prepared value.
const char* const kThreeQuestions = "A{\\v frage('eins','Erste','x');} B{\\v frage('zwei','Zweite','');} "
                                    "C{\\v frage('drei','Dritte','vor');}.";

} // namespace

TEST_F(SourceBasis, AnswersFillTheDocumentAndAreRecorded)
{
    // The second answer ends in blanks on purpose: the document gets it without them, while the
    // recorded field keeps them.
    editor->answers = {{IBefundEditor::ResultNext, s("1")},
                       {IBefundEditor::ResultNext, s("Zwei  ")},
                       {IBefundEditor::ResultFinish, s("3")}};
    const QString result = run(s(kThreeQuestions));
    EXPECT_EQ(rtftest::UnrtfText(result), s("A1 BZwei C3."));
    ASSERT_EQ(editor->asked.size(), 3);
    for (const auto& question : editor->asked)
        EXPECT_EQ(question.State, 1) << question.Name.toStdString();
    EXPECT_EQ(GetVorlageGenerierung(), 3);
    EXPECT_EQ(editor->resets, 1);
    EXPECT_EQ(editor->currentTag, QString()); // the finish clears the pending tag
    EXPECT_EQ(source->InputResult, IBefundEditor::ResultFinish);
    EXPECT_FALSE(source->Stopped());

    QStringList lines;
    source->BefundFelder->GetDisplayList(lines);
    EXPECT_EQ(lines, (QStringList{s("Erste=1"), s("Zweite=Zwei  "), s("Dritte=3")}));
    TBefundFeld f;
    source->BefundFelder->GetFeld(2, f);
    EXPECT_EQ(f.Name, s("drei"));
    EXPECT_EQ(f.Position, 3); // the tag that asked it
}

TEST_F(SourceBasis, ThePreviewShowsTheDocumentUpToThePendingTag)
{
    editor->answers = {{IBefundEditor::ResultNext, s("1")},
                       {IBefundEditor::ResultNext, s("2")},
                       {IBefundEditor::ResultNext, s("3")}};
    run(s(kThreeQuestions));
    ASSERT_EQ(editor->asked.size(), 3);
    const auto& second = editor->asked.at(1);
    EXPECT_EQ(second.Tag, s("frage('zwei','Zweite','')"));
    // The answered tag appears as its value in braces, and the pending one in full, with its
    // arguments, between formatting marks that make it stand out.
    EXPECT_TRUE(second.Preview.contains(s("A{1} B{\\b\\i\\uldb\\highlight\\cf2frage('zwei','Zweite','')} ")))
        << second.Preview.toStdString();
    // the rest of the template follows (the engine hands it over without its tags)
    EXPECT_TRUE(second.Preview.contains(s("cf2frage('zwei','Zweite','')}  C.}")))
        << second.Preview.toStdString();
}

TEST_F(SourceBasis, ClosingTheDialogEndsTheRunWithoutResult)
{
    // The text that comes with a closed dialog must be ignored, so it is given one that would be
    // noticed. The third question is not reached.
    editor->answers = {{IBefundEditor::ResultNext, s("1")}, {IBefundEditor::ResultClosed, s("egal")}};
    EXPECT_EQ(run(s(kThreeQuestions)), QString());
    EXPECT_EQ(editor->asked.size(), 2);
    EXPECT_EQ(GetVorlageGenerierung(), 4);
    EXPECT_TRUE(source->Stopped());
    // Only the first answer was recorded; the question that was closed leaves no field.
    EXPECT_EQ(source->BefundFelder->Count(), 1);
    // the next template starts afresh
    source->SetVorlage(s("anders.rtf"));
    EXPECT_EQ(GetVorlageGenerierung(), 0);
}

// An empty value, a dash and a zero with comma or point count as unanswered, even with blanks
// around them; "0,5" and "5" are real values. The force flag asks in spite of a usable value.
TEST_F(SourceBasis, AfterFinishOnlyFieldsWithoutAUsablePreparedValueAreAsked)
{
    struct Case
    {
        const char* prepared;
        bool force;
        bool asked;
    } const cases[] = {
        {"", false, true},     {"-", false, true},     {"0", false, true},
        {"0,00", false, true}, {" 0.0 ", false, true}, {"Gut", false, false},
        {"5", false, false},   {"0,5", false, false},  {"Gut", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prepared);
        // The editor serves all cases, so its record is emptied and its answers are renewed for
        // each.
        editor->asked.clear();
        editor->answers = {{IBefundEditor::ResultFinish, s("F")}, {IBefundEditor::ResultNext, s("N")}};
        // The first question always gets the finish answer, which turns the finish mode on for the
        // second. For "Gut" without force the second tag reads frage('b','B','Gut',0).
        const QString body = s("{\\v frage('a','A','');}|{\\v frage('b','B','%1',%2);}")
                                 .arg(s(c.prepared), c.force ? s("1") : s("0"));
        const QString text = rtftest::UnrtfText(run(body));
        EXPECT_EQ(editor->asked.size(), c.asked ? 2 : 1);
        // an answer "next" in finish mode keeps the finish mode
        EXPECT_EQ(source->InputResult, IBefundEditor::ResultFinish);
        // A question that is skipped puts its prepared value into the document: "F|Gut" instead of
        // "F|N".
        EXPECT_EQ(text, c.asked ? s("F|N") : s("F|") + s(c.prepared).trimmed());
        // The skipped field is recorded as well, so the findings are complete without the user
        // having seen it.
        EXPECT_EQ(source->BefundFelder->Count(), 2);
        EXPECT_EQ(source->Shown, c.asked);
    }
}

TEST_F(SourceBasis, BackRecordsNothingAndGoesOn)
{
    editor->answers = {{IBefundEditor::ResultBack, s("x")},
                       {IBefundEditor::ResultNext, s("2")},
                       {IBefundEditor::ResultNext, s("3")}};
    // The place of the first question stays empty and the run still ends normally in state 3, with
    // two fields instead of three.
    EXPECT_EQ(rtftest::UnrtfText(run(s(kThreeQuestions))), s("A B2 C3."));
    EXPECT_EQ(source->BefundFelder->Count(), 2);
    EXPECT_EQ(GetVorlageGenerierung(), 3);
}

// The limit lies between 3.8 and 3.9. "3.8.9" passes because the third number does not count, and
// a property that is missing or empty asks for nothing.
TEST_F(SourceBasis, RequiredVersionDecidesWhetherTheTemplateIsGenerated)
{
    struct Case
    {
        const char* name;
        const char* head;
        bool generated;
    } const cases[] = {
        {"no user properties", "", true},
        {"other properties only", "{\\*\\userprops {\\propname Autor}\\proptype30{\\staticval Max}}", true},
        {"empty", "@", true},
        {"3.8", "@3.8", true},
        {"3.8.9", "@3.8.9", true},
        {"3.8 with blanks", "@ 3.8 ", true},
        {"3.9", "@3.9", false},
        {"4", "@4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // The editor is shared by the cases, so its counter starts at 0 for each.
        editor->resets = 0;
        QString head = s(c.head);
        // A leading @ marks the text as a version to wrap into the property: "@3.9" becomes a head
        // asking for 3.9, and "@" alone a property without content. Other heads are written as
        // they are.
        if (head.startsWith(u'@')) head = VersionProperty(head.mid(1));
        const QString result = run(s("Hallo"), head);
        if (c.generated) {
            EXPECT_EQ(rtftest::UnrtfText(result), s("Hallo"));
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(source->InputResult, 0);
            EXPECT_EQ(editor->resets, 1);
        } else {
            EXPECT_EQ(result, QString());
            // The message names the version without the blanks around it, followed by the general
            // refusal.
            EXPECT_EQ(boxes, (QStringList{kVersionText.arg(s(c.head).mid(1).trimmed()), kNichtOeffnen}));
            EXPECT_EQ(source->InputResult, 2);
            EXPECT_TRUE(source->TemplateUnusable());
            // The version is checked before the editor is reset, so a refused template leaves the
            // editor's content alone.
            EXPECT_EQ(editor->resets, 0);
            // 1 is the state of a running generation; a refusal must not leave it behind.
            EXPECT_NE(GetVorlageGenerierung(), 1);
        }
    }
}

TEST_F(SourceBasis, VersionNumbersCountMajorAndMinor)
{
    // Major times 1000 plus minor: 3 * 1000 + 8 = 3008. The third number is dropped, and a part
    // that is missing or not a number counts as 0.
    EXPECT_EQ(VersionNummer(s("3.8.0")), 3008);
    EXPECT_EQ(VersionNummer(s("3.8.9")), 3008);
    EXPECT_EQ(VersionNummer(s("4")), 4000);
    EXPECT_EQ(VersionNummer(s("3.x")), 3000);
    EXPECT_EQ(VersionNummer(QString()), 0);
    // Versions beyond any real one stay beyond the program's own instead of wrapping round.
    for (const char* huge : {"2147484", "4294968", "4294968.5", "99999999999999999999", "3.99999999999999999999"})
        EXPECT_GT(VersionNummer(s(huge)), VersionNummer(s("3.8.0"))) << huge;
    // the property read from a template whose group has line breaks in it
    EXPECT_EQ(GetErforderlicheVersion(s("{\\rtf1") + VersionProperty(s("3.\r\n9")) + s("}")), s("3.9"));
}

TEST_F(SourceBasis, GetResultGeneratesOnlyWhenThereIsNoResultForTheTemplate)
{
    editor->answers = {{IBefundEditor::ResultNext, s("1")}};
    const QString file = WriteTemplate(folder, s("einmal.rtf"), s("{\\v frage('a','A','');}"));
    source->SetVorlage(file);
    EXPECT_EQ(GetVorlageGenerierung(), 0);
    // GetResult starts the generation itself when there is no result yet; Execute is not needed
    // first.
    const QString first = source->GetResult();
    EXPECT_EQ(rtftest::UnrtfText(first), s("1"));
    source->SetVorlage(file); // the same template keeps its result
    EXPECT_EQ(source->GetResult(), first);
    // One question and one reset after two requests show that the second did not run the template
    // again.
    EXPECT_EQ(editor->asked.size(), 1);
    EXPECT_EQ(editor->resets, 1);
}

TEST_F(SourceBasis, WithoutAnEditorNothingIsGenerated)
{
    // Without an editor there is nobody to ask, so even a template without questions is refused,
    // with its own message.
    editor.reset();
    EXPECT_EQ(run(s("Hallo")), QString());
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
    EXPECT_TRUE(source->TemplateUnusable());
}

TEST_F(SourceBasis, AMissingTemplateFileIsRefused)
{
    source->SetVorlage(folder.filePath(s("fehlt.rtf")));
    source->Execute();
    // Only the general message appears, because no version could be read from a file that does not
    // exist. The editor is not touched.
    EXPECT_EQ(boxes, QStringList{kNichtOeffnen});
    EXPECT_TRUE(source->TemplateUnusable());
    EXPECT_EQ(editor->resets, 0);
}

TEST_F(SourceBasis, EveryRunTellsTheObjectWindowAndTheApplianceModule)
{
    run(s("a"));
    run(s("b"));
    QList<QPair<int, QVariant>> refreshes;
    // Other messages on the bus are left out; only the two refreshes and their order matter here.
    for (const auto& m : messages)
        if (m.first == MSG_OBJEKT_REFRESHED || m.first == MSG_RTF_REFRESHED) refreshes << m;
    // One pair for each of the two runs, with the object window told before the appliance module.
    const QList<QPair<int, QVariant>> expected{
        {MSG_OBJEKT_REFRESHED, 1}, {MSG_RTF_REFRESHED, 1}, {MSG_OBJEKT_REFRESHED, 1}, {MSG_RTF_REFRESHED, 1}};
    EXPECT_EQ(refreshes, expected);
}

TEST_F(SourceBasis, PdfFormGoesToTheFillerWithTheKeyOfTheRecord)
{
    source->StartPdfFormular(); // no form: nothing
    EXPECT_TRUE(messages.isEmpty());

    source->SetPdfFormular(s("/pdf/Befund.pdf"));
    // An empty text counts as no key, so the fallback is asked as well.
    keyAnswer = s("");
    fallbackAnswer = s("4711");
    source->StartPdfFormular();
    QList<int> ids;
    for (const auto& m : messages)
        ids << m.first;
    EXPECT_EQ(ids, (QList<int>{MSG_GET_TEXT, MSG_GET_TEXT_FALLBACK, MSG_PDF_FORM}));
    // The value is built from 1, the form's path and the key, separated by semicolons.
    EXPECT_EQ(messages.last().second.toString(), s("1;/pdf/Befund.pdf;4711"));
    EXPECT_TRUE(boxes.isEmpty());

    messages.clear();
    keyAnswer = s("12;3");
    source->StartPdfFormular();
    // With a key from the first request the fallback is skipped, which leaves two messages instead
    // of three.
    ASSERT_EQ(messages.size(), 2);
    // The key may contain semicolons itself and is not escaped, so a reader of this text has to
    // take all that follows the second semicolon as the key.
    EXPECT_EQ(messages.last().second.toString(), s("1;/pdf/Befund.pdf;12;3"));

    messages.clear();
    // If neither request brings a key, no form is sent and the user is asked to select a record.
    keyAnswer = fallbackAnswer = QVariant();
    source->StartPdfFormular();
    for (const auto& m : messages)
        EXPECT_NE(m.first, MSG_PDF_FORM);
    EXPECT_EQ(boxes,
              QStringList{s("Bitte wählen sie im Anlagenexplorer den Datensatz aus, für den das Formular "
                            "erstellt werden soll")});
}

TEST_F(SourceBasis, SaveRequestOfTheEditorMergesTheTemplateForTheKey)
{
    TSRCRtf plain;
    // Creating a source must not merge by itself, so the single merge below comes from
    // SaveAsFinding.
    EXPECT_EQ(editor->merges, 0);
    plain.SetVorlage(s("brief.rtf"));
    plain.Key = 815;
    plain.SaveAsFinding();
    EXPECT_EQ(editor->merges, 1);
    EXPECT_EQ(editor->mergedKey, QVariant(815));
}

TEST_F(SourceBasis, ASecondStartDuringAGenerationIsIgnored)
{
    editor->answers = {{IBefundEditor::ResultNext, s("1")},
                       {IBefundEditor::ResultNext, s("2")},
                       {IBefundEditor::ResultNext, s("3")}};
    int nested = 0;
    // Starts the same source again from inside its first question. The counter limits this to one
    // attempt, so the test would not recurse without end if the second start were accepted.
    editor->onAsk = [&] {
        if (nested++ == 0) source->Execute();
    };
    EXPECT_EQ(rtftest::UnrtfText(run(s(kThreeQuestions))), s("A1 B2 C3."));
    EXPECT_EQ(editor->asked.size(), 3);
    // One reset and three questions show that the nested call returned without touching the run in
    // progress.
    EXPECT_EQ(editor->resets, 1);
}

namespace {

// Prints into a list of texts instead of a printer.
class PrintingSource : public TSRCRtf
{
public:
    QStringList printed;

protected:
    // Steps in at the last stage, when the RTF has already become a text document, so the
    // conversion itself is tested and only the printer is left out.
    void PrintTextDocument(QTextDocument& Document) override { printed << Document.toPlainText(); }
};

} // namespace

TEST_F(SourceBasis, DocumentsArePrintedAsTheyReadAndShownInTheEditor)
{
    PrintingSource printing;
    printing.PrintDocument(rtftest::Doc(s("Erste Zeile\\par {\\b fett}")));
    // The paragraph mark becomes a line break, and the bold formatting leaves no trace in the
    // text.
    EXPECT_EQ(printing.printed, QStringList{s("Erste Zeile\nfett")});

    printing.ShowDocument(s("{\\rtf1 Befund}"));
    EXPECT_EQ(editor->document, s("{\\rtf1 Befund}"));
    EXPECT_EQ(editor->shownDocuments, 1);
    // Without an editor the same call shows no document and reports through a message box instead.
    editor.reset();
    printing.ShowDocument(s("{\\rtf1 Befund}"));
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
}
