// The findings-database archiver's start-up block: the container, its window and the message loop.
// The main program starts it with the configuration name.
//
// RUVEXA_SCREENSHOT=<file.png> in the environment grabs the window into that file and ends the run.
#include "components/controls/GermanQtTexts.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/ProcessTimeZone.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "programs/maintenance/rvarchiv/ContainerArchiv.h"
#include "programs/maintenance/rvarchiv/FormArchiv.h"
#include "shell/app/StartupClasses.h"
#include "shell/core/ProgramTermination.h"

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
    RegisterRuvexaStartupClasses();

    int rc = 0;
    {
        TCTArchiv container;
        try {
            container.Start();
        } catch (const ERuVexaError& e) {
            MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
            rc = 1;
        } catch (const fb::Error& e) {
            MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
            rc = 1;
        }
        // Another program in its module phase: nothing is created and the program ends.
        if (rc == 0 && container.MutexWasHeld()) return 0;
        if (termination.Received()) return 0;
        TFOArchiv* window = container.Window();
        if (rc != 0 || !window) return rc == 0 ? 1 : rc;
        window->show();
        const QString screenshot = qEnvironmentVariable("RUVEXA_SCREENSHOT");
        if (!screenshot.isEmpty())
            QTimer::singleShot(0, window, [window, screenshot] {
                QCoreApplication::exit(window->grab().save(screenshot, "PNG") ? 0 : 1);
            });
        rc = app.exec();
    }
    return rc;
}
