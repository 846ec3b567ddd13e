// kelLoupeView: a view that shows one picture scaled to its own size, keeping
// the aspect ratio; the enlarged view of another view is one inside a window.
//
// kelTools::createFloatingLoupe makes that window: a tool window with a title
// and a close button, sized around the scaled picture and centred on the
// screen. The application may install its own enlarged-view window instead
// (kelViewServices::showEnlarged). The window deletes itself when closed.
#pragma once

#include "toolkit/views/kelview.h"

#include <QImage>

class kelWindow;

class kelLoupeView : public kelView
{
    Q_OBJECT
public:
    kelLoupeView(kelViewable* parent, kelGraphicsTool* tool);

    void setScreenRect(const kelRect& rect) override;
    void setSourceImage(const QImage& image) { source_ = image; }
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

namespace kelTools {
// Opens the enlarged picture in a window fitted into the rectangle.
kelWindow* createFloatingLoupe(const kelRect& rect, const QImage& image);
} // namespace kelTools
