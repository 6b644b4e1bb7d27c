#pragma once

#include <QString>
#include <QVariant>

// The day and the employee a user last selected or dragged in a planning window, kept for the whole
// program: the route planning window and the employee calendar set them, the tour planning window reads
// them when a day is dropped on a tour. Main thread only.

// A date without time (QDate), or Null when no day is held.
QVariant DragDatum();
// A date or date and time keeps only its day; Null or an invalid value clears the day.
void SetDragDatum(const QVariant& Datum);

// An employee code; empty when none is held.
QString DragMitarbeiter();
void SetDragMitarbeiter(const QString& Mitarbeiter);
