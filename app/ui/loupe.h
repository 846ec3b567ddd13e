// Loupe: the main window's magnifier, a small frameless window that follows
// the mouse and shows the main window's pixels around it enlarged.
//
// It keeps the size and magnification it was made with. While it is on it
// repaints from a timer, and turning it on raises the floating windows so
// they stay above it. Owned by the main window (its parent widget).
// Main thread only.
#pragma once

#include <QTimer>
#include <QWidget>

namespace nuvelo {

class Loupe : public QWidget
{
    Q_OBJECT
public:
    Loupe(QWidget* mainWindow, int width, int height, float magnification);

    void showLoupe();
    void hideLoupe();
    bool isOn() const { return on_; }
    float getMagnification() const { return magnification_; }
    // Moves to the mouse and repaints the enlarged area now.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* source_;
    float magnification_;
    bool on_ = false;
    QTimer timer_;
};

} // namespace nuvelo
