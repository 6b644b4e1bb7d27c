#include "shell/interfaces/ITageslosung.h"

#include "shell/interfaces/ClassRegistry.h"

namespace {
const QString kName = QStringLiteral("TFOTageslosung");
}

std::unique_ptr<ITageslosung> CreateTageslosung(QObject* Owner)
{
    const TTageslosungCreator creator = ClassRegistry<TTageslosungCreator>::Find(kName);
    return std::unique_ptr<ITageslosung>(creator ? creator(Owner) : nullptr);
}

void RegisterTageslosung(TTageslosungCreator Creator)
{
    ClassRegistry<TTageslosungCreator>::Register(kName, std::move(Creator));
}
