/*
 * Converts numbers, dates and times to German text and back without asking the locale. Numbers go
 * out along one path: toDigits turns the double into decimal digits, roundDigits cuts them to the
 * wanted decimals, and integerPart, fractionPart and group build the text. Both fixed and
 * applyPattern run these steps, while FloatToStr writes the digits as they come. FormatFloat first
 * picks a section of the pattern and has parsePattern read it. The reading functions return false
 * for text they cannot read and leave the target untouched then; with a null pointer they merely
 * check the text.
 */
#include "platform/data/GermanFormat.h"

#include <QRegularExpression>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <string_view>

namespace data {

namespace {

const QChar kDecimal(u',');
const QChar kThousands(u'.');
const QChar kEuro(0x20AC);

// Sunday comes first because the index is dayOfWeek() % 7, which turns Qt's 7 for Sunday into 0
// and leaves Monday at 1.
const char* const kShortDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kLongDays[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                 "Donnerstag", "Freitag", "Samstag"};
// UTF-16 literals because of the "ä", unlike the plain ASCII day names above. The index is the
// month minus 1.
const char16_t* const kShortMonths[] = {u"Jän", u"Feb", u"Mär", u"Apr", u"Mai", u"Jun",
                                        u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
const char16_t* const kLongMonths[] = {u"Jänner",    u"Februar", u"März",     u"April",
                                       u"Mai",       u"Juni",    u"Juli",     u"August",
                                       u"September", u"Oktober", u"November", u"Dezember"};

// A number as decimal digits: value = 0.d1d2d3... x 10^point, digits without trailing zeros.
struct Digits
{
    QByteArray digits;
    // Number of digits before the comma, negative when zeros follow the comma: 1234.5 is "12345"
    // with point 4, 0.05 is "5" with point -1.
    int point = 0;
    bool negative = false;

    bool isZero() const { return digits.isEmpty(); }
};

// The 15 significant digits a double prints with, so that 1.005 is the half it is written as.
Digits toDigits(double value)
{
    Digits d;
    // Zero, NaN and infinity all come back without digits, so a caller that must tell them apart
    // has to test the value first, as FloatToStr does.
    if (value == 0 || !std::isfinite(value)) return d;
    d.negative = value < 0;
    // The shortest digits that read back as the value are, when there are at most 15 of them, also the
    // value rounded to 15 digits: a double lies within 1.2e-16 of them, far inside half a unit of the
    // 15th digit. Only longer ones need the slower exact rounding.
    char shortest[32];
    const auto written =
        std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value), std::chars_format::scientific);
    if (written.ec == std::errc()) {
        const std::string_view text(shortest, size_t(written.ptr - shortest)); // "1.2345e+03", "5e-01"
        const size_t ePos = text.find('e');
        if (ePos != std::string_view::npos) {
            QByteArray digits;
            for (size_t i = 0; i < ePos; ++i)
                if (text[i] != '.') digits.append(text[i]);
            int exponent = 0;
            const char* expBegin = text.data() + ePos + 1;
            // std::from_chars accepts a minus sign but no plus sign, so the "+" of "e+03" has to
            // be skipped.
            if (*expBegin == '+') ++expBegin;
            const auto parsed = std::from_chars(expBegin, text.data() + text.size(), exponent);
            if (parsed.ec == std::errc() && digits.size() <= 15) {
                while (!digits.isEmpty() && digits.endsWith('0'))
                    digits.chop(1);
                d.digits = digits;
                // Scientific notation has one digit before the point and Digits has none, hence
                // the 1: "1.2345e+03" becomes "12345" with point 4.
                d.point = exponent + 1;
                return d;
            }
        }
    }
    // Reached by values such as 0.1 + 0.2, whose shortest form 0.30000000000000004 has 17 digits.
    // Fourteen decimals after the leading digit make 15 digits, which leaves "3" with point 0
    // here.
    const QByteArray e = QByteArray::number(std::fabs(value), 'e', 14); // "1.23450000000000e+03"
    const qsizetype ePos = e.indexOf('e');
    for (qsizetype i = 0; i < ePos; ++i)
        if (e.at(i) != '.') d.digits.append(e.at(i));
    d.point = e.mid(ePos + 1).toInt() + 1;
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    return d;
}

// Rounds half away from zero to the given number of decimals.
void roundDigits(Digits& d, int decimals)
{
    // Index of the first digit to drop. For 1.005 with 2 decimals it is 1 + 2 = 3, the digit there
    // is 5, and "100" is raised to "101", giving 1.01.
    const int keep = d.point + decimals;
    if (keep >= d.digits.size()) return;
    // The first digit lies at least one place beyond the rounding digit, so the value is below a
    // tenth of the last unit kept: 0.0004 with 2 decimals is zero. With keep at 0 the first digit
    // still decides, so 0.005 becomes 0.01.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits.at(i) == '9') {
            d.digits[i] = '0';
            --i;
        }
        // The carry ran through all kept digits, or none were kept. 9.995 with 2 decimals turns
        // "999" into "000", then "1000" with point 2, which reads 10.00.
        if (i < 0) {
            d.digits.prepend('1');
            ++d.point;
        } else {
            d.digits[i] = char(d.digits.at(i) + 1);
        }
    }
    // The carry leaves zeros behind; removing them restores the form without trailing zeros and
    // lets isZero() recognise a value that was rounded away.
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty()) d.point = 0;
}

// Pads with zeros up to the point, so "12" with point 4 gives "1200". Empty when the value is
// below 1; fixed then puts a "0" there, while applyPattern leaves it to the pattern.
QString integerPart(const Digits& d)
{
    QString s;
    for (int i = 0; i < d.point; ++i)
        s += i < d.digits.size() ? QChar::fromLatin1(d.digits.at(i)) : QChar(u'0');
    return s;
}

// Fraction digits up to the given count, trailing zeros included.
QString fractionPart(const Digits& d, int decimals)
{
    // A negative index stands for a zero between the comma and the first digit: "5" with point -1
    // and 2 decimals gives "05".
    QString s;
    for (int i = 0; i < decimals; ++i) {
        const int idx = d.point + i;
        s += (idx >= 0 && idx < d.digits.size()) ? QChar::fromLatin1(d.digits.at(idx)) : QChar(u'0');
    }
    return s;
}

QString group(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right, so the first group may be shorter: "1234567" gets its points
        // before the 2 and the 5.
        if (i > 0 && (n - i) % 3 == 0) out += kThousands;
        out += digits.at(i);
    }
    return out;
}

QString fixed(double value, int decimals, bool grouping)
{
    Digits d = toDigits(value);
    roundDigits(d, decimals);
    QString ip = integerPart(d);
    if (ip.isEmpty()) ip = QStringLiteral("0");
    if (grouping) ip = group(ip);
    // The sign is decided after rounding, so -0.004 with 2 decimals reads "0,00" and not "-0,00".
    QString s = (d.negative && !d.isZero()) ? QStringLiteral("-") + ip : ip;
    if (decimals > 0) s += kDecimal + fractionPart(d, decimals);
    return s;
}

// Splits at semicolons outside quotes. The quotes stay in the sections because parsePattern needs
// them to tell literals from placeholders. The result has at least one entry, even for an empty
// format, so at(0) is valid.
QStringList splitSections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// What one section asks for. intZeros and fracZeros are minimum digit counts, fracHashes are
// further decimals shown when they are not zero. A "#" before the point is not counted, since
// integer digits are never cut off.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    int intZeros = 0;
    int fracZeros = 0;
    int fracHashes = 0;
    bool hasDigits = false;
    bool grouping = false;
    bool exponent = false;
    bool exponentPlus = false;
    int exponentDigits = 0;
};

// Reads a section from left to right. "#,##0.00" gives grouping, one integer zero and two fraction
// zeros.
NumberPattern parsePattern(const QString& section)
{
    NumberPattern p;
    bool afterPoint = false;
    bool afterDigits = false; // a literal after the first placeholder belongs to the suffix
    const qsizetype n = section.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = section.at(i);
        QString& literal = afterDigits ? p.suffix : p.prefix;
        if (c == u'\'' || c == u'"') {
            qsizetype j = section.indexOf(c, i + 1);
            // A quote without its partner takes the rest of the section as literal text.
            if (j < 0) j = n;
            literal += section.mid(i + 1, j - i - 1);
            i = j;
        } else if (!p.exponent && (c == u'0' || c == u'#' || c == u'.' || c == u',')) {
            if (afterDigits &&
                !p.suffix.isEmpty()) { // placeholders after a literal: keep the literal in place
                p.suffix.clear();
            }
            p.hasDigits = true;
            afterDigits = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                // Where the comma stands before the point does not matter: it merely switches on
                // groups of three.
                if (!afterPoint) p.grouping = true;
            } else if (c == u'0') {
                afterPoint ? ++p.fracZeros : ++p.intZeros;
            } else {
                if (afterPoint) ++p.fracHashes;
            }
        } else if ((c == u'E' || c == u'e') && p.hasDigits && !p.exponent && i + 1 < n &&
                   (section.at(i + 1) == u'+' || section.at(i + 1) == u'-')) {
            // An "E" counts as exponent only after a placeholder and directly before a sign;
            // otherwise it is literal text. From here on, "0", "#", "." and "," are literals too.
            p.exponent = true;
            p.exponentPlus = section.at(i + 1) == u'+';
            i += 2;
            while (i < n && section.at(i) == u'0') {
                ++p.exponentDigits;
                ++i;
            }
            // The inner loop stopped on the first character after the zeros; stepping back lets
            // the outer loop's ++i land on it.
            --i;
        } else {
            literal += c;
        }
    }
    return p;
}

// Formats the absolute value; the minus comes from withSign, which FormatFloat leaves off when the
// section carries its own marks for negative numbers.
QString applyPattern(const NumberPattern& p, double value, bool withSign)
{
    // A section without placeholders shows its text alone, so a zero section can be a plain dash.
    if (!p.hasDigits) return (withSign ? QStringLiteral("-") : QString()) + p.prefix + p.suffix;
    const int decimals = p.fracZeros + p.fracHashes;
    Digits d = toDigits(std::fabs(value));
    int exp10 = 0;
    // Moves the point so that intDigits digits stand before the comma and keeps the shift as
    // exponent: 12345 with "0.00E+00" has point 5, so exp10 is 4 and the text "1,23E+04". This
    // precedes rounding because the decimals count from the moved point.
    if (p.exponent && !d.isZero()) {
        const int intDigits = std::max(1, p.intZeros);
        exp10 = d.point - intDigits;
        d.point = intDigits;
    }
    roundDigits(d, decimals);
    QString ip = integerPart(d);
    if (ip.size() < p.intZeros) ip = QString(p.intZeros - ip.size(), u'0') + ip;
    // Grouping follows the zero padding so that the padded zeros are grouped too: 5 with "0,000"
    // gives "0.005".
    if (p.grouping) ip = group(ip);
    QString frac = fractionPart(d, decimals);
    // Drops zeros that come from "#" but keeps those asked for by "0": 1.5 with "0.0##" is first
    // "500", then "5", giving "1,5".
    while (frac.size() > p.fracZeros && frac.endsWith(u'0'))
        frac.chop(1);
    QString s = ip;
    if (!frac.isEmpty()) s += kDecimal + frac;
    if (p.exponent) {
        s += QChar(u'E');
        if (exp10 < 0)
            s += u'-';
        else if (p.exponentPlus)
            s += u'+';
        QString e = QString::number(std::abs(exp10));
        if (e.size() < p.exponentDigits) e = QString(p.exponentDigits - e.size(), u'0') + e;
        s += e;
    }
    return (withSign && !d.isZero() ? QStringLiteral("-") : QString()) + p.prefix + s + p.suffix;
}

// Tests the value as it will be shown: 0.004 counts as zero for "0.00" but not for "0.000".
bool isZeroAt(double value, const NumberPattern& p)
{
    Digits d = toDigits(value);
    roundDigits(d, p.fracZeros + p.fracHashes);
    return d.isZero();
}

QString pad2(int v)
{
    if (v >= 0 && v <= 99) {
        const char16_t digits[2] = {char16_t(u'0' + v / 10), char16_t(u'0' + v % 10)};
        return QString(reinterpret_cast<const QChar*>(digits), 2);
    }
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

} // namespace

QString FormatFloat(const QString& format, double value)
{
    if (format.isEmpty()) return FloatToStr(value);
    const QStringList sections = splitSections(format);
    const NumberPattern positive = parsePattern(sections.at(0));
    // Checked before the sign, so a small negative number that rounds to zero takes the zero
    // section as well. The precision is that of the first section.
    if (sections.size() >= 3 && isZeroAt(value, positive))
        return applyPattern(parsePattern(sections.at(2)), 0, false);
    // The section gets the positive amount and no minus: -5 with "0.00;(0.00)" gives "(5,00)". An
    // empty second section falls back to the first one with a minus in front.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applyPattern(parsePattern(sections.at(1)), -value, false);
    return applyPattern(positive, value, value < 0);
}

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const QString lower = format.toLower();
    // Needed before the loop, because the hours usually stand ahead of the marker that makes them
    // twelve-hour.
    const bool twelveHours = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p")) ||
                             lower.contains(QLatin1String("ampm"));
    QString out;
    bool lastWasHour = false;
    const qsizetype n = format.size();
    qsizetype i = 0;
    // Length of the run of one letter from the current position, in either case; the letter passed
    // in must be lower case.
    auto run = [&](QChar c) {
        qsizetype j = i;
        while (j < n && format.at(j).toLower() == c)
            ++j;
        return int(j - i);
    };
    while (i < n) {
        const QChar raw = format.at(i);
        const QChar c = raw.toLower();
        if (raw == u'\'' || raw == u'"') {
            qsizetype j = format.indexOf(raw, i + 1);
            if (j < 0) j = n;
            out += format.mid(i + 1, j - i - 1);
            // Leaves lastWasHour as it is, so in "hh'h'mm" the "mm" still means minutes.
            i = j + 1;
            continue;
        }
        if (c == u'd') {
            const int k = run(c);
            switch (std::min(k, 6)) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += pad2(date.day());
                break;
            case 3:
                out += QLatin1String(kShortDays[date.dayOfWeek() % 7]);
                break;
            case 4:
                out += QLatin1String(kLongDays[date.dayOfWeek() % 7]);
                break;
            case 5:
                out += DateToStr(date);
                break;
            default:
                // Calls itself with a format that has no run of six "d", so it goes one level
                // deep.
                out += FormatDateTime(QStringLiteral("dddd, d. mmmm yyyy"), value);
                break;
            }
            i += k;
            lastWasHour = false;
        } else if (c == u'm') {
            const int k = run(c);
            // In "hh:mm dd.mm" the first "mm" is minutes and clears the flag, so the second is the
            // month. Three or more "m" give a month name even after an hour.
            if (lastWasHour && k <= 2) {
                out += k == 1 ? QString::number(time.minute()) : pad2(time.minute());
            } else {
                switch (std::min(k, 4)) {
                case 1:
                    out += QString::number(date.month());
                    break;
                case 2:
                    out += pad2(date.month());
                    break;
                case 3:
                    out += QString::fromUtf16(kShortMonths[date.month() - 1]);
                    break;
                default:
                    out += QString::fromUtf16(kLongMonths[date.month() - 1]);
                    break;
                }
            }
            i += k;
            lastWasHour = false;
        } else if (c == u'y') {
            const int k = run(c);
            out +=
                k <= 2 ? pad2(date.year() % 100) : QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
            i += k;
            lastWasHour = false;
        } else if (c == u'h') {
            const int k = run(c);
            int h = time.hour();
            if (twelveHours) {
                h %= 12;
                // Midnight and noon are both 12 on the twelve-hour clock; 13 becomes 1.
                if (h == 0) h = 12;
            }
            out += k == 1 ? QString::number(h) : pad2(h);
            i += k;
            lastWasHour = true;
        } else if (c == u'n') {
            const int k = run(c);
            out += k == 1 ? QString::number(time.minute()) : pad2(time.minute());
            i += k;
            lastWasHour = false;
        } else if (c == u's') {
            const int k = run(c);
            out += k == 1 ? QString::number(time.second()) : pad2(time.second());
            i += k;
            lastWasHour = false;
        } else if (c == u'z') {
            const int k = run(c);
            out += k < 3 ? QString::number(time.msec())
                         : QStringLiteral("%1").arg(time.msec(), 3, 10, QChar(u'0'));
            i += k;
            lastWasHour = false;
        } else if (c == u't') {
            const int k = run(c);
            out += k == 1 ? time.toString(QStringLiteral("HH:mm")) : TimeToStr(time);
            i += k;
            lastWasHour = false;
        } else if (c == u'c') {
            out += DateTimeToStr(value);
            ++i;
            lastWasHour = false;
        } else if (c == u'a' && lower.mid(i, 5) == QLatin1String("am/pm")) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
        } else if (c == u'a' && lower.mid(i, 4) == QLatin1String("ampm")) {
            out += time.hour() < 12 ? QStringLiteral("vorm.") : QStringLiteral("nachm.");
            i += 4;
        } else if (c == u'a' && lower.mid(i, 3) == QLatin1String("a/p")) {
            out += time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
        } else if (raw == u'/') {
            out += u'.';
            ++i;
        } else {
            out += raw;
            ++i;
            // "hh:mm": the minutes stay minutes across the separator
            if (raw != u':' && raw != u' ') lastWasHour = false;
        }
    }
    return out;
}

QString FloatToStr(double value)
{
    // These tests must come before toDigits, whose empty result would print as "0".
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Digits d = toDigits(value);
    if (d.isZero()) return QStringLiteral("0");
    QString s = d.negative ? QStringLiteral("-") : QString();
    // Outside this range the number is written with an exponent, one less than point because one
    // digit stands before the comma: 1.5e20 has point 21 and gives "1,5E20". 0.0001 has point -3
    // and is still written out.
    if (d.point > 15 || d.point < -3) {
        s += QChar::fromLatin1(d.digits.at(0));
        if (d.digits.size() > 1) s += kDecimal + QString::fromLatin1(d.digits.mid(1));
        s += QStringLiteral("E") + QString::number(d.point - 1);
        return s;
    }
    // at most a sign, 15 integer digits, the comma and 20 decimals
    char16_t text[40];
    int n = 0;
    if (d.negative) text[n++] = u'-';
    if (d.point <= 0) text[n++] = u'0';
    for (int i = 0; i < d.point; ++i)
        text[n++] = i < d.digits.size() ? char16_t(d.digits.at(i)) : u'0';
    if (d.digits.size() > d.point) {
        text[n++] = kDecimal.unicode();
        for (int idx = d.point; idx < d.digits.size(); ++idx)
            text[n++] = idx >= 0 ? char16_t(d.digits.at(idx)) : u'0';
    }
    return QString(reinterpret_cast<const QChar*>(text), n);
}

QString FloatToStrFixed(double value, int decimals)
{
    return fixed(value, decimals, false);
}

QString FloatToStrNumber(double value, int decimals)
{
    return fixed(value, decimals, true);
}

// TryStrToFloat reads this text back, as it removes the euro sign and the blank before it.
QString FloatToStrCurrency(double value, int decimals)
{
    return fixed(value, decimals, true) + QChar(u' ') + kEuro;
}

QString DateToStr(const QDate& value)
{
    if (!value.isValid()) return {};
    const int year = value.year();
    // Four-digit years are written straight into a buffer; other years take the slower path below.
    if (year > 0 && year <= 9999) {
        int day = 0, month = 0;
        value.getDate(nullptr, &month, &day);
        const char16_t text[10] = {
            char16_t(u'0' + day / 10),    char16_t(u'0' + day % 10),        u'.',
            char16_t(u'0' + month / 10),  char16_t(u'0' + month % 10),      u'.',
            char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
            char16_t(u'0' + year % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 10);
    }
    return QStringLiteral("%1.%2.%3")
        .arg(pad2(value.day()), pad2(value.month()))
        .arg(value.year(), 4, 10, QChar(u'0'));
}

QString TimeToStr(const QTime& value)
{
    if (!value.isValid()) return {};
    return QStringLiteral("%1:%2:%3").arg(pad2(value.hour()), pad2(value.minute()), pad2(value.second()));
}

QString DateTimeToStr(const QDateTime& value)
{
    if (!value.isValid()) return {};
    const QTime t = value.time();
    // Milliseconds take part in the test though they are not printed: half a second after midnight
    // still shows " 00:00:00".
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0 && t.msec() == 0) return DateToStr(value.date());
    return DateToStr(value.date()) + QChar(u' ') + TimeToStr(t);
}

bool TryStrToFloat(const QString& text, double* out)
{
    QString s = text.trimmed();
    if (s.endsWith(kEuro)) s = s.chopped(1).trimmed();
    if (s.startsWith(kEuro)) s = s.mid(1).trimmed();
    // Points are accepted only as thousands marks with three digits after each: "1.234" is 1234,
    // while "1.5" and "12.34" are refused. Digits may be missing on one side of the comma, as in
    // ",5" or "5,".
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    QString intPart = m.captured(2);
    const QString frac = m.captured(3);
    // The pattern also matches an empty text, a lone sign or a lone comma, none of which is a
    // number.
    if (intPart.isEmpty() && frac.isEmpty()) return false;
    intPart.remove(kThousands);
    QString c = m.captured(1) + (intPart.isEmpty() ? QStringLiteral("0") : intPart);
    if (!frac.isEmpty()) c += QChar(u'.') + frac;
    if (!m.captured(4).isEmpty()) c += QChar(u'e') + m.captured(4);
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    if (out) *out = v;
    return true;
}

bool TryStrToInt64(const QString& text, qint64* out)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d{1,3}(?:\\.\\d{3})+|\\d+)$"));
    QString s = text.trimmed();
    if (!re.match(s).hasMatch()) return false;
    s.remove(kThousands);
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    // The pattern has accepted the form by now, so this catches numbers beyond the 64-bit range.
    if (!ok) return false;
    if (out) *out = v;
    return true;
}

bool TryStrToDate(const QString& text, QDate* out)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = QDate::currentDate().year();
    if (!m.captured(3).isEmpty()) {
        year = m.captured(3).toInt();
        if (m.captured(3).size() <= 2) {
            // Start of the 100-year window for short years. If this year is 2030, it is 1990: "95"
            // becomes 1995, while "25" becomes 1925, lies before the window and moves to 2025.
            // Years of three or four digits are taken as written.
            const int threshold = QDate::currentDate().year() - 40;
            year += (threshold / 100) * 100;
            if (year < threshold) year += 100;
        }
    }
    const QDate d(year, month, day);
    // Refuses days the calendar lacks, such as "31.4.", and "29.2." when this year is no leap
    // year.
    if (!d.isValid()) return false;
    if (out) *out = d;
    return true;
}

bool TryStrToTime(const QString& text, QTime* out)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    int ms = 0;
    // The digits are a decimal fraction, so they are filled up on the right: "5" means 500
    // milliseconds, "05" means 50. Missing seconds read as 0.
    if (!m.captured(4).isEmpty()) ms = m.captured(4).leftJustified(3, u'0').toInt();
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), ms);
    if (!t.isValid()) return false;
    if (out) *out = t;
    return true;
}

bool TryStrToDateTime(const QString& text, QDateTime* out)
{
    // Shrinks inner blanks to one, so the first blank separates date and time however many were
    // typed.
    const QString s = text.simplified();
    const qsizetype blank = s.indexOf(u' ');
    QDate d;
    QTime t(0, 0);
    if (blank < 0) {
        // The order of the two attempts does not affect the result, since a date needs points and
        // a time needs a colon. A date alone keeps the midnight set above.
        if (!TryStrToDate(s, &d)) {
            if (!TryStrToTime(s, &t)) return false;
            d = QDate(1899, 12, 30); // a bare time lies on the zero day of the date arithmetic
        }
    } else {
        if (!TryStrToDate(s.left(blank), &d) || !TryStrToTime(s.mid(blank + 1), &t)) return false;
    }
    if (out) *out = QDateTime(d, t);
    return true;
}

QString VariantToText(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    case QMetaType::QDateTime:
        return DateTimeToStr(value.toDateTime());
    case QMetaType::QDate:
        return DateToStr(value.toDate());
    case QMetaType::QTime:
        return TimeToStr(value.toTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        // Latin-1 maps each byte to one character, so no byte value is refused or merged.
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace data
