#include "inspections/records/IDLGFeuerbeschau.h"

#include "foundation/modules/ClassRegistry.h"

std::unique_ptr<IDLGFeuerbeschau> CreateDLGFeuerbeschau(QWidget* Parent)
{
    const TDLGFeuerbeschauCreator creator =
        ClassRegistry<TDLGFeuerbeschauCreator>::Find(QStringLiteral("TDLGFeuerbeschau"));
    return std::unique_ptr<IDLGFeuerbeschau>(creator ? creator(Parent) : nullptr);
}

void RegisterDLGFeuerbeschau(TDLGFeuerbeschauCreator Creator)
{
    ClassRegistry<TDLGFeuerbeschauCreator>::Register(QStringLiteral("TDLGFeuerbeschau"), std::move(Creator));
}
