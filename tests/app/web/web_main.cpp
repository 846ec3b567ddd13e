// Runs the web-view tests in one Qt application: the web engine shares its
// OpenGL contexts with the widgets, which must be said before the
// application exists. Alerts are written out, never shown as dialogs.
#include "app/web/webviews.h"
#include "toolkit/base/alert.h"

#include <QApplication>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The web floor's views go where the views below ask for them, as at the
    // program's start.
    nuvelo::installWebViews();
    kelTools::setAlertHandler([](const kelString& title, const kelString& message) {
        std::fprintf(stderr, "alert: %s: %s\n", title.constData(), message.constData());
    });
    return RUN_ALL_TESTS();
}
