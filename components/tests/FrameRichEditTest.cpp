/*
 * Checks a rich-text editor frame that is bound to a memo field through a one-row in-memory table.
 * SetUp builds that row and the binding anew for each test, so an edit made in the editor passes
 * through the data source into the table, where Value() reads it back. The tests of the tool bar
 * show the window first and then move the focus, because the bar's visibility follows the focus.
 */
#include "ZPControlTestSupport.h"

#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QAction>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

using namespace zptest;

namespace {

class FrameRichEditTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        table.FieldDefs().Add(QStringLiteral("TEXT"), data::FieldType::Memo);
        table.CreateDataSet();
        // "Kamin " fills positions 0 to 5, so "gereinigt" runs from 6 to 15. The bold test depends
        // on these offsets.
        table.AppendRecord({QStringLiteral("Kamin gereinigt")});
        source.SetDataSet(&table);
        frame = window.Add<TFRRichEdit>();
        frame->Editor()->SetDataSource(&source);
        frame->Editor()->SetDataField(QStringLiteral("TEXT"));
    }

    QString Value() { return table.FieldByName(QStringLiteral("TEXT"))->AsString(); }

    // Declared before the source, so that it is destroyed after the source that points to it.
    data::MemTable table;
    data::DataSource source;
    TFRRichEdit* frame = nullptr;
};

} // namespace

TEST_F(FrameRichEditTest, ToolBarHeightFollowsTheWidth)
{
    // The widths sit on both sides of two breakpoints: 419 still gives 95 and 420 gives 66, then
    // 619 still gives 66 and 620 gives 33.
    const struct
    {
        int width;
        int height;
    } cases[] = {{400, 95}, {419, 95}, {420, 66}, {500, 66}, {619, 66}, {620, 33}, {700, 33}};
    Show();
    Focus(frame->Editor());
    for (const auto& c : cases) {
        frame->setFixedWidth(c.width);
        window.adjustSize();
        // Delivers the pending layout and resize events; without this the height could still
        // belong to the previous width.
        QApplication::processEvents();
        // Stops the test if the layout granted another width, as the expected height would then
        // mean nothing.
        ASSERT_EQ(frame->width(), c.width);
        EXPECT_EQ(frame->ToolBar()->height(), c.height) << c.width;
        // every button lies inside the tool bar
        for (QWidget* w : frame->ToolBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(frame->ToolBar()->rect().contains(w->geometry()))
                << c.width << " " << w->objectName().toStdString();
    }
}

TEST_F(FrameRichEditTest, ToolBarShowsInTheEditorAndHidesWhenTheFrameIsLeft)
{
    // A focus target outside the frame, needed to leave the editor without closing the window.
    auto* other = window.Add<QToolButton>();
    other->setFocusPolicy(Qt::StrongFocus);
    Show();
    Focus(other);
    EXPECT_FALSE(frame->ToolBar()->isVisible());
    EXPECT_FALSE(frame->Action(QStringLiteral("PlainText"))->isEnabled());
    Focus(frame->Editor());
    EXPECT_TRUE(frame->ToolBar()->isVisible());
    EXPECT_TRUE(frame->Action(QStringLiteral("PlainText"))->isEnabled());
    Focus(other);
    EXPECT_FALSE(frame->ToolBar()->isVisible());
}

TEST_F(FrameRichEditTest, BoldButtonFormatsTheSelectionAndTheFieldHoldsRtf)
{
    Show();
    Focus(frame->Editor());
    QTextCursor c(frame->Editor()->document());
    c.setPosition(6);
    c.setPosition(15, QTextCursor::KeepAnchor);
    // The cursor built above is a separate one, so its selection reaches the editor only through
    // this call.
    frame->Editor()->setTextCursor(c);
    frame->ToolBar()->findChild<QToolButton*>(QStringLiteral("TBBold"))->click();
    // The click alone puts the data set into Edit; the row is not posted until Post below.
    EXPECT_EQ(table.State(), data::DataSetState::Edit);
    EXPECT_EQ(frame->Editor()->textCursor().selectedText(), QStringLiteral("gereinigt"));
    EXPECT_FALSE(frame->Editor()->PlainText());
    table.Post();
    ASSERT_TRUE(IsRtfText(Value()));
    QTextDocument stored;
    // Parsing the value into a fresh document tests the formatting itself, independent of the
    // exact RTF wording.
    ReadRtfDocument(Value(), stored);
    QTextCursor at(&stored);
    // charFormat() describes the character before the position: 8 looks at the first "e" of
    // "gereinigt", and 3 below at the "m" of "Kamin".
    at.setPosition(8);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(3);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);

    // "Formatierung entfernen" stores it plain with a blank appended and posts
    frame->Action(QStringLiteral("PlainText"))->trigger();
    EXPECT_EQ(table.State(), data::DataSetState::Browse);
    EXPECT_EQ(Value(), QStringLiteral("Kamin gereinigt "));
}

TEST_F(FrameRichEditTest, NewInputIsArialNine)
{
    const QFont f = frame->Editor()->document()->defaultFont();
    EXPECT_EQ(f.family(), QStringLiteral("Arial"));
    EXPECT_EQ(f.pointSize(), 9);
    EXPECT_EQ(frame->Action(QStringLiteral("ColorSelect"))->text(), QStringLiteral("&Farbe wählen..."));
    EXPECT_EQ(frame->Action(QStringLiteral("FontSelect"))->text(), QStringLiteral("&Schriftart wählen..."));
}
