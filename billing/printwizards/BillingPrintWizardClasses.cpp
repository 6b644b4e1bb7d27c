/*
 * Stores factories under the wizards' class names in two registries: the report wizards go to the
 * report registry, the bank file wizards to the window factory. No form is built here; that
 * happens when a factory is called, so this function has to run before a wizard is asked for by
 * name.
 */
#include "billing/printwizards/BillingPrintWizardClasses.h"

#include "billing/printwizards/WizardKundenRechnung.h"
#include "billing/printwizards/WizardRechnungBankdatei.h"
#include "billing/printwizards/WizardRechnungsListe.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

void RegisterBillingPrintWizardClasses()
{
    // The written return type makes the lambda hand out the base pointer the registry works with.
    RegisterReportWizardClass(QStringLiteral("TWIZRechnungsListe"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZRechnungsListe>(); });
    RegisterReportWizardClass(QStringLiteral("TWIZRechnungsDruck"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZRechnungsDruck>(); });
    RegisterReportWizardClass(QStringLiteral("TWIZRechnungsProtokoll"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZRechnungsProtokoll>(); });
    RegisterReportWizardClass(QStringLiteral("TWIZKundenRechnung"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZKundenRechnung>(); });
    // the menu's bank file wizards
    RegisterWindowClass(QStringLiteral("TWIZRechnungLastschrift"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZRechnungLastschrift>(); });
    // The parent offered by the window factory is ignored; the form is created without it.
    RegisterWindowClass(QStringLiteral("TWIZRechnungBankeinzug"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZRechnungBankeinzug>(); });
}
