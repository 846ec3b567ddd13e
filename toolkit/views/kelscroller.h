// kelScroller: the toolkit's scroll bar over a range of data values, so that
// a graph scrolls through its data and a scroll area through its content.
//
// It wraps a platform scroll bar whose integer position runs over 0..1000
// while it can move, and whose page step p encodes the visible part of the
// data range: the visible fraction is p / (p + 1000). It tells its delegate
// when it moves (only when its own bar value changed since the move it last
// reported), is pressed and is released, and is a data holder (under its
// ViewId, empty group) whose value is the start of the visible range.
//
// Ownership: the bar is a child widget of the parent view's widget; the
// scroller deletes it when it goes. The delegate is not owned. The bar's
// signals reach the scroller through three event relays it owns.
// Main thread only.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelviewable.h"

#include <QPointer>
#include <QScrollBar>

#include <memory>

class kelQtEventBroadcaster;
class kelScroller;
class kelView;

class kelScrollerDelegate
{
public:
    virtual ~kelScrollerDelegate() = default;
    virtual void onScrollerMoved(kelScroller* scroller) = 0;
    virtual void onScrollerPressed(kelScroller* scroller) = 0;
    virtual void onScrollerReleased(kelScroller* scroller) = 0;
};

class kelScroller : public kelViewable, public kelDataHolder
{
public:
    kelScroller(kelView* parent, bool horizontal);
    ~kelScroller() override;

    void configureWithXML(kelXMLElement* element) override;
    bool getAccessibleText(kelString& text) override;
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    kelString getTypeName() override { return "View"; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    kelString getData() override;
    void setData(const kelString& text) override;

    void setDelegate(kelScrollerDelegate* delegate) { delegate_ = delegate; }
    void setDataRange(float min, float max);
    float getMin() const { return min_; }
    float getMax() const { return max_; }
    // The visible size of the data range (the bar moves only while it is
    // smaller than the range).
    void setRange(float visible);
    // Grows the data range to hold start..end when needed, then shows it.
    void setValue(float start, float end);
    void setStart(float start);
    void getVisibleRange(float& start, float& end) const;
    float getValue(bool asFraction) const;
    void setBarColor(float red, float green, float blue, float alpha);
    kelPosition getBarSize() const;
    bool isHorizontal() const;

    QScrollBar* getBar() const { return bar_; }

private:
    float span() const;
    float visibleFraction() const;

    QPointer<QScrollBar> bar_;
    float min_ = 0.f;
    float max_ = 1.f;
    kelScrollerDelegate* delegate_ = nullptr;
    int lastReported_ = -1;
    std::unique_ptr<kelQtEventBroadcaster> movedRelay_, pressedRelay_, releasedRelay_;
};
