// Runs GoogleTest without a Qt application object: each test builds the
// application object itself (ctest runs every test in a process of its own).
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The web engine shares its OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return RUN_ALL_TESTS();
}
