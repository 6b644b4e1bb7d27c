#pragma once

#include <QMargins>

class QRect;
class QSize;
class QScreen;
class QWidget;

// Where a window that serves another one goes (the form selection for the record of a data window):
// beside that window, right of it when its whole frame fits on the screen there, else left of it, else
// over the right-hand part of it, level with its top; in every case with the whole frame on the screen's
// free area, title bar included. Frame is the window's frame, Anchor the other window's frame, Area the
// free area of the screen; the answer is the frame's new place.
QRect BesideFrame(const QRect& Frame, const QRect& Anchor, const QRect& Area);

// Moves Window, by its frame, to its place beside Anchor on Anchor's screen, within the windows' area;
// a window higher than the room below the anchor's top is made lower where its minimum allows. When the
// area has no room beside the anchor, the anchor is made narrower where its minimum allows.
void PlaceBeside(QWidget* Window, QWidget* Anchor);

// The main window: a strip across the top of the screen with the menu and the tool bar, which the
// other windows leave free so that the tool bar stays in reach. Null when it goes.
void SetMainStrip(QWidget* Main);

// The part of the screen's free area that windows open in: below the main strip when one is shown on
// that screen and leaves room under it, else the whole free area.
QRect WindowArea(const QScreen* Screen);

// The room the window manager's frame takes around the window's inner area, as the window system knows
// it now: the window's own once it has a frame, before that the main strip's, which the window manager
// draws the same way.
QMargins FrameMargins(const QWidget* Window);

// The window's frame on the screen, or as it will be once the window manager has framed it. Unlike the
// widget's own frame geometry, which holds what the window learnt with its last move or resize, it
// follows the window manager's framing whenever that comes.
QRect FrameGeometry(const QWidget* Window);

// Where a window goes that is shown for the first time without a place of its own, by its frame:
// a dialog in the middle of the windows' area, any other window at its top left corner, which leaves
// the room right of it to the windows that serve it; the whole frame within the area where it fits.
QRect FreePlace(const QRect& Frame, const QRect& Area, bool Dialog);

// Moves Window, by its frame, to its FreePlace on its screen.
void PlaceInWindowArea(QWidget* Window);

// Puts a window that its code moved before its first show where the code said, by its frame, with the
// whole frame on the screen.
void PlaceFrameOnScreen(QWidget* Window);
// Moves the window up, no more than to the screen's top, until its frame's bottom is on the screen;
// where it stands sideways stays.
void PlaceFrameAboveScreenBottom(QWidget* Window);

// A window placed before the window manager has framed it is placed by the frame it guessed: once the
// frame is known and differs, the frame goes where the placement meant it, made lower where the screen
// leaves too little room, with the whole frame on the screen.
void PlaceAgainWhenFramed(QWidget* Window);

// A window whose content needs more room than its screen's free area has (less Reserve for the frame)
// shows its content in a scroll area, so that the window fits the screen and every control can be
// scrolled to; the content's layout and controls move into it unchanged. True when it did.
bool ScrollWhenLargerThanScreen(QWidget* Window, const QSize& Reserve);
// Makes a window larger than its screen's free area (less Reserve for the frame) smaller, down to its
// minimum.
void FitIntoScreen(QWidget* Window, const QSize& Reserve);
