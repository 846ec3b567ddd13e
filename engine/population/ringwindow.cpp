/*
 * Turns a point and a distance into the block of grid cells that the ring walk may visit. setUp
 * works out the focal cell and all four edges, and limitTo then moves one edge to the focal cell,
 * so it has to follow setUp, which would overwrite the cut.
 */
#include "engine/population/ringwindow.h"

namespace Vantor {

namespace {

// trunc(min(count - 1, (coordinate - origin) / cellSize)), kept in the grid.
int cellIndex(float coordinate, float origin, float cellSize, int count)
{
    // The upper limit is applied while the value is still a float, so a huge distance cannot
    // overflow the int. With origin 0, cell size 10 and 5 columns, 25 gives cell 2 and 900 gives
    // cell 4.
    const float cells = std::min(float(count - 1), (coordinate - origin) / cellSize);
    // Also catches NaN, which compares false.
    if (!(cells > 0.0f))
        return 0;
    return int(cells);
}

} // namespace

bool RingWindow::setUp(const GridGeometry& grid, const kelPosition& point, float distance)
{
    mUsable = grid.isUsable();
    if (!mUsable)
        return false;
    focalColumn = cellIndex(point.x, grid.originX, grid.cellSize, grid.columns);
    focalRow = cellIndex(point.y, grid.originY, grid.cellSize, grid.rows);
    lowestColumn = cellIndex(point.x - distance, grid.originX, grid.cellSize, grid.columns);
    lowestRow = cellIndex(point.y - distance, grid.originY, grid.cellSize, grid.rows);
    highestColumn = cellIndex(point.x + distance, grid.originX, grid.cellSize, grid.columns);
    highestRow = cellIndex(point.y + distance, grid.originY, grid.cellSize, grid.rows);
    return true;
}

void RingWindow::limitTo(SearchLimitType limit)
{
    switch (limit) {
    case SEARCH_LIMIT_UP:
        lowestRow = focalRow;
        break;
    case SEARCH_LIMIT_DOWN:
        highestRow = focalRow;
        break;
    case SEARCH_LIMIT_RIGHT:
        lowestColumn = focalColumn;
        break;
    case SEARCH_LIMIT_LEFT:
        highestColumn = focalColumn;
        break;
    case SEARCH_LIMIT_NONE:
        break;
    }
}

} // namespace Vantor
