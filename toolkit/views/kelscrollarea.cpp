/*
 * Keeps two scrollers, a viewport and one content viewable in step. Layout places the bars and the
 * viewport; the content's rectangle within the viewport then sets each bar's range and value. A
 * scroller's move comes back through the delegate call and shifts that rectangle, so the content's
 * offset is the negative of the scroll value. Updating the bars while there is no content hides
 * both.
 */
#include "toolkit/views/kelscrollarea.h"

#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QScrollBar>

#include <algorithm>

kelScrollArea::kelScrollArea(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, true)
{
    horizontal_.reset(new kelScroller(this, true));
    vertical_.reset(new kelScroller(this, false));
    horizontal_->setDelegate(this);
    vertical_->setDelegate(this);
    // Must exist before configureWithXML, which passes the area's transparency on to it.
    viewport_ = new kelView(this, tool, true);
    configureWithXML(element);
    setContentView(nullptr);
}

kelScrollArea::~kelScrollArea()
{
    // The scrollers' moves would reach back into a half-destroyed area.
    horizontal_->setDelegate(nullptr);
    vertical_->setDelegate(nullptr);
}

void kelScrollArea::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    viewport_->setTransparent(isTransparent());
    viewport_->getBackgroundRenderer()->setFillBackground(!isTransparent());
    const kelXMLElement* fill = element->getChild("FillViewport");
    fillViewport_ = !fill || fill->getBoolValue();
}

void kelScrollArea::setScreenRect(const kelRect& rect)
{
    kelView::setScreenRect(rect);
    layoutScrollers();
}

void kelScrollArea::resizeEvent(QResizeEvent* event)
{
    kelView::resizeEvent(event);
    layoutScrollers();
}

void kelScrollArea::setTransparentBackground(bool transparent)
{
    setTransparent(transparent);
}

void kelScrollArea::setBarsInUse(bool horizontal, bool vertical)
{
    horizontalInUse_ = horizontal;
    verticalInUse_ = vertical;
    layoutScrollers();
}

void kelScrollArea::setAlwaysShow(bool horizontal, bool vertical)
{
    alwaysShowHorizontal_ = horizontal;
    alwaysShowVertical_ = vertical;
    updateScrollers();
}

// A bar in use keeps its strip even while updateAxis hides it; one not in use takes no space. With
// bars 15 thick, an area of 100 by 80 gives a viewport of 85 by 65, and the corner where the bars
// would meet stays empty.
bool kelScrollArea::layoutScrollers()
{
    const float b = horizontalInUse_ ? float(int(horizontal_->getBarSize().y)) : 0.f;
    const float c = verticalInUse_ ? float(int(vertical_->getBarSize().x)) : 0.f;
    // An area smaller than its bars keeps them inside, at no negative size.
    const float W = std::max(float(width()), c), H = std::max(float(height()), b);
    horizontal_->setScreenRect(kelRect(0.f, W - c, H - b, H, false));
    vertical_->setScreenRect(kelRect(W - c, W, 0.f, H - b, false));
    viewport_->setScreenRect(kelRect(0.f, W - c, 0.f, H - b, false));
    updateScrollers();
    return false;
}

void kelScrollArea::updateAxis(kelScroller* scroller, float offset, float contentSize,
                               float viewportSize, bool alwaysShow)
{
    QScrollBar* bar = scroller->getBar();
    const bool larger = contentSize > viewportSize;
    if (!larger && !alwaysShow) {
        bar->hide();
        return;
    }
    // Reached with content that fits only when the bar is always shown: it is then disabled, with
    // nowhere to move.
    bar->setEnabled(larger);
    bar->setRange(0, larger ? 1000 : 0);
    bar->show();
    if (larger) {
        // The data range goes first, because setValue only widens the range it finds and would
        // keep the size of larger, earlier content.
        scroller->setDataRange(0.f, contentSize);
        // The offset is the content's near edge in viewport coordinates: at -50 in a viewport 200
        // wide, 50..250 of the content is visible.
        scroller->setValue(-offset, viewportSize - offset);
    }
}

void kelScrollArea::updateScrollers()
{
    if (!content_) {
        horizontal_->getBar()->hide();
        vertical_->getBar()->hide();
        return;
    }
    const kelRect r = content_->getScreenRect();
    updateAxis(horizontal_.get(), r.min.x, r.max.x - r.min.x, float(viewport_->width()),
               alwaysShowHorizontal_);
    updateAxis(vertical_.get(), r.min.y, r.max.y - r.min.y, float(viewport_->height()),
               alwaysShowVertical_);
    update();
}

// Null leaves the present content in place. New content starts at the viewport's origin and, when
// filling, is stretched but not shrunk: 50 by 400 in a viewport of 100 by 200 becomes 100 by 400.
void kelScrollArea::setContentView(kelViewable* content)
{
    if (!content)
        return;
    content->setParentViewable(viewport_);
    content_ = content;
    const kelRect r = content->getScreenRect();
    float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
    if (fillViewport_) {
        w = std::max(w, float(viewport_->width()));
        h = std::max(h, float(viewport_->height()));
    }
    content->setScreenRect(kelRect(0.f, w, 0.f, h, false));
    updateScrollers();
}

std::pair<bool, bool> kelScrollArea::getScrollersShown() const
{
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while a
    // parent window is not shown.
    return {!horizontal_->getBar()->isHidden(), !vertical_->getBar()->isHidden()};
}

void kelScrollArea::onScrollerMoved(kelScroller* scroller)
{
    if (!content_)
        return;
    // Whole pixels only: a value of 37.8 puts the near edge at -37. The content's size and its
    // place on the other axis are kept.
    const int s = int(scroller->getValue(false));
    const kelRect r = content_->getScreenRect();
    const float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
    if (scroller == horizontal_.get())
        content_->setScreenRect(kelRect(float(-s), float(-s) + w, r.min.y, r.min.y + h, false));
    else if (scroller == vertical_.get())
        content_->setScreenRect(kelRect(r.min.x, r.min.x + w, float(-s), float(-s) + h, false));
}
