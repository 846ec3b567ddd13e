#include "engine/population/individualgrid.h"

#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelrect.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;

namespace {

// A 5 x 5 grid of 10-unit cells from (0, 0), and individuals of two species.
class IndividualGridTest : public ::testing::Test
{
protected:
    void SetUp() override { grid.reset(0.0f, 0.0f, 5, 5, 10.0f); }

    IndividualImp* place(SpeciesImp* species, float x, float y)
    {
        owned.push_back(std::make_unique<IndividualImp>(species));
        IndividualImp* individual = owned.back().get();
        grid.addIndividual(individual, kelPosition(x, y));
        return individual;
    }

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
    std::vector<std::unique_ptr<IndividualImp>> owned;
};

using Found = std::vector<IndividualImp*>;

} // namespace

TEST_F(IndividualGridTest, IndividualsGoToTheCellOfTheirPosition)
{
    IndividualImp* a = place(&fox, 49.9f, 3.0f);
    IndividualImp* b = place(&fox, 75.0f, 75.0f);
    IndividualImp* c = place(&hare, -5.0f, 2.0f);
    IndividualImp* d = place(&hare, -25.0f, -40.0f); // far outside: clamped to the corner cell
    EXPECT_EQ(inCell(0, 4), Found{a});
    EXPECT_EQ(inCell(4, 4), Found{b});
    EXPECT_EQ(inCell(0, 0), (Found{c, d}));
    EXPECT_EQ(a->getPosition(), kelPosition(49.9f, 3.0f));
}

TEST_F(IndividualGridTest, CellQueriesKeepEntryOrderAndFilterBySpecies)
{
    IndividualImp* first = place(&fox, 12.0f, 12.0f);
    IndividualImp* second = place(&hare, 13.0f, 14.0f);
    IndividualImp* third = place(&fox, 19.0f, 11.0f);
    EXPECT_EQ(inCell(1, 1), (Found{first, second, third}));
    EXPECT_EQ(inCell(1, 1, {&fox}), (Found{first, third}));
    EXPECT_EQ(inCell(1, 1, {&hare}), Found{second});
    Found none;
    grid.addIndividualsInCell(1, 1, none, {});
    EXPECT_TRUE(none.empty());
}

TEST_F(IndividualGridTest, CellBlocksAreCutAtTheGridEdges)
{
    IndividualImp* corner = place(&fox, 1.0f, 1.0f);
    IndividualImp* far = place(&fox, 45.0f, 45.0f);
    Found out;
    grid.addIndividualsInCells(-3, 10, -2, 7, out, {&fox});
    EXPECT_EQ(out, (Found{corner, far}));
    Found inverted;
    grid.addIndividualsInCells(3, 2, 0, 4, inverted, {&fox});
    EXPECT_TRUE(inverted.empty());
    Found outside;
    grid.addIndividualsInCells(6, 9, 6, 9, outside, {&fox});
    EXPECT_TRUE(outside.empty());
}

TEST_F(IndividualGridTest, RectQueryIsClosedAndTestsItsBorderCells)
{
    IndividualImp* onEdge = place(&fox, 10.0f, 15.0f);
    IndividualImp* inside = place(&fox, 14.0f, 14.0f);
    IndividualImp* sameCellOutside = place(&fox, 19.0f, 19.0f);
    place(&hare, 12.0f, 12.0f);
    Found out;
    grid.getIndividualsInRect(kelRect(10.0f, 15.0f, 10.0f, 15.0f, true), out, {&fox});
    EXPECT_EQ(out, (Found{onEdge, inside}));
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
    Found out;
    grid.getIndividualsInRect(kelRect(2.0f, 38.0f, 2.0f, 38.0f, true), out, {&fox});
    EXPECT_EQ(out, (Found{inner, border, borderFar}));
    (void)beyond;
}

TEST_F(IndividualGridTest, DistanceQueryIsStrict)
{
    IndividualImp* exactlyAtDistance = place(&fox, 23.0f, 24.0f); // 5 from (20, 20)
    IndividualImp* near = place(&fox, 22.0f, 23.0f);
    IndividualImp* other = place(&hare, 21.0f, 21.0f);
    Found out;
    grid.getIndividualsWithinDistance(kelPosition(20.0f, 20.0f), 5.0f, out, {&fox});
    EXPECT_EQ(out, Found{near});
    (void)exactlyAtDistance;
    (void)other;
}

TEST_F(IndividualGridTest, SegmentQueryMeasuresToTheSegment)
{
    IndividualImp* beside = place(&fox, 25.0f, 11.0f);    // 1 from the segment
    IndividualImp* pastEnd = place(&fox, 43.0f, 10.0f);   // 3 past end b
    IndividualImp* nearEnd = place(&fox, 41.0f, 10.0f);   // 1 past end b
    Found out;
    grid.getIndividualsNearSegment(kelPosition(10.0f, 10.0f), kelPosition(40.0f, 10.0f), 2.0f,
                                   out, {&fox});
    EXPECT_EQ(out.size(), 2u);
    EXPECT_NE(std::find(out.begin(), out.end(), beside), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), nearEnd), out.end());
    (void)pastEnd;
    Found point;
    grid.getIndividualsNearSegment(kelPosition(24.0f, 11.0f), kelPosition(24.0f, 11.0f), 1.5f,
                                   point, {&fox});
    EXPECT_EQ(point, Found{beside});
}

TEST_F(IndividualGridTest, RemoveAndMoveKeepTheCellsInStep)
{
    IndividualImp* a = place(&fox, 5.0f, 5.0f);
    grid.moveIndividual(a, kelPosition(35.0f, 45.0f));
    EXPECT_TRUE(inCell(0, 0).empty());
    EXPECT_EQ(inCell(4, 3), Found{a});
    EXPECT_EQ(a->getPosition(), kelPosition(35.0f, 45.0f));

    grid.removeIndividual(a);
    EXPECT_TRUE(inCell(4, 3).empty());
    EXPECT_EQ(a->getPosition(), kelPosition(1e37f, 1e37f));
    grid.removeIndividual(a); // nothing left to remove
    EXPECT_EQ(a->getPosition(), kelPosition(1e37f, 1e37f));
}

TEST_F(IndividualGridTest, AMoveInsideItsCellKeepsTheCellOrder)
{
    IndividualImp* a = place(&fox, 1.0f, 1.0f);
    IndividualImp* b = place(&hare, 2.0f, 2.0f);
    IndividualImp* c = place(&fox, 3.0f, 3.0f);
    grid.moveIndividual(a, kelPosition(9.5f, 0.5f));
    EXPECT_EQ(inCell(0, 0), (Found{a, b, c}));
    EXPECT_EQ(a->getPosition(), kelPosition(9.5f, 0.5f));
    Found near;
    grid.getIndividualsWithinDistance(kelPosition(9.5f, 0.5f), 0.1f, near, {&fox});
    EXPECT_EQ(near, Found{a});
    // Into the next cell: the mover leaves its cell and joins the other's end.
    IndividualImp* d = place(&fox, 15.0f, 5.0f);
    grid.moveIndividual(b, kelPosition(10.0f, 0.0f));
    EXPECT_EQ(inCell(0, 0), (Found{a, c}));
    EXPECT_EQ(inCell(0, 1), (Found{d, b}));
}

TEST_F(IndividualGridTest, ClearAndResetEmptyEveryCell)
{
    place(&fox, 5.0f, 5.0f);
    EXPECT_TRUE(grid.clear());
    EXPECT_TRUE(inCell(0, 0).empty());
    place(&fox, 5.0f, 5.0f);
    grid.reset(-10.0f, -10.0f, 2, 3, 5.0f);
    EXPECT_EQ(grid.getRowCount(), 2);
    EXPECT_EQ(grid.getColumnCount(), 3);
    EXPECT_FLOAT_EQ(grid.getOriginX(), -10.0f);
    Found out;
    grid.addIndividualsInCells(0, 1, 0, 2, out, {&fox});
    EXPECT_TRUE(out.empty());
}

TEST(IndividualGridUnsetTest, AGridWithoutCellsAnswersNothing)
{
    SpeciesImp fox("Fox");
    IndividualImp a(&fox);
    IndividualGrid grid;
    grid.addIndividual(&a, kelPosition(1.0f, 2.0f));
    EXPECT_EQ(a.getPosition(), kelPosition(1.0f, 2.0f));
    Found out;
    grid.getIndividualsInRect(kelRect(0.0f, 5.0f, 0.0f, 5.0f, true), out, {&fox});
    grid.getIndividualsWithinDistance(kelPosition(1.0f, 2.0f), 3.0f, out, {&fox});
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(grid.clear());
}
