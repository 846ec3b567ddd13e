#include "toolkit/views/kelalertbox.h"

#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

namespace kelTools {

void showAlertBox(const kelString& title, const kelString& message)
{
    const bool swap = message.isEmpty();
    QMessageBox box(QMessageBox::Information, swap ? QString() : title.toQString(),
                    (swap ? title : message).toQString(), QMessageBox::Ok, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize hint = box.sizeHint();
        const QRect area = screen->geometry();
        box.move(area.width() / 2 - hint.width() / 2, area.height() / 2 - hint.height() / 2);
    }
    box.exec();
}

void guiAlert(const kelString& title, const kelString& message)
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!isGuiMode() || !app) {
        printAlert(title, message);
        return;
    }
    // The console keeps a copy: a box is gone once closed, and a lab that
    // fails to start is diagnosed from what it printed.
    printAlert(title, message);
    if (QThread::currentThread() == app->thread() && !isPainting()) {
        showAlertBox(title, message);
        return;
    }
    QMetaObject::invokeMethod(app, [title, message] { showAlertBox(title, message); },
                              Qt::QueuedConnection);
}

} // namespace kelTools
