/*
 * Lets the user pick objects and a target file, then runs the appointment export on them. The
 * constructor makes the export module and hands it to the base wizard, which holds it from then
 * on. The "Erstellen" click runs the base step first, asks for the file name and passes it to
 * ExportTermine. An empty name ends the click without writing.
 */
#include "reports/journal/WizardFRKehrterminexport.h"

#include "components/controls/ZPButton.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMFIBVater.h"
#include "reports/journal/DatenFRTerminexport.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

#include <QFileInfo>

TWIZFRTerminExport::TWIZFRTerminExport(QWidget* owner, const QString& name) : TWIZFRObjekt(owner, name)
{
    setWindowTitle(QStringLiteral("Kehrterminexport"));
    for (TZPBitBtn* b : {BtnVoransicht, BtnDruck}) {
        b->setProperty("Tag", 1);
        b->hide();
    }
    Modul = ::CreateDataModule<TDMFRTerminExport>(static_cast<QObject*>(nullptr));
    // the wizard frees the module it holds when it goes
    SetDataModule(Modul);
    const TExportDialogFunction standard = StandardExportDialog();
    // Adds ".csv" only to a name without a suffix: "Termine" becomes "Termine.csv", "Termine.txt"
    // stays. An empty name is passed on unchanged, because it means cancelled.
    DateiDialog = [standard](const QString& Title, const QString& Filter, int Index, const QString& Folder) {
        QString name = standard(Title, Filter, Index, Folder);
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".csv");
        return name;
    };
}

TWIZFRTerminExport::~TWIZFRTerminExport() = default;

void TWIZFRTerminExport::BtnErstellenClick()
{
    TWIZFRObjekt::BtnErstellenClick();
    if (!DateiDialog || !Modul) return;
    const QString name =
        DateiDialog(QStringLiteral("Steuerdatei"), QStringLiteral("csv-Dateien|*.csv|Alle Dateien|*.*"), 1,
                    GetProgramSettingStr(QStringLiteral("BEFUNDE")));
    if (name.isEmpty()) return;
    // A failed export ends in a message box instead of leaving the click handler as an exception.
    try {
        Modul->ExportTermine(name);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error);
    }
}

void RegisterTerminExportWizard()
{
    RegisterWindowClass(QStringLiteral("TWIZFRTerminExport"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TWIZFRTerminExport>(owner);
    });
}

void UnregisterTerminExportWizard()
{
    UnregisterWindowClass(QStringLiteral("TWIZFRTerminExport"));
}
