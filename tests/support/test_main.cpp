// Runs GoogleTest inside a Qt application object, so tests can use event
// loops, timers and (for GUI suites) widgets.
#include <gtest/gtest.h>

#ifdef KEL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef KEL_TEST_GUI
    // Widget suites draw offscreen unless told otherwise (the clipboard suite
    // runs on a virtual X display); ctest lists their tests without the
    // environment it gives each run.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
