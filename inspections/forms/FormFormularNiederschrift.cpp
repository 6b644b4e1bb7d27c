#include "inspections/forms/FormFormularNiederschrift.h"

#include "components/ZPFormStorage.h"
#include "inspections/forms/DatenFormularFeuerbeschau.h"
#include "inspections/forms/DatenFormularNiederschrift.h"
#include "inspections/forms/FrameFormularMaengel.h"
#include "shell/interfaces/WindowFactory.h"

namespace {

// The module belongs to the window's owner, as the form is reused by whoever opened it; the page is
// the window's.
template <class Modul, class Seite>
void fbBind(TFOBasisFormular* Window, QWidget* Owner, Modul*& Module, QPointer<Modul>& Guard, Seite*& Page)
{
    Module = ::CreateDataModule<Modul>(Owner);
    Guard = Module;
    Window->SetDataModule(Module);
    Page = new Seite(Window);
    Page->SetDataModule(Module);
    Window->resize(1000, 740);
}

} // namespace

TFOFormularNiederschrift::TFOFormularNiederschrift(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularNiederschrift"))
{
    setWindowTitle(QStringLiteral("Formular Niederschrift"));
    FormStorage()->SetAppStoragePath(QStringLiteral("FONiederschrift\\"));
    fbBind(this, owner, DMFormular, m_module, FRFormularNiederschrift);
}

TFOFormularNiederschrift::~TFOFormularNiederschrift()
{
    delete FRFormularNiederschrift;
    delete m_module.data();
}

TFOFormularFeuerbeschau::TFOFormularFeuerbeschau(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularFeuerbeschau"))
{
    setWindowTitle(QStringLiteral("Feuerbeschau Kärnten"));
    fbBind(this, owner, DMFormular, m_module, FRFormularFeuerbeschau);
}

TFOFormularFeuerbeschau::~TFOFormularFeuerbeschau()
{
    delete FRFormularFeuerbeschau;
    delete m_module.data();
}

void RegisterFormularNiederschriftClasses()
{
    RegisterWindowClass(QStringLiteral("TFOFormularNiederschrift"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularNiederschrift(owner); });
    RegisterWindowClass(QStringLiteral("TFOFormularFeuerbeschau"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularFeuerbeschau(owner); });
}
