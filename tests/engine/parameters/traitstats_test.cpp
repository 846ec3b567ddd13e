/*
 * Checks the trait histogram and the trait summary statistics against small hand-made populations.
 * A typical test makes a statistic by id, sets species and trait through its "Trait" parameter,
 * hands it an explicit list of individuals and reads the result with valuesOf. Each creature
 * answers with one fixed value whichever trait is asked for, so the expected numbers follow from
 * the statistic alone. Traits and individuals are passed as raw pointers and must outlive the
 * reads.
 */
#include "engine/parameters/speciestraitsummaryinobjectsstat.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitsummarystat.h"
#include "engine/parameters/traithistogramstat.h"
#include "engine/population/traitkinds.h"
#include "tests/engine/parameters/stat_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace Vantor;
using namespace StatTests;

namespace {

class NumberTrait : public Trait
{
public:
    explicit NumberTrait(kelString name, GenderType expression = GENDER_NONE)
        : mName(std::move(name)), mExpression(expression)
    {
    }
    kelString getName() override { return mName; }
    VariableType getTraitType() override { return VARIABLE_QUANTITATIVE; }
    GenderType getGenderExpression() override { return mExpression; }

private:
    kelString mName;
    GenderType mExpression;
};

class StateTrait : public DiscreteTrait
{
public:
    StateTrait(kelString name, kelStringVector states) : mName(std::move(name)), mStates(std::move(states)) {}
    kelString getName() override { return mName; }
    VariableType getTraitType() override { return VARIABLE_DISCRETE; }
    GenderType getGenderExpression() override { return GENDER_NONE; }
    kelStringVector getStates() override { return mStates; }

private:
    kelString mName;
    kelStringVector mStates;
};

// An individual with one value (or state) for every trait, a gender and a place.
class Creature : public Individual
{
public:
    Creature(float value, GenderType gender = GENDER_NONE, kelString state = "",
             kelPosition at = kelPosition(0.0f, 0.0f))
        : mValue(value), mGender(gender), mState(std::move(state)), mAt(at)
    {
    }
    float getQuantTraitValue(Trait*) override { return mValue; }
    kelString getDiscreteTraitValue(Trait*) override { return mState; }
    GenderType getGender() override { return mGender; }
    kelPosition getPosition() override { return mAt; }

private:
    float mValue;
    GenderType mGender;
    kelString mState;
    kelPosition mAt;
};

// Keeps a population in two parallel lists: owned holds the lifetime, while all is the raw-pointer
// form that setIndividualsForCalculation takes. Use add() so that both keep the same creatures in
// the same order. The pointers in all dangle once the Crowd is gone.
struct Crowd
{
    void add(Creature* creature)
    {
        owned.emplace_back(creature);
        all.push_back(creature);
    }
    std::vector<std::unique_ptr<Creature>> owned;
    std::vector<Individual*> all;
};

Crowd numbers(const std::vector<float>& values)
{
    Crowd crowd;
    for (float v : values)
        crowd.add(new Creature(v));
    // Returning the Crowd may move the lists but not the heap-allocated creatures, so the
    // addresses in all stay valid for the caller.
    return crowd;
}

using TraitSpecies = EngineDoubles::ListedTraitSpecies;

void setTrait(ModelStat& stat, Species* species, Trait* trait)
{
    // Species and trait travel as one value, so a null trait clears the trait while still naming
    // the species. setValue takes an untyped pointer, so the type name must match what it points
    // to.
    const SpeciesTraitPair pair(species, trait);
    stat.getParameter("Trait")->setValue(&pair, "species trait");
}

// Exposes the in-objects narrowing, which an explicit set skips.
class InObjects : public SpeciesTraitSummaryInObjectsStat
{
public:
    using SpeciesTraitSummaryInObjectsStat::SpeciesTraitSummaryInObjectsStat;
    using SpeciesTraitSummaryInObjectsStat::filterIndividuals;
};

} // namespace

TEST(TraitHistogram, BinsQuantitativeValuesInsideTheRange)
{
    StatWorld w;
    NumberTrait size("Size");
    auto stat = makeStat("TRAIT_HISTOGRAM", &w.model);
    setTrait(*stat, w.fish, &size);
    EXPECT_EQ(stat->getSpecies(), w.fish);
    // The default range is 0 to 1 in ten bins. So 0.0 and 0.05 fall in bin 0 and 0.95 in bin 9,
    // while -0.1 lies below the minimum and 1.0 is left out because the maximum is exclusive.
    Crowd crowd = numbers({0.0f, 0.05f, 0.95f, 1.0f, -0.1f});
    stat->setIndividualsForCalculation(crowd.all);
    std::vector<float> expected(10, 0.0f);
    expected[0] = 2.0f;
    expected[9] = 1.0f;
    EXPECT_EQ(valuesOf(*stat).getFloats(), expected);

    setParameter(*stat, "Use Proportions", true, "bool");
    // Shares are taken over the three values that landed in a bin, not over all five creatures.
    const std::vector<float> shares = valuesOf(*stat).getFloats();
    ASSERT_EQ(shares.size(), 10u);
    EXPECT_NEAR(shares[0], 2.0f / 3.0f, 1e-6);
    EXPECT_NEAR(shares[9], 1.0f / 3.0f, 1e-6);

    // No trait: nothing at all.
    setTrait(*stat, w.fish, nullptr);
    EXPECT_TRUE(valuesOf(*stat).getFloats().empty());
}

TEST(TraitHistogram, AValueRoundedPastTheLastBinCountsInIt)
{
    StatWorld w;
    NumberTrait size("Size");
    auto stat = makeStat("TRAIT_HISTOGRAM", &w.model);
    setTrait(*stat, w.fish, &size);
    setParameter(*stat, "Bin minimum value", 0.5f, "float");
    setParameter(*stat, "Bin maximum value", 4.0f, "float");
    setParameter(*stat, "Number of bins", int32_t(3), "int");
    // The largest float below 4 is inside the range, yet subtracting 0.5 and dividing by the width
    // of about 1.1667 rounds to 3, one past the last bin, 2. Such a value must be counted in bin
    // 2.
    const float justBelow = std::nextafter(4.0f, 0.0f);
    // volatile makes each step be stored as a float, so that extra precision cannot hide the
    // rounding this test depends on.
    volatile float width = (4.0f - 0.5f) / 3.0f;
    volatile float index = (justBelow - 0.5f) / width;
    ASSERT_GE(int(index), 3); // the index comes out as the count
    Crowd crowd = numbers({justBelow});
    stat->setIndividualsForCalculation(crowd.all);
    EXPECT_EQ(valuesOf(*stat).getFloats(), (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

TEST(TraitHistogram, CountsStatesOfADiscreteTrait)
{
    StatWorld w;
    StateTrait colour("Colour", {"red", "green", "blue"});
    for (const char* id : {"DISCRETE_TRAIT_FREQ", "TRAIT_HISTOGRAM"}) {
        auto stat = makeStat(id, &w.model);
        EXPECT_EQ(stat->getStatIDString(), kelString("TRAIT_HISTOGRAM"));
        setTrait(*stat, w.fish, &colour);
        Crowd crowd;
        for (const char* state : {"red", "blue", "blue", "mauve"})
            crowd.add(new Creature(0.0f, GENDER_NONE, state));
        stat->setIndividualsForCalculation(crowd.all);
        // Counts follow the order of the trait's states, not of the creatures: one red, no green,
        // two blue. "mauve" is not a state of the trait and gets no bin.
        EXPECT_EQ(valuesOf(*stat).getFloats(), (std::vector<float>{1.0f, 0.0f, 2.0f})) << id;
        setParameter(*stat, "Use Proportions", true, "bool");
        // Unlike out-of-range numbers, the unlisted state still counts in the total: the divisor
        // is 4, so the shares add up to only 0.75.
        EXPECT_EQ(valuesOf(*stat).getFloats(), (std::vector<float>{0.25f, 0.0f, 0.5f})) << id;
        kelDataPacket labels;
        stat->getSuggestedDataLabels(labels);
        EXPECT_TRUE(labels.getBools().empty());
        EXPECT_TRUE(labels.getStrings().empty());
    }
}

TEST(TraitHistogram, LegacyElementWithNoBinsKeepsTheDefaults)
{
    StatWorld w;
    NumberTrait sizeTrait("Size");
    NumberTrait* size = &sizeTrait;
    auto* fish = new TraitSpecies("Eel");
    fish->traits = {size};
    ASSERT_TRUE(w.full.addSpecies(fish));
    kelStringVector errors;
    // With a bin count of 0 the other histogram settings are not taken either: the maximum of 4
    // and the proportions flag are dropped, while the species and trait names still apply.
    auto element = parseElement("<Stat><StatisticID>TRAIT_HISTOGRAM</StatisticID><SpeciesName>Eel"
                                "</SpeciesName><TraitName>Size</TraitName><BinMinimumValue>2"
                                "</BinMinimumValue><BinMaximumValue>4</BinMaximumValue>"
                                "<HistogramBinCount>0</HistogramBinCount><CalculateProportions>true"
                                "</CalculateProportions></Stat>");
    std::vector<TempLinkedParamValue> links;
    LoadContext context(&w.model, links, errors);
    std::unique_ptr<ModelStat> stat(ModelStat::loadStatistic(element.get(), context));
    ASSERT_TRUE(stat);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(static_cast<TraitHistogramStat*>(stat.get())->getTrait(), size);
    float maximum = 0.0f;
    stat->getParameter("Bin maximum value")->getValue(&maximum, "float", 4);
    EXPECT_FLOAT_EQ(maximum, 1.0f);
    bool proportions = true;
    stat->getParameter("Use Proportions")->getValue(&proportions, "bool", 4);
    EXPECT_FALSE(proportions);

    // A trait the species does not have is reported.
    auto missing = parseElement("<Stat><StatisticID>MEAN_TRAIT</StatisticID><SpeciesName>Eel"
                                "</SpeciesName><TraitName>Fins</TraitName></Stat>");
    std::unique_ptr<ModelStat> none(ModelStat::loadStatistic(missing.get(), context));
    EXPECT_EQ(errors, kelStringVector{"Trait was not found when trying to make the 'MEAN_TRAIT' statistic."});
}

TEST(TraitSummary, EachKindOverTheValues)
{
    StatWorld w;
    NumberTrait size("Size");
    // The standard deviation divides by n - 1: the eight values have mean 5 and squared distances
    // that sum to 32, hence sqrt(32 / 7). The all-negative values under MAX_TRAIT would expose a
    // maximum that starts from 0.
    const struct {
        const char* id;
        std::vector<float> values;
        float expected;
    } cases[] = {
        {"MEAN_TRAIT", {1.0f, 2.0f, 6.0f}, 3.0f},
        {"MAX_TRAIT", {-3.0f, -1.0f}, -1.0f},
        {"MIN_TRAIT", {3.0f, 1.0f, 2.0f}, 1.0f},
        {"SUM_TRAIT", {1.5f, 2.5f}, 4.0f},
        {"STD_DEV_TRAIT", {2, 4, 4, 4, 5, 5, 7, 9}, std::sqrt(32.0f / 7.0f)},
        // Fewer than two values have no spread; nobody gives 0 for every kind.
        {"STD_DEV_TRAIT", {5.0f}, 0.0f},
        {"STD_DEV_TRAIT", {}, 0.0f},
        {"MEAN_TRAIT", {}, 0.0f},
        {"MAX_TRAIT", {}, 0.0f},
        // Equal values: rounding must not make the variance negative.
        {"STD_DEV_TRAIT", {0.1f, 0.1f, 0.1f}, 0.0f},
        {"MEAN_TRAIT_IN_OBJECTS", {}, 0.0f},
    };
    for (const auto& c : cases) {
        auto stat = makeStat(c.id, &w.model);
        ASSERT_TRUE(stat) << c.id;
        EXPECT_EQ(stat->getStatIDString(), kelString(c.id));
        EXPECT_TRUE(stat->acceptsLinkType("float"));
        setTrait(*stat, w.fish, &size);
        Crowd crowd = numbers(c.values);
        stat->setIndividualsForCalculation(crowd.all);
        const float result = valuesOf(*stat).getFloat();
        EXPECT_FALSE(std::isnan(result)) << c.id;
        EXPECT_NEAR(result, c.expected, 1e-5) << c.id;
        setParameter(*stat, "Scaling factor", 2.0f, "float");
        EXPECT_NEAR(valuesOf(*stat).getFloat(), 2.0f * c.expected, 1e-5) << c.id;
    }
}

TEST(TraitSummary, OnlyTheGenderThatShowsTheTraitCounts)
{
    StatWorld w;
    NumberTrait milk("Milk", GENDER_FEMALE);
    Crowd crowd;
    crowd.add(new Creature(4.0f, GENDER_FEMALE));
    crowd.add(new Creature(100.0f, GENDER_MALE));
    crowd.add(new Creature(2.0f, GENDER_FEMALE));
    auto mean = makeStat("MEAN_TRAIT", &w.model);
    setTrait(*mean, w.fish, &milk);
    mean->setIndividualsForCalculation(crowd.all);
    EXPECT_FLOAT_EQ(valuesOf(*mean).getFloat(), 3.0f);

    auto histogram = makeStat("TRAIT_HISTOGRAM", &w.model);
    setTrait(*histogram, w.fish, &milk);
    // Two bins of 100 leave room for the male's 100 in the second one. The zero there then shows
    // that gender kept it out, not the range.
    setParameter(*histogram, "Bin maximum value", 200.0f, "float");
    setParameter(*histogram, "Number of bins", int32_t(2), "int");
    histogram->setIndividualsForCalculation(crowd.all);
    EXPECT_EQ(valuesOf(*histogram).getFloats(), (std::vector<float>{2.0f, 0.0f}));
}

TEST(TraitSummary, TheRulesConstructorTakesSiteSpeciesAndTrait)
{
    StatWorld w;
    NumberTrait size("Size");
    SpeciesTraitSummaryStat max("MAX_TRAIT", &w.model, w.b, w.frog, &size);
    EXPECT_EQ(max.getSummaryKind(), SpeciesTraitSummaryStat::kMaximum);
    EXPECT_EQ(max.getSite(), w.b);
    EXPECT_EQ(max.getSpecies(), w.frog);
    EXPECT_EQ(max.getTrait(), &size);
    // An id that names no kind falls back to the mean. The in-objects class expects its own
    // suffix, so the plain "SUM_TRAIT" below becomes a mean as well.
    SpeciesTraitSummaryStat other("NOT_A_KIND", &w.model);
    EXPECT_EQ(other.getSummaryKind(), SpeciesTraitSummaryStat::kMean);
    InObjects inObjects("SUM_TRAIT_IN_OBJECTS", &w.model);
    EXPECT_EQ(inObjects.getSummaryKind(), SpeciesTraitSummaryStat::kSum);
    InObjects plainId("SUM_TRAIT", &w.model);
    EXPECT_EQ(plainId.getSummaryKind(), SpeciesTraitSummaryStat::kMean);
}

TEST(TraitSummary, InObjectsKeepsThoseInsideTheEnvironmentsObjects)
{
    StatWorld w;
    w.addRect(w.a, "plot", 0.0f, 4.0f, 0.0f, 4.0f);
    Crowd crowd;
    // This point lies on the plot's corner and counts as inside; the next creature, one unit
    // farther in x, is outside.
    crowd.add(new Creature(1.0f, GENDER_NONE, "", kelPosition(4.0f, 4.0f)));
    crowd.add(new Creature(1.0f, GENDER_NONE, "", kelPosition(5.0f, 4.0f)));
    InObjects stat("MEAN_TRAIT_IN_OBJECTS", &w.model);
    stat.setSite(w.a);
    std::list<Individual*> in(crowd.all.begin(), crowd.all.end());
    // The output starts with a leftover entry, so an empty result proves that the filter clears
    // the list even when it has no environment to work with.
    std::list<Individual*> out{crowd.all[1]};
    stat.filterIndividuals(in, out);
    EXPECT_TRUE(out.empty()); // no environment chosen
    Environment* quadrats = &w.quadrats;
    stat.getParameter("Environment")->setValue(&quadrats, "environment");
    stat.filterIndividuals(in, out);
    EXPECT_EQ(out, std::list<Individual*>{crowd.all[0]});
}
