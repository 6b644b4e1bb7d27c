#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

// Turns an appointment's start and end into the text printed on invoices, letters and lists, after a
// pattern from the program options:
// - "ab VonZeit1 bis BisZeit1 Uhr": "VonZeit"/"BisZeit" stand for the start and end time, an optional
//   digit behind them rounds the time down (1 quarter, 2 half, 3 full hour);
// - "ca. Runden(2,30)": a window of 2 whole hours that starts 30 minutes before the start, never before
//   the earliest time.
// A time between 00:00 and 00:59 counts as no time.
class TZeitFormat
{
public:
    // earliestText is a time of day ("07:00"); empty gives 00:00, an unreadable text 06:00.
    TZeitFormat(const QString& pattern, const QString& earliestText);

    QString Format(const QDateTime& start, const QDateTime& end) const;

    QString Prefix;
    QString BisPrefix;
    QString Suffix;
    int VonRunden = 0; // rounding of the start; in window mode the window length in hours
    int BisRunden = 0; // rounding of the end; in window mode the lead minutes
    QTime Earliest;
    bool WindowMode = false;
    bool HasVon = false;
    bool HasBis = false;
};
