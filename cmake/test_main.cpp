// Main of every test binary: tests run inside a Qt application object so that event loops,
// queued signals and (for window tests) widgets work as in the programs.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef RUVEXA_TEST_GUI
#include <QApplication>
#include <QTemporaryFile>
using App = QApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Windows, grids and dialogs store their layout and choices in the user's and the machine's
    // settings; a run that read what an earlier run (or the user's own program) left there would depend
    // on it. Every test binary starts on settings of its own, dropped when it ends.
    QTemporaryDir settings;
    if (settings.isValid()) {
        qputenv("XDG_CONFIG_HOME", settings.filePath(QStringLiteral("user")).toLocal8Bit());
        qputenv("RUVEXA_MACHINE_CONFIG", settings.filePath(QStringLiteral("machine")).toLocal8Bit());
    }
    // Windows are tested headless, also when ctest runs the binary only to list its tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef RUVEXA_TEST_GUI
    // Windows are laid out for the smallest screen of the office; the headless screen is that size
    // instead of the platform's square default, so that maximised windows and screenshots match it.
    QTemporaryFile screen;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screen.open()) {
        screen.write(R"({"screens":[{"name":"office","x":0,"y":0,"width":1366,"height":768,)"
                     R"("logicalDpi":96}]})");
        screen.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    }
#endif
    App app(argc, argv);
    return RUN_ALL_TESTS();
}
