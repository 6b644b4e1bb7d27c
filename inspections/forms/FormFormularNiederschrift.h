#pragma once
// The window of the inspection minutes: its page on its form module.
#include "foundation/modules/TDMFIBVater.h"
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularNiederschrift;
class TFRFormularNiederschrift;

class TFOFormularNiederschrift : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularNiederschrift(QWidget* owner = nullptr);
    ~TFOFormularNiederschrift() override;

    TDMFormularNiederschrift* DMFormular = nullptr;
    TFRFormularNiederschrift* FRFormularNiederschrift = nullptr;

private:
    QPointer<TDMFormularNiederschrift> m_module; // gone when the owner freed it first
};

// Registers this window and that of the regional fire inspection form by class name.
void RegisterFormularNiederschriftClasses();

// Makes the form's module and its page for a window of the fire inspection forms: the module belongs to
// the window's owner, as the form is reused by whoever opened it; the page is the window's.
template <class Modul, class Seite>
void BindFormularWindow(TFOBasisFormular* Window, QWidget* Owner, Modul*& Module, QPointer<Modul>& Guard,
                        Seite*& Page)
{
    Module = ::CreateDataModule<Modul>(Owner);
    Guard = Module;
    Window->SetDataModule(Module);
    Page = new Seite(Window);
    Page->SetDataModule(Module);
    Window->resize(1000, 740);
}
