#pragma once

class QRect;
class QWidget;

// Where a window that serves another one goes (the form selection for the record of a data window):
// beside that window, right of it when its whole frame fits on the screen there, else left of it, else
// over the right-hand part of it, level with its top; in every case with the whole frame on the screen's
// free area, title bar included. Frame is the window's frame, Anchor the other window's frame, Area the
// free area of the screen; the answer is the frame's new place.
QRect BesideFrame(const QRect& Frame, const QRect& Anchor, const QRect& Area);

// Moves Window, by its frame, to its place beside Anchor on Anchor's screen.
void PlaceBeside(QWidget* Window, const QWidget* Anchor);
