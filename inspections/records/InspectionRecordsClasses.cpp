#include "inspections/records/InspectionRecordsClasses.h"

#include "foundation/modules/ModuleRegistry.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenCSVImportMangel.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/records/DatenHelperMangel.h"
#include "inspections/records/DatenKatalogMangel.h"
#include "inspections/records/DatenMangel.h"
#include "inspections/records/DatenMangelkatalog.h"

void RegisterInspectionRecordsClasses()
{
    RegisterModuleClass(QStringLiteral("TDMMangelkatalog"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMMangelkatalog>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMKatalogMangel"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMKatalogMangel>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMCSVImportMangel"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMCSVImportMangel>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMMangel"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMMangel>(owner); });
    // Both on their owner's transaction when it has one: the property window and the appointment editor
    // save what the task records wrote.
    RegisterModuleClass(QStringLiteral("TDMEvidenzen"), [](QObject* owner) -> TDMModuleVater* {
        auto* m = CreateDataModule<TDMEvidenzen>(owner);
        if (auto* vater = qobject_cast<TDMFIBVater*>(owner))
            if (vater->Transaction()) m->SetTransaction(vater->Transaction());
        return m;
    });
    RegisterModuleClass(QStringLiteral("TDMEvidenzenObjekt"), [](QObject* owner) -> TDMModuleVater* {
        auto* m = CreateDataModule<TDMEvidenzenObjekt>(owner);
        if (auto* vater = qobject_cast<TDMFIBVater*>(owner))
            if (vater->Transaction()) m->SetTransaction(vater->Transaction());
        return m;
    });
    // On their owner's transaction when it has one: the owner's save keeps what they wrote.
    const auto beiBesitzer = [](auto* m, QObject* owner) {
        if (auto* vater = qobject_cast<TDMFIBVater*>(owner))
            if (vater->Transaction()) m->SetTransaction(vater->Transaction());
        return m;
    };
    RegisterModuleClass(QStringLiteral("TDMBasisFeuerbeschau"),
                        [beiBesitzer](QObject* owner) -> TDMModuleVater* {
                            return beiBesitzer(CreateDataModule<TDMBasisFeuerbeschau>(owner), owner);
                        });
    RegisterModuleClass(QStringLiteral("TDMFeuerbeschau"), [beiBesitzer](QObject* owner) -> TDMModuleVater* {
        return beiBesitzer(CreateDataModule<TDMFeuerbeschau>(owner), owner);
    });
    RegisterModuleClass(QStringLiteral("TDMPruefbericht"), [beiBesitzer](QObject* owner) -> TDMModuleVater* {
        return beiBesitzer(CreateDataModule<TDMPruefbericht>(owner), owner);
    });
    RegisterModuleClass(QStringLiteral("TDMHelperMangel"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMHelperMangel>(owner);
    });
}
