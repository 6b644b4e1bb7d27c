// The grid search frame over a fixed set of rows of the list database: the filter row narrows the
// fetched rows while typing, gives the owner's record filter back and is built once per burst.
#include "shell/search/FrameGridSuchListe.h"

#include "components/controls/ZPDBComponent.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Transaction.h"
#include "shell/interfaces/tests/ListStandIns.h"

#include <QCheckBox>
#include <QFrame>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests the filter row above the grid on four constant records. SetUp connects frame and data set,
// switches the row on and ticks the timer once, so each test starts with a row that has been built
// exactly once. The tests find an input by its column number, change it, and read the records left
// over with ids(), which walks the data set through its current filter. Changes to the columns
// only start the timer, so a test has to call tick() before it looks at the new row.
class FrameGridSuchListeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tr = std::make_unique<fb::Transaction>(listtest::listDatabase().db());
        tr->start();
        ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&listtest::listDatabase().db());
        ds->SetTransaction(tr.get());
        // RDB$DATABASE has exactly one record, so each SELECT adds one row. The values separate
        // the filter rules: 112 and 120 contain 12 without being 12, "Abc" and "xAB" share "ab"
        // only when case is ignored, and the 2 in AKTIV tells "above 0" from "equal to 1".
        ds->SetSelectSQL(s("SELECT 1 AS ID, 12 AS NR, 'Abc' AS NAME, 1 AS AKTIV, TRUE AS JA FROM RDB$DATABASE "
                           "UNION ALL SELECT 2, 112, 'xAB', 0, FALSE FROM RDB$DATABASE "
                           "UNION ALL SELECT 3, 120, 'Bcd', 2, TRUE FROM RDB$DATABASE "
                           "UNION ALL SELECT 4, 12, 'yyy', 0, FALSE FROM RDB$DATABASE ORDER BY 1"));
        frame = new TFRGridSuchListe;
        frame->resize(800, 400);
        // AKTIV is an integer and gets a check box because it is named here; JA is a boolean and
        // gets one without being named.
        frame->CheckBoxFields = QStringList{s("AKTIV")};
        frame->SetDataSet(ds.get());
        ds->Open();
        frame->SetFilterRowEnabled(true);
        tick();
    }
    void TearDown() override
    {
        // The frame holds a pointer to the data set and the data set one to the transaction, so
        // they end in this order.
        delete frame;
        ds.reset();
        tr->rollback();
    }
    // The timer's tick, without waiting for it.
    void tick() { frame->ZPTimer()->Timer(); }
    template <class W> W* control(int column) const
    {
        // The class is part of the search: asking for a QLineEdit where the column has a check box
        // gives null. The tests use this to tell the two kinds apart.
        return frame->PASuch()->findChild<W*>(QStringLiteral("LEdit%1").arg(column));
    }
    // Leaves the data set behind its last record, so a test that depends on the current row must
    // call First() afterwards. When the filter keeps nothing, the list is empty.
    QList<int> ids() const
    {
        QList<int> out;
        ds->First();
        while (!ds->Eof()) {
            out << ds->FieldByName(s("ID"))->AsInteger();
            ds->Next();
        }
        return out;
    }

    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> ds;
    TFRGridSuchListe* frame = nullptr;
};

} // namespace

TEST_F(FrameGridSuchListeTest, RowFollowsTheColumns)
{
    ASSERT_EQ(frame->FilterRowBuilds(), 1);
    ASSERT_TRUE(control<QLineEdit>(1));
    EXPECT_TRUE(control<QLineEdit>(0) && !control<QLineEdit>(0)->isReadOnly());
    auto* box = control<QCheckBox>(3);
    ASSERT_TRUE(box);
    // A box starts grayed, the state that tests nothing, so a newly built row hides no records.
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(control<QCheckBox>(4));
    QHeaderView* header = frame->GridMaster()->horizontalHeader();
    EXPECT_EQ(control<QLineEdit>(1)->width(), header->sectionSize(1));
    // Each input begins one pixel after the end of the column before it: with column 0 at 100
    // pixels, the second edit stands 101 to the right of the first. A check box is moved in by 4
    // more.
    EXPECT_EQ(control<QLineEdit>(1)->x(), control<QLineEdit>(0)->x() + header->sectionSize(0) + 1);
    EXPECT_EQ(box->x(), control<QLineEdit>(2)->x() + header->sectionSize(2) + 1 + 4);

    // A burst of resizes builds the row once, at the tick, with the new widths.
    for (int w : {90, 110, 130})
        header->resizeSection(1, w);
    // Three resizes have only started the timer; the row still has its old inputs.
    EXPECT_EQ(frame->FilterRowBuilds(), 1);
    EXPECT_TRUE(frame->ZPTimer()->Enabled());
    tick();
    EXPECT_FALSE(frame->ZPTimer()->Enabled());
    EXPECT_EQ(frame->FilterRowBuilds(), 2);
    EXPECT_EQ(control<QLineEdit>(1)->width(), 130);

    // A field of Tag 1 gets a read-only edit.
    ds->FieldByName(s("NAME"))->SetTag(1);
    // The Tag takes effect when the row is built, so the test asks for a new build instead of
    // waiting for a column change.
    frame->RestartBuildTimer();
    tick();
    EXPECT_TRUE(control<QLineEdit>(2)->isReadOnly());

    ds->FieldByName(s("NAME"))->SetTag(0);
    frame->RestartBuildTimer();
    tick();
    control<QLineEdit>(2)->setText(s("ab"));
    control<QCheckBox>(4)->setCheckState(Qt::Checked);
    frame->ApplyColumnFilter(control<QCheckBox>(4));
    frame->show();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(frame->grab().save(folder + s("/gridsuchliste.png")));
}

TEST_F(FrameGridSuchListeTest, FilterTable)
{
    // One change to one input and the IDs that must remain. Which of text and state counts depends
    // on the kind of input found in the column.
    struct Case
    {
        int column;
        QString text;                        // for an edit
        Qt::CheckState state = Qt::Unchecked; // for a box
        QList<int> kept;
    };
    const QList<Case> cases = {
        {1, s("12"), {}, {1, 4}},                      // the number, not 112 or 120
        {1, s("1x"), {}, {}},                          // not only digits: substring of the text
        {2, s("ab"), {}, {1, 2}},                      // any case
        {3, {}, Qt::Checked, {1, 3}},                  // integer box: above 0
        {3, {}, Qt::Unchecked, {2, 4}},                // integer box: 0
        {3, {}, Qt::PartiallyChecked, {1, 2, 3, 4}},   // grayed: no test
        {4, {}, Qt::Checked, {1, 3}},                  // yes/no box
        {4, {}, Qt::Unchecked, {2, 4}},
        {4, {}, Qt::PartiallyChecked, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        if (auto* edit = control<QLineEdit>(c.column)) {
            edit->setText(c.text);
        } else {
            auto* box = control<QCheckBox>(c.column);
            box->setCheckState(c.state);
            // Text set from code filters by itself, but a box whose state is set from code is
            // followed by this explicit call.
            frame->ApplyColumnFilter(box);
        }
        EXPECT_EQ(ids(), c.kept) << c.column << ' ' << c.text.toStdString() << ' ' << int(c.state);
        // An edit must be emptied or its text would narrow the next case as well. The boxes need
        // no reset: the last case for column 3 leaves it grayed, which tests nothing while column
        // 4 has its turn.
        if (auto* edit = control<QLineEdit>(c.column)) edit->clear();
    }
}

TEST_F(FrameGridSuchListeTest, ClearingGivesTheOwnersFilterBack)
{
    int ownerCalls = 0;
    // The owner's own test, set before the filter row is used, drops record 4.
    ds->OnFilterRecord = [&](data::DataSet& set, bool& accept) {
        ++ownerCalls;
        if (set.FieldByName(s("ID"))->AsInteger() == 4) accept = false;
    };
    ds->SetFiltered(true);
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));

    // The number 12 stands in records 1 and 4; the owner's test drops 4, so only 1 is left.
    control<QLineEdit>(1)->setText(s("12"));
    EXPECT_EQ(ids(), (QList<int>{1})); // the owner's test still runs after the row's
    int refreshes = 0;
    ds->AfterRefresh = [&](data::DataSet&) { ++refreshes; };
    // Set back just before clearing, so calls counted afterwards show that the owner's handler is
    // at work again. Refreshes are likewise counted only from here, and clearing may cause just
    // one.
    ownerCalls = 0;
    control<QLineEdit>(1)->clear();
    EXPECT_EQ(refreshes, 1);
    EXPECT_GT(ownerCalls, 0);
    // The owner had filtering on before the row was used, so clearing the row must not switch it
    // off.
    EXPECT_TRUE(ds->Filtered());
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
}

TEST_F(FrameGridSuchListeTest, DownAndUpMoveRowsClickIsReported)
{
    QObject* clicked = nullptr;
    frame->OnFilterEditClick = [&](QObject* sender) { clicked = sender; };
    ds->First();
    // The key handler is called directly, so the edit needs neither focus nor a visible window.
    // The sender is the edit, while the row that moves is the data set's.
    frame->FilterEditKeyDown(control<QLineEdit>(2), Qt::Key_Down);
    EXPECT_EQ(ds->FieldByName(s("ID"))->AsInteger(), 2);
    frame->FilterEditKeyDown(control<QLineEdit>(2), Qt::Key_Up);
    EXPECT_EQ(ds->FieldByName(s("ID"))->AsInteger(), 1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the result can be checked at once.
    QCoreApplication::sendEvent(control<QLineEdit>(2), &press);
    EXPECT_EQ(clicked, control<QLineEdit>(2));
}

TEST_F(FrameGridSuchListeTest, LayoutsComeFromTheDataOrProgramFolder)
{
    QTemporaryDir dataDir, programDir;
    // QTemporaryDir gives its path without a slash at the end, so one is added for both folders.
    frame->DataFolder = [&] { return dataDir.path() + u'/'; };
    frame->ProgramFolder = [&] { return programDir.path() + u'/'; };
    frame->GridMaster()->SetLayoutSection(s("Ruvexa\\GridSuche"));

    // The shared layout shows only NR and NAME.
    QList<TZPGridColumn> columns = frame->GridMaster()->EffectiveColumns();
    // Only NR and NAME stay visible; the other three columns remain in the layout but are hidden.
    for (TZPGridColumn& c : columns)
        c.Visible = c.FieldName == s("NR") || c.FieldName == s("NAME");
    frame->GridMaster()->SetColumns(columns);
    const QString shared = programDir.filePath(s("Suche.ini"));
    frame->GridMaster()->SaveLayoutFile(shared);
    // The saved layout is still active in the grid. Clearing it brings all five columns back, so
    // that loading the file below has a visible effect.
    frame->GridMaster()->ClearColumns();
    frame->RestartBuildTimer();
    tick();
    ASSERT_TRUE(control<QCheckBox>(4));
    // The count is taken here because only the builds caused by loading matter.
    const int builds = frame->FilterRowBuilds();

    frame->LoadLayout(s("Suche.ini"));
    EXPECT_EQ(frame->LayoutFileName(), s("Suche.ini"));
    EXPECT_TRUE(QFileInfo::exists(dataDir.filePath(s("Suche.ini")))); // copied down
    tick();
    EXPECT_EQ(frame->FilterRowBuilds(), builds + 1);
    // One input for each visible column and nothing left over from the row before.
    EXPECT_EQ(frame->PASuch()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 2);
    EXPECT_EQ(frame->GridMaster()->ColumnField(0)->FieldName(), s("NR"));
    // Inputs are numbered by visible column: NAME was column 2 and is now column 1, behind NR.
    EXPECT_TRUE(control<QLineEdit>(1));
    EXPECT_FALSE(control<QCheckBox>(4));

    // The user's own copy wins over the shared one from then on.
    frame->GridMaster()->ClearColumns();
    // The user's copy now holds all columns and the shared one only two, so the box in column 4
    // tells which file was read.
    frame->GridMaster()->SaveLayoutFile(dataDir.filePath(s("Suche.ini")));
    frame->LoadLayout(s("Suche.ini"));
    tick();
    EXPECT_TRUE(control<QCheckBox>(4));

    // "Optimales Layout" takes the shared copy again.
    frame->BtnLayoutOpt()->click();
    tick();
    EXPECT_FALSE(control<QCheckBox>(4));

    // A file missing everywhere changes nothing.
    frame->LoadLayout(s("Fehlt.ini"));
    EXPECT_FALSE(QFileInfo::exists(dataDir.filePath(s("Fehlt.ini"))));
    // Still the two columns of the shared layout, so the failed load did not clear the grid first.
    EXPECT_EQ(frame->GridMaster()->ColumnCount(), 2);
}

TEST_F(FrameGridSuchListeTest, TotalsOnAndOff)
{
    EXPECT_FALSE(frame->GridMaster()->ShowTotals());
    frame->BtnCalcSumme()->click();
    EXPECT_TRUE(frame->GridMaster()->ShowTotals());
    // The NR values add up to 12 + 112 + 120 + 12 = 256. Only the digits are looked for, so the
    // cell may hold other text around them.
    EXPECT_TRUE(frame->GridMaster()->TotalText(1).contains(s("256"))) << frame->GridMaster()->TotalText(1).toStdString();
    frame->BtnCalcSumme()->click();
    EXPECT_FALSE(frame->GridMaster()->ShowTotals());
}

TEST_F(FrameGridSuchListeTest, RowFollowsHorizontalScrolling)
{
    QHeaderView* header = frame->GridMaster()->horizontalHeader();
    // Five columns of 300 pixels make 1500, more than the frame's 800, so the grid has to scroll.
    for (int column = 0; column < 5; ++column)
        header->resizeSection(column, 300);
    // Builds the row for the new widths. This is the second build, and scrolling must not add a
    // third.
    tick();
    frame->show();
    QScrollBar* bar = frame->GridMaster()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int before = control<QLineEdit>(1)->x();
    bar->setValue(bar->maximum());
    // Unscrolled, column 1 starts at 300, right behind column 0. Scrolled by 700 it would start at
    // -400, which gives a shift of -700, and the edit must have moved by the same amount.
    const int shift = header->sectionViewportPosition(1) - 300;
    EXPECT_LT(shift, 0);
    EXPECT_EQ(control<QLineEdit>(1)->x(), before + shift);
    EXPECT_EQ(frame->FilterRowBuilds(), 2); // moved, not built anew
}
