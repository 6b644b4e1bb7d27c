#include "customers/persons/PersonClasses.h"

#include "customers/persons/DatenAdressbuch.h"
#include "customers/persons/DatenFirma.h"
#include "customers/persons/DatenLoadPersonalisierung.h"
#include "customers/persons/DatenMandant.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/DatenWZKunde.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FormAdressbuch.h"
#include "customers/persons/FormFirma.h"
#include "customers/persons/FormKontakte.h"
#include "customers/persons/FormKunde.h"
#include "customers/persons/FormMandanten.h"
#include "customers/persons/MessageChangeGemeinde.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "shell/interfaces/IPersonalisierung.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"

void RegisterPersonClasses()
{
    RegisterModuleClass(QStringLiteral("TDMPerson"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMPerson>(owner); });
    RegisterModuleClass(QStringLiteral("TDMAdressbuch"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMAdressbuch>(owner); });
    // The selection wizards make their lookup modules by these names.
    ClassRegistry<TLookupModuleCreator>::Register(
        QStringLiteral("TDMWZKunde"), [](QObject* owner) -> TDMWZBasis* { return CreateDataModule<TDMWZKunde>(owner); });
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
    // "Gemeinden zusammenfassen" for the general data window.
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
