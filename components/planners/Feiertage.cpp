/*
 * Turns a date into a holiday code and converts sweep-day labels and working-day entries to and
 * from German text. rulesOf lays out one year's rules as day-of-year numbers taken from fixed
 * dates, Easter and certain Sundays; FeiertagCode keeps that table per thread and scans it. A
 * positive code marks a day without work, a negative one a named day that still counts as a
 * working day, and IsArbeitstag rests on that sign. The two text parsers report a bad number with
 * EConvertError.
 */
#include "components/planners/Feiertage.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/TextHelpers.h"

namespace {

// ArbeitstagToText writes this text and TextToArbeitstag compares the whole string with it, so a
// text in any other wording is not recognised as a free day.
const char* const kFreierTag = "Keine Kehrtermine";

QString feiertagTitle(int code)
{
    switch (code) {
    case -2: return QStringLiteral("Valentinstag");
    case -3: return QStringLiteral("Rosenmontag");
    case -4: return QStringLiteral("Faschingsdienstag");
    case -5: return QStringLiteral("Aschermittwoch");
    case -6: return QStringLiteral("Mariä Verkündigung");
    case -7: return QStringLiteral("Palmsonntag");
    case -8: return QStringLiteral("Gründonnerstag");
    case -9: return QStringLiteral("Karfreitag");
    case -10: return QStringLiteral("Muttertag");
    case -11: return QStringLiteral("Mariä Geburt");
    case -12: return QStringLiteral("Erntedank");
    case -13: return QStringLiteral("Silvester");
    case -14: return QStringLiteral("1. Advent");
    case -15: return QStringLiteral("2. Advent");
    case -16: return QStringLiteral("3. Advent");
    case -17: return QStringLiteral("4. Advent");
    case -18: return QStringLiteral("Heiligabend");
    case 1: return QStringLiteral("Neujahr");
    case 2: return QStringLiteral("Hl. 3 Könige");
    case 3: return QStringLiteral("Ostersonntag");
    case 4: return QStringLiteral("Ostermontag");
    case 5: return QStringLiteral("Staatsfeiertag");
    case 6: return QStringLiteral("Christi Himmelfahrt");
    case 7: return QStringLiteral("Pfingstsonntag");
    case 8: return QStringLiteral("Pfingstmontag");
    case 9: return QStringLiteral("Fronleichnam");
    case 10: return QStringLiteral("Mariä Himmelfahrt");
    case 11: return QStringLiteral("Nationalfeiertag");
    case 12: return QStringLiteral("Allerheiligen");
    case 13: return QStringLiteral("Mariä Empfängins");
    case 14: return QStringLiteral("Christtag");
    case 15: return QStringLiteral("Stephanitag");
    default: return QString();
    }
}

// The Sunday on or before the date.
QDate sundayOnOrBefore(const QDate& date)
{
    // Qt numbers Monday 1 to Sunday 7, so the remainder is 0 on a Sunday, which returns itself,
    // and 3 on a Wednesday.
    return date.addDays(-(date.dayOfWeek() % 7));
}

int dayOf(int year, int month, int day)
{
    return TagDesJahres(QDate(year, month, day));
}

// Day-of-year numbers of the rules of one year, in the order in which they are tested (a later rule
// wins a shared day).
struct YearRules
{
    int year = 0;
    // rulesOf fills 32 of the 33 slots and add() does not check the bound, so both arrays must
    // grow along with the rules.
    int days[33];
    int codes[33];
    int count = 0;

    void add(int day, int code)
    {
        days[count] = day;
        codes[count] = code;
        ++count;
    }
};

YearRules rulesOf(int year)
{
    YearRules r;
    r.year = year;
    const int e = TagDesJahres(Ostersonntag(year));
    // Added first, it loses any shared day. In 2024 14 February is day 45, and so is
    // Aschermittwoch (Easter, day 91, less 46), which gets the code.
    r.add(dayOf(year, 2, 14), -2);
    r.add(e - 48, -3);
    r.add(e - 47, -4);
    r.add(e - 46, -5);
    r.add(dayOf(year, 3, 25), -6);
    r.add(e - 7, -7);
    r.add(e - 3, -8);
    r.add(e - 2, -9);
    // Two weeks after the last Sunday of April is the second Sunday of May: 28 April 2024 leads to
    // 12 May.
    int muttertag = TagDesJahres(sundayOnOrBefore(QDate(year, 4, 30))) + 14;
    // Muttertag gives way to Pfingstsonntag by a week. In 2008 both fall on day 132, 11 May, so it
    // becomes 4 May.
    if (muttertag == e + 49) muttertag -= 7;
    r.add(muttertag, -10);
    r.add(dayOf(year, 9, 8), -11);
    r.add(TagDesJahres(sundayOnOrBefore(QDate(year, 10, 7))), -12);
    r.add(dayOf(year, 12, 31), -13);
    // The four Sundays before Christmas Day: when 25 December is a Sunday, the fourth is the 18th.
    const int s = TagDesJahres(sundayOnOrBefore(QDate(year, 12, 24)));
    r.add(s - 21, -14);
    r.add(s - 14, -15);
    r.add(s - 7, -16);
    r.add(s, -17);
    // When 24 December is a Sunday it is also the fourth Advent; this later rule wins.
    r.add(dayOf(year, 12, 24), -18);
    // Public holidays come last so that their positive code replaces a named day's negative one;
    // otherwise IsArbeitstag would count a shared weekday as a working day.
    r.add(dayOf(year, 1, 1), 1);
    r.add(dayOf(year, 1, 6), 2);
    r.add(e, 3);
    r.add(e + 1, 4);
    r.add(dayOf(year, 5, 1), 5);
    // In 2008 this is day 122, which is also 1 May, and code 6 replaces code 5.
    r.add(e + 39, 6);
    r.add(e + 49, 7);
    r.add(e + 50, 8);
    r.add(e + 60, 9);
    r.add(dayOf(year, 8, 15), 10);
    r.add(dayOf(year, 10, 26), 11);
    r.add(dayOf(year, 11, 1), 12);
    r.add(dayOf(year, 12, 8), 13);
    r.add(dayOf(year, 12, 25), 14);
    r.add(dayOf(year, 12, 26), 15);
    return r;
}

} // namespace

int DaysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int TagDesJahres(const QDate& date)
{
    return date.isValid() ? date.dayOfYear() : 0;
}

// For 2024 d is 4 and e is 5, so 22 + 4 + 5 gives 31 March. A sum above 31 runs on into April.
QDate Ostersonntag(int year)
{
    const int d = (19 * (year % 19) + 24) % 30;
    const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 5) % 7;
    int day = 22 + d + e;
    int month = 3;
    if (day > 31) {
        day = d + e - 9;
        month = 4;
    }
    // The two exceptions of the rule: 1981 comes out as 26 April and becomes the 19th, 1954 as 25
    // April with d 28 and e 6 and becomes the 18th.
    if (month == 4 && day == 26)
        day = 19;
    else if (month == 4 && day == 25 && d == 28 && e == 6 && year % 19 > 10)
        day = 18;
    return QDate(year, month, day);
}

int FeiertagCode(const QDate& date)
{
    if (!date.isValid()) return 0;
    // The rules of the last year asked for: the calendar asks day by day through one year.
    thread_local YearRules rules = rulesOf(date.year());
    // The initialiser above runs once per thread, so a date from another year has to refill the
    // table here.
    if (rules.year != date.year()) rules = rulesOf(date.year());
    const int day = date.dayOfYear();
    int code = 0;
    // The scan runs to the end on purpose: the last matching rule decides.
    for (int i = 0; i < rules.count; ++i)
        if (rules.days[i] == day) code = rules.codes[i];
    return code;
}

QString FeiertagName(int code)
{
    return feiertagTitle(code);
}

bool IsArbeitstag(const QDate& date)
{
    return date.isValid() && date.dayOfWeek() <= 5 && FeiertagCode(date) < 1;
}

QString WochentagName(int n)
{
    static const char* const names[] = {"Sonntag",  "Montag",  "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag",  "Sonntag"};
    return n >= 0 && n <= 7 ? QString::fromLatin1(names[n]) : QString();
}

QString MonatName(int n)
{
    return GetMonthName(n, true);
}

QString KehrtagToText(const TKehrtag& label)
{
    return QString::number(label.Nr) + QStringLiteral(". ") + WochentagName(label.Wochentag) +
           QStringLiteral(" im ") + MonatName(label.Monat);
}

// One leading digit is read as the number. A missing weekday or month stays 0, so the label is
// then not complete; "Samstag" is not looked for.
TKehrtag TextToKehrtag(const QString& text)
{
    TKehrtag label;
    if (text.isEmpty() || !text.at(0).isDigit())
        throw EConvertError::invalidInteger(text.left(1));
    label.Nr = static_cast<std::uint8_t>(text.at(0).digitValue());
    for (int day = 1; day <= 5; ++day)
        if (text.contains(WochentagName(day))) {
            label.Wochentag = static_cast<std::uint8_t>(day);
            break;
        }
    for (int month = 1; month <= 12; ++month)
        if (text.contains(MonatName(month))) {
            label.Monat = static_cast<std::uint8_t>(month);
            break;
        }
    return label;
}

QString ArbeitstagToText(const TArbeitstag& entry)
{
    if (entry.Art == 1 && entry.Monat != 0)
        return QString::number(entry.Nr) + QStringLiteral(". Tag im ") + MonatName(entry.Monat);
    if (entry.Art == 2) return QString::fromLatin1(kFreierTag);
    return QString();
}

TArbeitstag TextToArbeitstag(const QString& text)
{
    TArbeitstag entry;
    if (text == QLatin1String(kFreierTag)) {
        entry.Art = 2;
        return entry;
    }
    if (text.contains(QLatin1String("Arbeitstag"))) entry.Art = 1;
    const qsizetype dot = text.indexOf(u'.');
    const QString number = dot < 0 ? QString() : text.left(dot).trimmed();
    bool ok = false;
    const int nr = number.toInt(&ok);
    // The number has to fit the stored byte. A text without a dot leaves it empty and ends here
    // too.
    if (!ok || nr < 0 || nr > 255) throw EConvertError::invalidInteger(number);
    entry.Nr = static_cast<std::uint8_t>(nr);
    for (int month = 1; month <= 12; ++month)
        if (text.contains(MonatName(month))) {
            entry.Monat = static_cast<std::uint8_t>(month);
            break;
        }
    return entry;
}
