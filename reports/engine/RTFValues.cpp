/*
 * Reads and compares the values of template expressions and splits argument texts. KindOfValue
 * sorts a variant into a kind, KindOf narrows that for the conversions, and ToBoolean, ToFloat and
 * Compare branch on the result. The conversions report failure through ok, while their OrThrow
 * forms and Compare raise ERTFReportError, which CompareWithFallback turns back into a flag.
 * TakeArgument works on plain text and cuts one argument per call off the front, so a caller can
 * repeat it until the text is empty.
 */
#include "reports/engine/RTFValues.h"

#include "reports/engine/TRTFReport.h"

#include "platform/core/Currency.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QDateTime>

namespace rtfvalues {

namespace {

// Coarser than ValueKind: integers and floats fall together as Number, so the comparison needs no
// cases for mixed number types.
enum class Kind
{
    Null,
    Boolean,
    Number,
    Date,
    Text,
    Other
};

Kind KindOf(const QVariant& v)
{
    switch (KindOfValue(v)) {
    case ValueKind::Null:
        return Kind::Null;
    case ValueKind::Boolean:
        return Kind::Boolean;
    case ValueKind::Integer:
    case ValueKind::Float:
        return Kind::Number;
    case ValueKind::Date:
        return Kind::Date;
    case ValueKind::Text:
        return Kind::Text;
    default:
        return Kind::Other;
    }
}

// Being noreturn, it lets callers use the converted value right after the check without a further
// branch.
[[noreturn]] void ThrowConversion(const QVariant& v, const QString& target)
{
    throw ERTFReportError(
        QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(KindName(v), target));
}

// Decides from the first character alone whether TakeArgument reads a field or function name; the
// characters after it are not checked against this set.
bool IsNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'~' ||
           QStringView(u"ÄÖÜäöü").contains(c);
}

} // namespace

ValueKind KindOfValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return ValueKind::Null;
    // Has to come before the switch: Currency is not a built-in meta type, so its type id matches
    // no case and the value would end up as Other.
    if (v.metaType() == QMetaType::fromType<Currency>()) return ValueKind::Float;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return ValueKind::Date;
    case QMetaType::QString:
        return ValueKind::Text;
    default:
        return ValueKind::Other;
    }
}

double NumberOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return v.toDouble();
}

// The whole part counts days and the fraction is the time of day: 01.01.1900 gives 2. A bare time
// is put on the epoch day, so 06:00 gives 0.25.
double DateSerial(const QVariant& v)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    QDateTime dt;
    if (v.typeId() == QMetaType::QDate) dt = QDateTime(v.toDate(), QTime(0, 0));
    else if (v.typeId() == QMetaType::QTime) dt = QDateTime(epoch.date(), v.toTime());
    else dt = v.toDateTime();
    return double(epoch.msecsTo(dt)) / 86400000.0;
}

QString KindName(const QVariant& v)
{
    switch (KindOf(v)) {
    case Kind::Null:
        return QStringLiteral("Null");
    case Kind::Boolean:
        return QStringLiteral("Boolean");
    case Kind::Number:
        if (v.metaType() == QMetaType::fromType<Currency>()) return QStringLiteral("Currency");
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return QStringLiteral("Double");
        // LongLong alone is named Int64; the other integer types, unsigned 64-bit included, are
        // reported as Integer.
        return v.typeId() == QMetaType::LongLong ? QStringLiteral("Int64") : QStringLiteral("Integer");
    case Kind::Date:
        return QStringLiteral("Date");
    case Kind::Text:
        return QStringLiteral("String");
    default:
        return QString::fromLatin1(v.typeName());
    }
}

QString Text(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return data::FloatToStr(value.value<Currency>().toDouble());
    return data::VariantToText(value);
}

// Writes ok on each path, so the pointer must not be null. Null, dates and other types leave with
// ok false, and the false returned then is no result.
bool ToBoolean(const QVariant& value, bool* ok)
{
    *ok = true;
    switch (KindOf(value)) {
    case Kind::Boolean:
        return value.toBool();
    case Kind::Number:
        return NumberOf(value) != 0;
    case Kind::Text: {
        // The words are tried before the number, in any letter case and without surrounding
        // blanks: " TRUE " gives true, "0" gives false, "abc" fails.
        const QString t = value.toString().trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
        if (t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
        double d = 0;
        if (data::TryStrToFloat(t, &d)) return d != 0;
        break;
    }
    default:
        break;
    }
    *ok = false;
    return false;
}

bool ToBooleanOrThrow(const QVariant& value)
{
    bool ok = false;
    const bool b = ToBoolean(value, &ok);
    if (!ok) ThrowConversion(value, QStringLiteral("Boolean"));
    return b;
}

// Null is a failure here and not 0; a caller that wants 0 for it must handle ok itself.
double ToFloat(const QVariant& value, bool* ok)
{
    *ok = true;
    switch (KindOf(value)) {
    case Kind::Boolean:
        return value.toBool() ? 1 : 0;
    case Kind::Number:
        return NumberOf(value);
    case Kind::Date:
        return DateSerial(value);
    case Kind::Text: {
        double d = 0;
        if (data::TryStrToFloat(value.toString(), &d)) return d;
        break;
    }
    default:
        break;
    }
    *ok = false;
    return 0;
}

double ToFloatOrThrow(const QVariant& value)
{
    bool ok = false;
    const double d = ToFloat(value, &ok);
    if (!ok) ThrowConversion(value, QStringLiteral("Double"));
    return d;
}

// Goes through the text and not through the kind, so a date does not become its day serial as in
// ToFloat. A failed reading gives 0 and cannot be told from a real 0.
double ArgumentNumber(const QVariant& value)
{
    double d = 0;
    return data::TryStrToFloat(Text(value), &d) ? d : 0;
}

namespace {
// Needs nothing but "<", so it serves bool (false before true) as well as double.
template <class T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

int Compare(const QVariant& a, const QVariant& b)
{
    const Kind ka = KindOf(a), kb = KindOf(b);
    // Null is settled first because the conversions below would raise on it. It equals another
    // Null and sorts before any other value.
    if (ka == Kind::Null || kb == Kind::Null) return ka == kb ? 0 : (ka == Kind::Null ? -1 : 1);
    if (ka == Kind::Text && kb == Kind::Text) {
        const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ka == Kind::Boolean && kb == Kind::Boolean) return Sign(a.toBool(), b.toBool());
    if (ka == Kind::Date && kb == Kind::Date) return Sign(DateSerial(a), DateSerial(b));
    if (ka == Kind::Date && kb == Kind::Text) {
        QDateTime dt;
        if (!data::TryStrToDateTime(b.toString(), &dt)) ThrowConversion(b, QStringLiteral("Date"));
        return Sign(DateSerial(a), DateSerial(dt));
    }
    // Swaps the operands to reuse the branch above and negates the result, so both orders of the
    // same pair agree.
    if (ka == Kind::Text && kb == Kind::Date) return -Compare(b, a);
    if (ka == Kind::Boolean && kb == Kind::Text) return Sign(a.toBool(), ToBooleanOrThrow(b));
    if (ka == Kind::Text && kb == Kind::Boolean) return Sign(ToBooleanOrThrow(a), b.toBool());
    // Raised before the numeric step so that the message names the unsupported value as the source
    // and the kind of its partner as the target. What remains below is numeric: true against 1
    // gives 0, for example.
    if (ka == Kind::Other || kb == Kind::Other) ThrowConversion(ka == Kind::Other ? a : b, KindName(ka == Kind::Other ? b : a));
    // Numbers, dates as numbers, Booleans as numbers, a text read as a number.
    return Sign(ToFloatOrThrow(a), ToFloatOrThrow(b));
}

int CompareWithFallback(const QVariant& a, const QVariant& b, bool* ok)
{
    *ok = true;
    try {
        return Compare(a, b);
    } catch (const ERTFReportError&) {
    }
    // The second try matters for a date against a text that is no date but does read as a number:
    // the date then counts by its serial. Other failed pairs fail here again and end with ok
    // false, where the 0 does not mean equal.
    bool okA = false, okB = false;
    const double x = ToFloat(a, &okA), y = ToFloat(b, &okB);
    if (okA && okB) return Sign(x, y);
    *ok = false;
    return 0;
}

QString MessageOf(const std::exception& error)
{
    // Every exception of the program carries its message as UTF-8 in what(); these keep it as a QString.
    if (auto e = dynamic_cast<const ERTFReportError*>(&error)) return e->message();
    if (auto e = dynamic_cast<const data::EDatabaseError*>(&error)) return e->message();
    if (auto e = dynamic_cast<const ECurrencyError*>(&error)) return e->message();
    return QString::fromUtf8(error.what());
}

// Builds keys whose text order follows the order of the values. Numbers are padded on the left
// because a blank sorts before a digit: unpadded, "9,500" would come after "10,000".
QString SortKeyText(const data::Field& field)
{
    switch (field.DataType()) {
    case data::FieldType::String:
    case data::FieldType::FixedChar:
        return field.AsString();
    case data::FieldType::Float:
    case data::FieldType::Currency:
        // Null sorts like 0. Padding fills up to ten characters and does not shorten a longer
        // number.
        return data::FloatToStrFixed(field.IsNull() ? 0.0 : field.AsFloat(), 3).rightJustified(10, u' ');
    case data::FieldType::Date:
        // Year first makes text order equal date order; the time of day is dropped, and Null gives
        // an empty key that comes before any date.
        return field.IsNull() ? QString() : field.AsDateTime().date().toString(QStringLiteral("yyyyMMdd"));
    default:
        // The key is exactly 100 characters long: cut on the right, then filled on the left, so
        // that "9" comes before "10".
        return field.AsString().left(100).rightJustified(100, u' ');
    }
}

bool TakeArgument(QString& text, QString& argument, QString& error)
{
    const QString t = text.trimmed();
    argument.clear();
    // Emptying the text on an error also ends a caller's loop that runs while text is left. On
    // success the error string is not touched.
    auto fail = [&](const QString& message) {
        error = message;
        text.clear();
        return false;
    };
    if (t.isEmpty()) {
        text.clear();
        return true;
    }
    const QChar c = t.at(0);
    const int n = int(t.size());
    int end = 0;
    if (c == u'\'') {
        int i = 1;
        for (;;) {
            const int j = int(t.indexOf(u'\'', i));
            if (j < 0) return fail(QStringLiteral("Missing closing quote in \"%1\"").arg(t));
            // A doubled quote belongs to the string. In 'it''s',5 the quotes at 3 and 4 are
            // skipped, the one at 6 closes, and end becomes 7. The argument keeps its quotes,
            // doubled ones included.
            if (j + 1 < n && t.at(j + 1) == u'\'') {
                i = j + 2;
                continue;
            }
            end = j + 1;
            break;
        }
    } else if (c == u',') {
        // A leading comma means an empty argument: ",5" returns true with an empty argument and
        // leaves "5".
        text = t.mid(1);
        return true;
    } else if (c == u'-' || (c >= u'0' && c <= u'9')) {
        // A comma always separates arguments, so decimals are written with a point here: "1.5,2"
        // gives "1.5", while "1,5" gives "1" and leaves "5".
        while (end < n && (t.at(end) == u'-' || t.at(end) == u'.' || (t.at(end) >= u'0' && t.at(end) <= u'9')))
            ++end;
    } else if (IsNameStart(c)) {
        int depth = 0;
        bool quoted = false;
        // Stays -1 until a comma outside brackets or the bracket closing the outermost level is
        // found. In "F(a,2),b" the first comma lies at depth 1 and is passed over, so the argument
        // is "F(a,2)".
        end = -1;
        for (int i = 0; i < n; ++i) {
            const QChar ch = t.at(i);
            if (quoted) {
                // A doubled quote needs no case of its own: the first one leaves the quoted state
                // and the second enters it again.
                if (ch == u'\'') quoted = false;
                continue;
            }
            if (ch == u'\'') {
                quoted = true;
            } else if (ch == u'(') {
                ++depth;
            } else if (ch == u')') {
                if (--depth < 0) return fail(QStringLiteral("Extra \")\" in \"%1\"").arg(t.mid(i)));
                if (depth == 0) {
                    end = i + 1;
                    break;
                }
            } else if (ch == u',' && depth == 0) {
                end = i;
                break;
            }
        }
        if (end < 0) {
            // Asked before the depth, since an open quote hides any closing bracket after it and
            // the bracket count would then mislead.
            if (quoted) return fail(QStringLiteral("Missing closing quote in \"%1\"").arg(t));
            if (depth > 0) return fail(QStringLiteral("Missing \")\" in \"%1\"").arg(t));
            end = n;
        }
    } else {
        return fail(QStringLiteral("Error in expression \"%1\"").arg(t));
    }
    argument = t.left(end).trimmed();
    QString rest = t.mid(end).trimmed();
    if (!rest.isEmpty()) {
        // After an argument only a comma may follow, so "F(a)+1" fails at "+1". The argument is
        // already set at this point, so the return value decides, not the argument.
        if (rest.at(0) != u',') return fail(QStringLiteral("Error in expression \"%1\"").arg(rest));
        rest = rest.mid(1);
    }
    text = rest;
    return true;
}

} // namespace rtfvalues
