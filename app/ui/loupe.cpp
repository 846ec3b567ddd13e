/*
 * Draws the part of the main window around the mouse enlarged, in a window of its own that lies
 * under the pointer. Each update places the window, takes a new picture and starts the single-shot
 * timer again, so refreshing goes on until the loupe is turned off. As the loupe covers what the
 * user points at, it posts clicks and drags to the main window's widget below, and keys to the
 * main window's focus widget. The flag on_ gates updating, painting and the timer restarts in
 * handleEvent.
 */
#include "app/ui/loupe.h"

#include "app/ui/floatingwindow.h"
#include "toolkit/views/kelspeech.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace nuvelo {

namespace {

constexpr int kRefreshMillis = 100;

// Zero, negative, infinite and NaN values become the default, because updateLoupe divides by the
// result.
float usableMagnification(float magnification)
{
    return std::isfinite(magnification) && magnification > 0.f ? magnification
                                                               : Loupe::kDefaultMagnification;
}

} // namespace

Loupe::Loupe(QWidget* mainWindow, int width, int height, float magnification)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint),
      source_(mainWindow),
      side_(std::max(width, kMinimumSide), std::max(height, kMinimumSide)),
      magnification_(usableMagnification(magnification))
{
    // The loupe neither takes the focus nor activates when shown, so typing stays with the window
    // the user was working in.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    resize(side_);
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(kRefreshMillis);
    connect(&timer_, &QTimer::timeout, this, &Loupe::updateLoupe);
    // The first three events restart the refresh wait in handleEvent; the last turns the loupe
    // off.
    for (const char* name : {"ModelStepFinished", "SceneEntered", "ExperimentLoaded", "AppQuitting"})
        listenTo(name, Broadcaster::kAllModels);
}

// Returns whether the loupe is on afterwards: false only when the main window is gone.
bool Loupe::showLoupe()
{
    if (on_)
        return true;
    if (!source_)
        return false;
    // Set before updateLoupe, which does nothing while the loupe is off. Position and picture are
    // then ready before the window appears.
    on_ = true;
    updateLoupe();
    show();
    FloatingWindow::raiseAll();
    kelSpeech::instance()->say("magnifier on");
    timer_.start(kRefreshMillis);
    return true;
}

void Loupe::hideLoupe()
{
    on_ = false;
    hide();
    timer_.stop();
    releaseMouse();
    kelSpeech::instance()->say("magnifier off");
}

// With a side of 200, magnification 2 and the pointer at (500, 400), the area runs from (400, 300)
// to (599, 499). The source is 100 by 100 pixels and starts 50 left of and 50 above the pointer,
// so the pixel under the pointer is shown in its own place.
void Loupe::updateLoupe()
{
    const QPoint pointer = QCursor::pos();
    if (!source_ || !on_)
        return;
    const int left = pointer.x() - side_.width() / 2;
    int top = pointer.y() - side_.height() / 2;
    const int right = left + side_.width() - 1;
    const int bottom = top + side_.height() - 1;
    // Cut at the top of the screen: the bottom edge stays where it was.
    if (top < 0)
        top = 0;
    const QRect area(QPoint(left, top), QPoint(right, bottom));
    const QSize sourceSize(int(area.width() / magnification_), int(area.height() / magnification_));
    // Measured from the cut area, not from half the side. With a side of 200 and the pointer at y
    // 60, the area is 160 high, and at magnification 2 the source begins 30 above the pointer.
    const QPoint inside = pointer - area.topLeft();
    const QPoint offset(int(std::lround(inside.x() / magnification_)),
                        int(std::lround(inside.y() / magnification_)));
    sourceRect_ = QRect(source_->mapFromGlobal(pointer) - offset, sourceSize);
    // grab renders the widget rather than reading the screen, so the loupe does not appear in its
    // own picture.
    picture_ = source_->grab(sourceRect_)
                   .toImage()
                   .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    setGeometry(area);
    update();
    timer_.start(kRefreshMillis);
}

void Loupe::paintEvent(QPaintEvent*)
{
    if (!on_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, width(), height()), picture_);
}

// Descends to the innermost child at the point. Where no child lies there the main window itself
// is the answer; null comes back only when that window is gone.
QWidget* Loupe::widgetAt(const QPoint& global) const
{
    QWidget* found = source_.data();
    while (found) {
        QWidget* child = found->childAt(found->mapFromGlobal(global));
        if (!child)
            break;
        found = child;
    }
    return found;
}

void Loupe::passOn(QMouseEvent* event, QEvent::Type type, Qt::MouseButton button)
{
    event->accept();
    const QPoint global = event->globalPos();
    QWidget* target = widgetAt(global);
    if (target) {
        // The event queue owns and deletes the posted event. Its local position is recomputed for
        // the target, whose origin differs from the loupe's.
        QCoreApplication::postEvent(
            target, new QMouseEvent(type, target->mapFromGlobal(global), global, button, button,
                                    event->modifiers()));
    }
    // Deferred until control is back in the event loop, so that the picture can show what the
    // posted event changed.
    QTimer::singleShot(0, this, &Loupe::updateLoupe);
}

namespace {

Qt::MouseButton leftOrRight(Qt::MouseButton button)
{
    return button == Qt::RightButton ? Qt::RightButton : Qt::LeftButton;
}

} // namespace

void Loupe::mousePressEvent(QMouseEvent* event)
{
    passOn(event, QEvent::MouseButtonPress, leftOrRight(event->button()));
    FloatingWindow::raiseAll();
}

void Loupe::mouseReleaseEvent(QMouseEvent* event)
{
    passOn(event, QEvent::MouseButtonRelease, leftOrRight(event->button()));
}

void Loupe::mouseDoubleClickEvent(QMouseEvent* event)
{
    passOn(event, QEvent::MouseButtonDblClick, Qt::LeftButton);
}

// With both buttons held, the move counts as a left drag.
void Loupe::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Plain moves (no button held) are not passed on.
    if (event->buttons() & Qt::LeftButton)
        passOn(event, QEvent::MouseMove, Qt::LeftButton);
    else if (event->buttons() & Qt::RightButton)
        passOn(event, QEvent::MouseMove, Qt::RightButton);
}

void Loupe::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // Without a focus widget in the main window the key is dropped.
    if (QWidget* focus = source_ ? source_->focusWidget() : nullptr)
        QCoreApplication::postEvent(focus, new QKeyEvent(event->type(), event->key(),
                                                         event->modifiers(), event->text(),
                                                         event->isAutoRepeat(), event->count()));
    QTimer::singleShot(0, this, &Loupe::updateLoupe);
}

void Loupe::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent("AppQuitting")) {
        hideLoupe();
        return;
    }
    if (on_)
        timer_.start(kRefreshMillis);
}

} // namespace nuvelo
