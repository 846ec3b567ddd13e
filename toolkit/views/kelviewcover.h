// kelViewCover and kelViewCoverResponder: a nearly invisible view laid over
// another view to catch the next click anywhere on it. A pop-up (drawer,
// image choices, information view) mixes in the responder, shows the cover
// over the main panel and closes itself when told the cover was clicked. The
// click ends at the cover: it never reaches the view below.
//
// The cover is made on first use as a child widget of the covered view (which
// owns it) and then reused. Neither side owns the other.
#pragma once

#include "toolkit/views/kelview.h"

#include <QPointer>

class kelViewCover;

class kelViewCoverResponder
{
public:
    virtual ~kelViewCoverResponder();
    virtual void onCoverClicked() = 0;

    void showCover();
    void hideCover();
    void setCoveredView(kelView* view) { coveredView_ = view; }
    kelView* getCoveredView() const { return coveredView_; }
    kelViewCover* getCover() const { return cover_; }

private:
    QPointer<kelViewCover> cover_;
    QPointer<kelView> coveredView_;
};

class kelViewCover : public kelView
{
    Q_OBJECT
public:
    kelViewCover(kelView* covered, kelViewCoverResponder* responder);
    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void clearResponder() { responder_ = nullptr; }

private:
    kelViewCoverResponder* responder_;
};
