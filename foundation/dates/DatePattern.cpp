/*
 * Reads a date from fixed positions: where the pattern has its year, month and day letters, the
 * text must have digits, and characters between them are not compared.
 */
#include "foundation/dates/DatePattern.h"

namespace {

int datePatternNumber(const QString& text, qsizetype at, int length)
{
    // A part missing from the pattern arrives as -1 and fails like a text that is too short.
    if (at < 0 || at + length > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + length; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QDate ParseDateByPattern(const QString& text, const QString& pattern)
{
    const QString p = pattern.toLower();
    int year = -1;
    qsizetype at = p.indexOf(QLatin1String("yyyy"));
    if (at >= 0)
        year = datePatternNumber(text, at, 4);
    else if ((at = p.indexOf(QLatin1String("yy"))) >= 0)
        year = datePatternNumber(text, at, 2);
    // With "dd.mm.yyyy" and "05.03.2024" the day is read at 0, the month at 3, the year at 6.
    const int month = datePatternNumber(text, p.indexOf(QLatin1String("mm")), 2);
    const int day = datePatternNumber(text, p.indexOf(QLatin1String("dd")), 2);
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}
