/*
 * Binds three class-name strings to factories that build the copy module and two windows on
 * request, under the owner or parent the caller passes in.
 */
#include "admin/tools/AdminToolsClasses.h"

#include "admin/tools/DatenCopyTool.h"
#include "admin/tools/FormBearbTools.h"
#include "admin/tools/FormHistory.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterAdminToolsClasses()
{
    RegisterModuleClass(QStringLiteral("TDMCopyTool"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMCopyTool>(owner);
    });
    // The lambda returns the interface type, so the caller needs IVerlaufFenster and not the form.
    RegisterNeighbour<IVerlaufFenster>(QStringLiteral("TFOHistory"), [](QWidget* parent) -> IVerlaufFenster* {
        return TFOVater::CreateForm<TFOHistory>(parent);
    });
    RegisterNeighbour<IBearbTools>(QStringLiteral("TFOBearbTools"), [](QWidget* parent) -> IBearbTools* {
        return TFOVater::CreateForm<TFOBearbTools>(parent);
    });
}
