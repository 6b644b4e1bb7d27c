/*
 * Builds three test report windows that share the local pbBind template and differ in title and
 * page. The 2015 and the regional window also run on the same module class, so a change to
 * TDMFormularPB2015 reaches both. Each destructor takes down what its constructor bound, and one
 * function registers all three by class name.
 */
#include "inspections/forms/FormFormularPB2015.h"

#include "components/controls/ZPFormStorage.h"
#include "inspections/forms/DatenFormularPB2016.h"
#include "inspections/forms/FrameFormularPB2015.h"
#include "shell/interfaces/WindowFactory.h"

namespace {

// The module belongs to the window's owner, as the form is reused by whoever opened it; the page is
// the window's.
template <class Modul, class Seite>
void pbBind(TFOBasisFormular* Window, QWidget* Owner, Modul*& Module, QPointer<Modul>& Guard, Seite*& Page)
{
    Module = ::CreateDataModule<Modul>(Owner);
    // The guard turns null by itself when the owner frees the module; the plain Module pointer
    // does not, so the destructors delete through the guard.
    Guard = Module;
    Window->SetDataModule(Module);
    Page = new Seite(Window);
    Page->SetDataModule(Module);
    Window->resize(1000, 760);
}

} // namespace

TFOFormularPB2015::TFOFormularPB2015(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularPB2015"))
{
    setWindowTitle(QStringLiteral("Prüfbericht 2015"));
    pbBind(this, owner, DMFormular, m_module, FRFormularPB2015);
}

TFOFormularPB2015::~TFOFormularPB2015()
{
    // The page was given the module, so it must go before it. The other two destructors keep the
    // same order.
    delete FRFormularPB2015;
    delete m_module.data();
}

TFOFormularPB2016::TFOFormularPB2016(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularPB2016"))
{
    setWindowTitle(QStringLiteral("Prüfbericht 2016"));
    FormStorage()->SetAppStoragePath(QStringLiteral("FOPruefbericht2016\\"));
    pbBind(this, owner, DMFormular, m_module, FRFormularPB2016);
}

TFOFormularPB2016::~TFOFormularPB2016()
{
    delete FRFormularPB2016;
    delete m_module.data();
}

TFOFormularPBOOE::TFOFormularPBOOE(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularPBOOE"))
{
    setWindowTitle(QStringLiteral("Prüfbericht OÖ"));
    FormStorage()->SetAppStoragePath(QStringLiteral("FOFormularPBOOE\\"));
    // The template types follow from the members passed in: here the module is a
    // TDMFormularPB2015, while the page is the regional one.
    pbBind(this, owner, DMFormular, m_module, FRFormularPBOOE);
}

TFOFormularPBOOE::~TFOFormularPBOOE()
{
    delete FRFormularPBOOE;
    delete m_module.data();
}

void RegisterFormularPB2015Classes()
{
    RegisterWindowClass(QStringLiteral("TFOFormularPB2015"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularPB2015(owner); });
    RegisterWindowClass(QStringLiteral("TFOFormularPB2016"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularPB2016(owner); });
    RegisterWindowClass(QStringLiteral("TFOFormularPBOOE"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularPBOOE(owner); });
}
