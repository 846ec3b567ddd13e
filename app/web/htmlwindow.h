// HtmlWindow: a floating tool window holding one web-engine HTML view that
// always fills it. The HTML actions open pages in such windows, find an
// open one again by its id and delete it.
//
// Every HTML window is in one process-wide list in order of creation (not
// owning); a window leaves it when it is destroyed, however that happens.
// The html view is a child widget of the window. Main thread only.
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

private:
    kelString windowId_;
    HtmlViewWebEngine* view_ = nullptr;
};

} // namespace nuvelo
