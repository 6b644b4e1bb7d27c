#include "customers/objects/ObjectClasses.h"

#include "customers/objects/DatenObjekt.h"
#include "customers/objects/DatenObjektAlsParteiListe.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/DatenSchnellLeistung.h"
#include "customers/objects/DatenWZObjekt.h"
#include "customers/objects/DialogChangeObjekt.h"
#include "customers/objects/DialogNeueLeistung.h"
#include "customers/objects/DialogObjektpool.h"
#include "customers/objects/FormDeaktivierteObjekte.h"
#include "customers/objects/FormPool.h"
#include "customers/objects/FrameGridLeistungen.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/PersonClasses.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"

void RegisterObjectClasses()
{
    RegisterPersonClasses();
    RegisterModuleClass(QStringLiteral("TDMObjekt"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMObjekt>(owner); });
    RegisterModuleClass(QStringLiteral("TDMObjektLeistung"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMObjektLeistung>(owner); });
    // The appointment-change windows embed the quick entry of a property's services with its grid, the
    // work recording screen asks for a new service line.
    RegisterModuleClass(QStringLiteral("TDMSchnellLeistung"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMSchnellLeistung>(owner); });
    RegisterWindowClass(QStringLiteral("TFRGridLeistungen"),
                        [](QWidget* owner) -> QWidget* { return new TFRGridLeistungen(owner); });
    RegisterWindowClass(QStringLiteral("TDLGNeueLeistung"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TDLGNeueLeistung>(owner); });
    RegisterModuleClass(QStringLiteral("TDMObjektEingabe"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMObjektEingabe>(owner); });
    RegisterModuleClass(QStringLiteral("TDMObjektAngebot"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMObjektAngebot>(owner); });
    // The selection wizards make their lookup modules by these names.
    ClassRegistry<TLookupModuleCreator>::Register(
        QStringLiteral("TDMWZObjekt"), [](QObject* owner) -> TDMWZBasis* { return CreateDataModule<TDMWZObjekt>(owner); });
    // The done-appointment dialog moves a signature or a done record with it.
    RegisterWindowClass(QStringLiteral("TDlgChangeObjekt"),
                        [](QWidget* owner) -> QWidget* { return new TDlgChangeObjekt(owner); });
    // The main window's pool button and menu open the pool window.
    RegisterWindowClass(QStringLiteral("TFOPool"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOPool>(owner); });
    // Selection grids, query windows and the object search write their rows into a pool through it.
    RegisterShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), [](QWidget* owner) -> IObjektpoolDialog* {
        return TFOVater::CreateForm<TDLGObjektpool>(owner);
    });
    RegisterNeighbour<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), [](QWidget* owner) -> IObjektpoolDialog* {
        return TFOVater::CreateForm<TDLGObjektpool>(owner);
    });
    // "Deaktivierte Objekte wiederherstellen" from the main window's menu.
    RegisterDeaktivierteObjekteWindow();
    // The property window turns a property into a party of another with these.
    RegisterObjektAlsParteiModule();
}
