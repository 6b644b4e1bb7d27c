#include "shell/app/StartupClasses.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "shell/app/TAboutBox.h"
#include "shell/app/TCTInit.h"
#include "shell/app/TMF.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/options/FormSettings.h"
#include "shell/options/TFOJahr.h"
#include "shell/search/FormFilter.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/search/FrameGridSerienbrief.h"
#include "shell/windows/TDMHints.h"
#include "shell/windows/TFODataHint.h"
#include "shell/wizards/FrameDatumAuswahl.h"
#include "shell/wizards/FrameMitarbeiter.h"
#include "shell/wizards/FrameMonate.h"
#include "shell/wizards/FrameSelektion.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QStringList>

namespace {

QStringList& registered()
{
    static QStringList names;
    return names;
}

void add(const char* className, TStartupFactory factory)
{
    const QString name = QString::fromLatin1(className);
    RegisterStartupClass(name, std::move(factory));
    if (!registered().contains(name)) registered() << name;
}

} // namespace

// Windows of the start-up are top-level and hidden: the container that owns them is no widget, and the
// main window shows them on demand.
void RegisterRuvexaStartupClasses()
{
    // The parts that the list windows make by class name.
    RegisterFilterDialog();
    RegisterAuswahlGrid();
    RegisterSerienbriefGrid();
    // The object list of the loading windows.
    RegisterLoadObjekteGrid();
    RegisterSelektionFrame();
    RegisterMonateFrame();
    RegisterTermintypFrame();
    // The employee frame of the list windows and the date frame of the invoice selection.
    RegisterMitarbeiterFrame();
    RegisterDatumAuswahlFrame();
    add("TDMErrorHandling", [](QObject* owner) -> QObject* { return new TDMErrorHandling(owner); });
    add("TDMHints", [](QObject* owner) -> QObject* { return new TDMHints(owner); });
    // The main window: the first window of the forms phase; the program's loop runs while it is open.
    add("TMF", [](QObject*) -> QObject* {
        auto* mainWindow = new TMF;
        mainWindow->AfterConstruction();
        mainWindow->show();
        return mainWindow;
    });
    add("TFOJahr", [](QObject*) -> QObject* { return TFOVater::CreateForm<TFOJahr>(); });
    // Created hidden: completes the options with their defaults and marks them loaded.
    add("TFOSettings", [](QObject*) -> QObject* {
        TDMDBConnect* connection = TDMDBConnect::Global();
        return connection && connection->Connected() ? TFOVater::CreateForm<TFOSettings>(connection->DB()) : nullptr;
    });
    add("TAboutBox", [](QObject*) -> QObject* { return new TAboutBox; });
    add("TFODataHint", [](QObject*) -> QObject* { return new TFODataHint; });
    add("TDMLoadDefault", [](QObject* owner) -> QObject* {
        TDMLoadDefault::SetUserOptionAccess(ReadUserOption, WriteUserOption);
        return new TDMLoadDefault(owner);
    });
}

void UnregisterRuvexaStartupClasses()
{
    for (const QString& name : registered())
        UnregisterStartupClass(name);
    registered().clear();
    RegisterShellPart<IFilterDialog>(QStringLiteral("TFOFilter"), {});
    RegisterShellPart<IAuswahlGridFrame>(QStringLiteral("TFRAuswahlGrid"), {});
    ClassRegistry<TSelectionGridCreator>::Unregister(QStringLiteral("TFRGridSerienbrief"));
    UnregisterLoadObjekteGrid();
    ClassRegistry<TSelektionFrameCreator>::Unregister(QStringLiteral("TFRSelektion"));
    ClassRegistry<TMonateFrameCreator>::Unregister(QStringLiteral("TFRMonate"));
    ClassRegistry<TTermintypFrameCreator>::Unregister(QStringLiteral("TFRTermintyp"));
    RegisterShellPart<IMitarbeiterFrame>(QStringLiteral("TFRMitarbeiter"), {});
    ClassRegistry<TDatumFrameCreator>::Unregister(QStringLiteral("TFRDatumAuswahl"));
    TDMLoadDefault::SetUserOptionAccess(nullptr, nullptr);
}
