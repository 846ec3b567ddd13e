/*
 * Checks site rules for temperature, albedo, water potential and heat against closed formulas.
 * Each test builds a RuleModel from XML text for traits and rules, sets input traits, runs doRule
 * and reads the output trait. Inputs given as parameters are fixed when the model is loaded, so
 * tables of such cases build a new model per case, while trait inputs can change between runs. The
 * temperature estimate also keeps state between steps, which resetRule clears.
 */
#include "engine/rules/site/climatesiterules.h"

#include "tests/engine/rules/site/site_rule_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace SiteRuleTests;

TEST(BlackbodySiteRule, EarthLikeInputsGiveAbout255)
{
    struct Case {
        std::string parameters;
        float low, high;
    };
    const std::vector<Case> cases{
        {"", 0.0f, 0.0f}, // absorption 0 by default
        {parameter("Solar output", "1") + parameter("Planetary albedo", "0.3") +
             parameter("Atmospheric absorption", "1"),
         254.0f, 256.0f},
        // The albedo and absorption traits take the place of the parameters.
        {parameter("Solar output", "1") + siteTraitParameter("Albedo site trait", "Albedo") +
             siteTraitParameter("Absorption site trait", "Absorption"),
         254.0f, 256.0f},
    };
    for (const Case& c : cases) {
        RuleModel m(traits({"T", "Albedo", "Absorption"}) +
                    siteRule("Black Body Temperature",
                             siteTraitParameter("Temperature site trait", "T") + c.parameters));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        // The start value of -1 shows that the 0 expected in the first case was really written by
        // the rule.
        m.set("T", -1);
        // These traits are set in every case but bound only in the third, so the first case still
        // has absorption 0.
        m.set("Albedo", 0.3f);
        m.set("Absorption", 1);
        m.rule()->doRule(0);
        EXPECT_GE(m.value("T"), c.low) << c.parameters;
        EXPECT_LE(m.value("T"), c.high) << c.parameters;
    }
}

TEST(AlbedoSiteRule, IceCoveredIceFreeAndBetween)
{
    struct Case {
        float temperature, albedo;
    };
    // At 250 the site already counts as ice-covered. 265 is halfway between 250 and 280, so the
    // albedo is halfway too: 0.7 - 0.4 * 15 / 30 = 0.5.
    for (const Case& c : std::vector<Case>{{240, 0.7f}, {250, 0.7f}, {290, 0.3f}, {265, 0.5f}}) {
        RuleModel m(siteRule("Albedo From Temperature",
                             siteTraitParameter("Albedo site trait", "Level") +
                                 parameter("Temperature", std::to_string(c.temperature)) +
                                 parameter("Ice-covered temperature", "250") +
                                 parameter("Ice-covered albedo", "0.7") +
                                 parameter("Ice-free temperature", "280") +
                                 parameter("Ice-free albedo", "0.3")));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.rule()->doRule(0);
        EXPECT_NEAR(m.value("Level"), c.albedo, 1e-6) << c.temperature;
    }
}

TEST(Calculate1VarFunctionSiteRule, WritesTheBoundFunctionOfTheInput)
{
    const std::string traitsText =
        siteTraitParameter("Input trait", "Level") + siteTraitParameter("Output trait", "Other");
    // Two rules with the same traits are loaded, and only the first has a function bound. Rules
    // are then picked by their position in the text.
    RuleModel m(siteRule("Calculate 1 Var Function",
                         "<Function><Type>poly</Type><Id>c1vf</Id>"
                         "<Poly.Coefficients>1,2,3</Poly.Coefficients></Function>" +
                             traitsText +
                             "<UseFunction><UseName>Function</UseName><FunctionID>c1vf"
                             "</FunctionID></UseFunction>") +
                siteRule("Calculate 1 Var Function", traitsText));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.set("Level", 2);
    m.rule(0)->doRule(0);
    // Coefficients run from the highest power down: 1 * 4 + 2 * 2 + 3 = 11. Read the other way
    // round they would give 17.
    EXPECT_EQ(m.value("Other"), 11.0f);
    // A marker that the polynomial's earlier result can't be mistaken for.
    m.set("Other", -1);
    m.rule(1)->doRule(0); // no function bound: nothing is written
    EXPECT_EQ(m.value("Other"), -1.0f);
}

TEST(CalculateWaterPotentialsSiteRule, SoilTypesSegmentsAndDryAir)
{
    struct Case {
        const char* soil;
        float moisture, osmolarity, humidity;
        int segments;
        float soilPsi;
    };
    // Rows one and six show the effect of osmolarity on pure water: 0.4 lowers the soil value from
    // 0 to -1. The last row has humidity 0, the edge case for the atmosphere's value.
    const std::vector<Case> cases{
        {"Pure water", 0.5f, 0.4f, 0.5f, 3, -1.0f},
        {"Sand", 0.2f, 0.0f, 0.5f, 3, -2.0f},
        {"Sand", 0.5f, 0.0f, 0.5f, 2, 0.01f},
        {"Clay", 0.3f, 0.0f, 0.5f, 4, -0.8f},
        {"Clay", 0.1f, 0.4f, 0.5f, 5, -4.0f},
        {"Pure water", 0.5f, 0.0f, 0.0f, 3, 0.0f},
    };
    const char* outputs[9] = {"Psi soil trait", "Psi atmosphere trait", "Psi seg 1 trait",
                              "Psi seg 2 trait", "Psi seg 3 trait", "Psi seg 4 trait",
                              "Psi seg 5 trait", "Psi top trait", "Speed trait"};
    const char* names[9] = {"Soil", "Air", "S1", "S2", "S3", "S4", "S5", "Top", "Speed"};
    std::string outputText;
    for (int i = 0; i < 9; ++i)
        outputText += siteTraitParameter(outputs[i], names[i]);
    for (const Case& c : cases) {
        RuleModel m(traits({"Soil", "Air", "S1", "S2", "S3", "S4", "S5", "Top", "Speed"}) +
                    siteRule("Calculate Water Potentials",
                             outputText + parameter("Soil type", c.soil) +
                                 parameter("Soil moisture", std::to_string(c.moisture)) +
                                 parameter("Osmolarity", std::to_string(c.osmolarity)) +
                                 parameter("Humidity", std::to_string(c.humidity)) +
                                 parameter("Psi per segment", "0.1") +
                                 parameter("Number segments", std::to_string(c.segments))));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        m.rule()->doRule(0);
        EXPECT_NEAR(m.value("Soil"), c.soilPsi, 1e-5) << c.soil << c.moisture;
        // The first segment takes the soil's value unchanged; the formula for the third segment
        // below has no counterpart for it.
        EXPECT_EQ(m.value("S1"), m.value("Soil"));
        // Indexed by the number of segments, so the top is the last segment in use. The first two
        // entries are fillers, and a new case must keep to 2 to 5 segments.
        const char* top[6] = {"", "", "S2", "S3", "S4", "S5"};
        EXPECT_EQ(m.value("Top"), m.value(top[c.segments]));
        const float g = c.humidity; // slope 1, offset 0, pore opening 1
        // Segment 3 is written even when only two segments are in use. In the first row it is 3 *
        // 0.5 / 3 - 1 + 0.3 = -0.2; the 0.3 is three times the 0.1 per segment.
        EXPECT_NEAR(m.value("S3"), 3.0f * g / float(c.segments) + c.soilPsi + 0.3f, 1e-5);
        // Below -2 at the top the flow stops. Otherwise it follows the difference: in the first
        // row (-1 + 0.2) * 2 = -1.6, so the speed may be negative.
        const float speed = m.value("Top") < -2.0f ? 0.0f : (m.value("Soil") - m.value("Top")) * 2.0f;
        EXPECT_FLOAT_EQ(m.value("Speed"), speed);
        // Dry air must still give a finite negative number, where a plain logarithm of humidity 0
        // would run to minus infinity.
        EXPECT_TRUE(std::isfinite(m.value("Air"))) << c.humidity;
        EXPECT_LT(m.value("Air"), 0.0f);
    }
}

TEST(CalculateNetHeatGainSiteRule, BalancesTheHeatTerms)
{
    RuleModel m(siteRule("Calculate Net Heat Gain",
                         siteTraitParameter("Output trait", "Level") +
                             parameter("Object temperature", "311") + parameter("Temperature", "311") +
                             parameter("Solar radiation", "0")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.rule()->doRule(0);
    // Equal temperatures: only metabolism (Q10 term 1) minus radiation.
    const double r = 5.0;
    const double v = r * r * r * 0.5235983333333333 * 0.5;
    const double metabolism = v + 0.03 * std::pow(v, 0.7);
    const double radiation = 1e-12 * 5.67 * 0.97 * std::pow(311.0, 4);
    EXPECT_NEAR(m.value("Level"), metabolism - radiation, 1e-3);
}

TEST(EstimateTemperatureSiteRule, ForcingsAreTakenFromTheFirstValuesSinceReset)
{
    RuleModel m(traits({"T", "CO2", "TSI"}) +
                siteRule("Estimate Temperature",
                         siteTraitParameter("Temperature trait", "T") +
                             siteTraitParameter("CO2 trait", "CO2") +
                             siteTraitParameter("TSI trait", "TSI") + parameter("Offset", "14") +
                             parameter("Climate sensitivity", "2") +
                             parameter("Benchmark CO2 concentration", "280")));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.set("CO2", 280);
    m.set("TSI", 1361);
    m.rule()->doRule(0);
    // The first run stores its own inputs as the baseline, so both forcings are 0 and only the
    // offset remains.
    EXPECT_EQ(m.value("T"), 14.0f);
    m.set("CO2", 560);
    m.set("TSI", 1362);
    m.rule()->doRule(1);
    // Doubled CO2 gives ln(560 / 280) = ln 2 and the TSI rise gives 1, so T is about 1.693 * 2 +
    // 14 = 17.39.
    EXPECT_NEAR(m.value("T"), (1.0f + std::log(2.0f)) * 2.0f + 14.0f, 1e-5);
    m.rule()->resetRule();
    m.rule()->doRule(2);
    // After the reset, 560 and 1362 become the new baseline. Had the CO2 baseline stayed at 280,
    // the result would be about 15.39.
    EXPECT_EQ(m.value("T"), 14.0f);
}

} // namespace
