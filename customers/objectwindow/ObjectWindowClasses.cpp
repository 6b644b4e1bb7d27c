#include "customers/objectwindow/ObjectWindowClasses.h"

#include "customers/objects/ObjectClasses.h"
#include "customers/objectwindow/FormAlsParteiAnlegen.h"
#include "customers/objectwindow/FormInfos.h"
#include "customers/objectwindow/FormLeistungseinteilung.h"
#include "customers/objectwindow/FormObjektAngebot.h"

void RegisterObjectWindowClasses()
{
    RegisterObjectClasses();
    // "Objekte" from the main window's menu and tool bar: the object window.
    RegisterObjektAngebotWindow();
    RegisterAlsParteiAnlegenWindow();
    // "Infos und Notizen" for message 112.
    RegisterInfosWindow();
    // "Einteilung Kehrleistungen" from the main window's menu.
    RegisterLeistungseinteilungWindow();
}
