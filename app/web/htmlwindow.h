// HtmlWindow: a floating tool window holding one web-engine HTML view that
// always fills it. The HTML actions open pages in such windows, find an
// open one again by its id and delete it.
//
// Every HTML window is in one process-wide list in order of creation (not
// owning); a window leaves it when it is destroyed, however that happens.
// The html view is a child widget of the window.
//
// A window a page opened remembers the view of the page that started the
// chain (a page in such a window opens on that page's account), and a page
// holds at most the number of windows the setting "html.max.windows" gives
// (8 when unset): past it the next is refused with one logged line. Main
// thread only.
#pragma once

#include "app/ui/floatingwindow.h"
#include "app/ui/infoviewparent.h"

namespace nuvelo {

class HtmlViewWebEngine;

class HtmlWindow : public FloatingWindow, public InfoViewParent
{
    Q_OBJECT
public:
    // size: width and height; centre in screen coordinates, (-1, -1) for
    // the centre of the desktop screen.
    HtmlWindow(kelViewable* parent, const kelString& viewId, kelPosition size, kelPosition centre,
               bool frameless, bool resizable);
    ~HtmlWindow() override;

    void onResize() override;
    HtmlViewWebEngine* htmlView() const { return view_; }
    const kelString& windowId() const { return windowId_; }

    // The first open window with exactly this id, or null.
    static HtmlWindow* findHtmlWindow(const kelString& viewId);

    static constexpr const char* kMostPageWindowsSetting = "html.max.windows";
    static constexpr int kDefaultMostPageWindows = 8;
    // The view whose page started the chain of pages that led to the page
    // in the view of this id (the view itself when no page opened it).
    static kelString pageOpenerOf(const kelString& viewId);
    // Whether the page of that view may open one more window; false after
    // the line that says why.
    static bool admitsPageWindow(const kelString& viewId, const kelString& windowId);
    // Counts the window on the page of that view.
    void setPageOpener(const kelString& viewId);

private:
    kelString windowId_;
    kelString pageOpener_; // "" for a window no page opened
    HtmlViewWebEngine* view_ = nullptr;
};

} // namespace nuvelo
