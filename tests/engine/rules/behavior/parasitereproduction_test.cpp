/*
 * Drives the "Parasite Reproduction" rule with a fixed list of new hosts and checks what becomes
 * of the copies it makes. Spread loads the world, binds the rule's traits and getter, and places
 * one parasite and its hosts; a test then adjusts the rule and runs it. Results are read from the
 * number of living individuals, from the links between host and copy, and from
 * kelTools::sRandomState, which reveals how many random draws were taken. That state is global, so
 * a test that compares it sets it just before the run.
 */
#include "engine/rules/behavior/parasiterules.h"

#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/family_world.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace FamilyWorld;
using BehaviorDoubles::FixedCrowd;

namespace {

// Fish parasites on fish: "Parasites" lists a host's parasite, "Host" a
// parasite's host, "Health" marks infection; "One" is a locus of one allele.
std::string parasiteWorld()
{
    // A locus with one allele leaves a mutation nothing else to move to, which the "single allele"
    // case below depends on.
    return worldText(
        "<Trait><TraitName>Host</TraitName><IndividualTrait></IndividualTrait></Trait>"
        "<Trait><TraitName>Health</TraitName><DiscreteTrait><TraitState>S</TraitState>"
        "<TraitState>I</TraitState><DefaultValue>S</DefaultValue></DiscreteTrait></Trait>"
        "<Locus><LocusName>One</LocusName><Allele><AlleleValue>A</AlleleValue></Allele></Locus>");
}

// The world is declared before the rule, so it exists when the rule is made from it and is
// destroyed after it.
struct Spread
{
    World world{parasiteWorld()};
    std::unique_ptr<BehaviorRule> rule;
    IndividualImp* parasite = nullptr;
    FixedCrowd hosts{"hosts", {}};

    // With no species given, the fish plays both parts and living() counts parent, hosts and
    // copies together. Infection is certain by default; a test that wants another outcome sets the
    // probability before it calls run().
    explicit Spread(SpeciesImp* parasiteSpecies = nullptr, int hostCount = 3)
    {
        EXPECT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
        SpeciesImp* kind = parasiteSpecies ? parasiteSpecies : world.fishImp();
        rule = world.make("Parasite Reproduction", kind);
        SpeciesTraitPair ofHost(world.fish(), world.fish()->getTrait("Parasites"));
        rule->getParameter("Parasite trait for host")->setValue(&ofHost, "species trait");
        // The parasite's link is looked up on its own species, the other two traits on the fish,
        // because parasite and host species may differ.
        SpeciesTraitPair ofParasite(kind, kind->getTrait("Host"));
        rule->getParameter("Host trait for parasite")->setValue(&ofParasite, "species trait");
        SpeciesTraitPair mark(world.fish(), world.fish()->getTrait("Health"));
        rule->getParameter("Infection trait")->setValue(&mark, "species trait");
        set(*rule, "Infected status", "I");
        set(*rule, "Probability of infecting new host", "1");
        // The parent stands at (5, 5), apart from the hosts at x = 1, 2, 3 and y = 2, so a copy's
        // position tells whether it was placed at its host.
        parasite = world.add(kind, 5.0f, 5.0f);
        for (int i = 0; i < hostCount; ++i)
            hosts.crowd.push_back(world.addFish(1.0f + i, 2.0f));
        kelStringVector errors;
        rule->setInfoGetter("New host getter", &hosts, errors);
        // Checked at once because a rule without its getter makes no copies, and the tests would
        // then fail far from the cause.
        EXPECT_TRUE(errors.empty()) << RulesFixture::joined(errors);
    }
    IndividualImp* host(int i) { return static_cast<IndividualImp*>(hosts.crowd[i]); }
    // Gives null unless the host lists exactly one parasite, so none and several both read as "not
    // linked". The index is not checked against the crowd.
    IndividualImp* parasiteOf(int i)
    {
        const auto listed = host(i)->getIndividualTraitValue(world.fish()->getTrait("Parasites"));
        return listed.size() == 1 ? static_cast<IndividualImp*>(listed[0]) : nullptr;
    }
    // Copies killed during a run no longer count here: with probability 0 and three hosts, 4
    // remain.
    size_t living(SpeciesImp* species)
    {
        return world.running()->getIndividuals(species)->size();
    }
    void run() { EXPECT_TRUE(world.run(*rule, parasite)); }
};

TEST(ParasiteReproduction, EveryNewHostGetsALinkedCopyAtItsPositionWhenInfectionIsCertain)
{
    Spread s;
    s.run();
    EXPECT_EQ(s.living(s.world.fishImp()), 7u) << "parent, three hosts, three copies";
    for (int i = 0; i < 3; ++i) {
        IndividualImp* copy = s.parasiteOf(i);
        ASSERT_TRUE(copy) << i;
        EXPECT_TRUE(copy->isAlive());
        EXPECT_FLOAT_EQ(copy->getPosition().x, 1.0f + i);
        EXPECT_EQ(copy->getIndividualTraitValue(s.world.fish()->getTrait("Host")),
                  std::vector<Individual*>{s.host(i)});
        EXPECT_EQ(s.host(i)->getDiscreteTraitValue(s.world.fish()->getTrait("Health")), "I");
    }
    EXPECT_TRUE(s.parasite->isAlive()) << "the parent stays";
    // The host link belongs to the copy; the parent never received one and must not gain it by
    // reproducing.
    EXPECT_TRUE(s.parasite->getIndividualTraitValue(s.world.fish()->getTrait("Host")).empty());
}

TEST(ParasiteReproduction, ProbabilityZeroKillsEveryCopyAndLeavesHostsUntouched)
{
    Spread s;
    set(*s.rule, "Probability of infecting new host", "0");
    s.run();
    // Parent and three hosts, 1 + 3 = 4; each copy made in the run is gone again.
    EXPECT_EQ(s.living(s.world.fishImp()), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(s.parasiteOf(i)) << i;
        EXPECT_EQ(s.host(i)->getDiscreteTraitValue(s.world.fish()->getTrait("Health")), "S");
    }
}

TEST(ParasiteReproduction, AMismatchKillsTheCopyBeforeTheDraw)
{
    Spread s(nullptr, 1);
    // Both match parameters name the same trait, so setting "b" on the host alone is what makes
    // host and copy differ.
    SpeciesTraitPair mark(s.world.fish(), s.world.fish()->getTrait("Mark"));
    s.rule->getParameter("Match trait for host")->setValue(&mark, "species trait");
    s.rule->getParameter("Match trait for parasite")->setValue(&mark, "species trait");
    s.host(0)->setDiscreteTraitValue(s.world.fish()->getTrait("Mark"), "b");
    kelTools::sRandomState = 12345;
    s.run();
    // Even at probability 1 a copy that reaches the infection step costs a draw, as the "no such
    // locus" case below shows. A state still at 12345 therefore means that the mismatch ended the
    // copy earlier.
    EXPECT_EQ(kelTools::sRandomState, 12345) << "no locus, no infection draw";
    EXPECT_EQ(s.living(s.world.fishImp()), 2u);
    EXPECT_FALSE(s.parasiteOf(0));
}

// The copy's allele copies after one run, for a parasite of the species
// carrying the given alleles at the locus, with "Mutation probability" m.
struct MutationCase
{
    const char* name;
    // Selects the parasite species: the worm when true, the fish when false.
    bool haploid;
    const char* locus;
    const char* m;
    // A 0 as second allele belongs to the haploid case, where the second copy is neither set nor
    // compared.
    char parent1, parent2;
    char copy1, copy2;
    int draws; // U1, U2 when diploid, then the infection draw
};

// A diploid copy costs one draw for each of its two alleles and one for infection, 3 in all; a
// haploid one costs 2. The count depends neither on the mutation probability nor on there being
// another allele to pick. Only an unknown locus removes the mutation draws and leaves 1.
TEST(ParasiteReproduction, MutationPicksAmongTheOtherAllelesWithTheDrawThatDecidesIt)
{
    const MutationCase cases[] = {
        {"certain, diploid: both copies move off A", false, "L", "1", 'A', 'A', 'B', 'B', 3},
        {"certain, haploid: only the first copy", true, "L", "1", 'A', 0, 'B', 0, 2},
        {"never: alleles kept, draws still taken", false, "L", "0", 'A', 'B', 'A', 'B', 3},
        {"single allele: nothing left to pick", false, "One", "1", 'A', 'A', 'A', 'A', 3},
        {"no such locus: no mutation draws", false, "Nope", "1", 'A', 'B', 'A', 'B', 1},
    };
    for (const MutationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Spread s(nullptr, 1);
        SpeciesImp* kind = s.world.fishImp();
        // The rule from Spread was made for the fish, so the worm needs a new one with its
        // probability and getter set again. The fish parasite stays in the world but is not run.
        if (c.haploid) {
            // The worm needs "Host" for the link: without it the copy simply
            // is not linked back, which the allele check does not need.
            s.rule = s.world.make("Parasite Reproduction", s.world.worm());
            set(*s.rule, "Probability of infecting new host", "1");
            kelStringVector errors;
            s.rule->setInfoGetter("New host getter", &s.hosts, errors);
            kind = s.world.worm();
            s.parasite = s.world.add(kind, 5.0f, 5.0f);
        }
        set(*s.rule, "Locus", c.locus);
        set(*s.rule, "Mutation probability", c.m);
        // For the unknown locus "Nope" the alleles are set and read at "L", to show that they
        // reach the copy unchanged.
        const char* locusName = kind->getLocus(c.locus) ? c.locus : "L";
        s.parasite->setAllele1(kelString(locusName), c.parent1);
        if (!c.haploid)
            s.parasite->setAllele2(kelString(locusName), c.parent2);

        // Finds the state that the expected number of draws leads to, then starts the run from the
        // same seed and compares the end states. This comes after the setup, so nothing drawn
        // there can disturb the count.
        kelTools::sRandomState = 777;
        for (int i = 0; i < c.draws; ++i)
            kelTools::randomFloat();
        const int32_t expected = kelTools::sRandomState;
        kelTools::sRandomState = 777;
        EXPECT_TRUE(s.world.run(*s.rule, s.parasite));
        EXPECT_EQ(kelTools::sRandomState, expected) << "draws taken";

        SimulationSite::IndividualList* all = s.world.running()->getIndividuals(kind);
        // Only the parasite's species is counted: parent and copy for the worm, and the one host
        // as well for the fish.
        ASSERT_EQ(all->size(), c.haploid ? 2u : 3u);
        // The newest individual is expected at the end of the list; the next check makes sure that
        // it is not the parent.
        auto* copy = static_cast<IndividualImp*>(all->back());
        ASSERT_NE(copy, s.parasite);
        EXPECT_EQ(copy->getAllele1(kelString(locusName)), c.copy1);
        if (!c.haploid) {
            EXPECT_EQ(copy->getAllele2(kelString(locusName)), c.copy2);
        }
    }
}

TEST(ParasiteReproduction, GetterBindingIsCheckedAndAnUnboundRuleMakesNoCopies)
{
    World world{parasiteWorld()};
    auto rule = world.make("Parasite Reproduction");
    IndividualImp* parasite = world.addFish();
    world.addFish(2.0f, 2.0f);
    // A missing getter is no error for the run: it returns true and leaves the two fish as they
    // were.
    EXPECT_TRUE(world.run(*rule, parasite));
    EXPECT_EQ(world.count(), 2u);

    // A number getter is the wrong kind for a known name, and "Mate getter" is an unknown name.
    // Each adds its own message to the same vector, in the order of the calls.
    BehaviorDoubles::FixedNumber number("n", 1.0f);
    kelStringVector errors;
    rule->setInfoGetter("New host getter", &number, errors);
    rule->setInfoGetter("Mate getter", &number, errors);
    const kelStringVector expected = {
        "Individual getter for parasite reproduction rule was not of correct type.",
        "Unrecognized name 'Mate getter' for the info getter in a behavior rule"};
    EXPECT_EQ(errors, expected);
    const auto bindings = rule->getInfoGetterUseNames();
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].first, "New host getter");
}

} // namespace
