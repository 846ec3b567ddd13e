#include "engine/population/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using Vantor::Grid;

// A cell size that is a power of two is divided by multiplying with its
// inverse: every point, those on and beside cell edges, far outside, tiny or
// not a number included, must land in the cell the quotient gives, and other
// sizes keep the quotient.
TEST(GridTest, EveryCellSizeMapsPointsAsTheQuotientDoes)
{
    const int cells = 64;
    const float origin = -3.5f;
    auto byQuotient = [&](float coordinate, float size) {
        float q = (coordinate - origin) / size;
        if (!(q > 0.0f))
            return 0;
        q = std::min(float(cells - 1), q);
        return q > 0.0f ? int(q) : 0;
    };
    std::mt19937 random(7);
    for (const float size : {1.0f, 2.0f, 0.5f, 0.25f, 1024.0f, 0x1p-20f, 0.3f, 2.5f, 1.0f / 3.0f}) {
        const Grid<char> grid(origin, origin, cells, cells, size);
        std::vector<float> points = {origin, -1e30f, 1e30f, std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), 1e-40f, -1e-40f};
        std::uniform_real_distribution<float> anywhere(origin - size, origin + size * (cells + 1));
        for (int i = 0; i < 2000; ++i)
            points.push_back(anywhere(random));
        for (int k = 0; k <= cells; ++k) {
            const float edge = origin + float(k) * size;
            points.push_back(edge);
            points.push_back(std::nextafter(edge, -1e30f));
            points.push_back(std::nextafter(edge, 1e30f));
        }
        for (const float p : points) {
            int row = -9, col = -9;
            grid.getRowColFromCoord(p, p, row, col);
            ASSERT_EQ(row, byQuotient(p, size)) << "size " << size << ", point " << p;
            ASSERT_EQ(col, row);
        }
    }
}

TEST(GridTest, PointsMapToCellsWithTheFarEdgeInTheLastCell)
{
    const Grid<short> grid(0.0f, 0.0f, 5, 5, 10.0f);
    const struct {
        float x, y;
        int row, col;
    } cases[] = {
        {49.9f, 3.0f, 0, 4},  // x column 4, y row 0
        {75.0f, 75.0f, 4, 4}, // past the far edge: the last row and column
        {50.0f, 50.0f, 4, 4}, // exactly on the far edge
        {-5.0f, 2.0f, 0, 0},  // less than a cell left of the origin
        {-25.0f, -40.0f, 0, 0}, // far below and left: clamped, never negative
        {10.0f, 19.99f, 1, 1},
    };
    for (const auto& c : cases) {
        int row = -9, col = -9;
        grid.getRowColFromCoord(c.y, c.x, row, col);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    }
}

TEST(GridTest, OriginShiftsTheMappingAndCornersComeBack)
{
    const Grid<float> grid(100.0f, -20.0f, 3, 4, 2.5f);
    int row = -1, col = -1;
    grid.getRowColFromCoord(102.6f, -14.9f, row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 2);
    EXPECT_FLOAT_EQ(grid.getXFromCol(2), -15.0f);
    EXPECT_FLOAT_EQ(grid.getYFromRow(1), 102.5f);
}

TEST(GridTest, CopiesOwnTheirCells)
{
    Grid<int> grid(0.0f, 0.0f, 2, 3, 1.0f);
    ASSERT_TRUE(grid.hasData());
    grid.fill(7);
    grid[1][2] = 9;
    Grid<int> copy(grid);
    grid[1][2] = 1;
    EXPECT_EQ(copy[1][2], 9);
    EXPECT_EQ(copy[0][0], 7);
    Grid<int> assigned;
    assigned = copy;
    copy[0][0] = 3;
    EXPECT_EQ(assigned[0][0], 7);
    EXPECT_EQ(assigned.getColumnCount(), 3);
}

TEST(GridTest, EmptyShapesHaveNoStorageAndCopyAsSuch)
{
    Grid<int> empty(0.0f, 0.0f, 0, 4, 1.0f);
    EXPECT_FALSE(empty.hasData());
    EXPECT_FALSE(empty.initData());
    empty.fill(3); // nothing to fill, nothing to crash
    const Grid<int> copy(empty);
    EXPECT_FALSE(copy.hasData());
    EXPECT_FALSE(Grid<int>().hasData());
}

TEST(GridTest, DeleteDataLeavesTheShapeWithoutStorage)
{
    Grid<int> grid(0.0f, 0.0f, 2, 2, 1.0f);
    grid.deleteData();
    EXPECT_FALSE(grid.hasData());
    EXPECT_EQ(grid.getRowCount(), 2);
    EXPECT_TRUE(grid.initData());
    EXPECT_TRUE(grid.hasData());
}
