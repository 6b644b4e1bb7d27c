#include "reports/modules/ReportModuleClasses.h"

#include "foundation/ModuleRegistry.h"
#include "foundation/TDMFIBVater.h"
#include "reports/modules/DatenFRObjektliste.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRObjekt.h"
#include "reports/modules/DatenFRObjektPreis.h"
#include "reports/modules/DatenFRObjektPreisKehrbuch.h"
#include "reports/modules/DatenFRObjektPreisKehrbuchAnlage.h"
#include "reports/modules/DatenFRKehrbuchAnlage.h"
#include "reports/modules/DatenFRKehrliste.h"
#include "reports/modules/TarifAuftragClasses.h"

void RegisterReportModules()
{
    RegisterModuleClass(QStringLiteral("TDMFRObjektliste"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjektliste>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMFRObjekt"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjekt>(owner);
    });
    RegisterReportModuleClass(QStringLiteral("TDMFRObjekt"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRObjekt>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMFRObjektPreis"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjektPreis>(owner);
    });
    RegisterReportModuleClass(QStringLiteral("TDMFRObjektPreis"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRObjektPreis>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMFRObjektPreisKehrbuch"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjektPreisKehrbuch>(owner);
    });
    RegisterReportModuleClass(QStringLiteral("TDMFRObjektPreisKehrbuch"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRObjektPreisKehrbuch>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMFRObjektPreisKehrbuchAnlage"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjektPreisKehrbuchAnlage>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMFRKehrbuchAnlage"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRKehrbuchAnlage>(owner);
    });
    RegisterReportModuleClass(QStringLiteral("TDMFRKehrbuchAnlage"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRKehrbuchAnlage>(owner);
    });
    RegisterModuleClass(QStringLiteral("TDMFRKehrliste"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRKehrliste>(owner);
    });
    RegisterReportModuleClass(QStringLiteral("TDMFRKehrliste"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRKehrliste>(owner);
    });
    RegisterTarifAuftragClasses();
}

void UnregisterReportModules()
{
    UnregisterModuleClass(QStringLiteral("TDMFRObjektliste"));
    UnregisterModuleClass(QStringLiteral("TDMFRObjekt"));
    RegisterReportModuleClass(QStringLiteral("TDMFRObjekt"), {});
    UnregisterModuleClass(QStringLiteral("TDMFRObjektPreis"));
    RegisterReportModuleClass(QStringLiteral("TDMFRObjektPreis"), {});
    UnregisterModuleClass(QStringLiteral("TDMFRObjektPreisKehrbuch"));
    RegisterReportModuleClass(QStringLiteral("TDMFRObjektPreisKehrbuch"), {});
    UnregisterModuleClass(QStringLiteral("TDMFRObjektPreisKehrbuchAnlage"));
    UnregisterModuleClass(QStringLiteral("TDMFRKehrbuchAnlage"));
    RegisterReportModuleClass(QStringLiteral("TDMFRKehrbuchAnlage"), {});
    UnregisterModuleClass(QStringLiteral("TDMFRKehrliste"));
    RegisterReportModuleClass(QStringLiteral("TDMFRKehrliste"), {});
    UnregisterTarifAuftragClasses();
}
