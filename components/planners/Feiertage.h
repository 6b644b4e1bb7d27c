#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// The holiday rules of the planning calendar and the texts of its sweep-day labels and working-day
// entries: Easter by Gauss's rule (1900 to 2099), the Austrian public holidays (positive codes, no sweep
// day) and the named days that count as working days (negative codes).

// A sweep-day label, as it is stored: the Nr-th Wochentag (1 Monday .. 5 Friday) in Monat. Empty when
// all three bytes are 0.
struct TKehrtag
{
    std::uint8_t Nr = 0;
    std::uint8_t Wochentag = 0;
    std::uint8_t Monat = 0;

    bool IsEmpty() const { return Nr == 0 && Wochentag == 0 && Monat == 0; }
    bool IsComplete() const { return Nr != 0 && Wochentag != 0 && Monat != 0; }
    friend bool operator==(const TKehrtag& a, const TKehrtag& b)
    {
        return a.Nr == b.Nr && a.Wochentag == b.Wochentag && a.Monat == b.Monat;
    }
};

// A working-day entry, as it is stored: the Nr-th working day of Monat; Art 0 none, 1 working day,
// 2 free (reserve) day.
struct TArbeitstag
{
    std::uint8_t Monat = 0;
    std::uint8_t Nr = 0;
    std::uint8_t Art = 0;

    friend bool operator==(const TArbeitstag& a, const TArbeitstag& b)
    {
        return a.Monat == b.Monat && a.Nr == b.Nr && a.Art == b.Art;
    }
};

int DaysInMonth(int month, int year);
// 1 January = 1; 0 for a date that is not valid.
int TagDesJahres(const QDate& date);
// Invalid when the year gives no date.
QDate Ostersonntag(int year);
// 0 for an ordinary day.
int FeiertagCode(const QDate& date);
QString FeiertagName(int code);
// Monday to Friday and no public holiday.
bool IsArbeitstag(const QDate& date);
// 1 Monday .. 6 Saturday, 7 and 0 Sunday; empty otherwise.
QString WochentagName(int n);
// "Jänner" .. "Dezember"; empty outside 1..12.
QString MonatName(int n);

// "2. Dienstag im März".
QString KehrtagToText(const TKehrtag& label);
// EConvertError when the first character is no digit.
TKehrtag TextToKehrtag(const QString& text);
// "3. Tag im März", "Keine Kehrtermine" or empty.
QString ArbeitstagToText(const TArbeitstag& entry);
// EConvertError when the number before the first "." is no number.
TArbeitstag TextToArbeitstag(const QString& text);
