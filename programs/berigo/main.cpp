// The report generator's start-up block: the application object, the container, its start and the
// message loop while the main window is open. The main program's "Reportgenerator" starts it from the
// application folder with its configuration name.
//
// RUVEXA_SCREENSHOT=<file.png> in the environment grabs the main window into that file once it is
// shown and ends the run (the program's test uses it to see the window on a headless machine).
#include "components/controls/GermanQtTexts.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/ProcessTimeZone.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "programs/berigo/ContainerBerigo.h"
#include "programs/berigo/FormBerigo.h"
#include "programs/ruvexa/RuvexaClasses.h"
#include "shell/core/ApplicationException.h"
#include "shell/core/ProgramTermination.h"

#include <QApplication>
#include <QTimer>

namespace {

// Exceptions that escape an event handler reach the error display instead of ending the program.
class BerigoApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        } catch (...) {
            HandleApplicationException(ERuVexaError(QStringLiteral("Unbekannter Fehler")));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    UseProcessTimeZone();
    BerigoApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    UseGermanQtTexts();
    QApplication::setApplicationName(QStringLiteral("Berigo"));
    QApplication::setApplicationVersion(QStringLiteral("3.8.0"));
    ProgramTermination termination;
    // Every template previews with real data: the same report classes as the main program.
    RegisterRuvexaClasses();

    int rc = 0;
    {
        TCTBerigo container;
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
        TFOBerigo* window = container.MainWindow();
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
