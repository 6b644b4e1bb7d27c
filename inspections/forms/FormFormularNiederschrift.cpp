/*
 * Sets up the window of the inspection minutes through BindFormularWindow and puts two window
 * classes into the factory, each as a lambda that makes the window when it is called.
 */
#include "inspections/forms/FormFormularNiederschrift.h"

#include "components/controls/ZPFormStorage.h"
#include "inspections/forms/DatenFormularNiederschrift.h"
#include "inspections/forms/FormFormularFeuerbeschau.h"
#include "inspections/forms/FrameFormularNiederschrift.h"
#include "shell/interfaces/WindowFactory.h"

TFOFormularNiederschrift::TFOFormularNiederschrift(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularNiederschrift"))
{
    setWindowTitle(QStringLiteral("Formular Niederschrift"));
    FormStorage()->SetAppStoragePath(QStringLiteral("FONiederschrift\\"));
    BindFormularWindow(this, owner, DMFormular, m_module, FRFormularNiederschrift);
}

TFOFormularNiederschrift::~TFOFormularNiederschrift()
{
    // The page goes first because it was given the module. The guard reads as null when the owner
    // has already freed the module, and deleting null does nothing.
    delete FRFormularNiederschrift;
    delete m_module.data();
}

void RegisterFormularNiederschriftClasses()
{
    RegisterWindowClass(QStringLiteral("TFOFormularNiederschrift"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularNiederschrift(owner); });
    RegisterWindowClass(QStringLiteral("TFOFormularFeuerbeschau"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularFeuerbeschau(owner); });
}
