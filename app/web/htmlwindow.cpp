/*
 * Opens floating windows around an HTML view and keeps account of which page opened them. The
 * constructor enters each window in the live list, and the static functions walk that list: one
 * traces a view back to the start of its chain, one counts the windows held by that start, one
 * searches by id. The limit applies only where admitsPageWindow is asked; neither the constructor
 * nor setPageOpener checks it.
 */
#include "app/web/htmlwindow.h"

#include "app/ui/drawtool.h"
#include "app/web/htmlviewwebengine.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelgraphicstool.h"

#include <QtDebug>

#include <vector>

namespace nuvelo {

namespace {
using LiveHtmlWindows = kelLiveInstances<HtmlWindow>;

} // namespace

HtmlWindow::HtmlWindow(kelViewable* parent, const kelString& viewId, kelPosition size,
                       kelPosition centre, bool frameless, bool resizable)
    : FloatingWindow(parent, DrawTool::instance(), nullptr), windowId_(viewId)
{
    if (frameless)
        applyWindowFlags(getWindowFlagBits() | kFrameless);
    LiveHtmlWindows::join(this);
    // Both coordinates must be exactly -1 to mean the screen centre; (-1, 200) is taken as a real
    // position.
    if (centre.x == -1.f && centre.y == -1.f)
        centre = kelTools::getScreenCenter();
    view_ = new HtmlViewWebEngine(this, DrawTool::instance());
    view_->configureWithXML(nullptr);
    // The halves are whole numbers, so an odd size loses a pixel: width 401 gives 200 on each
    // side, 400 in all.
    const int halfWidth = int(size.x) / 2, halfHeight = int(size.y) / 2;
    setScreenRect(kelRect(centre.x - halfWidth, centre.x + halfWidth, centre.y - halfHeight,
                          centre.y + halfHeight, false));
    if (resizable)
        setMaximumSize(9999, 9999);
    view_->setScreenRect(getBounds());
    // A window without an id stays out of the view map but is still in the live list, so it counts
    // for its page.
    if (!windowId_.isEmpty())
        kelViewable::addToViewMap(windowId_, this, false);
}

HtmlWindow::~HtmlWindow()
{
    LiveHtmlWindows::leave(this);
    deleteInfoViewTemplates();
}

void HtmlWindow::onResize()
{
    FloatingWindow::onResize();
    // view_ is null until the constructor has made the view, and a resize before that has nothing
    // to fit.
    if (view_)
        view_->setScreenRect(getBounds());
}

kelString HtmlWindow::pageOpenerOf(const kelString& viewId)
{
    // One step reaches the start of the chain because setPageOpener stores an already resolved id:
    // when A opens B and B opens C, both B and C hold A.
    for (HtmlWindow* window : LiveHtmlWindows::all()) {
        if (!window->pageOpener_.isEmpty() && window->view_ && window->view_->getViewId() == viewId)
            return window->pageOpener_;
    }
    return viewId;
}

bool HtmlWindow::admitsPageWindow(const kelString& viewId, const kelString& windowId)
{
    const kelString opener = pageOpenerOf(viewId);
    const int configured = kelProperty::getIntProperty(kMostPageWindowsSetting);
    // Zero or a negative setting falls back to the default, so the setting cannot forbid page
    // windows altogether.
    const int most = configured > 0 ? configured : kDefaultMostPageWindows;
    int held = 0;
    for (HtmlWindow* window : LiveHtmlWindows::all())
        held += window->pageOpener_ == opener ? 1 : 0;
    // With a limit of 8, a page holding 7 windows gets its eighth, and one holding 8 is refused.
    if (held < most)
        return true;
    qWarning("Refused the window %s of the page in view %s: the page holds %d windows already (%s)",
             windowId.constData(), opener.constData(), held, kMostPageWindowsSetting);
    return false;
}

void HtmlWindow::setPageOpener(const kelString& viewId)
{
    pageOpener_ = pageOpenerOf(viewId);
}

HtmlWindow* HtmlWindow::findHtmlWindow(const kelString& viewId)
{
    for (HtmlWindow* window : LiveHtmlWindows::all()) {
        if (window->windowId_ == viewId)
            return window;
    }
    return nullptr;
}

} // namespace nuvelo
