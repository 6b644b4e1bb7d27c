#pragma once
// The boxes with a drop-down part (combo boxes, time combos, lookup edits). So far: where the drop-down
// window goes.
#include <QPoint>
#include <QRect>
#include <QSize>

// Placement of the drop-down window relative to its box.
enum class TZPGridAlign
{
    galNone,
    galFit,
    galLeft,
    galRight,
    galBottom,
    galTop,
    galRightBottom,
    galLeftBottom,
    galRightTop,
    galLeftTop
};

// The drop-down window's rectangle on the screen. boxOrigin is the screen position of the box's client
// origin, boxSize its size; screen the screen's rectangle; dropDownWidth/-Height the box's settings.
// fitWidth is the box's remembered width for galFit (0: none yet; then the drop-down width is
// remembered). The window starts below the box; galTop and the two top alignments put it above.
QRect PlaceDropDown(const QPoint& boxOrigin, const QSize& boxSize, const QRect& screen, TZPGridAlign align,
                    int dropDownWidth, int dropDownHeight, int& fitWidth);
