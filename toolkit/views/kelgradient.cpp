/*
 * Reads a gradient's anchors and colour stops from XML once, and turns them into a Qt gradient for
 * the owner's current bounds whenever updateForBounds runs. The anchors stay fractions, so a
 * resize needs no second look at the XML.
 */
#include "toolkit/views/kelgradient.h"

#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QLinearGradient>

kelGradient::kelGradient(kelView* owner, const kelXMLElement* element) : owner_(owner)
{
    if (!element)
        return;
    if (const kelXMLElement* direction = element->getChild("Direction")) {
        switch (direction->getText().toLower().charAt(0)) {
        case 'h':
        case 'r':
            start_ = {0.f, 0.5f};
            end_ = {1.f, 0.5f};
            break;
        case 'l':
            start_ = {1.f, 0.5f};
            end_ = {0.f, 0.5f};
            break;
        case 'u':
            start_ = {0.5f, 1.f};
            end_ = {0.5f, 0.f};
            break;
        default:
            start_ = {0.5f, 0.f};
            end_ = {0.5f, 1.f};
        }
    }
    // Read after "Direction", so an explicit anchor wins over it; each anchor can be given alone,
    // and the other end then keeps the direction's value.
    if (const kelXMLElement* a = element->getChild("StartAnchor"))
        start_ = kelPosition(a);
    if (const kelXMLElement* a = element->getChild("EndAnchor"))
        end_ = kelPosition(a);
    kelXMLElementVector stops;
    element->getChildrenWithTags(stops, "Stop");
    for (const kelXMLElement* stop : stops) {
        // A stop without a position sits at the start; without a colour it is black.
        const kelXMLElement* position = stop->getChild("Position");
        // Positions and colours are parallel lists: each stop must add one entry to both, as
        // updateForBounds pairs them by index.
        stopPositions_.push_back(position ? float(position->getFloatValue()) : 0.f);
        kelColor c;
        c.loadFromXML(stop->getChild("Color"));
        stopColors_.push_back(c);
    }
}

kelGradient::~kelGradient() = default;

void kelGradient::updateForBounds()
{
    gradient_.reset();
    if (!owner_)
        return;
    const kelRect b = owner_->getBounds();
    const float w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    // Bounds from (10, 20) with a size of 101 x 50 and the default anchors run from (60, 20) to
    // (60, 70): 0.5 * 101 + 10 is 60.5, cut to 60.
    const QPointF from(int(start_.x * w + b.min.x), int(start_.y * h + b.min.y));
    const QPointF to(int(end_.x * w + b.min.x), int(end_.y * h + b.min.y));
    gradient_.reset(new QLinearGradient(from, to));
    // Positions are clamped because Qt refuses a stop outside 0..1.
    for (size_t i = 0; i < stopPositions_.size(); ++i)
        gradient_->setColorAt(double(qBound(0.f, stopPositions_[i], 1.f)),
                              stopColors_[i].toQColor());
}
