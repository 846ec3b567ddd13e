/*
 * Checks a grid that files individuals into cells by position and answers queries by cell, block,
 * rectangle, distance and segment. The first tests place a few individuals and compare results
 * with hand-worked lists, in which order usually matters. The churn tests then apply the same
 * random additions, removals and moves to the grid and to a plain list per cell, and compare the
 * two after each step. The rest look at the slot and cell hint an individual carries, which tie it
 * to its entry, and at filtering by species. The fixture owns the individuals, while the grid and
 * the lists hold bare pointers to them.
 */
#include "engine/population/individualgrid.h"

#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelrect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <random>

using namespace Vantor;

namespace {

// A 5 x 5 grid of 10-unit cells from (0, 0), and individuals of two species.
class IndividualGridTest : public ::testing::Test
{
protected:
    void SetUp() override { grid.reset(0.0f, 0.0f, 5, 5, 10.0f); }

    // Enters a new individual at the position. The unique_ptr keeps its address fixed while the
    // vector grows, so the returned pointer stays usable until the fixture ends, even after the
    // individual has left the grid.
    IndividualImp* place(SpeciesImp* species, float x, float y)
    {
        owned.push_back(std::make_unique<IndividualImp>(species));
        IndividualImp* individual = owned.back().get();
        grid.addIndividual(individual, kelPosition(x, y));
        return individual;
    }

    // An empty list stands for both species here, so this helper cannot ask what the grid does
    // with an empty filter. Tests that need that call the grid directly.
    std::vector<IndividualImp*> inCell(int row, int col, std::vector<Species*> which = {})
    {
        if (which.empty())
            which = {&fox, &hare};
        std::vector<IndividualImp*> out;
        grid.addIndividualsInCell(row, col, out, which);
        return out;
    }

    SpeciesImp fox{"Fox"};
    SpeciesImp hare{"Hare"};
    IndividualGrid grid;
    // Declared last and so destroyed first: the individuals go before the grid and before the
    // species they were built with.
    std::vector<std::unique_ptr<IndividualImp>> owned;
};

using FoundIndividualgrid = std::vector<IndividualImp*>;

} // namespace

TEST_F(IndividualGridTest, IndividualsGoToTheCellOfTheirPosition)
{
    // x picks the column and y the row: 49.9 / 10 gives column 4 and 3 / 10 gives row 0, so the
    // individual is expected in cell (0, 4).
    IndividualImp* a = place(&fox, 49.9f, 3.0f);
    IndividualImp* b = place(&fox, 75.0f, 75.0f);
    IndividualImp* c = place(&hare, -5.0f, 2.0f);
    IndividualImp* d = place(&hare, -25.0f, -40.0f); // far outside: clamped to the corner cell
    EXPECT_EQ(inCell(0, 4), FoundIndividualgrid{a});
    EXPECT_EQ(inCell(4, 4), FoundIndividualgrid{b});
    EXPECT_EQ(inCell(0, 0), (FoundIndividualgrid{c, d}));
    EXPECT_EQ(a->getPosition(), kelPosition(49.9f, 3.0f));
}

TEST_F(IndividualGridTest, CellQueriesKeepEntryOrderAndFilterBySpecies)
{
    IndividualImp* first = place(&fox, 12.0f, 12.0f);
    IndividualImp* second = place(&hare, 13.0f, 14.0f);
    IndividualImp* third = place(&fox, 19.0f, 11.0f);
    EXPECT_EQ(inCell(1, 1), (FoundIndividualgrid{first, second, third}));
    EXPECT_EQ(inCell(1, 1, {&fox}), (FoundIndividualgrid{first, third}));
    EXPECT_EQ(inCell(1, 1, {&hare}), FoundIndividualgrid{second});
    FoundIndividualgrid none;
    // Called without the helper, which would turn the empty list into both species. For the grid
    // itself an empty list selects nobody.
    grid.addIndividualsInCell(1, 1, none, {});
    EXPECT_TRUE(none.empty());
}

TEST_F(IndividualGridTest, CellBlocksAreCutAtTheGridEdges)
{
    IndividualImp* corner = place(&fox, 1.0f, 1.0f);
    IndividualImp* far = place(&fox, 45.0f, 45.0f);
    FoundIndividualgrid out;
    // The block is cut to rows and columns 0 to 4. Cells are visited in ascending order, so the
    // individual in (0, 0) comes before the one in (4, 4).
    grid.addIndividualsInCells(-3, 10, -2, 7, out, {&fox});
    EXPECT_EQ(out, (FoundIndividualgrid{corner, far}));
    FoundIndividualgrid inverted;
    grid.addIndividualsInCells(3, 2, 0, 4, inverted, {&fox});
    EXPECT_TRUE(inverted.empty());
    FoundIndividualgrid outside;
    // A block wholly past the edge is cut away, not pulled back to the last cell; otherwise the
    // individual in (4, 4) would turn up here.
    grid.addIndividualsInCells(6, 9, 6, 9, outside, {&fox});
    EXPECT_TRUE(outside.empty());
}

TEST_F(IndividualGridTest, RectQueryIsClosedAndTestsItsBorderCells)
{
    IndividualImp* onEdge = place(&fox, 10.0f, 15.0f);
    IndividualImp* inside = place(&fox, 14.0f, 14.0f);
    IndividualImp* sameCellOutside = place(&fox, 19.0f, 19.0f);
    place(&hare, 12.0f, 12.0f);
    FoundIndividualgrid out;
    // The arguments are the x range, then the y range. Both corners fall in cell (1, 1), so there
    // is no inner block and each entry is tested: (10, 15) lies on two edges and counts, (19, 19)
    // shares the cell but is outside, and the hare at (12, 12) is inside but not asked for.
    grid.getIndividualsInRect(kelRect(10.0f, 15.0f, 10.0f, 15.0f, true), out, {&fox});
    EXPECT_EQ(out, (FoundIndividualgrid{onEdge, inside}));
    (void)sameCellOutside;
}

TEST_F(IndividualGridTest, RectQueryListsTheInnerBlockFirst)
{
    // The rect spans rows and columns 0..3: the inner block is rows and
    // columns 1..2, the border cells follow.
    IndividualImp* border = place(&fox, 5.0f, 5.0f);
    IndividualImp* inner = place(&fox, 25.0f, 25.0f);
    IndividualImp* borderFar = place(&fox, 35.0f, 15.0f);
    IndividualImp* beyond = place(&fox, 39.0f, 39.0f);
    FoundIndividualgrid out;
    // The individual at (25, 25) was entered second but is listed first, as its cell (2, 2)
    // belongs to the inner block. The one at (39, 39) shares border cell (3, 3) with the corner of
    // the rect and drops out because 39 is more than 38.
    grid.getIndividualsInRect(kelRect(2.0f, 38.0f, 2.0f, 38.0f, true), out, {&fox});
    EXPECT_EQ(out, (FoundIndividualgrid{inner, border, borderFar}));
    (void)beyond;
}

TEST_F(IndividualGridTest, DistanceQueryIsStrict)
{
    IndividualImp* exactlyAtDistance = place(&fox, 23.0f, 24.0f); // 5 from (20, 20)
    IndividualImp* near = place(&fox, 22.0f, 23.0f);
    IndividualImp* other = place(&hare, 21.0f, 21.0f);
    FoundIndividualgrid out;
    // The squared distances are 9 + 16 = 25, which is not below 25, and 4 + 9 = 13, which is. The
    // hare at 1 + 1 = 2 is near enough and is left out by its species alone.
    grid.getIndividualsWithinDistance(kelPosition(20.0f, 20.0f), 5.0f, out, {&fox});
    EXPECT_EQ(out, FoundIndividualgrid{near});
    (void)exactlyAtDistance;
    (void)other;
}

TEST_F(IndividualGridTest, SegmentQueryMeasuresToTheSegment)
{
    IndividualImp* beside = place(&fox, 25.0f, 11.0f);    // 1 from the segment
    IndividualImp* pastEnd = place(&fox, 43.0f, 10.0f);   // 3 past end b
    IndividualImp* nearEnd = place(&fox, 41.0f, 10.0f);   // 1 past end b
    FoundIndividualgrid out;
    grid.getIndividualsNearSegment(kelPosition(10.0f, 10.0f), kelPosition(40.0f, 10.0f), 2.0f,
                                   out, {&fox});
    // Only size and membership are checked, so this test does not fix the order in which a segment
    // query lists its finds.
    EXPECT_EQ(out.size(), 2u);
    EXPECT_NE(std::find(out.begin(), out.end(), beside), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), nearEnd), out.end());
    (void)pastEnd;
    FoundIndividualgrid point;
    // Both ends are the same point, so the query becomes a distance query: (25, 11) is 1 from (24,
    // 11), within the 1.5 allowed.
    grid.getIndividualsNearSegment(kelPosition(24.0f, 11.0f), kelPosition(24.0f, 11.0f), 1.5f,
                                   point, {&fox});
    EXPECT_EQ(point, FoundIndividualgrid{beside});
}

TEST_F(IndividualGridTest, RemoveAndMoveKeepTheCellsInStep)
{
    IndividualImp* a = place(&fox, 5.0f, 5.0f);
    grid.moveIndividual(a, kelPosition(35.0f, 45.0f));
    EXPECT_TRUE(inCell(0, 0).empty());
    EXPECT_EQ(inCell(4, 3), FoundIndividualgrid{a});
    EXPECT_EQ(a->getPosition(), kelPosition(35.0f, 45.0f));

    grid.removeIndividual(a);
    EXPECT_TRUE(inCell(4, 3).empty());
    // Removal overwrites the position with a far-off value on both axes. Whoever still needs the
    // old position must read it before removing.
    EXPECT_EQ(a->getPosition(), kelPosition(1e37f, 1e37f));
    grid.removeIndividual(a); // nothing left to remove
    EXPECT_EQ(a->getPosition(), kelPosition(1e37f, 1e37f));
}

TEST_F(IndividualGridTest, AMoveInsideItsCellKeepsTheCellOrder)
{
    IndividualImp* a = place(&fox, 1.0f, 1.0f);
    IndividualImp* b = place(&hare, 2.0f, 2.0f);
    IndividualImp* c = place(&fox, 3.0f, 3.0f);
    // The new position is still in cell (0, 0), so the individual must stay first in the cell and
    // not be taken out and appended again.
    grid.moveIndividual(a, kelPosition(9.5f, 0.5f));
    EXPECT_EQ(inCell(0, 0), (FoundIndividualgrid{a, b, c}));
    EXPECT_EQ(a->getPosition(), kelPosition(9.5f, 0.5f));
    FoundIndividualgrid near;
    // The query must find the individual at its new place, so a move within a cell has to reach
    // the position the query tests as well as the cell order.
    grid.getIndividualsWithinDistance(kelPosition(9.5f, 0.5f), 0.1f, near, {&fox});
    EXPECT_EQ(near, FoundIndividualgrid{a});
    // Into the next cell: the mover leaves its cell and joins the other's end.
    IndividualImp* d = place(&fox, 15.0f, 5.0f);
    // x = 10 lies exactly on the edge between columns 0 and 1 and belongs to the higher one, so
    // this small step does change the cell.
    grid.moveIndividual(b, kelPosition(10.0f, 0.0f));
    EXPECT_EQ(inCell(0, 0), (FoundIndividualgrid{a, c}));
    EXPECT_EQ(inCell(0, 1), (FoundIndividualgrid{d, b}));
}

TEST_F(IndividualGridTest, ClearAndResetEmptyEveryCell)
{
    place(&fox, 5.0f, 5.0f);
    EXPECT_TRUE(grid.clear());
    EXPECT_TRUE(inCell(0, 0).empty());
    place(&fox, 5.0f, 5.0f);
    // A reset with a new shape drops the entries too. The query below covers rows 0 to 1 and
    // columns 0 to 2, the whole of the new grid.
    grid.reset(-10.0f, -10.0f, 2, 3, 5.0f);
    EXPECT_EQ(grid.getRowCount(), 2);
    EXPECT_EQ(grid.getColumnCount(), 3);
    EXPECT_FLOAT_EQ(grid.getOriginX(), -10.0f);
    FoundIndividualgrid out;
    grid.addIndividualsInCells(0, 1, 0, 2, out, {&fox});
    EXPECT_TRUE(out.empty());
}

// Hundreds of individuals over many cells outgrow every cell's room several
// times; after a clear the cells are refilled in their old room. Each cell
// must list exactly its own individuals, in order, and each must leave
// through its slot.
TEST_F(IndividualGridTest, CellsThatOutgrowTheirRoomKeepEveryEntry)
{
    // With unit cells from (0, 0), cutting a coordinate down to an integer gives its row or
    // column, which is how the expected lists below are keyed.
    grid.reset(0.0f, 0.0f, 20, 20, 1.0f);
    std::minstd_rand rng(36);
    // Places the individuals, noting for each cell who should be in it and in what order, then
    // compares all 400 cells, including those that should be empty. It expects an empty grid at
    // the start, since earlier entries are not in its map.
    auto fill = [&](int count) {
        std::map<std::pair<int, int>, FoundIndividualgrid> expected;
        FoundIndividualgrid placed;
        for (int i = 0; i < count; ++i) {
            // Crowd the lower-left quarter so that some cells hold dozens.
            const float spread = i % 3 == 0 ? 20.0f : 5.0f;
            // The remainder is at most 999, so a coordinate reaches at most 20 * 0.999 = 19.98.
            // Nothing is clamped at the far edge, and the integer keys stay valid.
            const float x = spread * float(rng() % 1000) / 1000.0f;
            const float y = spread * float(rng() % 1000) / 1000.0f;
            placed.push_back(place(i % 4 ? &fox : &hare, x, y));
            expected[{int(y), int(x)}].push_back(placed.back());
        }
        for (int row = 0; row < 20; ++row) {
            for (int col = 0; col < 20; ++col) {
                const auto cell = expected.find({row, col});
                EXPECT_EQ(inCell(row, col), cell == expected.end() ? FoundIndividualgrid() : cell->second)
                    << "cell " << row << ", " << col;
            }
        }
        return placed;
    };
    fill(600);
    ASSERT_TRUE(grid.clear());
    FoundIndividualgrid placed = fill(900);
    // Shuffled so that individuals leave from the front, middle and end of their cells and not in
    // the order they came.
    std::shuffle(placed.begin(), placed.end(), rng);
    for (IndividualImp* individual : placed) {
        // Copied first, because the removal replaces the position.
        const kelPosition at = individual->getPosition();
        grid.removeIndividual(individual);
        FoundIndividualgrid out;
        grid.getIndividualsWithinDistance(at, 0.01f, out, {&fox, &hare});
        // Counts this individual instead of expecting an empty result: in the crowded quarter
        // coordinates lie on steps of 0.005, so others may be within 0.01.
        EXPECT_EQ(std::count(out.begin(), out.end(), individual), 0);
    }
    FoundIndividualgrid rest;
    grid.addIndividualsInCells(0, 19, 0, 19, rest, {&fox, &hare});
    EXPECT_TRUE(rest.empty());
}

TEST(IndividualGridUnsetTest, AGridWithoutCellsAnswersNothing)
{
    SpeciesImp fox("Fox");
    IndividualImp a(&fox);
    IndividualGrid grid;
    // A grid that was never given a shape has no cell to put the individual in. Adding still sets
    // the position, but no query finds the individual.
    grid.addIndividual(&a, kelPosition(1.0f, 2.0f));
    EXPECT_EQ(a.getPosition(), kelPosition(1.0f, 2.0f));
    FoundIndividualgrid out;
    grid.getIndividualsInRect(kelRect(0.0f, 5.0f, 0.0f, 5.0f, true), out, {&fox});
    grid.getIndividualsWithinDistance(kelPosition(1.0f, 2.0f), 3.0f, out, {&fox});
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(grid.clear());
}

namespace {

// The grid as a plain list per cell that takes individuals out with an erase:
// the results, in order, that every query of the grid must give.
class ReferenceGrid
{
public:
    // The cell lists are sized once from the grid's current shape. The grid must therefore have
    // its shape already, keep it, and outlive this object, which asks it for the cell of each
    // position.
    explicit ReferenceGrid(const IndividualGrid& grid)
        : grid(grid), cells(size_t(grid.getRowCount() * grid.getColumnCount()))
    {
    }

    void add(IndividualImp* individual, const kelPosition& position)
    {
        cellOf(position).push_back(individual);
        where[individual] = position;
    }
    // Finds the cell through the position recorded here, not the individual's own, which the grid
    // may already have overwritten by removing it. The individual must have been added: the lookup
    // throws if it is unknown.
    void remove(IndividualImp* individual)
    {
        FoundIndividualgrid& cell = cellOf(where.at(individual));
        cell.erase(std::find(cell.begin(), cell.end(), individual));
        where.erase(individual);
    }
    void move(IndividualImp* individual, const kelPosition& position)
    {
        // Comparing addresses tells whether both positions share a cell. If so, only the recorded
        // position changes and the place in the list is kept, as the grid is expected to do.
        if (&cellOf(where.at(individual)) == &cellOf(position)) {
            where[individual] = position;
            return;
        }
        // The removal has to come first: it looks up the old cell from the recorded position,
        // which the addition replaces.
        remove(individual);
        add(individual, position);
    }

    // The walk behind the other queries: rows upward, columns within a row, then entry order
    // within a cell. Bounds are inclusive and cut to the grid, so an inverted or outside block
    // gives nothing, and an empty species list matches nobody.
    template <typename Accept>
    void block(int r0, int r1, int c0, int c1, const std::vector<Species*>& species, FoundIndividualgrid& out,
               Accept accept) const
    {
        for (int row = std::max(r0, 0); row <= std::min(r1, grid.getRowCount() - 1); ++row) {
            for (int col = std::max(c0, 0); col <= std::min(c1, grid.getColumnCount() - 1);
                 ++col) {
                for (IndividualImp* individual : cells[size_t(row * grid.getColumnCount() + col)]) {
                    const bool listed = std::find(species.begin(), species.end(),
                                                  individual->getSpecies()) != species.end();
                    if (listed && accept(where.at(individual)))
                        out.push_back(individual);
                }
            }
        }
    }
    FoundIndividualgrid inCells(int r0, int r1, int c0, int c1, const std::vector<Species*>& species) const
    {
        FoundIndividualgrid out;
        block(r0, r1, c0, c1, species, out, [](const kelPosition&) { return true; });
        return out;
    }
    // The inner block first, then the border cells, each tested.
    FoundIndividualgrid inRect(const kelRect& rect, const std::vector<Species*>& species) const
    {
        FoundIndividualgrid out;
        int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
        grid.getCellOf(rect.min, r0, c0);
        grid.getCellOf(rect.max, r1, c1);
        // An inner block needs at least one row and one column strictly between the corner cells:
        // rows 0 to 3 leave 1 and 2, rows 0 to 1 leave none. Such cells lie wholly inside the
        // rect, so their entries are taken untested. Positions clamped in from outside end up in
        // edge cells, which are never strictly between.
        if (r1 - r0 > 1 && c1 - c0 > 1)
            block(r0 + 1, r1 - 1, c0 + 1, c1 - 1, species, out,
                  [](const kelPosition&) { return true; });
        auto inside = [&rect](const kelPosition& p) { return rect.contains(p); };
        // Takes both outer rows column by column, the low row's cell before the high row's. This
        // order is part of the expected result. When the rect spans a single row, the check on r1
        // keeps its cells from being listed twice.
        for (int col = c0; col <= c1; ++col) {
            block(r0, r0, col, col, species, out, inside);
            if (r1 != r0)
                block(r1, r1, col, col, species, out, inside);
        }
        // The corner cells were covered by the loop above, so the side columns leave out the first
        // and last row.
        for (int row = r0 + 1; row <= r1 - 1; ++row) {
            block(row, row, c0, c0, species, out, inside);
            if (c1 != c0)
                block(row, row, c1, c1, species, out, inside);
        }
        return out;
    }
    FoundIndividualgrid within(const kelPosition& centre, float distance,
                 const std::vector<Species*>& species) const
    {
        FoundIndividualgrid out;
        // The box around the circle only chooses the cells. The strict test in double then
        // decides, so an individual exactly at the distance is left out.
        block(kelPosition(centre.x - distance, centre.y - distance),
              kelPosition(centre.x + distance, centre.y + distance), species, out,
              [&](const kelPosition& p) {
                  const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
                  return dx * dx + dy * dy < double(distance) * double(distance);
              });
        return out;
    }
    FoundIndividualgrid nearSegment(const kelPosition& a, const kelPosition& b, float distance,
                      const std::vector<Species*>& species) const
    {
        FoundIndividualgrid out;
        block(kelPosition(std::min(a.x, b.x) - distance, std::min(a.y, b.y) - distance),
              kelPosition(std::max(a.x, b.x) + distance, std::max(a.y, b.y) + distance), species,
              out, [&](const kelPosition& p) {
                  const double dx = double(p.x) - a.x, dy = double(p.y) - a.y;
                  // Equal ends are measured as a point. Either way the squared distance is a float
                  // when compared, unlike the distance query above, which compares doubles;
                  // results on the very border depend on this.
                  const float d2 = a == b ? float(dx * dx + dy * dy)
                                          : p.distanceSquaredToSegment(a, b);
                  return d2 < distance * distance;
              });
        return out;
    }

private:
    // Turns two corner positions into an inclusive range of cells and hands it to the public
    // overload.
    template <typename Accept>
    void block(const kelPosition& low, const kelPosition& high,
               const std::vector<Species*>& species, FoundIndividualgrid& out, Accept accept) const
    {
        int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
        grid.getCellOf(low, r0, c0);
        grid.getCellOf(high, r1, c1);
        block(r0, r1, c0, c1, species, out, accept);
    }
    // The row and column index the lists directly, so a position past the edges relies on
    // getCellOf giving a cell inside the grid.
    FoundIndividualgrid& cellOf(const kelPosition& position)
    {
        int row = 0, col = 0;
        grid.getCellOf(position, row, col);
        return cells[size_t(row * grid.getColumnCount() + col)];
    }

    const IndividualGrid& grid;
    std::vector<FoundIndividualgrid> cells;
    // The reference's own record of positions, kept apart from those stored in the individuals, so
    // that an error in the grid cannot leak into the expected results.
    std::map<IndividualImp*, kelPosition> where;
};

// A run of additions, removals and moves drawn from a fixed seed.
struct ChurnCase
{
    const char* name;
    int filled;     // individuals added before the run
    int steps;
    // Relative chances of each step. With 1, 1 and 4 a draw from 0 to 5 adds on 0, removes on 1
    // and moves on 2 to 5.
    int addWeight, removeWeight, moveWeight;
    // These bounds hold for additions only. A move starts from the current position and may carry
    // an individual out of them, or past the grid.
    float low, high; // where individuals land, on both axes
    float reach;     // how far a move goes at most, on each axis
    bool twoSpecies;
};

// The weights steer how full the cells get. With 1, 6 and 1 a step loses 5/8 of an individual on
// average, so 80 dwindle well within 200 steps; with 3, 4 and 1 the loss is only 1/8 a step, and
// the numbers fall slowly.
const ChurnCase kChurnCases[] = {
    {"one crowded cell, moves inside it", 40, 300, 1, 1, 4, 0.0f, 9.9f, 3.0f, true},
    {"removals close up crowded cells", 80, 200, 1, 6, 1, 0.0f, 19.9f, 2.0f, true},
    {"walkers cross cells, one species", 60, 400, 1, 1, 6, 0.0f, 50.0f, 15.0f, false},
    {"positions past the edges", 30, 300, 2, 2, 3, -15.0f, 65.0f, 30.0f, true},
    {"emptied and refilled", 50, 300, 3, 4, 1, 0.0f, 29.9f, 5.0f, true},
    // One cell outgrows every short run, then empties: its long runs are
    // left behind, and the block is laid out again where it is.
    {"a crowd gathers and scatters", 240, 400, 1, 1, 3, 0.0f, 9.9f, 40.0f, true},
};

// GoogleTest finds this function by its name and argument types and uses it to show the parameter;
// otherwise it would print the bytes of the struct.
void PrintTo(const ChurnCase& run, std::ostream* out)
{
    *out << run.name;
}

class IndividualGridChurnTest : public IndividualGridTest,
                                public ::testing::WithParamInterface<ChurnCase>
{
protected:
    // Takes one of 10,000 even steps from low, stopping short of high. Between -5 and 55 a step is
    // 0.006.
    float draw(float low, float high)
    {
        return low + (high - low) * float(rng() % 10000) / 10000.0f;
    }
    // The braces fix the order of the two draws, x before y, so a seed gives the same points under
    // any compiler.
    kelPosition drawPoint(float low, float high) { return {draw(low, high), draw(low, high)}; }

    // Asks both sides the same questions with freshly drawn shapes, some reaching past the edges.
    // The draws come from the generator that also drives the run, so adding or dropping one here
    // changes the steps that follow.
    void expectSameAnswers(const ReferenceGrid& reference)
    {
        // Naming the hare before the fox must not change the order of the results, and the empty
        // list must give nothing.
        const std::vector<std::vector<Species*>> lists{{&fox}, {&hare}, {&hare, &fox}, {}};
        const kelPosition a = drawPoint(-5.0f, 55.0f), b = drawPoint(-5.0f, 55.0f);
        const kelRect rect(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                           std::max(a.y, b.y), true);
        const float distance = draw(0.5f, 20.0f);
        for (const std::vector<Species*>& which : lists) {
            // The helper reads an empty list as both species while the reference matches nobody,
            // so the two would disagree by design.
            if (!which.empty()) {
                EXPECT_EQ(inCell(0, 0, which), reference.inCells(0, 0, 0, 0, which));
            }
            FoundIndividualgrid cells, inRect, within, near;
            grid.addIndividualsInCells(-1, 5, 0, 3, cells, which);
            EXPECT_EQ(cells, reference.inCells(-1, 5, 0, 3, which));
            grid.getIndividualsInRect(rect, inRect, which);
            EXPECT_EQ(inRect, reference.inRect(rect, which));
            grid.getIndividualsWithinDistance(a, distance, within, which);
            EXPECT_EQ(within, reference.within(a, distance, which));
            grid.getIndividualsNearSegment(a, b, distance, near, which);
            EXPECT_EQ(near, reference.nearSegment(a, b, distance, which));
        }
    }

    // A cell's entries keep the order of its listing, holes aside.
    void expectSlotsInCellOrder()
    {
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) {
                const FoundIndividualgrid listed = inCell(row, col);
                // Strictly rising slots also rule out two entries sharing one. Gaps are allowed,
                // since removals may leave holes.
                for (size_t i = 1; i < listed.size(); ++i)
                    EXPECT_LT(listed[i - 1]->getCellSlot(), listed[i]->getCellSlot());
            }
        }
    }

    // GoogleTest builds a new fixture for each case, so every case starts from this same seed and
    // can be repeated alone.
    std::minstd_rand rng{20261215};
};

} // namespace

TEST_P(IndividualGridChurnTest, QueriesMatchAPlainListPerCell)
{
    const ChurnCase& run = GetParam();
    // The fixture's set-up has already given the grid its shape, which the reference needs when it
    // is built.
    ReferenceGrid reference(grid);
    std::vector<IndividualImp*> present;
    auto add = [&]() {
        SpeciesImp* species = run.twoSpecies && rng() % 3 == 0 ? &hare : &fox;
        const kelPosition p = drawPoint(run.low, run.high);
        present.push_back(place(species, p.x, p.y));
        reference.add(present.back(), p);
    };
    for (int i = 0; i < run.filled; ++i)
        add();
    const int total = run.addWeight + run.removeWeight + run.moveWeight;
    for (int step = 0; step < run.steps; ++step) {
        const int pick = int(rng() % unsigned(total));
        // Once nobody is left, any draw becomes an addition. This also keeps the remainder by
        // present.size() below from dividing by zero.
        if (pick < run.addWeight || present.empty()) {
            add();
        } else {
            const size_t which = rng() % present.size();
            IndividualImp* individual = present[which];
            if (pick < run.addWeight + run.removeWeight) {
                grid.removeIndividual(individual);
                reference.remove(individual);
                present.erase(present.begin() + long(which));
            } else {
                // The position is kept as given even when it lies outside the grid, so a walker
                // can wander on from beyond the edge.
                const kelPosition from = individual->getPosition();
                const kelPosition to(from.x + draw(-run.reach, run.reach),
                                     from.y + draw(-run.reach, run.reach));
                grid.moveIndividual(individual, to);
                reference.move(individual, to);
                EXPECT_EQ(individual->getPosition(), to);
            }
        }
        expectSameAnswers(reference);
        expectSlotsInCellOrder();
        // The expectations above do not stop the test by themselves. Ending at the first bad step
        // names where the two sides parted and avoids a flood of follow-on failures.
        if (HasFailure())
            FAIL() << run.name << ", step " << step;
    }
    // Every individual still in the grid can leave it through its slot.
    while (!present.empty()) {
        // Leaving in random order empties cells from different places, and the answers are
        // compared after each departure.
        const size_t which = rng() % present.size();
        grid.removeIndividual(present[which]);
        reference.remove(present[which]);
        present.erase(present.begin() + long(which));
        expectSameAnswers(reference);
    }
    FoundIndividualgrid rest;
    grid.addIndividualsInCells(0, 4, 0, 4, rest, {&fox, &hare});
    EXPECT_TRUE(rest.empty()) << run.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, IndividualGridChurnTest, ::testing::ValuesIn(kChurnCases));

TEST_F(IndividualGridTest, ClosingUpACellKeepsOrderAndEverySlot)
{
    FoundIndividualgrid all;
    for (int i = 0; i < 12; ++i)
        all.push_back(place(i % 2 ? &hare : &fox, 1.0f + i * 0.5f, 2.0f));
    // Seven of twelve leave from the front and middle: the holes outnumber
    // the rest and the cell closes up.
    for (int i : {0, 2, 3, 5, 6, 8, 9})
        grid.removeIndividual(all[size_t(i)]);
    // After six removals holes and entries stand at 6 to 6, and the seventh makes it 7 to 5. The
    // five left must then have slots 0 to 4 in their old order, not the places 1, 4, 7, 10 and 11
    // at which they came in.
    const FoundIndividualgrid rest{all[1], all[4], all[7], all[10], all[11]};
    EXPECT_EQ(inCell(0, 0), rest);
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(rest[i]->getCellSlot(), int(i));
    // Each moved individual finds its own entry: a move inside the cell
    // changes its entry's position only, and removal takes exactly it.
    grid.moveIndividual(all[7], kelPosition(9.0f, 9.0f));
    FoundIndividualgrid near;
    grid.getIndividualsWithinDistance(kelPosition(9.0f, 9.0f), 0.5f, near, {&fox, &hare});
    EXPECT_EQ(near, FoundIndividualgrid{all[7]});
    grid.removeIndividual(all[4]);
    EXPECT_EQ(inCell(0, 0), (FoundIndividualgrid{all[1], all[7], all[10], all[11]}));
    grid.removeIndividual(all[11]);
    grid.removeIndividual(all[1]);
    EXPECT_EQ(inCell(0, 0), (FoundIndividualgrid{all[7], all[10]}));
    // A newcomer goes after those still present, however many have left before it.
    IndividualImp* late = place(&fox, 3.0f, 3.0f);
    EXPECT_EQ(inCell(0, 0), (FoundIndividualgrid{all[7], all[10], late}));
    grid.removeIndividual(all[10]);
    grid.removeIndividual(all[7]);
    grid.removeIndividual(late);
    EXPECT_TRUE(inCell(0, 0).empty());
}

TEST_F(IndividualGridTest, AnIndividualNotEnteredHereChangesNothing)
{
    IndividualImp* a = place(&fox, 5.0f, 5.0f);
    IndividualImp* b = place(&fox, 6.0f, 6.0f);
    // Strangers in the same cell whose slots point at the others' entries, or
    // past the end of the cell, and whose cell hints name that cell (index 0),
    // another one, or none.
    for (int slot : {0, 1, 7, -1})
    for (unsigned hint : {0u, 1u, unsigned(IndividualImp::kNoCellHint)}) {
        // The stranger lives for one round only, so the grid must not keep a pointer to it.
        IndividualImp stranger(&fox);
        stranger.setPosition(kelPosition(5.0f, 5.0f));
        stranger.setCellSlot(slot);
        stranger.setCellHint(hint);
        grid.moveIndividual(&stranger, kelPosition(7.0f, 7.0f)); // same cell
        EXPECT_EQ(stranger.getPosition(), kelPosition(7.0f, 7.0f));
        grid.removeIndividual(&stranger);
        EXPECT_EQ(inCell(0, 0), (FoundIndividualgrid{a, b})) << slot << " " << hint;
        FoundIndividualgrid near;
        // Had the stranger's move written to the entry its slot points at, the individual at (5,
        // 5) could now be recorded at (7, 7) and this query would miss it.
        grid.getIndividualsWithinDistance(kelPosition(5.0f, 5.0f), 0.1f, near, {&fox});
        EXPECT_EQ(near, FoundIndividualgrid{a}) << slot << " " << hint;
    }
    // Slots left over from before clear() are no longer trusted either.
    grid.clear();
    // The newcomer lies in the cell the first individual was in before the clear. Removing that
    // earlier one by its old slot must not take the newcomer out.
    IndividualImp* c = place(&fox, 5.0f, 5.0f);
    grid.removeIndividual(a);
    EXPECT_EQ(inCell(0, 0), FoundIndividualgrid{c});
    grid.removeIndividual(c);
    EXPECT_TRUE(inCell(0, 0).empty());
    (void)b;
}

TEST(IndividualGridLargeTest, EveryCellOfALargeGridIsNamedByItsHint)
{
    // 400 x 400 cells, as a meadow of a hundred thousand animals has: the
    // cells past index 65,535 (row 163, column 335 on) are named by their
    // hints as the first ones are, so a move or a removal there need not find
    // the cell from the position.
    IndividualGrid grid;
    grid.reset(0.0f, 0.0f, 400, 400, 1.0f);
    SpeciesImp fox("Fox");
    IndividualImp first(&fox), before(&fox), past(&fox), last(&fox), crosser(&fox);
    auto inCell = [&](int row, int col) {
        FoundIndividualgrid out;
        grid.addIndividualsInCell(row, col, out, {&fox});
        return out;
    };
    struct Case {
        IndividualImp* individual;
        kelPosition at;
        unsigned index;
    };
    // The index is row * 400 + column: 163 * 400 + 334 = 65534, one column on is 65535, and the
    // last cell is 399 * 400 + 399 = 159999.
    const Case cases[] = {{&first, kelPosition(0.5f, 0.5f), 0u},
                          {&before, kelPosition(334.5f, 163.5f), 65534u},
                          {&past, kelPosition(335.5f, 163.5f), 65535u},
                          {&last, kelPosition(399.5f, 399.5f), 159999u}};
    for (const Case& c : cases) {
        grid.addIndividual(c.individual, c.at);
        EXPECT_EQ(c.individual->getCellHint(), c.index) << c.index;
    }
    // Across cells on either side of the old limit, within one, and back:
    // the hint follows the cell the entry is in.
    grid.addIndividual(&crosser, kelPosition(334.2f, 163.2f));
    grid.moveIndividual(&crosser, kelPosition(335.2f, 163.2f));
    EXPECT_EQ(crosser.getCellHint(), 65535u);
    EXPECT_EQ(inCell(163, 334), FoundIndividualgrid{&before});
    EXPECT_EQ(inCell(163, 335), (FoundIndividualgrid{&past, &crosser}));
    grid.moveIndividual(&crosser, kelPosition(335.7f, 163.7f));
    FoundIndividualgrid near;
    grid.getIndividualsWithinDistance(kelPosition(335.7f, 163.7f), 0.1f, near, {&fox});
    EXPECT_EQ(near, FoundIndividualgrid{&crosser});
    // Row 399 and column 398 give 399 * 400 + 398 = 159998, next to the last cell but not in it.
    grid.moveIndividual(&crosser, kelPosition(398.6f, 399.6f));
    EXPECT_EQ(crosser.getCellHint(), 159998u);
    grid.moveIndividual(&crosser, kelPosition(334.7f, 163.7f));
    EXPECT_EQ(crosser.getCellHint(), 65534u);
    EXPECT_EQ(inCell(163, 334), (FoundIndividualgrid{&before, &crosser}));
    EXPECT_EQ(inCell(163, 335), FoundIndividualgrid{&past});
    EXPECT_TRUE(inCell(399, 398).empty());
    // Each leaves from where it is, and is then in no cell.
    for (const Case& c : cases) {
        grid.removeIndividual(c.individual);
        // A slot of -1 together with the no-cell hint marks an individual that has no entry.
        EXPECT_EQ(c.individual->getCellSlot(), -1);
        EXPECT_EQ(c.individual->getCellHint(), unsigned(IndividualImp::kNoCellHint));
    }
    EXPECT_EQ(inCell(163, 334), FoundIndividualgrid{&crosser});
    EXPECT_TRUE(inCell(163, 335).empty());
    EXPECT_TRUE(inCell(399, 399).empty());
    grid.removeIndividual(&crosser);
    EXPECT_TRUE(inCell(163, 334).empty());
}

TEST_F(IndividualGridTest, SpeciesFilteringFollowsTheSpeciesPresent)
{
    IndividualImp* f1 = place(&fox, 5.0f, 5.0f);
    IndividualImp* f2 = place(&fox, 15.0f, 5.0f);
    // Lists the whole grid and passes the species on unchanged, so unlike the fixture's helper it
    // can ask with an empty list.
    auto all = [this](std::vector<Species*> which) {
        FoundIndividualgrid out;
        grid.addIndividualsInCells(0, 4, 0, 4, out, which);
        return out;
    };
    // Foxes only: every list naming the fox takes them all.
    EXPECT_EQ(all({&fox}), (FoundIndividualgrid{f1, f2}));
    EXPECT_EQ(all({&hare, &fox}), (FoundIndividualgrid{f1, f2}));
    EXPECT_TRUE(all({&hare}).empty());
    EXPECT_TRUE(all({}).empty());
    // The hare joins the first fox in cell (0, 0), so a list naming one species can no longer take
    // a cell whole.
    IndividualImp* h = place(&hare, 6.0f, 6.0f);
    EXPECT_EQ(all({&fox}), (FoundIndividualgrid{f1, f2}));
    EXPECT_EQ(all({&hare}), FoundIndividualgrid{h});
    FoundIndividualgrid near;
    // Fox and hare are both at a squared distance of 0.5 from (5.5, 5.5), far below 4, so only the
    // species keeps the hare out.
    grid.getIndividualsWithinDistance(kelPosition(5.5f, 5.5f), 2.0f, near, {&fox});
    EXPECT_EQ(near, FoundIndividualgrid{f1});
    // The hare moves to another cell and leaves: the foxes are alone again.
    grid.moveIndividual(h, kelPosition(45.0f, 45.0f));
    // The hare is still in the grid, in cell (4, 4), so the filter must go on telling the species
    // apart until the removal below.
    EXPECT_EQ(all({&fox}), (FoundIndividualgrid{f1, f2}));
    grid.removeIndividual(h);
    EXPECT_EQ(all({&fox}), (FoundIndividualgrid{f1, f2}));
    EXPECT_TRUE(all({&hare}).empty());
    // A hare never entered but moved across cells is entered by the move,
    // and counted as present.
    IndividualImp stray(&hare);
    // Sets the position without entering the individual, so the move starts from a cell that holds
    // no entry for it.
    stray.setPosition(kelPosition(45.0f, 45.0f));
    grid.moveIndividual(&stray, kelPosition(5.0f, 8.0f));
    EXPECT_EQ(all({&fox}), (FoundIndividualgrid{f1, f2}));
    EXPECT_EQ(all({&hare}), FoundIndividualgrid{&stray});
    // The stray is a local of this test and leaves the grid before it is destroyed.
    grid.removeIndividual(&stray);
    EXPECT_EQ(all({&fox, &hare}), (FoundIndividualgrid{f1, f2}));
}
