/*
 * Builds and tracks the single window in which a web view loads the debugging page from the local
 * port. A request goes through the static slot, which either hands back the open window or
 * receives a new one. Closing and destruction both empty that slot, so it never keeps a window
 * that is going away.
 */
#include "app/web/webinspector.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>

namespace nuvelo {

namespace {
// A QPointer turns null by itself when its object is destroyed, for example by the parent widget.
QPointer<WebInspector>& slot()
{
    static QPointer<WebInspector> inspector;
    return inspector;
}
} // namespace

WebInspector::WebInspector(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                   Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Plinova Web Inspector"));
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(placement(screen ? screen->size() : QSize(1024, 768)));
    view_ = new QWebEngineView(this);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(view_, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    view_->load(QUrl(QStringLiteral("http://127.0.0.1:9797")));
    setMaximumSize(9999, 9999);
    show();
}

WebInspector::~WebInspector()
{
    if (slot() == this)
        slot().clear();
}

WebInspector* WebInspector::showWebInspector(QWidget* parent)
{
    if (WebInspector* open = slot().data()) {
        open->show();
        open->raise();
        return open;
    }
    slot() = new WebInspector(parent);
    return slot().data();
}

WebInspector* WebInspector::openInspector()
{
    return slot().data();
}

// On a 1920 by 1080 screen the size is 1024 by 768 and the corner is 960 - 512 = 448, 540 - 384 =
// 156.
QRect WebInspector::placement(const QSize& screen)
{
    const int width = std::min(screen.width(), 1024);
    const int height = std::min(screen.height(), 768);
    return QRect(screen.width() / 2 - width / 2, screen.height() / 2 - height / 2, width, height);
}

void WebInspector::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closing ends this window; a later request makes a fresh one.
    if (slot() == this)
        slot().clear();
    // Deletion waits for the event loop because this handler still runs inside the window.
    deleteLater();
}

} // namespace nuvelo
