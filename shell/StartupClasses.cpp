#include "shell/StartupClasses.h"

#include "foundation/TDMErrorHandling.h"
#include "foundation/TDMLoadDefault.h"
#include "shell/OptionsRegistry.h"
#include "shell/TAboutBox.h"
#include "shell/TCTInit.h"
#include "shell/TDMHints.h"
#include "shell/TFODataHint.h"
#include "shell/TFOJahr.h"
#include "shell/TMF.h"

// Windows of the start-up are top-level and hidden: the container that owns them is no widget, and the
// main window shows them on demand.
void RegisterRuvexaStartupClasses()
{
    RegisterStartupClass(QStringLiteral("TDMErrorHandling"),
                         [](QObject* owner) -> QObject* { return new TDMErrorHandling(owner); });
    RegisterStartupClass(QStringLiteral("TDMHints"),
                         [](QObject* owner) -> QObject* { return new TDMHints(owner); });
    // The main window: the first window of the forms phase; the program's loop runs while it is open.
    RegisterStartupClass(QStringLiteral("TMF"), [](QObject*) -> QObject* {
        auto* mainWindow = new TMF;
        mainWindow->AfterConstruction();
        mainWindow->show();
        return mainWindow;
    });
    RegisterStartupClass(QStringLiteral("TFOJahr"),
                         [](QObject*) -> QObject* { return TFOVater::CreateForm<TFOJahr>(); });
    RegisterStartupClass(QStringLiteral("TAboutBox"), [](QObject*) -> QObject* { return new TAboutBox; });
    RegisterStartupClass(QStringLiteral("TFODataHint"), [](QObject*) -> QObject* { return new TFODataHint; });
    RegisterStartupClass(QStringLiteral("TDMLoadDefault"), [](QObject* owner) -> QObject* {
        TDMLoadDefault::SetUserOptionAccess(ReadUserOption, WriteUserOption);
        return new TDMLoadDefault(owner);
    });
}
