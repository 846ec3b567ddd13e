// Loupe: the main window's magnifier, a square frameless tool window that
// follows the mouse and shows the main window's pixels around the pointer
// enlarged. Mouse and key input that reaches it is posted on to the widget
// underneath, so the lab stays usable through it.
//
// It keeps the size and magnification it was made with (a magnification
// that is not a positive number becomes 2, a side below 16 pixels becomes
// 16). While on it refreshes from a 100 ms single-shot timer that every
// refresh restarts. Owned by the main window, its parent widget and the
// widget it watches. Main thread only.
#pragma once

#include "toolkit/events/listener.h"

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace nuvelo {

class Loupe : public QWidget, public Listener
{
    Q_OBJECT
public:
    static constexpr float kDefaultMagnification = 2.f;
    static constexpr int kMinimumSide = 16;

    Loupe(QWidget* mainWindow, int width, int height, float magnification);

    // True when on afterwards; false without a watched widget.
    bool showLoupe();
    void hideLoupe();
    bool isOn() const { return on_; }
    float getMagnification() const { return magnification_; }
    QSize getLoupeSize() const { return QSize(side_.width(), side_.height()); }
    // The last grabbed area of the watched widget, in its coordinates.
    QRect getSourceRect() const { return sourceRect_; }
    const QImage& getPicture() const { return picture_; }

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    // The deepest child of the watched widget under the global point, else
    // the watched widget itself.
    QWidget* widgetAt(const QPoint& global) const;

public Q_SLOTS:
    void updateLoupe();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void passOn(QMouseEvent* event, QEvent::Type type, Qt::MouseButton button);

    QPointer<QWidget> source_;
    QSize side_;
    float magnification_;
    bool on_ = false;
    QImage picture_;
    QRect sourceRect_;
    QTimer timer_;
};

} // namespace nuvelo
