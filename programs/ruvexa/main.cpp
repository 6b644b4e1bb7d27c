// The main program's start-up block: the application object, the container, its start, the message
// loop while a main window exists.
#include "foundation/ConnectionGlobals.h"
#include "foundation/ERuVexaError.h"
#include "foundation/MessageDlg.h"
#include "platform/firebird/FbError.h"
#include "shell/StartupClasses.h"
#include "shell/TCTRuvexa.h"
#include "shell/TDM.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvexa"));
    QApplication::setApplicationVersion(QStringLiteral("3.8.0"));

    RegisterRuvexaStartupClasses();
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

    if (rc == 0 && container->MutexWasHeld()) {
        // another program of the system is in its start-up: this one ends without a word
    } else if (rc == 0 && !ApplicationTerminated() && container->MainWindow()) {
        rc = app.exec();
    } else if (rc == 0 && container->FormsPhaseRan()) {
        // Until the main window exists the run ends after the start-up, saying how far it got.
        const TDM* dm = container->MainDataModule();
        const QString line =
            QStringLiteral("Ruvexa: Start abgeschlossen (Datenbank \"%1\", Benutzer \"%2\", Rolle \"%3\"); "
                           "ein Hauptfenster gibt es noch nicht, das Programm endet.")
                .arg(dm ? dm->DatabaseName() : QString(), GetConfiguredUserName(), GetRoleName());
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    } else {
        rc = 1;
    }
    delete container;
    return rc;
}
