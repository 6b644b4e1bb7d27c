/*
 * Enters the tariff, offer and order classes in the registries under their class names and takes
 * them out again. Each data module goes under one name into both the general module registry and
 * the report registry, the report wizards go into the wizard registry, and the billing wizard into
 * the window registry. Removal goes by name alone, so the strings in the two public functions have
 * to stay in step.
 */
#include "reports/modules/TarifAuftragClasses.h"

#include "foundation/modules/ModuleRegistry.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRAngebot.h"
#include "reports/modules/DatenFRAuftrag.h"
#include "reports/modules/DatenFRTarif.h"
#include "reports/modules/WizardFRAngebotAuswahl.h"
#include "reports/modules/WizardFRAuftragVerrechnen.h"
#include "reports/modules/WizardFRTarif.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

namespace {

template <class M> void registerReportModule(const char* Name)
{
    const QString name = QString::fromLatin1(Name);
    // The two lambdas do the same but return different base classes, so M has to be convertible to
    // both.
    RegisterModuleClass(name, [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<M>(owner); });
    RegisterReportModuleClass(name, [](QObject* owner) -> TDMFRBasis* { return CreateDataModule<M>(owner); });
}

void unregisterReportModule(const char* Name)
{
    UnregisterModuleClass(QString::fromLatin1(Name));
    // An empty creator takes the place of the real one in the report registry; the wizards are
    // handled likewise with nullptr.
    RegisterReportModuleClass(QString::fromLatin1(Name), {});
}

template <class W> void registerWizard(const char* Name)
{
    RegisterReportWizardClass(QString::fromLatin1(Name),
                              []() -> TWIZVater* { return TFOVater::CreateForm<W>(); });
}

} // namespace

void RegisterTarifAuftragClasses()
{
    registerReportModule<TDMFRTarif>("TDMFRTarif");
    registerWizard<TWIZFRTarif>("TWIZFRTarif");
    registerReportModule<TDMFRAngebot>("TDMFRAngebot");
    registerWizard<TWIZFRAngebot>("TWIZFRAngebot");
    registerReportModule<TDMFRAuftrag>("TDMFRAuftrag");
    registerWizard<TWIZAuftrag>("TWIZAuftrag");
    // the main menu's "Aufträge verrechnen"
    RegisterWindowClass(QStringLiteral("TWIZAuftragVerrechnen"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TWIZAuftragVerrechnen>(owner);
    });
}

void UnregisterTarifAuftragClasses()
{
    unregisterReportModule("TDMFRTarif");
    RegisterReportWizardClass(QStringLiteral("TWIZFRTarif"), nullptr);
    unregisterReportModule("TDMFRAngebot");
    RegisterReportWizardClass(QStringLiteral("TWIZFRAngebot"), nullptr);
    unregisterReportModule("TDMFRAuftrag");
    RegisterReportWizardClass(QStringLiteral("TWIZAuftrag"), nullptr);
    UnregisterWindowClass(QStringLiteral("TWIZAuftragVerrechnen"));
}
