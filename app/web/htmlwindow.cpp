#include "app/web/htmlwindow.h"

#include "app/ui/drawtool.h"
#include "app/web/htmlviewwebengine.h"
#include "toolkit/views/kelgraphicstool.h"

#include <algorithm>
#include <vector>

namespace nuvelo {

namespace {
std::vector<HtmlWindow*>& openWindows()
{
    static std::vector<HtmlWindow*> windows;
    return windows;
}
} // namespace

HtmlWindow::HtmlWindow(kelViewable* parent, const kelString& viewId, kelPosition size,
                       kelPosition centre, bool frameless, bool resizable)
    : FloatingWindow(parent, DrawTool::instance(), nullptr), windowId_(viewId)
{
    if (frameless)
        applyWindowFlags(getWindowFlagBits() | kFrameless);
    openWindows().push_back(this);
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
    auto& windows = openWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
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
    for (HtmlWindow* window : openWindows()) {
        if (window->windowId_ == viewId)
            return window;
    }
    return nullptr;
}

} // namespace nuvelo
