/*
 * Opens the free SQL window with a module that works on the findings database instead of the main
 * one.
 */
#include "documents/windows/FormDatenbankabfrageBlob.h"

#include "documents/windows/DatenDatenbankabfrageBlob.h"

TFODatenbankabfrageBlob::TFODatenbankabfrageBlob(QWidget* owner)
    : TFODatenbankabfrage(owner, QStringLiteral("FODatenbankabfrageBlob"))
{
    setWindowTitle(QStringLiteral("Abfrage Blobdata"));
}

TFODatenbankabfrageBlob::~TFODatenbankabfrageBlob() = default;

void TFODatenbankabfrageBlob::InitControls()
{
    // The module has to be set before the base initializes its controls. One that is already bound
    // is kept.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMDatenbankabfrageBlob>(this));
    TFODatenbankabfrage::InitControls();
}
