// GridSpatialInfo: the shape of an environment's grid layer on a site.
#pragma once

namespace Vantor {

struct GridSpatialInfo
{
    int rowCount = 0;
    int columnCount = 0;
    float cellSize = 0.0f;
};

} // namespace Vantor
