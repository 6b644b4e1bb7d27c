/*
 * Runs a parsed script by walking its tree: expressions yield a Value, statements yield a Flow
 * that tells the enclosing block, loop or routine whether to go on. Script calls reach RunFrame
 * through ScriptCallExpr or CallRoutine, which fill a frame of slots; RunFrame checks the
 * recursion limits, prepares the slots and runs the body. Ctx carries the state along: the
 * instance with its host callbacks, the current frame, the var references, the call depth and the
 * exception being handled. What a host callback throws is turned into ScriptError by
 * ErrorFromCurrent, because TryExceptStmt catches only that type.
 */
#include "platform/script/Lexer.h"
#include "platform/script/Nodes.h"

#include <QObject>
#include <array>
#include <limits>

namespace script {

namespace {

// Counts nested routine calls, not nested expressions. Spread over 400 calls, the byte budget
// below leaves about 7.8 KB of stack for each; calls that need more on average reach that budget
// first.
constexpr int kMaxCallDepth = 400;
// Deep recursion in a script must end in a script error long before the thread's stack (8 MB on
// Linux, for the main thread and for QThreads alike) runs out.
constexpr std::ptrdiff_t kStackBudget = 3 * 1024 * 1024;

const Environment& envOf(const Ctx& ctx)
{
    return *ctx.inst->program->env;
}

// The data behind a script exception object. ObjectData::ptr holds it untyped and the functions
// below cast it back without a check, so an object whose class inherits from "exception" has to
// carry exactly this type.
struct ExceptionPayload
{
    QString message;
};

} // namespace

void RaiseNotAssignable(const Expr& e)
{
    throw ScriptError(
        QStringLiteral("Exception"),
        QStringLiteral("Dem Ausdruck in Spalte %1 kann nichts zugewiesen werden").arg(e.column));
}

// The default for expressions that are no assignment target. Kinds that can be written, such as
// MemberExpr and IndexExpr, override it; the rest end in a script error naming their column.
void Expr::assign(Ctx&, const Value&) const
{
    RaiseNotAssignable(*this);
}

// --- exceptions

Value MakeException(const Environment& env, const QString& className, const QString& message)
{
    // An unknown class name, or one that does not descend from "exception", falls back to the
    // general class, so an arbitrary name from the caller still gives something a handler for
    // Exception can match.
    const HostClass* cls = env.findClass(className);
    if (!cls || !cls->inheritsFrom(QStringLiteral("exception")))
        cls = env.findClass(QStringLiteral("Exception"));
    auto payload = std::make_shared<ExceptionPayload>();
    payload->message = message;
    auto od = std::make_shared<ObjectData>();
    // ptr is the plain address used for access, owned shares the ownership: the payload lives as
    // long as the ObjectData does, and ptr stays valid for that time.
    od->ptr = payload.get();
    od->cls = cls;
    od->owned = payload;
    return Value::object(std::move(od));
}

// Builds the error for a raise and leaves the throwing to the caller, also when the operand is no
// exception object. The object travels along in the error, so a handler gets the very object
// raised, including a message changed since, and not a rebuilt one.
ScriptError ErrorFromException(const Value& object, int line)
{
    if (object.kind() != Kind::Object || !object.rawObject()->cls ||
        !object.rawObject()->cls->inheritsFrom(QStringLiteral("exception")))
        return ScriptError(QStringLiteral("Exception"),
                           QStringLiteral("Nur Exception-Objekte können ausgelöst werden"), line);
    const ObjectData* od = object.rawObject();
    ScriptError e(od->cls->name(), static_cast<ExceptionPayload*>(od->ptr)->message, line);
    e.object = object;
    return e;
}

// Call this only inside a catch block: the bare throw raises the current exception again to sort
// it by type, and without one it would end the process. The first matching clause wins, so the
// specific types stand before std::exception. A ScriptError comes back as it was, with its class,
// line and object.
ScriptError ErrorFromCurrent()
{
    try {
        throw;
    } catch (const ScriptError& e) {
        return e;
    } catch (const data::EDatabaseError& e) {
        return ScriptError(QStringLiteral("EDatabaseError"), e.message());
    } catch (const ECurrencyError& e) {
        return ScriptError(QStringLiteral("EConvertError"), e.message());
    } catch (const std::exception& e) {
        return ScriptError(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
    } catch (...) {
        return ScriptError(QStringLiteral("Exception"), QStringLiteral("Unbekannter Fehler"));
    }
}

// Expects an exception object as MakeException builds it; neither the kind nor the class is
// checked before the cast. The same holds for the setter below, whose change is seen through each
// Value that shares the object.
QString ExceptionMessage(const Value& object)
{
    return static_cast<ExceptionPayload*>(object.rawObject()->ptr)->message;
}

void SetExceptionMessage(const Value& object, const QString& message)
{
    static_cast<ExceptionPayload*>(object.rawObject()->ptr)->message = message;
}

// --- calls

Value RunFrame(Ctx& ctx, const Routine& r, Value* frame, Value** refs)
{
    // The address of a local marks the current stack position. The stack grows downwards, so base
    // minus address is the number of bytes in use. Without a stackBase only the depth limit
    // applies.
    const char probe = 0;
    if (ctx.depth >= kMaxCallDepth || (ctx.stackBase && ctx.stackBase - &probe > kStackBudget))
        throw ScriptError(QStringLiteral("EStackOverflow"),
                          QStringLiteral("Stapelüberlauf: zu tiefe Rekursion"));
    // Parameter i lives in slot i. Only values of another kind than declared are converted, which
    // spares the common case the call to Coerce.
    for (const auto& [slot, type] : r.typedParams)
        if (!HasType(frame[slot].kind(), type)) frame[slot] = Coerce(frame[slot], type);
    // A function that assigns no result returns Null; a procedure has resultSlot below 0 and
    // returns an empty Value.
    if (r.resultSlot >= 0) frame[size_t(r.resultSlot)] = Value::null();
    for (const LocalInit& init : r.inits)
        frame[size_t(init.slot)] = InitialValue(init);
    // The callee gets a context of its own. handling is not copied from the caller, so an
    // exception the caller is handling does not reach a bare raise in here.
    Ctx c;
    c.inst = ctx.inst;
    c.locals = frame;
    c.refs = refs;
    c.depth = ctx.depth + 1;
    c.stackBase = ctx.stackBase;
    // The returned Flow is dropped on purpose: an Exit has travelled up through blocks and loops
    // to this point and ends the routine here, not the caller.
    if (r.body) ExecStmt(*r.body, c);
    return r.resultSlot >= 0 ? std::move(frame[size_t(r.resultSlot)]) : Value();
}

Value CallRoutine(Ctx& ctx, const Routine& r, Value* args, Value** refs)
{
    // For callers that already hold the arguments as values. args and refs are indexed by
    // parameter position; refs is read only at var parameters, and the other entries of args are
    // moved from, so the caller must not use them afterwards.
    ValueBuffer frame(size_t(r.frameSize));
    RefBuffer frameRefs(r.hasVarParams ? r.sig.params.size() : 0);
    for (size_t i = 0; i < r.sig.params.size(); ++i) {
        if (r.sig.params[i].isVar)
            frameRefs[i] = refs[i];
        else
            frame[i] = std::move(args[i]);
    }
    return RunFrame(ctx, r, frame.data(), frameRefs.data());
}

// The arguments are evaluated straight into the callee's frame; a var argument that is no variable
// (an array element) is passed through its parameter's own slot and written back afterwards.
Value ScriptCallExpr::eval(Ctx& ctx) const
{
    const size_t n = args.size();
    ValueBuffer frame(size_t(routine->frameSize));
    RefBuffer refs(routine->hasVarParams ? n : 0);
    // Without var parameters no references and no writing back are needed, so refs stays empty and
    // the result is returned directly.
    if (!routine->hasVarParams) {
        for (size_t i = 0; i < n; ++i)
            frame[i] = args[i]->eval(ctx);
        return RunFrame(ctx, *routine, frame.data(), refs.data());
    }
    bool writeBack = false;
    for (size_t i = 0; i < n; ++i) {
        if (routine->sig.params[i].isVar) {
            Value* p = args[i]->ref(ctx);
            if (!p) {
                frame[i] = args[i]->eval(ctx);
                // The slot in the callee's own frame acts as the variable. For a call with the
                // arguments a[1] and x, both var, refs[0] points to frame[0] and refs[1] to the
                // storage of x; only a[1] has to be assigned after the call.
                p = &frame[i];
                writeBack = true;
            }
            refs[i] = p;
        } else {
            frame[i] = args[i]->eval(ctx);
        }
    }
    Value result = RunFrame(ctx, *routine, frame.data(), refs.data());
    // Reached only when the routine returns normally. If it raises an error, elements passed this
    // way keep their old values, while variables passed by reference keep what was written to them
    // so far.
    if (writeBack)
        for (size_t i = 0; i < n; ++i)
            if (routine->sig.params[i].isVar && refs[i] == &frame[i]) args[i]->assign(ctx, frame[i]);
    return result;
}

Value NativeCallExpr::eval(Ctx& ctx) const
{
    const Environment& env = envOf(ctx);
    const auto& params = native->signature.params;
    // The list serves both ways: the native function reads its arguments from it and leaves new
    // values for var parameters in the same positions.
    QVariantList qargs;
    qargs.reserve(qsizetype(params.size()));
    for (size_t i = 0; i < params.size(); ++i) {
        if (i < args.size()) {
            Value v = args[i]->eval(ctx);
            // Null and empty values skip the conversion, so the function can tell a missing value
            // from a zero or an empty text.
            if (!v.isNull() && !v.isEmpty()) v = Coerce(v, params[i].type);
            qargs.append(Environment::toVariant(v));
        } else {
            qargs.append(QVariant()); // missing trailing arguments arrive as Null
        }
    }
    QVariant result;
    try {
        result = native->fn(qargs);
    } catch (...) {
        throw ErrorFromCurrent();
    }
    // Runs over the arguments actually given, since an omitted trailing one has no expression to
    // assign to. It indexes params by the same i, so there must not be more arguments than
    // parameters.
    for (size_t i = 0; i < args.size(); ++i)
        if (params[i].isVar) args[i]->assign(ctx, env.fromVariant(qargs.at(qsizetype(i))));
    if (!native->signature.isFunction) return Value();
    Value r = env.fromVariant(result);
    if (!r.isNull() && !r.isEmpty()) r = Coerce(r, native->signature.resultType);
    return r;
}

Value BuiltinCallExpr::eval(Ctx& ctx) const
{
    const size_t n = args.size();
    ValueBuffer own(n);
    RefBuffer values(n);
    for (size_t i = 0; i < n; ++i) {
        // read hands out a pointer to a value that already exists and so avoids a copy; null means
        // the argument has to be evaluated, and the result is then kept in own for the duration of
        // the call.
        const Value* p = inPlace[i].read(ctx);
        if (!p) {
            own[i] = args[i]->eval(ctx);
            p = &own[i];
        }
        values[i] = const_cast<Value*>(p);
    }
    Value r = builtin->fn(ctx, Args(values.data(), own.data()), int(n));
    // Bit i marks argument i as an output: a mask of 5 (binary 101) assigns arguments 0 and 2. The
    // new value is taken from own[i], even where values[i] pointed to the variable itself.
    if (builtin->varMask)
        for (size_t i = 0; i < n; ++i)
            if ((builtin->varMask >> i) & 1u) args[i]->assign(ctx, own[i]);
    return r;
}

Value FallbackCallExpr::eval(Ctx& ctx) const
{
    QVariant result;
    // This callback comes first and works on the argument texts, so nothing is evaluated if it
    // accepts the call. The list is filled up to three entries, one text becoming that text and
    // two empty ones; longer lists stay as they are.
    if (ctx.inst->textFallback) {
        QStringList padded = texts;
        while (padded.size() < 3)
            padded.append(QString());
        bool handled = false;
        try {
            handled = ctx.inst->textFallback(name, padded, &result);
        } catch (...) {
            throw ErrorFromCurrent();
        }
        if (handled) return envOf(ctx).fromVariant(result);
    }
    // Only now are the arguments evaluated, so their side effects happen once, and not at all when
    // the text callback has handled the call.
    if (ctx.inst->fallback) {
        QVariantList values;
        for (const ExprPtr& a : args)
            values.append(Environment::toVariant(a->eval(ctx)));
        bool handled = false;
        try {
            handled = ctx.inst->fallback(name, values, &result);
        } catch (...) {
            throw ErrorFromCurrent();
        }
        if (handled) return envOf(ctx).fromVariant(result);
    }
    throw ScriptError(QStringLiteral("Exception"), QStringLiteral("Unbekannte Funktion: \"%1\"").arg(name));
}

// --- variables and objects

Value ObjectExpr::eval(Ctx& ctx) const
{
    // an object name declared after this instance was made is simply unbound here
    const Value v = size_t(index) < ctx.inst->objects.size() ? ctx.inst->objects[size_t(index)] : Value();
    if (v.isEmpty())
        throw ScriptError(QStringLiteral("Exception"),
                          QStringLiteral("Dem Namen \"%1\" ist kein Objekt zugeordnet").arg(name));
    return v;
}

Value ResolverExpr::eval(Ctx& ctx) const
{
    // A missing resolver and a resolver that does not know the name end in the same error below.
    if (ctx.inst->resolver) {
        QVariant v;
        bool known = false;
        try {
            known = ctx.inst->resolver(name, &v);
        } catch (...) {
            throw ErrorFromCurrent();
        }
        if (known) return envOf(ctx).fromVariant(v);
    }
    throw ScriptError(QStringLiteral("Exception"),
                      QStringLiteral("Unbekannter Bezeichner: \"%1\"").arg(name));
}

Value FieldRefExpr::eval(Ctx& ctx) const
{
    // If the base is an object, this amounts to calling its fieldbyname with the field name and
    // reading value from the result. Without a base, or with one that is no object, the whole
    // reference goes to the host's resolver as a single name.
    if (base) {
        const Value obj = base->eval(ctx);
        if (obj.kind() == Kind::Object) {
            std::vector<Value> args{Value::string(field)};
            const Value f = GetMember(ctx, obj, QStringLiteral("fieldbyname"), QStringLiteral("FieldByName"),
                                      &args, true);
            return GetMember(ctx, f, QStringLiteral("value"), QStringLiteral("Value"), nullptr, false);
        }
    }
    ResolverExpr r(reference);
    return r.eval(ctx);
}

// --- operators

Value UnaryExpr::eval(Ctx& ctx) const
{
    const Value v = operand->eval(ctx);
    switch (op) {
    case Neg:
        return Negate(v);
    case Not:
        return LogicalNot(v);
    case Plus:
        return v;
    }
    return v;
}

namespace {

// An operator on two evaluated operands, as Binary computes it, with the common pairs directly.
// ownLeft is the left operand when the caller gives it up: a text then grows in place.
Q_ALWAYS_INLINE Value ApplyBinary(BinOp op, const Value& l, const Value& r, Value* ownLeft)
{
    // The common pairs directly, with the results Binary gives them; everything else (and every error)
    // goes through Binary.
    const Kind kl = l.kind(), kr = r.kind();
    if (kl == Kind::Integer && kr == Kind::Integer) {
        const qint64 x = l.rawInt(), y = r.rawInt();
        switch (op) {
        case BinOp::Add:
            // Signed overflow is undefined in C++, so the sum is formed unsigned and wraps:
            // 9223372036854775807 + 1 gives -9223372036854775808. Sub and Mul do the same.
            return Value::integer(qint64(quint64(x) + quint64(y)));
        case BinOp::Sub:
            return Value::integer(qint64(quint64(x) - quint64(y)));
        case BinOp::Mul:
            return Value::integer(qint64(quint64(x) * quint64(y)));
        case BinOp::IntDiv:
            // A zero divisor leaves the switch and reaches Binary at the end, which decides on the
            // error.
            if (y == 0) break;
            // The quotient 9223372036854775808 does not fit into qint64 and the division would
            // trap on common processors; the result wraps to x itself. Mod treats -1 separately
            // for the same reason.
            if (x == std::numeric_limits<qint64>::min() && y == -1) return Value::integer(x);
            return Value::integer(x / y);
        case BinOp::Mod:
            if (y == 0) break;
            if (y == -1) return Value::integer(0);
            return Value::integer(x % y);
        case BinOp::Divide:
            if (y == 0) break;
            // This division gives a real even for two integers: 7 and 2 give 3.5, while IntDiv
            // gives 3.
            return Value::real(double(x) / double(y));
        case BinOp::Eq:
            return Value::boolean(x == y);
        case BinOp::Ne:
            return Value::boolean(x != y);
        case BinOp::Lt:
            return Value::boolean(x < y);
        case BinOp::Le:
            return Value::boolean(x <= y);
        case BinOp::Gt:
            return Value::boolean(x > y);
        case BinOp::Ge:
            return Value::boolean(x >= y);
        default:
            break;
        }
    } else if ((kl == Kind::Double || kl == Kind::Integer) && (kr == Kind::Double || kr == Kind::Integer)) {
        // In a mixed pair the integer becomes a double, which is exact only up to 2^53:
        // 9007199254740993 and 9007199254740992.0 compare as equal.
        const double x = kl == Kind::Integer ? double(l.rawInt()) : l.rawDouble();
        const double y = kr == Kind::Integer ? double(r.rawInt()) : r.rawDouble();
        // ordered as CompareForOrder orders numbers
        const int c = x < y ? -1 : (x > y ? 1 : 0);
        // All six comparisons go by c, which is 0 when neither side is greater, so NaN counts as
        // equal to any number. IntDiv and Mod are not computed on doubles here and go on to
        // Binary.
        switch (op) {
        case BinOp::Add:
            return Value::real(x + y);
        case BinOp::Sub:
            return Value::real(x - y);
        case BinOp::Mul:
            return Value::real(x * y);
        case BinOp::Divide:
            if (y == 0) break;
            return Value::real(x / y);
        case BinOp::Eq:
            return Value::boolean(c == 0);
        case BinOp::Ne:
            return Value::boolean(c != 0);
        case BinOp::Lt:
            return Value::boolean(c < 0);
        case BinOp::Le:
            return Value::boolean(c <= 0);
        case BinOp::Gt:
            return Value::boolean(c > 0);
        case BinOp::Ge:
            return Value::boolean(c >= 0);
        default:
            break;
        }
    } else if (op == BinOp::Add && kl == Kind::String && kr == Kind::String) {
        if (ownLeft) {
            // the left operand is this evaluation's own value: a text no one else holds grows in
            // place, a shared one is copied first
            ownLeft->rawStringRef().append(r.rawString());
            return std::move(*ownLeft);
        }
        // QString distinguishes a null text from an empty one. Two empty operands therefore go
        // through its own +, since reserving a buffer could change which of the two comes out.
        if (l.rawString().isEmpty() && r.rawString().isEmpty())
            return Value::string(l.rawString() + r.rawString());
        QString joined;
        joined.reserve(l.rawString().size() + r.rawString().size());
        joined.append(l.rawString()).append(r.rawString());
        return Value::string(std::move(joined));
    }
    return Binary(op, l, r);
}

// Joins texts into one new text of their whole length.
Value joinTexts(Value* const* texts, size_t n)
{
    // Needs at least one text, and each entry must be of kind String. The lengths are added up
    // first so that one allocation suffices: "ab", "" and "cde" give 5, and the copying moves out
    // by 2, 0 and 3.
    qsizetype total = 0;
    for (size_t i = 0; i < n; ++i)
        total += texts[i]->rawString().size();
    if (total == 0) {
        // empty texts join as "+" joins them
        QString r = texts[0]->rawString();
        for (size_t i = 1; i < n; ++i)
            r += texts[i]->rawString();
        return Value::string(std::move(r));
    }
    QString r(total, Qt::Uninitialized);
    QChar* out = r.data();
    for (size_t i = 0; i < n; ++i) {
        const QString& t = texts[i]->rawString();
        out = std::copy(t.constData(), t.constData() + t.size(), out);
    }
    return Value::string(std::move(r));
}

} // namespace

Value BinaryExpr::eval(Ctx& ctx) const
{
    if (op == BinOp::And || op == BinOp::Or) {
        const Value l = left->eval(ctx);
        if (l.kind() == Kind::Boolean) {
            // Booleans short-circuit
            if (op == BinOp::And && !l.rawBool()) return l;
            if (op == BinOp::Or && l.rawBool()) return l;
            const Value r = right->eval(ctx);
            // If the left side did not decide, the right one is the result: true and r is r, false
            // or r is r.
            if (r.kind() == Kind::Boolean) return r;
            return Binary(op, l, r);
        }
        // A left operand that is no Boolean, Null included, does not short-circuit; the right side
        // is evaluated in any case and Binary applies the rules.
        return Binary(op, l, right->eval(ctx));
    }
    const Value* lp = inLeft.read(ctx);
    Value ownLeft = lp ? Value() : left->eval(ctx);
    if (!lp) lp = &ownLeft;
    // read after the left operand ran, as an evaluation would read it
    const Value* rp = inRight.read(ctx);
    const Value ownRight = rp ? Value() : right->eval(ctx);
    if (!rp) rp = &ownRight;
    // The left operand may grow in place only if it is the temporary of this evaluation. Were a
    // value read in place passed as ownLeft, a + b would change the variable a.
    return ApplyBinary(op, *lp, *rp, lp == &ownLeft ? &ownLeft : nullptr);
}

Value ConcatExpr::eval(Ctx& ctx) const
{
    const size_t n = operands.size();
    ValueBuffer own(n);
    RefBuffer values(n);
    size_t k = 0;
    const Value* stop = nullptr; // the first operand that is no text
    for (; k < n; ++k) {
        const Value* p = inPlace[k].read(ctx);
        if (!p) {
            own[k] = operands[k]->eval(ctx);
            p = &own[k];
        }
        values[k] = const_cast<Value*>(p);
        // Evaluation halts here, so that the operands after k run only once their turn comes. For
        // 'a' + 'b' + 5 + 'c', k is 2: 'ab' is joined in one go, then 5 and 'c' are added one
        // after the other.
        if (p->kind() != Kind::String) {
            stop = p;
            break;
        }
    }
    if (!stop) return joinTexts(values.data(), n);
    // operand k is no text: the texts before it are one operand, then each addition as the chain makes it
    Value acc;
    if (k == 0) {
        acc = *stop;
    } else {
        acc = joinTexts(values.data(), k);
        acc = ApplyBinary(BinOp::Add, acc, *stop, &acc);
    }
    for (size_t j = k + 1; j < n; ++j) {
        const Value r = operands[j]->eval(ctx);
        acc = ApplyBinary(BinOp::Add, acc, r, &acc);
    }
    return acc;
}

Value SetExpr::eval(Ctx& ctx) const
{
    auto a = std::make_shared<ArrayData>();
    for (const SetElement& el : elements) {
        if (el.high) {
            const qint64 lo = el.low->eval(ctx).toInt(), hi = el.high->eval(ctx).toInt();
            // Limits each range, not the whole set: 0..65536 still passes with 65537 items. If the
            // upper bound is below the lower one, the range adds nothing.
            if (hi - lo > 65536)
                throw ScriptError(QStringLiteral("ERangeError"), QStringLiteral("Bereich zu groß"));
            for (qint64 i = lo; i <= hi; ++i)
                a->items.push_back(Value::integer(i));
        } else {
            a->items.push_back(el.low->eval(ctx));
        }
    }
    return Value::array(std::move(a));
}

namespace {

bool inRange(const Value& v, const Value& lo, const Value& hi)
{
    return CompareForOrder(v, lo) >= 0 && CompareForOrder(v, hi) <= 0;
}

} // namespace

// Tests against the elements without building the array, so the size limit of eval does not apply.
// Ranges are compared by order and not enumerated: 2.5 lies in 1..3. Elements after the first
// match are not evaluated.
bool SetExpr::contains(Ctx& ctx, const Value& v) const
{
    for (const SetElement& el : elements) {
        if (el.high) {
            if (inRange(v, el.low->eval(ctx), el.high->eval(ctx))) return true;
        } else if (ValuesEqual(v, el.low->eval(ctx))) {
            return true;
        }
    }
    return false;
}

Value InExpr::eval(Ctx& ctx) const
{
    const Value v = value->eval(ctx);
    // Null is in no set, and the elements are not even evaluated.
    if (v.isNull()) return Value::boolean(false);
    return Value::boolean(set->contains(ctx, v));
}

// --- members and indexing

Value MemberExpr::eval(Ctx& ctx) const
{
    const Value obj = base->eval(ctx);
    if (!hasParens) return GetMember(ctx, obj, lower, name, nullptr, false);
    std::vector<Value> vals;
    vals.reserve(args.size());
    for (const ExprPtr& a : args)
        vals.push_back(a->eval(ctx));
    // GetMember marks the arguments the member has changed. Only those are assigned back, and only
    // to expressions that can take a value, so a literal in such a place is skipped.
    std::vector<char> written(vals.size(), 0);
    Value r = GetMember(ctx, obj, lower, name, &vals, true, &written);
    for (size_t i = 0; i < args.size(); ++i)
        if (written[i] && args[i]->assignable()) args[i]->assign(ctx, vals[i]);
    return r;
}

void MemberExpr::assign(Ctx& ctx, const Value& v) const
{
    SetMember(ctx, base->eval(ctx), lower, name, v);
}

namespace {

[[noreturn]] void indexError(qint64 i)
{
    throw ScriptError(QStringLiteral("ERangeError"),
                      QStringLiteral("Index außerhalb des gültigen Bereichs: %1").arg(i));
}

Value indexValue(const Value& base, const Value& index)
{
    if (base.kind() == Kind::String) {
        const qint64 i = index.toInt();
        // Characters count from 1, so valid indices run from 1 to the length, and an empty text
        // has none.
        if (i < 1 || i > base.rawString().size()) indexError(i);
        return Value::string(QString(base.rawString().at(qsizetype(i - 1))));
    }
    if (base.kind() == Kind::Array) {
        const ArrayData* a = base.rawArray();
        // Arrays count from their own lower bound: with low 1 and three items, index 3 becomes
        // position 2, and index 4 becomes 3 and is refused. The error adds low again to name the
        // index the script used.
        const qint64 i = index.toInt() - a->low;
        if (i < 0 || i >= qint64(a->items.size())) indexError(i + a->low);
        return a->items[size_t(i)];
    }
    throw ScriptError(QStringLiteral("EVariantError"), QStringLiteral("Der Wert ist kein Array"));
}

} // namespace

Value IndexExpr::eval(Ctx& ctx) const
{
    // A single index after a member may belong to the property itself and not to the value it
    // returns. Only a property marked as indexed is read that way; otherwise the member is read
    // first and its value indexed.
    if (auto* m = dynamic_cast<const MemberExpr*>(base.get()); m && !m->hasParens && indices.size() == 1) {
        const Value obj = m->base->eval(ctx);
        if (obj.kind() == Kind::Object) {
            const HostClass::Property* p =
                obj.rawObject()->cls ? obj.rawObject()->cls->findProperty(m->lower) : nullptr;
            if (p && p->indexed) return GetIndexed(ctx, obj, m->lower, m->name, indices[0]->eval(ctx));
        }
    }
    Value v = base->eval(ctx);
    for (const ExprPtr& ix : indices)
        v = indexValue(v, ix->eval(ctx));
    return v;
}

Value* IndexExpr::ref(Ctx&) const
{
    return nullptr; // elements pass by value-result, so a call cannot keep a pointer into an array it
                    // replaces
}

void IndexExpr::assign(Ctx& ctx, const Value& v) const
{
    // Unlike eval, this does not look up whether the property is indexed: every single-index write
    // to a member of an object goes to SetIndexed.
    if (auto* m = dynamic_cast<const MemberExpr*>(base.get()); m && !m->hasParens && indices.size() == 1) {
        const Value obj = m->base->eval(ctx);
        if (obj.kind() == Kind::Object) {
            SetIndexed(ctx, obj, m->lower, m->name, indices[0]->eval(ctx), v);
            return;
        }
    }
    // evaluate the indices first: a nested index reads the container before it is written
    std::vector<Value> idx;
    for (const ExprPtr& ix : indices)
        idx.push_back(ix->eval(ctx));
    Value* target = base->ref(ctx);
    Value holder;
    // A base without storage of its own, such as another index expression, is copied into holder,
    // changed there and assigned back at the end.
    if (!target) {
        holder = base->eval(ctx);
        target = &holder;
    }
    std::vector<Value*> chain{target};
    // walk down all but the last index (arrays inside arrays)
    Value* cur = target;
    // For two indices this runs once and stops at the inner array; the last index is left for the
    // write. No script code runs from here to the write, so the pointers into the items stay
    // valid.
    for (size_t k = 0; k + 1 < idx.size(); ++k) {
        ArrayData* a = cur->mutableArray();
        if (!a) throw ScriptError(QStringLiteral("EVariantError"), QStringLiteral("Der Wert ist kein Array"));
        const qint64 i = idx[k].toInt() - a->low;
        if (i < 0 || i >= qint64(a->items.size())) indexError(i + a->low);
        cur = &a->items[size_t(i)];
    }
    const Value& last = idx.back();
    // A text takes exactly one character in place of another, so its length stays the same.
    if (cur->kind() == Kind::String) {
        const qint64 i = last.toInt();
        QString& s = cur->rawStringRef();
        if (i < 1 || i > s.size()) indexError(i);
        const QString c = v.toString();
        if (c.size() != 1)
            throw ScriptError(QStringLiteral("EConvertError"), QStringLiteral("Ein Zeichen erwartet"));
        s[qsizetype(i - 1)] = c.at(0);
    } else {
        ArrayData* a = cur->mutableArray();
        if (!a) throw ScriptError(QStringLiteral("EVariantError"), QStringLiteral("Der Wert ist kein Array"));
        const qint64 i = last.toInt() - a->low;
        if (i < 0 || i >= qint64(a->items.size())) indexError(last.toInt());
        a->items[size_t(i)] = v;
    }
    // Only the copy needs this; storage obtained by ref has been changed directly. If the base is
    // an index expression too, its assign repeats the procedure one level further out.
    if (target == &holder) base->assign(ctx, holder);
}

Value NewExceptionExpr::eval(Ctx& ctx) const
{
    QString msg;
    if (fmt)
        msg = DelphiFormat(args[0]->eval(ctx).toString(), args[1]->eval(ctx));
    else
        msg = args[0]->eval(ctx).toString();
    return MakeException(envOf(ctx), className, msg);
}

// --- statements

Flow BlockStmt::exec(Ctx& ctx) const
{
    for (const StmtPtr& s : body) {
        const Flow f = ExecStmt(*s, ctx);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

void AppendStmt::finishWithVariantRules(Ctx& ctx, QString left, Value* const* values, size_t i) const
{
    // On entry values[0] to values[i-1] are texts and values[i] is the first part that is none;
    // later parts are not evaluated yet. Each part thus runs once, and the additions go from left
    // to right as in the written expression.
    Value acc = Value::string(std::move(left));
    for (size_t k = 0; k < i; ++k)
        acc.rawStringRef().append(values[k]->rawString());
    acc = Binary(BinOp::Add, acc, *values[i]);
    for (size_t k = i + 1; k < parts.size(); ++k)
        acc = Binary(BinOp::Add, acc, parts[k]->eval(ctx));
    target->assignMove(ctx, std::move(acc));
}

Flow AppendStmt::appendPure(Ctx& ctx, Value* p) const
{
    const size_t n = parts.size();
    ValueBuffer own(n);
    RefBuffer values(n);
    for (size_t k = 0; k < n; ++k) {
        const Value* v = inPlace[k].read(ctx);
        if (!v) {
            own[k] = parts[k]->eval(ctx);
            v = &own[k];
        }
        values[k] = const_cast<Value*>(v);
        if (v->kind() != Kind::String) {
            // The target has not been touched yet, so its text can still serve as the left
            // operand.
            finishWithVariantRules(ctx, p->rawString(), values.data(), k);
            return Flow::Normal;
        }
    }
    // a part read in place may be the target itself (s + s, or a var parameter naming the same
    // variable): it is read before the target grows
    for (size_t k = 0; k < n; ++k)
        if (values[k] == p) {
            own[k] = *p;
            values[k] = &own[k];
        }
    QString& text = p->rawStringRef();
    for (size_t k = 0; k < n; ++k) {
        const QString& part = values[k]->rawString();
        // one character (a line end, a separator) takes Qt's shorter way
        if (part.size() == 1)
            text.append(part.front());
        else
            text.append(part);
    }
    return Flow::Normal;
}

Flow AppendStmt::exec(Ctx& ctx) const
{
    // The target must be a variable with storage: the pointer is used without a null check.
    Value* p = target->ref(ctx);
    // With a target that holds no text, the statement is an ordinary assignment of the whole
    // expression.
    if (p->kind() != Kind::String) {
        target->assignMove(ctx, value->eval(ctx));
        return Flow::Normal;
    }
    if (partsPure) return appendPure(ctx, p);
    // the left operand is the text as read now; the parts may assign the variable meanwhile
    QString held = p->rawString();
    const size_t n = parts.size();
    ValueBuffer vals(n);
    RefBuffer values(n);
    for (size_t i = 0; i < n; ++i) {
        vals[i] = parts[i]->eval(ctx);
        values[i] = &vals[i];
        if (vals[i].kind() != Kind::String) {
            finishWithVariantRules(ctx, std::move(held), values.data(), i);
            return Flow::Normal;
        }
    }
    // The parts may have run script code, so the storage is looked up again. held keeps the old
    // buffer alive, so an equal address with equal length means the text is unchanged and not that
    // memory was reused.
    p = target->ref(ctx);
    if (p->kind() == Kind::String && p->rawString().constData() == held.constData() &&
        p->rawString().size() == held.size()) {
        // the variable still holds the text read: let go of that reading, so that the variable may be
        // the text's only holder, and append there
        held = QString();
        QString& text = p->rawStringRef();
        for (size_t k = 0; k < n; ++k)
            text.append(vals[k].rawString());
    } else {
        // The variable was changed meanwhile, but the value read first counts: if s is 'a' and a
        // part sets s to 'z' and returns 'b', s ends up as 'ab'.
        for (size_t k = 0; k < n; ++k)
            held.append(vals[k].rawString());
        target->assignMove(ctx, Value::string(std::move(held)));
    }
    return Flow::Normal;
}

namespace {

bool condition(const Expr& e, Ctx& ctx)
{
    const Value v = e.eval(ctx);
    if (v.kind() == Kind::Boolean) return v.rawBool();
    // Null as a condition counts as false and raises no error.
    if (v.isNull()) return false;
    return v.toBool();
}

} // namespace

Flow IfStmt::exec(Ctx& ctx) const
{
    if (condition(*cond, ctx)) return then ? ExecStmt(*then, ctx) : Flow::Normal;
    return otherwise ? ExecStmt(*otherwise, ctx) : Flow::Normal;
}

Flow CaseStmt::exec(Ctx& ctx) const
{
    const Value v = selector->eval(ctx);
    // The selector is evaluated once, the labels one by one up to the first hit. Only that branch
    // runs, and its Flow is passed on, so a Break in it reaches the surrounding loop.
    for (const CaseBranch& b : branches) {
        for (const SetElement& el : b.labels) {
            const bool hit = el.high ? inRange(v, el.low->eval(ctx), el.high->eval(ctx))
                                     : ValuesEqual(v, el.low->eval(ctx));
            if (hit) return b.body ? ExecStmt(*b.body, ctx) : Flow::Normal;
        }
    }
    return otherwise ? ExecStmt(*otherwise, ctx) : Flow::Normal;
}

namespace {

// Ordinal of a loop bound: characters count by their code.
qint64 ordinal(const Value& v, bool* isChar)
{
    // This also applies to digits: the text '7' counts as 55, its character code, while a longer
    // text such as '12' goes through toInt.
    if (v.kind() == Kind::String && v.rawString().size() == 1) {
        *isChar = true;
        return v.rawString().at(0).unicode();
    }
    return v.toInt();
}

} // namespace

Flow ForStmt::exec(Ctx& ctx) const
{
    bool charFrom = false, charTo = false;
    const qint64 a = ordinal(from->eval(ctx), &charFrom);
    const qint64 b = ordinal(to->eval(ctx), &charTo);
    // The variable receives characters only if both bounds are characters: 'a' to 'e' counts from
    // 97 to 101 and stores 'a' to 'e'. With one such bound it receives the numbers.
    const bool chars = charFrom && charTo;
    // Both bounds are evaluated once, before the loop. If the range is empty, the variable keeps
    // its old value.
    if (down ? a < b : a > b) return Flow::Normal;
    const TypeKind type = var->declaredType();
    // a local or global variable: its storage stays where it is while the loop runs
    Value* const counter = var->ref(ctx);
    // i is the real counter and the script variable only a copy written at the start of each pass,
    // so assignments in the body do not alter the number of passes. The end is tested after the
    // body and before the step, as stepping past a bound at the limit of qint64 would overflow.
    for (qint64 i = a;; i += down ? -1 : 1) {
        if (chars)
            var->assign(ctx, Value::string(QString(QChar(char16_t(i)))));
        else
            StoreAs(*counter, Value::integer(i), type);
        if (body) {
            const Flow f = ExecStmt(*body, ctx);
            if (f == Flow::Break) break;
            if (f == Flow::Exit) return f;
        }
        if (i == b) break;
    }
    return Flow::Normal;
}

Flow WhileStmt::exec(Ctx& ctx) const
{
    while (condition(*cond, ctx)) {
        if (!body) continue;
        const Flow f = ExecStmt(*body, ctx);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
    }
    return Flow::Normal;
}

Flow RepeatStmt::exec(Ctx& ctx) const
{
    while (true) {
        Flow f = Flow::Normal;
        for (const StmtPtr& s : body) {
            f = ExecStmt(*s, ctx);
            if (f != Flow::Normal) break;
        }
        // Break and Exit leave without testing the condition. Another Flow has only cut the pass
        // short, and the condition is still tested, ending the loop when it is true.
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        if (condition(*cond, ctx)) break;
    }
    return Flow::Normal;
}

Flow ExitStmt::exec(Ctx& ctx) const
{
    // The value is converted and placed in the result slot, where RunFrame fetches it once Exit
    // has unwound the body. Without a value the slot keeps what was assigned before.
    if (value) ctx.locals[resultSlot] = Coerce(value->eval(ctx), resultType);
    return Flow::Exit;
}

Flow TryExceptStmt::exec(Ctx& ctx) const
{
    try {
        return ExecStmt(*body, ctx);
    } catch (const ScriptError& e) {
        const Environment& env = envOf(ctx);
        Ctx sub = ctx;
        // A bare raise in the handler finds the error through this pointer. It is valid only
        // inside this catch block, so the handlers must run here and not after it. The copied
        // context still shares the locals with ctx.
        sub.handling = &e;
        if (!hasHandlers) return otherwise ? ExecStmt(*otherwise, sub) : Flow::Normal;
        // The class is looked up by name, since an error from a host callback carries no object.
        // An unknown name is treated as Exception, so a general handler still catches it.
        const HostClass* thrown = env.findClass(e.className());
        if (!thrown || !thrown->inheritsFrom(QStringLiteral("exception")))
            thrown = env.findClass(QStringLiteral("Exception"));
        // The first handler that fits wins: one for Exception placed before one for a derived
        // class takes the derived errors as well.
        for (const ExceptHandler& h : handlers) {
            if (!thrown->inheritsFrom(h.className)) continue;
            if (h.slot >= 0)
                ctx.locals[h.slot] = e.object.kind() == Kind::Object
                                         ? e.object
                                         : MakeException(env, e.className(), e.message());
            return h.body ? ExecStmt(*h.body, sub) : Flow::Normal;
        }
        if (otherwise) return ExecStmt(*otherwise, sub);
        // Passes the same error on to the next surrounding try, including its object and line.
        throw;
    }
}

Flow TryFinallyStmt::exec(Ctx& ctx) const
{
    Flow f;
    try {
        f = ExecStmt(*body, ctx);
    } catch (...) {
        // The Flow of the finally part is dropped here, so an Exit in it does not stop the
        // exception. An error raised in it replaces the first one.
        ExecStmt(*finally, ctx);
        throw;
    }
    const Flow g = ExecStmt(*finally, ctx);
    // A Break or Exit in the finally part takes precedence over how the body ended; otherwise an
    // Exit from the body continues after the cleanup.
    return g != Flow::Normal ? g : f;
}

Flow RaiseStmt::exec(Ctx& ctx) const
{
    if (!value) {
        // Throws a copy of the error being handled, so the object and line of the first raise are
        // kept.
        if (ctx.handling) throw *ctx.handling;
        throw ScriptError(QStringLiteral("Exception"), QStringLiteral("\"raise\" ohne Exception"));
    }
    throw ErrorFromException(value->eval(ctx), line);
}

} // namespace script
