#include "toolkit/views/kelalertbox.h"

#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/views/kelonscreen.h"
#include "toolkit/views/kelprompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QSplashScreen>
#include <QThread>

namespace kelTools {

namespace {
// A splash screen stays above every window: it goes before an alert, or the
// box would sit behind it (and its picture would hide a spoken menu).
void takeSplashDown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<QSplashScreen*>(widget)) {
            splash->hide();
            splash->deleteLater();
        }
    }
}
} // namespace

void showAlertBox(const kelString& title, const kelString& message)
{
    takeSplashDown();
    const bool swap = message.isEmpty();
    // Centred on the primary screen once laid out for its text.
    const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical};
    const QMessageBox::Icon icon = swap ? QMessageBox::Information : icons[int(alertKindOf(title))];
    kelOnScreen<QMessageBox> box(icon, swap ? QString() : title.toQString(),
                                 (swap ? title : message).toQString(), QMessageBox::Ok, nullptr,
                                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
}

void presentAlert(const kelString& title, const kelString& message)
{
    takeSplashDown();
    // In accessible mode the message alone is read out, as given; a caller
    // with one text may have passed it as the title.
    if (AccessiblePrompts* accessible = accessiblePrompts()) {
        accessible->tell(message.isEmpty() ? title : message);
        return;
    }
    showAlertBox(title, message);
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
        presentAlert(title, message);
        return;
    }
    QMetaObject::invokeMethod(app, [title, message] { presentAlert(title, message); },
                              Qt::QueuedConnection);
}

} // namespace kelTools
