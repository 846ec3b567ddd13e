#include "app/ui/drawtool.h"

namespace nuvelo {

DrawTool* DrawTool::instance()
{
    static DrawTool* tool = new DrawTool();
    return tool;
}

} // namespace nuvelo
