#pragma once

#include <QChar>
#include <QString>

// The number and date formats of the process. The start-up container forces the German ones, whatever
// the machine's regional settings are; routines that read or write dates and amounts for the user
// take them from here (or from the default QLocale, which the container sets to match).
struct TFormatSettings
{
    QChar DateSeparator = u'.';
    QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    // A two-digit year is the year within the hundred years that begin this many years before the
    // current year.
    int TwoDigitYearCenturyWindow = 40;
    QString CurrencyString = QStringLiteral("€");
};

const TFormatSettings& FormatSettings();
// Sets the German formats above and makes the default QLocale German with a decimal comma
// and a thousands point.
void SetGermanFormatSettings();

// The four-digit year of a two-digit one under the century window: with window 40 in 2026, 85 is 2085
// and 86 is 1986. A window of 0 keeps the current century.
int ExpandTwoDigitYear(int twoDigitYear, int currentYear, int window);
