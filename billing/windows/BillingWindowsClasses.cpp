#include "billing/windows/BillingWindowsClasses.h"

#include "billing/windows/DialogKontenEinstellen.h"
#include "billing/windows/DlgRechnung.h"
#include "billing/windows/MsgAuftragVerrechnet.h"
#include "billing/windows/FormBeleg.h"
#include "billing/windows/FormBuchKonto.h"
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
    // The new-invoice dialogs and the result of an order billing run.
    RegisterWindowClass(QStringLiteral("TDlgRechnung"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TDlgRechnung>(owner); });
    RegisterWindowClass(QStringLiteral("TDlgRechnungAusAngebot"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDlgRechnungAusAngebot>(owner);
    });
    RegisterWindowClass(QStringLiteral("TMSAuftragVerrechnet"),
                        [](QWidget* owner) -> QWidget* { return new TMSAuftragVerrechnet(owner); });
}
