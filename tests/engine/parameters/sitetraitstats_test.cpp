/*
 * Tests four statistics on one trait of a site: its current value, its current state, and a moving
 * sum and average of the value over recent time steps. The doubles replace the running simulation,
 * so a test sets value, state and time step directly on pond.running and then asks the statistic.
 * The moving statistics keep one entry per time step, which is why the tests change the step and
 * the value separately and repeat requests within a step. The last test loads a statistic from XML
 * with named child elements instead of parameters.
 */
#include "engine/parameters/accumulatesitetraitstat.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/sitetraitstat.h"
#include "tests/engine/parameters/stat_world.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace StatTests;

namespace {

// A running site whose every trait has one value and one state.
class ValueSite : public SimulationSite
{
public:
    // Ignores which trait is asked for, so a test that must know the right trait was chosen has to
    // look at getTrait instead.
    float getQuantTraitValue(Trait*) override { return value; }
    kelString getDiscreteTraitValue(Trait*) override { return state; }
    uint32_t getTimestep() override { return timestep; }
    float value = 0.0f;
    kelString state;
    uint32_t timestep = 0;
};

class Pond : public EngineDoubles::TestModelSite
{
public:
    Pond() : TestModelSite("Pond", kelRect()) {}
    // Hands out the member itself, so changes a test makes to running are seen at the next
    // request.
    SimulationSite* getSimulationSite() override { return &running; }
    ValueSite running;
};

// A model without run-time data that keeps the owners registered with it.
class SiteModel : public EngineDoubles::TestModel
{
public:
    VisibleSimulationData* getVisibleSimulationData() override { return nullptr; }
    // Only records the pointer and takes no ownership; the loading test reads the list to see that
    // the statistic was registered.
    void registerParameterOwner(ParameterOwnerImp* owner) override { owners.push_back(owner); }
    std::vector<ParameterOwnerImp*> owners;
};

struct SiteWorld
{
    // Ties the parts together by pointers to members of this same object. A copy would still point
    // at the original's pond and depth, so keep one SiteWorld in place for each test.
    SiteWorld()
    {
        pond.traits = {&depth};
        model.sites = {&pond};
    }
    std::unique_ptr<ModelStat> stat(const char* id)
    {
        auto made = makeStat(id, &model);
        // Site and trait are set as one value. Setting the pair also gives the statistic its site,
        // so no setSite call is needed.
        const SiteTraitPair pair(&pond, &depth);
        made->getParameter("Trait")->setValue(&pair, "site trait");
        return made;
    }
    EngineDoubles::TestTrait depth{"Depth", TRAIT_INIT_DEFAULT_VALUE};
    Pond pond;
    SiteModel model;
};

} // namespace

TEST(SiteTraitStats, FactoryIdsAndResultTypes)
{
    SiteWorld w;
    const struct {
        const char* id;
        kelStatResultType type;
        bool linksAsFloat;
    } cases[] = {{"QUANT_SITE_TRAIT", SRT_FLOAT, true},
                 {"DISCRETE_SITE_TRAIT", SRT_STRING, false},
                 {"ACCUMULATE_SITE_TRAIT", SRT_MOVING_SUM, true},
                 {"AVERAGE_SITE_TRAIT", SRT_MOVING_AVERAGE, true}};
    for (const auto& c : cases) {
        auto stat = w.stat(c.id);
        EXPECT_EQ(stat->getStatIDString(), kelString(c.id));
        EXPECT_EQ(stat->getStatResultType(), c.type) << c.id;
        EXPECT_EQ(stat->acceptsLinkType("float"), c.linksAsFloat) << c.id;
        // The trait's site is the statistic's site.
        EXPECT_EQ(stat->getSite(), &w.pond) << c.id;
    }
}

TEST(SiteTraitStats, CurrentValueAndState)
{
    SiteWorld w;
    w.pond.running.value = 2.5f;
    w.pond.running.state = "wet";
    auto quant = w.stat("QUANT_SITE_TRAIT");
    setParameter(*quant, "Scaling factor", 4.0f, "float");
    // 2.5 x 4: the scaling factor is applied to the value read from the site.
    EXPECT_FLOAT_EQ(valuesOf(*quant).getFloat(), 10.0f);
    auto discrete = w.stat("DISCRETE_SITE_TRAIT");
    EXPECT_EQ(valuesOf(*discrete).getStrings(), kelStringVector{"wet"});

    // No site: nothing to read.
    quant->setSite(nullptr);
    EXPECT_FLOAT_EQ(valuesOf(*quant).getFloat(), 0.0f);
    discrete->setSite(nullptr);
    EXPECT_TRUE(valuesOf(*discrete).getStrings().empty());

    // A model that cannot tell its time step counts as step 0; no exception.
    EngineDoubles::TestModel bare;
    auto unrun = makeStat("QUANT_SITE_TRAIT", &bare);
    EXPECT_NO_THROW(valuesOf(*unrun));
}

// The value equals the step number, so the window can be read off the results. With a window of 3,
// step 2 gives 1 + 2 = 3 and the mean 1.5, divided by the two entries held and not by 3; step 4
// gives 2 + 3 + 4 = 9 and the mean 3. With a window of 1 both follow the current value.
TEST(SiteTraitStats, MovingSumAndAverageOverTheWindow)
{
    const struct {
        const char* id;
        int32_t window;
        std::vector<float> expected;
    } cases[] = {
        {"ACCUMULATE_SITE_TRAIT", 3, {1.0f, 3.0f, 6.0f, 9.0f}},
        {"AVERAGE_SITE_TRAIT", 3, {1.0f, 1.5f, 2.0f, 3.0f}},
        {"ACCUMULATE_SITE_TRAIT", 1, {1.0f, 2.0f, 3.0f, 4.0f}},
        {"AVERAGE_SITE_TRAIT", 1, {1.0f, 2.0f, 3.0f, 4.0f}},
    };
    for (const auto& c : cases) {
        SiteWorld w;
        auto stat = w.stat(c.id);
        setParameter(*stat, "Time", c.window, "int");
        for (uint32_t t = 1; t <= 4; ++t) {
            // The step must move along with the value, because a request within the same step adds
            // no entry.
            w.pond.running.timestep = t;
            w.pond.running.value = float(t);
            EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), c.expected[t - 1]) << c.id << " step " << t;
        }
    }
}

TEST(SiteTraitStats, RequestsWithinOneStepTakeOneStepOfMemory)
{
    SiteWorld w;
    auto stat = w.stat("ACCUMULATE_SITE_TRAIT");
    setParameter(*stat, "Time", int32_t(3), "int");
    w.pond.running.timestep = 1;
    w.pond.running.value = 5.0f;
    // Three requests in one step still give 5 and not 15.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 5.0f);
    // Re-configured within the step: that step's value is read again, not added.
    w.pond.running.value = 7.0f;
    setParameter(*stat, "Scaling factor", 1.0f, "float");
    // The 7 takes the place of the 5 in that step's entry; adding it would give 12.
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 7.0f);
    EXPECT_EQ(static_cast<AccumulateSiteTraitStat*>(stat.get())->getRecentCount(), 1u);

    w.pond.running.timestep = 2;
    // The value is still 7, so two entries of 7 are summed.
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 14.0f);

    // A reset starts a new list.
    stat->reset();
    // Still step 2. With the old entries gone the sum is this value alone.
    w.pond.running.value = 1.0f;
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 1.0f);
    // So does a time step that goes back.
    w.pond.running.timestep = 3;
    // Adds an entry for step 3, so that going back to step 0 has two entries to drop. The sum
    // after it is 1 again, and one entry is held.
    valuesOf(*stat);
    w.pond.running.timestep = 0;
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 1.0f);
    EXPECT_EQ(static_cast<AccumulateSiteTraitStat*>(stat.get())->getRecentCount(), 1u);
}

TEST(SiteTraitStats, LegacyChildren)
{
    SiteWorld w;
    kelStringVector errors;
    std::vector<TempLinkedParamValue> links;
    auto element = parseElement("<Stat><StatisticID>AVERAGE_SITE_TRAIT</StatisticID><SiteName>Pond"
                                "</SiteName><TraitName>Depth</TraitName><Number>4</Number></Stat>");
    // One context and one error list serve both loads. The list is empty after the first, so the
    // message checked at the end comes from the second alone.
    LoadContext context(&w.model, links, errors);
    std::unique_ptr<ModelStat> stat(ModelStat::loadStatistic(element.get(), context));
    ASSERT_TRUE(stat);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(stat->getSite(), &w.pond);
    EXPECT_EQ(w.model.owners, std::vector<ParameterOwnerImp*>{stat.get()});
    EXPECT_EQ(static_cast<SiteTraitStatBase*>(stat.get())->getTrait(), &w.depth);
    int32_t window = 0;
    stat->getParameter("Time")->getValue(&window, "int", 4);
    // The Number child has become the Time parameter, just as SiteName and TraitName together have
    // become the trait.
    EXPECT_EQ(window, 4);

    auto noSite = parseElement("<Stat><StatisticID>QUANT_SITE_TRAIT</StatisticID><TraitName>Depth"
                               "</TraitName></Stat>");
    std::unique_ptr<ModelStat> orphan(ModelStat::loadStatistic(noSite.get(), context));
    // A trait that cannot be found does not stop the load: the statistic is still made, without a
    // site, and the failure is only reported.
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->getSite(), nullptr);
    EXPECT_EQ(errors,
              kelStringVector{"Trait was not found when trying to make the 'QUANT_SITE_TRAIT' statistic."});
}
