#include "billing/core/BillingCoreClasses.h"

#include "billing/core/DatenBuchung.h"
#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenKontenBasis.h"
#include "foundation/ClassRegistry.h"

#include <QString>

void RegisterBillingCoreClasses()
{
    ClassRegistry<TBillingModuleCreator>::Register(
        QStringLiteral("TDMBuchung"),
        [](QObject* owner) -> TDMVater* { return CreateDataModule<TDMBuchung>(owner); });
    ClassRegistry<TBillingModuleCreator>::Register(
        QStringLiteral("TDMKontenBasis"),
        [](QObject* owner) -> TDMVater* { return CreateDataModule<TDMKontenBasis>(owner); });
    RegisterTDMExecRechnung();
}
