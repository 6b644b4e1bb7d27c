#pragma once

#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace fb {

// A named value of a statement: a parameter before execution or a column of the fetched row. Null is
// an invalid QVariant; texts of numbers and dates are German ("12,5", "12.03.2024").
class SqlVar
{
public:
    SqlVar() = default;
    explicit SqlVar(const QString& name) : m_name(name) {}

    const QString& Name() const { return m_name; }
    const QVariant& Value() const { return m_value; }
    void SetValue(const QVariant& value);
    QVariant AsVariant() const { return m_value; }
    void SetAsVariant(const QVariant& value) { SetValue(value); }
    bool IsNull() const;
    void Clear() { m_value = QVariant(); }

    QString AsString() const;
    void SetAsString(const QString& value) { m_value = value; }
    int AsInteger() const;
    void SetAsInteger(int value) { m_value = value; }
    qint64 AsInt64() const;
    void SetAsInt64(qint64 value) { m_value = value; }
    double AsDouble() const;
    double AsFloat() const { return AsDouble(); }
    void SetAsDouble(double value) { m_value = value; }
    void SetAsFloat(double value) { m_value = value; }
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value) { m_value = value.toDouble(); }
    QDateTime AsDateTime() const;
    QDate AsDate() const { return AsDateTime().date(); }
    void SetAsDateTime(const QDateTime& value);
    void SetAsDate(const QDate& value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { m_value = value; }

private:
    QString m_name;
    QVariant m_value;
};

// Parameters or columns by position and by name (without regard to case).
class SqlVarList
{
public:
    int Count() const { return int(m_vars.size()); }
    SqlVar& operator[](int index) { return m_vars.at(size_t(index)); }
    const SqlVar& operator[](int index) const { return m_vars.at(size_t(index)); }
    SqlVar* Find(const QString& name);
    const SqlVar* Find(const QString& name) const;
    // Raises data::EDatabaseError when there is no such name.
    SqlVar& ByName(const QString& name);
    const SqlVar& ByName(const QString& name) const;
    QStringList Names() const;
    // Takes these names in this order, keeping the values of names already present.
    void Reset(const QStringList& names);
    void ClearValues();

private:
    std::vector<SqlVar> m_vars;
};

} // namespace fb
