/*
 * Checks the rules for survival by temperature, for moving fish between disease states and for
 * infecting hosts with parasites. The disease tests build a world whose fish have a "Disease"
 * trait, set parameters and site values by name, run the rule on a list of live fish and then
 * compare the number of fish in each state. Unlike the cloning rules, these rules are handed the
 * individuals they work on.
 */
#include "engine/rules/population/epidemicrules.h"

#include "tests/engine/rules/population/lifecycle_world.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace LifeCycleWorld;

using Counts = std::map<std::string, int>;

// "INFECTED" is a state of its own beside "Infected". It lets the tests tell apart comparing
// states with and without regard to case.
Options diseaseOptions()
{
    Options options;
    options.extraFish = discreteTrait("Disease", {"Susceptible", "Infected", "Recovered", "INFECTED"});
    return options;
}

// Adds n adults in the given state. A state the trait does not have fails the assertion, which
// leaves this helper but not the calling test.
void addSick(World& w, int n, const char* state)
{
    Trait* disease = w.fish()->getTrait("Disease");
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(w.addFish("adult")->setDiscreteTraitValue(disease, state));
}

void runOnAll(World& w, PopulationRule& rule)
{
    // The list is taken just before the run, so a second call on the same world passes only the
    // fish that are still alive.
    PopulationRule::IndividualVector all = w.live(w.fish());
    rule.doRule(all, w.running());
}

} // namespace

TEST(EpidemicRules, ButterflySurvivalBreakpoints)
{
    World w;
    std::unique_ptr<PopulationRule> rule = w.make("Butterfly Survival");
    // survival() is called on the concrete class, while the factory hands out the base type. The
    // cast pointer does not own the rule and is good only as long as rule is.
    auto* butterfly = dynamic_cast<ButterflySurvivalPopRule*>(rule.get());
    ASSERT_TRUE(butterfly);
    set(*rule, "Maximum survival probability", "0.9");
    set(*rule, "Intermediate survival probability", "0.4");
    // Optimum 20, ranges 3, no plateau.
    const std::pair<double, float> cases[] = {
        {20.0, 0.9f}, {17.0, 0.4f}, {14.0, 0.0f}, {23.0, 0.0f},
        {21.5, 0.45f}, {18.5, 0.65f}, {15.5, 0.2f}, {30.0, 0.0f},
    };
    // Survival falls in straight lines: from 0.9 at 20 to 0.4 at 17 and 0 at 14 on the cold side,
    // but straight from 0.9 to 0 at 23 on the warm side. So 18.5 gives 0.65 and 21.5 gives 0.45.
    for (const auto& c : cases)
        EXPECT_NEAR(butterfly->survival(c.first, 20.0), c.second, 1e-6) << c.first;
    set(*rule, "Peak width", "2");
    // A peak width of 2 keeps the maximum for 1 degree on either side of the optimum and moves the
    // slopes outwards. So 21 still has 0.9, and the intermediate value is reached at 20 - 1 - 3 =
    // 16.
    EXPECT_NEAR(butterfly->survival(21.0, 20.0), 0.9f, 1e-6);
    EXPECT_NEAR(butterfly->survival(16.0, 20.0), 0.4f, 1e-6);
}

TEST(EpidemicRules, ButterflySurvivalKillsOutsideTheRange)
{
    World w;
    w.addFish(10, "adult");
    // The fish's own "Size" serves as its optimal temperature, so a site level of 5 is the optimum
    // for all ten.
    for (IndividualImp* fish : w.live(w.fish()))
        fish->setQuantTraitValue(w.fish()->getTrait("Size"), 5.0f);
    std::unique_ptr<PopulationRule> rule = w.make("Butterfly Survival");
    set(*rule, "Temperature site trait", "A.Level");
    set(*rule, "Optimal temperature trait", "Fish.Size");
    w.set("Level", 5.0f);
    runOnAll(w, *rule);
    EXPECT_EQ(w.count(), 10u) << "survival 1 at the optimum";
    // 9 is 4 above the optimum and the warm range is 3. The probabilities tested are 1 and 0, so
    // the result does not depend on the random draws.
    w.set("Level", 9.0f);
    runOnAll(w, *rule);
    EXPECT_EQ(w.count(), 0u) << "survival 0 beyond the increasing range";
}

TEST(EpidemicRules, SIRFollowsTheWantedTotals)
{
    struct Case {
        const char* what;
        int s, i, r;
        float wantS, wantI, wantR;
        Counts after;
    };
    // The wanted totals mostly move fish between states. In the first row three of five
    // susceptibles recover directly, as there are no infecteds. In the second, two more are
    // infected to reach 3, while the wanted 0 susceptibles removes nobody. New susceptibles appear
    // only when the total is more than 1 above the count: 1.6 above creates 2, and exactly 1 above
    // creates none.
    const Case cases[] = {
        {"no infecteds: recoveries come from susceptibles", 5, 0, 0, 2.0f, 0.0f, 3.0f,
         {{"Susceptible", 2}, {"Recovered", 3}}},
        {"infections from susceptibles", 5, 1, 0, 0.0f, 3.0f, 0.0f,
         {{"Susceptible", 3}, {"Infected", 3}}},
        {"1.6 above creates 2", 2, 0, 0, 3.6f, 0.0f, 0.0f, {{"Susceptible", 4}}},
        {"exactly 1 above creates nobody", 2, 0, 0, 3.0f, 0.0f, 0.0f, {{"Susceptible", 2}}},
        {"capitals count as infected", 2, 0, 0, 0.0f, 0.0f, 1.0f,
         {{"Recovered", 1}, {"Susceptible", 2}}},
    };
    for (const Case& c : cases) {
        World w(diseaseOptions());
        addSick(w, c.s, "Susceptible");
        addSick(w, c.i, "Infected");
        addSick(w, c.r, "Recovered");
        // The columns of the table cover three states only, so the fish in capitals is added
        // separately. It is the one that recovers, while both susceptibles stay.
        if (std::string(c.what) == "capitals count as infected")
            addSick(w, 1, "INFECTED");
        std::unique_ptr<PopulationRule> rule = w.make("SIR");
        set(*rule, "Disease status trait", "Fish.Disease");
        set(*rule, "Susceptibles site trait", "A.Level");
        set(*rule, "Infecteds site trait", "A.Other");
        set(*rule, "Recovereds site trait", "A.Dead");
        w.set("Level", c.wantS);
        w.set("Other", c.wantI);
        w.set("Dead", c.wantR);
        runOnAll(w, *rule);
        // A state that no fish is in must be absent from the counted map, not present with 0, for
        // the maps to be equal.
        EXPECT_EQ(w.states(w.fish(), w.fish()->getTrait("Disease")), c.after) << c.what;
    }
}

// The totals for susceptibles and recovereds have no site trait, and the one for infecteds holds
// 1e37. Taken as a real total, that value would infect all three fish, as the rule does when it
// wants more infecteds than there are.
TEST(EpidemicRules, SIRSkipsATotalThatIsMissing)
{
    World w(diseaseOptions());
    addSick(w, 3, "Susceptible");
    std::unique_ptr<PopulationRule> rule = w.make("SIR");
    set(*rule, "Disease status trait", "Fish.Disease");
    set(*rule, "Infecteds site trait", "A.Other");
    w.set("Other", 1e37f);
    runOnAll(w, *rule);
    EXPECT_EQ(w.states(w.fish(), w.fish()->getTrait("Disease")), (Counts{{"Susceptible", 3}}));
}

TEST(EpidemicRules, SIR2AppliesTheCountsInOrder)
{
    struct Case {
        const char* what;
        float deadS, newI, newS;
        Counts after;
    };
    // The counts here are changes, not totals as in SIR. In the last row 4 susceptibles lose 1 to
    // death and 2 to infection, which leaves 1, and 2.4 gives 2 births. A count of 9 deaths stops
    // at the 4 susceptibles there are and does not touch the infecteds.
    const Case cases[] = {
        {"a negative count kills nobody", -2.0f, 0.0f, 0.0f, {{"Susceptible", 4}, {"Infected", 2}}},
        {"a count above the group kills all of it", 9.0f, 0.0f, 0.0f, {{"Infected", 2}}},
        {"deaths before infections, then births", 1.0f, 2.0f, 2.4f,
         {{"Susceptible", 1 + 2}, {"Infected", 4}}},
    };
    for (const Case& c : cases) {
        World w(diseaseOptions());
        addSick(w, 4, "Susceptible");
        addSick(w, 2, "Infected");
        std::unique_ptr<PopulationRule> rule = w.make("SIR2");
        set(*rule, "Disease status trait", "Fish.Disease");
        set(*rule, "Dead susceptibles trait", "A.Level");
        set(*rule, "New infecteds trait", "A.Other");
        set(*rule, "New susceptibles trait", "A.Gauge");
        w.set("Level", c.deadS);
        w.set("Other", c.newI);
        w.set("Gauge", c.newS);
        runOnAll(w, *rule);
        EXPECT_EQ(w.states(w.fish(), w.fish()->getTrait("Disease")), c.after) << c.what;
    }
}

TEST(EpidemicRules, InfectWithParasiteLinksHostAndParasite)
{
    struct Case {
        const char* what;
        const char* count;
        const char* hostMatch;
        // The hosts' state of their match trait; null keeps its default.
        const char* hostState;
        size_t infected;
    };
    // The number of parasites is limited by both the wanted count and the matching hosts: 3 wanted
    // with 2 hosts gives 2. In the "Order" rows a host starts as "b", the first state listed, just
    // as "a" is first for the parasite. Matching by place would infect there, but matching by text
    // gives 0 until the hosts are set to "a".
    const Case cases[] = {
        // New parasites carry the mark "a", as the hosts do; a host's stage
        // ("adult") never equals it.
        {"3 wanted, 2 hosts", "3", "Fish.Mark", nullptr, 2},
        {"1 wanted", "1", "Fish.Mark", nullptr, 1},
        {"mismatching match traits", "3", "Fish.Stage", nullptr, 0},
        {"the parasite's mark listed first", "3", "Fish.Order", nullptr, 0},
        {"the parasite's mark listed second", "3", "Fish.Order", "a", 2},
    };
    for (const Case& c : cases) {
        Options options = diseaseOptions();
        // "Order" lists the parasite's marks the other way round: a host
        // and a parasite match by their state's text, not its place.
        options.extraFish += discreteTrait("Order", {"b", "a"}) +
                             "<Trait><TraitName>Parasites</TraitName><IndividualTrait>"
                             "</IndividualTrait></Trait>";
        options.extraGamete = discreteTrait("Mark", {"a", "b"}) +
                              "<Trait><TraitName>Host</TraitName><IndividualTrait>"
                              "</IndividualTrait></Trait>";
        World w(options);
        addSick(w, 2, "Susceptible");
        if (c.hostState) {
            for (IndividualImp* host : w.live(w.fish()))
                ASSERT_TRUE(host->setDiscreteTraitValue(w.fish()->getTrait("Order"), c.hostState));
        }
        std::unique_ptr<PopulationRule> rule = w.make("Infect With Parasite");
        set(*rule, "Number to infect", c.count);
        set(*rule, "Parasite species", "Gam");
        set(*rule, "Parasite trait for host", "Fish.Parasites");
        set(*rule, "Host trait for parasite", "Gam.Host");
        set(*rule, "Match trait for host", c.hostMatch);
        set(*rule, "Match trait for parasite", "Gam.Mark");
        set(*rule, "Infection trait", "Fish.Disease");
        set(*rule, "Infected status", "Infected");
        Trait* mark = w.gam()->getTrait("Mark");
        PopulationRule::IndividualVector all = w.live(w.fish());
        rule->doRule(all, w.running());
        const PopulationRule::IndividualVector parasites = w.live(w.gam());
        EXPECT_EQ(parasites.size(), c.infected) << c.what;
        // operator[] gives 0 for a state missing from the map, so the check also holds in the rows
        // where nobody is infected.
        EXPECT_EQ(w.states(w.fish(), w.fish()->getTrait("Disease"))["Infected"], int(c.infected))
            << c.what;
        for (IndividualImp* parasite : parasites) {
            EXPECT_EQ(parasite->getDiscreteTraitValue(mark), kelString("a"));
            // The link has to be there in both directions: the parasite names exactly one host,
            // and that host names exactly this parasite.
            const std::vector<Individual*> host =
                parasite->getIndividualTraitValue(w.gam()->getTrait("Host"));
            ASSERT_EQ(host.size(), 1u) << c.what;
            const std::vector<Individual*> back = static_cast<IndividualImp*>(host[0])
                                                      ->getIndividualTraitValue(w.fish()->getTrait("Parasites"));
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0], parasite);
        }
    }
}

// Each run infects the one host it is given with the status the rule holds
// at that run; a status that is no state leaves the host susceptible.
TEST(EpidemicRules, InfectWithParasiteMarksTheStatusNamedAtEachRun)
{
    const std::pair<const char*, const char*> runs[] = {
        {"Infected", "Infected"},
        {"Recovered", "Recovered"},
        {"Sick", "Susceptible"},
        {"INFECTED", "INFECTED"},
    };
    // World and rule are kept across the runs, so a status remembered from an earlier run would
    // show in a later one.
    World w(diseaseOptions());
    std::unique_ptr<PopulationRule> rule = w.make("Infect With Parasite");
    set(*rule, "Number to infect", "1");
    set(*rule, "Parasite species", "Gam");
    set(*rule, "Infection trait", "Fish.Disease");
    Trait* disease = w.fish()->getTrait("Disease");
    for (const auto& r : runs) {
        set(*rule, "Infected status", r.first);
        IndividualImp* host = w.addFish("adult");
        // Only the new host is in the list, so the hosts of earlier runs cannot be picked although
        // they still live in the same world.
        PopulationRule::IndividualVector one{host};
        rule->doRule(one, w.running());
        EXPECT_EQ(host->getDiscreteTraitValue(disease), kelString(r.second)) << r.first;
    }
    // The parasites of all four runs add up. The run with "Sick" counts too: a status that cannot
    // be set does not stop the infection itself.
    EXPECT_EQ(w.live(w.gam()).size(), 4u) << "every host got its parasite";
}
