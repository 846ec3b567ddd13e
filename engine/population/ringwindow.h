// RingWindow: the square rings of grid cells that the closest searches walk
// outward from the cell holding a search point, inside a window of cells
// that a maximum distance (and optionally a half plane) bounds.
//
// Ring 0 is the focal cell; ring r >= 1 is the border of the square of
// half-width r around it, clipped to the window. A clipped or narrow ring
// lists some cells more than once, as the searches expect. The rings are
// exhausted once the square reaches past the window on all four sides, so
// every walk ends. Every index is clamped into the grid, including points
// below or left of its origin. A plain value; no ownership.
#pragma once

#include "engine/core/vantortypes.h"
#include "toolkit/geometry/kelposition.h"

#include <algorithm>

namespace Vantor {

struct GridGeometry {
    float originX = 0.0f;
    float originY = 0.0f;
    int rows = 0;
    int columns = 0;
    float cellSize = 0.0f;

    bool isUsable() const { return rows > 0 && columns > 0 && cellSize > 0.0f; }
};

class RingWindow
{
public:
    // The window around the point: the cells within distance on each axis.
    // False (and no cells) for a grid without cells.
    bool setUp(const GridGeometry& grid, const kelPosition& point, float distance);
    // Cuts the window at the focal row or column: "up" keeps the focal row
    // and those above it (rows grow with y), and so on.
    void limitTo(SearchLimitType limit);

    // Calls visit(row, column) for each cell of ring r in ring order; false,
    // visiting nothing, when the rings are exhausted.
    template <typename Visit>
    bool forEachCell(int r, Visit visit) const
    {
        if (!mUsable)
            return false;
        if (r == 0) {
            visit(focalRow, focalColumn);
            return true;
        }
        const int top = focalRow - r, bottom = focalRow + r;
        const int left = focalColumn - r, right = focalColumn + r;
        if (top < lowestRow && bottom > highestRow && left < lowestColumn && right > highestColumn)
            return false;
        const int clippedTop = std::max(top, lowestRow), clippedBottom = std::min(bottom, highestRow);
        const int clippedLeft = std::max(left, lowestColumn);
        const int clippedRight = std::min(right, highestColumn);
        for (int row = clippedTop; row <= clippedBottom; ++row) {
            visit(row, clippedLeft);
            visit(row, clippedRight);
        }
        for (int column = clippedLeft + 1; column <= clippedRight - 1; ++column) {
            visit(clippedTop, column);
            visit(clippedBottom, column);
        }
        return true;
    }

    int focalRow = 0;
    int focalColumn = 0;
    int lowestRow = 0;
    int highestRow = -1;
    int lowestColumn = 0;
    int highestColumn = -1;

private:
    bool mUsable = false;
};

} // namespace Vantor
