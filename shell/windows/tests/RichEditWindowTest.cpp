/*
 * Drives the formatted-text window on a memory table with a single memo field. The fixture binds
 * it in two steps: the table goes to the window's master source, the field name to the editor in
 * its frame. One test checks layout and closing; the other follows a formatting change from the
 * tool bar through the editor into the table, which is posted when another window becomes active.
 */
#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/windows/FormRichEdit.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class RichEditWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.FieldDefs().Add(QStringLiteral("TEXT"), data::FieldType::Memo);
        table.CreateDataSet();
        table.AppendRecord({QStringLiteral("Kamin gereinigt")});
        // The owner widget is the form's parent and deletes it, so the pointer in the fixture owns
        // nothing.
        form = TFOVater::CreateForm<TFORichEdit>(&owner);
        form->SRMaster()->SetDataSet(&table);
        form->FRRichEdit1()->Editor()->SetDataField(QStringLiteral("TEXT"));
    }

    QWidget owner;
    data::MemTable table;
    TFORichEdit* form = nullptr;
};

} // namespace

TEST_F(RichEditWindowTest, FitsTheSmallScreenAndClosingHides)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->FRRichEdit1()->Editor()->setFocus();
    layouttest::Settle();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Formatierbaren Text eingeben"));
    EXPECT_TRUE(layouttest::LayoutFaults(form).isEmpty())
        << layouttest::LayoutFaults(form).join(u'\n').toStdString();
    layouttest::SaveScreenshot(form, QStringLiteral("TFORichEdit"));
    form->close();
    EXPECT_FALSE(form->isVisible());
    // kept for the next text
    EXPECT_EQ(form->parent(), &owner);
}

TEST_F(RichEditWindowTest, DeactivationWritesAndPostsTheFormattedText)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TZPDBRichEdit* editor = form->FRRichEdit1()->Editor();
    editor->setFocus();
    QTextCursor c(editor->document());
    c.setPosition(0);
    // Positions 0 to 5 select the word "Kamin".
    c.setPosition(5, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    form->FRRichEdit1()->ToolBar()->findChild<QToolButton*>(QStringLiteral("TBBold"))->click();
    // The tool button alone already puts the table into Edit, before anything is posted.
    ASSERT_EQ(table.State(), data::DataSetState::Edit);

    QWidget other;
    other.show();
    other.activateWindow();
    // The write happens on losing the activation, so the test waits until the other window really
    // has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(table.State(), data::DataSetState::Browse);
    // The record began as plain text, so RTF in the field can only come from the editor.
    EXPECT_TRUE(IsRtfText(table.FieldByName(QStringLiteral("TEXT"))->AsString()));
}
