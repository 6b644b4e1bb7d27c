#include "billing/core/BillingCoreClasses.h"

#include "billing/core/DatenAusbuchen.h"
#include "billing/core/DatenBuchung.h"
#include "billing/core/DatenExecDeckelung.h"
#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenKontenBasis.h"
#include "billing/core/DatenMahnung.h"
#include "billing/core/DatenRechnungErstellen.h"
#include "billing/core/DatenRechnungObjekt.h"
#include "billing/core/DatenWZRechnung.h"
#include "billing/core/DatenWZRechnungDruck.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"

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
    // Dunning of an invoice and payment posting.
    ClassRegistry<TBillingModuleCreator>::Register(
        QStringLiteral("TDMMahnung"),
        [](QObject* owner) -> TDMVater* { return CreateDataModule<TDMMahnung>(owner); });
    ClassRegistry<TBillingModuleCreator>::Register(
        QStringLiteral("TDMAusbuchenBasis"),
        [](QObject* owner) -> TDMVater* { return CreateDataModule<TDMAusbuchenBasis>(owner); });
    ClassRegistry<TBillingModuleCreator>::Register(
        QStringLiteral("TDMAusbuchen"),
        [](QObject* owner) -> TDMVater* { return CreateDataModule<TDMAusbuchen>(owner); });
    // The yearly sweep-price cap.
    RegisterTDMExecDeckelung();
    // The invoice creation of one property with its price engine: the billing runs and the order billing
    // make it by this name.
    RegisterModuleClass(QStringLiteral("TDMRechnungErstellen"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMRechnungErstellen>(owner);
    });
    // The invoices of a property: the object-year module makes it by this name.
    RegisterModuleClass(QStringLiteral("TDMRechnungObjekt"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMRechnungObjekt>(owner);
    });
    // The invoice selection wizards' look-up module.
    RegisterTDMWZRechnung();
    // The invoice print wizards' look-up module.
    RegisterTDMWZRechnungDruck();
}
