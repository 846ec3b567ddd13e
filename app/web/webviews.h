// installWebViews: hands the floors below the web views they build but cannot
// name: the HTML views of an interface file (InterfaceLoader), the info views
// an InfoViewParent opens and the access menus' HTML panel
// (AccessMenuController); and it sets how the web engine treats local files
// (installPageRequests). The program calls it once at its start, before any
// interface is read; a test of the web floor alone calls it as well.
//
// Main thread only.
#pragma once

namespace nuvelo {

void installWebViews();

} // namespace nuvelo
