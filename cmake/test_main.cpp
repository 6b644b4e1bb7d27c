// Main of every test binary: tests run inside a Qt application object so that event loops,
// queued signals and (for window tests) widgets work as in the programs.
#include <gtest/gtest.h>

#ifdef RUVEXA_TEST_GUI
#include <QApplication>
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
    App app(argc, argv);
    return RUN_ALL_TESTS();
}
