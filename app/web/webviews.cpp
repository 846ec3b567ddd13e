/*
 * Fills static hooks of the lower classes with maker functions, so that those classes can create
 * web views through a pointer without including a web header.
 */
#include "app/web/webviews.h"

#include "app/ui/access/accessmenucontroller.h"
#include "app/ui/infoviewparent.h"
#include "app/ui/interfaceloader.h"
#include "app/web/accessmenuhtmlpanel.h"
#include "app/web/htmlview.h"
#include "app/web/infoview.h"
#include "app/web/pagerequestfilter.h"

namespace nuvelo {

void installWebViews()
{
    InterfaceLoader::setHtmlViewMaker(&makeHtmlView, &HtmlView::readKeys);
    InfoViewParent::setViewMaker(&InfoView::open);
    // The lambda gives the panel as its base class pointer; instance() runs when the maker is
    // called, not here.
    AccessMenuController::setPanelMaker([]() -> AccessMenuController* { return AccessMenuHtmlPanel::instance(); });
    installPageRequests();
}

} // namespace nuvelo
