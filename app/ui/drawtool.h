// DrawTool: the application's default graphics tool, one for the process.
//
// Every view the interface loader builds draws with it unless its element
// names another; it holds the lab's fonts and image store. Made on first use
// and kept for the whole run (it is never deleted: fonts and images must not
// outlive the Qt application, and the process ends right after it).
// Main thread only.
#pragma once

#include "toolkit/views/kelgraphicstool.h"

namespace nuvelo {

class DrawTool : public kelGraphicsTool
{
public:
    static DrawTool* instance();

private:
    DrawTool() = default;
};

} // namespace nuvelo
