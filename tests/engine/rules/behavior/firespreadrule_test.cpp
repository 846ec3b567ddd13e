/*
 * Checks how a fire eats through fuel laid on a lattice, by counting individuals before and after
 * the rule has run. Field puts a frog on every lattice point except the first and binds a
 * LatticeFuel to the rule as its fuel getter; a test then adds the first fire as a fish, adjusts
 * parameters and calls doRules. Burnt fuel shows up as fewer frogs and just as many more fish. The
 * lattice holds plain pointers to the frogs, so a test that kills one itself also clears its cell.
 */
#include "engine/rules/behavior/firespreadrule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "tests/engine/rules/behavior/otherrules_fixture.h"
#include "tests/engine/support/getter_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

// Fuel laid on a square lattice of the given spacing; the search answers the
// live fuel in the four lattice cells next to the fire's cell.
class LatticeFuel : public IndividualGetter
{
public:
    // All cells start as nullptr and are filled by Field. Widening columns to size_t first makes
    // the whole product a size_t multiplication.
    LatticeFuel(int columns, int rows, float spacing)
        : IndividualGetter("Lattice", "Lattice", nullptr), columns(columns), rows(rows),
          spacing(spacing), cells(size_t(columns) * rows, nullptr)
    {
    }
    // Reads just from[0], so the list must hold at least one position. Hits are appended to found,
    // which is not cleared here.
    void searchIndividuals(SimulationSite*, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& from, Individual*) override
    {
        ++searches;
        // Rounding to the nearest lattice point keeps a small float error in column * spacing from
        // landing in the cell before.
        const int c = int(std::lround(from[0].x / spacing));
        const int r = int(std::lround(from[0].y / spacing));
        const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (const auto& step : steps) {
            const int cc = c + step[0], rr = r + step[1];
            // Must come before the index is formed: on a 3 x 3 lattice, column -1 of row 1 would
            // give index 2, the last cell of row 0.
            if (cc < 0 || rr < 0 || cc >= columns || rr >= rows)
                continue;
            Individual* fuel = cells[size_t(rr) * columns + cc];
            // Burnt frogs are not taken out of cells, so without the isAlive test the fire would
            // find the same fuel again.
            if (fuel && fuel->isAlive())
                found.push_back(fuel);
        }
    }
    int columns, rows;
    float spacing;
    std::vector<Individual*> cells;
    int searches = 0;
};

struct Field
{
    // Has to be declared before rule, whose initializer calls pond.make. Members are destroyed in
    // reverse, so the rule goes before the getter it is bound to and before the pond.
    Pond pond;
    LatticeFuel fuel;
    std::unique_ptr<BehaviorRule> rule = pond.make("Fire Spread");

    Field(int columns, int rows, float spacing, const std::string& modelContent = "")
        : pond("", modelContent), fuel(columns, rows, spacing)
    {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (c == 0 && r == 0)
                    continue; // where the first fire stands
                // Same row * columns + column index as in LatticeFuel::searchIndividuals; the two
                // must stay in step.
                fuel.cells[size_t(r) * columns + c] = pond.running()->createIndividual(
                    pond.frog(), kelPosition(c * spacing, r * spacing), false);
            }
        }
        kelStringVector errors;
        rule->setInfoGetter("Fuel getter", &fuel, errors);
        EXPECT_TRUE(errors.empty());
        setFloat(*rule, "Probability of fire spreading", 1.0f);
        // One spacing is just enough for the four direct neighbours.
        setFloat(*rule, "Maximum fuel distance", spacing);
        setBool(*rule, "Burn all fuel?", true);
        flammable(pond.frog(), 1.0f);
    }
    // Hands over a map with this one species, so a second call drops the species of the first. The
    // "not in the map" row relies on that to make frogs unburnable.
    void flammable(Species* species, float value)
    {
        SpeciesNumberMapParameter::Map map = {{species, value}};
        ASSERT_TRUE(rule->getParameter("Flammabilities")->setValue(&map, "species number map"));
    }
    size_t left() { return pond.running()->getIndividuals(pond.frog())->size(); }
    size_t fires() { return pond.running()->getIndividuals(pond.fish())->size(); }
    FireSpreadBehRule& fire() { return static_cast<FireSpreadBehRule&>(*rule); }
};

TEST(FireSpread, EdgeCasesOnALine)
{
    struct Row {
        const char* what;
        float probability;
        int recursions;
        bool burnAll;
        bool frogFlammable;
        size_t burnt;
    };
    // The first fire stands at column 0 with five frogs in a row after it. Each recursion level
    // gets one column further, so a limit of 3 burns 3 frogs. Without "Burn all fuel?" each fire
    // lights one frog, yet the new fire carries on, so all 5 still go.
    const Row rows[] = {
        {"no chance", 0.0f, 32767, true, true, 0},
        {"whole line", 1.0f, 32767, true, true, 5},
        {"three levels", 1.0f, 3, true, true, 3},
        {"zero levels", 1.0f, 0, true, true, 0},
        {"not in the map", 1.0f, 32767, true, false, 0},
        {"one per call", 1.0f, 32767, false, true, 5},
    };
    for (const Row& row : rows) {
        Field field(6, 1, 1.0f);
        IndividualImp* first = field.pond.addOne(0.0f, 0.0f);
        setFloat(*field.rule, "Probability of fire spreading", row.probability);
        const int recursions = row.recursions;
        field.rule->getParameter("Maximum number of recursions")->setValue(&recursions, "int");
        setBool(*field.rule, "Burn all fuel?", row.burnAll);
        if (!row.frogFlammable)
            field.flammable(field.pond.fish(), 1.0f);
        EXPECT_TRUE(field.rule->doRules(first, field.pond.running()));
        EXPECT_EQ(5 - field.left(), row.burnt) << row.what;
        EXPECT_EQ(field.fires(), 1 + row.burnt) << row.what;
        EXPECT_TRUE(first->isAlive());
    }
}

TEST(FireSpread, OnlyFuelWithinReachBurnsAndOnlyOnePerCallWithoutBurnAll)
{
    // Around a fire at (1, 1) of a 3 x 3 lattice: four fuel neighbours at
    // exactly the maximum distance.
    Field field(3, 3, 1.0f);
    // Index 4 is row 1, column 1: 1 * 3 + 1.
    IndividualImp* centre = static_cast<IndividualImp*>(field.fuel.cells[4]);
    field.pond.running()->killIndividual(centre);
    field.fuel.cells[4] = nullptr;
    IndividualImp* fire = field.pond.addOne(1.0f, 1.0f);
    setBool(*field.rule, "Burn all fuel?", false);
    // A single level keeps the newly lit fire from spreading further, so exactly one frog can
    // burn.
    const int recursions = 1;
    field.rule->getParameter("Maximum number of recursions")->setValue(&recursions, "int");
    EXPECT_TRUE(field.rule->doRules(fire, field.pond.running()));
    // Nine lattice points less the empty first one and the killed centre leave 7 frogs.
    EXPECT_EQ(field.left(), 7u - 1u);
    // The neighbours stand 1.0 away, so 0.99 excludes them even though the getter still returns
    // them.
    setFloat(*field.rule, "Maximum fuel distance", 0.99f);
    setBool(*field.rule, "Burn all fuel?", true);
    EXPECT_TRUE(field.rule->doRules(fire, field.pond.running()));
    EXPECT_EQ(field.left(), 6u) << "nothing within reach";
}

// The co-created environment "Ground": every cell "Green" until scorched.
const char* const kGround =
    "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
    "</VariableType><LayerType>grid</LayerType><CellSize>1</CellSize>"
    "<State>Green</State><State>Burnt</State><DefaultState>Green</DefaultState></Environment>";

TEST(FireSpread, FuelInReachScorchesItsCellInTheCurrentGridWhetherOrNotItBurns)
{
    struct Row {
        const char* what;
        const char* state;
        float flammability;
        std::vector<int> burntColumns;
    };
    // Column 0 stays green in each row because it holds the first fire, not fuel. With
    // flammability 0 no new fire arises, so the scorching stops at column 1.
    const Row rows[] = {
        {"everything burns and scorches", "Burnt", 1.0f, {1, 2, 3, 4, 5}},
        {"nothing burns: only the first fire's neighbour scorches", "Burnt", 0.0f, {1}},
        {"not a state of the environment", "Ash", 1.0f, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Field field(6, 1, 1.0f, kGround);
        ASSERT_TRUE(field.pond.loaded);
        Environment* ground = field.pond.model.getEnvironment("Ground");
        ASSERT_TRUE(ground);
        ASSERT_TRUE(field.rule->getParameter("Co-created environment")->setValue(&ground, "environment"));
        setText(*field.rule, "Burned environment state", row.state);
        field.flammable(field.pond.frog(), row.flammability);
        IndividualImp* first = field.pond.addOne(0.0f, 0.0f);
        EXPECT_TRUE(field.rule->doRules(first, field.pond.running()));

        DiscreteGridEnvLayer* layer = field.pond.running()->getDiscreteGridLayer(ground);
        ASSERT_TRUE(layer);
        for (int column = 0; column < 6; ++column) {
            const bool burnt = std::find(row.burntColumns.begin(), row.burntColumns.end(),
                                         column) != row.burntColumns.end();
            // Values are indices into the State elements of kGround: 0 is Green, 1 is Burnt. The
            // half added to the column samples the middle of the cell.
            EXPECT_EQ(layer->getValueAtPoint(column + 0.5f, 0.5f), burnt ? 1 : 0) << column;
            EXPECT_EQ(layer->getInitialValueAtRowCol(0, column), 0) << "initial grid kept";
        }
    }
}

TEST(FireSpread, ALargeFuelFieldBurnsToTheEnd)
{
    // A spacing that floats hold exactly, so neighbours are exactly in reach.
    const int side = 1000;
    Field field(side, side, 1.0f / 128.0f);
    IndividualImp* first = field.pond.addOne(0.0f, 0.0f);
    EXPECT_TRUE(field.rule->doRules(first, field.pond.running()));
    EXPECT_LE(field.fire().getLastDepth(), 32767);
    // More levels than the side is long: the chain of fires winds through the field instead of
    // running straight across.
    EXPECT_GT(field.fire().getLastDepth(), side);
    // The field starts with 1000 * 1000 - 1 = 999,999 frogs, the first cell being empty.
    const size_t burnt = size_t(side) * side - 1 - field.left();
    EXPECT_EQ(field.fires(), burnt + 1);
    // A lower bound of 30,000 frogs, not an exact count.
    EXPECT_GT(burnt, size_t(side) * 30);
}

TEST(FireSpread, BindingMessages)
{
    Pond pond;
    auto rule = pond.make("Fire Spread");
    GetterDoubles::ListPositionGetter places;
    GetterDoubles::ListIndividualGetter finder;
    kelStringVector errors;
    rule->setInfoGetter("Fuel getter", &places, errors);
    rule->setInfoGetter("Fuel", &finder, errors);
    // Both failures append to the same list in call order: first a known use name with a getter of
    // the wrong type, then an unknown use name.
    EXPECT_EQ(errors, (kelStringVector{
                          "Fuel getter for a behavior rule was not of correct type.",
                          "Unrecognized name 'Fuel' for the info getter in a behavior rule"}));
    rule->setInfoGetter("Fuel getter", &finder, errors);
    ASSERT_EQ(rule->getInfoGetterUseNames().size(), 1u);
    EXPECT_EQ(rule->getInfoGetterUseNames()[0].second, &finder);
}

} // namespace
