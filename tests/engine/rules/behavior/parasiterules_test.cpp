/*
 * Checks what one run of the "Infect With Parasite" rule does to a host, and when the parasite it
 * creates survives. Infection holds a pond and a rule already bound to the pond's traits; its
 * tests change single parameters, add a host and call doRules on it directly. A surviving parasite
 * shows in the population count, in the links between the two individuals and in the host's
 * "Health". Host and parasite are both fish, so one count covers them.
 */
#include "engine/rules/behavior/parasiterules.h"

#include "tests/engine/rules/behavior/otherrules_fixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

// Fish host fish parasites here: one species plays both parts.
struct Infection
{
    Pond pond;
    // The initializer calls pond.make, so pond has to stay declared above this member.
    std::unique_ptr<BehaviorRule> rule = pond.make("Infect With Parasite");

    // The match traits are left unset, and in that state a new parasite is not tested against its
    // host and lives.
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
    // "Color" has the states red and blue, "Wing" has 1, 2, 3, 4 and up. With no text in common
    // the two can never match, whatever states host and parasite hold.
    setTrait(*e.rule, "Match trait for host", e.pond.fish(), e.pond.trait("Color"));
    setTrait(*e.rule, "Match trait for parasite", e.pond.fish(), e.pond.trait("Wing"));
    IndividualImp* host = e.pond.addOne();
    EXPECT_TRUE(e.rule->doRules(host, e.pond.running()));
    EXPECT_EQ(e.count(), 1u) << "the parasite died";
    EXPECT_TRUE(host->getIndividualTraitValue(e.pond.trait("Friends")).empty());
    EXPECT_EQ(host->getDiscreteTraitValue(e.pond.trait("Health")), "Susceptible");
}

// One rule, its match traits changed between runs: a new parasite carries
// the defaults ("1" on "Stub", "red" on "Color"), and lives only where its
// state reads the host's.
TEST(InfectWithParasite, HostAndParasiteMatchByTheTextOfTheirStates)
{
    // The host's match trait, then the parasite's.
    using MatchTraits = std::pair<const char*, const char*>;
    const MatchTraits wingAndStub{"Wing", "Stub"};
    const MatchTraits colors{"Color", "Color"};
    // A parasite starts with "1" on "Stub", so a host with "2" fails although "Stub" has that
    // state too, and "up" is no state of "Stub" at all. The last run returns to the first pair,
    // which catches a rule that holds on to "Color".
    const std::tuple<MatchTraits, const char*, bool> runs[] = {
        {wingAndStub, "1", true},  {wingAndStub, "2", false}, {wingAndStub, "up", false},
        {colors, "blue", false},   {colors, "red", true},     {wingAndStub, "1", true},
    };
    Infection e;
    for (const auto& [traits, hostState, matches] : runs) {
        Trait* onHost = e.pond.trait(traits.first);
        setTrait(*e.rule, "Match trait for host", e.pond.fish(), onHost);
        setTrait(*e.rule, "Match trait for parasite", e.pond.fish(), e.pond.trait(traits.second));
        IndividualImp* host = e.pond.addOne();
        // Were the state refused, the host would keep its default and the run would test a
        // different pairing from the one listed.
        ASSERT_TRUE(host->setDiscreteTraitValue(onHost, hostState));
        // Hosts and parasites of earlier passes stay in the pond, so only the growth counts,
        // measured after the new host was added.
        const size_t before = e.count();
        e.rule->doRules(host, e.pond.running());
        EXPECT_EQ(e.count(), before + (matches ? 1 : 0)) << traits.first << " " << hostState;
        EXPECT_EQ(host->getDiscreteTraitValue(e.pond.trait("Health")),
                  matches ? "Infected" : "Susceptible")
            << traits.first << " " << hostState;
    }
}

// Each host infected takes the status the rule holds at its run; a status
// that is no state leaves the host as it was.
TEST(InfectWithParasite, TheHostTakesTheStatusNamedAtEachRun)
{
    // "Sick" is not among the states of "Health", so that host remains "Susceptible". "Recovered"
    // after it shows that a refused status does not hinder the next run.
    const std::pair<const char*, const char*> runs[] = {
        {"Infected", "Infected"}, {"Carrier", "Carrier"}, {"Sick", "Susceptible"},
        {"Recovered", "Recovered"}};
    Infection e;
    for (const auto& r : runs) {
        setText(*e.rule, "Infected status", r.first);
        // A fresh host each time, so the state read below cannot be left over from an earlier
        // infection.
        IndividualImp* host = e.pond.addOne();
        e.rule->doRules(host, e.pond.running());
        EXPECT_EQ(host->getDiscreteTraitValue(e.pond.trait("Health")), r.second) << r.first;
    }
}

TEST(InfectWithParasite, WithoutAParasiteSpeciesNothingHappens)
{
    // Infection would set the parasite species in its constructor, so this test takes a plain
    // pond. The run still returns true, and the count of 1 is the host itself.
    Pond pond;
    auto rule = pond.make("Infect With Parasite");
    EXPECT_TRUE(rule->doRules(pond.addOne(), pond.running()));
    EXPECT_EQ(pond.count(), 1u);
}

} // namespace
