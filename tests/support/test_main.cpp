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
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
