#include "billing/windows/BillingWindowsClasses.h"

#include "billing/windows/DialogKontenEinstellen.h"
#include "billing/windows/FormBeleg.h"
#include "billing/windows/FormBuchKonto.h"
#include "billing/windows/FormIbanKonvertierung.h"
#include "billing/windows/FormSepaMandat.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

void RegisterBillingWindowsClasses()
{
    RegisterWindowClass(QStringLiteral("TFOBuchKonto"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOBuchKonto>(owner); });
    RegisterWindowClass(QStringLiteral("TDLGKontenEinstellen"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDLGKontenEinstellen>(owner);
    });
    // The account ledger.
    RegisterBelegWindow();

    // SEPA mandates: the module the customer modules make by name, the dialog the customer windows open,
    // and the IBAN conversion window of the menu.
    RegisterSepaMandatDialog();
    RegisterIbanKonvertierungWindow();
}
