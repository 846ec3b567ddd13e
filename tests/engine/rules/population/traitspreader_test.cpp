/*
 * Drives a trait-spreading population rule over a small model and checks how it clones and culls
 * toward a target size. A helper struct seeds the random generator, binds the rule's parameters
 * and offers calls to add individuals, run one step and count a trait value. The rule keeps state
 * between steps: it searches until it finds a differing individual, spreads that type, then goes
 * back to searching, so the order of the steps matters in each test.
 */
#include "engine/rules/population/traitspreaderrule.h"

#include "engine/parameters/speciestraitvectorparameter.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Vantor;
using namespace RulesFixture;

struct Spreader {
    // "Kind" passes to clones; the fixture's "Size" does not.
    TextModel m{modelText("", "<Trait><TraitName>Kind</TraitName><CopyParentValues>true"
                              "</CopyParentValues><QuantitativeTrait><DefaultValue>1</DefaultValue>"
                              "</QuantitativeTrait></Trait>")};
    Trait* size = nullptr;
    // Declared after m, so it is destroyed before the model whose address it was given.
    std::unique_ptr<TraitSpreaderPopRule> rule;

    explicit Spreader(int targetSize)
    {
        // Set here because m, which is built before this body runs, takes its own seed from the
        // clock.
        kelTools::sRandomState = -31;
        size = m.fish()->getTrait("Kind");
        rule.reset(new TraitSpreaderPopRule("r", "r", &m.model, m.fish()));
        int value = targetSize;
        rule->getParameter("Target population size")->setValue(&value, "int");
        bool copy = true;
        rule->getParameter("Copy parent trait values")->setValue(&copy, "bool");
        SpeciesTraitList traits;
        traits.species = m.fish();
        traits.traits = {size};
        rule->getParameter("Traits to compare")->setValue(&traits, "species trait vector");
    }
    void add(int n, float (*kind)(int))
    {
        for (int i = 0; i < n; ++i) {
            auto* individual = static_cast<IndividualImp*>(
                m.running()->createIndividual(m.fish(), kelPosition(5.0f, 5.0f), false));
            individual->setQuantTraitValue(size, kind(i));
        }
    }
    void step()
    {
        // The list passed in is empty and the population still grows, so the rule takes its
        // individuals from the site.
        PopulationRule::IndividualVector none;
        rule->doRule(none, m.running());
    }
    int countOf(float value)
    {
        int n = 0;
        for (IndividualImp* individual : *m.running()->getIndividuals(m.fish()))
            n += individual->getQuantTraitValue(size) == value ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(TraitSpreader, SearchThenSpreadWithSparingCull)
{
    // One of each kind first, then 9 more mutants and 39 more of the first kind.
    Spreader s(200);
    s.add(50, [](int i) { return i >= 1 && i <= 10 ? 9.0f : 1.0f; });
    s.step();
    EXPECT_FALSE(s.rule->isSearching());
    // The parents are not counted on top of their clones: 49 x 2 + 4 = 102, and of these 9 x 2 + 4
    // = 22 carry the value 9.
    EXPECT_EQ(s.m.count(), 102u) << "2 clones each, 4 for the mutant found";
    EXPECT_EQ(s.countOf(9.0f), 22);
    s.step();
    // 22 x 4 of the target type and 80 x 2 others, 48 culled among the others.
    EXPECT_EQ(s.m.count(), 200u);
    // The cull spares the target type: 160 others less 48 leaves 112, and 112 + 88 = 200.
    EXPECT_EQ(s.countOf(9.0f), 88);
}

TEST(TraitSpreader, UniformPopulationKeepsSearchingAndResetForgets)
{
    Spreader s(100);
    s.add(50, [](int) { return 1.0f; });
    s.step();
    // Nobody differs from the first individual, so the search goes on, and 50 x 2 = 100 meets the
    // target size exactly.
    EXPECT_TRUE(s.rule->isSearching());
    EXPECT_EQ(s.m.count(), 100u);
    ASSERT_TRUE(s.rule->getTarget());
    s.step();
    EXPECT_EQ(s.m.count(), 100u) << "at the target size nothing is cloned";
    s.rule->resetRule();
    EXPECT_FALSE(s.rule->getTarget());
    EXPECT_TRUE(s.rule->isSearching());
}

// The hand cull below walks a copy of the list, since killing an individual changes the site's own
// list during the walk.
TEST(TraitSpreader, SpreadingEndsWhenOnlyTheTargetTypeIsLeft)
{
    Spreader s(4);
    s.add(2, [](int i) { return i == 0 ? 1.0f : 9.0f; });
    s.step(); // the mutant becomes the target: 2 + 4 clones, culled to 4
    ASSERT_FALSE(s.rule->isSearching());
    // Cull the other kind away by hand, then a spreading step finds none.
    for (IndividualImp* individual : std::vector<IndividualImp*>(
             s.m.running()->getIndividuals(s.m.fish())->begin(),
             s.m.running()->getIndividuals(s.m.fish())->end()))
        if (individual->getQuantTraitValue(s.size) != 9.0f)
            s.m.running()->killIndividual(individual);
    s.step();
    EXPECT_TRUE(s.rule->isSearching());
    EXPECT_EQ(s.m.count(), 4u);
}
