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
    // ctest sets the platform for each test, but not when it lists the tests
    // of an executable; without a display that listing would abort.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
