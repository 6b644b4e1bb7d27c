// The document editors headless through their widgets: titles, questions and status texts of each,
// open, save as over an existing file, closing with changes, printing into a PDF, dragging the ruler's
// markers, dropped and unreadable files, the options' use of "TRTFInternalEdit" by its class name, and
// the windows on the office's smallest screen (screenshots in build/screenshots/).
#include "documents/windows/DocumentClasses.h"
#include "documents/windows/FormBefundBasis.h"
#include "documents/windows/FormRTFEdit.h"
#include "documents/windows/FormRTFInternalEdit.h"
#include "documents/windows/RtfEditorKit.h"

#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Operates the document editors as a user would and checks windows, files and printed output. The
// windows share their behaviour through RtfEditorKit, which a test reaches by Kit() and steers by
// action names such as "FileSave". Message boxes never appear: the fixture records their texts in
// boxes and takes the replies from answers. File and print dialogs do run, so a test has to queue
// its answer on a timer before triggering the action, which blocks until the dialog is closed.
// Saved and printed files are read back with outside tools as well as the program's own reader.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs an outside program to its end, without a time limit, and returns what it printed. A program
// that cannot be started fails the test.
QString tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(-1)) << program.toStdString();
    // unrtf writes the document's own code page
    const QByteArray out = p.readAllStandardOutput();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works only when its result is turned into a QString, so this has to stand before
    // hasError is asked. A lone byte FC, for example, is not valid UTF-8, and the output is then
    // read as Latin-1, where it is "ü".
    const QString text = utf8.decode(out);
    return utf8.hasError() ? QString::fromLatin1(out) : text;
}

// An existing file is emptied first; leaving the function closes it, so the bytes are on disk for
// the next step.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Types into the editor as a person would.
void type(TZPRichEdit* editor, const char* text)
{
    editor->setFocus();
    QTest::keyClicks(editor, u8(text));
}

class RtfEditorTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Takes the place of the message boxes. Replies are used up in order; when none is left
        // the answer is cancel, so a question a test did not expect cannot discard or overwrite
        // anything by a yes or no.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answers.isEmpty() ? mrCancel : answers.takeFirst();
        });
    }
    // The function set above captures this fixture and must not outlive it.
    void TearDown() override { SetMessageDlgFunction(nullptr); }

    // Answers the file dialog when it opens with the file, or cancels it for an empty name.
    static void answerDialog(QFileDialog* dialog, const QString& file)
    {
        // Has to be called before the action is triggered: the zero timer fires inside the
        // dialog's own event loop. With the dialog as context it lapses if the dialog is destroyed
        // first.
        QTimer::singleShot(0, dialog, [dialog, file] {
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            ChooseFileInDialog(dialog, file);
            // QFileDialog makes accept protected, while it is public in QDialog. The call is
            // virtual, so the file dialog's own checks still run.
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    QStringList boxes;
    QList<int> answers;
    QTemporaryDir dir;
};

TEST_F(RtfEditorTest, EachWindowHasItsTitleQuestionsAndStatusTexts)
{
    // The title of TFOBefundBasis ends with the application title, so it has to be set before that
    // window is made.
    SetApplicationTitle(u8("Rauchfangkehrersoftware Ruvexa"));
    // Both windows run through the same steps and differ only in these expected values. neu says
    // whether "FileNew" is enabled, textverarbeitung whether the window has a "TBWord" widget.
    const struct
    {
        const char* klasse;
        const char* titel;
        const char* position;
        const char* geaendert;
        const char* frage;
        const char* ueberschreiben;
        bool neu;
        bool textverarbeitung;
    } faelle[] = {
        {"TRTFEdit", "Unbenannt - Rich Text Editor", "Zeile:   1   Col:   4", "Geändert",
         "Datei speichern unter %1 ?", "OK, um die Datei zu überschreiben %1", true, false},
        {"TFOBefundBasis", "Untitled - Rauchfangkehrersoftware Ruvexa", "Line:   1   Col:   4", "Modified",
         "Änderungen speichern ?", "OK to overwrite %1", false, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.klasse);
        std::unique_ptr<QWidget> fenster;
        RtfEditorKit* kit = nullptr;
        // The form class is made through CreateForm, the plain editor with new; fenster owns
        // either one. The kit belongs to the window and is valid only as long as it lives.
        if (QByteArray(fall.klasse) == "TRTFEdit") {
            auto* w = new TRTFEdit;
            kit = w->Kit();
            fenster.reset(w);
        } else {
            auto* w = TFOVater::CreateForm<TFOBefundBasis>();
            kit = w->Kit();
            fenster.reset(w);
        }
        fenster->show();
        EXPECT_EQ(fenster->windowTitle(), u8(fall.titel));
        // The change text is empty before typing, so the one found below comes from the typed
        // letters.
        EXPECT_EQ(kit->StatusText(1), QString());
        type(kit->Editor(), "abc");
        // Three letters put the caret behind the third, which counts as column 4.
        EXPECT_EQ(kit->StatusText(0), u8(fall.position));
        EXPECT_EQ(kit->StatusText(1), u8(fall.geaendert));
        EXPECT_EQ(kit->Action(u8("FileNew"))->isEnabled(), fall.neu);
        EXPECT_EQ(fenster->findChild<QWidget*>(u8("TBWord")) != nullptr, fall.textverarbeitung);

        // Saving a new document goes to save as; an existing file is only replaced after yes.
        const QString datei = dir.filePath(u8("vorhanden.rtf"));
        writeFile(datei, "alt");
        boxes.clear();
        answers = {mrNo};
        // The dialog is answered first, then the question about the existing file gets the no from
        // answers; file and change mark both have to stay as they were.
        answerDialog(kit->SaveDialog(), datei);
        kit->Action(u8("FileSave"))->trigger();
        EXPECT_EQ(boxes, QStringList{u8(fall.ueberschreiben).arg(datei)});
        EXPECT_EQ(readFile(datei), QByteArray("alt"));
        EXPECT_TRUE(kit->Modified());

        // Closing with changes asks; cancel keeps the window and the text.
        boxes.clear();
        answers = {mrCancel};
        fenster->close();
        EXPECT_TRUE(fenster->isVisible());
        // Only one of the two questions names the file. Qt warns when arg finds no placeholder, so
        // the text is filled in only where it has a %1.
        EXPECT_EQ(boxes, QStringList{u8(fall.frage).contains(u8("%1")) ? u8(fall.frage).arg(kit->FileName())
                                                                       : u8(fall.frage)});
        EXPECT_EQ(kit->Editor()->toPlainText(), u8("abc"));
        // No closes the window without saving, after cancel has just kept it open.
        answers = {mrNo};
        fenster->close();
        EXPECT_FALSE(fenster->isVisible());
    }
}

TEST_F(RtfEditorTest, OpenChangeAndSaveAsKeepTextAndFormats)
{
    const QString quelle = dir.filePath(u8("brief.rtf"));
    // In code page 1252 the escape \'fc is "ü", and \b to \b0 makes only "Frau" bold. Of the two
    // blanks after \b0 the first ends the control word and the second belongs to the text.
    writeFile(quelle,
              "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Sehr geehrte \\b Frau\\b0  "
              "M\\'fcller}");
    TRTFEdit fenster;
    fenster.show();
    answerDialog(fenster.Kit()->OpenDialog(), quelle);
    fenster.Kit()->Action(u8("FileOpen"))->trigger();
    EXPECT_EQ(fenster.windowTitle(), u8("brief.rtf - Rich Text Editor"));
    EXPECT_EQ(fenster.Editor()->toPlainText(), u8("Sehr geehrte Frau Müller"));
    // Loading fills the editor but must not count as a change by the user.
    EXPECT_FALSE(fenster.Kit()->Modified());

    // Typed text goes in at the caret, so it is moved behind the loaded text first.
    fenster.Editor()->moveCursor(QTextCursor::End);
    type(fenster.Editor(), " und Herr Maier");
    // This file does not exist yet, so no overwrite question may come and boxes has to stay empty.
    const QString ziel = dir.filePath(u8("antwort.rtf"));
    answerDialog(fenster.Kit()->SaveDialog(), ziel);
    fenster.Kit()->Action(u8("FileSaveAs"))->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_FALSE(fenster.Kit()->Modified());
    EXPECT_EQ(fenster.windowTitle(), u8("antwort.rtf - Rich Text Editor"));
    // Read back in two ways: unrtf proves that another program understands the file, the program's
    // own reader below shows the formats.
    const QString text = tool(u8("unrtf"), {u8("--text"), ziel});
    EXPECT_TRUE(text.contains(u8("Sehr geehrte Frau Müller und Herr Maier"))) << text.toStdString();
    QTextDocument gelesen;
    ReadRtfDocument(RtfTextFromBytes(readFile(ziel)), gelesen);
    // find returns a cursor that selects the word, and its character format is the one stored
    // there. "Maier" has to be plain, so the bold of "Frau" did not spread to the typed text.
    EXPECT_TRUE(QTextCursor(gelesen.find(u8("Frau"))).charFormat().font().bold());
    EXPECT_FALSE(QTextCursor(gelesen.find(u8("Maier"))).charFormat().font().bold());
    // no temporary file stays behind
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // closing without changes asks nothing
    fenster.close();
    EXPECT_FALSE(fenster.isVisible());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RtfEditorTest, UnreadableOrUnwritableFilesLeaveTheTextAsItWas)
{
    TRTFEdit fenster;
    fenster.show();
    type(fenster.Editor(), "Entwurf");
    answers = {mrNo};
    // The editor holds changed text, yet exactly one box comes and it is the read error:
    // PerformFileOpen itself does not ask about saving.
    EXPECT_FALSE(fenster.Kit()->PerformFileOpen(dir.filePath(u8("fehlt.rtf"))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(
        u8("Die Datei \"%1\" kann nicht gelesen werden").arg(dir.filePath(u8("fehlt.rtf")))))
        << boxes.first().toStdString();
    EXPECT_EQ(fenster.Editor()->toPlainText(), u8("Entwurf"));
    boxes.clear();
    // The folder "kein" does not exist, so the file cannot be created. The text has to stay marked
    // as changed and the window must not take over the new name.
    EXPECT_FALSE(fenster.Kit()->SaveToFile(dir.filePath(u8("kein/ordner.rtf"))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(u8("kann nicht geschrieben werden"))) << boxes.first().toStdString();
    EXPECT_TRUE(fenster.Kit()->Modified());
    EXPECT_EQ(fenster.windowTitle(), u8("Unbenannt - Rich Text Editor"));
    // The text is still changed; should a save question come while the window goes, it is answered
    // with no.
    answers = {mrNo};
}

TEST_F(RtfEditorTest, ADroppedFileOpensAfterTheSaveQuestion)
{
    const QString datei = dir.filePath(u8("notiz.txt"));
    // The file has Windows line ends; in the editor each pair becomes a single line break.
    writeFile(datei, "Kamin frei\r\nLeiter im Keller");
    TRTFEdit fenster;
    fenster.show();
    type(fenster.Editor(), "Entwurf");
    QMimeData daten;
    daten.setUrls({QUrl::fromLocalFile(datei)});
    // Sends the two events of a drop straight to the window. They carry only a pointer to daten,
    // which therefore has to live as long as they do.
    const auto fallenLassen = [&] {
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&fenster, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&fenster, &drop);
    };
    // The first drop is refused at the save question and leaves the draft; the second, answered
    // with no, replaces it. That makes the two boxes counted at the end, one per drop.
    answers = {mrCancel};
    fallenLassen();
    EXPECT_EQ(fenster.Editor()->toPlainText(), u8("Entwurf"));
    answers = {mrNo};
    fallenLassen();
    EXPECT_EQ(fenster.Editor()->toPlainText(), u8("Kamin frei\nLeiter im Keller"));
    EXPECT_EQ(fenster.windowTitle(), u8("notiz.txt - Rich Text Editor"));
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(RtfEditorTest, PrintsIntoAPdfThatPdftotextReads)
{
    TRTFEdit fenster;
    fenster.show();
    type(fenster.Editor(), "Befund Rauchfang frei");
    const QString pdf = dir.filePath(u8("druck.pdf"));
    bool gesehen = false;
    // Runs inside the print dialog's own loop, where that dialog is the active modal widget.
    // gesehen tells a missing dialog apart from a failed print.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        gesehen = true;
        // Printing goes into a file, so the test needs no printer on the machine.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });
    fenster.Kit()->Action(u8("FilePrint"))->trigger();
    ASSERT_TRUE(gesehen);
    // The "-" makes pdftotext write to its standard output, which tool() returns.
    const QString text = tool(u8("pdftotext"), {pdf, u8("-")});
    EXPECT_TRUE(text.contains(u8("Befund Rauchfang frei"))) << text.toStdString();
    const QString info = tool(u8("pdfinfo"), {pdf});
    // The print job carries the document's name, which for a text never saved is "Unbenannt".
    EXPECT_TRUE(info.contains(QRegularExpression(u8("Title:\\s+Unbenannt")))) << info.toStdString();
    answers = {mrNo};
}

TEST_F(RtfEditorTest, DraggingTheMarkersSetsTheIndentsByTheRulerFormula)
{
    TRTFEdit fenster;
    fenster.resize(700, 400);
    fenster.show();
    layouttest::Settle();
    RtfEditorKit* kit = fenster.Kit();
    type(fenster.Editor(), "Absatz");
    // The values are First, Left and Right, with Left counted from First. The markers then stand
    // at 30 * 4/3 = 40 and (30 + 15) * 4/3 = 60, each moved by 2.
    kit->SetParagraphIndents({30, 15, 12});
    fenster.Editor()->moveCursor(QTextCursor::Start);
    QWidget* ruler = kit->Ruler();
    QWidget* first = ruler->findChild<QWidget*>(u8("FirstInd"));
    QWidget* left = ruler->findChild<QWidget*>(u8("LeftInd"));
    QWidget* right = ruler->findChild<QWidget*>(u8("RightInd"));
    ASSERT_TRUE(first && left && right);
    // the markers stand where the formulas put them: f = 4/3, truncated
    EXPECT_EQ(first->x(), 40 + 2);
    EXPECT_EQ(left->x(), 60 + 2);
    EXPECT_EQ(right->x(), ruler->width() - 24 - 6);

    const int d = left->width() / 2;
    // Drags a marker so that the mouse ends at x position zuX of the ruler. Mouse events use the
    // marker's own coordinates, so its x is subtracted. The move is built by hand because it has
    // to state the left button as held down.
    const auto ziehen = [](QWidget* marker, int zuX) {
        QTest::mousePress(marker, Qt::LeftButton, Qt::NoModifier, QPoint(marker->width() / 2, 2));
        const QPoint ziel(zuX - marker->x(), 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(ziel), marker->mapToGlobal(QPointF(ziel)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(marker, &move);
        // Worked out again and not taken from ziel, because the move may already have shifted the
        // marker.
        QTest::mouseRelease(marker, Qt::LeftButton, Qt::NoModifier, QPoint(zuX - marker->x(), 2));
    };
    // the left marker's middle goes to x 101: left := trunc((101 - d + d - 6) / f) - first
    ziehen(left, 101);
    // (101 - 6) / (4/3) is 71.25, cut to 71; less the first indent of 30 this leaves 41.
    const int links = int((101 - 6) / (4.0 / 3.0)) - 30;
    EXPECT_EQ(kit->ParagraphIndents().Left, links);
    EXPECT_EQ(kit->ParagraphIndents().First, 30);
    QTextBlockFormat b = fenster.Editor()->textCursor().blockFormat();
    // The block's left margin holds both indents together in pixels: (30 + 41) * 4/3, about 94.67.
    EXPECT_NEAR(b.leftMargin(), (30 + links) * 4.0 / 3.0, 0.01);

    // the first marker moves the first line and keeps the left marker where it stands
    const int linksVorher = left->x();
    ziehen(first, 21);
    // (21 - 6) / (4/3) is 11.25, cut to 11. As Left is counted from First, it has to grow when
    // First shrinks, or the left marker would move along.
    const int erste = int((21 - 6) / (4.0 / 3.0));
    EXPECT_EQ(kit->ParagraphIndents().First, erste);
    EXPECT_EQ(kit->ParagraphIndents().Left, int((linksVorher + d - 6) / (4.0 / 3.0)) - erste);

    // the right marker: right := trunc((width + d - marker - 2) / f) - 12
    ziehen(right, ruler->width() - 60);
    // The ruler's width cancels out: what remains is (60 + 2d - 2) / (4/3), cut to a whole number,
    // less 12.
    const int rechts = int((ruler->width() + d - (ruler->width() - 60 - d) - 2) / (4.0 / 3.0)) - 12;
    EXPECT_EQ(kit->ParagraphIndents().Right, rechts);
    answers = {mrNo};
}

TEST_F(RtfEditorTest, InternalEditorNeverAsksAndTheOptionsReachItsEditorByName)
{
    // Windows are created by name only after their classes are registered.
    RegisterDocumentClasses();
    QWidget* fenster = CreateWindowOfClass(u8("TRTFInternalEdit"), nullptr);
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->inherits("TRTFEdit"));
    QWidget* editor = fenster->findChild<QWidget*>(u8("Editor"));
    ASSERT_NE(editor, nullptr);
    // Text is set by property name on a plain QWidget, so the caller needs only the object name
    // "Editor" and not the editor's type.
    editor->setProperty("plainText", u8("Sehr geehrte"));
    auto* dialog = qobject_cast<QDialog*>(fenster);
    ASSERT_NE(dialog, nullptr);
    // Queued before exec, which blocks until "FileExit" has closed the dialog.
    QTimer::singleShot(0, [&] {
        auto* text = qobject_cast<QTextEdit*>(editor);
        ASSERT_NE(text, nullptr);
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, u8(" Damen"));
        // "&Ende" closes: hidden, not freed, and nothing is asked
        fenster->findChild<QAction*>(u8("FileExit"))->trigger();
    });
    dialog->exec();
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
    // The window is only hidden, so the typed text can still be fetched after exec has returned.
    // The test owns the window and deletes it itself.
    EXPECT_EQ(editor->property("plainText").toString(), u8("Sehr geehrte Damen"));
    delete fenster;
}

TEST_F(RtfEditorTest, MenusAndToolBarCarryTheirGermanTexts)
{
    TRTFEdit fenster;
    QStringList menus;
    // Flattens the menu bar into one list, entries indented by two blanks under their menu and
    // separators left out, so a single comparison covers texts and order.
    for (QAction* menu : fenster.Kit()->MenuBar()->actions()) {
        menus << menu->text();
        for (QAction* entry : menu->menu()->actions())
            if (!entry->isSeparator()) menus << u8("  ") + entry->text();
    }
    EXPECT_EQ(menus, (QStringList{u8("&Datei"), u8("  &Neu"), u8("  &Öffnen"), u8("  &Speichern"),
                                  u8("  Speichern &Unter..."), u8("  &Drucken"), u8("  &Ende"),
                                  u8("&Bearbeiten"), u8("  &Rückgängig"), u8("  &Ausschneiden"),
                                  u8("  &Kopieren"), u8("  &Einfügen"), u8("  &Font...")}));
    const QStringList filter = fenster.Kit()->OpenDialog()->nameFilters();
    EXPECT_EQ(filter.size(), 2);
    EXPECT_TRUE(filter.value(0).startsWith(u8("Rich Text Files (*.RTF")))
        << filter.join(u8(";")).toStdString();
    EXPECT_TRUE(filter.value(1).startsWith(u8("Text Files (*.TXT"))) << filter.join(u8(";")).toStdString();
    // cut and copy need a selection
    type(fenster.Editor(), "Wort");
    // Typing leaves a caret without a selection: there is something to undo but nothing to copy.
    EXPECT_FALSE(fenster.Kit()->Action(u8("EditCopy"))->isEnabled());
    EXPECT_TRUE(fenster.Kit()->Action(u8("EditUndo"))->isEnabled());
    fenster.Editor()->selectAll();
    EXPECT_TRUE(fenster.Kit()->Action(u8("EditCopy"))->isEnabled());
    EXPECT_TRUE(fenster.Kit()->Action(u8("EditCut"))->isEnabled());
    // bold on a selection makes it bold
    fenster.findChild<QAbstractButton*>(u8("BoldButton"))->click();
    // find returns the word as a selection, so this is the format of the letters themselves and
    // not of the place where the caret stands.
    EXPECT_TRUE(QTextCursor(fenster.Editor()->document()->find(u8("Wort"))).charFormat().font().bold());
    answers = {mrNo};
}

TEST_F(RtfEditorTest, WindowsFitTheSmallScreen)
{
    TRTFEdit rtf;
    rtf.show();
    layouttest::Settle();
    // Compared with an empty list and not just tested for emptiness, so that a failure prints the
    // faults found.
    EXPECT_EQ(layouttest::LayoutFaults(&rtf), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(&rtf, u8("Rich Text Editor")));
    std::unique_ptr<TFOBefundBasis> befund(TFOVater::CreateForm<TFOBefundBasis>());
    befund->show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(befund.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(befund.get(), u8("Befund Basis")));
}

} // namespace
