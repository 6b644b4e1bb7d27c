#pragma once

#include "platform/core/Currency.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <new>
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
    Value() noexcept : m_int(0) {}
    Value(const Value& o) : m_kind(o.m_kind)
    {
        if (o.isScalar())
            m_int = o.m_int;
        else
            copyHeld(o);
    }
    Value(Value&& o) noexcept : m_kind(o.m_kind)
    {
        if (o.isScalar())
            m_int = o.m_int;
        else
            moveHeld(std::move(o));
    }
    Value& operator=(const Value& o)
    {
        if (isScalar() && o.isScalar()) {
            m_kind = o.m_kind;
            m_int = o.m_int;
        } else if (this != &o) {
            copyAssignHeld(o);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept
    {
        if (isScalar() && o.isScalar()) {
            m_kind = o.m_kind;
            m_int = o.m_int;
        } else if (this != &o) {
            moveAssignHeld(std::move(o));
        }
        return *this;
    }
    ~Value()
    {
        if (!isScalar()) release();
    }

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
        new (&v.m_string) QString(std::move(s));
        return v;
    }
    static Value array(std::shared_ptr<ArrayData> a)
    {
        Value v;
        v.m_kind = Kind::Array;
        new (&v.m_heap) std::shared_ptr<void>(std::move(a));
        return v;
    }
    static Value object(std::shared_ptr<ObjectData> o)
    {
        Value v;
        v.m_kind = Kind::Object;
        new (&v.m_heap) std::shared_ptr<void>(std::move(o));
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
    // The text of a String value; every other kind reads as the empty text.
    const QString& rawString() const { return m_kind == Kind::String ? m_string : emptyString(); }
    // Only for a String value.
    QString& rawStringRef() { return m_string; }
    ArrayData* rawArray() const { return static_cast<ArrayData*>(m_heap.get()); }
    // The array for writing: shared element lists are copied first, since arrays are values.
    ArrayData* mutableArray();
    ObjectData* rawObject() const { return static_cast<ObjectData*>(m_heap.get()); }
    // The shared payload of an Array or Object value, else an empty pointer.
    const std::shared_ptr<void>& heap() const
    {
        return m_kind == Kind::Array || m_kind == Kind::Object ? m_heap : emptyHeap();
    }

    // Conversions with the rules of Variants; raise ScriptError with the matching exception class.
    bool toBool() const;
    qint64 toInt() const; // doubles round half to even, as a Variant converts
    double toDouble() const;
    Currency toCurrency() const;
    QString toString() const; // Null raises; Empty gives ""
    QString typeName() const;

private:
    // Scalars are copied as their bits; texts and shared payloads need their reference counts kept.
    bool isScalar() const { return m_kind < Kind::String; }
    // The slow halves of copying, moving and destroying: texts and shared payloads.
    void copyHeld(const Value& o);
    void moveHeld(Value&& o) noexcept;
    void copyAssignHeld(const Value& o);
    void moveAssignHeld(Value&& o) noexcept;
    void release() noexcept;
    static const QString& emptyString();
    static const std::shared_ptr<void>& emptyHeap();

    Kind m_kind = Kind::Empty;
    union {
        qint64 m_int;
        double m_double;
        QString m_string;             // Kind::String
        std::shared_ptr<void> m_heap; // Kind::Array, Kind::Object
    };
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

// Whether a value of this kind already has the declared type, so that Coerce gives it back unchanged.
inline bool HasType(Kind kind, TypeKind type)
{
    switch (type) {
    case TypeKind::Variant:
    case TypeKind::Object:
        return true;
    case TypeKind::Integer:
        return kind == Kind::Integer;
    case TypeKind::Double:
        return kind == Kind::Double;
    case TypeKind::Currency:
        return kind == Kind::Currency;
    case TypeKind::Boolean:
        return kind == Kind::Boolean;
    case TypeKind::String:
    case TypeKind::Char:
        return kind == Kind::String;
    case TypeKind::Date:
        return kind == Kind::Date;
    }
    return false;
}

// Stores a value converted to the declared type; a value that has the type already is moved, not copied.
inline void StoreAs(Value& target, Value&& v, TypeKind type)
{
    if (HasType(v.kind(), type))
        target = std::move(v);
    else
        target = Coerce(v, type);
}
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

// The decimal text of an integer, as QString::number writes it.
QString IntegerText(qint64 v);

[[noreturn]] void RaiseConversion(const Value& v, const QString& target);

// Days since 30.12.1899 and back; the fraction is the time of day.
double DateTimeToDays(const QDateTime& dt);
QDateTime DaysToDateTime(double days);

// Rounds half to even, as the script's Round and every Variant conversion to an integer do.
qint64 RoundHalfEven(double d);

} // namespace script
