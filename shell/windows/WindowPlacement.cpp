#include "shell/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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
    if (r.right() > Area.right()) r.moveRight(Area.right());
    if (r.left() < Area.left()) r.moveLeft(Area.left());
    if (r.bottom() > Area.bottom()) r.moveBottom(Area.bottom());
    if (r.top() < Area.top()) r.moveTop(Area.top());
    return r;
}

void PlaceBeside(QWidget* Window, const QWidget* Anchor)
{
    if (!Window || !Anchor) return;
    const QScreen* screen = Anchor->screen() ? Anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // A window's position is that of its frame.
    Window->move(
        BesideFrame(Window->frameGeometry(), Anchor->frameGeometry(), screen->availableGeometry()).topLeft());
}
