/*
 * Checks what the statistics on environment states report: area, headcount, density, averaged
 * density and biomass density. The calculation tests use an EnvWorld, whose stat() binds a
 * statistic to the site, the fish and one environment; painted rows and hand-placed walkers then
 * fix the expected number. States, individuals and time step have to be set before the value is
 * read. EnvWorld makes a layer only on request, and the cases about a missing layer depend on
 * that. Loading from older elements is tested apart, on a bare model that only lists environments.
 */
#include "engine/parameters/averagepopdensityindiscreteenvstat.h"
#include "engine/parameters/speciestraitparameter.h"
#include "tests/engine/parameters/env_stat_world.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace EnvStatTests;

namespace {

// These are positions in the state list of EnvWorld's coverEnv: sand, grass, water. setRows paints
// by index while the statistics select by name, so reordering that list without changing these
// would paint one state and measure another. Index 0 is also what cover() fills a new layer with,
// so unpainted rows are sand.
const short kSand = 0;
const short kGrass = 1;
const short kWater = 2;

// The name is fixed and only the type varies, so when two of these behave differently in a
// statistic, the type is the reason and not the name.
class SizeTrait : public Trait
{
public:
    explicit SizeTrait(VariableType kind) : mKind(kind) {}
    kelString getName() override { return "Size"; }
    VariableType getTraitType() override { return mKind; }

private:
    VariableType mKind;
};

// 12 individuals: 6 in row 0 (grass) and 6 in row 5 (sand).
Walkers twelveOnGrassAndSand()
{
    // The offsets of 0.5 put each walker in the middle of a cell of size 1, away from any cell
    // border, where rounding could decide the row.
    Walkers walkers;
    for (int i = 0; i < 6; ++i) {
        walkers.add(0.5f + float(i), 0.5f);
        walkers.add(0.5f + float(i), 5.5f);
    }
    // Returning by value keeps the pointers in "all" valid, because the walkers themselves live on
    // the heap and only their owning vector moves.
    return walkers;
}

// The statistic of that id read from an older element (no "Parameter" children).
std::unique_ptr<ModelStat> loadOld(const char* id, const kelString& children, VisibleModel* model,
                                   kelStringVector& errors)
{
    // The statistic gets no site and no species here, only what the element supplies. The links
    // and the context are local, so a caller sees the outcome just through the returned statistic
    // and the messages in errors.
    auto stat = makeStat(id, model);
    auto element = parseElement("<Stat><StatisticID>" + kelString(id) + "</StatisticID>" +
                                children + "</Stat>");
    std::vector<TempLinkedParamValue> links;
    LoadContext context(model, links, errors);
    stat->loadParameters(element.get(), context);
    return stat;
}

float floatOf(ModelStat& stat)
{
    return valuesOf(stat).getFloat();
}

} // namespace

// The area statistic names its states parameter differently from the other four, so the table
// carries the name per id. Renaming a parameter breaks setStates, which looks it up by that text.
TEST(DiscreteEnvStats, FactoryIdsAndWhatTheyReport)
{
    EnvWorld w;
    const struct {
        const char* id;
        kelStatResultType type;
        const char* statesName;
    } cases[] = {
        {"DISCRETE_ENV_AREA", SRT_FLOAT, "Environment states for placement"},
        {"POP_SIZE_IN_DISCRETE_ENV", SRT_INT, "Environment states"},
        {"POP_DENSITY_IN_DISCRETE_ENV", SRT_FLOAT, "Environment states"},
        {"AVG_POP_DENSITY_IN_DISCRETE_ENV", SRT_MOVING_AVERAGE, "Environment states"},
        {"BIOMASS_DENSITY", SRT_FLOAT, "Environment states"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto stat = makeStat(c.id, &w.model);
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->getStatIDString(), kelString(c.id));
        EXPECT_EQ(stat->getStatResultType(), c.type);
        EXPECT_TRUE(stat->acceptsLinkType("float"));
        EXPECT_TRUE(stat->getParameter("Environment"));
        EXPECT_TRUE(stat->getParameter(c.statesName));
    }
    // A new averaging statistic starts with a window of 10 time steps. The average test sets its
    // own "Time" and so does not depend on this default.
    auto average = makeStat("AVG_POP_DENSITY_IN_DISCRETE_ENV", &w.model);
    int32_t time = 0;
    ASSERT_TRUE(average->getParameter("Time")->getValue(&time, "int", 0));
    EXPECT_EQ(time, 10);
    EXPECT_TRUE(makeStat("BIOMASS_DENSITY", &w.model)->getParameter("Scaling trait"));
}

TEST(DiscreteEnvStats, AreaSumsTheStatesAreas)
{
    EnvWorld w;
    // Cells of 2 x 2: grass 30 cells, water 10 cells.
    MeasuredGridLayer* cover = w.cover(10, 10, 2.0f);
    // Grass covers 3 rows of 10 cells at 2 x 2 each, which is 120, and water one row, which is 40.
    // Together they make the 160 expected below. The area comes from the layer's cells, not from
    // the 10 x 10 landscape, which is smaller than this.
    cover->setRows(0, 3, kGrass);
    cover->setRows(3, 4, kWater);
    auto stat = w.stat("DISCRETE_ENV_AREA", &w.coverEnv);
    setStates(*stat, "Environment states for placement", {"grass", "water"});
    EXPECT_FLOAT_EQ(floatOf(*stat), 160.0f);

    setParameter(*stat, "Scaling factor", 0.5f, "float");
    EXPECT_FLOAT_EQ(floatOf(*stat), 80.0f);

    // A site without a layer for the environment: 0, nothing raised.
    auto missing = w.stat("DISCRETE_ENV_AREA", &w.quadrats);
    // The quadrats environment gets its layer from quadratLayer(), which this test must not call,
    // or the lookup would no longer come back empty.
    setStates(*missing, "Environment states for placement", {"grass"});
    EXPECT_FLOAT_EQ(floatOf(*missing), 0.0f);
}

TEST(DiscreteEnvStats, DensityAndSizeCountThoseStandingInTheStates)
{
    EnvWorld w;
    w.cover()->setRows(0, 3, kGrass);
    Walkers walkers = twelveOnGrassAndSand();
    auto density = w.stat("POP_DENSITY_IN_DISCRETE_ENV", &w.coverEnv);
    auto size = w.stat("POP_SIZE_IN_DISCRETE_ENV", &w.coverEnv);
    // Both statistics get the same states and individuals, so their results can differ only by the
    // division by area and the scaling.
    for (ModelStat* stat : {density.get(), size.get()}) {
        setStates(*stat, "Environment states", {"grass"});
        stat->setIndividualsForCalculation(walkers.all);
    }
    // Six walkers stand on grass of area 3 x 10, and 6 / 30 is 0.2. The six in row 5 stand on sand
    // and are left out of both results.
    EXPECT_FLOAT_EQ(floatOf(*density), 0.2f);
    EXPECT_EQ(valuesOf(*size).getInt(), 6);

    // The size ignores the scaling factor; the density does not.
    setParameter(*density, "Scaling factor", 2.0f, "float");
    setParameter(*size, "Scaling factor", 2.0f, "float");
    EXPECT_FLOAT_EQ(floatOf(*density), 0.4f);
    EXPECT_EQ(valuesOf(*size).getInt(), 6);

    // No states: no area, density 0 rather than a division by 0.
    setStates(*density, "Environment states", {});
    setStates(*size, "Environment states", {});
    EXPECT_FLOAT_EQ(floatOf(*density), 0.0f);
    EXPECT_EQ(valuesOf(*size).getInt(), 0);
}

TEST(DiscreteEnvStats, DensityEdgesOfTheLayerLookup)
{
    // Outlives the world that keeps a layer for it.
    EngineDoubles::TestEnvironment heat{"Heat", VARIABLE_QUANTITATIVE, LAYER_GRID};
    EnvWorld w;
    Walkers walkers = twelveOnGrassAndSand();
    // A quantitative grid layer is no discrete one: everybody over the
    // landscape (12 / 100).
    w.running()->createGridEnvLayer(1.0f, &heat, 10, 10);
    auto density = w.stat("POP_DENSITY_IN_DISCRETE_ENV", &heat);
    auto size = w.stat("POP_SIZE_IN_DISCRETE_ENV", &heat);
    for (ModelStat* stat : {density.get(), size.get()}) {
        // The states are set on purpose although they cannot apply: "grass" must not filter anyone
        // out when the layer is not discrete.
        setStates(*stat, "Environment states", {"grass"});
        stat->setIndividualsForCalculation(walkers.all);
    }
    EXPECT_FLOAT_EQ(floatOf(*density), 0.12f);
    EXPECT_EQ(valuesOf(*size).getInt(), 12);

    // No layer at all, no environment, no site: 0 and no exception.
    auto noLayer = w.stat("POP_DENSITY_IN_DISCRETE_ENV", &w.coverEnv);
    // Passing nullptr makes stat() set "Environment" to null. The statistic before it has an
    // environment but no layer, since cover() is not called in this world.
    auto noEnvironment = w.stat("POP_SIZE_IN_DISCRETE_ENV", nullptr);
    // makeStat is used directly because w.stat() would bind the site, which has to stay unset
    // here.
    auto noSite = makeStat("POP_DENSITY_IN_DISCRETE_ENV", &w.model);
    for (ModelStat* stat : {noLayer.get(), noEnvironment.get(), noSite.get()})
        stat->setIndividualsForCalculation(walkers.all);
    EXPECT_FLOAT_EQ(floatOf(*noLayer), 0.0f);
    EXPECT_EQ(valuesOf(*noEnvironment).getInt(), 0);
    EXPECT_FLOAT_EQ(floatOf(*noSite), 0.0f);
}

TEST(DiscreteEnvStats, AverageDensityKeepsAWindowOfOnePerTimeStep)
{
    EnvWorld w;
    // Grass is row 0: an area of 10, so n individuals there give n / 10.
    w.cover()->setRows(0, 1, kGrass);
    Walkers walkers;
    auto stat = w.stat("AVG_POP_DENSITY_IN_DISCRETE_ENV", &w.coverEnv);
    setStates(*stat, "Environment states", {"grass"});
    setParameter(*stat, "Time", int32_t(3), "int");
    // The cast gives access to windowSize(), which shows how many densities are held; the mean
    // alone cannot always tell.
    auto* average = static_cast<AveragePopDensityInDiscreteEnvStat*>(stat.get());

    // Densities 0.1, 0.2, 0.3, 0.4 over four steps: the mean of the last three.
    std::vector<float> seen;
    for (uint32_t t = 1; t <= 4; ++t) {
        // Each step adds one walker to row 0, so step t has t walkers on grass and a density of t
        // / 10. The set is handed over again after each addition so that the newcomer is counted.
        walkers.add(0.5f + float(t), 0.5f);
        stat->setIndividualsForCalculation(walkers.all);
        // The clock moves before the reading, since the window takes one density per time step and
        // a second reading in the same step leaves it as it was.
        w.running()->setTimestep(t);
        seen.push_back(floatOf(*stat));
        // Asking again in the same step adds nothing to the window.
        EXPECT_FLOAT_EQ(floatOf(*stat), seen.back());
    }
    // The last three densities give (0.2 + 0.3 + 0.4) / 3 = 0.3. Had the first one stayed in the
    // window, the mean would be 0.25.
    EXPECT_FLOAT_EQ(seen[3], 0.3f);
    EXPECT_FLOAT_EQ(seen[0], 0.1f);
    // A window that is not yet full is divided by what it holds, not by "Time": (0.1 + 0.2) / 2 =
    // 0.15 at the second step.
    EXPECT_FLOAT_EQ(seen[1], 0.15f);
    EXPECT_EQ(average->windowSize(), 3u);

    // "Time" 1: the last density alone.
    setParameter(*stat, "Time", int32_t(1), "int");
    // Four walkers still stand on grass, so the new density is 0.4. Shortening "Time" from 3 to 1
    // drops the surplus older entries at this reading.
    w.running()->setTimestep(5);
    EXPECT_FLOAT_EQ(floatOf(*stat), 0.4f);
    EXPECT_EQ(average->windowSize(), 1u);

    // The scaling factor counts in each density and again on the mean.
    setParameter(*stat, "Scaling factor", 2.0f, "float");
    w.running()->setTimestep(6);
    // The density is 0.4 x 2 = 0.8, the mean of that single entry is 0.8 as well, and scaling
    // again gives 1.6.
    EXPECT_FLOAT_EQ(floatOf(*stat), 1.6f);

    // A step back empties the window first.
    setParameter(*stat, "Time", int32_t(3), "int");
    w.running()->setTimestep(2);
    EXPECT_FLOAT_EQ(floatOf(*stat), 1.6f);
    // The size is the real proof of the reset. An entry kept from step 6 would equal the new one,
    // so the mean would be 1.6 either way.
    EXPECT_EQ(average->windowSize(), 1u);
    stat->clearStoredData();
    EXPECT_EQ(average->windowSize(), 0u);
}

TEST(DiscreteEnvStats, BiomassDensityWeighsByAQuantitativeTraitOfTheSpecies)
{
    EnvWorld w;
    w.cover()->setRows(0, 3, kGrass);
    Walkers walkers;
    // The third argument is the value a walker returns for every trait it is asked about, so the
    // trait object passed in a case decides whether the value is used, not what it is.
    walkers.add(0.5f, 0.5f, 2.0f);  // grass
    walkers.add(1.5f, 0.5f, 4.0f);  // grass
    walkers.add(1.5f, 5.5f, 10.0f); // sand
    SizeTrait size(VARIABLE_QUANTITATIVE);
    SizeTrait colour(VARIABLE_DISCRETE);
    // The two walkers on grass weigh 2 + 4 = 6, giving 6 / 30. Where the trait cannot be used,
    // each walker weighs the scaling factor instead, giving 2 / 30.
    const struct {
        const char* what;
        // The trait counts only if its owner is the statistic's own species, which w.stat() sets
        // to the fish. With the frog as owner the result falls back to counting individuals.
        Species* owner;
        Trait* trait;
        // With a trait, the factor applies to each weight and again to the density: 2 x 2 x 6 / 30
        // = 0.8.
        float scaling;
        // Without a discrete environment all three walkers count over the whole landscape: (2 + 4
        // + 10) / 100 with the trait, 3 / 100 without. The headcount statistic differs here, as it
        // returns 0 when it has no environment.
        Environment* environment;
        kelStringVector states;
        float expected;
    } cases[] = {
        // Over grass (area 30).
        {"no trait: s per individual", nullptr, nullptr, 1.0f, &w.coverEnv, {"grass"}, 2.0f / 30.0f},
        {"the species' trait", w.fish, &size, 1.0f, &w.coverEnv, {"grass"}, 6.0f / 30.0f},
        {"a trait of another species", w.frog, &size, 1.0f, &w.coverEnv, {"grass"}, 2.0f / 30.0f},
        {"a discrete trait", w.fish, &colour, 1.0f, &w.coverEnv, {"grass"}, 2.0f / 30.0f},
        {"s twice", w.fish, &size, 2.0f, &w.coverEnv, {"grass"}, 4.0f * 6.0f / 30.0f},
        {"no states", w.fish, &size, 1.0f, &w.coverEnv, {}, 0.0f},
        // A quantitative environment: states ignored, over the landscape (100).
        {"quantitative environment", w.fish, &size, 1.0f, &w.patches, {"grass"}, 16.0f / 100.0f},
        {"no environment", nullptr, nullptr, 1.0f, nullptr, {"grass"}, 3.0f / 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stat = w.stat("BIOMASS_DENSITY", c.environment);
        const SpeciesTraitPair pair(c.owner, c.trait);
        stat->getParameter("Scaling trait")->setValue(&pair, "species trait");
        setParameter(*stat, "Scaling factor", c.scaling, "float");
        setStates(*stat, "Environment states", c.states);
        stat->setIndividualsForCalculation(walkers.all);
        const kelDataPacket values = valuesOf(*stat);
        ASSERT_EQ(values.getFloats().size(), 1u);
        EXPECT_NEAR(values.getFloat(), c.expected, 1e-6);
    }

    // No species: nothing at all.
    auto stat = w.stat("BIOMASS_DENSITY", &w.coverEnv);
    // w.stat() has already set the fish, so it must be cleared afterwards. The result is then an
    // empty list, unlike the "no states" case, which yields one value of 0.
    stat->setSpecies(nullptr);
    stat->setIndividualsForCalculation(walkers.all);
    EXPECT_TRUE(valuesOf(*stat).getFloats().empty());
}

TEST(DiscreteEnvStats, LegacyElementsNameTheEnvironmentAndItsStates)
{
    EngineDoubles::TestModel model;
    EngineDoubles::TestEnvironment cover{"Cover", VARIABLE_DISCRETE, LAYER_GRID};
    EngineDoubles::TestEnvironment heat{"Heat", VARIABLE_QUANTITATIVE, LAYER_GRID};
    // Environments are looked up by name among these two, which is what makes "Fog" below an
    // unknown one.
    model.environments = {&cover, &heat};
    const struct {
        const char* id;
        const char* statesName;
    } kinds[] = {
        {"DISCRETE_ENV_AREA", "Environment states for placement"},
        {"POP_SIZE_IN_DISCRETE_ENV", "Environment states"},
        {"POP_DENSITY_IN_DISCRETE_ENV", "Environment states"},
        {"AVG_POP_DENSITY_IN_DISCRETE_ENV", "Environment states"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.id);
        {
            // Each block has its own list, so a message from one case cannot be counted in the
            // next.
            kelStringVector errors;
            auto stat = loadOld(kind.id,
                                "<Environment>Cover</Environment><EnvironmentState>grass"
                                "</EnvironmentState><EnvironmentState>water</EnvironmentState>",
                                &model, errors);
            EXPECT_TRUE(errors.empty());
            Environment* environment = nullptr;
            stat->getParameter("Environment")->getValue(&environment, "environment", 0);
            EXPECT_EQ(environment, &cover);
            kelStringVector states;
            stat->getParameter(kind.statesName)->getValue(&states, "string vector", 0);
            // Repeated state elements are all kept, in the order they were written.
            EXPECT_EQ(states, (kelStringVector{"grass", "water"}));
        }
        {
            kelStringVector errors;
            auto stat = loadOld(kind.id,
                                "<Environment>Heat</Environment><EnvironmentState>grass"
                                "</EnvironmentState>",
                                &model, errors);
            EXPECT_EQ(errors, kelStringVector{"Environment for statistic should be discrete"});
            // Starting from a non-null pointer, and from a non-empty list below, shows that the
            // null and the empty list really come from the parameters. A refused environment takes
            // its states with it.
            Environment* environment = &cover;
            stat->getParameter("Environment")->getValue(&environment, "environment", 0);
            EXPECT_EQ(environment, nullptr);
            kelStringVector states{"x"};
            stat->getParameter(kind.statesName)->getValue(&states, "string vector", 0);
            EXPECT_TRUE(states.empty());
        }
        {
            kelStringVector errors;
            loadOld(kind.id, "<Environment>Fog</Environment>", &model, errors);
            ASSERT_EQ(errors.size(), 1u);
            // Only the missing name is required in the message, so its wording may change without
            // breaking this.
            EXPECT_GE(errors[0].indexOf("Fog"), 0);
        }
    }

    // The biomass statistic reads nothing from the older form.
    kelStringVector errors;
    auto stat = loadOld("BIOMASS_DENSITY", "<Environment>Cover</Environment>", &model, errors);
    EXPECT_TRUE(errors.empty());
    // The preset pointer again makes the null meaningful. "Cover" exists in the model, so it stays
    // unset because the element is not read, not because the lookup failed.
    Environment* environment = &cover;
    stat->getParameter("Environment")->getValue(&environment, "environment", 0);
    EXPECT_EQ(environment, nullptr);
}
