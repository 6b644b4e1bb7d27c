// The explorer's frame and window, headless, on the fixture property.
#include "appliances/tests/ExplorerFixture.h"

#include "appliances/explorer/FormAnlagenExplorer.h"
#include "appliances/explorer/FrameAnlagenExplorer.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/registry/Registry.h"
#include "shell/core/MaskenAuswahl.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// CanDrop is called on the class without a window or database, and all 49 pairs of dragged and
// target level are checked, refusals as well as permissions. The row for level 5, "XXXXX-X",
// reads: it may be dropped on levels 0 to 4 and on 6, but not on another level 5.
TEST(ExplorerFrame, CanDropByLevels)
{
    // Rows: the dragged level; columns: the target levels 0 to 6.
    const struct
    {
        int dragged;
        // One character per target level, indexed by that level, so each string needs exactly
        // seven; a shorter one would be read past its end.
        const char* targets;
    } cases[] = {
        {0, "-------"}, {1, "-------"}, {2, "XX-----"}, {3, "XXXX---"},
        {4, "---X---"}, {5, "XXXXX-X"}, {6, "XXXXX--"},
    };
    for (const auto& c : cases)
        for (int target = 0; target < 7; ++target)
            EXPECT_EQ(TFRAnlagenexplorer::CanDrop(c.dragged, target), c.targets[target] == 'X')
                << c.dragged << " auf " << target;
}

// The window and a recording listener share the bus of the base fixture, so a test can act on the
// tree and then read in sent what the window broadcast, in order.
class ExplorerWindowTest : public ExplorerTest
{
public:
    QTemporaryDir registry;
    std::unique_ptr<TFOAnlagenExplorer> window;
    QList<TZPMessage> sent;
    std::unique_ptr<TZPMessageSource> listener;

    void SetUp() override
    {
        // Set before the base fixture and the window start, so that each test begins with an empty
        // registry folder of its own; TearDown puts the root back last.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        ExplorerTest::SetUp();
        // The listener exists before the window opens, so sent also holds what opening broadcasts.
        // Tests that look at positions in the list clear it first.
        listener = std::make_unique<TZPMessageSource>(nullptr, bus.get());
        listener->SetOnMessage([this](TZPMessage& m) { sent << m; });
        window = openWindow();
    }
    void TearDown() override
    {
        // Window and listener both hang on the bus of the base fixture and go before its TearDown.
        // The listener's handler also writes to sent through this.
        window.reset();
        listener.reset();
        ExplorerTest::TearDown();
        Registry::setRootFolder(RegistryRoot::CurrentUser, std::string());
    }
    // Bus and property number are set before show, so that the tree drawn on showing is that of
    // A1. The caller owns the window; a second call after a reset plays a program restart.
    std::unique_ptr<TFOAnlagenExplorer> openWindow()
    {
        auto w = std::unique_ptr<TFOAnlagenExplorer>(TFOVater::CreateForm<TFOAnlagenExplorer>(nullptr));
        // Windows listen on the message module's bus; here that is the test's.
        w->ZPSource()->SetMessageHandler(bus.get());
        w->DMAnlagenexplorer()->TAMaster->ParamByName(s("NUMMER")).SetValue(s("A1"));
        w->show();
        return w;
    }
    TFRAnlagenexplorer* frame() const { return window->FRAnlagenexplorer(); }
    TZPTreeView* tree() const { return frame()->TreeView(); }
    // Key and level must both match; without a match the result is null. Look the node up again
    // after anything that rebuilds the tree, instead of keeping the pointer.
    QTreeWidgetItem* windowNode(const QVariant& key, int level)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (const TNodeData* d = TNodeData::FromNode(*it); d && d->Key == key && d->Level == level) return *it;
        return nullptr;
    }
    QList<int> sentIds() const
    {
        QList<int> ids;
        for (const TZPMessage& m : sent) ids << m.Msg;
        return ids;
    }
};

TEST_F(ExplorerWindowTest, ShownWindowDrawsTheTreeAndBroadcastsSelections)
{
    EXPECT_EQ(window->windowTitle(), s("Anlagenexplorer"));
    ASSERT_NE(windowNode(kFeuer1, 3), nullptr);
    sent.clear();
    tree()->SetSelected(windowNode(kFeuer1, 3));
    // Stops the test before at(0) and at(1) would reach beyond a shorter list. The order matters:
    // the selection with level and key comes first, then the locate message with level and the
    // text "1".
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.at(0).Msg, MSG_ANLAGE_SELECT);
    EXPECT_EQ(sent.at(0).Value.toList(), (QVariantList{3, kFeuer1}));
    EXPECT_EQ(sent.at(1).Msg, MSG_LEISTUNG_LOCATE);
    EXPECT_EQ(sent.at(1).Value.toList(), (QVariantList{3, s("1")}));
    EXPECT_EQ(frame()->LastLevel(), 3);
    EXPECT_TRUE(frame()->TBEmission->isEnabled());
    EXPECT_TRUE(frame()->BtnAladin->isEnabled());
    tree()->SetSelected(windowNode(kObjekt, 0));
    EXPECT_FALSE(frame()->BtnDelete->isEnabled());
    EXPECT_FALSE(frame()->TBEmission->isEnabled());
}

TEST_F(ExplorerWindowTest, DeleteKeyAsksAndTheButtonDoesNot)
{
    tree()->SetSelected(windowNode(kMessung1, 4));
    answer = mrCancel;
    QTest::keyClick(tree(), Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), s("Wollen Sie die Messung vom 05.03.2024 löschen?"));
    EXPECT_NE(windowNode(kMessung1, 4), nullptr);

    boxes.clear();
    tree()->SetSelected(windowNode(kMessung1, 4));
    // The prepared answer is still mrCancel, so a question here would have kept the node. That it
    // disappears shows that the button deletes without asking.
    QTest::mouseClick(frame()->BtnDelete, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(windowNode(kMessung1, 4), nullptr);

    // F8 on a flue asks with its number.
    tree()->SetSelected(windowNode(kFang1, 2));
    QTest::keyClick(tree(), Qt::Key_F8);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), s("Wollen Sie den Fang Nr 1 löschen?"));
}

TEST_F(ExplorerWindowTest, ExpandStepsRunFromSixToZeroAndRound)
{
    EXPECT_EQ(frame()->ExpandStep(), 6);
    QList<int> steps;
    // Step 6 is only the starting state: the first click leads to 0, and from there the steps run
    // 1, 2, 3 and back to 0. Five clicks are the fewest that show the return.
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(frame()->BtnKlappen, Qt::LeftButton);
        steps << frame()->ExpandStep();
    }
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 0}));
}

TEST_F(ExplorerWindowTest, TickedSwitchesShowTheirCaptionInWindowTextColour)
{
    for (QCheckBox* box : {frame()->CBPartei, frame()->CBMangel, frame()->CBAlt, frame()->CBMangelErledigt}) {
        // The colour group is named explicitly because the palette would otherwise answer for its
        // current group, which depends on whether the window is active.
        const QColor colour = box->palette().color(QPalette::Active, QPalette::WindowText);
        const QColor expected =
            box->isChecked() ? frame()->palette().color(QPalette::Active, QPalette::WindowText) : QColor(Qt::gray);
        EXPECT_EQ(colour, expected) << box->objectName().toStdString();
    }
}

TEST_F(ExplorerWindowTest, DefectSwitchesExcludeEachOther)
{
    // Nothing stored yet: the defects of appliances are shown.
    EXPECT_TRUE(frame()->CBMangel->isChecked());
    // The parent of the defect node shows which source is in use: the appliance kFeuer2 while
    // MangelQuelle is false, the check kCheck once it is true.
    EXPECT_EQ(TNodeData::FromNode(windowNode(kMangelCheck, 5)->parent())->Key, QVariant(kFeuer2));
    QTest::mouseClick(frame()->CBMangelErledigt, Qt::LeftButton);
    EXPECT_TRUE(frame()->CBMangelErledigt->isChecked());
    EXPECT_FALSE(frame()->CBMangel->isChecked());
    EXPECT_TRUE(window->DMAnlagenexplorer()->MangelQuelle());
    EXPECT_EQ(TNodeData::FromNode(windowNode(kMangelCheck, 5)->parent())->Key, QVariant(kCheck));
    QTest::mouseClick(frame()->CBMangel, Qt::LeftButton);
    EXPECT_FALSE(frame()->CBMangelErledigt->isChecked());
    EXPECT_FALSE(window->DMAnlagenexplorer()->MangelQuelle());
    // Clicking the ticked switch again leaves both off, and then the defect has no node at all.
    QTest::mouseClick(frame()->CBMangel, Qt::LeftButton);
    EXPECT_EQ(windowNode(kMangelCheck, 5), nullptr);
}

TEST_F(ExplorerWindowTest, SwitchesSurviveARestartAndADamagedValueResetsThem)
{
    // All three are set against their defaults, so that a restored value cannot be mistaken for a
    // default one.
    frame()->CBAlt->setChecked(true);
    frame()->CBPartei->setChecked(false);
    frame()->CBErledigt->setChecked(false);
    window->hide();
    window.reset();
    window = openWindow();
    EXPECT_TRUE(frame()->CBAlt->isChecked());
    EXPECT_FALSE(frame()->CBPartei->isChecked());
    EXPECT_FALSE(frame()->CBErledigt->isChecked());
    // The tree follows the restored switches: no parties.
    EXPECT_EQ(windowNode(kPartei1, 1), nullptr);

    window->hide();
    window.reset();
    TZPAppStorage storage;
    // Written while no window exists, so that no closing window can overwrite it. One unreadable
    // value resets the whole set: CBAlt was stored ticked and CBErledigt unticked, yet both come
    // back at their defaults.
    storage.WriteString(s("FOAnlagenExplorer\\"), s("CBPartei"), s("vielleicht"));
    window = openWindow();
    EXPECT_TRUE(frame()->CBPartei->isChecked());
    EXPECT_TRUE(frame()->CBErledigt->isChecked());
    EXPECT_TRUE(frame()->CBEmission->isChecked());
    EXPECT_TRUE(frame()->CBMangel->isChecked());
    EXPECT_FALSE(frame()->CBAlt->isChecked());
    EXPECT_FALSE(frame()->CBMangelErledigt->isChecked());
    EXPECT_FALSE(frame()->CBMangelBehoben->isChecked());
}

TEST_F(ExplorerWindowTest, AnswersTheFlueQueryAndTheTextQuery)
{
    tree()->SetSelected(windowNode(kMessung2, 4));
    EXPECT_EQ(SendProgramMessage(MSG_ANLAGE_QUERY, QVariant(), nullptr).toString(), s("1"));
    // Eight fields, each closed by a semicolon; the two without a value stay as empty places, so
    // the position of the others does not shift.
    EXPECT_EQ(SendProgramMessage(MSG_GET_TEXT, QVariant(), nullptr).toString(),
              QStringLiteral("A1;3001;4001;5002;;;2001;5002;"));
    window->hide();
    // Hidden, the text query is still answered, the flue query not.
    EXPECT_TRUE(SendProgramMessage(MSG_ANLAGE_QUERY, QVariant(), nullptr).isNull());
    EXPECT_FALSE(SendProgramMessage(MSG_GET_TEXT, QVariant(), nullptr).toString().isEmpty());
    EXPECT_EQ(sentIds().count(MSG_ANLAGENEXPLORER_HIDDEN), 1);
}

TEST_F(ExplorerWindowTest, MaskBitsAreTwoWhileThePanelIsHidden)
{
    EXPECT_TRUE(frame()->PAMasken->isHidden());
    frame()->CBMask3->setChecked(true);
    // The ticked box does not count while its panel is hidden; the result stays at 2.
    EXPECT_EQ(frame()->GetMaskenAuswahl(), 2);
    EXPECT_EQ(MaskenAuswahl(), 2);
    frame()->PAMasken->setVisible(true);
    EXPECT_EQ(frame()->GetMaskenAuswahl(), 4);
    frame()->CBMask4->setChecked(true);
    // The boxes add up as bits: CBMask3 gives 4, CBMask4 gives 8, together 12. With neither ticked
    // the result falls back to 2, not 0.
    EXPECT_EQ(frame()->GetMaskenAuswahl(), 12);
    frame()->CBMask3->setChecked(false);
    frame()->CBMask4->setChecked(false);
    EXPECT_EQ(frame()->GetMaskenAuswahl(), 2);
}

TEST_F(ExplorerWindowTest, FormRecordDataGoesToTheRequester)
{
    tree()->SetSelected(windowNode(kMessung1, 4));
    QObject requester;
    TZPMessageSource source(&requester, bus.get());
    QVariant got;
    source.SetOnMessage([&got](TZPMessage& m) {
        if (m.Msg == MSG_FORMULAR_CONTEXT) got = m.Value;
    });
    window->ProvideRecordData(1, &requester);
    EXPECT_EQ(got.toList(), (QVariantList{1, s("A1"), s("1"), kPartei1, s("05.03.2024")}));
    window->ProvideRecordData(5, &requester);
    EXPECT_EQ(got.toList().size(), 3);
    // Emptied so that the previous answer cannot pass for a new one; for 4 the requester gets no
    // data.
    got = QVariant();
    window->ProvideRecordData(4, &requester);
    EXPECT_TRUE(got.isNull());
}

TEST_F(ExplorerWindowTest, Screenshot)
{
    window->resize(420, 640);
    tree()->SetSelected(windowNode(kFeuer2, 3));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/anlagenexplorer.png")));
}

} // namespace

// The object window opens the appliance windows on the first message of a double click, and their
// opening reads the tree again: the second message still names the node that was double-clicked.
TEST_F(ExplorerWindowTest, DoubleClickNamesItsNodeAlsoWhenTheOpenedWindowsRebuildTheTree)
{
    TZPMessageSource objectWindow(nullptr, bus.get());
    // Plays the object window: it rebuilds the tree while the double click is still being handled,
    // so an item pointer held from before may no longer be valid when the next message is sent.
    objectWindow.SetOnMessage([this](TZPMessage& m) {
        if (m.Msg == MSG_ANLAGE_COPIED) window->DMAnlagenexplorer()->BuildTree(QVariant());
    });
    QTreeWidgetItem* feuer = windowNode(kFeuer1, 3);
    ASSERT_NE(feuer, nullptr);
    tree()->scrollToItem(feuer);
    const QPoint at = tree()->visualItemRect(feuer).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    // Drops the messages of the single click, which already selected the node, so that only those
    // of the double click are judged.
    sent.clear();
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QList<QVariantList> selected;
    for (const TZPMessage& m : sent)
        if (m.Msg == MSG_ANLAGE_SELECT) selected << m.Value.toList();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last(), (QVariantList{3, kFeuer1}));
}
