/*
 * Classifies, converts and compares variants whose types may differ. CompareValues is the centre:
 * it tries the type pairs from the most exact to the most general and ends with a comparison as
 * German text. EqualValues is built on it, so equality and sort order agree.
 */
#include "platform/data/Variants.h"

#include "platform/core/Currency.h"
#include "platform/data/GermanFormat.h"

#include <QDateTime>

namespace data {

bool IsNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool IsNumericValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Currency>();
    }
}

bool IsDateTimeValue(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDateTime || t == QMetaType::QDate || t == QMetaType::QTime;
}

double ToDouble(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    return v.toDouble();
}

QDateTime ToDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // The same day TryStrToDateTime gives a bare time, so both compare equal.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        return {};
    }
}

namespace {

template <typename T> int cmp(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Types whose values are compared as qint64; ULongLong is left out because its upper half does not
// fit.
bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

} // namespace

int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool an = IsNullValue(a);
    const bool bn = IsNullValue(b);
    // Null sorts before any value, and two nulls are equal.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Must precede the double comparison, which cannot tell 9007199254740993 from
    // 9007199254740992.
    if (isIntegral(a) && isIntegral(b)) return cmp(a.toLongLong(), b.toLongLong());
    if (IsNumericValue(a) && IsNumericValue(b)) return cmp(ToDouble(a), ToDouble(b));
    if (IsDateTimeValue(a) && IsDateTimeValue(b)) return cmp(ToDateTime(a), ToDateTime(b));
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return cmp(int(a.toBool()), int(b.toBool()));
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return cmp(a.toByteArray(), b.toByteArray());
    // Mixed types meet as text: 12.5 equals "12,5", but the number 10 sorts before the text "9".
    return QString::compare(VariantToText(a), VariantToText(b),
                            caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

bool EqualValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    return CompareValues(a, b, caseInsensitive) == 0;
}

} // namespace data
