#include "foundation/texts/FormatSettings.h"

#include <QLocale>

namespace {

TFormatSettings& settings()
{
    static TFormatSettings s;
    return s;
}

} // namespace

const TFormatSettings& FormatSettings()
{
    return settings();
}

void SetGermanFormatSettings()
{
    settings() = TFormatSettings{};
    // German as in Germany: the Austrian locale data of Qt groups thousands with a blank, the programs
    // with a point. Dates are written with ShortDateFormat, not the locale's two-digit short form.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

int ExpandTwoDigitYear(int twoDigitYear, int currentYear, int window)
{
    if (window <= 0) return currentYear / 100 * 100 + twoDigitYear;
    const int first = currentYear - window; // first year of the hundred-year range
    int year = first / 100 * 100 + twoDigitYear;
    if (year < first) year += 100;
    return year;
}
