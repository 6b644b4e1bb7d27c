#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Calendar arithmetic of the whole program (Gregorian calendar). Date-times are naive: adding minutes
// or days moves the wall-clock value and keeps the time zone setting, as the day-number arithmetic of the
// stored date-times does; there is no daylight-saving jump inside these routines.

// The platform's date-time number: whole days since 30.12.1899, the time of day as fraction.
double DateTimeToDayNumber(const QDateTime& value);
QDateTime DayNumberToDateTime(double dayNumber);

bool IsLeapYear(int year);
// "dd.MM.yyyy"; empty for an invalid value and for day number 0 (30.12.1899 00:00, the empty date-time).
QString DateToTextOrEmpty(const QDate& date);
QString DateToTextOrEmpty(const QDateTime& value);

int GetYear(const QDate& date);
int GetMonth(const QDate& date);
int GetDayOfMonth(const QDate& date);

QDateTime AddMinutes(int minutes, const QDateTime& value);

// Month steps with the day clamped to the target month (31 January + 1 = 28 or 29 February). The
// fraction of a month counts 30 days per month; the time of day is kept.
QDateTime AddMonths(double months, const QDateTime& value);
QDate AddMonths(int months, const QDate& date);

QDate GetLastDayOfMonth(const QDate& date);
QDateTime GetLastDayOfMonth(const QDateTime& value); // keeps the time of day

// The Sunday on or before the date.
QDate GetWeekStart(const QDate& date);
int GetCurrentYear();
int GetCurrentMonth();
QDate AddDays(int days, const QDate& date);
QDateTime AddDays(int days, const QDateTime& value);
bool IsWeekend(const QDate& date);
// Whole days from the first to the second (negative when the second lies before).
int DaysBetween(const QDate& first, const QDate& second);
int DaysBetween(const QDateTime& first, const QDateTime& second);
bool IsLeapYearOfDate(const QDate& date);
int GetDaysInYear(const QDate& date);
int GetDayOfYear(const QDate& date);
int GetDaysLeftInYear(const QDate& date);
QDate GetFirstDayOfYear(int year);

// Weeks from Sunday to Saturday, week 1 being the week that holds 1 January.
int GetWeekOfYear(const QDate& date);
// Monday 1 to Sunday 7.
int GetISODayOfWeek(const QDate& date);
// The Monday on or before the date.
QDate GetISOWeekStart(const QDate& date);
// 53 when 1 January is a Thursday, or a Wednesday in a leap year; otherwise 52.
int GetWeeksInYear(int year);
// ISO 8601 week number; year receives the week-based year (for 1.1.2021: week 53 of 2020).
int GetISOWeekNumber(const QDate& date, int& year);
int GetISOWeekNumber(const QDate& date);
