/*
 * Turns a script text from a file, the script store or a caller into a program that its owner can
 * run. Setting a text only stores it and discards earlier results; Compile then has the owner
 * register its objects and functions, compiles or adopts a shared program, and binds a fresh
 * instance. Running a routine or the main body needs that compile to have succeeded. Programs may
 * be shared between modules, while instances, objects and host functions stay per module, so each
 * run puts its module on a stack that host calls consult.
 */
#include "reports/engine/TDMFastScript.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TextHelpers.h"
#include "reports/engine/ScriptEnvironment.h"
#include "reports/engine/TFOFastScriptEditor.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <vector>

namespace {

// The modules whose script is running, innermost last: host functions registered by an owner are
// looked up in the module that runs, so a program shared between owners calls each owner's own.
std::vector<TDMFastScript*>& runningModules()
{
    static std::vector<TDMFastScript*> modules;
    return modules;
}

// Keeps a module on the stack for one scope, so the entry is removed even when the script throws.
// A copy would pop a second time, hence the deleted copy operations.
class RunningModule
{
public:
    explicit RunningModule(TDMFastScript* module) { runningModules().push_back(module); }
    ~RunningModule() { runningModules().pop_back(); }
    RunningModule(const RunningModule&) = delete;
    RunningModule& operator=(const RunningModule&) = delete;
};

// A file that cannot be opened yields an empty text, which CreateFromFile still sets, leaving the
// module loaded.
QString readScriptFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return TDMFastScript::DecodeScriptBytes(file.readAll());
}

} // namespace

QString TDMFastScript::DecodeScriptBytes(const QByteArray& data)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    // Windows-1252: Latin-1 with printable characters in 0x80..0x9F (undefined ones stay as they are)
    static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Drops the replacement characters left by the failed UTF-8 attempt before decoding the bytes
    // again from the start.
    text.clear();
    text.reserve(data.size());
    for (const char c : data) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and miss the
        // range test. Byte 0x93 gives index 19 and so 0x201C, while 0xE4 lies outside the table
        // and keeps its value.
        const auto b = static_cast<unsigned char>(c);
        text += (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return text;
}

QString TDMFastScript::ScriptFileFor(const QString& Folder, const QString& Name, const QString& User)
{
    const QDir dir(Folder);
    const QString name = MakeValidFileName(Name);
    const QString perUser = name + MakeValidFileName(User);
    // The marker alone decides: if it exists but the user's own .pas does not, the result is
    // empty, with no fallback to the common script.
    const QString path = QFileInfo::exists(dir.filePath(perUser + QStringLiteral(".skr")))
                             ? dir.filePath(perUser + QStringLiteral(".pas"))
                             : dir.filePath(name + QStringLiteral(".pas"));
    return QFileInfo(path).isFile() ? path : QString();
}

QString TDMFastScript::ScriptFolder()
{
    const QString folder = GetProgramSettingStr(QStringLiteral("SKRIPT"));
    return folder.isEmpty() ? GetAppPath(apScript) : folder;
}

TDMFastScript::TDMFastScript(QObject* Owner, TScriptRegisterEvent OnRegister)
    : QObject(Owner), m_onRegister(std::move(OnRegister))
{
    setObjectName(QStringLiteral("DMFastScript"));
}

TDMFastScript::~TDMFastScript()
{
    delete m_editor;
}

TFOFastScriptEditor* TDMFastScript::Editor() const
{
    return m_editor;
}

TDMFastScript* TDMFastScript::CreateFromFile(QObject* Owner, TScriptRegisterEvent OnRegister,
                                             const QString& Name)
{
    auto* module = new TDMFastScript(Owner, std::move(OnRegister));
    const QString path = ScriptFileFor(ScriptFolder(), Name, GetConfiguredUserName());
    if (!path.isEmpty()) module->SetScriptText(readScriptFile(path));
    module->CreateEditorWhenMaintaining();
    return module;
}

// An empty text from the store leaves the module unloaded, so Compile returns false until a text
// is set.
TDMFastScript* TDMFastScript::CreateFromTable(QObject* Owner, TScriptRegisterEvent OnRegister, int Number)
{
    auto* module = new TDMFastScript(Owner, std::move(OnRegister));
    module->m_tableNumber = Number;
    if (IScriptStore* store = ScriptStore()) {
        const QString text = store->GetScriptText(Number);
        if (!text.isEmpty()) module->SetScriptText(text);
    }
    module->CreateEditorWhenMaintaining();
    return module;
}

TDMFastScript* TDMFastScript::CreateEmpty(QObject* Owner, TScriptRegisterEvent OnRegister)
{
    auto* module = new TDMFastScript(Owner, std::move(OnRegister));
    module->CreateEditorWhenMaintaining();
    return module;
}

void TDMFastScript::CreateEditorWhenMaintaining()
{
    if (!MaintenanceMode() || m_editor) return;
    m_editor = new TFOFastScriptEditor(this);
    m_editor->show();
}

void TDMFastScript::SetScriptLines(const QStringList& Lines)
{
    SetScriptText(Lines.join(u'\n'));
}

// Clearing m_registered makes the next Compile ask the owner again. Names and functions already
// added are kept, and a repeated registration replaces them by name.
void TDMFastScript::SetScriptText(const QString& Text)
{
    m_text = Text;
    m_loaded = true;
    m_registered = false;
    m_compiled = false;
    m_program.reset();
    m_instance.reset();
    if (m_editor) m_editor->ShowScriptText(Text);
}

// Names ignore case: adding "Report" and then "REPORT" keeps the first spelling and the second
// object. An existing instance gets the object at once, but a new name enters the compile
// environment only at the next Compile.
void TDMFastScript::AddObject(const QString& Name, QObject* Object)
{
    if (!m_objectNames.contains(Name, Qt::CaseInsensitive)) m_objectNames << Name;
    m_objects.insert(Name.toLower(), Object);
    if (m_instance) m_instance->setObject(Name, Object);
}

bool TDMFastScript::AddFunction(const QString& Declaration, HostFunction Function)
{
    script::Signature signature;
    if (!script::ParseDeclaration(Declaration, &signature) || !Function) return false;
    for (qsizetype i = 0; i < m_functionDeclarations.size(); ++i) {
        script::Signature known;
        // Removes an earlier declaration of the same function, even if its parameters differ.
        // Stepping back after the removal keeps the element that moved into this slot from being
        // skipped.
        if (script::ParseDeclaration(m_functionDeclarations.at(i), &known) && known.lower == signature.lower)
            m_functionDeclarations.removeAt(i--);
    }
    m_functionDeclarations << Declaration;
    m_functions.insert(signature.lower, std::move(Function));
    return true;
}

void TDMFastScript::Register()
{
    if (!m_loaded || m_registered) return;
    // Set before the callback, so a Compile started from inside it does not call the owner again.
    m_registered = true;
    if (m_onRegister) m_onRegister(*this);
}

std::shared_ptr<script::Environment> TDMFastScript::BuildEnvironment() const
{
    auto environment = MakeScriptEnvironment();
    for (const QString& name : m_objectNames)
        environment->addObject(name);
    for (const QString& declaration : m_functionDeclarations) {
        script::Signature signature;
        script::ParseDeclaration(declaration, &signature);
        const QString lower = signature.lower;
        // The environment may outlive this module inside a shared program: it asks the running module.
        environment->addFunction(declaration, [lower](QVariantList& args) -> QVariant {
            if (runningModules().empty()) return {};
            const HostFunction fn = runningModules().back()->m_functions.value(lower);
            return fn ? fn(args) : QVariant();
        });
    }
    return environment;
}

// Sorting makes the key independent of registration order: objects "Report" and "Data" give
// "data,report" either way. Declarations are compared as written, so a different spelling leads to
// a separate compile.
QString TDMFastScript::RegistrationKey() const
{
    QStringList objects;
    for (const QString& name : m_objectNames)
        objects << name.toLower();
    objects.sort();
    QStringList functions = m_functionDeclarations;
    functions.sort();
    return m_text + QStringLiteral("\n\x01") + objects.join(u',') + QStringLiteral("\n\x01") +
           functions.join(u'\n');
}

void TDMFastScript::BindInstance()
{
    m_instance.reset();
    if (!m_compiled || !m_program) return;
    m_instance = std::make_unique<script::Instance>(m_program);
    // Objects destroyed since registration read as null through QPointer and are not bound.
    for (const QString& name : std::as_const(m_objectNames))
        if (QObject* object = m_objects.value(name.toLower())) m_instance->setObject(name, object);
}

bool TDMFastScript::Compile()
{
    m_compiled = false;
    m_program.reset();
    m_instance.reset();
    if (!m_loaded) return false;
    try {
        // Must come before the key is built, since the owner's callback adds the names and
        // declarations that go into it.
        Register();
        const QString key = RegistrationKey();
        // A matching failure is adopted too, with its error, so the same faulty text is not
        // compiled again. A freshly created shared entry has an empty key and cannot match, as the
        // separators keep a real key from being empty.
        if (m_shared && m_shared->key == key) {
            m_program = m_shared->program;
            m_error = m_shared->error;
            m_compiled = m_shared->compiled;
        } else {
            m_error = {};
            m_program = script::Program::compile(m_text, BuildEnvironment(), &m_error);
            m_compiled = m_program != nullptr;
            // Replaces the shared entry for later modules; those that adopted the former program
            // still hold it through their own pointer.
            if (m_shared) *m_shared = TSharedScriptProgram{key, m_program, m_error, m_compiled};
        }
        BindInstance();
    } catch (const std::exception& e) {
        m_error = {QString::fromUtf8(e.what()), 0, 0, {}};
        m_compiled = false;
    } catch (...) {
        m_compiled = false;
    }
    return m_compiled;
}

// A list is spread into separate arguments, another value becomes a single one, and a null or
// invalid value means none: 5 and a list holding 5 make the same call. A script that throws
// returns an invalid QVariant.
QVariant TDMFastScript::CallFunction(const QString& Name, const QVariant& Params)
{
    if (!IsCompiled() || !m_instance) return {};
    QVariantList args;
    if (Params.typeId() == QMetaType::QVariantList)
        args = Params.toList();
    else if (Params.isValid() && !Params.isNull())
        args << Params;
    try {
        // Must live until the call returns; in nested calls its removal makes the outer module
        // current again.
        RunningModule running(this);
        return m_instance->call(Name, args);
    } catch (...) {
        return {};
    }
}

bool TDMFastScript::HasFunction(const QString& Name) const
{
    return IsCompiled() && m_program && m_program->hasRoutine(Name);
}

// Runs the program's main body on the instance that CallFunction also uses; an exception counts as
// false.
bool TDMFastScript::Execute()
{
    if (!IsCompiled() || !m_instance) return false;
    try {
        RunningModule running(this);
        return m_instance->execute();
    } catch (...) {
        return false;
    }
}
