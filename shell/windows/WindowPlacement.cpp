#include "shell/windows/WindowPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QPointer<QWidget>& mainStrip()
{
    static QPointer<QWidget> strip;
    return strip;
}

const QScreen* screenOf(const QWidget* Window)
{
    if (Window && Window->screen()) return Window->screen();
    return QGuiApplication::primaryScreen();
}

// The frame as the window system knows it now. A widget keeps the frame it learnt with its last move or
// resize: a window that the window manager frames after that (it takes its time on a busy machine) keeps
// the frame of the unframed window, or of one half framed, until it moves again.
QMargins currentFrameMargins(const QWidget* Window)
{
    if (const QWindow* handle = Window->windowHandle()) return handle->frameMargins();
    return {};
}

// The frame moved onto the area, the whole of it where it fits, else its top left corner with the title
// bar.
QRect onArea(QRect Frame, const QRect& Area)
{
    if (Frame.right() > Area.right()) Frame.moveRight(Area.right());
    if (Frame.left() < Area.left()) Frame.moveLeft(Area.left());
    if (Frame.bottom() > Area.bottom()) Frame.moveBottom(Area.bottom());
    if (Frame.top() < Area.top()) Frame.moveTop(Area.top());
    return Frame;
}

} // namespace

QRect BesideFrame(const QRect& Frame, const QRect& Anchor, const QRect& Area)
{
    QRect r = Frame;
    if (Anchor.right() + r.width() <= Area.right())
        r.moveLeft(Anchor.right() + 1);
    else if (Anchor.left() - r.width() >= Area.left())
        r.moveRight(Anchor.left() - 1);
    else
        r.moveRight(std::min(Anchor.right(), Area.right()));
    r.moveTop(Anchor.top());
    // The whole frame on the free area; a frame larger than the area keeps its title bar on it.
    return onArea(r, Area);
}

void SetMainStrip(QWidget* Main)
{
    mainStrip() = Main;
}

QRect WindowArea(const QScreen* Screen)
{
    if (!Screen) return {};
    QRect area = Screen->availableGeometry();
    const QWidget* strip = mainStrip();
    if (!strip || !strip->isVisible() || strip->screen() != Screen) return area;
    const int below = strip->geometry().bottom() + currentFrameMargins(strip).bottom() + 1;
    // A strip that fills the screen (maximised by the user) leaves the windows the whole screen.
    if (below > area.top() && below < area.top() + area.height() / 2) area.setTop(below);
    return area;
}

QMargins FrameMargins(const QWidget* Window)
{
    if (Window) {
        const QMargins own = currentFrameMargins(Window);
        if (!own.isNull()) return own;
    }
    if (const QWidget* strip = mainStrip(); strip && strip->isVisible() && strip != Window)
        return currentFrameMargins(strip);
    return {};
}

QRect FrameGeometry(const QWidget* Window)
{
    if (!Window) return {};
    return Window->geometry().marginsAdded(FrameMargins(Window));
}

QRect FreePlace(const QRect& Frame, const QRect& Area, bool Dialog)
{
    QRect r = Frame;
    if (Dialog)
        r.moveTo(Area.left() + std::max(0, (Area.width() - r.width()) / 2),
                 Area.top() + std::max(0, (Area.height() - r.height()) / 2));
    else
        r.moveTo(Area.topLeft());
    // A frame higher than the area keeps its title bar on the screen.
    if (r.bottom() > Area.bottom()) r.moveBottom(Area.bottom());
    if (r.top() < Area.top()) r.moveTop(Area.top());
    return r;
}

namespace {

// Makes the window no higher than the area lets its frame be, where its minimum allows.
void fitHeight(QWidget* Window, int Room)
{
    const QMargins m = FrameMargins(Window);
    const int frameHeight = Window->height() + m.top() + m.bottom();
    if (frameHeight <= Room) return;
    const int inner = std::max(Window->minimumHeight(), Room - m.top() - m.bottom());
    if (inner < Window->height()) Window->resize(Window->width(), inner);
}

// Puts the window's frame at Place. Qt would take the position of a window not framed yet for that of
// its frame and correct it by the frame it learns later, which a window manager can answer in more than
// one way; the inner area's position leaves nothing to guess.
void moveFrameTo(QWidget* Window, const QPoint& Place)
{
    const QMargins m = FrameMargins(Window);
    Window->setGeometry(QRect(Place + QPoint(m.left(), m.top()), Window->size()));
}

} // namespace

void PlaceBeside(QWidget* Window, QWidget* Anchor)
{
    if (!Window || !Anchor) return;
    const QScreen* screen = screenOf(Anchor);
    if (!screen) return;
    // With no room beside the anchor, the two share the area's width: the anchor gives up width down to
    // its minimum, then the window down to its own, and the anchor moves to the area's left edge.
    int width = FrameGeometry(Window).width();
    const QRect free = WindowArea(screen);
    // the anchor's frame as the window manager draws it, known or not yet
    QRect anchor = FrameGeometry(Anchor);
    if (Anchor->isWindow() && !(Anchor->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        anchor.right() + width > free.right() && anchor.left() - width < free.left()) {
        const int anchorBorder = anchor.width() - Anchor->width();
        const int ownBorder = width - Window->width();
        const int anchorMin = std::max(Anchor->minimumWidth(), Anchor->minimumSizeHint().width());
        // the window keeps two thirds of its width at least: narrower, it is no help beside the anchor
        const int ownMin =
            std::max({Window->minimumWidth(), Window->minimumSizeHint().width(), Window->width() * 2 / 3});
        // the window manager may still shift the anchor's frame by a pixel when it frames it: two pixels
        // between the two frames keep them apart
        const int gap = 2;
        const int room = free.width() - anchorBorder - ownBorder - gap;
        if (anchorMin + ownMin <= room) {
            const int own = std::clamp(room - anchorMin, ownMin, std::max(ownMin, Window->width()));
            const int inner = std::min(Anchor->width(), room - own);
            if (inner != Anchor->width()) Anchor->resize(inner, Anchor->height());
            if (own != Window->width()) Window->resize(own, Window->height());
            if (anchor.left() + inner + anchorBorder + gap + own + ownBorder > free.right() + 1 ||
                anchor.left() < free.left()) {
                moveFrameTo(Anchor, QPoint(free.left(), anchor.top()));
                anchor.moveLeft(free.left());
            }
            anchor.setWidth(inner + anchorBorder + gap);
            width = own + ownBorder;
        }
    }
    // Still no room beside it: the window goes under the anchor. The anchor keeps its height where the
    // window fits under it at its own minimum, else gives up height down to its minimum.
    if (anchor.right() + width > free.right() && anchor.left() - width < free.left() && Anchor->isWindow() &&
        !(Anchor->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QMargins anchorFrame = FrameMargins(Anchor);
        const QMargins ownFrame = FrameMargins(Window);
        const int anchorBorder = anchorFrame.top() + anchorFrame.bottom();
        const int ownBorder = ownFrame.top() + ownFrame.bottom();
        const int anchorMin = std::max(Anchor->minimumHeight(), Anchor->minimumSizeHint().height());
        const int ownMin = std::max(Window->minimumHeight(), Window->minimumSizeHint().height());
        const int top = std::max(anchor.top(), free.top());
        const int room = free.bottom() + 1 - top - anchorBorder - ownBorder;
        if (anchorMin + ownMin <= room) {
            const int own = std::clamp(room - Anchor->height(), ownMin, std::max(ownMin, Window->height()));
            const int anchorHeight = std::min(Anchor->height(), room - own);
            if (anchorHeight != Anchor->height()) Anchor->resize(Anchor->width(), anchorHeight);
            if (own != Window->height()) Window->resize(Window->width(), own);
            moveFrameTo(Window, QPoint(std::clamp(anchor.left(), free.left(),
                                                  std::max(free.left(), free.right() + 1 - width)),
                                       top + anchorHeight + anchorBorder));
            return;
        }
    }
    QRect area = free;
    // a window that cannot fit below the main strip may cover it: the screen leaves no other room
    if (Window->minimumHeight() + FrameMargins(Window).top() + FrameMargins(Window).bottom() >
        area.bottom() - std::max(anchor.top(), area.top()) + 1)
        area = screen->availableGeometry();
    fitHeight(Window, area.bottom() - std::max(anchor.top(), area.top()) + 1);
    moveFrameTo(Window, BesideFrame(FrameGeometry(Window), anchor, area).topLeft());
}

void PlaceInWindowArea(QWidget* Window)
{
    if (!Window) return;
    const QScreen* screen = screenOf(Window);
    if (!screen) return;
    QRect area = WindowArea(screen);
    // a window that cannot fit below the main strip may cover it: the screen leaves no other room
    const QMargins m = FrameMargins(Window);
    if (Window->minimumHeight() + m.top() + m.bottom() > area.height()) area = screen->availableGeometry();
    fitHeight(Window, area.height());
    const bool dialog = qobject_cast<QDialog*>(Window) || Window->isModal();
    moveFrameTo(Window, FreePlace(FrameGeometry(Window), area, dialog).topLeft());
}

void PlaceFrameOnScreen(QWidget* Window)
{
    if (!Window) return;
    const QScreen* screen = screenOf(Window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame(Window->pos(), Window->size().grownBy(FrameMargins(Window)));
    moveFrameTo(Window, onArea(frame, area).topLeft());
}

void PlaceFrameAboveScreenBottom(QWidget* Window)
{
    if (!Window) return;
    const QScreen* screen = screenOf(Window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = FrameGeometry(Window);
    if (frame.bottom() <= area.bottom()) return;
    frame.moveBottom(area.bottom());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    moveFrameTo(Window, frame.topLeft());
}

namespace {

// Watches a window placed before the window manager had framed it until the frame is known, then puts
// the frame where the placement meant it with the frame the window manager drew.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget* Window, const QRect& Frame, const QMargins& Guessed)
        : QObject(Window), m_window(Window), m_frame(Frame), m_guessed(Guessed)
    {
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Before the window shows, the window system may answer with the frame half drawn.
        if (Event->type() == QEvent::Expose) settle();
        return QObject::eventFilter(Watched, Event);
    }

private:
    void settle()
    {
        if (m_done || !m_window || !m_window->isVisible()) return;
        const QMargins known = currentFrameMargins(m_window);
        if (known.isNull()) return;
        m_done = true;
        if (const QScreen* screen = screenOf(m_window); screen && known != m_guessed) {
            const QRect area = screen->availableGeometry();
            fitHeight(m_window, area.bottom() - std::max(m_frame.top(), area.top()) + 1);
            moveFrameTo(m_window,
                        onArea(QRect(m_frame.topLeft(), FrameGeometry(m_window).size()), area).topLeft());
        }
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QRect m_frame;
    QMargins m_guessed;
    bool m_done = false;
};

} // namespace

void PlaceAgainWhenFramed(QWidget* Window)
{
    if (!Window || !Window->windowHandle() || !currentFrameMargins(Window).isNull()) return;
    auto* watch = new FrameWatch(Window, FrameGeometry(Window), FrameMargins(Window));
    Window->windowHandle()->installEventFilter(watch);
}

namespace {

// The scroll area of a window's whole content asks for the content's size (and the room of its bars),
// not for Qt's default of a few dozen lines: the window's first size then fills the screen where the
// content needs it.
// Its least size is the content's as far as the screen has room: the window does not shrink below what
// the screen can show (a window beside it then goes below it), nor grows beyond the screen.
class WindowContentArea : public QScrollArea
{
public:
    WindowContentArea(QWidget* parent, const QSize& room) : QScrollArea(parent), m_room(room) {}

    QSize sizeHint() const override
    {
        if (!widget()) return QScrollArea::sizeHint();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + bars();
    }
    QSize minimumSizeHint() const override
    {
        if (!widget()) return QScrollArea::minimumSizeHint();
        return (widget()->minimumSizeHint() + bars()).boundedTo(m_room);
    }

private:
    QSize bars() const
    {
        return QSize(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
    }

    QSize m_room;
};

} // namespace

bool ScrollWhenLargerThanScreen(QWidget* Window, const QSize& Reserve)
{
    QLayout* content = Window ? Window->layout() : nullptr;
    const QScreen* screen = Window ? screenOf(Window) : nullptr;
    if (!content || !screen || Window->findChild<QScrollArea*>(QStringLiteral("Fensterinhalt"),
                                                               Qt::FindDirectChildrenOnly))
        return false;
    const QSize room = screen->availableGeometry().size() - Reserve;
    const QSize need = content->totalMinimumSize();
    if (need.width() <= room.width() && need.height() <= room.height()) return false;
    auto* area = new WindowContentArea(Window, room);
    area->setObjectName(QStringLiteral("Fensterinhalt"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("FensterinhaltFlaeche"));
    // The layout moves first: a control leaving a widget would leave that widget's layout too. The
    // controls then keep their order, their own visibility and their places in the layout.
    inner->setLayout(content);
    for (QWidget* child : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != area && !child->isWindow()) child->setParent(inner);
    area->setWidget(inner);
    auto* frame = new QVBoxLayout(Window);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(area);
    return true;
}

void FitIntoScreen(QWidget* Window, const QSize& Reserve)
{
    const QScreen* screen = Window ? screenOf(Window) : nullptr;
    if (!screen) return;
    const QSize room = screen->availableGeometry().size() - Reserve;
    if (Window->width() <= room.width() && Window->height() <= room.height()) return;
    Window->resize(Window->size().boundedTo(room).expandedTo(Window->minimumSize()));
}
