// kelLoupeView: a view that shows one picture scaled to its own size, keeping
// the aspect ratio (smoothly filtered); it rescales whenever its size changes.
//
// FloatingLoupe: the enlarged view of another view: a tool window (title,
// system menu and close button only) that holds one kelLoupeView filling it.
// It is a plain top-level window of the view layer, shelvable like every
// kelWindow; the application may show its own window instead through
// kelViewServices::showEnlarged. The window deletes itself when closed.
//
// kelTools::createFloatingLoupe fits the picture into a rectangle, shrinks
// the window around the scaled picture and centres it on the screen.
//
// Main thread only.
#pragma once

#include "toolkit/views/kelwindow.h"

#include <QImage>

class kelLoupeView : public kelView
{
    Q_OBJECT
public:
    kelLoupeView(kelViewable* parent, kelGraphicsTool* tool);

    void setScreenRect(const kelRect& rect) override;
    void setSourceImage(const QImage& image) { source_ = image; }
    const QImage& getSourceImage() const { return source_; }
    const QImage& getShownImage() const { return shown_; }
    void rescale();
    void fitToImage();
    void render() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage source_;
    QImage shown_;
};

namespace nuvelo {

class FloatingLoupe : public kelWindow
{
    Q_OBJECT
public:
    FloatingLoupe(kelViewable* parent, kelGraphicsTool* tool);

    void setScreenRect(const kelRect& rect) override;
    kelString getTypeName() override { return "FloatingLoupe"; }
    kelLoupeView* getLoupeView() const { return loupe_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    kelLoupeView* loupe_;
};

} // namespace nuvelo

namespace kelTools {
// Opens the picture enlarged into the rectangle; null (and no window) for an
// empty picture or rectangle.
nuvelo::FloatingLoupe* createFloatingLoupe(const kelRect& rect, const QImage& image);
} // namespace kelTools
