/*
 * Checks the rates of change that site functions add for their variables: growth, predation,
 * epidemics, allele frequencies, a compartment with gates, and functions defined in the model
 * text. Most functions are built directly on a small model; those of the last test are loaded with
 * it. The helper rates() places a function's variables at consecutive indices, so the position in
 * a value list is the variable's role in that function. Tests that involve chance set the shared
 * random state first, so their draws repeat.
 */
#include "engine/rules/site/populationsitefunctions.h"

#include "tests/engine/rules/rules_fixture.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// The value is passed by address together with its type name, so the two must agree. A failed
// assertion leaves only this helper, not the test that called it.
void setInt(ParameterOwnerImp& owner, const char* name, int value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "int");
}

// The rates a function gives at the values, its variables at 0, 1, 2 ...
std::vector<float> rates(SiteFunction& function, std::vector<float> values)
{
    // The list of values needs at least one entry per variable, or an index would point past its
    // end.
    std::vector<int> indices(size_t(function.getNumVariables()));
    std::iota(indices.begin(), indices.end(), 0);
    function.setVariableIndices(indices.data());
    // Starting from zeros, an entry the function does not touch reads as a rate of 0.
    std::vector<float> out(values.size(), 0.0f);
    function.addDerivatives(values.data(), out.data(), int(values.size()));
    return out;
}

// Each function is checked at points where the rate can be worked out by hand. Variables that are
// only read, such as the competitor or the other species, must get 0.
TEST(PopulationSiteFunctions, GrowthAndPredationRates)
{
    TextModel m(modelText(""));
    ExponentialGrowthFunction exponential("Exponential Growth", "e", &m.model, m.site());
    EXPECT_EQ(rates(exponential, {0.0f})[0], 0.0f);
    EXPECT_EQ(rates(exponential, {3.0f})[0], 3.0f);

    LogisticGrowthFunction logistic("Logistic Growth", "l", &m.model, m.site());
    setFloat(logistic, "Carrying capacity", 10.0f);
    // At capacity the growth is 0 although a competitor of 4 is present, so by default the
    // competitor has no weight.
    EXPECT_EQ(rates(logistic, {10.0f, 4.0f, 0.0f}), (std::vector<float>{0, 0, 0}));
    setFloat(logistic, "Competition coefficient", 1.0f);
    const std::vector<float> competed = rates(logistic, {5.0f, 8.0f, 0.0f});
    // With the coefficient at 1 the competitor counts in full: 5 * (10 - 5 - 8) / 10 = -1.5. The
    // third variable gets the same rate as the first.
    EXPECT_FLOAT_EQ(competed[0], 5.0f * (10.0f - 5.0f - 8.0f) / 10.0f);
    EXPECT_EQ(competed[1], 0.0f); // the competitor is read only
    EXPECT_EQ(competed[2], competed[0]);

    LV_PredatorFunction predator("Lotka-Volterra Predator", "p", &m.model, m.site());
    setFloat(predator, "Conversion factor", 0.5f);
    EXPECT_EQ(rates(predator, {2.0f, 6.0f}), (std::vector<float>{0.5f * 2 * 6 - 2, 0}));

    LV_PreyFunction prey("Lotka-Volterra Prey", "h", &m.model, m.site());
    // A capacity of 0 would mean a division by zero if the density term were used, so the plain
    // result 4 - 4 = 0 shows that it is left out.
    setFloat(prey, "Carrying capacity", 0.0f); // ignored without density dependence
    EXPECT_EQ(rates(prey, {4.0f, 1.0f}), (std::vector<float>{4 - 4, 0}));
    bool on = true;
    prey.getParameter("Use density dependence?")->setValue(&on, "bool");
    setFloat(prey, "Carrying capacity", 8.0f);
    // At half the capacity growth is halved: 4 * 0.5 = 2, less 4 lost to the predator, gives -2.
    EXPECT_FLOAT_EQ(rates(prey, {4.0f, 1.0f})[0], 4.0f * 0.5f - 4.0f);
}

// The draw is taken even with noise 0, so changing the noise does not shift the random numbers
// that later code receives. The amount of grass, 123, has no part in the expected rate; with noise
// 1 the rate lies within 7.5 to 22.5.
TEST(GrassGrowthFunction, OneDrawPerEvaluationWhateverTheNoise)
{
    TextModel m(modelText(""));
    GrassGrowthFunction grass("Grass Growth", "g", &m.model, m.site());
    setFloat(grass, "Temperature", 2.0f);
    for (float noise : {0.0f, 1.0f}) {
        setFloat(grass, "Noise", noise);
        kelTools::sRandomState = -77;
        const float u = kelTools::randomFloat();
        const float next = kelTools::randomFloat();
        // Two draws were taken above to learn their values. Going back to the same state lets the
        // function take the first, so the next one outside must be the second.
        kelTools::sRandomState = -77;
        const float rate = rates(grass, {123.0f})[0];
        EXPECT_EQ(kelTools::randomFloat(), next) << noise; // exactly one draw was taken
        EXPECT_FLOAT_EQ(rate, 15.0f * (1.0f + noise * (u - 0.5f))) << noise;
    }
}

// The roles differ per function: the compartment's own value is at index 0 for the susceptibles
// but at index 1 for the other two. Here 45 become infected and 0.5 recover, so the changes are
// -45, 44.5 and 0.5 and add up to 0.
TEST(EpidemicSiteFunctions, CompartmentsSumToZeroWithoutBirthsOrDeaths)
{
    TextModel m(modelText(""));
    SusceptibleFunction s("Susceptibles", "s", &m.model, m.site());
    InfectedFunction i("Infecteds", "i", &m.model, m.site());
    RecoveredFunction r("Recovereds", "r", &m.model, m.site());
    const float S = 900, I = 50, R = 50;
    const std::vector<float> ds = rates(s, {S, I, R, 0, 0});
    const std::vector<float> di = rates(i, {S, I, 0, 0});
    const std::vector<float> dr = rates(r, {I, R, 0, 0});
    EXPECT_FLOAT_EQ(ds[0], -0.001f * S * I);
    EXPECT_FLOAT_EQ(di[2], 0.001f * S * I);
    EXPECT_FLOAT_EQ(dr[2], 0.01f * I);
    EXPECT_NEAR(ds[0] + di[1] + dr[1], 0.0f, 1e-4);
    // With births and deaths the counters take them.
    setFloat(s, "Birth rate", 0.1f);
    setFloat(s, "Death rate", 0.2f);
    const std::vector<float> withBirths = rates(s, {S, I, R, 0, 0});
    // Births come from all 1000 individuals, 0.1 * 1000, while the deaths here are those of the
    // 900 susceptibles, 0.2 * 900.
    EXPECT_FLOAT_EQ(withBirths[3], 100.0f);
    EXPECT_FLOAT_EQ(withBirths[4], 180.0f);
}

// The rates are the next generation minus the stored values, so adding them to the state gives the
// new generation itself. The state holds the two allele frequencies, then the genotypes A1A1, A1A2
// and A2A2.
TEST(AlleleFrequencyFunction, OneGenerationAgainstTheStoredValues)
{
    TextModel m(modelText(""));
    AlleleFrequencyFunction alleles("Allele Frequencies", "a", &m.model, m.site());
    // Defaults: full migration from a source of frequency 1: every offspring A1A1.
    setInt(alleles, "Population size", 100);
    std::vector<float> state{0.2f, 0.3f, 0.1f, 0.2f, 0.2f}; // p + q = 0.5
    std::vector<float> d = rates(alleles, state);
    for (size_t k = 0; k < state.size(); ++k)
        state[k] += d[k];
    EXPECT_EQ(state, (std::vector<float>{1, 0, 1, 0, 0}));

    struct Case {
        float migration, w11;
    };
    for (const Case& c : std::vector<Case>{{0.0f, 1.0f}, {0.0f, 0.0f}}) {
        // With migration and mutation off, the new generation comes from the stored alleles alone,
        // and the result depends on fitness and the draws.
        setFloat(alleles, "Migration rate", c.migration);
        setFloat(alleles, "Mutation A1_A2", 0.0f);
        setFloat(alleles, "Mutation A2_A1", 0.0f);
        setFloat(alleles, "Fitness A1_A1", c.w11);
        kelTools::sRandomState = -5;
        state = {0.5f, 0.5f, 0.25f, 0.5f, 0.25f};
        d = rates(alleles, state);
        float genotypes = 0;
        for (size_t k = 0; k < state.size(); ++k)
            state[k] += d[k];
        genotypes = state[2] + state[3] + state[4];
        EXPECT_NEAR(state[0] + state[1], 1.0f, 1e-6);
        EXPECT_NEAR(genotypes, 1.0f, 1e-6);
        // Whatever is drawn, the allele frequency must fit the genotypes: all of A1A1 and half of
        // A1A2.
        EXPECT_NEAR(state[0], state[2] + state[3] / 2, 1e-6);
        if (c.w11 == 0.0f) {
            EXPECT_EQ(state[2], 0.0f);
            EXPECT_GT(state[3], 0.0f); // heterozygotes are still drawn
        }
    }
    // With nobody to draw there are no frequencies to compute, so the state must stay as it is
    // instead of being divided by zero.
    setInt(alleles, "Population size", 0);
    EXPECT_EQ(rates(alleles, {0.5f, 0.5f, 0.25f, 0.5f, 0.25f}),
              (std::vector<float>(5, 0.0f)));
}

// The list includes the potentials at which a gate's formula becomes 0/0, besides two ordinary
// ones. The values at index 1 and 2 are only read, so their rates stay 0.
TEST(UpdateCompartmentFunction, GatesStayFiniteWhereTheirQuotientIsZeroOverZero)
{
    TextModel m(modelText(""));
    UpdateCompartmentFunction compartment("UpdateCompartmentFunction", "u", &m.model, m.site());
    for (float v : {-29.7f, -45.7f, -60.0f, 0.0f}) {
        const std::vector<float> d = rates(compartment, {v, v, v, 0.5f, 0.5f, 0.5f});
        for (float rate : d)
            EXPECT_TRUE(std::isfinite(rate)) << v;
        EXPECT_EQ(d[1], 0.0f);
        EXPECT_EQ(d[2], 0.0f);
    }
    // The m gate's opening rate tends to 1 at −29.7: nearby values agree.
    const float at = rates(compartment, {-29.7f, 0, 0, 0.5f, 0.0f, 0.5f})[4];
    const float near = rates(compartment, {-29.69f, 0, 0, 0.5f, 0.0f, 0.5f})[4];
    EXPECT_NEAR(at, near, 1e-2);
    EXPECT_NEAR(at, 1.0f, 1e-2);
}

// The functions are found by their order in the text. The linear capped one gives its slope, 3,
// while the input is at 4, below the maximum of 5, and 0 at 6.
TEST(SiteKelFunctions, ConditionAndRolesDecideTheContribution)
{
    // Each element carries the settings for both types, and the type decides which are used. The
    // id must differ per function, because the use entry refers to its function by it.
    auto make = [](const char* name, const char* type, int id, const std::string& extra) {
        const std::string fid = "skf" + std::to_string(id);
        return std::string("<SiteFunction><FunctionName>") + name + "</FunctionName>"
               "<Function><Type>" + type + "</Type><Id>" + fid + "</Id>"
               "<Poly.Coefficients>2,1</Poly.Coefficients>"
               "<LinearCapped.Slope>3</LinearCapped.Slope>"
               "<LinearCapped.Maximum>5</LinearCapped.Maximum></Function>"
               "<UseFunction><UseName>Function</UseName><FunctionID>" + fid +
               "</FunctionID></UseFunction>" + extra + "</SiteFunction>";
    };
    const std::string conditional = siteTraitParameter("Conditional trait", "Weather");
    TextModel m(modelText(
        make("Site 0 Variable Kel Function", "poly", 1, "") +
        make("Site 1 Variable Kel Function", "linear capped", 2, "") +
        make("Site 1 Variable Kel Function", "linear capped", 3,
             conditional + parameter("True value", "Dry")) +
        make("Site 1 Variable Kel Function", "linear capped", 4,
             conditional + parameter("True value", "dry")) +
        make("Site 1 Variable Kel Function", "poly", 5, "") +
        "<SiteFunction><FunctionName>Site 2 Variable Kel Function</FunctionName></SiteFunction>"));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    const auto functions = m.site()->getAllSiteFunctions();
    ASSERT_EQ(functions.size(), 6u);
    // No role is set on the zero-input function: "x" keeps its default 1.
    EXPECT_EQ(rates(*functions[0], {0})[0], 2.0f * 1.0f + 1.0f);
    EXPECT_EQ(rates(*functions[1], {0, 4}), (std::vector<float>{3, 0}));
    EXPECT_EQ(rates(*functions[1], {0, 6}), (std::vector<float>{0, 0}));
    // The site's "Weather" is "dry": a true value differing in case stops it.
    EXPECT_EQ(rates(*functions[2], {0, 4}), (std::vector<float>{0, 0}));
    EXPECT_EQ(rates(*functions[3], {0, 4}), (std::vector<float>{3, 0}));
    // A function without the role "x1", and one without a function, give nothing.
    EXPECT_EQ(rates(*functions[4], {0, 4}), (std::vector<float>{0, 0}));
    EXPECT_EQ(rates(*functions[5], {0, 4, 4}), (std::vector<float>{0, 0, 0}));
    // The caller owns the element that is returned, so it is held in a unique_ptr. Either form of
    // the function, by reference or in full, is accepted.
    std::unique_ptr<kelXMLElement> written(functions[1]->makeXMLRepresentation());
    EXPECT_TRUE(written->getChild("UseFunction") || written->getChild("Function"));
}

} // namespace
