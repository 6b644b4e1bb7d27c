/*
 * Sets up the Carinthian visual inspection window with the shared BindFormularWindow template, and
 * registers it together with a second window class whose code lives in its own form file.
 */
#include "inspections/forms/FormFormularSichtpruefung.h"

#include "components/controls/ZPFormStorage.h"
#include "inspections/forms/DatenFormularSichtpruefung.h"
#include "inspections/forms/FormFormularFstBeschau.h"
#include "inspections/forms/FormFormularNiederschrift.h"
#include "inspections/forms/FrameFormularSPKaernten.h"
#include "shell/interfaces/WindowFactory.h"

TFOFormularSichtpruefung::TFOFormularSichtpruefung(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularSichtpruefung"))
{
    setWindowTitle(QStringLiteral("Formular Sichtprüfung Kärnten"));
    FormStorage()->SetAppStoragePath(QStringLiteral("FOSichtpruefung\\"));
    // The member pointer and the guard receive the same module, which is created under the owner
    // and not under this window.
    BindFormularWindow(this, owner, DMFormular, m_module, FRFormularSPKaernten);
}

TFOFormularSichtpruefung::~TFOFormularSichtpruefung()
{
    // The page is deleted while its module may still exist. The module follows here only if the
    // owner has not freed it already.
    delete FRFormularSPKaernten;
    delete m_module.data();
}

void RegisterFormularSichtpruefungClasses()
{
    RegisterWindowClass(QStringLiteral("TFOFormularSichtpruefung"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularSichtpruefung(owner); });
    RegisterWindowClass(QStringLiteral("TFOFormularFstBeschau"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularFstBeschau(owner); });
}
