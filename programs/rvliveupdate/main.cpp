// The update installer's start-up block: the application object, the container, its start and the
// message loop while the window is open. The main program starts it with the configuration name.
//
// RUVEXA_SCREENSHOT=<file.png> in the environment grabs the window into that file once the waiting
// packages are listed and ends the run (the program's test uses it on a headless machine).
#include "components/controls/GermanQtTexts.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/ProcessTimeZone.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "programs/rvliveupdate/ContainerRVLiveUpdate.h"
#include "programs/rvliveupdate/DatenInstallUpdates.h"
#include "programs/rvliveupdate/FormLiveUpdate.h"
#include "shell/app/StartupClasses.h"
#include "shell/core/ProgramTermination.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

int main(int argc, char** argv)
{
    UseProcessTimeZone();
    QApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    UseGermanQtTexts();
    QApplication::setApplicationName(QString());
    QApplication::setApplicationVersion(QStringLiteral("3.8.0"));
    // A termination signal closes the question or window that is open and ends the message loop: the
    // container then ends the download and frees the engine, which closes the run.
    ProgramTermination termination;
    RegisterRuvexaStartupClasses();

    int rc = 0;
    {
        TCTRVLiveUpdate container;
        try {
            container.Start();
        } catch (const ERuVexaError& e) {
            MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
            rc = 1;
        } catch (const fb::Error& e) {
            MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
            rc = 1;
        }
        if (rc == 0 && container.MutexWasHeld()) return 0;
        if (termination.Received()) return 0;
        TFOLiveUpdate* window = container.Window();
        if (rc != 0 || !window) return rc == 0 ? 1 : rc;
        const QString screenshot = qEnvironmentVariable("RUVEXA_SCREENSHOT");
        if (!screenshot.isEmpty())
            QObject::connect(window, &TFOLiveUpdate::Listed, window, [window, screenshot] {
                QTimer::singleShot(0, window, [window, screenshot] {
                    QCoreApplication::exit(window->grab().save(screenshot, "PNG") ? 0 : 1);
                });
            });
        rc = app.exec();
    }
    return rc;
}
