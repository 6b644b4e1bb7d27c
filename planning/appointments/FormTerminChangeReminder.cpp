/*
 * Turns the appointment editor into a reminder: the constructor relabels it and locks search, type
 * and property, CreateTerminChange attaches a module working in the caller's transaction, and
 * LoadFromDataSet passes the row to the inherited loader.
 */
#include "planning/appointments/FormTerminChangeReminder.h"

#include "planning/appointments/DatenTerminChangeBasis.h"
#include "shell/interfaces/WindowFactory.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TFOTerminChangeReminder::TFOTerminChangeReminder(QWidget* owner) : TFOTerminChange(owner)
{
    setObjectName(QStringLiteral("FOTerminChangeReminder"));
    setWindowTitle(QStringLiteral("ERINNERUNG AN FOLGENDEN TERMIN !!!"));
    LbErinnerung->setText(QStringLiteral("erneue Erinnerung:"));
    BtnSuchen->setEnabled(false);
    EDKategorie->setEnabled(false);
    EDObjekt->setEnabled(false);
}

void TFOTerminChangeReminder::CreateTerminChange(TZPTransaction* Transaction)
{
    // A second call leaves the existing module and its transaction untouched.
    if (GetDataModule()) return;
    auto* dm = ::CreateDataModule<TDMTerminChange>(this);
    dm->SetTransaction(Transaction);
    dm->SetReadTransaction(Transaction);
    SetDataModule(dm);
}

void TFOTerminChangeReminder::LoadFromDataSet(data::DataSet* DataSet)
{
    TFOTerminChange::LoadFromDataSet(DataSet);
    // Repeated after the inherited load, so that whatever the load does to the button, the search
    // ends up off.
    BtnSuchen->setEnabled(false);
}

void RegisterTFOTerminChangeReminder()
{
    RegisterWindowClass(QStringLiteral("TFOTerminChangeReminder"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTerminChangeReminder>(owner);
    });
}
