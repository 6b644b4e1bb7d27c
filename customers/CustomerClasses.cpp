#include "customers/CustomerClasses.h"

#include "customers/DatenAdressbuch.h"
#include "customers/DatenLoadPersonalisierung.h"
#include "customers/DatenDefaultObjekt.h"
#include "customers/DatenObjekt.h"
#include "customers/DatenObjektAlsParteiListe.h"
#include "customers/DatenObjektAngebot.h"
#include "customers/DatenObjektEingabe.h"
#include "customers/DatenObjektLeistung.h"
#include "customers/DatenPerson.h"
#include "customers/DatenSchnellLeistung.h"
#include "customers/DialogNeueLeistung.h"
#include "customers/FrameGridLeistungen.h"
#include "customers/DatenWZKunde.h"
#include "customers/DatenWZObjekt.h"
#include "customers/DialogChangeObjekt.h"
#include "customers/DialogObjektpool.h"
#include "customers/FormObjektListe.h"
#include "customers/FormPool.h"
#include "customers/NeighbourSeams.h"
#include "customers/EingabePerson.h"
#include "customers/FormAdressbuch.h"
#include "customers/FormAlsParteiAnlegen.h"
#include "customers/DatenFirma.h"
#include "customers/DatenMandant.h"
#include "customers/FormFirma.h"
#include "customers/FormMandanten.h"
#include "customers/FormKontakte.h"
#include "customers/FormDeaktivierteObjekte.h"
#include "customers/FormInfos.h"
#include "customers/MessageChangeGemeinde.h"
#include "customers/FormKunde.h"
#include "shell/WindowFactory.h"
#include "foundation/ClassRegistry.h"
#include "foundation/ModuleRegistry.h"
#include "shell/ShellParts.h"
#include "shell/WizardParts.h"

void RegisterCustomerClasses()
{
    RegisterModuleClass(QStringLiteral("TDMPerson"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMPerson>(owner); });
    RegisterModuleClass(QStringLiteral("TDMAdressbuch"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMAdressbuch>(owner); });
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
    ClassRegistry<TLookupModuleCreator>::Register(
        QStringLiteral("TDMWZKunde"), [](QObject* owner) -> TDMWZBasis* { return CreateDataModule<TDMWZKunde>(owner); });
    // The done-appointment dialog moves a signature or a done record with it.
    RegisterWindowClass(QStringLiteral("TDlgChangeObjekt"),
                        [](QWidget* owner) -> QWidget* { return new TDlgChangeObjekt(owner); });
    RegisterAdressbuchWindow();
    // "Firmenverwaltung" and "Mandanten anlegen" from the main window's menu.
    RegisterModuleClass(QStringLiteral("TDMFirma"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMFirma>(owner); });
    RegisterModuleClass(QStringLiteral("TDMMandant"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMMandant>(owner); });
    RegisterFirmaWindows();
    RegisterMandantenWindow();
    // "Kundenverwaltung" from the main window's customer menu and button.
    RegisterKundeWindow();
    // "Kontaktprioritäten" from the main window's contact button and menu.
    RegisterKontakteWindow();
    // The main window's pool button and menu open the pool window.
    RegisterWindowClass(QStringLiteral("TFOPool"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOPool>(owner); });
    // "Bearbeitungsliste" from the main window's menu and tool bar.
    RegisterWindowClass(QStringLiteral("TFOObjektListe"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOObjektListe>(owner); });
    // Selection grids, query windows and the object search write their rows into a pool through it.
    RegisterShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), [](QWidget* owner) -> IObjektpoolDialog* {
        return TFOVater::CreateForm<TDLGObjektpool>(owner);
    });
    RegisterNeighbour<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), [](QWidget* owner) -> IObjektpoolDialog* {
        return TFOVater::CreateForm<TDLGObjektpool>(owner);
    });
    // "Deaktivierte Objekte wiederherstellen" from the main window's menu; "Infos und Notizen" for
    // message 112; "Gemeinden zusammenfassen" for the general data window.
    RegisterDeaktivierteObjekteWindow();
    // The property window turns a property into a party of another with these.
    RegisterObjektAlsParteiModule();
    RegisterAlsParteiAnlegenWindow();
    RegisterInfosWindow();
    RegisterChangeGemeindeDialog();
    // The appliance window relabels its controls with the firm's texts while it is built.
    RegisterPersonalisierungClass([](QObject* owner) -> IPersonalisierung* {
        return CreateDataModule<TDMLoadPersonalisierung>(owner);
    });
    RegisterWindowClass(QStringLiteral("TEINPerson"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TEINPerson>(owner); });
    // The appliance window opens address-book entries and persons of its scripts with these.
    RegisterWindowClass(QStringLiteral("TEINPersonAdrBuch"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TEINPersonAdrBuch>(owner); });
    RegisterWindowClass(QStringLiteral("TEINPersonDelete"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TEINPersonDelete>(owner); });
}
