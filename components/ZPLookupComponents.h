#pragma once
// The boxes with a drop-down part (combo boxes, time combos, lookup edits). So far: where the drop-down
// window goes, the time combo's rules for its items, typed keys and leaving, and the lookup's columns.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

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

// The time combo's items for the hours listFrom..listTo: each full hour ("08:00"), followed by the half
// hour ("08:30") while the hour is below rangeTo.
QStringList TimeComboItems(int listFrom, int listTo, int rangeTo);

// The time combo's key filter: Backspace, digits and ":" pass, ",", "-" and "." become ":", every other
// character is swallowed (a null character).
QChar TimeComboKey(QChar key);

// The time combo's text on leaving: "830" becomes "08:30" and "12:" "12:00"; a text of five or more
// characters stays when its first two are an hour up to 23 and its fourth and fifth a minute below 60;
// everything else (four characters or fewer, a wrong hour or minute, no number) becomes empty.
QString NormalizeTime(const QString& text);

// One column of a lookup's drop-down grid.
struct TLookupColumn
{
    QString Field;
    int Width = 0;
    bool IsLookupField = false; // shown in the selected font colour
};

// The columns of `ColumnStrings` ("NUMMER;40", one line per column): blank lines and lines without ";"
// or with an empty field or width add nothing; a width that is no number raises ERuVexaError "Wrong
// Field Definition". The column of the lookup field (compared without case) is marked.
QList<TLookupColumn> ParseColumnStrings(const QStringList& lines, const QString& lookupField);
