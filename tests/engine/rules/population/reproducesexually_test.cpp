/*
 * Tests the rule that lets pairs of fish mate: how many young are born, where they are placed,
 * whether the parents die and how a limit on mate distance works. Each case loads a fresh diploid
 * model, seeds the random state, runs the rule once on a copy of the population and compares the
 * count on the site afterwards.
 */
#include "engine/rules/population/reproducesexuallyrule.h"

#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using namespace Vantor;
using namespace RulesFixture;

const char* const kDiploid = "<GeneticMultiplicity>2</GeneticMultiplicity>";

void setBoolReproducesexually(ParameterOwnerImp& owner, const char* name, bool value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "bool");
}

PopulationRule::IndividualVector everyone(TextModel& m)
{
    return {m.running()->getIndividuals(m.fish())->begin(),
            m.running()->getIndividuals(m.fish())->end()};
}

} // namespace

TEST(ReproduceSexually, PanmicticMatingCounts)
{
    struct Case {
        const char* what;
        int start;
        float matings;
        float offspring;
        bool replacement;
        bool perCapita;
        // Births on top of start. Without replacement a mating uses up two fish, so 5 go to 3 and
        // then 1, and only 2 of the 10 matings happen. Per capita, 0.5 x 7 = 3.5 is cut to 3
        // matings. A lone fish has no partner and yields none.
        size_t born;
    };
    const Case cases[] = {
        {"3 matings x 2 offspring", 10, 3.0f, 2.0f, true, false, 6},
        {"defaults make no offspring", 10, 3.0f, 0.0f, true, false, 0},
        {"no replacement stops at one left", 5, 10.0f, 1.0f, false, false, 2},
        {"per capita 0.5 of 7", 7, 0.5f, 1.0f, true, true, 3},
        {"a single individual", 1, 5.0f, 1.0f, true, false, 0},
    };
    for (const Case& c : cases) {
        TextModel m(modelText("", kDiploid));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        kelTools::sRandomState = -21;
        for (int i = 0; i < c.start; ++i)
            m.running()->createIndividual(m.fish(), kelPosition(5.0f, 5.0f), false);
        ReproduceSexuallyPopRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Number of matings", c.matings);
        setFloat(rule, "Number of offspring per mating", c.offspring);
        setBoolReproducesexually(rule, "Use replacement?", c.replacement);
        setBoolReproducesexually(rule, "Matings per capita?", c.perCapita);
        PopulationRule::IndividualVector list = everyone(m);
        // Taken before the run, so that a fish whose pointer is not in the set must be a newborn.
        // All parents stand at (5, 5), so whichever pair mated, the young must lie at distance 1
        // from that one point.
        const std::set<IndividualImp*> parents(list.begin(), list.end());
        rule.doRule(list, m.running());
        ASSERT_EQ(m.count(), size_t(c.start) + c.born) << c.what;
        for (IndividualImp* child : everyone(m))
            if (!parents.count(child)) {
                const kelPosition p = child->getPosition();
                EXPECT_NEAR(std::hypot(p.x - 5.0f, p.y - 5.0f), 1.0f, 1e-4) << c.what;
            }
    }
}

// All listed fish die, not just those that mated: 2 matings involve at most 4 of the 10, yet only
// the 2 young remain. A single fish cannot mate but dies all the same, which leaves 0.
TEST(ReproduceSexually, ParentsDieButNotTheirOffspring)
{
    for (int start : {10, 1}) {
        TextModel m(modelText("", kDiploid));
        kelTools::sRandomState = -22;
        m.addFish(start);
        ReproduceSexuallyPopRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Number of matings", 2.0f);
        setFloat(rule, "Number of offspring per mating", 1.0f);
        setBoolReproducesexually(rule, "Parents die?", true);
        PopulationRule::IndividualVector list = everyone(m);
        rule.doRule(list, m.running());
        EXPECT_EQ(m.count(), start >= 2 ? 2u : 0u) << start;
    }
}

// The fish stand 2 apart at x 1, 3, 5, 7 and 9. A reach of 0.1 finds no partner, so the search
// must give up rather than loop on. A reach of 50 covers the whole row, and 2 matings x 1.5 young
// give the target of 3.
TEST(ReproduceSexually, SpatialModeEndsWithoutPartners)
{
    struct Case {
        float reach;
        bool replacement;
        bool some;
    };
    for (const Case& c : {Case{0.1f, true, false}, Case{50.0f, true, true},
                          Case{50.0f, false, false}}) {
        TextModel m(modelText("", kDiploid));
        kelTools::sRandomState = -23;
        for (int i = 0; i < 5; ++i)
            m.running()->createIndividual(m.fish(), kelPosition(1.0f + 2.0f * float(i), 5.0f),
                                          false);
        ReproduceSexuallyPopRule rule("r", "r", &m.model, m.fish());
        setBoolReproducesexually(rule, "Spatially restrict mates?", true);
        setBoolReproducesexually(rule, "Use replacement?", c.replacement);
        setFloat(rule, "Maximum mate distance", c.reach);
        setFloat(rule, "Number of matings", 2.0f);
        setFloat(rule, "Number of offspring per mating", 1.5f);
        PopulationRule::IndividualVector list = everyone(m);
        rule.doRule(list, m.running());
        if (c.some)
            EXPECT_GE(m.count(), 8u) << "at least the target of 3 offspring";
        else
            EXPECT_EQ(m.count(), 5u) << c.reach;
    }
}
