/*
 * Makes the day-takings window through a creator stored under its class name.
 */
#include "shell/interfaces/ITageslosung.h"

#include "shell/interfaces/ClassRegistry.h"

std::unique_ptr<ITageslosung> CreateTageslosung(QObject* Owner)
{
    const TTageslosungCreator creator = ClassRegistry<TTageslosungCreator>::Find(QStringLiteral("TFOTageslosung"));
    // The unique_ptr deletes the window, so Owner must not outlive-manage it alone; test for
    // empty.
    return std::unique_ptr<ITageslosung>(creator ? creator(Owner) : nullptr);
}

void RegisterTageslosung(TTageslosungCreator Creator)
{
    ClassRegistry<TTageslosungCreator>::Register(QStringLiteral("TFOTageslosung"), std::move(Creator));
}
