#pragma once

#include "platform/script/Host.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QObject;

namespace script {

struct ProgramData;
struct InstanceData;

// Where and why a text did not compile. Positions are 1-based; the unit is always empty, since the
// language has no units.
struct CompileError
{
    QString message;
    int line = 0;
    int column = 0;
    QString unit;
    // "(line,column) message", as the command-line runner prints it.
    QString toString() const;
};

struct CompileOptions
{
    // Names the compiler does not know become questions to the instance's variable resolver at run
    // time (report scripts read "opt_..." and "ausw_..." values this way) instead of compile errors.
    bool unknownNamesToResolver = false;
    // Functions of the host that the script calls by name (lower case): a call goes to the instance's
    // function fallback at run time, as calls in expressions do, instead of being a compile error.
    QSet<QString> fallbackFunctions;
};

struct RoutineInfo
{
    QString name;
    QString declaration;
    bool isFunction = false;
    int parameterCount = 0;
    int line = 0;
};

struct VariableInfo
{
    QString name;
    QString typeName;
    bool isConstant = false;
};

struct ClassInfo
{
    QString name;
    QString ancestor;
};

// A compiled script: every name resolved, every variable given its slot. Immutable, so one program
// can serve many owners; each owner runs it through its own Instance.
class Program
{
public:
    // Null (and the error filled) when the text does not compile.
    static std::shared_ptr<const Program> compile(const QString& text,
                                                  std::shared_ptr<const Environment> environment,
                                                  CompileError* error = nullptr,
                                                  const CompileOptions& options = {});
    ~Program();

    const Environment& environment() const;
    // For the editor's tree: the script's own routines and the host's functions, the classes it can
    // use, the type names the language knows and the script's global variables and constants.
    QList<RoutineInfo> functions() const;
    QList<RoutineInfo> hostFunctions() const;
    QList<ClassInfo> classes() const;
    QStringList types() const;
    QList<VariableInfo> variables() const;
    bool hasRoutine(const QString& name) const;

    const ProgramData& data() const { return *m_data; }

private:
    Program();
    std::unique_ptr<ProgramData> m_data;
};

// An error that ended a run: the exception class, its message and the line it was raised on.
struct RuntimeError
{
    QString className;
    QString message;
    int line = 0;
    bool isError() const { return !className.isEmpty(); }
};

// One owner's run of a program: its global variables and the objects bound to the names the
// environment declared. Calls never raise: an error ends in Null and is kept in lastError().
class Instance
{
public:
    // Answers a name the compiler did not know; false when the name is unknown here too.
    using VariableResolver = std::function<bool(const QString& name, QVariant* value)>;
    // Answers a call of a function the script does not know, with the evaluated arguments.
    using FunctionFallback =
        std::function<bool(const QString& name, const QVariantList& args, QVariant* result)>;
    // The same with the arguments' source texts, always three, padded with empty texts (the older
    // template generation passes expressions it evaluates itself).
    using FunctionTextFallback =
        std::function<bool(const QString& name, const QStringList& argumentTexts, QVariant* result)>;

    explicit Instance(std::shared_ptr<const Program> program);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    const Program& program() const { return *m_program; }

    // Binds this instance's object to a name the environment declared; false for an unknown name.
    bool setObject(const QString& name, QObject* object);
    bool setObject(const QString& name, void* object, const QString& className);

    void setVariableResolver(VariableResolver resolver);
    void setFunctionFallback(FunctionFallback fallback);
    void setFunctionTextFallback(FunctionTextFallback fallback);

    // Calls a routine by name. Null when the routine is missing (a plain look-up), when the number
    // of arguments differs from its parameter count, when it raises, and when a function leaves its
    // Result unassigned.
    QVariant call(const QString& name, const QVariantList& args = {});
    // The same, writing the values of the routine's var parameters back into args.
    QVariant callWithWriteBack(const QString& name, QVariantList& args);
    // Runs the main block; false when it raised (see lastError()).
    bool execute();
    // Evaluates one expression in the context of the program (report texts "[...]"): the program's
    // globals, routines and objects, the resolver for unknown names, the fallbacks for unknown
    // functions, and field references DataSet."FIELD". Null and ok = false on an error.
    QVariant evaluate(const QString& expression, bool* ok = nullptr);

    QVariant variable(const QString& name) const;
    bool setVariable(const QString& name, const QVariant& value);

    RuntimeError lastError() const;

    InstanceData& data() { return *m_data; }

private:
    std::shared_ptr<const Program> m_program;
    std::unique_ptr<InstanceData> m_data;
};

} // namespace script
