/*
 * Exercises the position getters and RingWindow on a small gridded landscape. The fixture's
 * helpers build a getter and fill its named parameters; a test then passes the site and a focal
 * position to getPositions and compares the points that come back. A getter that is asked a second
 * time is first reset with resetGetter. Rows run along y and columns along x, so cell (2, 3) has
 * its corner at (30, 20). The last test drives the ring and window arithmetic directly, without a
 * getter.
 */
#include "engine/population/positiongetters.h"

#include "engine/population/ringwindow.h"
#include "tests/engine/support/site_doubles.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelvalue.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

// A 50 x 50 landscape with a "Ground" grid of 5 x 5 cells of size 10, all
// "Dry" unless a test makes some "Wet", and a quantitative "Heat" grid.
class PositionGetterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The generator's state is global, so a fixed seed makes the random draws repeat from run
        // to run.
        kelTools::sRandomState = -29;
        site = std::make_unique<TestSimulationSite>(10.0f, &modelSite, 5, 5, EDGE_REFLECTING);
        site->createGridEnvLayer(10.0f, &ground, 5, 5);
        site->createGridEnvLayer(10.0f, &heat, 5, 5);
    }

    void wet(int row, int col)
    {
        // Index 1 is "Wet" in the state list of ground. The cast relies on the test site building
        // a TestDiscreteGridLayer for a discrete environment.
        static_cast<TestDiscreteGridLayer*>(site->getDiscreteGridLayer(&ground))->current[row][col] = 1;
    }

    std::unique_ptr<ClosestDiscreteEnvPosGetter> closest(float distance, int count,
                                                         Environment* environment)
    {
        auto getter = std::make_unique<ClosestDiscreteEnvPosGetter>(
            "Closest Position in Discrete Environment Search", "water", nullptr);
        // Values go in as an address plus a type name, so the variable behind the address must
        // have the type that the name stands for.
        getter->getParameter("Maximum search distance")->setValue(&distance, "float");
        const int32_t n = count;
        getter->getParameter("Number of positions to find")->setValue(&n, "int");
        // This is the address of the pointer, so a null environment can be set like any other.
        getter->getParameter("Environment")->setValue(&environment, "environment");
        const kelStringVector states{"Wet"};
        getter->getParameter("Environment states to search for")->setValue(&states, "string vector");
        return getter;
    }

    std::unique_ptr<RandomInRectPosGetter> inRect(float minX, float maxX, float minY, float maxY,
                                                  int count = 1)
    {
        auto getter = std::make_unique<RandomInRectPosGetter>("Random in Rect Search", "r", nullptr);
        const std::pair<const char*, float> bounds[] = {
            {"Min X", minX}, {"Max X", maxX}, {"Min Y", minY}, {"Max Y", maxY}};
        for (const auto& b : bounds)
            getter->getParameter(b.first)->setValue(&b.second, "float");
        const int32_t n = count;
        getter->getParameter("Number of positions to find")->setValue(&n, "int");
        return getter;
    }

    TestModelSite modelSite{"Meadow", kelRect(0.0f, 50.0f, 0.0f, 50.0f, true)};
    TestEnvironment ground{"Ground", VARIABLE_DISCRETE, LAYER_GRID, {"Dry", "Wet"}};
    TestEnvironment heat{"Heat", VARIABLE_QUANTITATIVE, LAYER_GRID};
    // Declared last and so destroyed first: the site was built with the addresses of modelSite,
    // ground and heat.
    std::unique_ptr<TestSimulationSite> site;
};

} // namespace

TEST_F(PositionGetterTest, SelfPositionAnswersTheFocalPosition)
{
    SelfPosGetter getter("Self Position", "me", nullptr);
    EXPECT_EQ(getter.getPositions(site.get(), kelPosition(3.5f, 7.25f)),
              std::vector<kelPosition>{kelPosition(3.5f, 7.25f)});
    // After a reset the getter is asked about a focal position at 1e37, the engine's "not set"
    // number, and has nothing to answer.
    getter.resetGetter();
    EXPECT_TRUE(getter.getPositions(site.get(), kelPosition(1e37f, 1e37f)).empty());
}

TEST_F(PositionGetterTest, RandomInRectStaysInTheClampedRectangle)
{
    // The first four numbers are the rectangle asked for, the last four the range the draws must
    // stay in. In the second case x from -5 to 80 is cut to 0 to 50, and y from -9 to 5 is cut to
    // 0 to 5.
    const struct {
        float minX, maxX, minY, maxY;
        float lowX, highX, lowY, highY;
    } cases[] = {
        {10, 20, 30, 40, 10, 20, 30, 40},
        {-5, 80, -9, 5, 0, 50, 0, 5},
        // Wholly right of the landscape: collapses onto its right edge.
        {60, 70, 10, 20, 50, 50, 10, 20},
    };
    for (const auto& c : cases) {
        auto getter = inRect(c.minX, c.maxX, c.minY, c.maxY);
        for (int draw = 0; draw < 50; ++draw) {
            getter->resetGetter();
            const auto answer = getter->getPositions(site.get(), kelPosition(25, 25));
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_GE(answer[0].x, c.lowX);
            EXPECT_LE(answer[0].x, c.highX);
            EXPECT_GE(answer[0].y, c.lowY);
            EXPECT_LE(answer[0].y, c.highY);
        }
        // Clamping must not be written back into the parameters: after fifty draws Min X still
        // reads -5 in the second case, not 0.
        float kept = 0;
        getter->getParameter("Min X")->getValue(&kept, "float", 0);
        EXPECT_EQ(kept, c.minX);
    }
}

TEST_F(PositionGetterTest, RandomInRectNeverAnswersTheFocalPoint)
{
    // A rectangle that is one point: every draw lands on it.
    auto point = inRect(5, 5, 5, 5);
    EXPECT_TRUE(point->getPositions(site.get(), kelPosition(5, 5)).empty());
    point->resetGetter();
    EXPECT_EQ(point->getPositions(site.get(), kelPosition(6, 5)),
              std::vector<kelPosition>{kelPosition(5, 5)});
    // A line through the focal point along x: x varies, so it is found.
    auto line = inRect(0, 50, 5, 5, 3);
    // Three positions are asked for, yet a single one comes back.
    EXPECT_EQ(line->getPositions(site.get(), kelPosition(5, 5)).size(), 1u);
    EXPECT_TRUE(inRect(0, 50, 0, 50, 0)->getPositions(site.get(), kelPosition(5, 5)).empty());
}

TEST_F(PositionGetterTest, ClosestWetCell)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> wetCells;
        kelPosition focal;
        float distance;
        std::vector<kelPosition> answer;
    };
    // With the focal point (29, 29) in cell (2, 2), corner (10, 10) belongs to ring 1 at a squared
    // distance of 722, and (40, 40) to ring 2 at 242; ring 1 still wins. From (25, 25) the corner
    // (40, 40) lies about 21.2 away, which is why 20 misses it and 22 finds it. In the tie both
    // corners are at 250, and the answer is that of cell (2, 1) although wetCells names (1, 2)
    // first, so the order of wetCells does not decide.
    const Case cases[] = {
        {"focal cell wet: the focal position itself", {{2, 2}, {2, 3}}, {25, 25}, 30, {{25, 25}}},
        {"the first ring with a match wins over a nearer corner in ring 2",
         {{1, 1}, {4, 4}}, {29, 29}, 50, {{10, 10}}},
        {"a corner just beyond the distance, inside the window", {{4, 4}}, {25, 25}, 20, {}},
        {"the same corner within the distance", {{4, 4}}, {25, 25}, 22, {{40, 40}}},
        {"a tie goes to the cell listed first", {{1, 2}, {2, 1}}, {25, 25}, 30, {{10, 20}}},
        {"no wet cell", {}, {25, 25}, 50, {}},
        {"no distance", {{2, 3}}, {25, 25}, 0, {}},
        {"the window is cut at the grid's edge", {{0, 1}}, {5, 5}, 50, {{10, 0}}},
    };
    for (const Case& c : cases) {
        // Rebuilds the site for each case; otherwise the cells wetted by earlier cases would still
        // be found.
        SetUp();
        for (const auto& cell : c.wetCells)
            wet(cell.first, cell.second);
        auto getter = closest(c.distance, 1, &ground);
        EXPECT_EQ(getter->getPositions(site.get(), c.focal), c.answer) << c.what;
    }
}

TEST_F(PositionGetterTest, ClosestWetCellFindsNothingWithoutADiscreteEnvironment)
{
    // This cell's corner is about 7.1 from the focal point, well within 30, so each empty answer
    // below comes from the parameter that was changed: the environment, the count or the states.
    wet(2, 3);
    EXPECT_TRUE(closest(30, 1, &heat)->getPositions(site.get(), {25, 25}).empty());
    EXPECT_TRUE(closest(30, 1, nullptr)->getPositions(site.get(), {25, 25}).empty());
    EXPECT_TRUE(closest(30, 0, &ground)->getPositions(site.get(), {25, 25}).empty());
    auto noStates = closest(30, 1, &ground);
    const kelStringVector none;
    noStates->getParameter("Environment states to search for")->setValue(&none, "string vector");
    EXPECT_TRUE(noStates->getPositions(site.get(), {25, 25}).empty());
}

TEST_F(PositionGetterTest, SeveralWetCellsAnswerOneOfTheNearest)
{
    wet(2, 3); // corner (30, 20): 50 from (25, 25)
    wet(3, 2); // corner (20, 30): 50
    wet(1, 1); // corner (10, 10): 450
    std::set<std::pair<float, float>> answers;
    // The seed is not set again inside the loop, so the forty getters draw different numbers and
    // both corners at distance 50 get their turn. Asking for two widens the choice to the two
    // nearest, but one position is answered.
    for (int i = 0; i < 40; ++i) {
        auto getter = closest(30, 2, &ground);
        const auto answer = getter->getPositions(site.get(), {25, 25});
        ASSERT_EQ(answer.size(), 1u);
        answers.insert({answer[0].x, answer[0].y});
    }
    EXPECT_EQ(answers, (std::set<std::pair<float, float>>{{30, 20}, {20, 30}}));
}

TEST(RingWindow, RingsClippedToTheWindowAndTheGrid)
{
    GridGeometry grid;
    grid.rows = 5;
    grid.columns = 5;
    grid.cellSize = 10;
    RingWindow window;
    // A point in the corner cell: ring 1 is clipped to three cells, one of
    // them listed twice.
    ASSERT_TRUE(window.setUp(grid, {5, 5}, 5));
    std::vector<std::pair<int, int>> cells;
    auto record = [&](int row, int col) { cells.push_back({row, col}); };
    EXPECT_TRUE(window.forEachCell(0, record));
    EXPECT_TRUE(window.forEachCell(1, record));
    const std::vector<std::pair<int, int>> expected{{0, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(cells, expected);
    // A reach of 5 from (5, 5) ends at 10, which is in cell 1, so ring 2 has no cell in the window
    // and the call says so with false.
    EXPECT_FALSE(window.forEachCell(2, record));
    // Below the origin the focal cell is clamped to 0.
    ASSERT_TRUE(window.setUp(grid, {-25, -25}, 5));
    EXPECT_EQ(window.focalRow, 0);
    EXPECT_EQ(window.focalColumn, 0);
    window.setUp(grid, {25, 25}, 50);
    // The point lies in row 2 and the window spans rows 0 to 4. Limiting it upwards raises the
    // lowest row to the focal row and leaves the highest alone.
    window.limitTo(SEARCH_LIMIT_UP);
    EXPECT_EQ(window.lowestRow, 2);
    EXPECT_EQ(window.highestRow, 4);
    // A default-built geometry gives no window, and setUp reports that instead of dividing the
    // point into cells.
    EXPECT_FALSE(window.setUp(GridGeometry(), {0, 0}, 5));
}
