/*
 * Shows an image scaled to fit a view, and wraps that view in a floating tool window. Changes of
 * size lead to rescale, which rebuilds the shown picture that render paints. createFloatingLoupe
 * relies on this to shrink the window to the picture and centre it on the screen.
 */
#include "toolkit/views/kelloupeview.h"

#include "toolkit/views/kelgraphicstool.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

kelLoupeView::kelLoupeView(kelViewable* parent, kelGraphicsTool* tool) : kelView(parent, tool, true) {}

void kelLoupeView::setScreenRect(const kelRect& rect)
{
    kelView::setScreenRect(rect);
    // Rescales at once, because Qt can hold back the resize event of a hidden widget and
    // fitToImage needs the new picture immediately.
    rescale();
}

void kelLoupeView::rescale()
{
    if (source_.isNull() || width() <= 0 || height() <= 0) {
        shown_ = QImage();
        return;
    }
    // Scaling starts from the source each time, so repeated resizing doesn't add up losses. A 400
    // by 200 source in a 100 by 100 view becomes 100 by 50.
    shown_ = source_.scaled(width(), height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    update();
}

void kelLoupeView::fitToImage()
{
    // Only ever shrinks the view, removing the empty strip beside or below the picture.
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

namespace nuvelo {

FloatingLoupe::FloatingLoupe(kelViewable* parent, kelGraphicsTool* tool)
    : kelWindow(parent, tool, kelWindow::kTool | kelWindow::kCloseButton, nullptr)
{
    addType("FloatingLoupe");
    setWindowModality(Qt::NonModal);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // Closing destroys the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    loupe_ = new kelLoupeView(this, getGraphicsTool());
}

void FloatingLoupe::setScreenRect(const kelRect& rect)
{
    kelWindow::setScreenRect(rect);
    loupe_->setScreenRect(getBounds());
}

void FloatingLoupe::resizeEvent(QResizeEvent* event)
{
    kelWindow::resizeEvent(event);
    // Skips a second rescale when setScreenRect has already sized the loupe.
    if (loupe_->size() != size())
        loupe_->setScreenRect(getBounds());
}

} // namespace nuvelo

namespace kelTools {

nuvelo::FloatingLoupe* createFloatingLoupe(const kelRect& rect, const QImage& image)
{
    const kelRect whole(std::trunc(rect.min.x), std::trunc(rect.max.x), std::trunc(rect.min.y),
                        std::trunc(rect.max.y), false);
    // Checked after truncation: a span from 10.2 to 10.8 becomes empty and gives null.
    if (image.isNull() || whole.max.x <= whole.min.x || whole.max.y <= whole.min.y)
        return nullptr;
    auto* window = new nuvelo::FloatingLoupe(nullptr, kelGraphicsTool::getDefaultTool());
    kelLoupeView* loupe = window->getLoupeView();
    loupe->setSourceImage(image);
    window->setScreenRect(whole);
    loupe->fitToImage();
    const QRect fitted = loupe->geometry();
    const kelPosition centre = getScreenCenter();
    const float left = std::trunc(centre.x - float(fitted.width()) / 2);
    const float top = std::trunc(centre.y - float(fitted.height()) / 2);
    // Only the size of the requested rectangle survives: a fitted 300 by 200 picture on a screen
    // centred at 960, 540 lands at 810, 440.
    window->setScreenRect(kelRect(left, left + float(fitted.width()), top,
                                  top + float(fitted.height()), false));
    window->kelViewable::setVisible(true);
    return window;
}

} // namespace kelTools
