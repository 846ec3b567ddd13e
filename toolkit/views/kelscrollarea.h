// kelScrollArea: a view that shows one content viewable through a viewport
// and scrolls it with two scrollers, one along each axis. A bar shows while
// the content is larger than the viewport along its axis (or always, when
// asked); its data range is then the content's size and its visible range
// the viewport's.
//
// Ownership: the area owns its scrollers and its viewport (a child view);
// the content becomes a child of the viewport's widget tree and is not owned
// by the area. Main thread only.
#pragma once

#include "toolkit/views/kelscroller.h"
#include "toolkit/views/kelview.h"

#include <memory>

class kelScrollArea : public kelView, public kelScrollerDelegate
{
    Q_OBJECT
public:
    kelScrollArea(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~kelScrollArea() override;

    void configureWithXML(kelXMLElement* element) override;
    void setScreenRect(const kelRect& rect) override;
    virtual void setTransparentBackground(bool transparent);
    // Places the bars and the viewport for the area's size; false.
    virtual bool layoutScrollers();
    void updateScrollers();
    void setContentView(kelViewable* content);
    // Whether the horizontal and the vertical bar are shown.
    std::pair<bool, bool> getScrollersShown() const;

    void onScrollerMoved(kelScroller* scroller) override;
    void onScrollerPressed(kelScroller*) override {}
    void onScrollerReleased(kelScroller*) override {}

    kelView* getViewport() const { return viewport_; }
    kelScroller* getHorizontalScroller() const { return horizontal_.get(); }
    kelScroller* getVerticalScroller() const { return vertical_.get(); }
    kelViewable* getContent() const { return content_; }
    void setBarsInUse(bool horizontal, bool vertical);
    void setAlwaysShow(bool horizontal, bool vertical);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateAxis(kelScroller* scroller, float offset, float contentSize, float viewportSize,
                    bool alwaysShow);

    std::unique_ptr<kelScroller> horizontal_;
    std::unique_ptr<kelScroller> vertical_;
    kelView* viewport_ = nullptr;
    bool horizontalInUse_ = true;
    bool verticalInUse_ = true;
    bool alwaysShowHorizontal_ = false;
    bool alwaysShowVertical_ = false;
    kelViewable* content_ = nullptr;
    bool fillViewport_ = true;
};
