/*
 * Ties a window class name to a function that creates the explorer form for a given owner.
 */
#include "appliances/explorer/ExplorerClasses.h"

#include "appliances/explorer/FormAnlagenExplorer.h"
#include "shell/interfaces/WindowFactory.h"

void RegisterApplianceExplorerClasses()
{
    RegisterWindowClass(QStringLiteral("TFOAnlagenExplorer"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOAnlagenExplorer>(owner);
    });
}
