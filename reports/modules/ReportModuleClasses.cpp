/*
 * Enters the report modules in two registries under their class names, each with a factory that
 * creates the module when it is asked for. One registry hands out TDMModuleVater pointers and the
 * other TDMFRBasis pointers, so a class that is also a report module is entered twice. Registering
 * and unregistering have to cover the same names: the object and sweep-list modules are written
 * out one by one in both functions, while the invoice and dunning modules are removed by walking
 * name lists kept beside their registration. A class added on one side needs its entry on the
 * other.
 */
#include "reports/modules/ReportModuleClasses.h"

#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRAllesRechnung.h"
#include "reports/modules/DatenFRKehrbuchAnlage.h"
#include "reports/modules/DatenFRKehrliste.h"
#include "reports/modules/DatenFRMahnung.h"
#include "reports/modules/DatenFRObjekt.h"
#include "reports/modules/DatenFRObjektPreis.h"
#include "reports/modules/DatenFRObjektPreisKehrbuch.h"
#include "reports/modules/DatenFRObjektPreisKehrbuchAnlage.h"
#include "reports/modules/DatenFRObjektliste.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "reports/modules/WizardFRMahnung.h"
#include "reports/modules/WizardFRObjekt.h"
#include "reports/modules/WizardFRSerienbrief.h"

namespace {

// Takes the class as T and its registry name as text; nothing checks that the two agree, so they
// have to be kept equal by hand. The lambdas capture nothing, as T is already fixed in each
// instance, and there are two of them because the registries expect different return types.
template <class T> void registerRechnung(const char* name, bool report)
{
    const QString className = QString::fromLatin1(name);
    RegisterModuleClass(className,
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<T>(owner); });
    // An ordinary if, so the report factory is compiled for every T, also when report is false.
    // Each class passed in must therefore convert to TDMFRBasis as well.
    if (report)
        RegisterReportModuleClass(className,
                                  [](QObject* owner) -> TDMFRBasis* { return CreateDataModule<T>(owner); });
}

// Has to name exactly the classes that registerRechnungModules enters with report set to true,
// since unregistering clears the report registry from this list.
QStringList rechnungReportModuleNames()
{
    return {QStringLiteral("TDMFRRechnung"), QStringLiteral("TDMFRRechnungPreis"),
            QStringLiteral("TDMFRRechnungPartei"), QStringLiteral("TDMFRAllesRechnung")};
}

// The four report modules plus the five entered without a report factory: nine names, one for each
// call in registerRechnungModules. A class registered there but left out here would keep its
// factory after unregistering.
QStringList rechnungModuleNames()
{
    return rechnungReportModuleNames() +
           QStringList{QStringLiteral("TDMFRRechnungChange"), QStringLiteral("TDMFRRechnungKonto"),
                       QStringLiteral("TDMFRRechnungFuerObjekt"), QStringLiteral("TDMFRRechnungFuerKunde"),
                       QStringLiteral("TDMFRRechnungSrc")};
}

void registerRechnungModules()
{
    registerRechnung<TDMFRRechnung>("TDMFRRechnung", true);
    registerRechnung<TDMFRRechnungPreis>("TDMFRRechnungPreis", true);
    registerRechnung<TDMFRRechnungPartei>("TDMFRRechnungPartei", true);
    registerRechnung<TDMFRAllesRechnung>("TDMFRAllesRechnung", true);
    // From here on report is false: these classes can be made by name as modules but get no entry
    // in the report registry.
    registerRechnung<TDMFRRechnungChange>("TDMFRRechnungChange", false);
    registerRechnung<TDMFRRechnungKonto>("TDMFRRechnungKonto", false);
    registerRechnung<TDMFRRechnungFuerObjekt>("TDMFRRechnungFuerObjekt", false);
    registerRechnung<TDMFRRechnungFuerKunde>("TDMFRRechnungFuerKunde", false);
    registerRechnung<TDMFRRechnungSrc>("TDMFRRechnungSrc", false);
}

// the customer lists and the dunning modules
QStringList mahnungReportModuleNames()
{
    // The dunning counterpart of rechnungReportModuleNames, with the same duty to match the calls
    // that pass true.
    return {QStringLiteral("TDMFRKunden"), QStringLiteral("TDMFRKundeRechnung"),
            QStringLiteral("TDMFRErstelleMahnung"), QStringLiteral("TDMFRMahnung")};
}

// Five names in all, the four above and the cancelling module, which is entered without a report
// factory.
QStringList mahnungModuleNames()
{
    return mahnungReportModuleNames() + QStringList{QStringLiteral("TDMFRMahnungStornieren")};
}

// Uses the same template as the invoices; nothing in it is tied to invoice classes.
void registerMahnungModules()
{
    registerRechnung<TDMFRKunden>("TDMFRKunden", true);
    registerRechnung<TDMFRKundeRechnung>("TDMFRKundeRechnung", true);
    registerRechnung<TDMFRErstelleMahnung>("TDMFRErstelleMahnung", true);
    registerRechnung<TDMFRMahnung>("TDMFRMahnung", true);
    registerRechnung<TDMFRMahnungStornieren>("TDMFRMahnungStornieren", false);
}

} // namespace
#include "reports/modules/TarifAuftragClasses.h"

void RegisterReportModules()
{
    // Entered as a module only, so unregistering has no report entry to clear for it.
    RegisterModuleClass(QStringLiteral("TDMFRObjektliste"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjektliste>(owner);
    });
    // The same name goes into both registries: this entry serves callers that want any module, the
    // next one those that need a report module.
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
    // Has no report entry, unlike the module it is named after, so its removal is a single call
    // too.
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
    RegisterObjektWizard();
    // the invoice modules: the print variants by DMTYP, the list actions, the customer and object invoice
    // filters and the template source by name
    registerRechnungModules();
    // Registers further classes through a function of its own, which UnregisterTarifAuftragClasses
    // mirrors below.
    RegisterTarifAuftragClasses();
    registerMahnungModules();
    RegisterMahnungWizards();
    // the main menu's "Serienbriefe"
    RegisterSerienbriefWizard();
}

void UnregisterReportModules()
{
    UnregisterModuleClass(QStringLiteral("TDMFRObjektliste"));
    UnregisterModuleClass(QStringLiteral("TDMFRObjekt"));
    // The report registry is cleared by registering an empty factory under the same name, whereas
    // the module registry has a removal call of its own. A class entered in both therefore needs
    // both lines.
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
    UnregisterObjektWizard();
    UnregisterSerienbriefWizard();
    // The invoice names are walked twice: all nine leave the module registry here, then the four
    // report modules among them get an empty factory in the loop that follows.
    for (const QString& name : rechnungModuleNames())
        UnregisterModuleClass(name);
    for (const QString& name : rechnungReportModuleNames())
        RegisterReportModuleClass(name, {});
    UnregisterTarifAuftragClasses();
    // The same two steps for the dunning modules, with five names for the module registry and four
    // for the report registry.
    for (const QString& name : mahnungModuleNames())
        UnregisterModuleClass(name);
    for (const QString& name : mahnungReportModuleNames())
        RegisterReportModuleClass(name, {});
    // The wizards are not in the name lists, so each group of them has its own call, here as in
    // RegisterReportModules.
    UnregisterMahnungWizards();
}
