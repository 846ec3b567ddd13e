/*
 * Tests for four statistics: the share of individuals with a given trait text, the average chain
 * length, one trait against another, and Simpson's diversity index. The first three are fed a Herd
 * of Critters directly, so their input doesn't depend on what stands on the site. The diversity
 * index counts individuals placed on the sites of a StatWorld. Each test sets site, species and
 * parameters first and then reads the values from a data packet, where an empty packet and a
 * packet holding 0 are different results.
 */
#include "engine/parameters/speciestraitparameter.h"
#include "tests/engine/parameters/stat_world.h"

#include <gtest/gtest.h>

#include <map>

using namespace Vantor;
using namespace StatTests;

namespace {

// A trait that has only a name and a kind. Its kind lets the tests offer a statistic a trait of
// the wrong sort; its name lets a Critter tell which number is asked for.
class KindTrait : public Trait
{
public:
    KindTrait(kelString name, VariableType kind) : mName(std::move(name)), mKind(kind) {}
    kelString getName() override { return mName; }
    VariableType getTraitType() override { return mKind; }

private:
    kelString mName;
    VariableType mKind;
};

// An individual with a colour, two numbers (one per trait) and a neighbour.
class Critter : public Individual
{
public:
    explicit Critter(kelString colour = "", float x = 0.0f, float y = 0.0f)
        : colour(std::move(colour)), x(x), y(y)
    {
    }
    // The trait is not looked at: a colour comes back even for a trait that isn't discrete. A
    // result of 0 for such a trait therefore can't come from missing data here.
    kelString getDiscreteTraitValue(Trait*) override { return colour; }
    // Just the name "y" selects the second number; a trait of another name, such as "size", gets
    // x.
    float getQuantTraitValue(Trait* trait) override { return trait->getName() == "y" ? y : x; }
    // An individual without a neighbour gives an empty list, not a list holding a null pointer.
    // That is how a chain end looks to the caller.
    std::vector<Individual*> getIndividualTraitValue(Trait*) override
    {
        return next ? std::vector<Individual*>{next} : std::vector<Individual*>{};
    }

    kelString colour;
    float x;
    float y;
    // Not owned. The Herd that holds both individuals keeps the target alive.
    Individual* next = nullptr;
};

// Keeps the same individuals twice in the same order: once as owner, once as the plain pointer
// list that a statistic takes. Both lists must grow together, so individuals go in through add.
struct Herd
{
    // Takes ownership of the critter and hands the pointer back so that the caller can link it to
    // others.
    Critter* add(Critter* critter)
    {
        owned.emplace_back(critter);
        all.push_back(critter);
        return critter;
    }
    std::vector<std::unique_ptr<Critter>> owned;
    std::vector<Individual*> all;
};

void chooseTrait(ModelStat& stat, const char* name, Species* species, Trait* trait)
{
    const SpeciesTraitPair pair(species, trait);
    stat.getParameter(name)->setValue(&pair, "species trait");
}

// The site is always "A" and the species always Fish. Tests vary the trait's species against that,
// or clear the species or site afterwards.
std::unique_ptr<ModelStat> statOf(StatWorld& w, const char* id, const Herd& herd)
{
    auto stat = makeStat(id, &w.model);
    stat->setSite(w.a);
    stat->setSpecies(w.fish);
    stat->setIndividualsForCalculation(herd.all);
    return stat;
}

} // namespace

TEST(TraitDiversityStats, DiscreteTraitProportion)
{
    StatWorld w;
    KindTrait colour("colour", VARIABLE_DISCRETE);
    KindTrait size("size", VARIABLE_QUANTITATIVE);
    Herd herd;
    // 3 of the 12 are red, so the proportion is 3 / 12 = 0.25, and a scaling factor of 4 makes it
    // 1.
    for (int i = 0; i < 12; ++i)
        herd.add(new Critter(i < 3 ? "red" : "blue"));

    struct Case
    {
        const char* value;
        Species* species;
        Trait* trait;
        float factor;
        float expected;
    };
    const std::vector<Case> cases = {
        {"red", w.fish, &colour, 1.0f, 0.25f},
        {"red", w.fish, &colour, 4.0f, 1.0f},
        {"Red", w.fish, &colour, 1.0f, 0.0f}, // case matters
        {"", w.fish, &colour, 1.0f, 0.0f},
        {"red", w.frog, &colour, 1.0f, 0.0f}, // another species' trait
        {"red", w.fish, &size, 1.0f, 0.0f},   // not discrete
    };
    // A new statistic for each case keeps parameters set by one case out of the next.
    for (const Case& c : cases) {
        auto stat = statOf(w, "DISCRETE_TRAIT_PROPORTION", herd);
        setParameter(*stat, "Value", kelString(c.value), "string");
        setParameter(*stat, "Scaling factor", c.factor, "float");
        chooseTrait(*stat, "Trait", c.species, c.trait);
        const kelDataPacket packet = valuesOf(*stat);
        ASSERT_EQ(packet.getFloats().size(), 1u) << c.value;
        EXPECT_FLOAT_EQ(packet.getFloat(), c.expected) << c.value << " x" << c.factor;
    }

    // No individuals: 0; no species: no value at all.
    auto stat = statOf(w, "DISCRETE_TRAIT_PROPORTION", Herd());
    setParameter(*stat, "Value", kelString("red"), "string");
    chooseTrait(*stat, "Trait", w.fish, &colour);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 0.0f);
    // Without a species the list of values is empty, whereas an empty herd with a species still
    // yields one value, 0.
    stat->setSpecies(nullptr);
    EXPECT_TRUE(valuesOf(*stat).getFloats().empty());
}

TEST(TraitDiversityStats, AverageChainLength)
{
    StatWorld w;
    KindTrait neighbour("neighbour", VARIABLE_INDIVIDUAL);
    KindTrait size("size", VARIABLE_QUANTITATIVE);
    // Chains of 4, 3, 2 and 1: each individual points at the one before it
    // in its chain; the first of each chain ends it.
    Herd chains;
    // This makes 4 + 3 + 2 + 1 = 10 individuals and 4 chain ends, hence the expected 10 / 4 = 2.5.
    // With a scaling factor of 2 the factor enters twice: 2.5 x 2 x 2 = 10.
    for (int length : {4, 3, 2, 1}) {
        // Reset for each chain, so its first individual points at nobody and the chains stay
        // apart.
        Critter* before = nullptr;
        for (int i = 0; i < length; ++i) {
            Critter* critter = chains.add(new Critter());
            critter->next = before;
            before = critter;
        }
    }
    // A ring: everybody has a neighbour, so there is no chain end.
    Herd ring;
    for (int i = 0; i < 3; ++i)
        ring.add(new Critter());
    // Links are made in a second loop because number 0 points at number 1, which must exist by
    // then. The modulo closes the ring: 0 to 1, 1 to 2, 2 to 0.
    for (int i = 0; i < 3; ++i)
        ring.owned[size_t(i)]->next = ring.owned[size_t((i + 1) % 3)].get();

    struct Case
    {
        const char* what;
        const Herd* herd;
        Species* species;
        Trait* trait;
        float factor;
        float expected;
    };
    const Herd nobody;
    const std::vector<Case> cases = {
        {"four chains", &chains, w.fish, &neighbour, 1.0f, 2.5f},
        {"factor counts twice", &chains, w.fish, &neighbour, 2.0f, 10.0f},
        {"no chain end", &ring, w.fish, &neighbour, 1.0f, 0.0f},
        {"no individuals", &nobody, w.fish, &neighbour, 1.0f, 0.0f},
        {"another species' trait", &chains, w.frog, &neighbour, 1.0f, 0.0f},
        {"not an individual trait", &chains, w.fish, &size, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto stat = statOf(w, "AVG_CHAIN_LENGTH", *c.herd);
        setParameter(*stat, "Scaling factor", c.factor, "float");
        chooseTrait(*stat, "Neighbor trait", c.species, c.trait);
        const kelDataPacket packet = valuesOf(*stat);
        ASSERT_EQ(packet.getFloats().size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(packet.getFloat(), c.expected) << c.what;
    }

    auto stat = statOf(w, "AVG_CHAIN_LENGTH", chains);
    stat->setSpecies(nullptr);
    EXPECT_TRUE(valuesOf(*stat).getFloats().empty());
}

TEST(TraitDiversityStats, TraitAgainstTrait)
{
    StatWorld w;
    KindTrait x("x", VARIABLE_QUANTITATIVE);
    KindTrait y("y", VARIABLE_QUANTITATIVE);
    KindTrait colour("colour", VARIABLE_DISCRETE);
    Herd herd;
    // Each y is ten times its x, so the lists show that values stay paired by individual and that
    // the two traits aren't swapped.
    herd.add(new Critter("", 1.0f, 10.0f));
    herd.add(new Critter("", 2.0f, 20.0f));
    herd.add(new Critter("", 3.0f, 30.0f));

    auto stat = statOf(w, "TRAIT_VS_TRAIT", herd);
    EXPECT_EQ(stat->getStatResultType(), SRT_KEYED_FLOAT_VECTORS);
    chooseTrait(*stat, "Trait for x", w.fish, &x);
    chooseTrait(*stat, "Trait for y", w.fish, &y);
    setParameter(*stat, "Scaling factor", 5.0f, "float"); // not applied
    kelDataPacket packet = valuesOf(*stat);
    EXPECT_EQ(packet.getFloats("x"), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(packet.getFloats("y"), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    // The values are stored just under the keys "x" and "y"; the list without a key stays empty.
    EXPECT_TRUE(packet.getFloats().empty());

    // A trait of the wrong kind or species, or no site: two empty lists.
    chooseTrait(*stat, "Trait for y", w.fish, &colour);
    packet = valuesOf(*stat);
    // The trait for x is still valid, yet its list is emptied too, so the two lists never differ
    // in length.
    EXPECT_TRUE(packet.getFloats("x").empty());
    EXPECT_TRUE(packet.getFloats("y").empty());
    chooseTrait(*stat, "Trait for y", w.frog, &y);
    EXPECT_TRUE(valuesOf(*stat).getFloats("y").empty());
    // The valid trait is put back so that the missing site alone accounts for the empty lists that
    // follow.
    chooseTrait(*stat, "Trait for y", w.fish, &y);
    stat->setSite(nullptr);
    packet = valuesOf(*stat);
    EXPECT_TRUE(packet.getFloats("x").empty());
    EXPECT_TRUE(packet.getFloats("y").empty());

    kelDataPacket labels;
    stat->getSuggestedDataLabels(labels);
    EXPECT_EQ(labels.getBools(), (std::vector<bool>{true, true}));
}

TEST(TraitDiversityStats, SimpsonsDiversityIndex)
{
    struct Case
    {
        std::vector<int> counts;
        float expected;
    };
    // The index is 1 divided by the sum of the squared shares. For 30 and 10 the shares are 0.75
    // and 0.25, the sum is 0.5625 + 0.0625 = 0.625, and the index is 1.6. Four equal species give
    // 4, a single one gives 1, and with no individuals the result is 0 instead of a division by
    // zero.
    const std::vector<Case> cases = {
        {{10, 10, 10, 10}, 4.0f},
        {{30, 10}, 1.6f},
        {{40, 0}, 1.0f},
        {{0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        // Species are added to the world, so each case needs its own; otherwise the names would be
        // added again in the next case.
        StatWorld w;
        const char* const kNames[] = {"S0", "S1", "S2", "S3"};
        std::vector<Species*> listed;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            auto* species = new EngineDoubles::TestSpecies(kNames[i]);
            w.full.addSpecies(species);
            listed.push_back(species);
        }
        // StatWorld's constructor has already made this call with just Fish and Frog present. It
        // is repeated once the new species are in and before individuals of them are placed.
        w.full.createSimulationData(true);
        for (size_t i = 0; i < c.counts.size(); ++i)
            w.addMany(w.a, static_cast<SpeciesImp*>(listed[i]), c.counts[i]);
        auto stat = makeStat("SIMPSONS_DIVERSITY_INDEX", &w.model);
        stat->setSite(w.a);
        setParameter(*stat, "Species for diversity index", listed, "species vector");
        setParameter(*stat, "Scaling factor", 2.0f, "float");
        const kelDataPacket packet = valuesOf(*stat);
        ASSERT_EQ(packet.getFloats().size(), 1u);
        EXPECT_FLOAT_EQ(packet.getFloat(), 2.0f * c.expected);
    }
}

TEST(TraitDiversityStats, DiversityCountsTheWholeSiteOrEverySite)
{
    StatWorld w;
    // The counts tell the scopes apart: site A alone would give 1, site B alone 2, and both
    // together about 1.47.
    w.addMany(w.a, w.fish, 30);
    w.addMany(w.b, w.frog, 10);
    w.addMany(w.b, w.fish, 10);
    auto stat = makeStat("SIMPSONS_DIVERSITY_INDEX", &w.model);
    // An empty list: no value.
    EXPECT_TRUE(valuesOf(*stat).getFloats().empty());
    setParameter(*stat, "Species for diversity index", std::vector<Species*>{w.fish, w.frog},
                 "species vector");
    // Every site: 40 fish and 10 frogs; 1 / (0.64 + 0.04).
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 1.0f / 0.68f);
    // Only site A, which holds fish only; the explicit set and the
    // sub-rectangle change nothing.
    stat->setSite(w.a);
    // One individual in the explicit set against 30 fish on the site. As the index is 1 for one
    // species whatever its count, the absence of frogs is what this result shows.
    Herd few;
    few.add(new Critter());
    stat->setIndividualsForCalculation(few.all);
    setParameter(*stat, "Use subrect?", true, "bool");
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 1.0f);
}

TEST(TraitDiversityStats, Description)
{
    StatWorld w;
    const std::map<kelString, kelStringVector> own = {
        {"DISCRETE_TRAIT_PROPORTION", {"Value", "Trait"}},
        {"AVG_CHAIN_LENGTH", {"Neighbor trait"}},
        {"TRAIT_VS_TRAIT", {"Trait for x", "Trait for y"}},
        {"SIMPSONS_DIVERSITY_INDEX", {"Species for diversity index"}},
    };
    for (const auto& entry : own) {
        auto stat = makeStat(entry.first, &w.model);
        ASSERT_TRUE(stat) << entry.first.constData();
        EXPECT_EQ(stat->getStatIDString(), entry.first);
        const std::vector<kelValue*> parameters = stat->getParameters();
        // Ten shared parameters come first, so a statistic's own ones start at index 10, in the
        // order listed above. Adding a shared parameter shifts them and means changing the 10
        // here.
        ASSERT_EQ(parameters.size(), 10 + entry.second.size());
        for (size_t i = 0; i < entry.second.size(); ++i)
            EXPECT_EQ(parameters[10 + i]->getName(), entry.second[i]);
        // The trait against trait statistic yields two keyed lists, not a single number, and so
        // can't be linked as a "float".
        EXPECT_EQ(stat->acceptsLinkType("float"), entry.first != "TRAIT_VS_TRAIT");
    }
    // The older form is read only by the proportion and the scatter plot.
    auto element = parseElement("<Stat><SiteName>A</SiteName><SpeciesName>Fish</SpeciesName></Stat>");
    for (const char* id : {"DISCRETE_TRAIT_PROPORTION", "AVG_CHAIN_LENGTH", "TRAIT_VS_TRAIT",
                           "SIMPSONS_DIVERSITY_INDEX"}) {
        auto stat = makeStat(id, &w.model);
        kelStringVector errors;
        stat->loadLegacyParameters(element.get(), errors);
        const bool reads = kelString(id) == "DISCRETE_TRAIT_PROPORTION" || kelString(id) == "TRAIT_VS_TRAIT";
        EXPECT_EQ(stat->getSite(), reads ? static_cast<ModelSite*>(w.a) : nullptr) << id;
        EXPECT_EQ(stat->getSpecies(), reads ? static_cast<Species*>(w.fish) : nullptr) << id;
    }
}
