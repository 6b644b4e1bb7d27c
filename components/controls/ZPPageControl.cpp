/*
 * Draws coloured tabs, steps through pages, and provides a resizable panel and a square that
 * catches keys. At paint time TZPTabBar asks its page control whether to use the platform's tabs
 * or to call DrawTab for each one. The page manager works on a QTabWidget it does not own: a step
 * asks its check handler first and ends in SetActivePage, which puts the switch between the leave
 * and enter events. The panel carries a drag in m_resizing and m_lastPoint from press to release,
 * and the square keeps the colour it shows in m_shown.
 */
#include "components/controls/ZPPageControl.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPControlSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QTabBar>

// ----------------------------------------------------------------------------------------- TTabSheet

void TTabSheet::SetHighlighted(bool on)
{
    m_highlighted = on;
    // A page's direct parent is the tab widget's inner stack, so the search climbs to the nearest
    // QTabWidget; a sheet outside of one just keeps the flag.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(w)) {
            pages->tabBar()->update();
            break;
        }
}

// ----------------------------------------------------------------------------------------- TZPTabBar

// The tab bar of the page control: with owner drawing on, the page control paints each tab.
class TZPTabBar : public QTabBar
{
public:
    explicit TZPTabBar(TZPPageControl* owner) : QTabBar(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!m_owner->OwnerDraw()) {
            QTabBar::paintEvent(e);
            return;
        }
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        // The active tab last, so that the grown inactive tabs never cover it.
        for (int i = 0; i < count(); ++i)
            if (i != currentIndex()) m_owner->DrawTab(p, i, tabRect(i), false);
        if (currentIndex() >= 0) m_owner->DrawTab(p, currentIndex(), tabRect(currentIndex()), true);
    }

private:
    TZPPageControl* m_owner;
};

// ------------------------------------------------------------------------------------ TZPPageControl

TZPPageControl::TZPPageControl(QWidget* parent)
    : QTabWidget(parent), m_bar(new TZPTabBar(this)), m_tabColor(zpcolors::BtnFace()),
      m_tabFontColor(Qt::black), m_tabFontColorHighlighted(Qt::black), m_tabColorActive(zpcolors::BtnFace()),
      m_tabFontColorActive(Qt::white)
{
    // QTabWidget requires its tab bar to be set before the first page is added.
    setTabBar(m_bar);
}

TZPPageControl::~TZPPageControl() = default;

void TZPPageControl::SetOwnerDraw(bool on)
{
    m_ownerDraw = on;
    m_bar->update();
}

void TZPPageControl::SetBorderInvisible(bool on)
{
    m_borderInvisible = on;
    // Document mode drops the frame, so the pages reach the control's edges.
    setDocumentMode(on);
    update();
}

// Like the other tab colour and style setters, it repaints the bar alone; the values show while
// owner drawing is on.
void TZPPageControl::SetTabColor(const QColor& c)
{
    m_tabColor = c;
    m_bar->update();
}

void TZPPageControl::SetTabFontColor(const QColor& c)
{
    m_tabFontColor = c;
    m_bar->update();
}

void TZPPageControl::SetTabFontColorHighlighted(const QColor& c)
{
    m_tabFontColorHighlighted = c;
    m_bar->update();
}

void TZPPageControl::SetTabColorActive(const QColor& c)
{
    m_tabColorActive = c;
    m_bar->update();
}

void TZPPageControl::SetTabFontColorActive(const QColor& c)
{
    m_tabFontColorActive = c;
    m_bar->update();
}

void TZPPageControl::SetFontStyleHighlighted(int styles)
{
    m_fontStyleHighlighted = styles;
    m_bar->update();
}

// A plain widget without the property reads as not highlighted. Code that sets the property on a
// plain widget must also repaint the tab bar, which TTabSheet's setter does for sheets.
bool TZPPageControl::PageHighlighted(const QWidget* page)
{
    return page && page->property("Highlighted").toBool();
}

void TZPPageControl::SetAllEnabled(bool enabled)
{
    setEnabled(enabled);
    for (int i = 0; i < count(); ++i) {
        QWidget* page = widget(i);
        page->setEnabled(enabled);
        // Direct children get the explicit state too, so enabling also turns on those that were
        // disabled one by one before; deeper controls keep their own setting.
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setEnabled(enabled);
    }
}

void TZPPageControl::DrawTab(QPainter& painter, int index, const QRect& tabRect, bool active)
{
    QWidget* page = widget(index);
    if (!page) return;
    const bool highlighted = PageHighlighted(page);
    QRect r = tabRect;
    QColor back;
    QColor fore;
    if (active) {
        back = m_tabColorActive;
        fore = m_tabFontColorActive;
    } else {
        // Grown by a pixel on each side: a tab at (10, 0) of 80 x 20 is filled from (9, -1) as 82
        // x 22.
        r.adjust(-1, -1, 1, 1);
        back = m_tabColor;
        fore = highlighted ? m_tabFontColorHighlighted : m_tabFontColor;
    }
    QFont f = font();
    // The highlight styles replace those of the control's font: 5 gives bold and underlined and
    // turns italic off, 0 gives plain text.
    if (highlighted) {
        f.setBold(m_fontStyleHighlighted & fsBold);
        f.setItalic(m_fontStyleHighlighted & fsItalic);
        f.setUnderline(m_fontStyleHighlighted & fsUnderline);
        f.setStrikeOut(m_fontStyleHighlighted & fsStrikeOut);
    }
    painter.fillRect(r, back);
    painter.setFont(f);
    painter.setPen(fore);
    // The bar measures its tabs without the highlight styles, so a bold text may be wider than its
    // tab and is not clipped.
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic,
                     tabText(index));
}

// ------------------------------------------------------------------------------------ TZPPageManager

TZPPageManager::TZPPageManager(QObject* parent) : QObject(parent) {}

TZPPageManager::~TZPPageManager() = default;

bool TZPPageManager::Takes(const QWidget* page)
{
    // A widget without a Tag property reads as 0 and so takes part.
    return page && page->property("Tag").toInt() == 0;
}

int TZPPageManager::GetPageIndex() const
{
    return m_pageOwner ? m_pageOwner->currentIndex() : -1;
}

QWidget* TZPPageManager::ActivePage() const
{
    return m_pageOwner ? m_pageOwner->currentWidget() : nullptr;
}

QWidget* TZPPageManager::GetFirstPage() const
{
    if (!m_pageOwner) return nullptr;
    for (int i = 0; i < m_pageOwner->count(); ++i)
        if (Takes(m_pageOwner->widget(i))) return m_pageOwner->widget(i);
    return nullptr;
}

QWidget* TZPPageManager::GetLastPage() const
{
    if (!m_pageOwner) return nullptr;
    for (int i = m_pageOwner->count() - 1; i >= 0; --i)
        if (Takes(m_pageOwner->widget(i))) return m_pageOwner->widget(i);
    return nullptr;
}

// With Tags 0, 1, 0 and the first page active this gives the third; from the third it gives the
// third again.
QWidget* TZPPageManager::GetNextPage() const
{
    if (!m_pageOwner) return nullptr;
    for (int i = m_pageOwner->currentIndex() + 1; i < m_pageOwner->count(); ++i)
        if (Takes(m_pageOwner->widget(i))) return m_pageOwner->widget(i);
    return ActivePage();
}

QWidget* TZPPageManager::GetPriorPage() const
{
    if (!m_pageOwner) return nullptr;
    for (int i = m_pageOwner->currentIndex() - 1; i >= 0; --i)
        if (Takes(m_pageOwner->widget(i))) return m_pageOwner->widget(i);
    return ActivePage();
}

void TZPPageManager::NextPage()
{
    if (!m_pageOwner) return;
    // Stays true without a handler, so the step then goes ahead.
    bool accept = true;
    if (OnCheckNextPage) OnCheckNextPage(ActivePage(), accept);
    if (!accept) return;
    if (OnNextPage) OnNextPage(ActivePage());
    // The target is looked up after OnNextPage, so that handler can still change Tags to steer the
    // step.
    SetActivePage(GetNextPage());
}

void TZPPageManager::PriorPage()
{
    if (!m_pageOwner) return;
    bool accept = true;
    if (OnCheckPrevPage) OnCheckPrevPage(ActivePage(), accept);
    if (!accept) return;
    SetActivePage(GetPriorPage());
}

// Activating the page that is already active still runs both events. A click on a tab does not
// come through here, so it raises neither.
void TZPPageManager::SetActivePage(QWidget* page)
{
    if (!m_pageOwner || !page || m_pageOwner->indexOf(page) < 0 || !Takes(page)) return;
    if (OnPageLeave) OnPageLeave(ActivePage());
    m_pageOwner->setCurrentWidget(page);
    if (OnPageEnter) OnPageEnter(ActivePage());
}

// ---------------------------------------------------------------------------------- TZPSizeablePanel

namespace {
constexpr int kResizeEdge = 9;
} // namespace

TZPSizeablePanel::TZPSizeablePanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // Move events must arrive without a pressed button, or the resize cursor would not show on
    // hovering.
    setMouseTracking(true);
}

TZPSizeablePanel::~TZPSizeablePanel()
{
    // Override cursors are stacked for the whole application, so one left by a panel deleted in
    // mid-drag would stay.
    if (m_resizing) QApplication::restoreOverrideCursor();
}

void TZPSizeablePanel::SetPaintMarker(bool on)
{
    m_paintMarker = on;
    update();
}

QRect TZPSizeablePanel::GripRect() const
{
    // Leaves 2 pixels free at the right and bottom: in a 200 x 100 panel it covers x 188 to 197
    // and y 88 to 97.
    return QRect(width() - 12, height() - 12, 10, 10);
}

void TZPSizeablePanel::mousePressEvent(QMouseEvent* e)
{
    // The height is not tested, so the whole right edge starts a drag: at width 200 from x = 191
    // on.
    if (e->button() == Qt::LeftButton && width() - e->position().x() <= kResizeEdge) {
        m_resizing = true;
        m_lastPoint = e->globalPosition().toPoint();
        grabMouse();
        QApplication::setOverrideCursor(Qt::SizeHorCursor);
        return;
    }
    QFrame::mousePressEvent(e);
}

void TZPSizeablePanel::mouseMoveEvent(QMouseEvent* e)
{
    if (m_resizing) {
        const QPoint now = e->globalPosition().toPoint();
        const QPoint delta = now - m_lastPoint;
        // Adds the distance since the last move: from (500, 300) to (507, 296) the width grows by
        // 7 and the height shrinks by 4. m_lastPoint must follow, or the same distance would be
        // added again.
        setGeometry(x(), y(), width() + delta.x(), height() + delta.y());
        m_lastPoint = now;
        return;
    }
    QFrame::mouseMoveEvent(e);
    if (width() - e->position().x() <= kResizeEdge)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void TZPSizeablePanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_resizing) {
        QFrame::mouseReleaseEvent(e);
        return;
    }
    // State, grab and cursor are undone before AfterResize, so the handler sees Resizing() false
    // and no leftover cursor.
    m_resizing = false;
    releaseMouse();
    QApplication::restoreOverrideCursor();
    if (AfterResize) AfterResize(this);
}

void TZPSizeablePanel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (!m_paintMarker) return;
    // The size grip: three diagonal ridges, each a light and a dark line, in the bottom-right corner.
    QPainter p(this);
    const QRect g = GripRect();
    for (int i = 0; i < 3; ++i) {
        // Steps of 4 leave one pixel between the ridges, as each is one light and two dark lines
        // wide.
        const int off = i * 4;
        p.setPen(zpcolors::BtnHighlight());
        p.drawLine(g.left() + off, g.bottom(), g.right(), g.top() + off);
        p.setPen(zpcolors::BtnShadow());
        p.drawLine(g.left() + off + 1, g.bottom(), g.right(), g.top() + off + 1);
        p.drawLine(g.left() + off + 2, g.bottom(), g.right(), g.top() + off + 2);
    }
}

// -------------------------------------------------------------------------------------- TZPKeyEvents

TZPKeyEvents::TZPKeyEvents(QWidget* parent) : QWidget(parent), m_color(zpcolors::Green())
{
    resize(30, 30);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Without the focus the square takes the parent's colour and so blends in.
    m_shown = ParentBackground();
}

TZPKeyEvents::~TZPKeyEvents() = default;

QColor TZPKeyEvents::ParentBackground() const
{
    const QWidget* p = parentWidget();
    return (p ? p->palette() : palette()).color(QPalette::Window);
}

void TZPKeyEvents::SetColor(const QColor& color)
{
    m_color = color;
    if (hasFocus()) m_shown = color;
    update();
}

void TZPKeyEvents::SetTabStop(bool on)
{
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void TZPKeyEvents::keyPressEvent(QKeyEvent* e)
{
    if (zpcontrols::IsKeypadEnter(*e)) {
        QKeyEvent tab = zpcontrols::TabFromKeypadEnter(*e);
        focusNextPrevChild(tab.key() == Qt::Key_Tab);
        return;
    }
    // A copy for the handler: setting it to 0 swallows the key, with no OnKeyPress and no passing
    // on to the window, while another value changes nothing, as the code below reads the event.
    int key = e->key();
    if (OnKeyDown) OnKeyDown(this, key, e->modifiers());
    if (key == 0) return;
    const QChar typed = zpcontrols::TypedChar(*e);
    if (!typed.isNull() && OnKeyPress) {
        QChar c = typed;
        OnKeyPress(this, c);
    }
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        QWidget::keyPressEvent(e);
    else
        e->ignore(); // the window's own keys see it as well
}

void TZPKeyEvents::keyReleaseEvent(QKeyEvent* e)
{
    int key = e->key();
    if (OnKeyUp) OnKeyUp(this, key, e->modifiers());
    QWidget::keyReleaseEvent(e);
}

void TZPKeyEvents::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    m_shown = m_color;
    update();
}

void TZPKeyEvents::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    // Read afresh, so a parent palette changed in the meantime shows from here on.
    m_shown = ParentBackground();
    update();
}

void TZPKeyEvents::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_shown);
}
