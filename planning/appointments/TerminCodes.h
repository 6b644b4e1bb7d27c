#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// The codes every appointment window shares: the appointment types and processing statuses the programs
// know by number, the processing bits of a done record, the reminder steps and the entries of the time
// lists. The names of types and statuses are user data; only these numbers are fixed.

// TERMINTYPEN.ID; a type with an ID of 0 or less is never listed.
namespace Termintyp {
// Generated from routes and tours; it needs a property, keeps its type in the editor and is never
// deleted with a task.
constexpr int Kehrung = 1;
// The two types the fire-inspection windows list.
constexpr int Feuerbeschau = 2;
constexpr int Ueberpruefung = 4;
// Test reports and the measurement task of an appliance.
constexpr int Pruefbericht = 3;
// A new appointment of the calendar.
constexpr int Kalendereintrag = 5;
// Links an ordered offer.
constexpr int Angebot = 6;
} // namespace Termintyp

// BEARBSTATUS.ID of a done record.
namespace Bearbstatus {
constexpr int Erledigt = 101;
constexpr int Verweigert = 102;
// Nobody was met: the sweep still counts as not done.
constexpr int Kehrversuch = 103;
// Rows the master-data window does not offer for editing, with 102 and 103.
constexpr int Gesperrt100 = 100;
constexpr int Gesperrt107 = 107;
// The status lists show the rows below this ID.
constexpr int ListeUnter = 104;
} // namespace Bearbstatus

// One bit of TERMINERLEDIGT.BEARBEITUNGSSTATUS: its value, the letter of its column and the column's
// hint.
struct TBearbeitungsBit
{
    int Bit;
    char Buchstabe;
    const char* Hinweis; // UTF-8
};

inline constexpr std::array<TBearbeitungsBit, 5> BearbeitungsBits{{
    {1, 'E', "Arbeit vom RFK erledigt"},
    {2, 'D', "Daten vollständig"},
    {4, 'K', "Termin kontrolliert"},
    {8, 'B', "Befund erstellt"},
    {16, 'R', "Rechnung erstellt"},
}};

// One step of the reminder list: its text and the minutes before the start written into
// TERMIN.REMINDER; Minuten below 0 stands for Null (no reminder).
struct TReminderStufe
{
    const char* Text;
    int Minuten;
};

inline constexpr std::array<TReminderStufe, 18> ReminderStufen{{
    {"Keine", -1},
    {"0 Minuten", 0},
    {"5 Minuten", 5},
    {"10 Minuten", 10},
    {"15 Minuten", 15},
    {"30 Minuten", 30},
    {"1 Stunde", 60},
    {"2 Stunden", 120},
    {"3 Stunden", 180},
    {"4 Stunden", 240},
    {"5 Stunden", 300},
    {"6 Stunden", 360},
    {"1 Tag", 1440},
    {"2 Tage", 2880},
    {"3 Tage", 4320},
    {"4 Tage", 5760},
    {"1 Woche", 10080},
    {"2 Wochen", 20160},
}};

// The texts of the reminder list in its order.
QStringList ReminderTexte();
// The value to store for a text of the list: the minutes, Null for "Keine" and for a text not in the
// list.
QVariant ReminderMinuten(const QString& Text);
// The text of a stored value: "Keine" for Null; empty for minutes that are no step of the list.
QString ReminderText(const QVariant& Minuten);

// The entries of every time drop-down of the appointment windows: "00:00" to "20:00" in half hours, then
// "21:00", "22:00" and "23:00".
QStringList Zeitliste();

// The step of the reminder list for stored minutes: Null or below 0 "Keine", 0 "0 Minuten", otherwise the
// smallest step not below the minutes, above the last step that last step ("2 Wochen").
QString ReminderStufeFuer(const QVariant& Minuten);

// A colour of the appointment types and employees (a Windows colour value 0x00BBGGRR) on the screen;
// Null is white.
QColor TerminFarbe(const QVariant& Farbe);
// The stored value (0x00BBGGRR) of a screen colour.
int TerminFarbWert(const QColor& Farbe);
