// The tab-order helpers over real widgets: focus chain order, the TabOrder property, containers and
// controls that cannot take the focus.
#include "ZPControlTestSupport.h"

#include "components/controls/TabOrder.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zptest;

namespace {

class TabOrderTest : public ControlTest
{
protected:
    // The parent owns the edit and deletes it. The object name is its only identity in the
    // expectations, so names within a test must differ.
    QLineEdit* Edit(QWidget* parent, const char* name)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromUtf8(name));
        return e;
    }
    // A null widget becomes "-", so the tables can state "no control" as a name and a failed
    // comparison prints names instead of addresses.
    static QString Name(const QWidget* w) { return w ? w->objectName() : s("-"); }
};

} // namespace

TEST_F(TabOrderTest, NextAndPriorFollowTheFocusChainAndSkipWhatCannotTakeTheFocus)
{
    auto* a = Edit(&window, "a");
    auto* b = Edit(&window, "b");
    auto* c = Edit(&window, "c");
    auto* d = Edit(&window, "d");
    auto* e = Edit(&window, "e");
    for (QWidget* w : {a, b, c, d, e})
        window.layout()->addWidget(w);
    // The window's own order: a, c, b, d, e; d is disabled, e takes no focus.
    QWidget::setTabOrder(a, c);
    // Each call places its second widget directly after its first, so the pairs have to run from
    // the front of the chain to its end.
    QWidget::setTabOrder(c, b);
    QWidget::setTabOrder(b, d);
    QWidget::setTabOrder(d, e);
    d->setEnabled(false);
    e->setFocusPolicy(Qt::ClickFocus);
    Show();

    const struct
    {
        QWidget* from;
        const char* next;
        // The row for e shows that the start control need not be reachable by Tab itself: going
        // back from e passes the disabled d and lands on b.
        const char* prior;
    } cases[] = {{a, "c", "-"}, {c, "b", "a"}, {b, "-", "c"}, {e, "-", "b"}};
    for (const auto& c2 : cases) {
        SCOPED_TRACE(Name(c2.from).toStdString());
        EXPECT_EQ(Name(GetNextTabControl(c2.from)), QString::fromUtf8(c2.next));
        EXPECT_EQ(Name(GetPriorTabControl(c2.from)), QString::fromUtf8(c2.prior));
    }
    EXPECT_LT(TabOrderOf(a), TabOrderOf(c));
    EXPECT_LT(TabOrderOf(c), TabOrderOf(b));
}

TEST_F(TabOrderTest, TheTabOrderPropertyRulesAndOnlyValuesBelow1000CountForNext)
{
    auto* a = Edit(&window, "a");
    auto* b = Edit(&window, "b");
    auto* c = Edit(&window, "c");
    auto* far = Edit(&window, "far");
    for (QWidget* w : {a, b, c, far})
        window.layout()->addWidget(w);
    // The values run against the order of creation and give b (0), c (1), a (2), far (1000), so a
    // result taken from the focus chain would fail.
    a->setProperty("TabOrder", 2);
    b->setProperty("TabOrder", 0);
    c->setProperty("TabOrder", 1);
    far->setProperty("TabOrder", 1000);
    Show();
    EXPECT_EQ(Name(GetNextTabControl(b)), s("c"));
    EXPECT_EQ(Name(GetNextTabControl(c)), s("a"));
    EXPECT_EQ(Name(GetNextTabControl(a)), s("-")); // 1000 does not count
    // The limit applies to the control searched for, not to the start: from far at 1000 the search
    // back still finds a at 2.
    EXPECT_EQ(Name(GetPriorTabControl(far)), s("a"));
    EXPECT_EQ(Name(GetPriorTabControl(b)), s("-"));
}

TEST_F(TabOrderTest, FirstControlLooksInsideContainersAndFocusesIt)
{
    auto* group = new QGroupBox(&window);
    group->setObjectName(s("group"));
    auto* inner = new QVBoxLayout(group);
    auto* disabledInner = Edit(group, "disabledInner");
    auto* firstInner = Edit(group, "firstInner");
    inner->addWidget(disabledInner);
    inner->addWidget(firstInner);
    disabledInner->setEnabled(false);
    auto* after = Edit(&window, "after");
    window.layout()->addWidget(group);
    window.layout()->addWidget(after);
    Show();

    EXPECT_EQ(Name(FindFirstTabControl(&window)), s("firstInner"));
    // The focus is parked on another edit first, so firstInner can only have it through
    // FocusFirstControl().
    after->setFocus();
    FocusFirstControl(&window);
    EXPECT_TRUE(firstInner->hasFocus());

    // A container without any control that takes the focus gives itself.
    QWidget empty(&window);
    empty.setObjectName(s("empty"));
    EXPECT_EQ(FindFirstTabControl(&empty), &empty);
    // The ordering puts the edit after the group before it.
    after->setProperty("TabOrder", -1);
    // The property is set after earlier searches and still takes effect, so the order must be read
    // anew on each call.
    EXPECT_EQ(Name(FindFirstTabControl(&window)), s("after"));
}
