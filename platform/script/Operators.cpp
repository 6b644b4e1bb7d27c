/*
 * Evaluates the script operators on Value operands. Binary settles comparisons first through
 * ValuesEqual and CompareForOrder, then passes on Null, then treats Boolean logic and text
 * joining, and leaves the rest to arithmetic. There numericOperand turns texts, Booleans and Empty
 * into numbers, and the kinds of the two operands pick 64-bit integer, Currency or double
 * calculation. Failures leave as ScriptError with an exception class name the script knows and a
 * German message. The functions share no state, so the order of calls does not matter.
 */
#include "platform/script/Operators.h"

#include <cmath>

namespace script {

namespace {

[[noreturn]] void opTypeError(const Value& a, const Value& b)
{
    Q_UNUSED(a);
    Q_UNUSED(b);
    throw ScriptError(QStringLiteral("EVariantError"), QStringLiteral("Ungültige Variant-Typumwandlung"));
}

// A text meeting a number in arithmetic counts as the number it reads as.
Value numericOperand(const Value& v)
{
    // The integer reading is tried first, and a refusal by toInt is turned into Empty, which ends
    // in EVariantError below. An accepted text stays Integer only if its double reading is the
    // same number.
    if (v.kind() == Kind::String) {
        const Value i = [&] {
            try {
                return Value::integer(v.toInt());
            } catch (const ScriptError&) {
                return Value();
            }
        }();
        if (!i.isEmpty()) {
            // "1,5" is no Integer text: keep the fraction
            const double d = v.toDouble();
            if (double(i.rawInt()) == d) return i;
            return Value::real(d);
        }
        throw ScriptError(QStringLiteral("EVariantError"), QStringLiteral("Ungültige Variant-Typumwandlung"));
    }
    // True counts as -1, all bits set, so a Boolean mixed with an Integer works bit by bit: True
    // and 6 is 6.
    if (v.kind() == Kind::Boolean) return Value::integer(v.rawBool() ? -1 : 0);
    if (v.kind() == Kind::Empty) return Value::integer(0);
    return v;
}

[[noreturn]] void divByZero()
{
    throw ScriptError(QStringLiteral("EDivByZero"), QStringLiteral("Division durch Null"));
}

[[noreturn]] void zeroDivide()
{
    throw ScriptError(QStringLiteral("EZeroDivide"), QStringLiteral("Gleitkommadivision durch Null"));
}

// Expects an arithmetic or bitwise operator; Binary has answered the comparisons before. The
// branches go from exact to inexact, and a pair of kinds that fits none of the earlier ones is
// calculated in double.
Value arithmetic(BinOp op, const Value& a0, const Value& b0)
{
    const Value a = numericOperand(a0);
    const Value b = numericOperand(b0);
    if (!a.isNumeric() || !b.isNumeric()) opTypeError(a0, b0);
    const Kind ka = a.kind(), kb = b.kind();
    if (op == BinOp::IntDiv || op == BinOp::Mod || op == BinOp::Shl || op == BinOp::Shr ||
        ((op == BinOp::And || op == BinOp::Or || op == BinOp::Xor))) {
        const qint64 x = a.toInt(), y = b.toInt();
        switch (op) {
        case BinOp::IntDiv:
            if (y == 0) divByZero();
            // The smallest integer divided by -1 does not fit into 64 bits and is undefined in
            // C++, so the wrapped result, the number itself, is returned.
            if (x == std::numeric_limits<qint64>::min() && y == -1) return Value::integer(x);
            return Value::integer(x / y);
        case BinOp::Mod:
            if (y == 0) divByZero();
            // The remainder by -1 is 0 for any number; asking the CPU would overflow for the
            // smallest integer.
            if (y == -1) return Value::integer(0);
            return Value::integer(x % y);
        case BinOp::Shl:
            // C++ leaves shifts by a negative count or by 64 and more undefined; here they give 0.
            return Value::integer(y >= 64 || y < 0 ? 0 : qint64(quint64(x) << y));
        case BinOp::Shr:
            // Shifting unsigned fills with zeros instead of the sign: -1 shr 60 is 15.
            return Value::integer(y >= 64 || y < 0 ? 0 : qint64(quint64(x) >> y));
        case BinOp::And:
            return Value::integer(x & y);
        case BinOp::Or:
            return Value::integer(x | y);
        case BinOp::Xor:
            return Value::integer(x ^ y);
        default:
            break;
        }
    }
    if (op == BinOp::Divide) {
        const double y = b.toDouble();
        const double x = a.toDouble();
        // Zero by zero is an invalid operation, any other number by zero a division error. Without
        // this check the double division would quietly give NaN or infinity.
        if (y == 0) {
            if (x == 0)
                throw ScriptError(QStringLiteral("EInvalidOp"),
                                  QStringLiteral("Ungültige Gleitkommaoperation"));
            zeroDivide();
        }
        return Value::real(x / y);
    }
    if (ka == Kind::Integer && kb == Kind::Integer) {
        const qint64 x = a.rawInt(), y = b.rawInt();
        qint64 r = 0;
        switch (op) {
        case BinOp::Add:
            // Calculated unsigned because signed overflow is undefined: the largest integer plus 1
            // wraps to the smallest.
            r = qint64(quint64(x) + quint64(y));
            break;
        case BinOp::Sub:
            r = qint64(quint64(x) - quint64(y));
            break;
        case BinOp::Mul:
            r = qint64(quint64(x) * quint64(y));
            break;
        default:
            break;
        }
        return Value::integer(r);
    }
    const bool curA = ka == Kind::Currency, curB = kb == Kind::Currency;
    // Holds for Currency with Currency or Integer. Currency with Double or Date goes on to the
    // double calculation below.
    if ((curA || curB) && (curA || ka == Kind::Integer) && (curB || kb == Kind::Integer)) {
        // The conversions stand inside the try as well, so an Integer too large for Currency is
        // reported as EOverflow too.
        try {
            const Currency x = a.toCurrency(), y = b.toCurrency();
            switch (op) {
            case BinOp::Add:
                return Value::currency(x + y);
            case BinOp::Sub:
                return Value::currency(x - y);
            case BinOp::Mul:
                return Value::currency(x * y);
            default:
                break;
            }
        } catch (const ECurrencyError& e) {
            throw ScriptError(QStringLiteral("EOverflow"), e.message());
        }
    }
    const double x = a.toDouble(), y = b.toDouble();
    double r = 0;
    switch (op) {
    case BinOp::Add:
        r = x + y;
        break;
    case BinOp::Sub:
        r = x - y;
        break;
    case BinOp::Mul:
        r = x * y;
        break;
    default:
        break;
    }
    // a date moved by a number of days stays a date; the distance of two dates is a number
    if ((ka == Kind::Date) != (kb == Kind::Date) &&
        (op == BinOp::Add || (op == BinOp::Sub && ka == Kind::Date)))
        return Value::date(r);
    // The distance of two dates ends here, and so does a number minus a date.
    return Value::real(r);
}

} // namespace

int CompareForOrder(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const Kind ka = a.kind(), kb = b.kind();
    // Two texts compare by character code and case, not as numbers: "10" comes before "9".
    if (ka == Kind::String && kb == Kind::String) return a.rawString().compare(b.rawString());
    if (ka == Kind::String || kb == Kind::String) {
        const Value& other = ka == Kind::String ? b : a;
        // A text meets Empty as an empty text. A text meeting a number passes on to the last
        // lines: "10" against 9 gives 1, and a text that is no number raises EVariantError.
        if (other.kind() == Kind::Empty) {
            const int c = (ka == Kind::String ? a.rawString() : QString())
                              .compare(kb == Kind::String ? b.rawString() : QString());
            return c;
        }
    }
    if (ka == Kind::Boolean && kb == Kind::Boolean) return int(a.rawBool()) - int(b.rawBool());
    if (ka == Kind::Integer && kb == Kind::Integer)
        return a.rawInt() < b.rawInt() ? -1 : (a.rawInt() > b.rawInt() ? 1 : 0);
    if (ka == Kind::Object || kb == Kind::Object || ka == Kind::Array || kb == Kind::Array) {
        // Arrays and objects have identity but no order: the same one gives 0, two different ones
        // raise EVariantError.
        if (ka == kb && a.heap() == b.heap()) return 0;
        if (ka == Kind::Object && kb == Kind::Object && a.rawObject()->ptr == b.rawObject()->ptr) return 0;
        if ((ka == Kind::Object && kb == Kind::Empty) || (kb == Kind::Object && ka == Kind::Empty)) return 1;
        opTypeError(a, b);
    }
    if (ka == Kind::Currency && (kb == Kind::Currency || kb == Kind::Integer)) {
        const Currency x = a.toCurrency(), y = b.toCurrency();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (kb == Kind::Currency && ka == Kind::Integer) {
        const Currency x = a.toCurrency(), y = b.toCurrency();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = numericOperand(a).toDouble(), y = numericOperand(b).toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Compares objects by the pointer they hold, with Empty standing for a null pointer, so that
// testing two different objects gives False where CompareForOrder would raise. An object against a
// number or text still raises there.
bool ValuesEqual(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.kind() == Kind::Object || b.kind() == Kind::Object) {
        const void* pa = a.kind() == Kind::Object ? a.rawObject()->ptr : nullptr;
        const void* pb = b.kind() == Kind::Object ? b.rawObject()->ptr : nullptr;
        if ((a.kind() == Kind::Object || a.isEmpty()) && (b.kind() == Kind::Object || b.isEmpty()))
            return pa == pb;
    }
    return CompareForOrder(a, b) == 0;
}

Value Binary(BinOp op, const Value& a, const Value& b)
{
    switch (op) {
    case BinOp::Eq:
        return Value::boolean(ValuesEqual(a, b));
    case BinOp::Ne:
        return Value::boolean(!ValuesEqual(a, b));
    case BinOp::Lt:
        return Value::boolean(CompareForOrder(a, b) < 0);
    case BinOp::Le:
        return Value::boolean(CompareForOrder(a, b) <= 0);
    case BinOp::Gt:
        return Value::boolean(CompareForOrder(a, b) > 0);
    case BinOp::Ge:
        return Value::boolean(CompareForOrder(a, b) >= 0);
    default:
        break;
    }
    // Has to come after the comparisons, which answer with a Boolean even for Null. From here on
    // Null wins, so Null and False is Null.
    if (a.isNull() || b.isNull()) return Value::null();
    // Two Booleans give a Boolean. A Boolean with a number goes to arithmetic and is combined bit
    // by bit.
    if (op == BinOp::And || op == BinOp::Or || op == BinOp::Xor) {
        if (a.kind() == Kind::Boolean && b.kind() == Kind::Boolean) {
            const bool x = a.rawBool(), y = b.rawBool();
            return Value::boolean(op == BinOp::And ? (x && y) : op == BinOp::Or ? (x || y) : (x != y));
        }
    }
    // Texts join, a text with a number adds: "2" + "3" is "23", but "2" + 3 is 5. Two Empty values
    // are left to arithmetic and give 0.
    if (op == BinOp::Add && (a.kind() == Kind::String || a.isEmpty()) &&
        (b.kind() == Kind::String || b.isEmpty()) && !(a.isEmpty() && b.isEmpty()))
        return Value::string(a.rawString() + b.rawString());
    return arithmetic(op, a, b);
}

Value Negate(const Value& a)
{
    switch (a.kind()) {
    case Kind::Null:
        return a;
    case Kind::Integer:
        // Subtracted unsigned, so the smallest integer gives itself instead of an undefined
        // overflow.
        return Value::integer(qint64(0 - quint64(a.rawInt())));
    case Kind::Double:
        return Value::real(-a.rawDouble());
    case Kind::Date:
        return Value::date(-a.rawDouble());
    case Kind::Currency:
        return Value::currency(-a.rawCurrency());
    default:
        // Texts, Booleans and Empty are converted by arithmetic: "3" becomes -3 and True becomes
        // 1.
        return arithmetic(BinOp::Sub, Value::integer(0), a);
    }
}

Value LogicalNot(const Value& a)
{
    switch (a.kind()) {
    case Kind::Null:
        return a;
    case Kind::Boolean:
        return Value::boolean(!a.rawBool());
    default:
        // Anything but Null and Boolean is inverted bit by bit: not 5 is -6.
        return Value::integer(~numericOperand(a).toInt());
    }
}

} // namespace script
