#include "toolkit/views/kelloupeview.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelwindow.h"

#include <QPainter>

kelLoupeView::kelLoupeView(kelViewable* parent, kelGraphicsTool* tool) : kelView(parent, tool, true) {}

void kelLoupeView::setScreenRect(const kelRect& rect)
{
    kelView::setScreenRect(rect);
    rescale();
}

void kelLoupeView::rescale()
{
    if (source_.isNull() || width() <= 0 || height() <= 0) {
        shown_ = QImage();
        return;
    }
    shown_ = source_.scaled(width(), height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void kelLoupeView::fitToImage()
{
    setGeometry(x(), y(), std::min(width(), shown_.width()), std::min(height(), shown_.height()));
}

void kelLoupeView::resizeEvent(QResizeEvent* event)
{
    kelView::resizeEvent(event);
    rescale();
}

void kelLoupeView::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (tool && tool->isPainting() && !shown_.isNull())
        tool->getPainter()->drawImage(0, 0, shown_);
}

namespace kelTools {

kelWindow* createFloatingLoupe(const kelRect& rect, const QImage& image)
{
    auto* window = new kelWindow(nullptr, kelGraphicsTool::getDefaultTool(), kelWindow::kCloseButton,
                                 nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setScreenRect(rect);
    auto* loupe = new kelLoupeView(window, window->getGraphicsTool());
    loupe->setSourceImage(image);
    loupe->setScreenRect(window->getBounds());
    loupe->fitToImage();
    const QRect fitted = loupe->geometry();
    window->setScreenRect(kelRect(0.f, float(fitted.width()), 0.f, float(fitted.height()), false));
    loupe->setScreenRect(window->getBounds());
    window->centerOnScreen();
    window->kelViewable::setVisible(true);
    return window;
}

} // namespace kelTools
