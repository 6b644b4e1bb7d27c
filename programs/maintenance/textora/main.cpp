// The template field converter's start-up block: no container, no lock, no database and no command
// line; the program ini is that of the only configuration or of the one the user picks.
//
// RUVEXA_SCREENSHOT=<file.png> in the environment grabs the window into that file and ends the run.
#include "components/controls/GermanQtTexts.h"
#include "platform/core/ProcessTimeZone.h"
#include "programs/maintenance/textora/FormTextora.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/ProgramTermination.h"
#include "shell/core/TMEChooseConfig.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    UseProcessTimeZone();
    QApplication app(argc, argv);
    UseGermanQtTexts();
    QApplication::setApplicationName(QString());
    ProgramTermination termination;
    SetConfigurationChooser([](const QStringList& names) { return TMEChooseConfig::Choose(names); });

    TFOTextora window(TFOTextora::ProgramIniFile(), TFOTextora::ApplicationFolder());
    if (termination.Received()) return 0;
    if (!window.IniFound()) return 1;
    window.show();
    const QString screenshot = qEnvironmentVariable("RUVEXA_SCREENSHOT");
    if (!screenshot.isEmpty())
        QTimer::singleShot(0, &window, [&window, screenshot] {
            QCoreApplication::exit(window.grab().save(screenshot, "PNG") ? 0 : 1);
        });
    return app.exec();
}
