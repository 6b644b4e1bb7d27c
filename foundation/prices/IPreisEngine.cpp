/*
 * Keeps a process-wide table from class name to creator, through which code makes a price engine
 * without knowing its class.
 */
#include "foundation/prices/IPreisEngine.h"

#include <QHash>

namespace {

QHash<QString, TPreisEngineCreator>& preisEngineCreators()
{
    // Built on first use, so a registration during static initialisation already finds it.
    static QHash<QString, TPreisEngineCreator> creators;
    return creators;
}

} // namespace

void RegisterPreisEngine(const QString& className, TPreisEngineCreator creator)
{
    // A second registration under the same name replaces the first.
    if (creator)
        preisEngineCreators().insert(className, std::move(creator));
    else
        preisEngineCreators().remove(className);
}

IPreisEngine* CreatePreisEngine(const QString& className, QObject* owner)
{
    // A copy: a creator may register further classes while it runs.
    const TPreisEngineCreator creator = preisEngineCreators().value(className);
    return creator ? creator(owner) : nullptr;
}

bool IsPreisEngineRegistered(const QString& className)
{
    return preisEngineCreators().contains(className);
}
