/*
 * Compiles script text into a shared, read-only program and runs it through instances that hold
 * the state of a run. An instance keeps its own globals, bound host objects, hooks, caches and
 * last error, while routines, constants and the environment are read from the program. Host values
 * arrive as QVariant, are converted by the environment, run under a fresh Ctx, and go back as
 * QVariant. Errors raised while a routine or expression runs are caught here and kept for
 * lastError(), so callers read that after a run.
 */
#include "platform/script/Lexer.h"
#include "platform/script/Nodes.h"

namespace script {

QStringList BuiltinNames();

QString CompileError::toString() const
{
    return QStringLiteral("(%1,%2) %3").arg(line).arg(column).arg(message);
}

// --- program

Program::Program() : m_data(std::make_unique<ProgramData>()) {}
// Defined where ProgramData is complete, since unique_ptr needs the full type to delete it.
Program::~Program() = default;

// Returns null on a syntax error, with its position in error when the caller passed one. A null
// environment is replaced by a default-constructed one, so environment() can dereference it
// without a check.
std::shared_ptr<const Program> Program::compile(const QString& text,
                                                std::shared_ptr<const Environment> environment,
                                                CompileError* error, const CompileOptions& options)
{
    // Reset first, so a reused error object holds nothing stale after a successful compile.
    if (error) *error = CompileError();
    if (!environment) environment = std::make_shared<Environment>();
    std::shared_ptr<Program> p(new Program());
    p->m_data->env = std::move(environment);
    p->m_data->options = options;
    try {
        // Fills the program in place. If it throws, the half-built program is dropped with p and
        // never reaches the caller.
        ParseProgram(*p->m_data, text);
    } catch (const SyntaxError& e) {
        if (error) {
            error->message = e.message;
            error->line = e.line;
            error->column = e.column;
        }
        return nullptr;
    }
    return p;
}

const Environment& Program::environment() const
{
    return *m_data->env;
}

QList<RoutineInfo> Program::functions() const
{
    QList<RoutineInfo> list;
    for (const auto& r : m_data->routines)
        list << RoutineInfo{r->sig.name, r->sig.declaration, r->sig.isFunction, int(r->sig.params.size()),
                            r->line};
    return list;
}

QList<RoutineInfo> Program::hostFunctions() const
{
    QList<RoutineInfo> list;
    // Host functions have no place in the script text, so their line is reported as 0.
    for (const NativeDef* d : m_data->env->functions())
        list << RoutineInfo{d->signature.name, d->signature.declaration, d->signature.isFunction,
                            int(d->signature.params.size()), 0};
    return list;
}

QList<ClassInfo> Program::classes() const
{
    QList<ClassInfo> list;
    for (const HostClass* c : m_data->env->classes())
        list << ClassInfo{c->name(), c->ancestorName()};
    return list;
}

QStringList Program::types() const
{
    // A fixed list that depends on neither the script nor the environment.
    return {QStringLiteral("Boolean"),  QStringLiteral("Byte"),     QStringLiteral("Char"),
            QStringLiteral("Currency"), QStringLiteral("Double"),   QStringLiteral("Extended"),
            QStringLiteral("Integer"),  QStringLiteral("Int64"),    QStringLiteral("LongInt"),
            QStringLiteral("Real"),     QStringLiteral("SmallInt"), QStringLiteral("String"),
            QStringLiteral("TColor"),   QStringLiteral("TDate"),    QStringLiteral("TDateTime"),
            QStringLiteral("TTime"),    QStringLiteral("Variant"),  QStringLiteral("Word")};
}

QList<VariableInfo> Program::variables() const
{
    return QList<VariableInfo>(m_data->variableInfo.begin(), m_data->variableInfo.end());
}

bool Program::hasRoutine(const QString& name) const
{
    // Lookup uses the lower-cased name, which makes it case-insensitive.
    return m_data->routineByName.contains(name.toLower());
}

// --- instance

Instance::Instance(std::shared_ptr<const Program> program)
    : m_program(std::move(program)), m_data(std::make_unique<InstanceData>())
{
    const ProgramData& p = m_program->data();
    // A plain pointer is enough because m_program keeps the program alive as long as the instance.
    m_data->program = &p;
    m_data->globals.resize(size_t(p.globalCount));
    // Only slots with a recorded initializer are set; the others keep a default Value.
    for (const LocalInit& init : p.globalInits)
        m_data->globals[size_t(init.slot)] = InitialValue(init);
    m_data->objects.resize(size_t(p.env->objectCount()));
}

Instance::~Instance() = default;

bool Instance::setObject(const QString& name, QObject* object)
{
    const int i = m_program->environment().objectIndex(name.toLower());
    if (i < 0) return false;
    // The table was sized at construction, so an index past its end grows it: index 3 in a table
    // of 3 makes it 4.
    if (size_t(i) >= m_data->objects.size()) m_data->objects.resize(size_t(i) + 1);
    m_data->objects[size_t(i)] = m_program->environment().wrapQObject(object);
    return true;
}

bool Instance::setObject(const QString& name, void* object, const QString& className)
{
    const int i = m_program->environment().objectIndex(name.toLower());
    const HostClass* cls = m_program->environment().findClass(className);
    // Both lookups are checked before anything is stored, so an unknown name or class leaves the
    // earlier binding in place.
    if (i < 0 || !cls) return false;
    if (size_t(i) >= m_data->objects.size()) m_data->objects.resize(size_t(i) + 1);
    m_data->objects[size_t(i)] = Environment::wrapObject(object, cls);
    return true;
}

void Instance::setVariableResolver(VariableResolver resolver)
{
    m_data->resolver = std::move(resolver);
}

void Instance::setFunctionFallback(FunctionFallback fallback)
{
    m_data->fallback = std::move(fallback);
}

void Instance::setFunctionTextFallback(FunctionTextFallback fallback)
{
    m_data->textFallback = std::move(fallback);
}

namespace {

// The error a run ended with, from inside a catch block.
RuntimeError CurrentRuntimeError()
{
    const ScriptError e = ErrorFromCurrent();
    return RuntimeError{e.className(), e.message(), e.line()};
}

// Shared body of call() and callWithWriteBack(). An unknown name or a wrong argument count returns
// an invalid QVariant before lastError is reset; from there on, a raised error is recorded in
// lastError and also gives an invalid QVariant.
QVariant callRoutine(Instance& inst, InstanceData& d, const QString& name, QVariantList& args, bool writeBack)
{
    const ProgramData& p = *d.program;
    // hosts call a fixed set of names per record: remember each spelling, so that the hot path
    // neither folds case nor allocates
    auto cached = d.routineByCallName.constFind(name);
    if (cached == d.routineByCallName.constEnd()) {
        // Bounds the cache by emptying it at 4096 spellings. Unknown names are stored as -1, so
        // repeated misses are cheap too.
        if (d.routineByCallName.size() >= 4096) d.routineByCallName.clear();
        cached = d.routineByCallName.insert(name, p.routineByName.value(name.toLower(), -1));
    }
    if (cached.value() < 0) return {};
    const Routine& r = *p.routines[size_t(cached.value())];
    if (qsizetype(r.sig.params.size()) != args.size()) return {};
    Q_UNUSED(inst);
    const Environment& env = *p.env;
    d.lastError = RuntimeError();
    try {
        const size_t n = size_t(args.size());
        ValueBuffer vals(n);
        for (size_t i = 0; i < n; ++i)
            vals[i] = env.fromVariant(args.at(qsizetype(i)));
        // Stays empty unless the routine has var parameters. Its entries point into vals, so vals
        // must keep its storage until the call and the write-back are done.
        RefBuffer refs(r.hasVarParams ? n : 0);
        for (size_t i = 0; i < n; ++i) {
            const ParamInfo& pi = r.sig.params[i];
            if (pi.isVar) {
                // A null or empty var argument is passed as it is, and anything else is converted
                // to the declared type first.
                if (!vals[i].isNull() && !vals[i].isEmpty()) vals[i] = Coerce(vals[i], pi.type);
                refs[i] = &vals[i];
            } else if (vals[i].isNull() && pi.type != TypeKind::Variant && pi.type != TypeKind::Object) {
                // Null passed to a typed parameter: convert as the language would, which raises
                vals[i] = Coerce(vals[i], pi.type);
            }
        }
        // Only the address of this local matters: it marks the stack position where the run
        // enters, so it must live in this frame for the whole call.
        const char base = 0;
        Ctx ctx;
        ctx.inst = &d;
        ctx.stackBase = &base;
        const Value result = CallRoutine(ctx, r, vals.data(), refs.data());
        // Reached only when the routine returns normally, so an error leaves the caller's list
        // untouched. For parameters (a, var b), only args[1] is replaced.
        if (writeBack)
            for (size_t i = 0; i < n; ++i)
                if (r.sig.params[i].isVar) args[qsizetype(i)] = Environment::toVariant(vals[i]);
        return Environment::toVariant(result);
    } catch (...) {
        d.lastError = CurrentRuntimeError();
    }
    return {};
}

} // namespace

QVariant Instance::call(const QString& name, const QVariantList& args)
{
    // The copy satisfies the non-const parameter; without write-back it is never modified.
    QVariantList copy = args;
    return callRoutine(*this, *m_data, name, copy, false);
}

QVariant Instance::callWithWriteBack(const QString& name, QVariantList& args)
{
    return callRoutine(*this, *m_data, name, args, true);
}

bool Instance::execute()
{
    m_data->lastError = RuntimeError();
    const Routine* main = m_data->program->mainRoutine.get();
    // A script without a main body counts as a successful run.
    if (!main || !main->body) return true;
    try {
        const char base = 0;
        Ctx ctx;
        ctx.inst = m_data.get();
        ctx.stackBase = &base;
        CallRoutine(ctx, *main, nullptr, nullptr);
        return true;
    } catch (...) {
        m_data->lastError = CurrentRuntimeError();
    }
    return false;
}

// ok turns true only after both evaluation and conversion succeed, which tells an empty result
// from a failure.
QVariant Instance::evaluate(const QString& expression, bool* ok)
{
    if (ok) *ok = false;
    m_data->lastError = RuntimeError();
    // Keyed by the exact text, so a change in spacing or case is parsed anew. Texts that fail to
    // parse are not stored and fail again on each call.
    std::shared_ptr<Expr> e = m_data->expressions.value(expression);
    if (!e) {
        try {
            e = ParseExpression(*m_data->program, expression);
        } catch (const SyntaxError& err) {
            m_data->lastError = RuntimeError{QStringLiteral("ESyntaxError"), err.message, err.line};
            return {};
        }
        // report texts repeat per record; a template has a bounded number of them
        if (m_data->expressions.size() < 10000) m_data->expressions.insert(expression, e);
    }
    try {
        const char base = 0;
        Ctx ctx;
        ctx.inst = m_data.get();
        ctx.stackBase = &base;
        const QVariant v = Environment::toVariant(e->eval(ctx));
        if (ok) *ok = true;
        return v;
    } catch (...) {
        m_data->lastError = CurrentRuntimeError();
    }
    return {};
}

QVariant Instance::variable(const QString& name) const
{
    const auto it = m_data->program->globals.constFind(name.toLower());
    if (it == m_data->program->globals.constEnd()) return {};
    // The index refers to a different table for each kind: the instance's globals for a variable,
    // the program's shared constants for a constant. Other symbols give an invalid QVariant.
    if (it->kind == GlobalSymbol::Variable) return Environment::toVariant(m_data->globals[size_t(it->index)]);
    if (it->kind == GlobalSymbol::Constant)
        return Environment::toVariant(m_data->program->constants[size_t(it->index)]);
    return {};
}

bool Instance::setVariable(const QString& name, const QVariant& value)
{
    const auto it = m_data->program->globals.constFind(name.toLower());
    if (it == m_data->program->globals.constEnd() || it->kind != GlobalSymbol::Variable) return false;
    try {
        // Conversion to the declared type finishes before the assignment, so a value that cannot
        // be converted leaves the old one. That failure shows only in the return value, not in
        // lastError.
        m_data->globals[size_t(it->index)] = Coerce(m_program->environment().fromVariant(value), it->type);
    } catch (const ScriptError&) {
        return false;
    }
    return true;
}

RuntimeError Instance::lastError() const
{
    return m_data->lastError;
}

} // namespace script
