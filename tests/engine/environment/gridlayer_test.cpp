// The grid layer of a discrete environment: points to cells, region fills,
// straight runs and edges on a 5 x 5 grid of cells of 2 from (0, 0).
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Vantor;

namespace {

// These tests check a grid layer on 5 x 5 cells of 2, so cell (row, col) starts at (2 col, 2 row)
// and the grid ends at 10. The fixture gives the environment two states, "Land" as index 0 and
// "Edge" as index 1, and fills the current and the initial grid with 0. Each test then changes
// cells by index, shape or name and reads them back. The environment is declared before the layer
// because the layer is built with its address.
struct GridFixture : ::testing::Test {
    GridFixture() : layer(0.0f, 0.0f, 5, 5, 2.0f, &env)
    {
        env.addState("Land");
        env.addState("Edge");
        layer.populateGrid(0, true);
    }
    int count(short index)
    {
        int n = 0;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                n += layer.getValueAtRowCol(r, c) == index;
        return n;
    }
    DiscreteEnvironmentImp env{"Ground", LAYER_GRID, 2.0f};
    DiscreteGridEnvLayer layer;
};

struct PointCase {
    float x, y;
    int row, col;
};

TEST_F(GridFixture, PointsMapToCellsClampedOnEveryEdge)
{
    // Column and row are the coordinate divided by 2: (3, 5) gives row 2, column 1. The far corner
    // (10, 10) would be index 5 and is held at 4, and -1e30 must end at 0.
    const PointCase cases[] = {
        {9.9f, 0.0f, 0, 4}, {10.0f, 10.0f, 4, 4}, {3.0f, 5.0f, 2, 1},
        {-3.0f, -0.5f, 0, 0}, {-100.0f, 7.0f, 3, 0}, {50.0f, -1e30f, 0, 4},
    };
    for (const PointCase& c : cases) {
        int row = -1, col = -1;
        // The call takes y before x, matching row before column.
        layer.getRowColFromCoord(c.y, c.x, row, col);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    }
}

struct RectCase {
    kelRect rect;
    std::vector<RowCol> set;
};

TEST_F(GridFixture, RectanglesSetTheCellsTheyCover)
{
    // The upper bounds are exclusive: x 2..6 covers columns 1 and 2, while column 3, which starts
    // at 6, stays unset. Rectangles wholly outside set nothing; they are not pulled onto the
    // border cells.
    const RectCase cases[] = {
        {kelRect(2, 6, 0, 2, true), {{0, 1}, {0, 2}}},
        {kelRect(-10, -5, 0, 10, true), {}},       // wholly left
        {kelRect(20, 30, 0, 10, true), {}},        // wholly right
        {kelRect(10, 30, 12, 30, true), {}},       // beyond the far corner
        {kelRect(8, 30, 8, 30, true), {{4, 4}}},   // reaching past the corner
    };
    for (const RectCase& c : cases) {
        layer.populateGrid(0, true);
        layer.setValueForRect(c.rect, 1, false);
        std::vector<RowCol> set;
        layer.getRowColVecOfValue("Edge", set);
        ASSERT_EQ(set.size(), c.set.size()) << c.rect.min.x << ".." << c.rect.max.x;
        for (size_t i = 0; i < set.size(); ++i) {
            EXPECT_EQ(set[i].row, c.set[i].row);
            EXPECT_EQ(set[i].col, c.set[i].col);
        }
        // The fill was asked for the current grid only, so even a cell the first rectangle covers
        // keeps its initial 0.
        EXPECT_EQ(layer.getInitialValueAtRowCol(0, 1), 0);
    }
}

TEST_F(GridFixture, CircleTestsTheCellsLowerLeftCorner)
{
    // Corner (4, 4) of cell (2, 2) lies 1.41 from the centre, inside the radius of 2; corner (2,
    // 2) of cell (1, 1) lies 4.24 away. The last argument writes the initial grid too.
    layer.setValueForCircle(kelPosition(5, 5), 2.0f, 1, true);
    EXPECT_EQ(layer.getValueAtRowCol(2, 2), 1);
    EXPECT_EQ(layer.getInitialValueAtRowCol(2, 2), 1);
    EXPECT_EQ(layer.getValueAtRowCol(1, 1), 0);
    EXPECT_FLOAT_EQ(layer.getAreaOfValue("Edge"), 4.0f * float(count(1)));
}

TEST_F(GridFixture, ExtentOfOneStateIsTheWholeGrid)
{
    float width = 0, height = 0;
    layer.getExtentOfContiguousArea(3, 3, width, height);
    EXPECT_FLOAT_EQ(width, 10.0f);
    EXPECT_FLOAT_EQ(height, 10.0f);
}

TEST_F(GridFixture, EdgeLengthOfTheNearestRun)
{
    // The ends start at 7 so that the zeros below prove they are overwritten even when there is no
    // edge.
    kelPosition end1(7, 7), end2(7, 7);
    EXPECT_FLOAT_EQ(layer.getLengthOfEdge(5, 5, end1, end2), 0.0f);
    EXPECT_FLOAT_EQ(end1.x, 0.0f);
    EXPECT_FLOAT_EQ(end2.y, 0.0f);
    for (int col = 1; col <= 3; ++col)
        layer.setValueAtRowCol(3, col, 1, false);
    // Three cells of 2 times the factor 10 give 60. The ends lie on the low side of row 3, y = 6,
    // from the start of column 1 to the end of column 3.
    EXPECT_FLOAT_EQ(layer.getLengthOfEdge(5, 5, end1, end2), 3 * 2.0f * 10.0f);
    EXPECT_FLOAT_EQ(end1.x, 2.0f);
    EXPECT_FLOAT_EQ(end1.y, 6.0f);
    EXPECT_FLOAT_EQ(end2.x, 8.0f);
    EXPECT_FLOAT_EQ(end2.y, 6.0f);
}

struct EdgeCase {
    const char* what;
    std::vector<std::pair<int, int>> edgeCells; // row, column
    float x, y;
    float length;
    kelPosition end1, end2;
};

TEST_F(GridFixture, EdgeRunsAlongEitherAxis)
{
    // A run in a column is reported along its low x side, a run in a row along its low y side. A
    // lone cell counts as a run along the row.
    const EdgeCase cases[] = {
        {"a column beside the point", {{1, 3}, {2, 3}, {3, 3}}, 3, 5, 3 * 2.0f * 10.0f,
         kelPosition(6, 2), kelPosition(6, 8)},
        {"a row below the point", {{4, 0}, {4, 1}}, 1, 3, 2 * 2.0f * 10.0f, kelPosition(0, 8),
         kelPosition(4, 8)},
        {"the point on a lone edge cell", {{2, 2}}, 5, 5, 1 * 2.0f * 10.0f, kelPosition(4, 4),
         kelPosition(6, 4)},
    };
    for (const EdgeCase& c : cases) {
        layer.populateGrid(0, false);
        for (const auto& cell : c.edgeCells)
            layer.setValueAtRowCol(cell.first, cell.second, 1, false);
        kelPosition end1, end2;
        EXPECT_FLOAT_EQ(layer.getLengthOfEdge(c.x, c.y, end1, end2), c.length) << c.what;
        EXPECT_FLOAT_EQ(end1.x, c.end1.x) << c.what;
        EXPECT_FLOAT_EQ(end1.y, c.end1.y) << c.what;
        EXPECT_FLOAT_EQ(end2.x, c.end2.x) << c.what;
        EXPECT_FLOAT_EQ(end2.y, c.end2.y) << c.what;
    }
}

TEST_F(GridFixture, NamesReadAndWriteThroughTheEnvironment)
{
    // Index -1 stands for no state and reads back as an empty name. Writing the unknown name "Sea"
    // over "Edge" stores -1 instead of leaving the cell alone.
    layer.setValueAtRowCol(0, 0, -1, false);
    EXPECT_EQ(layer.getStringValueAtPoint(0.5f, 0.5f), kelString());
    layer.setStringValueAtPoint(0.5f, 0.5f, "Edge", false);
    EXPECT_EQ(layer.getStringValueAtRowCol(0, 0), kelString("Edge"));
    layer.setStringValueAtRowCol(0, 0, "Sea", false);
    EXPECT_EQ(layer.getValueAtRowCol(0, 0), -1);
    layer.resetToInitial();
    EXPECT_EQ(layer.getValueAtRowCol(0, 0), 0);
}

} // namespace
