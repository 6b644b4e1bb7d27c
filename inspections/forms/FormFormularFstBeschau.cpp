/*
 * Titles the window and leaves connecting module and page to BindFormularWindow; the base class
 * does the loading, showing and storing.
 */
#include "inspections/forms/FormFormularFstBeschau.h"

#include "inspections/forms/DatenFormularFstBeschau.h"
#include "inspections/forms/FormFormularNiederschrift.h"
#include "inspections/forms/FrameFormularFstBeschau.h"

TFOFormularFstBeschau::TFOFormularFstBeschau(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularFstBeschau"))
{
    setWindowTitle(QStringLiteral("Feuerstättenbeschau Burgenland"));
    BindFormularWindow(this, owner, DMFormular, m_module, FRFormularFstBeschau);
}

TFOFormularFstBeschau::~TFOFormularFstBeschau()
{
    // Page first, then its module, whose guarded pointer is null if it was destroyed earlier.
    delete FRFormularFstBeschau;
    delete m_module.data();
}
