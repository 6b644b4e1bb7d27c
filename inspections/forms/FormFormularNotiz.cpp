/*
 * Sets up the pen note window with the BindFormularWindow template it borrows from the minutes'
 * header, and registers it with the factory.
 */
#include "inspections/forms/FormFormularNotiz.h"

#include "components/controls/ZPFormStorage.h"
#include "inspections/forms/DatenFormularNotiz.h"
#include "inspections/forms/FormFormularNiederschrift.h"
#include "inspections/forms/FrameFormularNotiz.h"
#include "shell/interfaces/WindowFactory.h"

TFOFormularNotiz::TFOFormularNotiz(QWidget* owner)
    : TFOBasisFormular(owner, QStringLiteral("FOFormularNotiz"))
{
    setWindowTitle(QStringLiteral("Formular Notiz"));
    FormStorage()->SetAppStoragePath(QStringLiteral("FONotiz\\"));
    BindFormularWindow(this, owner, DMFormular, m_module, FRFormularNotiz);
    // The mark is set last, when the module and the page are in place.
    MarkHandwritingShown();
}

TFOFormularNotiz::~TFOFormularNotiz()
{
    // The page is deleted before the module it was given; the guard prevents a second delete of a
    // module the owner has freed.
    delete FRFormularNotiz;
    delete m_module.data();
}

void RegisterFormularNotizClasses()
{
    RegisterWindowClass(QStringLiteral("TFOFormularNotiz"),
                        [](QWidget* owner) -> QWidget* { return new TFOFormularNotiz(owner); });
}
