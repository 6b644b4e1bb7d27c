// The synchronisation program's start-up block: the application, the container, the window's message
// loop; the mutex is released only after the loop has ended.
#include "components/controls/GermanQtTexts.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/ProcessTimeZone.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/ipc/TerminationSignals.h"
#include "programs/pvexa/app/ContainerPVexa.h"
#include "programs/pvexa/windows/FormSyncPVexa.h"
#include "shell/core/ApplicationException.h"

#include <QApplication>

namespace {

// An exception that escapes an event handler is shown, and the program goes on.
class PVexaApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowExceptionMessage(e);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    UseProcessTimeZone();
    PVexaApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    UseGermanQtTexts();
    QApplication::setApplicationName(QStringLiteral("PVexa"));
    QApplication::setQuitOnLastWindowClosed(false);

    // A termination signal ends the run as closing the window does.
    TerminationSignals termination;
    termination.SetHandler([](int) {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
        QCoreApplication::quit();
    });
    fb::RefuseSignalShutdown();

    auto* container = new TCTPVexa(&app);
    int rc = 0;
    bool started = false;
    try {
        started = container->Start();
    } catch (const ERuVexaError& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
    } catch (const fb::Error& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
    }
    if (container->AnotherInstance()) {
        rc = 0;
    } else if (!started) {
        // the owner's login failed: no window
        rc = 1;
    } else {
        QObject::connect(container->Window(), &TFOSyncPVexa::Closed, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        rc = app.exec();
    }
    container->ReleaseMutex();
    delete container;
    return rc;
}
