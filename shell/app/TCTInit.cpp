/*
 * Runs a program's start-up in two phases, modules first and windows second, and owns what they
 * hand to Own(). Start() fixes the order, while derived containers supply the steps and may create
 * objects by class name through the registry of factories. The constructor of TCTBasis sets the
 * configuration name, formats and readers, so they are in place before Start() creates the first
 * module.
 */
#include "shell/app/TCTInit.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/FormatSettings.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/ipc/NamedMutex.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TDMDBRuvexa.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/ClassRegistry.h"

#include <memory>

using StartupRegistry = ClassRegistry<TStartupFactory>;

void RegisterStartupClass(const QString& className, TStartupFactory factory)
{
    StartupRegistry::Register(className, std::move(factory));
}

void UnregisterStartupClass(const QString& className)
{
    StartupRegistry::Unregister(className);
}

QObject* CreateStartupClass(const QString& className, QObject* owner)
{
    // Held by value, so the factory stays intact even if it changes the registry while it runs.
    const TStartupFactory factory = StartupRegistry::Find(className);
    return factory ? factory(owner) : nullptr;
}

TCTInit::TCTInit(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("CTInit"));
}

TCTInit::~TCTInit()
{
    // Newest first, because later objects may use earlier ones. An object already destroyed
    // elsewhere has left a null QPointer, and deleting null does nothing.
    for (qsizetype i = m_components.size() - 1; i >= 0; --i)
        delete m_components[i].data();
}

void TCTInit::Free(QObject* object)
{
    // The entry has to go first: once the object is deleted its QPointer is null and would no
    // longer match.
    m_components.removeAll(object);
    delete object;
}

void TCTInit::Start()
{
    if (!CanStart()) return;
    const QString mutexName = GetMutexName();
    // A container without a mutex name has no module phase: CreateModules() is not called.
    if (mutexName.isEmpty()) {
        if (CanCreateForms()) {
            m_formsPhase = true;
            CreateForms();
        }
        return;
    }
    {
        const auto mutex = std::make_unique<NamedMutex>(NamedMutex::ofInstallation(mutexName));
        if (!mutex->isHeld()) {
            // Neither phase runs in this case; MutexWasHeld() tells the caller why nothing was
            // created.
            m_mutexHeld = true;
            return;
        }
        // The mutex goes when this block ends, also when a module fails: it guards the module phase only.
        CreateModules();
    }
    // Outside the block, so another program can begin its module phase while this one builds its
    // windows.
    if (CanCreateForms()) {
        m_formsPhase = true;
        CreateForms();
    }
}

namespace {

// One list for the process: the container constructed last determines it.
QStringList& containerArguments()
{
    static QStringList arguments;
    return arguments;
}

} // namespace

QStringList TCTBasis::ProgramArguments()
{
    return containerArguments().isEmpty() ? QCoreApplication::arguments() : containerArguments();
}

TCTBasis::TCTBasis(QObject* owner, const QStringList& arguments) : TCTInit(owner)
{
    setObjectName(QStringLiteral("CTBasis"));
    containerArguments() = arguments;
    ReadConfigName(arguments);
    SetFormatSettings();
    ConnectFoundationReaders();
}

void TCTBasis::ConnectFoundationReaders()
{
    // The foundation's text routines read options, the federal state and the documents folder
    // through readers, because those live in this higher layer.
    SetOptionTextReader(GetOptionStr);
    SetTimeFormatRebuilder(RebuildZeitFormat);
    SetFederalStateReader(GetConfiguredLand);
    SetDocumentFolderReader([] { return GetAppPath(apDoc); });
}

void TCTBasis::ReadConfigName(const QStringList& arguments)
{
    // The arguments "prog" and " Test " give the name "Test"; with the program name alone,
    // SetConfigName() is not called.
    if (arguments.size() > 1) SetConfigName(arguments.at(1).trimmed());
}

void TCTBasis::SetFormatSettings()
{
    SetGermanFormatSettings();
}

void TCTBasis::CreateModules()
{
    Own(new TMMRuvexa(this));
    Own(CreateStartupClass(QStringLiteral("TDMErrorHandling"), this));
    auto* connection = Own(new TDMDBRuvexa(this));
    // Called after Own(), so the container still frees the module if this step throws.
    connection->AfterConstruction();
}

bool TCTBasis::CanCreateForms()
{
    return TDMDBConnect::Global() && TDMDBConnect::Global()->Connected();
}
