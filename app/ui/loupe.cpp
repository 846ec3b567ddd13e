#include "app/ui/loupe.h"

#include "app/ui/floatingwindow.h"

#include <QCursor>
#include <QPainter>

namespace nuvelo {

Loupe::Loupe(QWidget* mainWindow, int width, int height, float magnification)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      source_(mainWindow), magnification_(magnification > 0.f ? magnification : 1.f)
{
    resize(width, height);
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, &Loupe::follow);
}

void Loupe::showLoupe()
{
    on_ = true;
    show();
    follow();
    timer_.start();
    FloatingWindow::raiseAll();
}

void Loupe::hideLoupe()
{
    on_ = false;
    timer_.stop();
    hide();
}

void Loupe::follow()
{
    const QPoint at = QCursor::pos();
    move(at.x() - width() / 2, at.y() - height() / 2);
    update();
}

void Loupe::paintEvent(QPaintEvent*)
{
    if (!source_)
        return;
    const QPoint centre = source_->mapFromGlobal(QCursor::pos());
    const int w = int(width() / magnification_), h = int(height() / magnification_);
    const QPixmap part = source_->grab(QRect(centre.x() - w / 2, centre.y() - h / 2, w, h));
    QPainter painter(this);
    painter.drawPixmap(rect(), part);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace nuvelo
