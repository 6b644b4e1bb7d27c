/*
 * Stores and looks up the form module's creator under one class name, so registration must come
 * before the first creation.
 */
#include "shell/interfaces/IDynForm.h"

#include "shell/interfaces/ClassRegistry.h"

void RegisterDynFormClass(TDynFormCreator Creator)
{
    ClassRegistry<TDynFormCreator>::Register(QStringLiteral("TDMDynForm"), std::move(Creator));
}

IDynForm* CreateDynForm(QObject* Owner)
{
    const TDynFormCreator create = ClassRegistry<TDynFormCreator>::Find(QStringLiteral("TDMDynForm"));
    return create ? create(Owner) : nullptr;
}
