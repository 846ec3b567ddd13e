/*
 * Keeps a child's position in step with its parent view's bounds by holding it both as coordinates
 * and as a fraction of those bounds. The fraction exists only once loaded from XML; until then
 * both conversions do nothing.
 */
#include "toolkit/views/kelresizechild.h"

#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

kelResizeChild::kelResizeChild(kelView* parent) : parent_(parent)
{
    if (parent_)
        parent_->addResizeChild(this);
}

kelResizeChild::~kelResizeChild()
{
    if (parent_)
        parent_->removeResizeChild(this);
}

void kelResizeChild::detachFromView()
{
    if (parent_)
        parent_->removeResizeChild(this);
    // Cleared so that the destructor does not deregister a second time.
    parent_ = nullptr;
}

void kelResizeChild::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    if (const kelXMLElement* p = element->getChild("Position")) {
        position_ = kelPosition(p);
        updatePosition();
        setInitialPosition(position_);
    }
    // Read last, so it overrides the "Position" coordinates, while the initial position keeps
    // them.
    if (const kelXMLElement* r = element->getChild("RelativePosition")) {
        relative_.reset(new kelPosition(r));
        applyRelativePosition();
    }
}

void kelResizeChild::setInitialPosition(const kelPosition& p)
{
    initial_.reset(new kelPosition(p));
}

void kelResizeChild::updatePosition()
{
    if (!relative_ || !parent_)
        return;
    const kelRect b = parent_->getBounds();
    const float w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    if (w <= 0.f || h <= 0.f)
        return;
    *relative_ = kelPosition((position_.x - b.min.x) / w, (position_.y - b.min.y) / h);
}

void kelResizeChild::applyRelativePosition()
{
    if (!relative_ || !parent_)
        return;
    const kelRect b = parent_->getBounds();
    // With x bounds 100 to 300, position 150 is stored as 0.25; widened to 500, it gives 200.
    position_ = kelPosition(b.min.x + (b.max.x - b.min.x) * relative_->x,
                            b.min.y + (b.max.y - b.min.y) * relative_->y);
}
