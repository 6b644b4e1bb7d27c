/*
 * Forwards each free function to one ClassRegistry table keyed by TModuleCreator, so callers share
 * its entries without seeing the template.
 */
#include "foundation/modules/ModuleRegistry.h"

#include "foundation/modules/ClassRegistry.h"

namespace {
using ModuleRegistry = ClassRegistry<TModuleCreator>;
}

void RegisterModuleClass(const QString& ClassName, TModuleCreator Creator)
{
    ModuleRegistry::Register(ClassName, std::move(Creator));
}

void UnregisterModuleClass(const QString& ClassName)
{
    ModuleRegistry::Unregister(ClassName);
}

bool IsModuleClassRegistered(const QString& ClassName)
{
    return ModuleRegistry::Contains(ClassName);
}

TDMModuleVater* CreateModuleOfClass(const QString& ClassName, QObject* Owner)
{
    const TModuleCreator creator = ModuleRegistry::Find(ClassName);
    // Calling an empty std::function throws std::bad_function_call, so an unregistered name is
    // tested first.
    return creator ? creator(Owner) : nullptr;
}
