// The database maintenance program's start-up block: the container, its window and the message loop.
// The main program starts it with the configuration name.
//
// RUVEXA_SCREENSHOT=<file.png> in the environment grabs the window into that file and ends the run.
#include "components/controls/GermanQtTexts.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/ProcessTimeZone.h"
#include "platform/firebird/Database.h"
#include "programs/maintenance/pflegor/ContainerPflegor.h"
#include "programs/maintenance/pflegor/FormDatenbankWartung.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/ProgramTermination.h"
#include "shell/core/TMEChooseConfig.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    UseProcessTimeZone();
    QApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    UseGermanQtTexts();
    QApplication::setApplicationName(QString());
    ProgramTermination termination;
    SetConfigurationChooser([](const QStringList& names) { return TMEChooseConfig::Choose(names); });

    const QStringList args = QCoreApplication::arguments();
    TCTPflegor container(args.size() > 1 ? args.at(1) : QString());
    try {
        container.Start();
    } catch (const ERuVexaError& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        return 1;
    }
    if (termination.Received()) return 0;
    if (!container.IniFound() || !container.Window()) return 1;
    TFODatenbankWartung* window = container.Window();
    window->show();
    const QString screenshot = qEnvironmentVariable("RUVEXA_SCREENSHOT");
    if (!screenshot.isEmpty())
        QTimer::singleShot(0, window, [window, screenshot] {
            QCoreApplication::exit(window->grab().save(screenshot, "PNG") ? 0 : 1);
        });
    return app.exec();
}
