/*
 * Makes the work list window creatable by its class name: RegisterWorklistClasses first registers
 * the classes below it, then a factory taking the owner widget.
 */
#include "customers/worklist/WorklistClasses.h"

#include "customers/objects/ObjectClasses.h"
#include "customers/worklist/FormObjektListe.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

void RegisterWorklistClasses()
{
    RegisterObjectClasses();
    // "Bearbeitungsliste" from the main window's menu and tool bar.
    RegisterWindowClass(QStringLiteral("TFOObjektListe"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOObjektListe>(owner); });
}
