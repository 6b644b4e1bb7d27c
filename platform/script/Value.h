#pragma once

#include "platform/core/Currency.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace script {

class HostClass;
class Environment;

// The kinds of value a script variable can hold; Variant variables take any of them. Empty is an
// unassigned Variant, Null the database's "no value".
enum class Kind : quint8
{
    Empty,
    Null,
    Boolean,
    Integer,
    Double,
    Date,
    Currency,
    String,
    Array,
    Object
};

class Value;

// A variant array or a static array: the elements and the index of the first one.
struct ArrayData
{
    std::vector<Value> items;
    qint64 low = 0;
};

// A host object as the script sees it: the native pointer, the class that describes its members and,
// for QObjects, a guard that turns a destroyed object into a clear error instead of a dangling access.
struct ObjectData
{
    void* ptr = nullptr;
    const HostClass* cls = nullptr;
    QPointer<QObject> guard;
    bool guarded = false;
    std::shared_ptr<void> owned; // payload the value itself keeps alive (exception objects)
    bool alive() const { return ptr != nullptr && (!guarded || !guard.isNull()); }
};

class Value
{
public:
    Value() = default;
    static Value null()
    {
        Value v;
        v.m_kind = Kind::Null;
        return v;
    }
    static Value boolean(bool b)
    {
        Value v;
        v.m_kind = Kind::Boolean;
        v.m_int = b ? 1 : 0;
        return v;
    }
    static Value integer(qint64 i)
    {
        Value v;
        v.m_kind = Kind::Integer;
        v.m_int = i;
        return v;
    }
    static Value real(double d)
    {
        Value v;
        v.m_kind = Kind::Double;
        v.m_double = d;
        return v;
    }
    static Value date(double d)
    {
        Value v;
        v.m_kind = Kind::Date;
        v.m_double = d;
        return v;
    }
    static Value currency(Currency c)
    {
        Value v;
        v.m_kind = Kind::Currency;
        v.m_int = c.raw();
        return v;
    }
    static Value string(QString s)
    {
        Value v;
        v.m_kind = Kind::String;
        v.m_string = std::move(s);
        return v;
    }
    static Value array(std::shared_ptr<ArrayData> a)
    {
        Value v;
        v.m_kind = Kind::Array;
        v.m_heap = std::move(a);
        return v;
    }
    static Value object(std::shared_ptr<ObjectData> o)
    {
        Value v;
        v.m_kind = Kind::Object;
        v.m_heap = std::move(o);
        return v;
    }

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumeric() const
    {
        return m_kind == Kind::Integer || m_kind == Kind::Double || m_kind == Kind::Date ||
               m_kind == Kind::Currency;
    }

    bool rawBool() const { return m_int != 0; }
    qint64 rawInt() const { return m_int; }
    double rawDouble() const { return m_double; }
    Currency rawCurrency() const { return Currency::fromRaw(m_int); }
    const QString& rawString() const { return m_string; }
    QString& rawStringRef() { return m_string; }
    ArrayData* rawArray() const { return static_cast<ArrayData*>(m_heap.get()); }
    // The array for writing: shared element lists are copied first, since arrays are values.
    ArrayData* mutableArray();
    ObjectData* rawObject() const { return static_cast<ObjectData*>(m_heap.get()); }
    const std::shared_ptr<void>& heap() const { return m_heap; }

    // Conversions with the rules of Variants; raise ScriptError with the matching exception class.
    bool toBool() const;
    qint64 toInt() const; // doubles round half to even, as a Variant converts
    double toDouble() const;
    Currency toCurrency() const;
    QString toString() const; // Null raises; Empty gives ""
    QString typeName() const;

private:
    Kind m_kind = Kind::Empty;
    union {
        qint64 m_int = 0;
        double m_double;
    };
    QString m_string;
    std::shared_ptr<void> m_heap;
};

// The declared type of a variable, parameter or result; values are converted to it on assignment.
enum class TypeKind : quint8
{
    Variant,
    Integer,
    Double,
    Currency,
    Boolean,
    String,
    Char,
    Date,
    Object
};

// Converts to a declared type (assignment, parameter passing).
Value Coerce(const Value& v, TypeKind type);
QString TypeKindName(TypeKind type);
// The type a type name (lower case) stands for; known is false for names the language does not have.
TypeKind TypeKindFromName(const QString& lower, bool* known);

// A script-level exception: its class name decides which "on E: X do" handler takes it.
class ScriptError : public std::runtime_error
{
public:
    ScriptError(QString className, QString message, int line = 0)
        : std::runtime_error(message.toStdString()), m_className(std::move(className)),
          m_message(std::move(message)), m_line(line)
    {
    }
    const QString& className() const { return m_className; }
    const QString& message() const { return m_message; }
    int line() const { return m_line; }
    void setLine(int line)
    {
        if (m_line == 0) m_line = line;
    }
    // The exception object the script raised, when it raised one (keeps its identity for "raise;").
    Value object;

private:
    QString m_className;
    QString m_message;
    int m_line;
};

[[noreturn]] void RaiseConversion(const Value& v, const QString& target);

// Days since 30.12.1899 and back; the fraction is the time of day.
double DateTimeToDays(const QDateTime& dt);
QDateTime DaysToDateTime(double days);

// Rounds half to even, as the script's Round and every Variant conversion to an integer do.
qint64 RoundHalfEven(double d);

} // namespace script
