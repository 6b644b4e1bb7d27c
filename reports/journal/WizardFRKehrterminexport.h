#pragma once

#include "reports/journal/DatenFRBuchungExport.h"
#include "reports/modules/WizardFRObjekt.h"

class TDMFRTerminExport;

// "Kehrterminexport": the object selection whose "Erstellen" writes the sweeping appointments of the
// listed objects to a file chosen in the dialog "Steuerdatei" (start folder: the findings folder).
class TWIZFRTerminExport : public TWIZFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRTerminExport)

public:
    explicit TWIZFRTerminExport(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("WIZFRTerminExport"));
    ~TWIZFRTerminExport() override;

    TDMFRTerminExport* Modul = nullptr;
    TExportDialogFunction DateiDialog;

    void BtnErstellenClick() override;
};

// Registers the wizard with the window factory (menu "Kehrterminexport (für HTML)").
void RegisterTerminExportWizard();
void UnregisterTerminExportWizard();
