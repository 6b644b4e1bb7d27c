// The script editor, headless: made only in maintenance mode, a compile error puts its position into
// the fields and the caret, a good compile says so and fills the tree, closing only minimises.
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "reports/engine/TDMFastScript.h"
#include "reports/engine/TFOFastScriptEditor.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Redirects the program's message dialogs into a list for as long as an instance lives and answers
// each with mrOk, so a compile in a test does not wait for a click. The handler captures this, so
// the object must stay where it was made, and the destructor takes the handler out before texts is
// gone.
struct MessageCapture
{
    QStringList texts;
    MessageCapture()
    {
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            texts << text;
            return int(mrOk);
        });
    }
    ~MessageCapture() { SetMessageDlgFunction(nullptr); }
};

TEST(ScriptEditorTest, OnlyInMaintenanceMode)
{
    SetMaintenanceMode(false);
    std::unique_ptr<TDMFastScript> quiet(TDMFastScript::CreateEmpty(nullptr, {}));
    EXPECT_EQ(quiet->Editor(), nullptr);
}

TEST(ScriptEditorTest, ACompileErrorPutsItsPositionIntoTheFieldsAndTheCaret)
{
    MessageCapture messages;
    SetMaintenanceMode(true);
    std::unique_ptr<TDMFastScript> module(TDMFastScript::CreateEmpty(nullptr, {}));
    // Switched back at once so that the mode does not reach later tests. The editor is still there
    // below, because the mode counts while the module is made and not when Editor() is asked.
    SetMaintenanceMode(false);
    TFOFastScriptEditor* editor = module->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Ruvexa Skript Editor"));
    EXPECT_TRUE(editor->isVisible());

    editor->Memo()->setPlainText(QStringLiteral("var Zahl: Integer;\n"
                                                "function Doppelt(X: Integer): Integer;\n"
                                                "begin\n"
                                                "  Result := X * 2 +;\n"
                                                "end;\n"
                                                "begin\n"
                                                "end.\n"));
    EXPECT_FALSE(editor->CompileScript());
    const script::CompileError& error = module->LastCompileError();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.constFirst(), error.message + QStringLiteral("\r\nUnit: "));
    EXPECT_EQ(error.line, 4);
    EXPECT_EQ(editor->LineField()->value(), 4);
    EXPECT_EQ(editor->ColumnField()->value(), error.column);
    const QTextCursor caret = editor->Memo()->textCursor();
    EXPECT_EQ(caret.blockNumber(), 3);
    EXPECT_EQ(caret.positionInBlock(), error.column - 1);

    // a screenshot with the error position shown
    editor->resize(900, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(editor->grab().save(folder + QStringLiteral("/script-editor.png")));

    editor->Memo()->setPlainText(QStringLiteral("function Doppelt(X: Integer): Integer;\n"
                                                "begin\n  Result := X * 2;\nend;\nbegin\nend.\n"));
    EXPECT_TRUE(editor->CompileScript());
    EXPECT_EQ(messages.texts.constLast(), QStringLiteral("Compilation successful !"));
    // The same module takes the corrected text after its failed compile. A single value is passed
    // as the only argument, and 21 * 2 gives 42 as a 64-bit integer.
    EXPECT_EQ(module->CallFunction(QStringLiteral("Doppelt"), 21), QVariant(qlonglong(42)));
    QStringList branches;
    for (int i = 0; i < editor->Tree()->topLevelItemCount(); ++i)
        if (editor->Tree()->topLevelItem(i)->childCount() > 0)
            branches << editor->Tree()->topLevelItem(i)->text(0);
    EXPECT_EQ(branches, (QStringList{"Classes", "Functions", "Types"}));
    // MatchRecursive is needed because the routine sits below a branch; without it findItems looks
    // at top-level items only.
    const QList<QTreeWidgetItem*> own =
        editor->Tree()->findItems(QStringLiteral("Doppelt"), Qt::MatchContains | Qt::MatchRecursive);
    EXPECT_FALSE(own.isEmpty());

    editor->LineField()->setValue(3);
    editor->ColumnField()->setValue(3);
    editor->GotoPosition();
    EXPECT_EQ(editor->Memo()->textCursor().blockNumber(), 2);
    EXPECT_EQ(editor->Memo()->textCursor().positionInBlock(), 2);

    editor->close();
    EXPECT_TRUE(editor->isMinimized());
    // A QPointer turns null when its object is destroyed, so it can tell minimised from deleted.
    // After module.reset() the plain editor pointer dangles and must not be used.
    QPointer<TFOFastScriptEditor> alive = editor;
    EXPECT_FALSE(alive.isNull());
    module.reset();
    EXPECT_TRUE(alive.isNull()) << "the editor goes with its module";
}

} // namespace
