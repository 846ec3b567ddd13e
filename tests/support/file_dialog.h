// Answers an open Qt file dialog with a chosen path, as a user typing it.
//
// QFileDialog::selectFile leaves the file name field alone while that field
// has keyboard focus, so a test that calls it on a shown dialog saves under
// the dialog's first name whenever the window manager (or the offscreen
// platform) has already given the field focus. Writing the field itself
// gives the path every time.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

namespace kelTest {

inline void chooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    dialog->selectFile(path);
    if (auto* field = dialog->findChild<QLineEdit*>("fileNameEdit"))
        field->setText(path);
}

} // namespace kelTest
