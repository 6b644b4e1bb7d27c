/*
 * Gives the window its title and has BindFormularWindow connect module and page; loading, showing
 * and storing come from the base class.
 */
#include "inspections/forms/FormFormularFeuerbeschau.h"

#include "inspections/forms/DatenFormularFeuerbeschau.h"
#include "inspections/forms/FormFormularNiederschrift.h"
#include "inspections/forms/FrameFormularFeuerbeschau.h"

TFOFormularFeuerbeschau::TFOFormularFeuerbeschau(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularFeuerbeschau"))
{
    setWindowTitle(QStringLiteral("Feuerbeschau Kärnten"));
    BindFormularWindow(this, owner, DMFormular, m_module, FRFormularFeuerbeschau);
}

TFOFormularFeuerbeschau::~TFOFormularFeuerbeschau()
{
    // The page goes before its module; a module already destroyed reads as null.
    delete FRFormularFeuerbeschau;
    delete m_module.data();
}
