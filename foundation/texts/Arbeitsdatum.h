#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Program-wide values of the day work (main thread only): the work date, a date with a time of day,
// which the object window shows and sets and which the work entries record; it starts as the time of the
// first read. The default employee of work entries (an employee code, empty for none). And the program's
// clock, the system clock unless a test puts in its own.

QDateTime GetArbeitsdatum();
void SetArbeitsdatum(const QDateTime& Datum);
// True when the work date carries a time of day (not midnight).
bool ArbeitsdatumHatUhrzeit();

QString GetStandardMitarbeiter();
void SetStandardMitarbeiter(const QString& Mitarbeiter);

using TProgramClock = std::function<QDateTime()>;
// An empty clock restores the system clock.
void SetProgramClock(TProgramClock Clock);
QDateTime ProgramNow();

// Back to the start: no work date chosen yet, no default employee, the system clock (tests).
void ClearArbeitsdatum();
