/*
 * Supplies the functions a running script can call by name, the named constants it can use and the
 * formatter behind Format. A routine takes its evaluated arguments and n, the number passed, and
 * hands back a Value; procedures such as Delete return an empty Value and write their result
 * through a.var. The kBuiltins table ties the lower-case script name to the function, its argument
 * limits and its var parameters, and FindBuiltin and BuiltinNames read that table. Text that
 * cannot be converted raises a ScriptError with a Delphi exception class name, while Copy and
 * Insert clamp positions into range.
 */
#include "platform/script/Engine.h"

#include "platform/data/GermanFormat.h"

#include <QDateTime>
#include <QDebug>
#include <cmath>

// The standard routines scripts may call, with the program's German settings. Nothing here reaches
// files, processes or the network: scripts arrive with updates and are treated as data.
namespace script {

namespace {

// Raises EConvertError with a message for the script's user. It never returns, so callers go on
// after the failed check without an else or a return.
[[noreturn]] void convertError(const QString& msg)
{
    throw ScriptError(QStringLiteral("EConvertError"), msg);
}

[[noreturn]] void invalidOp()
{
    throw ScriptError(QStringLiteral("EInvalidOp"), QStringLiteral("Ungültige Gleitkommaoperation"));
}

// Stops NaN and infinity from entering a script as ordinary numbers. Sqrt(-1) yields NaN, Ln(0)
// minus infinity and Exp(1000) plus infinity, and all three end in EInvalidOp here.
Value checkedReal(double d)
{
    if (!std::isfinite(d)) invalidOp();
    return Value::real(d);
}

QString str(const Value& v)
{
    return v.toString();
}

// The text of a value; a String value's own text is read without a copy, others are converted into tmp.
const QString& text(const Value& v, QString& tmp)
{
    // The returned reference points into v or into tmp, so both must outlive its use.
    if (v.kind() == Kind::String) return v.rawString();
    tmp = v.toString();
    return tmp;
}

// Reads a whole number in decimal, or in hexadecimal after "$" or "-$": "$1F" gives 31 and "-$10"
// gives -16. Blanks around the number are allowed. *out may be written even when the result is
// false, so callers use it only after true.
bool strictStrToInt(const QString& text, qint64* out)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    if (s.startsWith(u'$')) {
        *out = qint64(s.mid(1).toULongLong(&ok, 16));
        // A bare "$" has no digits and is refused by the size check.
        return ok && s.size() > 1;
    }
    if (s.startsWith(QLatin1String("-$"))) {
        *out = -qint64(s.mid(2).toULongLong(&ok, 16));
        return ok && s.size() > 2;
    }
    // Only ASCII digits and one leading sign pass, which rules out blanks inside the number and
    // the digits of other scripts. A lone sign gets through this loop and is then refused by
    // toLongLong, as is a number beyond 64 bits.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+'))) return false;
    }
    *out = s.toLongLong(&ok);
    return ok;
}

// Changes case one UTF-16 unit at a time, so the length never changes; QString::toUpper would turn
// "ß" into "SS". With asciiOnly umlauts stay as they are: "größe" becomes "GRößE", without it
// "GRÖßE".
QString charwise(const QString& s, bool upper, bool asciiOnly)
{
    QString r = s;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (asciiOnly && c.unicode() >= 128) continue;
        r[i] = upper ? c.toUpper() : c.toLower();
    }
    return r;
}

// Strips units up to code 32, that is blanks and control characters, from the chosen ends. A
// non-breaking space (code 160) stays, which QString::trimmed would remove.
QString trimChars(const QString& s, bool left, bool right)
{
    qsizetype a = 0, b = s.size();
    if (left)
        while (a < b && s.at(a).unicode() <= 32)
            ++a;
    // The right end stops at a, so a text of blanks alone gives an empty result and not a negative
    // length.
    if (right)
        while (b > a && s.at(b - 1).unicode() <= 32)
            --b;
    return s.mid(a, b - a);
}

// The common way in for routines that take a date: Null raises a conversion error, anything else
// is coerced to a day count and turned into a QDateTime.
QDateTime toDateTime(const Value& v)
{
    if (v.isNull()) RaiseConversion(v, QStringLiteral("Date"));
    return DaysToDateTime(Coerce(v, TypeKind::Date).rawDouble());
}

// Decides where a value may be handled as a qint64 without a detour through double, which would
// lose digits beyond 2^53. An unassigned value counts as integral, Null does not.
bool isIntegral(const Value& v)
{
    return v.kind() == Kind::Integer || v.kind() == Kind::Boolean || v.kind() == Kind::Empty;
}

// --- strings
Value bLength(Ctx&, Args a, int)
{
    // For an array the length is its number of items, whatever its lower bound.
    if (a[0].kind() == Kind::Array) return Value::integer(qint64(a[0].rawArray()->items.size()));
    if (a[0].isNull()) return Value::integer(0);
    QString tmp;
    return Value::integer(text(a[0], tmp).size());
}
// Positions are 1-based. Without a third argument the rest of the text is taken.
Value bCopy(Ctx&, Args a, int n)
{
    QString tmp;
    const QString& s = text(a[0], tmp);
    qint64 index = a[1].toInt();
    qint64 count = n > 2 ? a[2].toInt() : qint64(s.size());
    // A start below 1 is moved to 1 without shortening the count, so Copy('abc', 0, 2) gives 'ab'.
    if (index < 1) index = 1;
    if (index > s.size() || count <= 0) return Value::string(QString());
    // The count is capped at the text's length before the cast, so a huge count only means "to the
    // end": Copy('abcdef', 5, 100) gives 'ef'.
    return Value::string(s.mid(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size()))));
}
Value bPos(Ctx&, Args a, int n)
{
    // Two buffers are needed, since both arguments may have to be converted and both references
    // are in use at once.
    QString tmpSub, tmpS;
    const QString& sub = text(a[0], tmpSub);
    const QString& s = text(a[1], tmpS);
    const qint64 from = n > 2 ? a[2].toInt() : 1;
    if (sub.isEmpty() || from < 1) return Value::integer(0);
    // indexOf is 0-based and gives -1 on a miss, so adding 1 yields the script's position or 0.
    // Pos('c', 'abcabc', 4) searches from index 3, finds 5 and returns 6.
    return Value::integer(s.indexOf(sub, qsizetype(from - 1)) + 1);
}
// Works on a copy and writes it back through the var parameter. A start outside the text or a
// count below 1 cuts nothing; Delete with 3 and 2 turns 'abcdef' into 'abef'.
Value bDelete(Ctx&, Args a, int)
{
    QString s = str(a[0]);
    const qint64 index = a[1].toInt(), count = a[2].toInt();
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size())));
    a.var(0) = Value::string(s);
    return Value();
}
// The target is the second argument, so the result goes to a.var(1).
Value bInsert(Ctx&, Args a, int)
{
    QString s = str(a[1]);
    qint64 index = a[2].toInt();
    if (index < 1) index = 1;
    // A position past the end appends: for 'abc' and 99 the index becomes 4, which inserts after
    // the last character.
    if (index > s.size()) index = s.size() + 1;
    s.insert(qsizetype(index - 1), str(a[0]));
    a.var(1) = Value::string(s);
    return Value();
}
Value bTrim(Ctx&, Args a, int)
{
    return Value::string(trimChars(str(a[0]), true, true));
}
Value bTrimLeft(Ctx&, Args a, int)
{
    return Value::string(trimChars(str(a[0]), true, false));
}
Value bTrimRight(Ctx&, Args a, int)
{
    return Value::string(trimChars(str(a[0]), false, true));
}
Value bUpperCase(Ctx&, Args a, int)
{
    return Value::string(charwise(str(a[0]), true, true));
}
Value bLowerCase(Ctx&, Args a, int)
{
    return Value::string(charwise(str(a[0]), false, true));
}
Value bAnsiUpperCase(Ctx&, Args a, int)
{
    return Value::string(charwise(str(a[0]), true, false));
}
Value bAnsiLowerCase(Ctx&, Args a, int)
{
    return Value::string(charwise(str(a[0]), false, false));
}
Value bStringReplace(Ctx&, Args a, int)
{
    QString s = str(a[0]);
    const QString from = str(a[1]), to = str(a[2]);
    // Flags come as a set such as [rfReplaceAll, rfIgnoreCase], whose items are combined with OR,
    // or as a single number. Bit 1 means all occurrences and bit 2 ignores case; the values must
    // match those in BuiltinConstants.
    qint64 flags = 0;
    if (a[3].kind() == Kind::Array)
        for (const Value& f : a[3].rawArray()->items)
            flags |= f.toInt();
    else if (!a[3].isEmpty())
        flags = a[3].toInt();
    // An empty search text leaves the text unchanged; QString::replace would otherwise insert the
    // new text between all characters.
    if (from.isEmpty()) return Value::string(s);
    const Qt::CaseSensitivity cs = flags & 2 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & 1) return Value::string(s.replace(from, to, cs));
    // Without the replace-all bit only the first match is exchanged.
    const qsizetype at = s.indexOf(from, 0, cs);
    if (at >= 0) s.replace(at, from.size(), to);
    return Value::string(s);
}
Value bIntToStr(Ctx&, Args a, int)
{
    return Value::string(IntegerText(a[0].toInt()));
}
Value bStrToInt(Ctx&, Args a, int)
{
    qint64 i = 0;
    if (!strictStrToInt(str(a[0]), &i))
        convertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(str(a[0])));
    return Value::integer(i);
}
Value bStrToIntDef(Ctx&, Args a, int)
{
    qint64 i = 0;
    // Null takes the default at once, without being converted to text first.
    if (a[0].isNull() || !strictStrToInt(str(a[0]), &i)) return Value::integer(a[1].toInt());
    return Value::integer(i);
}
Value bFloatToStr(Ctx&, Args a, int)
{
    return Value::string(data::FloatToStr(a[0].toDouble()));
}
Value bStrToFloat(Ctx&, Args a, int)
{
    double d = 0;
    if (!data::TryStrToFloat(str(a[0]), &d))
        convertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(str(a[0])));
    return Value::real(d);
}
Value bStrToFloatDef(Ctx&, Args a, int)
{
    double d = 0;
    if (a[0].isNull() || !data::TryStrToFloat(str(a[0]), &d)) return Value::real(a[1].toDouble());
    return Value::real(d);
}
// Parses through bStrToFloat, so it accepts the same texts and raises the same error, then
// converts the number to Currency.
Value bStrToCurr(Ctx& c, Args a, int n)
{
    return Value::currency(bStrToFloat(c, a, n).toCurrency());
}
Value bFormatFloat(Ctx&, Args a, int)
{
    return Value::string(data::FormatFloat(str(a[0]), a[1].toDouble()));
}
Value bFormat(Ctx&, Args a, int)
{
    return Value::string(DelphiFormat(str(a[0]), a[1]));
}
Value bChr(Ctx&, Args a, int)
{
    const qint64 c = a[0].toInt();
    // The result is a single UTF-16 unit, so codes above 0xFFFF have no place in it.
    if (c < 0 || c > 0xFFFF)
        throw ScriptError(QStringLiteral("ERangeError"),
                          QStringLiteral("Zeichencode außerhalb des Bereichs"));
    return Value::string(QString(QChar(char16_t(c))));
}
Value bOrd(Ctx&, Args a, int)
{
    if (a[0].kind() == Kind::String) {
        // Both an empty text and one of several characters raise, so at(0) below has exactly one
        // unit to read.
        if (a[0].rawString().size() != 1) convertError(QStringLiteral("Ord erwartet ein einzelnes Zeichen"));
        return Value::integer(a[0].rawString().at(0).unicode());
    }
    if (a[0].kind() == Kind::Boolean) return Value::integer(a[0].rawBool() ? 1 : 0);
    return Value::integer(a[0].toInt());
}
Value bBoolToStr(Ctx&, Args a, int n)
{
    const bool b = a[0].toBool();
    // The words appear only when the second argument is given and true; otherwise the result is
    // the number text "-1" or "0".
    if (n > 1 && a[1].toBool()) return Value::string(b ? QStringLiteral("True") : QStringLiteral("False"));
    return Value::string(b ? QStringLiteral("-1") : QStringLiteral("0"));
}
Value bQuotedStr(Ctx&, Args a, int)
{
    QString s = str(a[0]);
    // Quotes inside the text are doubled before the outer ones are added: it's becomes 'it''s'.
    return Value::string(u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\'');
}
Value bIntToHex(Ctx&, Args a, int n)
{
    const qint64 v = a[0].toInt();
    const int digits = n > 1 ? int(std::clamp<qint64>(a[1].toInt(), 0, 32)) : 0;
    // Negative numbers are shown in 32-bit two's complement, so -1 gives FFFFFFFF and not sixteen
    // digits. The digit count only pads, and longer results are kept whole: 255 with 4 gives 00FF.
    QString s = QString::number(v < 0 ? quint64(quint32(v)) : quint64(v), 16).toUpper();
    return Value::string(s.rightJustified(digits, u'0'));
}
// Folds ASCII letters only, so "Ä" and "ä" compare as different. The sign of the comparison is
// reduced to -1, 0 or 1, since QString::compare promises no particular magnitude.
Value bCompareText(Ctx&, Args a, int)
{
    const int c = charwise(str(a[0]), false, true).compare(charwise(str(a[1]), false, true));
    return Value::integer(c < 0 ? -1 : (c > 0 ? 1 : 0));
}
Value bCompareStr(Ctx&, Args a, int)
{
    const int c = str(a[0]).compare(str(a[1]));
    return Value::integer(c < 0 ? -1 : (c > 0 ? 1 : 0));
}
// Folds case beyond ASCII too, so "Ä" and "ä" are the same text here, unlike in bCompareText.
Value bSameText(Ctx&, Args a, int)
{
    return Value::boolean(str(a[0]).compare(str(a[1]), Qt::CaseInsensitive) == 0);
}
Value bStringOfChar(Ctx&, Args a, int)
{
    const QString c = str(a[0]);
    // Negative counts give an empty text, and the cap of 1,048,576 characters keeps a script from
    // asking for unlimited memory.
    const qint64 n = std::clamp<qint64>(a[1].toInt(), 0, 1 << 20);
    return Value::string(c.isEmpty() ? QString() : QString(qsizetype(n), c.at(0)));
}
Value bLeftStr(Ctx&, Args a, int)
{
    // The lower limit of 0 matters: QString::left returns the whole text for a negative count.
    // bRightStr needs it for the same reason.
    return Value::string(str(a[0]).left(qsizetype(std::max<qint64>(0, a[1].toInt()))));
}
Value bRightStr(Ctx&, Args a, int)
{
    return Value::string(str(a[0]).right(qsizetype(std::max<qint64>(0, a[1].toInt()))));
}

// --- numbers
Value bAbs(Ctx&, Args a, int)
{
    // Integer and Currency keep their kind, so exact amounts do not pass through double. Null is
    // handed on unchanged; other kinds are converted and give a Real.
    switch (a[0].kind()) {
    case Kind::Integer:
        return Value::integer(a[0].rawInt() < 0 ? -a[0].rawInt() : a[0].rawInt());
    case Kind::Currency:
        return Value::currency(a[0].rawCurrency() < Currency() ? -a[0].rawCurrency() : a[0].rawCurrency());
    case Kind::Null:
        return a[0];
    default:
        return Value::real(std::fabs(a[0].toDouble()));
    }
}
Value bRound(Ctx&, Args a, int)
{
    if (a[0].kind() == Kind::Currency)
        return Value::integer(a[0].rawCurrency().round(0).raw() / Currency::Scale);
    // Integral values are returned as they are, so large ones are not rounded by a conversion to
    // double.
    if (isIntegral(a[0])) return Value::integer(a[0].toInt());
    return Value::integer(RoundHalfEven(a[0].toDouble()));
}
Value bTrunc(Ctx&, Args a, int)
{
    if (a[0].kind() == Kind::Currency) return Value::integer(a[0].rawCurrency().raw() / Currency::Scale);
    const double d = a[0].toDouble();
    // A double outside the qint64 range must not be cast, as that is undefined in C++. The limit
    // lies just below 2^63, about 9.223e18.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) invalidOp();
    return Value::integer(qint64(std::trunc(d)));
}
// Cuts the fraction toward zero but stays a Real, unlike Trunc: Int(-2.7) is -2.0.
Value bInt(Ctx&, Args a, int)
{
    return Value::real(std::trunc(a[0].toDouble()));
}
Value bFrac(Ctx&, Args a, int)
{
    const double d = a[0].toDouble();
    // The sign is kept: -1.25 gives -0.25.
    return Value::real(d - std::trunc(d));
}
Value bSqrt(Ctx&, Args a, int)
{
    return checkedReal(std::sqrt(a[0].toDouble()));
}
Value bSqr(Ctx&, Args a, int)
{
    if (a[0].kind() == Kind::Integer) return Value::integer(a[0].rawInt() * a[0].rawInt());
    const double d = a[0].toDouble();
    return checkedReal(d * d);
}
Value bPower(Ctx&, Args a, int)
{
    return checkedReal(std::pow(a[0].toDouble(), a[1].toDouble()));
}
Value bLn(Ctx&, Args a, int)
{
    return checkedReal(std::log(a[0].toDouble()));
}
Value bLog10(Ctx&, Args a, int)
{
    return checkedReal(std::log10(a[0].toDouble()));
}
Value bExp(Ctx&, Args a, int)
{
    return checkedReal(std::exp(a[0].toDouble()));
}
Value bSin(Ctx&, Args a, int)
{
    return checkedReal(std::sin(a[0].toDouble()));
}
Value bCos(Ctx&, Args a, int)
{
    return checkedReal(std::cos(a[0].toDouble()));
}
Value bArcTan(Ctx&, Args a, int)
{
    return checkedReal(std::atan(a[0].toDouble()));
}
Value bPi(Ctx&, Args, int)
{
    return Value::real(M_PI);
}
// Two integral arguments give an Integer; if either is not, both are compared as double and the
// result is a Real, so Min(1, 2.5) is the Real 1.
Value bMin(Ctx&, Args a, int)
{
    if (isIntegral(a[0]) && isIntegral(a[1])) return Value::integer(std::min(a[0].toInt(), a[1].toInt()));
    return Value::real(std::min(a[0].toDouble(), a[1].toDouble()));
}
Value bMax(Ctx&, Args a, int)
{
    if (isIntegral(a[0]) && isIntegral(a[1])) return Value::integer(std::max(a[0].toInt(), a[1].toInt()));
    return Value::real(std::max(a[0].toDouble(), a[1].toDouble()));
}
Value bOdd(Ctx&, Args a, int)
{
    // The test is "not 0" and not "equals 1", because -3 % 2 is -1 in C++.
    return Value::boolean(a[0].toInt() % 2 != 0);
}
// The step may be negative and is 1 when left out. The sum is always stored as an Integer.
Value bInc(Ctx&, Args a, int n)
{
    a.var(0) = Value::integer(a[0].toInt() + (n > 1 ? a[1].toInt() : 1));
    return Value();
}
Value bDec(Ctx&, Args a, int n)
{
    a.var(0) = Value::integer(a[0].toInt() - (n > 1 ? a[1].toInt() : 1));
    return Value();
}

// --- dates
Value bDate(Ctx&, Args, int)
{
    return Value::date(DateTimeToDays(QDate::currentDate().startOfDay()));
}
Value bNow(Ctx&, Args, int)
{
    return Value::date(DateTimeToDays(QDateTime::currentDateTime()));
}
Value bTime(Ctx&, Args, int)
{
    // A time of day is the fraction of a day, whose length is 86,400,000 ms: 18:00 gives 0.75.
    return Value::date(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
}
Value bEncodeDate(Ctx&, Args a, int)
{
    const QDate d(int(a[0].toInt()), int(a[1].toInt()), int(a[2].toInt()));
    // QDate itself accepts years before 1 and after 9999, so the range is checked separately.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        convertError(QStringLiteral("Ungültiges Argument für Datumskodierung"));
    return Value::date(DateTimeToDays(d.startOfDay()));
}
Value bEncodeTime(Ctx&, Args a, int)
{
    const QTime t(int(a[0].toInt()), int(a[1].toInt()), int(a[2].toInt()), int(a[3].toInt()));
    if (!t.isValid()) convertError(QStringLiteral("Ungültiges Argument für Zeitkodierung"));
    return Value::date(t.msecsSinceStartOfDay() / 86400000.0);
}
Value bDecodeDate(Ctx&, Args a, int)
{
    const QDate d = toDateTime(a[0]).date();
    a.var(1) = Value::integer(d.year());
    a.var(2) = Value::integer(d.month());
    a.var(3) = Value::integer(d.day());
    return Value();
}
Value bDecodeTime(Ctx&, Args a, int)
{
    const QTime t = toDateTime(a[0]).time();
    a.var(1) = Value::integer(t.hour());
    a.var(2) = Value::integer(t.minute());
    a.var(3) = Value::integer(t.second());
    a.var(4) = Value::integer(t.msec());
    return Value();
}
Value bDateToStr(Ctx&, Args a, int)
{
    return Value::string(data::DateToStr(toDateTime(a[0]).date()));
}
Value bTimeToStr(Ctx&, Args a, int)
{
    return Value::string(data::TimeToStr(toDateTime(a[0]).time()));
}
Value bDateTimeToStr(Ctx&, Args a, int)
{
    return Value::string(data::DateTimeToStr(toDateTime(a[0])));
}
Value bStrToDate(Ctx&, Args a, int)
{
    QDate d;
    if (!data::TryStrToDate(str(a[0]), &d))
        convertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(str(a[0])));
    return Value::date(DateTimeToDays(d.startOfDay()));
}
Value bStrToDateTime(Ctx&, Args a, int)
{
    QDateTime d;
    if (!data::TryStrToDateTime(str(a[0]), &d))
        convertError(QStringLiteral("'%1' ist kein gültiges Datum mit Uhrzeit").arg(str(a[0])));
    return Value::date(DateTimeToDays(d));
}
Value bFormatDateTime(Ctx&, Args a, int)
{
    return Value::string(data::FormatDateTime(str(a[0]), toDateTime(a[1])));
}
Value bDayOfWeek(Ctx&, Args a, int)
{
    // Qt counts Monday as 1 to Sunday as 7, scripts expect Sunday as 1: 7 % 7 + 1 gives 1 for
    // Sunday, and Saturday's 6 gives 7.
    return Value::integer(toDateTime(a[0]).date().dayOfWeek() % 7 + 1);
}
Value bIncMonth(Ctx&, Args a, int n)
{
    const double days = Coerce(a[0], TypeKind::Date).rawDouble();
    const QDateTime dt = DaysToDateTime(days);
    // addMonths falls back to the month's last day when the day does not exist there, so 31
    // January plus one month is 28 or 29 February.
    const QDate moved = dt.date().addMonths(int(n > 1 ? a[1].toInt() : 1));
    // The time fraction is kept without its sign, because in a Delphi date value it counts away
    // from zero: -10.25 is day -10 at 06:00. The time is therefore subtracted again when the new
    // day is negative, -10 and 0.25 giving -10.25.
    const double frac = std::fabs(days - std::trunc(days));
    const double whole = DateTimeToDays(moved.startOfDay());
    return Value::date(whole >= 0 ? whole + frac : whole - frac);
}
Value bIncDay(Ctx&, Args a, int n)
{
    return Value::date(Coerce(a[0], TypeKind::Date).rawDouble() + double(n > 1 ? a[1].toInt() : 1));
}
Value bYearOf(Ctx&, Args a, int)
{
    return Value::integer(toDateTime(a[0]).date().year());
}
Value bMonthOf(Ctx&, Args a, int)
{
    return Value::integer(toDateTime(a[0]).date().month());
}
Value bDayOf(Ctx&, Args a, int)
{
    return Value::integer(toDateTime(a[0]).date().day());
}
Value bIsLeapYear(Ctx&, Args a, int)
{
    return Value::boolean(QDate::isLeapYear(int(a[0].toInt())));
}

// --- variants
Value bVarIsNull(Ctx&, Args a, int)
{
    return Value::boolean(a[0].isNull());
}
Value bVarIsEmpty(Ctx&, Args a, int)
{
    return Value::boolean(a[0].isEmpty());
}
Value bVarIsArray(Ctx&, Args a, int)
{
    return Value::boolean(a[0].kind() == Kind::Array);
}
Value bVarToStr(Ctx&, Args a, int)
{
    // Null becomes an empty text, not an error, which lets scripts print empty database fields.
    if (a[0].isNull()) return Value::string(QString());
    return Value::string(str(a[0]));
}
Value bVarToStrDef(Ctx&, Args a, int)
{
    if (a[0].isNull() || a[0].isEmpty()) return Value::string(str(a[1]));
    return Value::string(str(a[0]));
}
Value bVarArrayOf(Ctx&, Args a, int)
{
    if (a[0].kind() != Kind::Array) convertError(QStringLiteral("VarArrayOf erwartet eine Liste [..]"));
    // The item list is copied, so adding to or changing the new array leaves the list it came from
    // alone. The lower bound is set to 0 whatever the source had.
    auto copy = std::make_shared<ArrayData>(*a[0].rawArray());
    copy->low = 0;
    return Value::array(std::move(copy));
}
Value bVarArrayCreate(Ctx&, Args a, int)
{
    if (a[0].kind() != Kind::Array || a[0].rawArray()->items.size() != 2)
        convertError(QStringLiteral("VarArrayCreate erwartet die Grenzen [von, bis]"));
    const qint64 lo = a[0].rawArray()->items[0].toInt(), hi = a[0].rawArray()->items[1].toInt();
    // An upper bound one below the lower is allowed and gives an empty array. The largest array
    // has 1,000,000 items; [0, 4] gives 5.
    if (hi < lo - 1 || hi - lo >= 1000000)
        throw ScriptError(QStringLiteral("ERangeError"), QStringLiteral("Ungültige Array-Grenzen"));
    auto arr = std::make_shared<ArrayData>();
    arr->low = lo;
    // The new items are default Values, so they read as unassigned until the script sets them.
    arr->items.resize(size_t(hi - lo + 1));
    return Value::array(std::move(arr));
}
// Gives access to the array held by v, without a copy, or raises EVariantError. The reference is
// good only as long as that array lives.
const ArrayData& arrayArg(const Value& v)
{
    if (v.kind() != Kind::Array)
        throw ScriptError(QStringLiteral("EVariantError"), QStringLiteral("Der Wert ist kein Array"));
    return *v.rawArray();
}
Value bHigh(Ctx&, Args a, int)
{
    // Texts are 1-based, so High is their length and Low is 1.
    if (a[0].kind() == Kind::String) return Value::integer(a[0].rawString().size());
    const ArrayData& arr = arrayArg(a[0]);
    // An empty array with lower bound 0 gives -1, so a loop from Low to High does not run.
    return Value::integer(arr.low + qint64(arr.items.size()) - 1);
}
Value bLow(Ctx&, Args a, int)
{
    if (a[0].kind() == Kind::String) return Value::integer(1);
    return Value::integer(arrayArg(a[0]).low);
}
Value bVarArrayHighBound(Ctx& c, Args a, int n)
{
    return bHigh(c, a, n);
}
Value bVarArrayLowBound(Ctx& c, Args a, int n)
{
    return bLow(c, a, n);
}
Value bAssigned(Ctx&, Args a, int)
{
    // An object counts as assigned only while it is still alive, not merely because the variable
    // once received it.
    if (a[0].kind() == Kind::Object) return Value::boolean(a[0].rawObject()->alive());
    return Value::boolean(!a[0].isEmpty() && !a[0].isNull());
}
Value bShowMessage(Ctx&, Args a, int)
{
    // without a window of its own the library logs the text; hosts with windows register their own
    qInfo().noquote() << str(a[0]);
    return Value();
}

// Columns: script name in lower case, fewest and most arguments, var parameters, function. The
// fourth is a bit mask, bit 0 standing for the first argument: 14u is binary 1110 and marks
// arguments 1 to 3 of decodedate, which bDecodeDate writes. A routine that uses a.var(i) needs bit
// i here, and one that reads an optional argument must check n.
const Builtin kBuiltins[] = {
    {"length", 1, 1, 0, bLength},
    {"copy", 2, 3, 0, bCopy},
    {"pos", 2, 3, 0, bPos},
    {"ansipos", 2, 2, 0, bPos},
    {"delete", 3, 3, 1u, bDelete},
    {"insert", 3, 3, 2u, bInsert},
    {"trim", 1, 1, 0, bTrim},
    {"trimleft", 1, 1, 0, bTrimLeft},
    {"trimright", 1, 1, 0, bTrimRight},
    {"uppercase", 1, 1, 0, bUpperCase},
    {"lowercase", 1, 1, 0, bLowerCase},
    {"ansiuppercase", 1, 1, 0, bAnsiUpperCase},
    {"ansilowercase", 1, 1, 0, bAnsiLowerCase},
    {"stringreplace", 4, 4, 0, bStringReplace},
    {"inttostr", 1, 1, 0, bIntToStr},
    {"strtoint", 1, 1, 0, bStrToInt},
    {"strtointdef", 2, 2, 0, bStrToIntDef},
    {"floattostr", 1, 1, 0, bFloatToStr},
    {"currtostr", 1, 1, 0, bFloatToStr},
    {"strtofloat", 1, 1, 0, bStrToFloat},
    {"strtofloatdef", 2, 2, 0, bStrToFloatDef},
    {"strtocurr", 1, 1, 0, bStrToCurr},
    {"formatfloat", 2, 2, 0, bFormatFloat},
    {"format", 2, 2, 0, bFormat},
    {"chr", 1, 1, 0, bChr},
    {"ord", 1, 1, 0, bOrd},
    {"booltostr", 1, 2, 0, bBoolToStr},
    {"quotedstr", 1, 1, 0, bQuotedStr},
    {"inttohex", 1, 2, 0, bIntToHex},
    {"comparetext", 2, 2, 0, bCompareText},
    {"comparestr", 2, 2, 0, bCompareStr},
    {"sametext", 2, 2, 0, bSameText},
    {"stringofchar", 2, 2, 0, bStringOfChar},
    {"leftstr", 2, 2, 0, bLeftStr},
    {"rightstr", 2, 2, 0, bRightStr},
    {"abs", 1, 1, 0, bAbs},
    {"round", 1, 1, 0, bRound},
    {"trunc", 1, 1, 0, bTrunc},
    {"int", 1, 1, 0, bInt},
    {"frac", 1, 1, 0, bFrac},
    {"sqrt", 1, 1, 0, bSqrt},
    {"sqr", 1, 1, 0, bSqr},
    {"power", 2, 2, 0, bPower},
    {"ln", 1, 1, 0, bLn},
    {"log10", 1, 1, 0, bLog10},
    {"exp", 1, 1, 0, bExp},
    {"sin", 1, 1, 0, bSin},
    {"cos", 1, 1, 0, bCos},
    {"arctan", 1, 1, 0, bArcTan},
    {"pi", 0, 0, 0, bPi},
    {"min", 2, 2, 0, bMin},
    {"max", 2, 2, 0, bMax},
    {"odd", 1, 1, 0, bOdd},
    {"inc", 1, 2, 1u, bInc},
    {"dec", 1, 2, 1u, bDec},
    {"date", 0, 0, 0, bDate},
    {"now", 0, 0, 0, bNow},
    {"time", 0, 0, 0, bTime},
    {"encodedate", 3, 3, 0, bEncodeDate},
    {"encodetime", 4, 4, 0, bEncodeTime},
    {"decodedate", 4, 4, 14u, bDecodeDate},
    {"decodetime", 5, 5, 30u, bDecodeTime},
    {"datetostr", 1, 1, 0, bDateToStr},
    {"timetostr", 1, 1, 0, bTimeToStr},
    {"datetimetostr", 1, 1, 0, bDateTimeToStr},
    {"strtodate", 1, 1, 0, bStrToDate},
    {"strtodatetime", 1, 1, 0, bStrToDateTime},
    {"formatdatetime", 2, 2, 0, bFormatDateTime},
    {"dayofweek", 1, 1, 0, bDayOfWeek},
    {"incmonth", 1, 2, 0, bIncMonth},
    {"incday", 1, 2, 0, bIncDay},
    {"yearof", 1, 1, 0, bYearOf},
    {"monthof", 1, 1, 0, bMonthOf},
    {"dayof", 1, 1, 0, bDayOf},
    {"isleapyear", 1, 1, 0, bIsLeapYear},
    {"varisnull", 1, 1, 0, bVarIsNull},
    {"varisempty", 1, 1, 0, bVarIsEmpty},
    {"varisarray", 1, 1, 0, bVarIsArray},
    {"vartostr", 1, 1, 0, bVarToStr},
    {"vartostrdef", 2, 2, 0, bVarToStrDef},
    {"vararrayof", 1, 1, 0, bVarArrayOf},
    {"vararraycreate", 2, 2, 0, bVarArrayCreate},
    {"vararrayhighbound", 2, 2, 0, bVarArrayHighBound},
    {"vararraylowbound", 2, 2, 0, bVarArrayLowBound},
    {"high", 1, 1, 0, bHigh},
    {"low", 1, 1, 0, bLow},
    {"assigned", 1, 1, 0, bAssigned},
    {"showmessage", 1, 1, 0, bShowMessage},
};

} // namespace

// Finds a routine by its name, which the caller must already have put in lower case; null when
// there is none. The table is built on the first call, and the pointers stay valid because
// kBuiltins is static.
const Builtin* FindBuiltin(const QString& lower)
{
    static const QHash<QString, const Builtin*> table = [] {
        QHash<QString, const Builtin*> t;
        for (const Builtin& b : kBuiltins)
            t.insert(QLatin1String(b.name), &b);
        return t;
    }();
    return table.value(lower, nullptr);
}

QStringList BuiltinNames()
{
    QStringList names;
    for (const Builtin& b : kBuiltins)
        names << QLatin1String(b.name);
    return names;
}

// Keys are lower case like the routine names. "null" and "unassigned" are two different values:
// VarIsNull and VarIsEmpty tell them apart.
const QHash<QString, Value>& BuiltinConstants()
{
    static const QHash<QString, Value> constants = {
        {QStringLiteral("true"), Value::boolean(true)},
        {QStringLiteral("false"), Value::boolean(false)},
        {QStringLiteral("null"), Value::null()},
        {QStringLiteral("unassigned"), Value()},
        {QStringLiteral("rfreplaceall"), Value::integer(1)},
        {QStringLiteral("rfignorecase"), Value::integer(2)},
        {QStringLiteral("locaseinsensitive"), Value::integer(1)},
        {QStringLiteral("lopartialkey"), Value::integer(2)},
        {QStringLiteral("varvariant"), Value::integer(12)},
        {QStringLiteral("varinteger"), Value::integer(3)},
        {QStringLiteral("vardouble"), Value::integer(5)},
        {QStringLiteral("varstring"), Value::integer(256)},
        {QStringLiteral("maxint"), Value::integer(2147483647)},
    };
    return constants;
}

// --- Format

namespace {

// The mantissa with the given significant digits and a three-digit exponent: "1,23450000000000E+003".
QString scientific(double v, int precision)
{
    // Precision counts significant digits, of which one stands before the comma, hence precision -
    // 1 below. With 3, 1234.5 becomes "1.23e+03" and then "1,23E+003".
    if (precision < 1 || precision > 18) precision = 15;
    QString s = QString::number(v, 'e', precision - 1); // "1.23450000000000e+03"
    const qsizetype e = s.indexOf(u'e');
    QString mant = s.left(e);
    mant.replace(u'.', u',');
    // Qt writes the exponent with at least two digits, so it is read as a number and written again
    // with three.
    const int exp = s.mid(e + 1).toInt();
    return mant + QStringLiteral("E") + (exp < 0 ? u'-' : u'+') +
           QString::number(std::abs(exp)).rightJustified(3, u'0');
}

QString general(double v, int precision)
{
    // Without a usable precision, or with 15 digits and more, nothing is rounded beforehand. With
    // 3, 1234.5 is rounded to 1230 first.
    if (precision <= 0 || precision >= 15) return data::FloatToStr(v);
    // round to the precision's significant digits first, then print as FloatToStr does
    const double r = QString::number(v, 'e', precision - 1).toDouble();
    return data::FloatToStr(r);
}

} // namespace

// Builds the text from left to right; a placeholder is a percent sign, an optional index with
// colon, an optional minus, a width, a precision after a dot, and the type letter in either case.
// Too few arguments, a wrong kind of argument or an unknown letter raise EConvertError, and no
// partial text is returned. Surplus arguments are ignored.
QString DelphiFormat(const QString& format, const Value& argsValue)
{
    std::vector<Value> args;
    // A value that is not a list serves as the only argument; an unassigned one means there are
    // none.
    if (argsValue.kind() == Kind::Array)
        args = argsValue.rawArray()->items;
    else if (!argsValue.isEmpty())
        args.push_back(argsValue);
    // Never returns, since convertError throws, so the checks below need no exit of their own.
    auto invalid = [&]() -> QString {
        convertError(
            QStringLiteral("Format '%1' ungültig oder nicht mit dem Argument vereinbar").arg(format));
    };
    QString out;
    size_t next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n) invalid();
        if (format.at(i) == u'%') {
            out += u'%';
            continue;
        }
        auto number = [&](int* value) {
            if (i < n && format.at(i) == u'*') {
                if (next >= args.size()) invalid();
                *value = int(args[next++].toInt());
                ++i;
                return true;
            }
            bool any = false;
            int v = 0;
            while (i < n && format.at(i).isDigit() && format.at(i).unicode() < 128) {
                // The cap of 100000 keeps a long run of digits from overflowing the int.
                v = std::min(v * 10 + format.at(i).digitValue(), 100000);
                ++i;
                any = true;
            }
            // The target is left alone when no digits were found, so the caller's preset value,
            // such as -1 for "not given", survives.
            if (any) *value = v;
            return any;
        };
        // Digits are an index only when a colon follows. Otherwise i goes back to start and they
        // are read again as the width, like the 5 in "%5d".
        int first = -1;
        const qsizetype start = i;
        if (number(&first) && i < n && format.at(i) == u':') {
            // The index is 0-based and later placeholders go on from it: "%1:s %s" prints the
            // second and the third argument. An index past the end is caught by the check before
            // the argument is fetched.
            next = size_t(first);
            ++i;
            first = -1;
        } else {
            i = start;
        }
        bool left = false;
        if (i < n && format.at(i) == u'-') {
            left = true;
            ++i;
        }
        int width = -1, precision = -1;
        number(&width);
        if (i < n && format.at(i) == u'.') {
            ++i;
            // A dot without digits means precision 0, which differs from no dot at all (-1).
            precision = 0;
            number(&precision);
        }
        if (i >= n) invalid();
        const QChar type = format.at(i).toLower();
        if (next >= args.size()) invalid();
        const Value& a = args[next++];
        QString piece;
        switch (type.unicode()) {
        case u'd':
        case u'u': {
            if (!isIntegral(a)) invalid();
            const qint64 v = a.toInt();
            QString digits = QString::number(v < 0 ? -v : v);
            // Zeros are added before the sign, so "%.5d" with -42 gives -00042.
            if (precision > 0) digits = digits.rightJustified(precision, u'0');
            piece = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case u'x': {
            if (!isIntegral(a)) invalid();
            // Negative numbers appear as 64-bit two's complement: -1 gives sixteen F, where
            // IntToHex gives eight.
            piece = QString::number(quint64(a.toInt()), 16).toUpper();
            if (precision > 0) piece = piece.rightJustified(precision, u'0');
            break;
        }
        case u's':
            if (a.kind() == Kind::Array || a.kind() == Kind::Object) invalid();
            piece = a.isNull() ? QString() : a.toString();
            // For texts the precision is a maximum length: "%.3s" with 'abcdef' gives 'abc'.
            if (precision >= 0) piece = piece.left(precision);
            break;
        case u'f':
        case u'n':
        case u'm':
        case u'e':
        case u'g': {
            // The types f, n and m take 2 decimals when no precision is given and at most 18, e
            // takes 15 significant digits, and g passes the missing precision on to general.
            if (!a.isNumeric() && a.kind() != Kind::Integer) invalid();
            const double v = a.toDouble();
            if (type == u'f')
                piece = data::FloatToStrFixed(v, precision < 0 ? 2 : std::min(precision, 18));
            else if (type == u'n')
                piece = data::FloatToStrNumber(v, precision < 0 ? 2 : std::min(precision, 18));
            else if (type == u'm')
                piece = data::FloatToStrCurrency(v, precision < 0 ? 2 : std::min(precision, 18));
            else if (type == u'e')
                piece = scientific(v, precision < 0 ? 15 : precision);
            else
                piece = general(v, precision);
            break;
        }
        default:
            invalid();
        }
        // The width is a minimum and never cuts: "%5s" with 'ab' puts three blanks in front,
        // "%-5s" puts them behind.
        if (width > piece.size()) piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}

} // namespace script
