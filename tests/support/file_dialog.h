// Answers an open Qt file dialog with a chosen path, as a user typing it.
//
// QFileDialog::selectFile leaves the file name field alone while that field
// has keyboard focus, so a test that calls it on a shown dialog saves under
// the dialog's first name whenever the window manager (or the offscreen
// platform) has already given the field focus. Writing the field itself
// gives the path every time.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>

namespace kelTest {

inline void chooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    dialog->selectFile(path);
    if (auto* field = dialog->findChild<QLineEdit*>("fileNameEdit"))
        field->setText(path);
}

// Answers the next modal file dialog with the path, as a user choosing it
// (cancels it for ""); the folder it showed goes to *shownFolder.
inline void answerFileDialog(const QString& path, QString* shownFolder)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path, shownFolder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        *shownFolder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        chooseInFileDialog(dialog, path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start(20);
}

} // namespace kelTest
