// "Repeated Nucleation" and "Spawn Nearby".
#include "engine/parameters/doublevectorparameter.h"
#include "tests/engine/rules/cellmechanics/cell_fixture.h"
#include "tests/engine/support/getter_doubles.h"

#include <cmath>

using namespace Vantor;
using namespace CellFixture;

namespace {

// X has three entries and Y two. Points are paired by index up to the shorter list, so the x of 30
// is dropped and the second part stands at x 20.
TEST(RepeatedNucleation, SeedsAtEveryEmptyPointOfTheShorterList)
{
    Cell cell;
    std::unique_ptr<ImmigrationRule> rule = cell.immigration("Repeated Nucleation");
    GetterDoubles::ListIndividualGetter neighbors;
    kelStringVector errors;
    // The same getter is offered under two tags. The rule takes the tag it knows without an error,
    // so the single error comes from "Other".
    rule->setInfoGetter("Neighbor getter", &neighbors, errors);
    rule->setInfoGetter("Other", &neighbors, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "There is no info getter used in the immigration rule Repeated Nucleation "
                         "with the tag Other");
    std::vector<double> xs{10, 20, 30}, ys{5, 6};
    rule->getParameter("X positions")->setValue(&xs, "double vector");
    rule->getParameter("Y positions")->setValue(&ys, "double vector");
    setFloat(*rule, "Nucleation probability", 1.0f);
    rule->doImmigration(cell.site(), 0);
    ASSERT_EQ(cell.count("Part"), 2u);
    EXPECT_EQ(cell.all("Part")[1]->getPosition().x, 20.0f);
    EXPECT_EQ(neighbors.searches, 2);

    // Where the getter finds someone nothing is seeded.
    neighbors.answer = {cell.all("Part")[0]};
    // The stub gives the same answer wherever it is asked, so one found part blocks both points
    // and the count stays at 2.
    rule->doImmigration(cell.site(), 1);
    EXPECT_EQ(cell.count("Part"), 2u);
}

TEST(SpawnNearby, PlacesBehindEachFoundIndividualFacingBack)
{
    Cell cell;
    std::unique_ptr<ImmigrationRule> rule = cell.immigration("Spawn Nearby");
    GetterDoubles::ListIndividualGetter found;
    kelStringVector errors;
    rule->setInfoGetter("Location getter", &found, errors);
    EXPECT_TRUE(errors.empty());
    setFloat(*rule, "Distance offset", 2.0f);
    setBool(*rule, "Set orientation?", true);
    rule->doImmigration(cell.site(), 0);
    // With an empty answer there is nobody to spawn behind, so nothing is made.
    EXPECT_EQ(cell.count("Part"), 0u);

    IndividualImp* leader = cell.add("Part", 50, 50, float(M_PI / 2));
    found.answer = {leader};
    found.resetGetter();
    rule->doImmigration(cell.site(), 1);
    ASSERT_EQ(cell.count("Part"), 2u);
    IndividualImp* made = cell.all("Part")[1];
    EXPECT_NEAR(made->getPosition().x, 50.0f, 1e-5);
    // The leader at (50, 50) faces pi/2, along +y. An offset of 2 behind it gives y 48, and the
    // opposite heading is -pi/2.
    EXPECT_NEAR(made->getPosition().y, 48.0f, 1e-5);
    EXPECT_NEAR(made->getQuantTraitValue(cell.trait("Part", "Orientation")), -M_PI / 2, 1e-6);
}

} // namespace
