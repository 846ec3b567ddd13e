#include "engine/rules/behavior/parasiterules.h"

#include "tests/engine/rules/behavior/otherrules_fixture.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

// Fish host fish parasites here: one species plays both parts.
struct Infection
{
    Pond pond;
    std::unique_ptr<BehaviorRule> rule = pond.make("Infect With Parasite");

    Infection()
    {
        RulesFixture::setSpecies(*rule, "Parasite species", pond.fish());
        setTrait(*rule, "Parasite trait for host", pond.fish(), pond.trait("Friends"));
        setTrait(*rule, "Host trait for parasite", pond.fish(), pond.trait("Minus Neighbor"));
        setTrait(*rule, "Infection trait", pond.fish(), pond.trait("Health"));
        setText(*rule, "Infected status", "Infected");
    }
    size_t count() { return pond.count(); }
};

TEST(InfectWithParasite, LinksAndMarksWhenNoMatchTraitsAreSet)
{
    Infection e;
    IndividualImp* host = e.pond.addOne(2.0f, 3.0f);
    EXPECT_TRUE(e.rule->doRules(host, e.pond.running()));
    ASSERT_EQ(e.count(), 2u);
    const auto parasites = host->getIndividualTraitValue(e.pond.trait("Friends"));
    ASSERT_EQ(parasites.size(), 1u);
    auto* parasite = static_cast<IndividualImp*>(parasites[0]);
    EXPECT_TRUE(parasite->isAlive());
    EXPECT_FLOAT_EQ(parasite->getPosition().x, 2.0f);
    EXPECT_EQ(parasite->getIndividualTraitValue(e.pond.trait("Minus Neighbor")),
              std::vector<Individual*>{host});
    EXPECT_EQ(host->getDiscreteTraitValue(e.pond.trait("Health")), "Infected");
    // Infected again: only the latest parasite is listed.
    e.rule->doRules(host, e.pond.running());
    const auto latest = host->getIndividualTraitValue(e.pond.trait("Friends"));
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_NE(latest[0], parasite);
}

TEST(InfectWithParasite, AMismatchKillsTheParasiteAtOnce)
{
    Infection e;
    setTrait(*e.rule, "Match trait for host", e.pond.fish(), e.pond.trait("Color"));
    setTrait(*e.rule, "Match trait for parasite", e.pond.fish(), e.pond.trait("Wing"));
    IndividualImp* host = e.pond.addOne();
    EXPECT_TRUE(e.rule->doRules(host, e.pond.running()));
    EXPECT_EQ(e.count(), 1u) << "the parasite died";
    EXPECT_TRUE(host->getIndividualTraitValue(e.pond.trait("Friends")).empty());
    EXPECT_EQ(host->getDiscreteTraitValue(e.pond.trait("Health")), "Susceptible");
}

TEST(InfectWithParasite, WithoutAParasiteSpeciesNothingHappens)
{
    Pond pond;
    auto rule = pond.make("Infect With Parasite");
    EXPECT_TRUE(rule->doRules(pond.addOne(), pond.running()));
    EXPECT_EQ(pond.count(), 1u);
}

} // namespace
