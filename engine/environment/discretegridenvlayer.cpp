/*
 * Holds and measures the cell values of a discrete environment on one site. Calls that take a
 * point or a state name first turn it into a row and column or an index, then go on to the
 * index-based setters. The region fills work out their own cell ranges with rawIndex, because the
 * clamped point lookup cannot tell a region beyond the border from one that touches it. The
 * measurements read the current grid only. Setters with a flag write the initial grid only when
 * asked, and resetToInitial copies that grid back over the current one.
 */
#include "engine/environment/discretegridenvlayer.h"

#include "engine/environment/discreteenvironmentimp.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"

#include <algorithm>

namespace Vantor {

namespace {

// trunc(min(count - 1, (coordinate - origin) / cellSize)) without the lower
// clamp to 0, which the region fills apply after their edge tests. Anything
// further below than one cell (or NaN) reads as -1, which those tests treat
// alike, so the conversion to int never overflows.
int rawIndex(float coordinate, float origin, float cellSize, int count)
{
    // With origin 0, cell size 2 and 10 cells, coordinate 7 gives 3.5 and so 3, 50 is held at 9,
    // and -6 gives -3, which is raised to -1. The conversion truncates towards zero, so -1 gives
    // -0.5 and reads as 0.
    const float cells = std::min(float(count - 1), (coordinate - origin) / cellSize);
    return int(std::max(-1.0f, cells));
}

// The first index from `from` on, stepping by `step` within [0, count), whose
// cell holds the edge state; `none` when there is none.
template <typename CellAt>
int firstEdgeCell(int from, int count, int step, short edge, CellAt cellAt, int none)
{
    // A start outside the grid, such as -1 when scanning left from column 0, skips the loop and
    // gives `none`, so callers need no border test of their own.
    for (int i = from; i >= 0 && i < count; i += step) {
        if (cellAt(i) == edge)
            return i;
    }
    return none;
}

// [first, end) of the edge cells next to `at` along one line of the grid: the
// run goes on past `at` and back before it while the cells hold the edge.
template <typename CellAt>
void edgeRunThrough(int at, int count, short edge, CellAt cellAt, int& first, int& end)
{
    // The cell at `at` is counted without being tested, so the caller must pass one that holds the
    // edge. With edge cells 3 to 5 and `at` 4, end becomes 6 and first 3, a run of three.
    end = at + 1;
    while (end < count && cellAt(end) == edge)
        ++end;
    first = at;
    while (first - 1 >= 0 && cellAt(first - 1) == edge)
        --first;
}

} // namespace

DiscreteGridEnvLayer::DiscreteGridEnvLayer(DiscreteEnvironmentImp* environment)
    : GridEnvLayer(environment), mStates(environment)
{
}

DiscreteGridEnvLayer::DiscreteGridEnvLayer(float originY, float originX, int rows, int cols,
                                           float cellSize, DiscreteEnvironmentImp* environment)
    : GridEnvLayer(environment), mStates(environment),
      mCurrent(originY, originX, rows, cols, cellSize),
      mInitial(originY, originX, rows, cols, cellSize)
{
}

void DiscreteGridEnvLayer::populateGrid(short stateIndex, bool alsoInitial)
{
    if (!mCurrent.hasData())
        return;
    mCurrent.fill(stateIndex);
    if (alsoInitial)
        mInitial.fill(stateIndex);
}

void DiscreteGridEnvLayer::setInitialFromCurrent()
{
    // From here on a reset returns to the cells as they are now; the earlier initial values are
    // lost.
    mInitial = mCurrent;
}

void DiscreteGridEnvLayer::resetToInitial()
{
    mCurrent = mInitial;
}

short DiscreteGridEnvLayer::getValueAtPoint(float x, float y) const
{
    int row = 0, col = 0;
    // The grid takes y before x and answers row before column, the reverse of this method's own
    // parameter order.
    mCurrent.getRowColFromCoord(y, x, row, col);
    return mCurrent[row][col];
}

void DiscreteGridEnvLayer::setValueAtPoint(float x, float y, short stateIndex, bool alsoInitial)
{
    int row = 0, col = 0;
    mCurrent.getRowColFromCoord(y, x, row, col);
    setValueAtRowCol(row, col, stateIndex, alsoInitial);
}

void DiscreteGridEnvLayer::setValueAtRowCol(int row, int col, short stateIndex, bool alsoInitial)
{
    mCurrent[row][col] = stateIndex;
    // The current grid is written without a test, so it must have storage; the initial grid is
    // written only if it has storage of its own.
    if (alsoInitial && mInitial.hasData())
        mInitial[row][col] = stateIndex;
}

void DiscreteGridEnvLayer::setValueForRect(const kelRect& rect, short stateIndex,
                                           bool alsoInitial)
{
    if (!mCurrent.hasData())
        return;
    const float size = mCurrent.getCellSize();
    const float originX = mCurrent.getOriginX();
    const float originY = mCurrent.getOriginY();
    const int rows = mCurrent.getRowCount();
    const int cols = mCurrent.getColumnCount();
    // Wholly right of or above the grid: the far-edge clamp would otherwise
    // pull the rectangle into the last column or row.
    if ((rect.min.x - originX) / size > float(cols) || (rect.min.y - originY) / size > float(rows))
        return;
    // These indices stay without the lower clamp until the edge tests below have run, since those
    // compare them with the rectangle's real coordinates.
    int c0 = rawIndex(rect.min.x, originX, size, cols);
    int r0 = rawIndex(rect.min.y, originY, size, rows);
    int c1 = rawIndex(rect.max.x, originX, size, cols);
    int r1 = rawIndex(rect.max.y, originY, size, rows);
    // An upper bound exactly on a cell's start leaves that cell out. With origin 0 and size 1, a
    // max.x of 4 gives c1 = 4, which drops to 3; a max.x of 0 gives -1, so no column is filled.
    if (float(c1) * size + originX == rect.max.x)
        --c1;
    if (float(r1) * size + originY == rect.max.y)
        --r1;
    // A rectangle starting exactly on the grid's far edge passes the > test above and is clamped
    // to the last column. With 10 columns of size 1 and min.x = 10, c0 is 9, and stepping it to 10
    // leaves an empty range.
    if (float(c0) * size + originX + size == rect.min.x)
        ++c0;
    if (float(r0) * size + originY + size == rect.min.y)
        ++r0;
    // A -1 left over from rawIndex would address memory before the row, so the lower clamp has to
    // come before the fill.
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, cols - 1);
    r1 = std::min(r1, rows - 1);
    for (int row = r0; row <= r1; ++row) {
        // std::fill needs an end that is not before its start. With c0 = 5 and c1 = 2 the end is
        // raised from 3 to 5, which makes the range empty.
        std::fill(mCurrent[row] + c0, mCurrent[row] + std::max(c0, c1 + 1), stateIndex);
        if (alsoInitial && mInitial.hasData())
            std::fill(mInitial[row] + c0, mInitial[row] + std::max(c0, c1 + 1), stateIndex);
    }
}

void DiscreteGridEnvLayer::setValueForCircle(const kelPosition& centre, float radius,
                                             short stateIndex, bool alsoInitial)
{
    if (!mCurrent.hasData())
        return;
    const float size = mCurrent.getCellSize();
    const float originX = mCurrent.getOriginX();
    const float originY = mCurrent.getOriginY();
    const int rows = mCurrent.getRowCount();
    const int cols = mCurrent.getColumnCount();
    // The box around the circle limits which cells are tested. A circle far to the right is
    // clamped to the last column, where the distance test then rejects the cells.
    const int c0 = std::max(0, rawIndex(centre.x - radius, originX, size, cols));
    const int c1 = std::min(cols - 1, rawIndex(centre.x + radius, originX, size, cols));
    const int r0 = std::max(0, rawIndex(centre.y - radius, originY, size, rows));
    const int r1 = std::min(rows - 1, rawIndex(centre.y + radius, originY, size, rows));
    const float radiusSquared = radius * radius;
    for (int row = r0; row <= r1; ++row) {
        const float dy = centre.y - (originY + float(row) * size);
        for (int col = c0; col <= c1; ++col) {
            const float dx = centre.x - (originX + float(col) * size);
            // Comparing squares avoids a root for each cell, and a corner exactly on the radius
            // counts. With origin 0, size 1, centre (2, 2) and radius 1, the corner (1, 2) gives 1
            // and is set, while (1, 1) gives 2 and is not.
            if (dx * dx + dy * dy <= radiusSquared)
                setValueAtRowCol(row, col, stateIndex, alsoInitial);
        }
    }
}

kelString DiscreteGridEnvLayer::getStringValueAtPoint(float x, float y)
{
    int row = 0, col = 0;
    mCurrent.getRowColFromCoord(y, x, row, col);
    return getStringValueAtRowCol(row, col);
}

kelString DiscreteGridEnvLayer::getStringValueAtRowCol(int row, int col)
{
    return mStates ? mStates->getStateName(mCurrent[row][col]) : kelString();
}

// A name that is no state gives -1, the same value that cells without a state hold, so a search
// for such a name matches those cells.
short DiscreteGridEnvLayer::indexOf(const kelString& name) const
{
    return mStates ? short(mStates->getStateIndex(name)) : short(-1);
}

void DiscreteGridEnvLayer::setStringValueAtRowCol(int row, int col, const kelString& name,
                                                  bool alsoInitial)
{
    setValueAtRowCol(row, col, indexOf(name), alsoInitial);
}

void DiscreteGridEnvLayer::setStringValueAtPoint(float x, float y, const kelString& name,
                                                 bool alsoInitial)
{
    setValueAtPoint(x, y, indexOf(name), alsoInitial);
}

void DiscreteGridEnvLayer::setStringValueForRect(const kelRect& rect, const kelString& name,
                                                 bool alsoInitial)
{
    setValueForRect(rect, indexOf(name), alsoInitial);
}

float DiscreteGridEnvLayer::getAreaOfValue(kelString stateName)
{
    if (!mCurrent.hasData())
        return 0.0f;
    const short index = indexOf(stateName);
    long long cells = 0;
    for (int row = 0; row < mCurrent.getRowCount(); ++row) {
        const short* line = mCurrent[row];
        cells += std::count(line, line + mCurrent.getColumnCount(), index);
    }
    const float size = mCurrent.getCellSize();
    // Twelve matching cells of size 0.5 give 12 x 0.5 x 0.5 = 3.
    return float(cells) * size * size;
}

void DiscreteGridEnvLayer::getExtentOfContiguousArea(float x, float y, float& width,
                                                     float& height)
{
    int row = 0, col = 0;
    mCurrent.getRowColFromCoord(y, x, row, col);
    const short value = mCurrent[row][col];
    const int rows = mCurrent.getRowCount();
    const int cols = mCurrent.getColumnCount();
    int lastCol = col;
    // The border test comes before the cell read in each of these four loops, so no cell outside
    // the grid is touched. From column 5, with the value in columns 3 to 6, lastCol ends at 6 and
    // firstCol at 3, a width of four cells.
    while (lastCol + 1 < cols && mCurrent[row][lastCol + 1] == value)
        ++lastCol;
    int firstCol = col;
    while (firstCol - 1 >= 0 && mCurrent[row][firstCol - 1] == value)
        --firstCol;
    int lastRow = row;
    while (lastRow + 1 < rows && mCurrent[lastRow + 1][col] == value)
        ++lastRow;
    int firstRow = row;
    while (firstRow - 1 >= 0 && mCurrent[firstRow - 1][col] == value)
        --firstRow;
    width = getGridCellSize() * float(lastCol - firstCol + 1);
    height = getGridCellSize() * float(lastRow - firstRow + 1);
}

float DiscreteGridEnvLayer::getLengthOfEdge(float x, float y, kelPosition& end1,
                                            kelPosition& end2)
{
    end1 = kelPosition(0.0f, 0.0f);
    end2 = kelPosition(0.0f, 0.0f);
    if (!mCurrent.hasData())
        return 0.0f;
    int row = 0, col = 0;
    mCurrent.getRowColFromCoord(y, x, row, col);
    if (row < 0 || col < 0)
        return 0.0f;
    const short edge = indexOf("Edge");
    const int rows = mCurrent.getRowCount();
    const int cols = mCurrent.getColumnCount();

    const auto inRow = [&](int c) { return mCurrent[row][c]; };
    const auto inColumn = [&](int r) { return mCurrent[r][col]; };
    // The right and down scans start at the point's own cell, so a point on an edge has distance
    // 0; the left and up scans start one cell away. A failed scan answers a far position that
    // loses to any hit on the same axis: with 10 columns and the point in column 4, it counts as
    // 36 cells to the right, while a hit is at most 9 away.
    const int right = firstEdgeCell(col, cols, 1, edge, inRow, 4 * cols);
    const int left = firstEdgeCell(col - 1, cols, -1, edge, inRow, -4 * cols);
    const int down = firstEdgeCell(row, rows, 1, edge, inColumn, 4 * rows);
    const int up = firstEdgeCell(row - 1, rows, -1, edge, inColumn, -4 * rows);
    const bool foundRight = right != 4 * cols, foundLeft = left != -4 * cols;
    const bool foundDown = down != 4 * rows, foundUp = up != -4 * rows;
    if (!foundRight && !foundLeft && !foundDown && !foundUp)
        return 0.0f;

    int vRow, vDist;
    bool vFound;
    // The nearer hit above or below wins, and a tie goes to the one at the higher row index. The
    // column choice further down works the same way, with ties going right.
    if (row - up < down - row) {
        vRow = up;
        vDist = row - up;
        vFound = foundUp;
    } else {
        vRow = down;
        vDist = down - row;
        vFound = foundDown;
    }
    int hCol, hDist;
    bool hFound;
    if (col - left < right - col) {
        hCol = left;
        hDist = col - left;
        hFound = foundLeft;
    } else {
        hCol = right;
        hDist = right - col;
        hFound = foundRight;
    }
    // True measures along row vRow, false along column hCol. A failed scan can still look nearer
    // than a hit on the other axis, because the far positions scale with each axis: with 2 rows
    // and 20 columns, a miss from row 0 counts as 8 while a real hit may be 10 columns away. The
    // found flags correct the choice in that case.
    bool horizontal;
    // On an edge cell both distances are 0, so the gap back to the previous edge cell decides.
    // With an edge cell directly to the left, right - left is 1, and unless the cell above is an
    // edge too the vertical gap is larger, so the run is taken as horizontal. Elsewhere the closer
    // axis wins: an edge nearer above or below is followed along its row.
    if (hDist == 0 && vDist == 0)
        horizontal = !(down - up < right - left);
    else
        horizontal = hDist >= vDist;
    // Each measurement runs along a line that one of the scans found.
    if (horizontal && !vFound)
        horizontal = false;
    else if (!horizontal && !hFound)
        horizontal = true;

    const float size = mCurrent.getCellSize();
    const float originX = mCurrent.getOriginX();
    const float originY = mCurrent.getOriginY();
    // The run through the point's row or column along the chosen line.
    int first = 0, end = 0;
    // The starting cell is the hit of the chosen scan, so it holds the edge as edgeRunThrough
    // requires.
    if (horizontal)
        edgeRunThrough(col, cols, edge, [&](int c) { return mCurrent[vRow][c]; }, first, end);
    else
        edgeRunThrough(row, rows, edge, [&](int r) { return mCurrent[r][hCol]; }, first, end);
    // Gives the lower corner of a cell on the line. As `end` is one past the run, its corner is
    // the far end of the last cell: with origin 0, size 1, row 2 and cells 3 to 5, the ends are
    // (3, 2) and (6, 2), and the returned length is 30.
    const auto corner = [&](int along) {
        return horizontal ? kelPosition(originX + float(along) * size, originY + float(vRow) * size)
                          : kelPosition(originX + float(hCol) * size, originY + float(along) * size);
    };
    end1 = corner(first);
    end2 = corner(end);
    return getGridCellSize() * float(end - first) * 10.0f;
}

void DiscreteGridEnvLayer::getRowColVecOfValue(const kelString& name,
                                               std::vector<RowCol>& out) const
{
    if (!mCurrent.hasData())
        return;
    // Looked up once before the scan, so the name search is not repeated for each cell.
    const short index = indexOf(name);
    for (int row = 0; row < mCurrent.getRowCount(); ++row) {
        for (int col = 0; col < mCurrent.getColumnCount(); ++col) {
            if (mCurrent[row][col] == index)
                out.push_back(RowCol{row, col});
        }
    }
}

} // namespace Vantor
