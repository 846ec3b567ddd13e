/*
 * Makes a cover on first show, fits it to the covered view again on each later one, and answers a
 * left press by hiding it and then calling the responder. Both QPointers go null when Qt deletes
 * their views.
 */
#include "toolkit/views/kelviewcover.h"

#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelgraphicstool.h"

kelViewCoverResponder::~kelViewCoverResponder()
{
    // The cover can outlive the responder, so its raw back pointer must be cleared or a later
    // click would call a dead object.
    if (cover_)
        cover_->clearResponder();
}

void kelViewCoverResponder::showCover()
{
    if (!coveredView_)
        return;
    if (!cover_)
        cover_ = new kelViewCover(coveredView_, this);
    cover_->setScreenRect(coveredView_->getBounds());
    cover_->raise();
    cover_->kelViewable::setVisible(true);
}

void kelViewCoverResponder::hideCover()
{
    if (cover_)
        cover_->hide();
}

kelViewCover::kelViewCover(kelView* covered, kelViewCoverResponder* responder)
    : kelView(covered, kelGraphicsTool::getDefaultTool(), false), responder_(responder)
{
    getBackgroundRenderer()->setBackgroundColor(kelColor(0.f, 0.f, 0.f, 0.01f));
}

void kelViewCover::onMouseDown(const kelPosition&, bool, bool, kelView*)
{
    hide();
    if (responder_)
        responder_->onCoverClicked();
}
