// The main program's start-up block: the application object, the container, its start, the message
// loop while the main window is open.
//
// RUVEXA_SCREENSHOT=<file.png> in the environment grabs the main window into that file once it is
// shown and ends the run (the program's start test uses it to see the window on a headless machine).
#include "components/controls/GermanQtTexts.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/ProcessTimeZone.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/ipc/TerminationSignals.h"
#include "platform/reportkit/Report.h"
#include "programs/ruvexa/RuvexaClasses.h"
#include "shell/app/TCTRuvexa.h"
#include "shell/app/TMF.h"
#include "shell/core/TDM.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

namespace {

// Exceptions that escape an event handler reach the main window's exception display instead of
// ending the program.
class RuvexaApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            TMF::HandleApplicationException(e);
        } catch (...) {
            TMF::HandleApplicationException(ERuVexaError(QStringLiteral("Unbekannter Fehler")));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    UseProcessTimeZone();
    RuvexaApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    UseGermanQtTexts();
    QApplication::setApplicationName(QStringLiteral("Ruvexa"));
    QApplication::setApplicationVersion(QStringLiteral("3.8.0"));

    // A signal during the start ends the start as a close where every question is answered "No": the
    // question that is open is closed, nothing further is asked or shown, and the program then ends as
    // its close does. One that the start did not read yet waits in the event loop's queue until the
    // main window can act on it.
    TerminationSignals termination;
    termination.SetHandler([](int) {
        reportkit::Report::SetPreparationsStopped(true);
        TerminateApplication();
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    // The program ends on these signals itself; the database library must not cut its connections.
    fb::RefuseSignalShutdown();
    RegisterRuvexaClasses();
    auto* container = new TCTRuvexa(&app);
    int rc = 0;
    try {
        container->Start();
    } catch (const ERuVexaError& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        rc = 1;
    } catch (const fb::Error& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        rc = 1;
    }

    if (termination.Received() != 0) {
        // The signal ended the start's event loops, and until the application's own loop runs, every
        // loop started after it returns at once: the close, which waits for the database tasks in
        // such loops, runs in the application's loop.
        if (auto* mainWindow = qobject_cast<TMF*>(container->MainWindow())) {
            QTimer::singleShot(0, mainWindow, [mainWindow] {
                mainWindow->EndWithoutUser();
                QCoreApplication::quit();
            });
            app.exec();
        }
        rc = 0;
    } else if (rc == 0 && container->MutexWasHeld()) {
        // another program of the system is in its start-up: this one ends without a word
    } else if (auto* mainWindow = qobject_cast<TMF*>(container->MainWindow());
               rc == 0 && !ApplicationTerminated() && mainWindow) {
        // Once the main window has closed, the program ends. quit() is only a request the application
        // may turn down: when a termination signal closed the main window while a preview was still
        // preparing its pages, the program ran on with no window left.
        QObject::connect(
            mainWindow, &TMF::MainWindowClosed, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        termination.SetHandler([mainWindow](int) {
            // A report that is still preparing its preview's pages would keep the program alive, its
            // windows gone, until its last page.
            reportkit::Report::SetPreparationsStopped(true);
            mainWindow->EndWithoutUser();
        });
        const QString screenshot = qEnvironmentVariable("RUVEXA_SCREENSHOT");
        if (!screenshot.isEmpty())
            QTimer::singleShot(0, mainWindow, [mainWindow, screenshot] {
                const bool saved = mainWindow->grab().save(screenshot, "PNG");
                QCoreApplication::exit(saved ? 0 : 1);
            });
        rc = app.exec();
    } else if (rc == 0 && container->FormsPhaseRan()) {
        // the start-up ended the run on purpose (an update or a switch tool was started)
    } else {
        rc = 1;
    }
    delete container;
    return rc;
}
