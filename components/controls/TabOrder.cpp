/*
 * Finds which control takes the focus first, next or before another, from the order number that
 * TabOrderOf gives each one. The search for the first control descends into containers, whereas
 * the search for neighbours stays among the children of one parent. Only enabled and visible
 * widgets count, so the answers change with the state of the window and hold just for the moment
 * of the call.
 */
#include "components/controls/TabOrder.h"

#include <QWidget>

namespace {

bool TakesTabFocus(const QWidget* w)
{
    // isVisible is also false while an ancestor is hidden, so nothing on a sheet that is not
    // showing qualifies.
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
}

// Has children the user tabs through and takes no focus itself.
bool IsTabContainer(const QWidget* w)
{
    if (w->focusPolicy() != Qt::NoFocus || !w->isEnabled() || !w->isVisible()) return false;
    return !w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

// The parent's child widgets in the order of its focus chain.
QList<QWidget*> ChildrenInFocusChain(const QWidget* parent)
{
    QList<QWidget*> result;
    const QList<QWidget*> children = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) return result;
    QWidget* w = parent->nextInFocusChain();
    // The chain also runs through grandchildren and foreign widgets, hence the parent test. The
    // guard ends the walk should the ring not lead back to the parent.
    for (int guard = 0; w && w != parent && guard < 100000; ++guard, w = w->nextInFocusChain())
        if (w->parentWidget() == parent) result << w;
    // Children outside the chain (windows of their own) follow in creation order.
    for (QWidget* c : children)
        if (!result.contains(c)) result << c;
    return result;
}

QList<QWidget*> ChildControls(const QWidget* parent)
{
    QList<QWidget*> result;
    for (QWidget* c : ChildrenInFocusChain(parent))
        if (!c->isWindow()) result << c;
    return result;
}

} // namespace

int TabOrderOf(const QWidget* control)
{
    if (!control) return -1;
    bool ok = false;
    // An explicit "TabOrder" property wins over the position in the focus chain. Both share one
    // scale, so siblings with and without the property are compared directly.
    const int stored = control->property("TabOrder").toInt(&ok);
    if (ok && control->property("TabOrder").isValid()) return stored;
    const QWidget* parent = control->parentWidget();
    if (!parent) return 0;
    return int(ChildrenInFocusChain(parent).indexOf(const_cast<QWidget*>(control)));
}

QWidget* FindFirstTabControl(QWidget* container)
{
    if (!container) return nullptr;
    QWidget* best = nullptr;
    int bestOrder = 0;
    for (QWidget* c : ChildControls(container)) {
        if (!IsTabContainer(c) && !TakesTabFocus(c)) continue;
        const int order = TabOrderOf(c);
        // With equal orders the earlier one in the focus chain stays.
        if (!best || order < bestOrder) {
            best = c;
            bestOrder = order;
        }
    }
    if (!best) return container;
    // The choice is final: if this container holds nothing to focus, the container itself comes
    // back and its siblings are not tried.
    if (IsTabContainer(best)) return FindFirstTabControl(best);
    return best;
}

void FocusFirstControl(QWidget* sheet)
{
    QWidget* first = FindFirstTabControl(sheet);
    // FindFirstTabControl may return the sheet or an inner container when it finds nothing; the
    // focus then stays where it is.
    if (first && first != sheet && TakesTabFocus(first)) first->setFocus(Qt::TabFocusReason);
}

namespace {

// The sibling taking the focus by Tab whose tab order comes nearest after (or before) the control's;
// going forward only orders below 1000 count.
QWidget* NearestTabSibling(const QWidget* control, bool next)
{
    if (!control || !control->parentWidget()) return nullptr;
    const int own = TabOrderOf(control);
    QWidget* best = nullptr;
    int bestOrder = 0;
    for (QWidget* c : ChildControls(control->parentWidget())) {
        if (c == control || !TakesTabFocus(c)) continue;
        const int order = TabOrderOf(c);
        // Siblings with the same order as the control are passed over in both directions, and
        // there is no wrap-around: with orders 1, 3 and 7, the control at 7 has no next one and
        // the result is null.
        if (next ? (order <= own || order >= 1000) : order >= own) continue;
        if (!best || (next ? order < bestOrder : order > bestOrder)) {
            best = c;
            bestOrder = order;
        }
    }
    return best;
}

} // namespace

QWidget* GetNextTabControl(const QWidget* control)
{
    return NearestTabSibling(control, true);
}

QWidget* GetPriorTabControl(const QWidget* control)
{
    return NearestTabSibling(control, false);
}
