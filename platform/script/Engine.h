#pragma once

// The interpreter's inner parts: the tree the parser builds (names already resolved to slots) and
// the state a run works on. Only the script library's own sources include this header.

#include "platform/script/Script.h"

#include <QHash>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace script {

struct InstanceData;
struct Routine;

// Where the tree is being evaluated: the instance (globals, objects, callbacks) and the frame of the
// routine being run.
struct Ctx
{
    InstanceData* inst = nullptr;
    Value* locals = nullptr;
    Value** refs = nullptr; // var parameters point at the caller's storage
    int depth = 0;
    const char* stackBase = nullptr;       // where the host's call entered, to bound the stack a run uses
    const ScriptError* handling = nullptr; // the exception an except block handles ("raise;")
};

struct Expr
{
    int line = 0;
    int column = 0;
    virtual ~Expr() = default;
    virtual Value eval(Ctx& ctx) const = 0;
    // Storage of an assignable expression (a variable or an array element), else null.
    virtual Value* ref(Ctx&) const { return nullptr; }
    // Whether the parser may let the expression stand on the left of ":=" or as a var argument.
    virtual bool assignable() const { return false; }
    virtual void assign(Ctx& ctx, const Value& v) const;
    // The same with a value the caller gives up (the result of an expression).
    virtual void assignMove(Ctx& ctx, Value&& v) const { assign(ctx, v); }
    // The declared type of an assignable expression.
    virtual TypeKind declaredType() const { return TypeKind::Variant; }
};

using ExprPtr = std::unique_ptr<Expr>;

enum class Flow
{
    Normal,
    Break,
    Continue,
    Exit
};

struct Stmt
{
    int line = 0;
    virtual ~Stmt() = default;
    virtual Flow exec(Ctx& ctx) const = 0;
};

using StmtPtr = std::unique_ptr<Stmt>;

// Runs a statement and gives an error without a line the statement's line.
inline Flow ExecStmt(const Stmt& s, Ctx& ctx)
{
    try {
        return s.exec(ctx);
    } catch (ScriptError& e) {
        e.setLine(s.line);
        throw;
    }
}

struct LocalInit
{
    int slot;
    TypeKind type;
    qint64 arrayLow = 0;
    qint64 arrayCount = -1; // >= 0: a static array of that many elements
};

struct Routine
{
    Signature sig;
    int line = 0;
    int frameSize = 0;
    int resultSlot = -1;
    std::vector<LocalInit> inits; // locals after the parameters
    StmtPtr body;
    bool hasVarParams = false;
    // The value parameters that are converted to their declared type when a call starts.
    std::vector<std::pair<int, TypeKind>> typedParams;
};

struct GlobalSymbol
{
    enum Kind
    {
        Variable,
        Constant,
        Routine
    } kind;
    int index;
    TypeKind type;
};

// The arguments of a built-in routine. A plain variable or constant is read where it is; computed
// values and var arguments are the call's own, and only var arguments are written (through var()).
class Args
{
public:
    Args(const Value* const* values, Value* own) : m_values(values), m_own(own) {}
    const Value& operator[](size_t i) const { return *m_values[i]; }
    Value& var(size_t i) const { return m_own[i]; }

private:
    const Value* const* m_values;
    Value* m_own;
};

using BuiltinFn = Value (*)(Ctx& ctx, Args args, int count);

struct Builtin
{
    const char* name;
    int minArgs;
    int maxArgs;
    unsigned varMask; // bit i: argument i is a var parameter
    BuiltinFn fn;
};

const Builtin* FindBuiltin(const QString& lower);
const QHash<QString, Value>& BuiltinConstants();
Value InitialValue(const LocalInit& init);
QString DelphiFormat(const QString& format, const Value& args);

struct ProgramData
{
    std::shared_ptr<const Environment> env;
    CompileOptions options;
    std::vector<std::unique_ptr<Routine>> routines;
    QHash<QString, GlobalSymbol> globals;
    std::vector<Value> constants;
    std::vector<VariableInfo> variableInfo; // global variables, then constants, in order
    std::vector<LocalInit> globalInits;
    int globalCount = 0;
    QHash<QString, int> routineByName;
    std::unique_ptr<Routine> mainRoutine;
    std::vector<ExprPtr> constantExprs;
};

struct InstanceData
{
    const ProgramData* program = nullptr;
    std::vector<Value> globals;
    std::vector<Value> objects;
    Instance::VariableResolver resolver;
    Instance::FunctionFallback fallback;
    Instance::FunctionTextFallback textFallback;
    RuntimeError lastError;
    QHash<QString, std::shared_ptr<Expr>> expressions; // compiled report expressions by text
    QHash<QString, int> routineByCallName; // names as hosts spell them: routine index or -1
    std::vector<std::unique_ptr<ProgramData>> expressionScopes;
};

// Up to sixteen values live on the C++ stack; more go to the heap. Calls from the host and from
// scripts pass few arguments, and this keeps the per-call path free of allocations. Only the values
// asked for are constructed.
class ValueBuffer
{
public:
    explicit ValueBuffer(size_t n) : m_size(n)
    {
        m_data = n > kInline ? static_cast<Value*>(::operator new(n * sizeof(Value)))
                             : reinterpret_cast<Value*>(m_inline);
        std::uninitialized_default_construct_n(m_data, n);
    }
    ~ValueBuffer()
    {
        std::destroy_n(m_data, m_size);
        if (m_size > kInline) ::operator delete(m_data);
    }
    ValueBuffer(const ValueBuffer&) = delete;
    ValueBuffer& operator=(const ValueBuffer&) = delete;
    Value* data() { return m_data; }
    Value& operator[](size_t i) { return m_data[i]; }

private:
    static constexpr size_t kInline = 16;
    size_t m_size;
    Value* m_data;
    alignas(Value) unsigned char m_inline[kInline * sizeof(Value)];
};

// The storage var parameters point at; every entry a call reads is written first.
class RefBuffer
{
public:
    explicit RefBuffer(size_t n)
    {
        if (n > kInline) m_heap.resize(n);
        m_data = n > kInline ? m_heap.data() : m_inline;
    }
    RefBuffer(const RefBuffer&) = delete;
    RefBuffer& operator=(const RefBuffer&) = delete;
    Value** data() { return m_data; }
    Value*& operator[](size_t i) { return m_data[i]; }

private:
    static constexpr size_t kInline = 16;
    Value** m_data;
    Value* m_inline[kInline];
    std::vector<Value*> m_heap;
};

// Calls a script routine with values already evaluated (host calls). refs may be null.
Value CallRoutine(Ctx& ctx, const Routine& r, Value* args, Value** refs);
// Runs a routine in a frame of r.frameSize values whose first slots hold the arguments as the caller
// evaluated them: converts them to the parameters' types, sets up the locals and runs the body.
Value RunFrame(Ctx& ctx, const Routine& r, Value* frame, Value** refs);

// Exception classes and objects.
Value MakeException(const Environment& env, const QString& className, const QString& message);
ScriptError ErrorFromException(const Value& object, int line);
// Translates any C++ exception escaping a host call into a script error.
ScriptError ErrorFromCurrent();

// Members of host objects.
// A method's var arguments are replaced in args and marked in written.
Value GetMember(Ctx& ctx, const Value& object, const QString& lower, const QString& name,
                std::vector<Value>* args, bool hasParens, std::vector<char>* written = nullptr);
void SetMember(Ctx& ctx, const Value& object, const QString& lower, const QString& name, const Value& v);
Value GetIndexed(Ctx& ctx, const Value& object, const QString& lower, const QString& name,
                 const Value& index);
void SetIndexed(Ctx& ctx, const Value& object, const QString& lower, const QString& name, const Value& index,
                const Value& v);

// The parser; both throw SyntaxError.
void ParseProgram(ProgramData& program, const QString& text);
ExprPtr ParseExpression(const ProgramData& program, const QString& text);

} // namespace script
