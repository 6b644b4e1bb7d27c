#include "shell/windows/FormBasisMain.h"

bool CanCloseAll = true;

TFOBasisMain::TFOBasisMain(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    SetFormStorageActive(true);
}

void TFOBasisMain::SyncControls()
{
    if (TWindowModule* module = GetDataModule()) module->PostEdits();
    UpdateControls();
}

void TFOBasisMain::UpdateControls() {}

void TFOBasisMain::CancelChanges()
{
    TFOBasis::CancelChanges();
    SyncControls();
}

void TFOBasisMain::SaveChanges()
{
    TFOBasis::SaveChanges();
    // After a save that showed an error the record is still the rejected one: posting it again here
    // would raise the same error out of the save.
    if (LastSaveSucceeded())
        SyncControls();
    else
        UpdateControls();
}

void TFOBasisMain::RefreshData()
{
    TFOBasis::RefreshData();
    if (isVisible()) SyncControls();
}

void TFOBasisMain::FormCloseQuery(bool& CanClose)
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    if (!module->UpdatesPending()) {
        module->PrepareClose();
        return;
    }
    CanClose = true;
    const int answer = ShowMessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                                      TMsgDlgType::Information, mbYes | mbNo | mbCancel);
    if (answer != mrCancel) module->PrepareClose();
    if (answer == mrYes) {
        SaveChanges();
        // A save that showed an error instead of storing keeps the window and the user's values;
        // closing now would drop them with the module.
        if (!LastSaveSucceeded()) CanClose = false;
    } else if (answer == mrNo) {
        // "Nein" was the answer to dropping the changes: the module's undo does not ask again.
        if (module->inherits("TDMVaterMaster")) module->setProperty("SkipUndoQuestion", true);
        CancelChanges();
        // An undo that was refused after all leaves the changes: the window stays, nothing is committed.
        if (module->UpdatesPending()) CanClose = false;
    } else {
        CanClose = false;
    }
    CanCloseAll = CanCloseAll && CanClose;
}

void TFOBasisMain::FormClose(TCloseAction& Action)
{
    TFOBasis::FormClose(Action);
    Action = TCloseAction::Free;
}
