/*
 * Runs three rules that look at other individuals on a small pond and checks the traits they leave
 * behind: spreading a disease, passing a trait along linked neighbours, and claiming a free nest.
 * Getter doubles return lists the tests fill in, so who is found does not depend on distance.
 * Epidemic and NestSearch tie a pond, its doubles and one rule together, and their run methods
 * reset the getters after the rule so that the next run can search afresh. The random tests share
 * the global kelTools::sRandomState, which they set before drawing, so the order and number of
 * draws matter.
 */
#include "engine/rules/behavior/neighborrules.h"

#include "tests/engine/rules/behavior/otherrules_fixture.h"
#include "tests/engine/support/getter_doubles.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace OtherRulesFixture;
using GetterDoubles::ListIndividualGetter;
using GetterDoubles::ListPositionGetter;

namespace {

kelString health(Pond& pond, IndividualImp* fish)
{
    return fish->getDiscreteTraitValue(pond.trait("Health"));
}

// The assertion fails the test when the trait refuses the state. Otherwise a misspelt state would
// leave the old one in place and the test would go on from a wrong start.
void setHealth(Pond& pond, IndividualImp* fish, const char* state)
{
    ASSERT_TRUE(fish->setDiscreteTraitValue(pond.trait("Health"), state));
}

// The getter is declared before the rule, so it is destroyed after it and the bound pointer stays
// good for the rule's whole life.
struct Epidemic
{
    Pond pond;
    ListIndividualGetter neighbors;
    std::unique_ptr<BehaviorRule> rule = pond.make("Disease Spread");

    // The five rates are plain floats told apart by position alone: infection, death, recovery,
    // immunity loss, spontaneous infection. The edge cases pass 0 and 1 so that the outcome does
    // not hang on the draws.
    explicit Epidemic(float infection, float death, float recovery, float loss, float spontaneous)
    {
        setTrait(*rule, "Disease state trait", pond.fish(), pond.trait("Health"));
        setFloat(*rule, "Infection rate", infection);
        setFloat(*rule, "Death rate", death);
        setFloat(*rule, "Recovery rate", recovery);
        setFloat(*rule, "Immunity loss rate", loss);
        setFloat(*rule, "Spontaneous infection rate", spontaneous);
        kelStringVector errors;
        rule->setInfoGetter("Neighbor getter", &neighbors, errors);
        // ASSERT macros return from the function they stand in, which a constructor does not
        // allow, so this has to be EXPECT.
        EXPECT_TRUE(errors.empty());
    }
    // Returns what the rule returned, which is false once the individual has died. The resets drop
    // the neighbours found in this run, so a later run sees a changed answer list.
    bool run(IndividualImp* fish)
    {
        const bool result = rule->doRules(fish, pond.running());
        rule->resetGetters();
        neighbors.resetGetter();
        return result;
    }
};

TEST(DiseaseSpread, EdgeCases)
{
    {
        // Death is decided before infection. With both rates at 1 the sick individual dies first,
        // so it no longer infects the neighbour beside it.
        Epidemic e(1, 1, 0, 0, 0);
        IndividualImp* sick = e.pond.addOne();
        IndividualImp* other = e.pond.addOne();
        setHealth(e.pond, sick, "Infected");
        e.neighbors.answer = {other};
        EXPECT_FALSE(e.run(sick));
        EXPECT_FALSE(sick->isAlive());
        EXPECT_EQ(health(e.pond, other), "Susceptible");
    }
    {
        // Even at rate 1 infection reaches only the susceptible neighbour. Recovered and Carrier
        // are left as they are, and the source stays infected because its recovery rate is 0.
        Epidemic e(1, 0, 0, 0, 0);
        IndividualImp* sick = e.pond.addOne();
        IndividualImp* a = e.pond.addOne();
        IndividualImp* b = e.pond.addOne();
        IndividualImp* c = e.pond.addOne();
        setHealth(e.pond, sick, "Infected");
        setHealth(e.pond, b, "Recovered");
        setHealth(e.pond, c, "Carrier");
        e.neighbors.answer = {a, b, c};
        EXPECT_TRUE(e.run(sick));
        EXPECT_EQ(health(e.pond, a), "Infected");
        EXPECT_EQ(health(e.pond, b), "Recovered");
        EXPECT_EQ(health(e.pond, c), "Carrier");
        EXPECT_EQ(health(e.pond, sick), "Infected");
    }
    {
        // Recovery and immunity loss can follow each other in one call: Infected becomes
        // Recovered, and that state is at once tested for loss, which gives Susceptible.
        Epidemic e(0, 0, 1, 1, 0);
        IndividualImp* sick = e.pond.addOne();
        setHealth(e.pond, sick, "Infected");
        EXPECT_TRUE(e.run(sick));
        EXPECT_EQ(health(e.pond, sick), "Susceptible");
    }
    {
        // With each rate at 1, a carrier still neither dies nor changes state.
        Epidemic e(1, 1, 1, 1, 1);
        IndividualImp* carrier = e.pond.addOne();
        setHealth(e.pond, carrier, "Carrier");
        EXPECT_TRUE(e.run(carrier));
        EXPECT_EQ(health(e.pond, carrier), "Carrier");
    }
    {
        // No getter bound: an infected individual infects nobody.
        Pond pond;
        // The rule is built by hand here because Epidemic would bind a getter in its constructor.
        auto rule = pond.make("Disease Spread");
        setTrait(*rule, "Disease state trait", pond.fish(), pond.trait("Health"));
        setFloat(*rule, "Infection rate", 1);
        IndividualImp* sick = pond.addOne();
        setHealth(pond, sick, "Infected");
        EXPECT_TRUE(rule->doRules(sick, pond.running()));
        EXPECT_EQ(health(pond, sick), "Infected");
    }
}

// The draws the rule takes, in its order, for an infected individual among
// neighbours: death, recovery, then per neighbour one draw and a second for
// a susceptible one reached by the first (after the getter's own pick); then
// the recovered one's loss.
TEST(DiseaseSpread, SeededDrawSequence)
{
    const float infection = 0.6f, death = 0.1f, recovery = 0.2f, loss = 0.3f;
    // Sixty seeds let the draws take different paths through death, recovery, infection and loss.
    // A new Epidemic per seed keeps the states of one run out of the next.
    for (int seed = 1; seed <= 60; ++seed) {
        // The spontaneous rate is 0.5, yet the rehearsal below takes no draw for it: an individual
        // that enters the call infected is not tested for it, even if it ends up susceptible.
        Epidemic e(infection, death, recovery, loss, 0.5f);
        IndividualImp* sick = e.pond.addOne();
        IndividualImp* s1 = e.pond.addOne();
        IndividualImp* r1 = e.pond.addOne();
        IndividualImp* s2 = e.pond.addOne();
        setHealth(e.pond, sick, "Infected");
        setHealth(e.pond, r1, "Recovered");
        e.neighbors.answer = {s1, r1, s2};

        // First the test plays the draws itself and notes the outcome it expects. Below, the same
        // state is set again and the rule has to arrive at the same result.
        kelTools::sRandomState = -seed;
        bool dies = kelTools::randomFloat() < death;
        std::string state = "Infected";
        std::vector<std::string> neighbours = {"Susceptible", "Recovered", "Susceptible"};
        // Death ends the call, so a dying individual uses up a single draw and the neighbours keep
        // their states.
        if (!dies) {
            if (kelTools::randomFloat() < recovery)
                state = "Recovered";
            // An individual that has just recovered infects nobody. It skips the getter's pick as
            // well as the neighbours' draws, which changes how many numbers are used.
            if (state == "Infected") {
                // The getter's own pick among the three it found.
                kelTools::randomInt(3);
                for (std::string& n : neighbours) {
                    // The order of the conditions sets the number of draws. The first is taken for
                    // each neighbour, whatever its state; the second is reached only by a
                    // susceptible one that passed the first. Such a neighbour is therefore
                    // infected with a chance of 0.6 times 0.6, or 0.36. Testing the state first
                    // would save a draw and break the match.
                    if (infection > kelTools::randomFloat() && n == "Susceptible"
                        && infection > kelTools::randomFloat())
                        n = "Infected";
                }
            }
            if (state == "Recovered" && kelTools::randomFloat() < loss)
                state = "Susceptible";
        }
        // This is the number that follows the last one used. Comparing it with the rule's next
        // draw at the end of the loop shows that the rule took exactly as many, even where the
        // states alone would agree.
        const float next = kelTools::randomFloat();

        kelTools::sRandomState = -seed;
        EXPECT_EQ(e.run(sick), !dies) << seed;
        EXPECT_EQ(sick->isAlive(), !dies);
        if (!dies) {
            EXPECT_EQ(health(e.pond, sick), state.c_str()) << seed;
        }
        EXPECT_EQ(health(e.pond, s1), neighbours[0].c_str()) << seed;
        EXPECT_EQ(health(e.pond, r1), neighbours[1].c_str()) << seed;
        EXPECT_EQ(health(e.pond, s2), neighbours[2].c_str()) << seed;
        EXPECT_FLOAT_EQ(kelTools::randomFloat(), next) << "draws taken, seed " << seed;
    }
}

// The first binding has the known use name but a position getter; the second has a fitting getter
// but a use name spelt with "ou", which is not the rule's. Each is refused with a message that
// names the getter's ID.
TEST(DiseaseSpread, BindingMessages)
{
    Pond pond;
    auto rule = pond.make("Disease Spread");
    ListPositionGetter places;
    places.setID("P1", false);
    ListIndividualGetter finder;
    finder.setID("F1", false);
    kelStringVector errors;
    rule->setInfoGetter("Neighbor getter", &places, errors);
    rule->setInfoGetter("Neighbour getter", &finder, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "The info getter with ID 'P1' is the wrong type for the Disease Spread "
                         "rule. Must be an Individual getter");
    EXPECT_EQ(errors[1], "There is no info getter with a Use Name of 'Neighbour getter' for the "
                         "Disease Spread rule. The getter with ID 'F1' was not used.");
    // The size is asserted before the element is read, since an empty list would make the index
    // invalid. The slot is still listed, with no getter in it.
    ASSERT_EQ(rule->getInfoGetterUseNames().size(), 1u);
    EXPECT_EQ(rule->getInfoGetterUseNames()[0].second, nullptr);
}

// The rule follows the two neighbour traits of the individual it runs for, one step each way. From
// the middle of five, indexes 1 and 3 turn blue, while 0 and 4 stay red: those newly changed do
// not pass the colour on in the same call.
TEST(TraitSpread, WalksTheChainBothWays)
{
    Pond pond;
    std::vector<IndividualImp*> chain;
    for (int i = 0; i < 5; ++i)
        chain.push_back(pond.addOne(float(i), 1.0f));
    // Each link points one way, so both traits are set to join two individuals. The first has no
    // Minus Neighbor and the last no Plus Neighbor, which gives the chain its ends.
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            chain[i]->setIndividualTraitValue(pond.trait("Minus Neighbor"), {chain[i - 1]});
        if (i < 4)
            chain[i]->setIndividualTraitValue(pond.trait("Plus Neighbor"), {chain[i + 1]});
    }
    Trait* color = pond.trait("Color");
    chain[2]->setDiscreteTraitValue(color, "blue");
    auto rule = pond.make("Trait Spread to Neighbors");
    setTrait(*rule, "Trait", pond.fish(), color);
    setFloat(*rule, "Spread rate", 1.0f);
    EXPECT_TRUE(rule->doRules(chain[2], pond.running()));
    const char* expected[] = {"red", "blue", "blue", "blue", "red"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chain[i]->getDiscreteTraitValue(color), expected[i]) << i;
    // At the chain's end the walk stops.
    chain[4]->setDiscreteTraitValue(color, "blue");
    // The last individual has a neighbour on one side only, and that one is already blue. The run
    // must cope with the missing link, and index 0 shows that nothing travels further down the
    // chain.
    EXPECT_TRUE(rule->doRules(chain[4], pond.running()));
    EXPECT_EQ(chain[3]->getDiscreteTraitValue(color), "blue");
    EXPECT_EQ(chain[0]->getDiscreteTraitValue(color), "red");
}

// Each direction should have its own draw. Over 400 runs each side is then expected to change 200
// times and both together 100 times. One draw shared by both sides would put the joint count near
// 200 instead.
TEST(TraitSpread, AHalfRateDrawsEachDirection)
{
    Pond pond;
    IndividualImp* left = pond.addOne();
    IndividualImp* middle = pond.addOne();
    IndividualImp* right = pond.addOne();
    Trait* color = pond.trait("Color");
    middle->setIndividualTraitValue(pond.trait("Minus Neighbor"), {left});
    middle->setIndividualTraitValue(pond.trait("Plus Neighbor"), {right});
    middle->setDiscreteTraitValue(color, "blue");
    auto rule = pond.make("Trait Spread to Neighbors");
    setTrait(*rule, "Trait", pond.fish(), color);
    setFloat(*rule, "Spread rate", 0.5f);
    int back = 0, forward = 0, both = 0;
    // The fixed state makes the counts the same in each test run. The margins are wide all the
    // same: 40 is four standard deviations for one side, and 30 is about three and a half for
    // both.
    kelTools::sRandomState = -11;
    for (int i = 0; i < 400; ++i) {
        // Both sides go back to red before each run. A neighbour that had once turned blue would
        // otherwise stay so and be counted in all later runs.
        left->setDiscreteTraitValue(color, "red");
        right->setDiscreteTraitValue(color, "red");
        rule->doRules(middle, pond.running());
        const bool l = left->getDiscreteTraitValue(color) == "blue";
        const bool r = right->getDiscreteTraitValue(color) == "blue";
        back += l;
        forward += r;
        both += l && r;
    }
    EXPECT_NEAR(back, 200, 40);
    EXPECT_NEAR(forward, 200, 40);
    EXPECT_NEAR(both, 100, 30);
}

// Nests may be individuals or places, so there is a double for each, plus one for the occupants.
// All are declared before the rule and so outlive it.
struct NestSearch
{
    Pond pond;
    ListIndividualGetter nests{"Nests"};
    ListIndividualGetter occupants{"Occupants"};
    ListPositionGetter places;
    std::unique_ptr<BehaviorRule> rule = pond.make("Find Unoccupied Nest");

    // Takes the base type, so the same use name can be bound to either kind of nest getter. Any
    // message fails the test and is printed.
    void bind(const char* useName, InfoGetter* getter)
    {
        kelStringVector errors;
        rule->setInfoGetter(useName, getter, errors);
        EXPECT_TRUE(errors.empty()) << RulesFixture::joined(errors);
    }
    // Resets all three doubles, bound or not. Their search counts carry on across resets, so a
    // test can add up the searches of several runs.
    bool run(IndividualImp* bird)
    {
        const bool result = rule->doRules(bird, pond.running());
        nests.resetGetter();
        occupants.resetGetter();
        places.resetGetter();
        return result;
    }
};

TEST(FindUnoccupiedNest, TakesAnIndividualNestUnlessOccupied)
{
    NestSearch s;
    IndividualImp* bird = s.pond.addOne(1.0f, 1.0f);
    IndividualImp* nest = s.pond.addOne(5.0f, 5.0f);
    IndividualImp* neighbour = s.pond.addOne(5.0f, 6.0f);
    Trait* friends = s.pond.trait("Friends");
    setTrait(*s.rule, "Nest trait", s.pond.fish(), friends);
    s.bind("Nest getter", &s.nests);
    s.bind("Nest occupant getter", &s.occupants);
    s.nests.answer = {nest};
    s.occupants.answer = {neighbour};
    setBool(*s.rule, "Check for occupancy", true);
    // The other individual stands at (5, 6), a distance of 1 from the nest at (5, 5). With a limit
    // of 1.5 the nest counts as occupied and the trait stays empty. With a limit of 1.0 it is
    // free, because the distance must be below the limit and not equal to it.
    setFloat(*s.rule, "Maximum conspecific distance", 1.5f);
    EXPECT_TRUE(s.run(bird));
    EXPECT_TRUE(bird->getIndividualTraitValue(friends).empty()) << "occupied";
    setFloat(*s.rule, "Maximum conspecific distance", 1.0f);
    EXPECT_TRUE(s.run(bird));
    ASSERT_EQ(bird->getIndividualTraitValue(friends).size(), 1u) << "exactly at the distance";
    EXPECT_EQ(bird->getIndividualTraitValue(friends)[0], nest);
    // A bird that holds a nest does not search.
    s.nests.answer = {neighbour};
    EXPECT_TRUE(s.run(bird));
    EXPECT_EQ(bird->getIndividualTraitValue(friends)[0], nest);
    EXPECT_EQ(s.nests.searches, 2);
}

TEST(FindUnoccupiedNest, TakesAPlaceWithoutCheckingAndIgnoresOtherKinds)
{
    NestSearch s;
    IndividualImp* bird = s.pond.addOne(1.0f, 1.0f);
    IndividualImp* sitter = s.pond.addOne(3.0f, 3.0f);
    s.bind("Nest getter", &s.places);
    s.bind("Nest occupant getter", &s.occupants);
    s.places.answer = {kelPosition(3.0f, 3.0f)};
    s.occupants.answer = {sitter};
    // This trait can hold neither an individual nor a position. The rule notices that before it
    // searches, which is why the count stays at 0.
    setTrait(*s.rule, "Nest trait", s.pond.fish(), s.pond.trait("Mass"));
    EXPECT_TRUE(s.run(bird));
    EXPECT_EQ(s.places.searches, 0);
    // With a position trait the place itself is stored. An occupant sits exactly on it, but this
    // test never turns the occupancy check on, so the occupant getter is not asked and the place
    // is taken.
    setTrait(*s.rule, "Nest trait", s.pond.fish(), s.pond.trait("Spot"));
    EXPECT_TRUE(s.run(bird));
    EXPECT_FLOAT_EQ(bird->getPositionTraitValue(s.pond.trait("Spot")).x, 3.0f);
    EXPECT_FLOAT_EQ(bird->getPositionTraitValue(s.pond.trait("Spot")).y, 3.0f);
    EXPECT_EQ(s.occupants.searches, 0) << "no occupancy check unless asked";
}

// A position getter is accepted for nests, as the test above shows, but not for occupants, which
// have to be individuals. A number getter fits neither use, and "Nest" alone is no use name of the
// rule.
TEST(FindUnoccupiedNest, BindingMessages)
{
    NestSearch s;
    GetterDoubles::ScaleGetter number;
    kelStringVector errors;
    s.rule->setInfoGetter("Nest getter", &number, errors);
    s.rule->setInfoGetter("Nest occupant getter", &s.places, errors);
    s.rule->setInfoGetter("Nest", &s.nests, errors);
    EXPECT_EQ(errors, (kelStringVector{
                          "Nest getter for a behavior rule was not the right kind of info getter",
                          "Nest occupant getter for a behavior rule was not the right kind of "
                          "info getter",
                          "Unrecognized name 'Nest' for the info getter in a behavior rule"}));
    // The refused bindings do not change the list: both use names are still there, the nest
    // getter's first.
    const auto names = s.rule->getInfoGetterUseNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].first, "Nest getter");
    EXPECT_EQ(names[1].first, "Nest occupant getter");
}

} // namespace
