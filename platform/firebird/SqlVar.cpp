/*
 * Keeps each named value as one QVariant and converts it when it is read, not when it is set. The
 * numeric and date getters share a pattern: null gives zero or an empty value, a text is parsed
 * and raises an error naming the field when it does not fit, and other types go through the
 * general conversions. The list looks names up one after the other, and its const overloads and
 * ByName rest on the same Find.
 */
#include "platform/firebird/SqlVar.h"

#include "platform/data/DataTypes.h"
#include "platform/data/GermanFormat.h"
#include "platform/data/Variants.h"

#include <cmath>

namespace fb {

namespace {

[[noreturn]] void conversionError(const QString& name, const QString& text, const char* kind)
{
    throw data::EDatabaseError(
        QStringLiteral("'%1' ist kein gültiger %2 für '%3'").arg(text, QLatin1String(kind), name));
}

} // namespace

void SqlVar::SetValue(const QVariant& value)
{
    // Amounts are held as double, as SetAsCurrency does, so the getters need no case for a
    // Currency inside the variant.
    if (value.metaType() == QMetaType::fromType<Currency>())
        m_value = value.value<Currency>().toDouble();
    else
        m_value = value;
}

bool SqlVar::IsNull() const
{
    return data::IsNullValue(m_value);
}

QString SqlVar::AsString() const
{
    return data::VariantToText(m_value);
}

int SqlVar::AsInteger() const
{
    return int(AsInt64());
}

qint64 SqlVar::AsInt64() const
{
    if (IsNull()) return 0;
    if (m_value.typeId() == QMetaType::QString) {
        qint64 v = 0;
        if (!data::TryStrToInt64(m_value.toString(), &v))
            conversionError(m_name, m_value.toString(), "Integerwert");
        return v;
    }
    if (m_value.typeId() == QMetaType::LongLong || m_value.typeId() == QMetaType::Int)
        return m_value.toLongLong();
    // Rounds by the current rounding mode, by default to the even neighbour on a tie: 2.5 gives 2
    // and 3.5 gives 4.
    return qint64(std::nearbyint(data::ToDouble(m_value)));
}

double SqlVar::AsDouble() const
{
    if (IsNull()) return 0;
    if (m_value.typeId() == QMetaType::QString) {
        double v = 0;
        if (!data::TryStrToFloat(m_value.toString(), &v))
            conversionError(m_name, m_value.toString(), "Gleitkommawert");
        return v;
    }
    return data::ToDouble(m_value);
}

Currency SqlVar::AsCurrency() const
{
    if (IsNull()) return {};
    if (m_value.typeId() == QMetaType::QString) {
        Currency c;
        if (!Currency::tryParse(m_value.toString(), &c))
            conversionError(m_name, m_value.toString(), "Betrag");
        return c;
    }
    return Currency::fromDouble(data::ToDouble(m_value));
}

QDateTime SqlVar::AsDateTime() const
{
    if (IsNull()) return {};
    if (m_value.typeId() == QMetaType::QString) {
        QDateTime dt;
        if (!data::TryStrToDateTime(m_value.toString(), &dt))
            conversionError(m_name, m_value.toString(), "Datumswert");
        return dt;
    }
    return data::ToDateTime(m_value);
}

void SqlVar::SetAsDateTime(const QDateTime& value)
{
    // An invalid date becomes null rather than a variant that holds an invalid QDateTime.
    m_value = value.isValid() ? QVariant(value) : QVariant();
}

void SqlVar::SetAsDate(const QDate& value)
{
    m_value = value.isValid() ? QVariant(value) : QVariant();
}

bool SqlVar::AsBoolean() const
{
    if (IsNull()) return false;
    if (m_value.typeId() == QMetaType::QString) {
        // The first letter decides, so " ja " is true; of the digits just the exact text "1"
        // counts, and "10" is false.
        const QString s = m_value.toString().trimmed().toUpper();
        return s.startsWith(u'T') || s.startsWith(u'J') || s.startsWith(u'Y') || s == QLatin1String("1");
    }
    return data::ToDouble(m_value) != 0;
}

SqlVar* SqlVarList::Find(const QString& name)
{
    // With duplicate names the first one wins. The pointer points into the vector and is void
    // after Reset.
    for (SqlVar& v : m_vars)
        if (v.Name().compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

const SqlVar* SqlVarList::Find(const QString& name) const
{
    return const_cast<SqlVarList*>(this)->Find(name);
}

SqlVar& SqlVarList::ByName(const QString& name)
{
    SqlVar* v = Find(name);
    if (!v) throw data::EDatabaseError(QStringLiteral("Parameter oder Feld '%1' nicht gefunden").arg(name));
    return *v;
}

const SqlVar& SqlVarList::ByName(const QString& name) const
{
    return const_cast<SqlVarList*>(this)->ByName(name);
}

QStringList SqlVarList::Names() const
{
    QStringList out;
    for (const SqlVar& v : m_vars)
        out << v.Name();
    return out;
}

void SqlVarList::Reset(const QStringList& names)
{
    std::vector<SqlVar> next;
    next.reserve(size_t(names.size()));
    for (const QString& n : names) {
        SqlVar v(n);
        // Unnamed parameters cannot be matched with their predecessors and start as null. The old
        // list must stay intact during the loop, hence the separate vector.
        if (!n.isEmpty())
            if (const SqlVar* old = Find(n)) v.SetValue(old->Value());
        next.push_back(v);
    }
    m_vars = std::move(next);
}

void SqlVarList::ClearValues()
{
    for (SqlVar& v : m_vars)
        v.Clear();
}

} // namespace fb
