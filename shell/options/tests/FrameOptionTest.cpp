/*
 * Drives the option frames and the new-option dialog through their real widgets: a frame is built
 * by the factory functions of TFROption, changed by clicks, keys or sent events, and then read
 * back as value and format texts. Message boxes go to a replaceable function, which the fixture
 * points at a recorder, so a refused input shows up as a text in a list instead of a blocking
 * window. The long-text frame gets its editor from the window factory, where a fake dialog is
 * registered for that one test.
 */
#include "shell/options/FormNeueOption.h"
#include "shell/options/FrameOption.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/UpDown.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the rich-text editor: shows the text it got and returns another one.
class FakeRichTextEditor : public QDialog
{
public:
    explicit FakeRichTextEditor(QWidget* owner) : QDialog(owner), editor(new QTextEdit(this))
    {
        // The object name lets the text edit be found among the dialog's children without knowing
        // this class.
        editor->setObjectName(QStringLiteral("Editor"));
    }
    // Returns at once without an event loop, so the click that opens the dialog runs through to
    // the changed value before the test goes on.
    int exec() override
    {
        seen = editor->toPlainText();
        editor->setPlainText(seen + QStringLiteral(" bearbeitet"));
        return Accepted;
    }
    QTextEdit* editor;
    // Static because the dialog no longer exists under the frame when the test looks at the text
    // it was given.
    static inline QString seen;
};

class FrameOptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner.setLayout(new QVBoxLayout);
        // Answers every box with mrOk, so no test waits for a user. The function captures the
        // fixture and must not outlive it, which is why TearDown takes it out again.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
    }
    void TearDown() override { SetMessageDlgFunction(nullptr); }

    QWidget owner;
    QStringList boxes;
};

TEST_F(FrameOptionTest, EveryTypeNumberCreatesItsKindNamedAfterTheOption)
{
    const int types[] = {1, 2, 3, 4, 5, 6, 9};
    for (int type : types) {
        const QString name = QStringLiteral("Opt%1").arg(type);
        // The unique_ptr destroys the frame at the end of each pass, before its parent widget. Qt
        // then removes it from the owner's children, so it is not deleted twice.
        std::unique_ptr<TFROption> frame(
            TFROption::CreateOptionOfType(type, &owner, name, QStringLiteral("Text"), {}, QStringLiteral("Notiz"), {}));
        ASSERT_TRUE(frame) << type;
        EXPECT_EQ(frame->GetOptionType(), type);
        EXPECT_EQ(frame->objectName(), QStringLiteral("FR") + name);
        EXPECT_EQ(frame->toolTip(), QStringLiteral("Name: opt_") + name);
        EXPECT_EQ(frame->Caption(), QStringLiteral("Text"));
        EXPECT_EQ(frame->Description(), QStringLiteral("Notiz"));
    }
    // A number without a frame kind gives nullptr, not an exception.
    EXPECT_EQ(TFROption::CreateOptionOfType(7, &owner, QStringLiteral("X"), {}, {}, {}, {}), nullptr);
}

TEST_F(FrameOptionTest, DuplicateNameOnOneOwnerFails)
{
    // The first frame has to stay alive here, since the clash is with a child that still exists on
    // the owner. The kinds differ on purpose: the name alone decides.
    std::unique_ptr<TFROption> first(TFROption::CreateOption<TFROptionEdit>(&owner, QStringLiteral("Kopie"), {}, {}, {}, {}));
    EXPECT_THROW(TFROption::CreateOption<TFROptionBool>(&owner, QStringLiteral("Kopie"), {}, {}, {}, {}),
                 ERuVexaError);
    // The rejected frame must not stay behind as a child of the owner.
    EXPECT_EQ(owner.findChildren<TFROption*>().size(), 1);
}

TEST_F(FrameOptionTest, ValuesAndFormatsWithTheirFallbacks)
{
    // The value and the format are read back separately. Kind 1 knows only an upper-case J, so "j"
    // reads as N. For kind 5 the comma parts the two bounds and dots group thousands:
    // "1.000,5.000" becomes "1000,5000", while "5" has no second bound and falls back to "0,9999".
    // Kind 6 gives 2 for the unreadable "abc" but 0 for an empty format.
    const struct
    {
        int type;
        const char* format;
        const char* value;
        // nullptr leaves the value unchecked and compares only the format.
        const char* readValue;
        const char* readFormat;
    } cases[] = {
        {1, "", "J", "J", ""},
        {1, "", "j", "N", ""},
        {3, "", "Text mit Blank ", "Text mit Blank ", ""},
        {4, "", "Zeile 1\nZeile 2", "Zeile 1\nZeile 2", ""},
        {6, "abc", "3", nullptr, "2"},
        {6, "", "3", "3", "0"},
        {6, "3", "1.234,5", nullptr, "3"},
        {5, "1.000,5.000", "2000", "2000", "1000,5000"},
        {5, "5", "17", "17", "0,9999"},
        {5, "", "1.234", "1234", "0,9999"},
        {5, "0,100", "a", "0", "0,100"},
        {9, "", "Langer Text", "Langer Text", ""},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::unique_ptr<TFROption> frame(TFROption::CreateOptionOfType(
            c.type, &owner, QStringLiteral("V%1").arg(i++), QStringLiteral("Text"), QString::fromUtf8(c.value), {},
            QString::fromUtf8(c.format)));
        ASSERT_TRUE(frame);
        if (c.readValue) {
            EXPECT_EQ(frame->GetValue(), QString::fromUtf8(c.readValue)) << c.type << " " << c.value;
        }
        EXPECT_EQ(frame->GetValueFormat(), QString::fromUtf8(c.readFormat)) << c.type << " " << c.format;
    }
}

TEST_F(FrameOptionTest, ChoiceReadsItsIndexAndItems)
{
    std::unique_ptr<TFROptionRadioGroup> frame(TFROption::CreateOption<TFROptionRadioGroup>(
        &owner, QStringLiteral("Wahl"), QStringLiteral("Sortierung"), {}, {}, {}));
    EXPECT_EQ(frame->GetValue(), QStringLiteral("-1"));
    // The blank entry still takes up an index: Ort is reached as button 2 and read as value 2. The
    // format leaves the blank out, so positions in "Name,Ort" are not the same as the index.
    frame->EDOption()->SetItems({QStringLiteral("Name"), QString(), QStringLiteral("Ort")});
    int changes = 0;
    // Counts a call only if the frame passes itself as the sender.
    frame->OnOptionChange = [&](TFROption* f) { changes += f == frame.get(); };
    frame->EDOption()->Button(2)->click();
    EXPECT_EQ(frame->GetValue(), QStringLiteral("2"));
    EXPECT_EQ(frame->GetValueFormat(), QStringLiteral("Name,Ort"));
    EXPECT_EQ(changes, 1);
}

TEST_F(FrameOptionTest, UserChangesAndMouseRaiseTheEvents)
{
    std::unique_ptr<TFROptionEdit> frame(TFROption::CreateOption<TFROptionEdit>(
        &owner, QStringLiteral("Titel"), QStringLiteral("Überschrift"), QStringLiteral("a"),
        QStringLiteral("Der Titel der Liste"), {}));
    QStringList descriptions;
    int changes = 0;
    frame->OnDescription = [&](const QString& d, Qt::KeyboardModifiers) { descriptions << d; };
    frame->OnOptionChange = [&](TFROption*) { ++changes; };
    owner.show();
    // One key gives exactly one change event; the text goes behind the initial "a".
    QTest::keyClicks(frame->EDOption(), QStringLiteral("b"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(frame->GetValue(), QStringLiteral("ab"));
    QTest::mouseMove(frame->LblOption());
    // These events are sent straight to the widgets, so the result does not hang on where the real
    // cursor is. The move over the edit must reach the frame's description event too.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(frame->EDOption(), &move);
    // A move over the bare frame, outside label and edit, clears the description.
    QMouseEvent onFrame(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &onFrame);
    // Only a lower bound, because the simulated move over the label may or may not add a call of
    // its own.
    ASSERT_GE(descriptions.size(), 2);
    EXPECT_EQ(descriptions.first(), QStringLiteral("Der Titel der Liste"));
    EXPECT_EQ(descriptions.last(), QString());
}

TEST_F(FrameOptionTest, LongTextGoesThroughTheRichTextEditor)
{
    // The registration is global to the program, so the test removes it at the end; otherwise
    // later tests would get the fake editor too.
    RegisterWindowClass(QStringLiteral("TRTFInternalEdit"),
                        [](QWidget* owner) -> QWidget* { return new FakeRichTextEditor(owner); });
    std::unique_ptr<TFROptionLongMemo> frame(TFROption::CreateOption<TFROptionLongMemo>(
        &owner, QStringLiteral("Brief"), QStringLiteral("Brieftext"), QStringLiteral("Sehr geehrte"), {}, {}));
    int changes = 0;
    frame->OnOptionChange = [&](TFROption*) { ++changes; };
    frame->BtnOpen()->click();
    EXPECT_EQ(FakeRichTextEditor::seen, QStringLiteral("Sehr geehrte"));
    EXPECT_EQ(frame->GetValue(), QStringLiteral("Sehr geehrte bearbeitet"));
    EXPECT_EQ(frame->BtnOpen()->text(), QStringLiteral("Anzeigen"));
    EXPECT_EQ(changes, 1);
    // The fake has no Q_OBJECT, so this lookup goes by QDialog and would find any dialog left
    // under the frame.
    EXPECT_TRUE(frame->findChildren<FakeRichTextEditor*>().isEmpty());
    UnregisterWindowClass(QStringLiteral("TRTFInternalEdit"));
}

// ---- new-option dialog ----

TEST_F(FrameOptionTest, NewOptionChecksInOrder)
{
    const struct
    {
        const char* name;
        const char* text; // nullptr: as copied from the name
        // Index of the radio button, not the frame's type number; only 1, 5 and 6 use the list,
        // the bounds and the decimal places.
        int type;
        const char* list;
        const char* von;
        const char* bis;
        const char* komma;
        const char* message; // nullptr: accepted
        const char* valueText;
    } cases[] = {
        {"", "x", 0, "", "1", "12", "2", "Kein Name angegeben!", ""},
        {"Opt 1", nullptr, 0, "", "1", "12", "2",
         "Kein gültiger Name!\r\nName darf keine Sonderzeichen oder Leerzeichen enthalten.", ""},
        {"1Opt", nullptr, 0, "", "1", "12", "2",
         "Kein gültiger Name!\r\nName darf keine Sonderzeichen oder Leerzeichen enthalten.", ""},
        {"Opt_1", nullptr, 0, "", "1", "12", "2", nullptr, ""},
        {"Opt_1", "", 2, "", "1", "12", "2", "Kein Text angegeben!", ""},
        {"Liste", nullptr, 1, "a\n\nb", "1", "12", "2", nullptr, "a,b"},
        {"Liste", nullptr, 1, "a", "1", "12", "2", "Nur ein Wert angegeben!", ""},
        {"Liste", nullptr, 1, "\n", "1", "12", "2", "Keine Werte angegeben!", ""},
        {"Zahl", nullptr, 5, "", "1", "12", "2", nullptr, "1,12"},
        {"Zahl", nullptr, 5, "", "", "12", "2", "Kein minimaler Wert angegeben!", ""},
        {"Zahl", nullptr, 5, "", "1", "", "2", "Kein maximaler Wert angegeben!", ""},
        {"Betrag", nullptr, 6, "", "1", "12", "3", nullptr, "3"},
        {"Betrag", nullptr, 6, "", "1", "12", "", "Anzahl Kommastellen nicht angegeben!", ""},
    };
    for (const auto& c : cases) {
        TFONeueOption dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neue Option anlegen"));
        dialog.EDName()->setText(QString::fromUtf8(c.name));
        // The description follows the name while it is set. The text does so too, which is why
        // rows with nullptr pass the check for a text.
        EXPECT_EQ(dialog.EDBeschreibung()->text(), QString::fromUtf8(c.name));
        if (c.text) dialog.EDText()->setText(QString::fromUtf8(c.text));
        dialog.RGTyp()->Button(c.type)->click();
        dialog.EDListe()->setPlainText(QString::fromUtf8(c.list));
        dialog.EDVon()->setText(QString::fromUtf8(c.von));
        dialog.EDBis()->setText(QString::fromUtf8(c.bis));
        dialog.EDKomma()->setText(QString::fromUtf8(c.komma));
        boxes.clear();
        // Shown first, so that a dialog still visible after OK proves that the refusal kept it
        // open.
        dialog.show();
        dialog.BtnOK()->click();
        if (c.message) {
            // Compares the whole list: a refused input raises exactly one box. For lists, blank
            // lines do not count as values: "a\n\nb" gives "a,b", "a" is one value too few and
            // "\n" is none.
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.message)}) << c.name << c.type;
            EXPECT_TRUE(dialog.isVisible()) << c.name;
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
            EXPECT_EQ(dialog.ValueText(), QString::fromUtf8(c.valueText)) << c.name;
        }
    }
}

TEST_F(FrameOptionTest, NewOptionTypeShowsItsPanelAndMapsToTheFrameType)
{
    TFONeueOption dialog;
    // Position is the radio index. The first four are index plus one, then long text at 4 maps to
    // 9, while 5 and 6 map to themselves.
    const int frameTypes[] = {1, 2, 3, 4, 9, 5, 6};
    EXPECT_EQ(dialog.RGTyp()->ItemIndex(), 0);
    for (int i = 0; i < 7; ++i) {
        dialog.RGTyp()->Button(i)->click();
        EXPECT_EQ(dialog.FrameType(), frameTypes[i]);
        // isHidden reads the panel's own flag. isVisible would be false for every panel here, as
        // the dialog has not been shown yet.
        EXPECT_EQ(!dialog.PanelListe()->isHidden(), i == 1) << i;
        EXPECT_EQ(!dialog.PanelZahl()->isHidden(), i == 5) << i;
        EXPECT_EQ(!dialog.PanelKomma()->isHidden(), i == 6) << i;
    }
    // Cancel always closes.
    dialog.show();
    // The name is still empty, so this also shows that cancelling runs none of the checks.
    dialog.BtnAbbruch()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
