/*
 * Builds the test report window step by step in its constructor, first the module, then the page
 * on it, and registers the window by class name. Window and page are given the same module.
 */
#include "inspections/forms/FormFormularPruefbericht.h"

#include "components/controls/ZPFormStorage.h"
#include "inspections/forms/DatenFormularPruefbericht.h"
#include "inspections/forms/FrameFormularPruefbericht.h"
#include "shell/interfaces/WindowFactory.h"

TFOFormularPruefbericht::TFOFormularPruefbericht(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularPruefbericht"))
{
    setWindowTitle(QStringLiteral("Formular Prüfbericht"));
    FormStorage()->SetAppStoragePath(QStringLiteral("FOPruefbericht\\"));
    // The module belongs to the window's owner, as the form is reused by whoever opened it.
    DMFormular = ::CreateDataModule<TDMFormularPruefbericht>(owner);
    // Kept from the start, so that the destructor can tell whether the owner has freed the module
    // in the meantime.
    m_module = DMFormular;
    SetDataModule(DMFormular);
    FRFormularPB2013 = new TFRFormularPB2013(this);
    FRFormularPB2013->SetDataModule(DMFormular);
    resize(1000, 760);
}

TFOFormularPruefbericht::~TFOFormularPruefbericht()
{
    // Page before module, as the page was given it; a guard that has turned null makes the second
    // delete do nothing.
    delete FRFormularPB2013;
    delete m_module.data();
}

void RegisterFormularPruefberichtClasses()
{
    RegisterWindowClass(QStringLiteral("TFOFormularPruefbericht"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularPruefbericht(owner); });
}
