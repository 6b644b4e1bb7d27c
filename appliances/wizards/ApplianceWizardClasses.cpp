#include "appliances/wizards/ApplianceWizardClasses.h"

#include "appliances/wizards/DatenWZMessung.h"
#include "appliances/wizards/WizardMessung.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WizardParts.h"

#include <functional>

namespace {
// The report catalogue's wizard creator (its ReportClassRegistry): a wizard without owner, which the
// catalogue frees.
using TApplianceWizardCreator = std::function<TWIZVater*()>;
} // namespace

void RegisterApplianceWizardClasses()
{
    ClassRegistry<TApplianceWizardCreator>::Register(
        QStringLiteral("TWIZMessung"), []() -> TWIZVater* { return TFOVater::CreateForm<TWIZMessung>(); });
    ClassRegistry<TLookupModuleCreator>::Register(QStringLiteral("TDMWZMessung"), [](QObject* owner) -> TDMWZBasis* {
        return CreateDataModule<TDMWZMessung>(owner);
    });
}
