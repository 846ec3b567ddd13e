/*
 * Checks site functions, which add rates of change to site traits, at three levels. The factory is
 * asked for functions by name; single functions get a vector of values and their raw rates are
 * compared; and whole models are loaded from text and stepped, so that an integrator drives the
 * functions. For the middle level, ratesSitefunction numbers a function's variables from 0, so a
 * test can pass values in variable order. The last tests check that functions sharing a trait add
 * up and that recorded flows do not depend on the integrator.
 */
#include "engine/rules/site/flowsitefunctions.h"
#include "engine/rules/site/sitefunction.h"

#include "tests/engine/rules/rules_fixture.h"
#include "tests/support/alert_capture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace Vantor;
using namespace RulesFixture;

std::string siteFunction(const char* name, const std::string& content)
{
    return std::string("<SiteFunction><FunctionName>") + name + "</FunctionName>" + content +
           "</SiteFunction>";
}

// Level loses the flow, Other receives it and Dead records it, so a flow f shows up as -f, +f and
// +f.
std::string flowVariables()
{
    return siteTraitParameter("Source site trait", "Level") +
           siteTraitParameter("Destination site trait", "Other") +
           siteTraitParameter("Flow site trait", "Dead");
}

// The rates a function gives at the values, its variables at 0, 1, 2 ...
std::vector<float> ratesSitefunction(SiteFunction& function, std::vector<float> values)
{
    // Variable i is read from values[i] and its rate goes to out[i], so values needs at least
    // getNumVariables() entries.
    std::vector<int> indices(size_t(function.getNumVariables()));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = int(i);
    function.setVariableIndices(indices.data());
    // Has to start at zero, because addDerivatives adds to what is already there.
    std::vector<float> out(values.size(), 0.0f);
    function.addDerivatives(values.data(), out.data(), int(values.size()));
    return out;
}

TEST(SiteFunctionFactory, NamesMatchExactly)
{
    TextModel m(modelText(""));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    // Created after the model has loaded, so the alert count below belongs to the factory calls
    // alone.
    AlertCapture alerts;
    std::unique_ptr<SiteFunction> pool(
        SiteFunction::makeSiteFunction("Nutrient Pool", "p", &m.model, m.site()));
    ASSERT_TRUE(pool);
    EXPECT_EQ(typeid(*pool), typeid(NutrientPoolFunction));
    EXPECT_EQ(pool->getNumVariables(), 1);
    // A difference in case is a miss: the factory returns null and raises one alert.
    EXPECT_EQ(SiteFunction::makeSiteFunction("Nutrient pool", "p", &m.model, m.site()), nullptr);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "MODEL ERROR");
    EXPECT_EQ(alerts.alerts[0].second, "Function 'Nutrient pool' for site 'A' is not a known rule.");
    // The number of kinds and the place of one of them are fixed here, so adding or moving a kind
    // affects these checks.
    EXPECT_EQ(SiteFunction::siteFunctionKinds().names().size(), 26u);
    EXPECT_EQ(SiteFunction::siteFunctionKinds().names()[18], "Global Carbon Cycle");
}

TEST(FlowSiteFunctions, RatesAtTheirEdgeCases)
{
    TextModel m(modelText(""));
    VariableDecayThresholdFunction decay("Variable Decay with Threshold", "d", &m.model, m.site());
    setFloat(decay, "Maximum decay rate", 2.0f);
    setFloat(decay, "Threshold store", 4.0f);
    // At the threshold of 4 the full rate applies: 2 * 4 = 8. With a store of 2 the expected flow
    // is 2, which fits a rate scaled by 2 / 4: 2 * 0.5 * 2. The first variable loses what the
    // other two gain.
    EXPECT_EQ(ratesSitefunction(decay, {4.0f, 0.0f, 0.0f}), (std::vector<float>{-8.0f, 8.0f, 8.0f}));
    EXPECT_EQ(ratesSitefunction(decay, {2.0f, 0.0f, 0.0f}), (std::vector<float>{-2.0f, 2.0f, 2.0f}));

    TwoStoreLogisticFlowFunction logistic("Two Store Logistic Flow", "l", &m.model, m.site());
    // An empty source must give a plain 0. A NaN from dividing by the empty store would fail this
    // comparison.
    EXPECT_EQ(ratesSitefunction(logistic, {0.0f, 0.5f, 0.0f})[0], 0.0f);

    SoilNutrientLeachFunction leach("Soil Nutrient Leach", "s", &m.model, m.site());
    setSpecies(leach, "Vegetation species", m.fish());
    // No individual of the vegetation species: the bare rate 0.02.
    EXPECT_FLOAT_EQ(ratesSitefunction(leach, {10.0f, 0.0f, 0.0f})[2], 0.2f);

    CarbonCycleFunction carbon("Global Carbon Cycle", "c", &m.model, m.site());
    // The last two values, 3 and 5, enter the atmosphere's rate as they are, next to 2 from the
    // other fluxes, which makes 10. Their own rates stay 0, so the function leaves these inputs
    // unchanged.
    const std::vector<float> r = ratesSitefunction(carbon, {1, 1, 1, 1, 1, 3, 5});
    EXPECT_FLOAT_EQ(r[CarbonCycleFunction::kAtmosphere], 2.0f + 3.0f + 5.0f);
    EXPECT_EQ(r[CarbonCycleFunction::kFossilUse], 0.0f);
    EXPECT_EQ(r[CarbonCycleFunction::kLandUse], 0.0f);

    MultiNutrientUptakeStoichiometryFunction multi("Multi Nutrient Uptake Stoichiometry", "m",
                                                   &m.model, m.site());
    setSpecies(multi, "Species", m.fish());
    m.addFish(2);
    // All ratios 0: two independent uptakes of c / (c + 1), nutrient 3 ignored.
    const std::vector<float> u = ratesSitefunction(multi, {1, 3, 5, 0, 0, 0});
    EXPECT_FLOAT_EQ(u[3], 0.5f);
    EXPECT_FLOAT_EQ(u[4], 0.75f);
    EXPECT_EQ(u[2], 0.0f);
    EXPECT_EQ(u[5], 0.0f);
    // The uptakes above are those of one fish, while the nutrient pays for both: 2 * 1 / (1 + 1) =
    // 1.
    EXPECT_FLOAT_EQ(u[0], -1.0f);
}

// Both functions act in the same step, so Level goes from 10 to 10 - (1 + 2) = 7, and the two
// other traits each gain 3.
TEST(SiteFunctions, TwoFunctionsOnOneTraitAddUp)
{
    TextModel m(modelText(
        siteFunction("Constant Change", parameter("Constant", "1") + flowVariables()) +
            siteFunction("Constant Change", parameter("Constant", "2") + flowVariables()),
        "", "DiscreteTime"));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.set("Level", 10.0f);
    m.model.doStep();
    EXPECT_EQ(m.value("Level"), 7.0f);
    EXPECT_EQ(m.value("Other"), 3.0f);
    EXPECT_EQ(m.value("Dead"), 3.0f);
}

// The carbon cycle's flow traits after three steps under the integrator.
std::vector<float> carbonFlows(const char* integrator)
{
    const std::string function = siteFunction(
        "Global Carbon Cycle",
        parameter("Atm to SO rate exponent", "0.5") + parameter("Terr to Soils rate", "0.1") +
            siteTraitParameter("Atm to SO flow trait", "Dead") +
            siteTraitParameter("Photosynthesis flow trait", "Other") +
            siteTraitParameter("Atmospheric carbon trait", "Level") +
            siteTraitParameter("Surface ocean carbon trait", "Ocean") +
            siteTraitParameter("Terrestrial carbon trait", "Land"));
    // A failed load is checked with EXPECT_TRUE here, because ASSERT_TRUE returns without a value
    // and cannot be used in a function that has to return one.
    TextModel m(modelText(siteTrait("Ocean", 1) + siteTrait("Land", 1) + function, "", integrator));
    EXPECT_TRUE(m.loaded) << joined(m.errors);
    m.set("Level", 1.0f);
    m.model.doStep();
    // One step's flows are those of the state it started from: all fluxes 1.
    EXPECT_FLOAT_EQ(m.value("Dead"), 1.0f) << integrator;
    EXPECT_FLOAT_EQ(m.value("Other"), 1.0f) << integrator;
    // From here on the stores have moved away from their first values, so the later flows are no
    // longer whole numbers and the caller compares them with a tolerance.
    m.model.doStep();
    m.model.doStep();
    return {m.value("Dead"), m.value("Other")};
}

// The Cash-Karp method evaluates the derivatives six times a step. If a flow were added at each
// evaluation, three steps with a flux near 1 would give about 18 instead of about 3, and the total
// would change with the method. The flow must be counted once a step.
TEST(SiteFunctions, CarbonFlowTotalsDoNotDependOnTheIntegrator)
{
    const std::vector<float> rungeKutta = carbonFlows("RungaKutta");
    const std::vector<float> cashKarp = carbonFlows("CashKarp");
    EXPECT_NEAR(rungeKutta[0], cashKarp[0], 1e-3f);
    EXPECT_NEAR(rungeKutta[1], cashKarp[1], 1e-3f);
    // Three steps, each adding one flux: far below what adding at every
    // evaluation of the derivatives would give.
    EXPECT_LT(rungeKutta[0], 4.0f);
    EXPECT_GT(rungeKutta[0], 2.0f);
}

} // namespace
