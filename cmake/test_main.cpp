// Main of every test binary: tests run inside a Qt application object so that event loops,
// queued signals and (for window tests) widgets work as in the programs.
#include <gtest/gtest.h>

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
    // Windows are tested headless, also when ctest runs the binary only to list its tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
