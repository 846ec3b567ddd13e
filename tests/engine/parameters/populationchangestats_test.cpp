/*
 * Checks the statistics made under LAMBDA and GROWTH_RATE: the ratio of a site's population size
 * to the size one step earlier, and the logarithm of that ratio, each optionally averaged over a
 * window of recent rates. The tests mostly set a size, move the time step on and then read the
 * value, in that order, because the statistic compares sizes once per step and remembers the last
 * one. Further readings of the same statistic need higher step numbers, unless a new run is
 * wanted.
 */
#include "engine/parameters/intparameter.h"
#include "engine/parameters/populationchangestat.h"
#include "tests/engine/parameters/stat_world.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor;
using namespace StatTests;

namespace {

// The number of fish at site A.
size_t fishAt(StatWorld& w)
{
    // A species without a list at the site counts as zero fish.
    SimulationSite::IndividualList* list = StatWorld::running(w.a)->getIndividuals(w.fish);
    return list ? list->size() : 0;
}

// Brings the fish at site A to n, adding or killing as needed.
void resize(StatWorld& w, size_t n)
{
    SimulationSiteImp* site = StatWorld::running(w.a);
    // The count is taken afresh on each pass, and x cycles through 1 to 8: the ninth fish lands at
    // x = 1 again.
    while (fishAt(w) < n)
        w.add(w.a, w.fish, 1.0f + float(fishAt(w) % 8), 1.0f);
    // This ends only because killIndividual takes the fish off the list that fishAt counts.
    while (fishAt(w) > n)
        site->killIndividual(static_cast<IndividualImp*>(site->getIndividuals(w.fish)->front()));
    site->deleteDeadIndividuals();
}

// With the default window of 0 the statistic reports the latest rate alone; a window of K reports
// the mean of up to K rates.
std::unique_ptr<ModelStat> changeStat(StatWorld& w, const char* id, int window = 0)
{
    auto stat = makeStat(id, &w.model);
    stat->setSite(w.a);
    stat->setSpecies(w.fish);
    setParameter(*stat, PopulationChangeStat::kNumberOfValues, int32_t(window), "int");
    return stat;
}

// The values of the statistic after each of the sizes, one time step each.
std::vector<float> overSizes(StatWorld& w, ModelStat& stat, const std::vector<size_t>& sizes,
                             uint32_t firstStep = 1)
{
    std::vector<float> values;
    // Steps run on from firstStep, so a run can continue across calls: two sizes from step 10 use
    // steps 10 and 11, and the next call starts at 12.
    uint32_t t = firstStep;
    for (size_t n : sizes) {
        resize(w, n);
        w.setTimestep(t++);
        values.push_back(valuesOf(stat).getFloat());
    }
    return values;
}

// One run: expected[i] is the value read after sizes[i], so both lists need the same length. The
// first value is 0, as there is no earlier size.
struct ChangeCase
{
    const char* id;
    int window;
    std::vector<size_t> sizes;
    std::vector<float> expected;
};

} // namespace

TEST(PopulationChangeStats, RatesOverSuccessiveSteps)
{
    // The sizes 100, 150, 75 give the rates 1.5 and 0.5, so a window of 2 ends at 1.0. Growth
    // averages the logarithms instead: (0.405 - 0.693) / 2 = -0.144, not log(1.0) = 0.
    const std::vector<ChangeCase> cases = {
        {"LAMBDA", 0, {100, 150, 75}, {0.0f, 1.5f, 0.5f}},
        {"GROWTH_RATE", 0, {100, 150, 75}, {0.0f, std::log(1.5f), std::log(0.5f)}},
        {"LAMBDA", 2, {100, 150, 75}, {0.0f, 1.5f, 1.0f}},
        {"GROWTH_RATE", 2, {100, 150, 75},
         {0.0f, std::log(1.5f), (std::log(1.5f) + std::log(0.5f)) / 2.0f}},
        // Dying out: no minus infinity, and the step after it has nothing to
        // compare with, so the window (of 1.0 and 0) keeps its two values.
        {"LAMBDA", 0, {50, 0, 0}, {0.0f, 0.0f, 0.0f}},
        {"GROWTH_RATE", 0, {50, 0, 0}, {0.0f, 0.0f, 0.0f}},
        {"LAMBDA", 3, {50, 50, 0, 0}, {0.0f, 1.0f, 0.5f, 0.5f}},
    };
    for (const ChangeCase& c : cases) {
        // A new world and statistic for each case, so that no fish, previous size or window
        // carries over.
        StatWorld w;
        auto stat = changeStat(w, c.id, c.window);
        const std::vector<float> values = overSizes(w, *stat, c.sizes);
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-5f) << c.id << " K=" << c.window << " step " << i;
    }
}

TEST(PopulationChangeStats, ScalingFactorMultipliesTheValue)
{
    StatWorld w;
    auto stat = changeStat(w, "LAMBDA");
    setParameter(*stat, "Scaling factor", 3.0f, "float");
    // 20 / 10 = 2, times 3 gives 6.
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {10, 20}).back(), 6.0f);
}

TEST(PopulationChangeStats, WithoutASiteTheSizeIsZero)
{
    StatWorld w;
    for (const char* id : {"LAMBDA", "GROWTH_RATE"}) {
        auto stat = changeStat(w, id);
        // overSizes still changes the fish at site A, but the statistic has no site to count at.
        stat->setSite(nullptr);
        for (float value : overSizes(w, *stat, {10, 20, 30}))
            EXPECT_FLOAT_EQ(value, 0.0f) << id;
    }
    // A window keeps what it held: after 10 -> 20 at the site, the site goes.
    auto stat = changeStat(w, "LAMBDA", 4);
    // Stores the rate 2 at step 11; the calls below must go on with steps 12 and 13.
    overSizes(w, *stat, {10, 20}, 10);
    stat->setSite(nullptr);
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {20}, 12).back(), 1.0f); // (2 + 0) / 2
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {20}, 13).back(), 1.0f); // P = 0: nothing added
}

TEST(PopulationChangeStats, ShrinkingTheWindowKeepsTheNewestRate)
{
    StatWorld w;
    auto stat = changeStat(w, "LAMBDA", 5);
    // Rates 2, 0.5, 2, 0.5, 3 in the window.
    overSizes(w, *stat, {10, 20, 10, 20, 10, 30});
    EXPECT_EQ(static_cast<PopulationChangeStat*>(stat.get())->getWindowSize(), 5u);
    // The next value shows which rates survive: with the oldest two, 2 and 0.5, it would be (0.5 +
    // 0.5) / 2 = 0.5.
    setParameter(*stat, PopulationChangeStat::kNumberOfValues, int32_t(2), "int");
    // 30 -> 15: 0.5 joins the newest stored rate, 3.
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {15}, 7).back(), 1.75f);
}

TEST(PopulationChangeStats, AdvanceOncePerTimeStep)
{
    for (const char* id : {"LAMBDA", "GROWTH_RATE"}) {
        StatWorld w;
        auto stat = changeStat(w, id, 2);
        const float first = overSizes(w, *stat, {10, 20}).back();
        // Asked again in the same step, and after a changed setting in that
        // step: the same answer, not a comparison of the size with itself.
        EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), first) << id;
        setParameter(*stat, "Scaling factor", 1.0f, "float");
        // One stored rate has the same mean in a window of 2 or 3, so the answer may not move. A
        // second comparison would bring in 20 / 20 = 1, or its logarithm 0.
        setParameter(*stat, PopulationChangeStat::kNumberOfValues, int32_t(3), "int");
        EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), first) << id;
        EXPECT_EQ(static_cast<PopulationChangeStat*>(stat.get())->getPreviousSize(), 20) << id;
    }
}

TEST(PopulationChangeStats, ResetAndGoingBackForgetThePreviousSize)
{
    StatWorld w;
    auto stat = changeStat(w, "LAMBDA", 3);
    overSizes(w, *stat, {10, 20, 40}, 5);
    stat->reset();
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {80}, 8).back(), 0.0f);
    // With the old rates still in the window this would be (2 + 2 + 0.5) / 3 = 1.5.
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {40}, 9).back(), 0.5f); // the window was emptied too
    // A time step that goes back starts a new run.
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {20}, 1).back(), 0.0f);
    // 30 / 20 alone; a leftover 0.5 would pull the mean down to 1.0.
    EXPECT_FLOAT_EQ(overSizes(w, *stat, {30}, 2).back(), 1.5f);
}

TEST(PopulationChangeStats, FollowASeededRun)
{
    StatWorld w;
    auto lambda = changeStat(w, "LAMBDA");
    auto growth = changeStat(w, "GROWTH_RATE");
    auto smoothed = changeStat(w, "LAMBDA", 3);
    // A fixed state makes the draws, and so the sizes, the same on each run.
    kelTools::sRandomState = -17;
    size_t previous = 0;
    std::vector<float> rates;
    for (uint32_t t = 1; t <= 30; ++t) {
        // Each fish dies with chance 0.3; the survivors have binomial young.
        const size_t now = fishAt(w);
        const int deaths = kelTools::randomBinomial(int(now), 0.3f);
        // Births are drawn from the survivors only: with 40 fish and 12 deaths, from 28. The
        // expected size changes by 0.7 * 1.45 = 1.015 per step.
        const int births = kelTools::randomBinomial(int(now) - deaths, 0.45f);
        // The site is empty at step 1, where both draws give 0, so the run is started with 40
        // fish.
        resize(w, t == 1 ? 40 : now - size_t(deaths) + size_t(births));
        w.setTimestep(t);
        const size_t n = fishAt(w);
        const float expected = previous != 0 ? float(n) / float(previous) : 0.0f;
        EXPECT_FLOAT_EQ(valuesOf(*lambda).getFloat(), expected) << "step " << t;
        const float logExpected = expected != 0.0f ? std::log(expected) : 0.0f;
        EXPECT_NEAR(valuesOf(*growth).getFloat(), logExpected, 1e-5f) << "step " << t;
        // A rate of 0 from dying out is stored, but a step with no earlier fish adds nothing.
        if (previous != 0)
            rates.push_back(expected);
        // At most one rate is added per step, so dropping one is enough to keep the newest three.
        if (rates.size() > 3)
            rates.erase(rates.begin());
        // Without rates the loop does not run, so nothing is divided by zero and the mean stays 0.
        float mean = 0.0f;
        for (float r : rates)
            mean += r / float(rates.size());
        EXPECT_NEAR(valuesOf(*smoothed).getFloat(), mean, 1e-5f) << "step " << t;
        previous = n;
    }
}

TEST(PopulationChangeStats, Description)
{
    StatWorld w;
    for (const char* id : {"LAMBDA", "GROWTH_RATE"}) {
        auto stat = makeStat(id, &w.model);
        ASSERT_TRUE(stat) << id;
        EXPECT_EQ(stat->getStatIDString(), kelString(id));
        EXPECT_EQ(stat->getStatResultType(), SRT_FLOAT);
        EXPECT_TRUE(stat->acceptsLinkType("float")) << id;
        auto* window = dynamic_cast<IntParameter*>(stat->getParameter(PopulationChangeStat::kNumberOfValues));
        ASSERT_TRUE(window) << id;
        EXPECT_EQ(window->getInt(), 0);
        // 40000 lies above the parameter's upper limit and is cut to 32767 instead of being
        // refused.
        int32_t tooMany = 40000;
        window->setValue(&tooMany, "int");
        EXPECT_EQ(window->getInt(), 32767);
    }
}
