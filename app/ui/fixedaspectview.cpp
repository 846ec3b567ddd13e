/*
 * Two panels that settle geometry from what they find when they are built. FixedAspectView
 * measures its ratio once, in the constructor, and on a resize places the remembered child in the
 * largest centred rectangle of that ratio. ImageView looks its image up first, writes the image
 * and missing size keys into its element, and then lets the base panel configure itself from the
 * result.
 */
#include "app/ui/fixedaspectview.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

#include <algorithm>

namespace nuvelo {

FixedAspectView::FixedAspectView(kelViewable* parent, kelGraphicsTool* tool,
                                 kelXMLElement* element)
    : InterfacePanel(parent, tool, element)
{
    if (!getChildren().empty())
        child_ = getChildren().front();
    setTransparent(true);
    const QRect g = geometry();
    // QRect::right() is left + width - 1, so the added one restores the true width: a panel 200
    // wide and 100 high gets the ratio 2. The test above keeps a zero height out of the division.
    if (g.height() > 0)
        setAspectRatio(float(g.right() - g.left() + 1) / float(g.height()));
}

void FixedAspectView::onResize()
{
    // The child may have been deleted meanwhile: fit it only while it is
    // still one of the panel's children.
    const std::vector<kelViewable*>& children = getChildren();
    // The remembered pointer is compared, not followed, until it is found in the list, because it
    // may point to a deleted view.
    const bool present = child_ && std::find(children.begin(), children.end(), child_) != children.end();
    const float a = getAspectRatio();
    if (present && a > 0.f && height() > 0) {
        const float w = float(width()), h = float(height());
        kelRect fitted;
        // The panel is wider than the ratio, so the height limits the child: 400 by 100 at ratio 2
        // gives a width of 200, from 100 to 300.
        if (w / h > a) {
            const float left = (w - a * h) / 2.f;
            fitted = kelRect(left, left + a * h, 0.f, h, false);
        } else {
            // Here the width limits the child: 200 by 200 at ratio 2 gives a height of 100, from
            // 50 to 150.
            const float top = (h - w / a) / 2.f;
            fitted = kelRect(0.f, w, top, top + w / a, false);
        }
        child_->setScreenRect(fitted);
    }
    InterfacePanel::onResize();
}

ImageView::ImageView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : InterfacePanel(parent, tool, nullptr)
{
    // The base constructor was given no element, so that the added keys are in place before the
    // panel reads it.
    ImageView::configureWithXML(element);
    kelViewable::setVisible(true);
}

void ImageView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    const kelString name = element->getChildText("ImageName");
    kelGraphicsTool* tool = getGraphicsTool();
    image_ = tool && !name.isEmpty() ? tool->getImage(name) : nullptr;
    if (image_) {
        const kelString w = kelString::fromInt(image_->width());
        const kelString h = kelString::fromInt(image_->height());
        auto* image = new kelXMLElement("Image");
        image->addChild(new kelXMLElement("ImageName", name));
        image->addChild(new kelXMLElement("ImageFillsView", "true"));
        element->addChild(image);
        if (kelXMLElement* rect = element->getChild("ScreenRect")) {
            // An axis gets the image's size only when it has a minimum and neither a maximum nor a
            // size of its own, so an explicit layout wins.
            if (rect->getChild("MinX") && !rect->getChild("MaxX") && !rect->getChild("Width"))
                rect->addChild(new kelXMLElement("Width", w));
            if (rect->getChild("MinY") && !rect->getChild("MaxY") && !rect->getChild("Height"))
                rect->addChild(new kelXMLElement("Height", h));
        } else {
            auto* added = new kelXMLElement("ScreenRect");
            added->addChild(new kelXMLElement("MinX", "0"));
            added->addChild(new kelXMLElement("MinY", "0"));
            added->addChild(new kelXMLElement("Width", w));
            added->addChild(new kelXMLElement("Height", h));
            element->addChild(added);
        }
    }
    // This comes last because the base panel must see the keys added above. Without an image the
    // element reaches it unchanged.
    InterfacePanel::configureWithXML(element);
}

} // namespace nuvelo
