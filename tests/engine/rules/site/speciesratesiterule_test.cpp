/*
 * Checks a rule that compares which individuals are inside the objects of an environment layer
 * from one step to the next, and writes the arrivals, losses or their mean to a trait. The
 * counting function is tried alone first. Then one fish enters a plot and leaves it again while
 * the rule runs at steps 0, 1 and 2, which must follow each other in that order.
 */
#include "engine/rules/site/speciesratesiterule.h"

#include "engine/core/environment.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "tests/engine/rules/site/site_rule_test_support.h"
#include "toolkit/geometry/kelmovingrect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace SiteRuleTests;


// The text must contain the closing tag, since replace throws if find returns no position. The tag
// is put back after the new layer.
std::string withPlots(std::string text)
{
    const std::string end = "</FenwoldModel>";
    text.replace(text.find(end), end.size(),
                 "<Environment><EnvironmentName>Plots</EnvironmentName><VariableType>discrete"
                 "</VariableType><LayerType>object</LayerType><DefaultState>Plot</DefaultState>"
                 "</Environment>" +
                     end);
    return text;
}

} // namespace

TEST(SpeciesRateSiteRule, CountsArrivalsAndLossesInsideThePlots)
{
    // The earlier set is empty and the later one has a single member, so there is one arrival. An
    // unknown type counts as 0.
    EXPECT_FLOAT_EQ(SpeciesRateSiteRule::rateCount("Immigration", {}, {nullptr}), 1.0f);
    EXPECT_FLOAT_EQ(SpeciesRateSiteRule::rateCount("Other", {}, {nullptr}), 0.0f);
    struct Case {
        const char* type;
        int time;
        float after1;
        float after2;
    };
    // Step 1: Fish arrives in the plot; step 2: it leaves.
    const Case cases[] = {{"Immigration", 1, 1.0f, 0.0f}, {"Extinction", 1, 0.0f, 1.0f},
                          {"Turnover", 1, 0.5f, 0.5f},    {"Immigration", 3, 1.0f, 0.5f},
                          };
    for (const Case& c : cases) {
        const std::string rule = siteRule(
            SpeciesRateSiteRule::kName,
            siteTraitParameter("Rate trait", "Level") + parameter("Rate type", c.type) +
                parameter("Time", std::to_string(c.time)) +
                "<Parameter><ParameterName>Environment</ParameterName><ParameterValue>Plots"
                "</ParameterValue></Parameter>");
        TextModel m(withPlots(modelText(rule)));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        SiteRule* speciesRate = m.site()->getAllSiteRules().at(0);
        Environment* plots = m.model.getEnvironment("Plots");
        ASSERT_TRUE(plots);
        // The plot contains the point (2, 2), where the fish appears, but not (8, 2), where it
        // goes later.
        m.running()->getObjectLayer(plots)->addSpatialObject(
            new SpatialObject(new kelMovingRect(0.0f, 5.0f, 0.0f, 10.0f, 1.0f, kelRect()), "p1"));
        m.set("Level", -1.0f);
        speciesRate->doRule(0);
        EXPECT_FLOAT_EQ(m.value("Level"), -1.0f) << "nothing at step 0";
        Individual* fish = m.running()->createIndividual(m.fish(), kelPosition(2.0f, 2.0f), false);
        speciesRate->doRule(1);
        EXPECT_FLOAT_EQ(m.value("Level"), c.after1) << c.type << c.time;
        // The fish is moved, not removed, so leaving the plot alone is enough to count as an
        // extinction.
        m.running()->relocateIndividual(fish, kelPosition(8.0f, 2.0f));
        speciesRate->doRule(2);
        EXPECT_FLOAT_EQ(m.value("Level"), c.after2) << c.type << c.time;
    }
}
