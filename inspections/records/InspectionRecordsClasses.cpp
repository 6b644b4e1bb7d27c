#include "inspections/records/InspectionRecordsClasses.h"

#include "foundation/ModuleRegistry.h"
#include "inspections/records/DatenCSVImportMangel.h"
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
    RegisterModuleClass(QStringLiteral("TDMMangel"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMMangel>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMHelperMangel"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMHelperMangel>(owner);
    });
}
