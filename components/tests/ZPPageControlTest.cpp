// Page control, page manager, sizeable panel and the key square.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>

using namespace zptest;

namespace {

// A page control with a manager on it, whose callbacks are logged by page title so that a test can
// compare the order of events. The callbacks capture this, so an instance must not be copied or
// moved.
struct Wizard
{
    // Pages "A" ... with the given tags.
    explicit Wizard(const QList<int>& tags)
    {
        for (int i = 0; i < tags.size(); ++i) {
            auto* page = new TTabSheet;
            page->SetTag(tags[i]);
            pages.addTab(page, QString(QChar(u'A' + i)));
        }
        // The handlers are installed after the pages are attached, and the log is still empty when
        // a test begins. The veto test relies on that: it compares the log without clearing it
        // first.
        manager.SetPageOwner(&pages);
        manager.OnPageLeave = [this](QWidget* p) { events << s("leave ") + Name(p); };
        manager.OnPageEnter = [this](QWidget* p) { events << s("enter ") + Name(p); };
        manager.OnNextPage = [this](QWidget* p) { events << s("next ") + Name(p); };
    }
    // No page gives "-", so a callback without a page can be logged too.
    QString Name(QWidget* p) const { return p ? pages.tabText(pages.indexOf(p)) : s("-"); }
    QString Active() const { return Name(pages.currentWidget()); }

    TZPPageControl pages;
    // Declared after pages, so it is destroyed before the control it was given.
    TZPPageManager manager;
    QStringList events;
};

} // namespace

// A page with a Tag other than 0 is passed over, here B. Going forward logs next before leave and
// enter, while going back logs only the last two. At either end the step has nowhere to go, yet
// the page is still left and entered again.
TEST(TZPPageManager, NextAndPriorSkipTaggedPagesAndTheLastPageIsEnteredAgain)
{
    Wizard w({0, 1, 0, 0});
    EXPECT_EQ(w.manager.GetPageIndex(), 0);
    EXPECT_EQ(w.Name(w.manager.GetFirstPage()), s("A"));
    EXPECT_EQ(w.Name(w.manager.GetLastPage()), s("D"));
    const struct
    {
        const char* step;
        bool next;
        const char* active;
        QStringList events;
    } steps[] = {
        {"next skips the tagged page", true, "C", {s("next A"), s("leave A"), s("enter C")}},
        {"next to the last", true, "D", {s("next C"), s("leave C"), s("enter D")}},
        {"next on the last leaves and enters it again", true, "D", {s("next D"), s("leave D"), s("enter D")}},
        {"prior", false, "C", {s("leave D"), s("enter C")}},
        {"prior skips the tagged page", false, "A", {s("leave C"), s("enter A")}},
        {"prior on the first stays", false, "A", {s("leave A"), s("enter A")}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        w.events.clear();
        if (step.next)
            w.manager.NextPage();
        else
            w.manager.PriorPage();
        EXPECT_EQ(w.Active(), QString::fromUtf8(step.active));
        EXPECT_EQ(w.events, step.events);
    }

    // The tagged page cannot be activated through the manager, nor a page of another control.
    w.events.clear();
    // Page B carries Tag 1. Neither this call nor the one for the foreign page may log an event or
    // change the active page.
    w.manager.SetActivePage(w.pages.widget(1));
    TTabSheet stranger;
    w.manager.SetActivePage(&stranger);
    EXPECT_EQ(w.Active(), s("A"));
    EXPECT_TRUE(w.events.isEmpty());
}

// The check callback gets the current page before anything else happens. On a refusal the log
// holds that one entry and no next, leave or enter.
TEST(TZPPageManager, VetoesStopTheStepAndWithoutPagesNothingHappens)
{
    Wizard w({0, 0, 0});
    bool acceptNext = false;
    bool acceptPrior = false;
    w.manager.OnCheckNextPage = [&](QWidget* p, bool& accept) {
        w.events << s("check next ") + w.Name(p);
        accept = acceptNext;
    };
    w.manager.OnCheckPrevPage = [&](QWidget* p, bool& accept) {
        w.events << s("check prior ") + w.Name(p);
        accept = acceptPrior;
    };
    w.manager.NextPage();
    EXPECT_EQ(w.Active(), s("A"));
    EXPECT_EQ(w.events, QStringList{s("check next A")});
    // The callbacks hold the flags by reference, so changing a flag alters the answer without
    // installing a new handler.
    acceptNext = true;
    w.manager.NextPage();
    EXPECT_EQ(w.Active(), s("B"));
    w.events.clear();
    w.manager.PriorPage();
    EXPECT_EQ(w.Active(), s("B"));
    EXPECT_EQ(w.events, QStringList{s("check prior B")});

    // Without a page owner the index is -1, the page getters return null and both steps must do
    // nothing.
    TZPPageManager empty;
    EXPECT_EQ(empty.GetPageIndex(), -1);
    EXPECT_EQ(empty.GetFirstPage(), nullptr);
    EXPECT_EQ(empty.GetNextPage(), nullptr);
    empty.NextPage();
    empty.PriorPage();

    Wizard allTagged({1, 2});
    EXPECT_EQ(allTagged.manager.GetFirstPage(), nullptr);
    EXPECT_EQ(allTagged.manager.GetLastPage(), nullptr);
    // No page with Tag 0 after the active one: the active page itself.
    EXPECT_EQ(allTagged.manager.GetNextPage(), allTagged.pages.widget(0));
}

// Qt disables everything below a disabled widget, but a control disabled explicitly stays so when
// its parent is enabled again. Hence the checks after the second call: page, edit and the nested
// control must all come back.
TEST(TZPPageControl, SetAllEnabledReachesPagesAndTheirDirectControls)
{
    TZPPageControl pages;
    auto* page = new TTabSheet;
    auto* edit = new QLineEdit(page);
    auto* group = new QWidget(page);
    // Sits inside the group and not directly on the page, so it follows the group's state.
    auto* inner = new QLineEdit(group);
    pages.addTab(page, s("Daten"));
    auto* second = new TTabSheet;
    pages.addTab(second, s("Mehr"));
    pages.SetAllEnabled(false);
    EXPECT_FALSE(pages.isEnabled());
    EXPECT_FALSE(page->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(group->isEnabled());
    pages.SetAllEnabled(true);
    EXPECT_TRUE(pages.isEnabled());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(inner->isEnabled());
}

// Paints the tabs and looks for exact colours in the pixels. The first tab is active, the second
// plain and the third highlighted, so each state is seen once in the same image.
TEST(TZPPageControl, OwnerDrawnTabsShowActiveInactiveAndHighlightedColours)
{
    TZPPageControl pages;
    pages.resize(300, 120);
    auto* first = new TTabSheet;
    auto* second = new TTabSheet;
    auto* third = new TTabSheet;
    pages.addTab(first, s("Objekt"));
    pages.addTab(second, s("Anlagen"));
    pages.addTab(third, s("Mängel"));
    pages.SetOwnerDraw(true);
    pages.SetTabColor(QColor(255, 251, 225));
    pages.SetTabColorActive(QColor(135, 206, 235));
    pages.SetTabFontColorActive(Qt::red);
    pages.SetTabFontColorHighlighted(Qt::blue);
    pages.SetFontStyleHighlighted(fsBold);
    third->SetHighlighted(true);
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));

    QTabBar* bar = pages.tabBar();
    const QImage image = bar->grab().toImage();
    // Collects the distinct colours of one tab. The rectangle is shrunk by 2 pixels on each side
    // to leave out the edge, and the mask drops the alpha byte so that only red, green and blue
    // are compared.
    auto colours = [&](int index) {
        QSet<QRgb> set;
        const QRect r = bar->tabRect(index).adjusted(2, 2, -2, -2);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                set.insert(image.pixel(x, y) & 0xffffff);
        return set;
    };
    const auto active = colours(0);
    EXPECT_TRUE(active.contains(QColor(135, 206, 235).rgb() & 0xffffff));
    EXPECT_TRUE(active.contains(QColor(Qt::red).rgb() & 0xffffff));
    const auto plain = colours(1);
    EXPECT_TRUE(plain.contains(QColor(255, 251, 225).rgb() & 0xffffff));
    EXPECT_TRUE(plain.contains(0)); // black text
    const auto highlighted = colours(2);
    EXPECT_TRUE(highlighted.contains(QColor(Qt::blue).rgb() & 0xffffff));
    // No black pixel is left, so the highlight colour has replaced the normal text colour and is
    // not just added to it.
    EXPECT_FALSE(highlighted.contains(0));
}

TEST(TZPPageControl, BorderInvisibleLetsThePagesFillTheControl)
{
    TZPPageControl pages;
    pages.resize(300, 200);
    auto* page = new TTabSheet;
    pages.addTab(page, s("Daten"));
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    // First confirms that the frame does take up width; otherwise the equality below would prove
    // nothing.
    EXPECT_LT(page->width(), pages.width());
    pages.SetBorderInvisible(true);
    // Lets pending layout events run, so the page has its new size before it is measured.
    QApplication::processEvents();
    EXPECT_EQ(page->width(), pages.width());
}

// The grip zone reaches 9 pixels in from the right edge. In a panel 100 wide, x = 50 is outside
// and x = 92, 8 pixels from the edge, is inside.
TEST(TZPSizeablePanel, DraggingNearTheRightEdgeResizesAndReportsOnce)
{
    QWidget form;
    form.resize(400, 300);
    auto* panel = new TZPSizeablePanel(&form);
    panel->setGeometry(10, 10, 100, 80);
    int resized = 0;
    panel->AfterResize = [&](QObject* sender) {
        EXPECT_EQ(sender, panel);
        ++resized;
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Delivers the event directly to the panel. A move names no button of its own and only lists
    // the held ones, which is how Qt reports moves.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(panel->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    };
    // A press away from the edge does not resize.
    send(QEvent::MouseButtonPress, QPoint(50, 40), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(70, 60), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(70, 60), Qt::NoButton);
    EXPECT_EQ(panel->size(), QSize(100, 80));
    EXPECT_EQ(resized, 0);

    // Within 9 pixels of the right edge: width and height follow the mouse.
    send(QEvent::MouseButtonPress, QPoint(92, 40), Qt::LeftButton);
    EXPECT_TRUE(panel->Resizing());
    // The global point of the press. The moves are given relative to it: 20 right and 10 down turn
    // 100 x 80 into 120 x 90, and 15 and 5 give 115 x 85. The top left corner stays at 10, 10.
    const QPoint start = panel->mapToGlobal(QPoint(92, 40));
    QMouseEvent move1(QEvent::MouseMove, QPointF(112, 50), QPointF(start + QPoint(20, 10)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move1);
    EXPECT_EQ(panel->geometry(), QRect(10, 10, 120, 90));
    QMouseEvent move2(QEvent::MouseMove, QPointF(107, 45), QPointF(start + QPoint(15, 5)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move2);
    EXPECT_EQ(panel->geometry(), QRect(10, 10, 115, 85));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(107, 45), QPointF(start + QPoint(15, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &release);
    EXPECT_FALSE(panel->Resizing());
    // Two moves and one release make a single report.
    EXPECT_EQ(resized, 1);
}

// The first check runs before any setter is called, so it also fixes that the marker is on by
// default.
TEST(TZPSizeablePanel, PaintsItsGripOnlyWithPaintMarker)
{
    TZPSizeablePanel panel;
    panel.resize(120, 80);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Grabs the panel anew on each call, so the second check sees it painted without the marker.
    // QRect's right and bottom still belong to the rectangle, hence <= in the loops.
    auto gripColours = [&] {
        const QImage image = panel.grab().toImage();
        QSet<QRgb> set;
        const QRect r = panel.GripRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                set.insert(image.pixel(x, y) & 0xffffff);
        return set;
    };
    EXPECT_TRUE(gripColours().contains(zpcolors::BtnShadow().rgb() & 0xffffff));
    panel.SetPaintMarker(false);
    EXPECT_FALSE(gripColours().contains(zpcolors::BtnShadow().rgb() & 0xffffff));
}

class KeyEventsTest : public ControlTest
{
};

// Keypad Enter acts as Tab and, with Shift, as Shift+Tab, and is not passed to OnKeyDown. Other
// keys are reported and leave the focus where it is.
TEST_F(KeyEventsTest, KeypadEnterMovesOnTheMainEnterKeyStaysAKey)
{
    // The order of creation sets the tab order, which places keys between the two edits.
    auto* before = window.Add<QLineEdit>();
    auto* keys = window.Add<TZPKeyEvents>();
    auto* after = window.Add<QLineEdit>();
    QList<int> down;
    keys->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { down << key; };
    Show();
    EXPECT_EQ(keys->size(), QSize(30, 30));

    // QTest presses Shift as a key of its own before Enter, so the handler sees Key_Shift in that
    // case.
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QWidget* focusAfter;
        QList<int> seen;
    } cases[] = {
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, after, {}},
        {"Shift + keypad Enter (only the Shift key is seen)",
         Qt::Key_Enter,
         Qt::KeypadModifier | Qt::ShiftModifier,
         before,
         {Qt::Key_Shift}},
        {"main Enter", Qt::Key_Return, Qt::NoModifier, keys, {Qt::Key_Return}},
        {"a letter", Qt::Key_A, Qt::NoModifier, keys, {Qt::Key_A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        down.clear();
        // Needed in each round, because the keypad cases have moved the focus away.
        Focus(keys);
        EXPECT_EQ(keys->ShownColor(), zpcolors::Green());
        QTest::keyClick(keys, c.key, c.mods);
        EXPECT_TRUE(c.focusAfter->hasFocus());
        EXPECT_EQ(down, c.seen);
    }
    // Without the focus it shows its parent's background.
    Focus(after);
    EXPECT_EQ(keys->ShownColor(), window.palette().color(QPalette::Window));
}
