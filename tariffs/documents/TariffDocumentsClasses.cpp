#include "tariffs/documents/TariffDocumentsClasses.h"

#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "tariffs/documents/DatenAngebot.h"
#include "tariffs/documents/DatenAuftrag.h"
#include "tariffs/documents/DatenBasisSchema.h"

#include <QString>

void RegisterTariffDocumentsClasses()
{
    RegisterModuleClass(QStringLiteral("TDMSchema"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMSchema>(owner); });
    // The work orders of a property, as its orders tab calls them.
    RegisterModuleClass(QStringLiteral("TDMAuftrag"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMAuftragObjekt>(owner);
    });
    // The offers of a property, as its offers tab calls them; the calendar's offer; the wizards' lookup.
    RegisterModuleClass(QStringLiteral("TDMAngebot"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMAngebotObjekt>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMAngebotKalender"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMAngebotKalender>(owner);
    });
    ClassRegistry<TLookupModuleCreator>::Register(QStringLiteral("TDMWZAngebot"), [](QObject* owner) -> TDMWZBasis* {
        return CreateDataModule<TDMWZAngebot>(owner);
    });
}
