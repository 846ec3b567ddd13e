/*
 * Follows the navigation under way with a counter: accepted and refused raise it, started copies
 * it, and finished takes a failed load as dropped only while both numbers are equal. After a
 * Dropped outcome the view calls retrying before it navigates, so that accepted recognises the
 * address and keeps the retry count.
 */
#include "app/web/droppedload.h"

namespace nuvelo {

void DroppedLoad::accepted(const QUrl& url, Way way, bool isLabPage)
{
    ++accepted_;
    if (retryPending_ && url == url_) {
        // The retry the view just made: it keeps the count.
        retryPending_ = false;
        return;
    }
    retryPending_ = false;
    url_ = url;
    way_ = way;
    labPage_ = isLabPage;
    retries_ = 0;
}

void DroppedLoad::refused()
{
    ++accepted_;
    url_.clear();
    retryPending_ = false;
}

void DroppedLoad::started()
{
    acceptedAtStart_ = accepted_;
}

DroppedLoad::Outcome DroppedLoad::finished(bool ok, bool nothingShown, Retry& retry)
{
    const bool dropped = !ok && nothingShown && !url_.isEmpty() && labPage_ &&
                         way_ != Way::FormSubmission && accepted_ == acceptedAtStart_;
    if (!dropped) {
        // Only a later navigation's own end may still concern it.
        if (accepted_ == acceptedAtStart_)
            url_.clear();
        return Outcome::Ended;
    }
    retry.url = url_;
    retry.way = way_;
    // Only retrying raises the count, so failures at 0 and 1 answer Dropped and the one at 2
    // answers GaveUp.
    if (retries_ >= kMostRetries) {
        url_.clear();
        return Outcome::GaveUp;
    }
    return Outcome::Dropped;
}

void DroppedLoad::retrying(const Retry& retry)
{
    url_ = retry.url;
    way_ = retry.way;
    ++retries_;
    retryPending_ = true;
}

} // namespace nuvelo
