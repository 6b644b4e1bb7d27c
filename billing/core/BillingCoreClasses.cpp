#include "billing/core/BillingCoreClasses.h"

#include "billing/core/DatenBuchung.h"
#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenKontenBasis.h"
#include "billing/core/DatenRechnungErstellen.h"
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
    // The invoice writer that the invoice run and the property's invoices own.
    ClassRegistry<TBillingModuleCreator>::Register(
        QStringLiteral("TDMRechnungErstellen"),
        [](QObject* owner) -> TDMVater* { return CreateDataModule<TDMRechnungErstellen>(owner); });
}
