// FixedAspectView: a panel that keeps its first child view at the
// width-to-height ratio the panel had when it was built, centred inside it
// however the panel is resized. The interface loader wraps every element
// whose size policy is "expandaspect" in one.
//
// ImageView: a panel that shows one image of the module stretched over the
// whole view and, unless its element says otherwise, takes the image's
// size. It does so by adding the keys the background renderer and the
// viewable already understand to its own element before the panel reads it.
//
// Both are owned by their parent widgets; the child and the image are not
// owned. Main thread only.
#pragma once

#include "app/ui/interfacepanel.h"

class QImage;

namespace nuvelo {

class FixedAspectView : public InterfacePanel
{
    Q_OBJECT
public:
    FixedAspectView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    void onResize() override;
    kelViewable* getFittedChild() const { return child_; }

private:
    kelViewable* child_ = nullptr;
};

class ImageView : public InterfacePanel
{
    Q_OBJECT
public:
    ImageView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    const QImage* getImage() const { return image_; }

private:
    QImage* image_ = nullptr;
};

} // namespace nuvelo
