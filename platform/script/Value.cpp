/*
 * Holds the parts of a tagged union that are too slow or too long to inline, and the conversions
 * built on it. The inline copy, move and destroy code handles scalars as plain bits and comes here
 * once a text or shared payload is involved, so the union member that is alive must match m_kind
 * after each step. The toX methods read the member the kind selects and end in RaiseConversion
 * when the kind or text does not fit. Coerce picks among them by declared type, and the date
 * helpers translate between day counts and QDateTime.
 */
#include "platform/script/Value.h"

#include "platform/data/GermanFormat.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

namespace script {

// Constructs into raw union storage: the caller has already set m_kind, and no text or payload may
// be alive in this value, or it would leak. An array or object copy shares its payload;
// mutableArray separates arrays on the first write.
void Value::copyHeld(const Value& o)
{
    if (o.m_kind == Kind::String)
        new (&m_string) QString(o.m_string);
    else
        new (&m_heap) std::shared_ptr<void>(o.m_heap);
}

void Value::moveHeld(Value&& o) noexcept
{
    if (o.m_kind == Kind::String) {
        new (&m_string) QString(std::move(o.m_string));
        // A moved-from member still needs its destructor, and once o is Empty its own destructor
        // skips this.
        o.m_string.~QString();
    } else {
        new (&m_heap) std::shared_ptr<void>(std::move(o.m_heap));
        o.m_heap.~shared_ptr();
    }
    o.m_kind = Kind::Empty;
    o.m_int = 0;
}

void Value::copyAssignHeld(const Value& o)
{
    // The copy takes its own reference before the old content goes, so assigning an array's
    // element to the variable holding that array works.
    Value copy(o);
    moveAssignHeld(std::move(copy));
}

void Value::moveAssignHeld(Value&& o) noexcept
{
    // Assignment comes here only when at least one side is not scalar, so a scalar target means
    // that o holds a text or payload. There is nothing to destroy first.
    if (isScalar()) {
        m_kind = o.m_kind;
        moveHeld(std::move(o));
        return;
    }
    if (m_kind == Kind::String && o.m_kind == Kind::String) {
        m_string = std::move(o.m_string);
        o.release();
        return;
    }
    // o may live inside what this value holds (an element of its array): take it out first
    Value taken(std::move(o));
    // With v = v[0], this may free the array and the element's old slot; the content survives in
    // taken.
    if (!isScalar()) release();
    m_kind = taken.m_kind;
    // A scalar can arrive here, for instance when a number replaces a text; moveHeld would treat
    // its bits as a pointer.
    if (taken.isScalar())
        m_int = taken.m_int;
    else
        moveHeld(std::move(taken));
}

// Must only run on a String, Array or Object: for a scalar it would destroy a shared_ptr made of
// number bits. Leaving Empty behind keeps the destructor from releasing twice.
void Value::release() noexcept
{
    if (m_kind == Kind::String)
        m_string.~QString();
    else
        m_heap.~shared_ptr();
    m_kind = Kind::Empty;
    m_int = 0;
}

// rawString and heap return references, so kinds without such a member need an object that
// outlives the call; emptyHeap does the same for payloads.
const QString& Value::emptyString()
{
    static const QString empty;
    return empty;
}

const std::shared_ptr<void>& Value::emptyHeap()
{
    static const std::shared_ptr<void> empty;
    return empty;
}

// Returns null unless this is an array. The copy is one level deep: nested arrays stay shared
// until they are written themselves. Fetch the pointer again after copying this value, since
// writing through the old one would change both copies.
ArrayData* Value::mutableArray()
{
    if (m_kind != Kind::Array) return nullptr;
    if (m_heap.use_count() > 1) m_heap = std::make_shared<ArrayData>(*rawArray());
    return rawArray();
}

QString Value::typeName() const
{
    switch (m_kind) {
    case Kind::Empty:
        return QStringLiteral("Empty");
    case Kind::Null:
        return QStringLiteral("Null");
    case Kind::Boolean:
        return QStringLiteral("Boolean");
    case Kind::Integer:
        return QStringLiteral("Int64");
    case Kind::Double:
        return QStringLiteral("Double");
    case Kind::Date:
        return QStringLiteral("Date");
    case Kind::Currency:
        return QStringLiteral("Currency");
    case Kind::String:
        return QStringLiteral("String");
    case Kind::Array:
        return QStringLiteral("Array");
    case Kind::Object:
        return QStringLiteral("Object");
    }
    return {};
}

QString IntegerText(qint64 v)
{
    // texts of numbers are made once per loop round in scripts that build lines: no locale, no detour
    char16_t digits[24];
    // Digits are written backwards from the end. The longest text, the smallest qint64, takes 19
    // digits and a sign.
    char16_t* const end = digits + 24;
    char16_t* p = end;
    // Negating as unsigned avoids overflow for the smallest value: -9223372036854775808 becomes
    // 9223372036854775808.
    quint64 u = v < 0 ? 0 - quint64(v) : quint64(v);
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

void RaiseConversion(const Value& v, const QString& target)
{
    // A text is quoted in the message, other kinds are named by type. Both parts go into one arg
    // call, so a "%2" inside the text is not replaced.
    if (v.kind() == Kind::String)
        throw ScriptError(
            QStringLiteral("EConvertError"),
            QStringLiteral("'%1' ist kein gültiger Wert für den Typ %2").arg(v.rawString(), target));
    throw ScriptError(QStringLiteral("EVariantTypeCastError"),
                      QStringLiteral("Variante des Typs (%1) konnte nicht in Typ (%2) konvertiert werden")
                          .arg(v.typeName(), target));
}

qint64 RoundHalfEven(double d)
{
    // The bound lies just below 2^63 (about 9.223e18), so the cast below cannot overflow. NaN
    // needs the isfinite test because it compares false with any bound.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw ScriptError(QStringLiteral("EInvalidOp"), QStringLiteral("Ungültige Gleitkommaoperation"));
    // 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return qint64(std::nearbyint(d)); // the default rounding mode is to nearest, ties to even
}

// Null, arrays and objects have no truth value and raise, while Empty counts as False. A text may
// be true or false in any case with blanks around it, or a number, where nonzero means True.
bool Value::toBool() const
{
    switch (m_kind) {
    case Kind::Boolean:
        return m_int != 0;
    case Kind::Integer:
    case Kind::Currency:
        return m_int != 0;
    case Kind::Double:
    case Kind::Date:
        return m_double != 0;
    case Kind::Empty:
        return false;
    case Kind::String: {
        const QString s = m_string.trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        double d = 0;
        if (data::TryStrToFloat(s, &d)) return d != 0;
        break;
    }
    default:
        break;
    }
    RaiseConversion(*this, QStringLiteral("Boolean"));
}

qint64 Value::toInt() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Boolean:
        return m_kind == Kind::Boolean && m_int ? -1 : m_int;
    case Kind::Double:
    case Kind::Date:
        return RoundHalfEven(m_double);
    case Kind::Currency:
        return RoundHalfEven(double(m_int) / Currency::Scale);
    case Kind::Empty:
        return 0;
    case Kind::String: {
        qint64 i = 0;
        // Whole numbers are tried first to keep all digits: through a double, 9007199254740993
        // would become 9007199254740992.
        if (data::TryStrToInt64(m_string, &i)) return i;
        double d = 0;
        if (data::TryStrToFloat(m_string, &d)) return RoundHalfEven(d);
        break;
    }
    default:
        break;
    }
    RaiseConversion(*this, QStringLiteral("Integer"));
}

double Value::toDouble() const
{
    switch (m_kind) {
    case Kind::Integer:
        return double(m_int);
    case Kind::Boolean:
        return m_int ? -1.0 : 0.0;
    case Kind::Double:
    case Kind::Date:
        return m_double;
    case Kind::Currency:
        return double(m_int) / Currency::Scale;
    case Kind::Empty:
        return 0;
    case Kind::String: {
        double d = 0;
        if (data::TryStrToFloat(m_string, &d)) return d;
        break;
    }
    default:
        break;
    }
    RaiseConversion(*this, QStringLiteral("Double"));
}

Currency Value::toCurrency() const
{
    switch (m_kind) {
    case Kind::Currency:
        return Currency::fromRaw(m_int);
    case Kind::Integer:
        return Currency::fromInt(m_int);
    case Kind::Empty:
        return Currency();
    default:
        break;
    }
    const double d = toDouble();
    try {
        return Currency::fromDouble(d);
    } catch (const ECurrencyError& e) {
        // Rethrown as ScriptError so that the failure carries a class name script handlers can
        // match.
        throw ScriptError(QStringLiteral("EOverflow"), e.message());
    }
}

QString Value::toString() const
{
    switch (m_kind) {
    case Kind::String:
        return m_string;
    case Kind::Empty:
        return {};
    case Kind::Integer:
        return IntegerText(m_int);
    case Kind::Boolean:
        return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Double:
        return data::FloatToStr(m_double);
    case Kind::Currency:
        return data::FloatToStr(double(m_int) / Currency::Scale);
    case Kind::Date:
        return data::DateTimeToStr(DaysToDateTime(m_double));
    default:
        break;
    }
    RaiseConversion(*this, QStringLiteral("String"));
}

QString TypeKindName(TypeKind type)
{
    switch (type) {
    case TypeKind::Variant:
        return QStringLiteral("Variant");
    case TypeKind::Integer:
        return QStringLiteral("Integer");
    case TypeKind::Double:
        return QStringLiteral("Double");
    case TypeKind::Currency:
        return QStringLiteral("Currency");
    case TypeKind::Boolean:
        return QStringLiteral("Boolean");
    case TypeKind::String:
        return QStringLiteral("String");
    case TypeKind::Char:
        return QStringLiteral("Char");
    case TypeKind::Date:
        return QStringLiteral("TDateTime");
    case TypeKind::Object:
        return QStringLiteral("TObject");
    }
    return {};
}

// The lookup is exact, so the name must already be in lower case, and known must not be null.
// Sized names share one kind: a "byte" variable is a plain Integer without a range check.
TypeKind TypeKindFromName(const QString& lower, bool* known)
{
    static const QHash<QString, TypeKind> types = {
        {QStringLiteral("integer"), TypeKind::Integer},
        {QStringLiteral("longint"), TypeKind::Integer},
        {QStringLiteral("word"), TypeKind::Integer},
        {QStringLiteral("smallint"), TypeKind::Integer},
        {QStringLiteral("byte"), TypeKind::Integer},
        {QStringLiteral("shortint"), TypeKind::Integer},
        {QStringLiteral("cardinal"), TypeKind::Integer},
        {QStringLiteral("longword"), TypeKind::Integer},
        {QStringLiteral("int64"), TypeKind::Integer},
        {QStringLiteral("tcolor"), TypeKind::Integer},
        {QStringLiteral("double"), TypeKind::Double},
        {QStringLiteral("extended"), TypeKind::Double},
        {QStringLiteral("real"), TypeKind::Double},
        {QStringLiteral("single"), TypeKind::Double},
        {QStringLiteral("currency"), TypeKind::Currency},
        {QStringLiteral("boolean"), TypeKind::Boolean},
        {QStringLiteral("string"), TypeKind::String},
        {QStringLiteral("ansistring"), TypeKind::String},
        {QStringLiteral("widestring"), TypeKind::String},
        {QStringLiteral("unicodestring"), TypeKind::String},
        {QStringLiteral("shortstring"), TypeKind::String},
        {QStringLiteral("char"), TypeKind::Char},
        {QStringLiteral("widechar"), TypeKind::Char},
        {QStringLiteral("ansichar"), TypeKind::Char},
        {QStringLiteral("variant"), TypeKind::Variant},
        {QStringLiteral("olevariant"), TypeKind::Variant},
        {QStringLiteral("tdatetime"), TypeKind::Date},
        {QStringLiteral("tdate"), TypeKind::Date},
        {QStringLiteral("ttime"), TypeKind::Date},
    };
    const auto it = types.constFind(lower);
    *known = it != types.constEnd();
    // Variant is also a valid answer, so only known tells an unknown name apart.
    return *known ? it.value() : TypeKind::Variant;
}

// A value already of the wanted kind comes back unchanged; others are converted or raise. Double
// 2.5 stored as Integer gives 2. Char is handled as String, with no check of the length.
Value Coerce(const Value& v, TypeKind type)
{
    switch (type) {
    case TypeKind::Variant:
        return v;
    case TypeKind::Integer:
        if (v.kind() == Kind::Integer) return v;
        return Value::integer(v.toInt());
    case TypeKind::Double:
        if (v.kind() == Kind::Double) return v;
        return Value::real(v.toDouble());
    case TypeKind::Date:
        if (v.kind() == Kind::Date) return v;
        // Date texts are tried first; other texts must be numbers and count as days, so a text
        // that is neither raises with "Double" as the target.
        if (v.kind() == Kind::String) {
            QDateTime dt;
            if (data::TryStrToDateTime(v.rawString(), &dt)) return Value::date(DateTimeToDays(dt));
        }
        return Value::date(v.toDouble());
    case TypeKind::Currency:
        if (v.kind() == Kind::Currency) return v;
        return Value::currency(v.toCurrency());
    case TypeKind::Boolean:
        if (v.kind() == Kind::Boolean) return v;
        return Value::boolean(v.toBool());
    case TypeKind::String:
    case TypeKind::Char:
        if (v.kind() == Kind::String) return v;
        return Value::string(v.toString());
    case TypeKind::Object:
        if (v.kind() == Kind::Object || v.kind() == Kind::Empty || v.kind() == Kind::Null) return v;
        // Event senders arrive as texts: a parameter of a class type takes the value as it is.
        return v;
    }
    return v;
}

double DateTimeToDays(const QDateTime& dt)
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    // An invalid date gives 0, the same as midnight on 30.12.1899.
    if (!dt.isValid()) return 0;
    const double days = double(dt.date().toJulianDay() - epoch);
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // The time is added away from zero: 06:00 on 31.12.1899 is 1.25, and 06:00 on 29.12.1899 is
    // -1.25.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime DaysToDateTime(double days)
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    // Non-finite counts and those beyond three million days give an invalid QDateTime.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return {};
    const double whole = std::trunc(days);
    // The sign belongs to the day part only, so 0.25 and -0.25 both mean 06:00 on 30.12.1899.
    qint64 ms = qint64(std::llround(std::fabs(days - whole) * 86400000.0));
    qint64 d = qint64(whole);
    // Rounding can reach a full day, which QTime cannot hold: 1.999999999 rounds to 86400000 ms
    // and becomes day 2 at midnight.
    if (ms >= 86400000) {
        ms -= 86400000;
        d += days >= 0 ? 1 : -1;
    }
    return QDateTime(QDate::fromJulianDay(epoch + d), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace script
