#include "app/web/htmlwindow.h"

#include "app/ui/drawtool.h"
#include "app/web/htmlviewwebengine.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/views/kelgraphicstool.h"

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
    if (centre.x == -1.f && centre.y == -1.f)
        centre = kelTools::getScreenCenter();
    view_ = new HtmlViewWebEngine(this, DrawTool::instance());
    view_->configureWithXML(nullptr);
    const int halfWidth = int(size.x) / 2, halfHeight = int(size.y) / 2;
    setScreenRect(kelRect(centre.x - halfWidth, centre.x + halfWidth, centre.y - halfHeight,
                          centre.y + halfHeight, false));
    if (resizable)
        setMaximumSize(9999, 9999);
    view_->setScreenRect(getBounds());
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
    if (view_)
        view_->setScreenRect(getBounds());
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
