#include "appliances/ApplianceWizardClasses.h"

#include "appliances/DatenWZMessung.h"
#include "appliances/WizardMessung.h"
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
