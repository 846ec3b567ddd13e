// DroppedLoad: tells a lab page's load that the web engine dropped from one
// that ended for a reason, so that the view can make it again.
//
// The engine gives every cross-site main-frame navigation a new frame, and
// it may place that frame in the renderer process the last document of the
// same site left, while that process is on its way out. When the process
// goes, the navigation ends unsuccessful before anything is committed: the
// old document stays, no error page shows, and nothing says why. Seen now
// and then on a loaded machine after handed-in text or a web page; it would
// leave a student on the page before, without the lab page and its bridge.
//
// A load counts as dropped when it was accepted by the view's filter, no
// later navigation was accepted meanwhile (that one replaced it), it was not
// a form's submission (sending a form twice is not the same as once), the
// load ended unsuccessful with nothing new shown (the document of before
// stays, or none for a view's first load), and it
// went to a lab page (qrc: or a file inside a labs folder). Only those are
// made again, at most twice each: a web server's answer that commits nothing
// (a download, "204 No Content") is the server's decision, not a drop.
//
// A plain value object of the view; main thread only.
#pragma once

#include <QUrl>

namespace nuvelo {

class DroppedLoad
{
public:
    // How the navigation was asked for; a navigation made again is made the
    // same way, so Back stays Back in the history.
    enum class Way
    {
        Load,
        Back,
        Forward,
        Reload,
        FormSubmission
    };

    // What to make again.
    struct Retry
    {
        QUrl url;
        Way way = Way::Load;
    };

    static constexpr int kMostRetries = 2;

    // The filter accepted a main-frame navigation (not a redirect of the
    // one under way); isLabPage: it goes to a lab page.
    void accepted(const QUrl& url, Way way, bool isLabPage);
    // The filter refused a main-frame navigation: nothing is under way.
    void refused();
    // The view's load started.
    void started();
    enum class Outcome
    {
        Ended,   // shown, an error page, replaced, refused: nothing to do
        Dropped, // retry holds what to make again
        GaveUp   // dropped again after the last retry
    };
    // The load ended.
    Outcome finished(bool ok, bool nothingShown, Retry& retry);
    // The view makes the retry now: the next acceptance of its address is
    // the retry itself.
    void retrying(const Retry& retry);

private:
    QUrl url_;
    Way way_ = Way::Load;
    bool labPage_ = false;
    // Navigations accepted so far, and the count when the load started.
    quint64 accepted_ = 0;
    quint64 acceptedAtStart_ = 0;
    int retries_ = 0;
    bool retryPending_ = false;
};

} // namespace nuvelo
