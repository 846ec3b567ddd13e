/*
 * Tests the succession site rule, which changes individuals into other species in place and lets
 * new ones settle. Text helpers turn compact strings such as "Fish=1,Tree=3" into parameter XML,
 * and SuccessionModel loads a model with one such rule and two species. The tests then call doRule
 * with a step number and compare counts and positions, or save the rule and read it back. Where
 * individuals settle, kelTools::sRandomState is set before the step, because the draws share that
 * global state. The random choice of a species is also checked alone, through a static function
 * that needs no model.
 */
#include "engine/rules/site/successionsiterule.h"

#include "engine/core/model.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "tests/engine/rules/site/site_rule_test_support.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace SiteRuleTests;

// Closes "Fish" and opens a second species, "Tree", in the fixture's text.
const std::string kTree = "</Species><Species><SpeciesName>Tree</SpeciesName>";

// Splits at the commas by moving start past each one. "Fish,Tree" gives substr(0, 4), then start 5
// and substr(5, 4). The last find gives npos, which min turns into the size 9, so start becomes 10
// and the loop ends. An empty list gives no items, and a trailing comma adds no empty one.
std::vector<std::string> items(const std::string& list)
{
    std::vector<std::string> out;
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find(',', start), list.size());
        out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// "Fish=1,Tree=3" as the entries of a species number map.
std::string entries(const std::string& map)
{
    std::string out;
    for (const std::string& item : items(map)) {
        // Each item needs its '='. Without one, find gives npos and npos + 1 wraps to 0, so the
        // whole item would land in both Species and Number.
        const size_t equals = item.find('=');
        out += "<ParameterValue><Species>" + item.substr(0, equals) + "</Species><Number>" +
               item.substr(equals + 1) + "</Number></ParameterValue>";
    }
    return out;
}

// The id becomes the name of the map and has to differ between the maps of one rule. It is made a
// std::string because two character arrays cannot be joined with +.
std::string transition(const char* id, const std::string& map)
{
    return "<Parameter><ParameterName>Species transition probabilities</ParameterName>"
           "<ParameterID>" + std::string(id) + "</ParameterID>" + entries(map) + "</Parameter>";
}

// Has no ParameterID, unlike a transition map: a rule takes a single settlement map, found by its
// parameter name.
std::string settlement(const std::string& map)
{
    return "<Parameter><ParameterName>Species settlement probabilities</ParameterName>" +
           entries(map) + "</Parameter>";
}

// "Transition species" listing the comma-separated names.
std::string transitionSpecies(const std::string& names)
{
    std::string out = "<Parameter><ParameterName>Transition species</ParameterName>";
    for (const std::string& name : items(names))
        out += "<ParameterValue>" + name + "</ParameterValue>";
    return out + "</Parameter>";
}

std::string succession(const std::string& content)
{
    return siteRule("Succession", content);
}

// Each instance has species of its own, so a Species pointer from one model must not be used as a
// key or an argument in another.
struct SuccessionModel : RuleModel {
    explicit SuccessionModel(const std::string& content) : RuleModel(succession(content), kTree) {}
    // Null when the model's rule is not a SuccessionSiteRule, so tests check it before use. The
    // RuleModel:: prefix is needed, since a plain rule() would call this method again without end.
    SuccessionSiteRule* rule() { return dynamic_cast<SuccessionSiteRule*>(RuleModel::rule()); }
    Species* tree() { return model.getSpecies("Tree"); }
    size_t count(Species* species) { return running()->getIndividuals(species)->size(); }
    void add(Species* species, const kelPosition& at)
    {
        running()->createIndividual(species, at, false);
    }
    // Sorted by x and then y, so two lists are equal when the same spots are occupied, in whatever
    // order the site keeps its individuals.
    std::vector<std::pair<float, float>> positions(Species* species)
    {
        std::vector<std::pair<float, float>> out;
        for (IndividualImp* individual : *running()->getIndividuals(species))
            out.emplace_back(individual->getPosition().x, individual->getPosition().y);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(SuccessionSiteRule, FactoryBuildsTheRule)
{
    SuccessionModel m("");
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    // The factory hands over ownership, so the result goes straight into a unique_ptr.
    std::unique_ptr<SiteRule> rule(SiteRule::makeSiteRule("Succession", "s", &m.model, m.site()));
    ASSERT_TRUE(rule);
    EXPECT_TRUE(dynamic_cast<SuccessionSiteRule*>(rule.get()));
    // No parameter text is loaded into this rule, so 1 is the default density.
    auto* density = dynamic_cast<IntParameter*>(rule->getParameter("Maximum grid square density"));
    ASSERT_TRUE(density);
    EXPECT_EQ(density->getInt(), 1);
    EXPECT_TRUE(rule->getParameter("Transition species"));
}

// The maps pair with the names in "Transition species" by position: T1 says what Fish turns into,
// T2 what Tree turns into. That order therefore has to survive loading, saving and reading back.
TEST(SuccessionSiteRule, MapsFollowTheTransitionSpeciesInOrderAndRoundTrip)
{
    std::unique_ptr<kelXMLElement> written;
    {
        SuccessionModel m(transitionSpecies("Fish,Tree") +
                          transition("T1", "Tree=1") + transition("T2", "Fish=3,Tree=1"));
        ASSERT_TRUE(m.loaded);
        EXPECT_EQ(joined(m.errors), "");
        ASSERT_TRUE(m.rule());
        const auto& maps = m.rule()->getTransitionMaps();
        ASSERT_EQ(maps.size(), 2u);
        EXPECT_EQ(maps[0]->getName(), kelString("T1"));
        EXPECT_EQ(maps[1]->getName(), kelString("T2"));
        EXPECT_FLOAT_EQ(maps[0]->getNumbers().at(m.tree()), 1.0f);
        // Scaled to the sum of 1.
        EXPECT_FLOAT_EQ(maps[1]->getNumbers().at(m.fish()), 0.75f);

        // The caller owns the returned element. It moves into written at the end of this scope, so
        // it outlives the model that made it.
        std::unique_ptr<kelXMLElement> rule(m.rule()->makeXMLRepresentation());
        kelXMLElementVector parameters;
        rule->getChildrenWithTags(parameters, "Parameter");
        kelStringVector ids;
        for (kelXMLElement* p : parameters) {
            // Other parameters carry the same tag, so the parameter name picks out the maps.
            if (p->getChildText("ParameterName") == kelString("Species transition probabilities"))
                ids.push_back(p->getChildText("ParameterID"));
        }
        EXPECT_EQ(ids, (kelStringVector{"T1", "T2"}));

        written.reset(rule.release());
    }
    // Read back into a fresh model once the first one and its ids are gone.
    SuccessionModel fresh("");
    OwnedLoadContext load(&fresh.model);
    std::unique_ptr<SiteRule> reread(SiteRule::loadSiteRule(written.get(), fresh.site(), load.context));
    EXPECT_EQ(joined(load.errors), "");
    auto* rule = dynamic_cast<SuccessionSiteRule*>(reread.get());
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->getTransitionMaps().size(), 2u);
    EXPECT_EQ(rule->getTransitionMaps()[1]->getName(), kelString("T2"));
    // The keys must be the fresh model's own species, which shows that the names were looked up
    // again there. The shares 0.75 and 0.25 already add up to 1, so scaling them on the second
    // read changes nothing, and both are exact in binary, so they can be compared with ==.
    EXPECT_EQ(rule->getTransitionMaps()[1]->getNumbers(),
              (std::map<Species*, float>{{fresh.fish(), 0.75f}, {fresh.tree(), 0.25f}}));
}

// A load error does not remove the rule: each case expects its messages and a rule as well. The
// messages are compared as one joined string, so their order and number are fixed too.
TEST(SuccessionSiteRule, LoadErrorsAreReported)
{
    struct Case {
        std::string content;
        const char* errors;
    };
    // One map for two species fails the count check. The misspelt parameter is reported by itself,
    // as its one species has its one map. In the last case the second M3 is refused for its
    // repeated id, which leaves one map for two species, so the count error follows.
    const std::vector<Case> cases{
        {transitionSpecies("Fish,Tree") + transition("M1", "Tree=1"),
         "Error in Succession rule: Number of transition species must match instances of "
         "transition probabilities.; Error loading parameters for site rule: Succession; "},
        {transitionSpecies("Fish") + transition("M2", "Tree=1") +
             parameter("Atempts per settler", "3"),
         "Parameter name not recognized: Atempts per settler; "
         "Error loading parameters for site rule: Succession; "},
        {transitionSpecies("Fish,Tree") + transition("M3", "Tree=1") +
             transition("M3", "Fish=1"),
         "Transition probabilities of site rule Succession need a ParameterID of their own: "
         "'M3'; Error in Succession rule: Number of transition species must match instances "
         "of transition probabilities.; Error loading parameters for site rule: Succession; "},
    };
    for (const Case& c : cases) {
        SuccessionModel m(c.content);
        EXPECT_EQ(joined(m.errors), c.errors);
        EXPECT_TRUE(m.rule()) << c.errors;
    }
}

// Drawing another species puts a new individual in the place of the old one, while drawing the
// individual's own species leaves it as it is. So Tree=1 turns four fish into four trees on the
// same spots, and Fish=1 keeps four fish.
TEST(SuccessionSiteRule, TransitionReplacesInPlaceOrLeavesAlone)
{
    struct Case {
        const char* map;
        size_t fish;
        size_t trees;
    };
    for (const Case& c : std::vector<Case>{{"Tree=1", 0, 4}, {"Fish=1", 4, 0}}) {
        SuccessionModel m(transitionSpecies("Fish") + transition("TR", c.map));
        ASSERT_TRUE(m.rule()) << joined(m.errors);
        for (int i = 0; i < 4; ++i)
            m.add(m.fish(), kelPosition(1.5f + float(i), 2.5f));
        const auto before = m.positions(m.fish());
        m.rule()->doRule(0);
        m.running()->deleteDeadIndividuals();
        EXPECT_EQ(m.count(m.fish()), c.fish) << c.map;
        EXPECT_EQ(m.count(m.tree()), c.trees) << c.map;
        // One of the two species is empty after the step, so the positions are taken from the one
        // that is left.
        EXPECT_EQ(c.trees ? m.positions(m.tree()) : m.positions(m.fish()), before) << c.map;
    }
}

// The single map goes to Tree, the first name in the list, and Fish is left without one. The tree
// becomes a fish and the fish stays, which makes 2. This text also fails the count check while
// loading, so the test asserts the rule and not an empty error list.
TEST(SuccessionSiteRule, SpeciesWithoutAMapKeepsItsIndividuals)
{
    SuccessionModel m(transitionSpecies("Tree,Fish") + transition("K1", "Fish=1"));
    ASSERT_TRUE(m.rule());
    m.add(m.fish(), kelPosition(1, 1));
    m.add(m.tree(), kelPosition(2, 2));
    m.rule()->doRule(0);
    EXPECT_EQ(m.count(m.fish()), 2u);
    EXPECT_EQ(m.count(m.tree()), 0u);
}

// An individual that settles in a step must not change species in that same step, although the map
// would turn each fish into a tree.
TEST(SuccessionSiteRule, SettlersWaitAStepBeforeTheyChange)
{
    SuccessionModel m(parameter("Maximum number of new immigrants", "5") +
                      settlement("Fish=1") +
                      transitionSpecies("Fish") + transition("W1", "Tree=1"));
    ASSERT_TRUE(m.rule());
    // Fixes the random sequence, so the spots drawn for the settlers are the same in each run.
    kelTools::sRandomState = -7;
    m.rule()->doRule(0);
    EXPECT_EQ(m.count(m.fish()), 5u);
    EXPECT_EQ(m.count(m.tree()), 0u);
    m.running()->deleteDeadIndividuals();
    m.rule()->doRule(1);
    m.running()->deleteDeadIndividuals();
    // The five settlers of step 0 are trees by now and five new fish have settled in step 1, so
    // both counts are 5.
    EXPECT_EQ(m.count(m.tree()), 5u);
    EXPECT_EQ(m.count(m.fish()), 5u);
}

TEST(SuccessionSiteRule, SettlementRefusals)
{
    struct Case {
        const char* immigrants;
        const char* density;
        const char* distance;
        bool fullSite;
        size_t settled;
    };
    // A full site has one fish at the centre of each cell of a 10 by 10 grid. The expected numbers
    // fit a cell being refused when it holds more than the density: 1 > 0 refuses each cell, 1 > 1
    // does not. A distance of 100 reaches across the whole site, so one fish anywhere rules out
    // each spot, even with a density of 5.
    const std::vector<Case> cases{
        {"0", "1", "0", false, 0},   // settlement off
        {"6", "1", "0", false, 6},   // free ground
        {"6", "0", "0", true, 0},    // every cell already holds one
        {"6", "1", "0", true, 6},    // one per cell is allowed
        {"6", "5", "100", true, 0},  // every spot is near someone
    };
    for (const Case& c : cases) {
        SuccessionModel m(parameter("Maximum number of new immigrants", c.immigrants) +
                          parameter("Maximum grid square density", c.density) +
                          parameter("Minimum distance between individuals", c.distance) +
                          settlement("Fish=1"));
        ASSERT_TRUE(m.rule()) << joined(m.errors);
        if (c.fullSite) {
            for (int row = 0; row < 10; ++row)
                for (int col = 0; col < 10; ++col)
                    m.add(m.fish(), kelPosition(float(col) + 0.5f, float(row) + 0.5f));
        }
        // A full site starts with 100 fish, so only the growth is compared with settled.
        const size_t before = m.count(m.fish());
        kelTools::sRandomState = -3;
        m.rule()->doRule(0);
        EXPECT_EQ(m.count(m.fish()) - before, c.settled)
            << c.immigrants << " " << c.density << " " << c.distance;
    }
}

// No number of immigrants is given, so nobody settles in spite of the settlement map. The step
// still has to reach the transitions, which turn the one fish into the one tree.
TEST(SuccessionSiteRule, ImmigrantsZeroStillTransitions)
{
    SuccessionModel m(settlement("Fish=1") +
                      transitionSpecies("Fish") + transition("Z1", "Tree=1"));
    ASSERT_TRUE(m.rule());
    m.add(m.fish(), kelPosition(3, 3));
    m.rule()->doRule(0);
    EXPECT_EQ(m.count(m.fish()), 0u);
    EXPECT_EQ(m.count(m.tree()), 1u);
}

// The running sums of full are 0.3 and 1, and a share is taken only when its sum is greater than
// u, so 0.29 gives a and 0.3 already gives b. The sums of half stop at 0.5, so a draw of 0.5 or
// more gives null, meaning no species.
TEST(SuccessionSiteRule, DrawPicksTheFirstShareWhoseRunningSumExceedsIt)
{
    // Made-up addresses that only tell the two species apart. Nothing may look inside them, so
    // speciesForDraw has to hand the pointers on without using them.
    SpeciesImp* a = reinterpret_cast<SpeciesImp*>(0x10);
    SpeciesImp* b = reinterpret_cast<SpeciesImp*>(0x20);
    const std::vector<SuccessionSiteRule::Share> full{{a, 0.3f}, {b, 0.7f}};
    const std::vector<SuccessionSiteRule::Share> half{{a, 0.25f}, {b, 0.25f}};
    struct Case {
        const std::vector<SuccessionSiteRule::Share>* shares;
        float u;
        SpeciesImp* expected;
    };
    for (const Case& c : std::vector<Case>{{&full, 0.0f, a},
                                           {&full, 0.29f, a},
                                           {&full, 0.3f, b},
                                           {&full, 0.99f, b},
                                           {&half, 0.49f, b},
                                           {&half, 0.5f, nullptr},
                                           {&half, 0.9f, nullptr}})
        EXPECT_EQ(SuccessionSiteRule::speciesForDraw(*c.shares, c.u), c.expected) << c.u;
}

} // namespace
namespace {

// A saved model reads back its maps although its species follow its sites in
// the file and the maps carry their sum limit.
TEST(SuccessionSiteRule, SavedModelReadsItsMapsBack)
{
    // Kept outside the scope so that the XML outlives the first model, whose species and ids are
    // gone before the second model is built.
    std::unique_ptr<kelXMLElement> written;
    {
        SuccessionModel m(transitionSpecies("Fish") + transition("Q1", "Tree=1") +
                          settlement("Fish=1,Tree=3"));
        ASSERT_TRUE(m.rule());
        written.reset(m.whole().makeXMLRepresentation());
    }
    TextModel reread(written.get());
    ASSERT_TRUE(reread.loaded) << joined(reread.errors);
    EXPECT_EQ(joined(reread.errors), "");
    // The emptiness check has to come before front(), which is undefined on an empty list.
    auto* site = dynamic_cast<ModelSiteImp*>(reread.model.getModelSite("A"));
    ASSERT_TRUE(site && !site->getAllSiteRules().empty());
    auto* rule = dynamic_cast<SuccessionSiteRule*>(site->getAllSiteRules().front());
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->getTransitionMaps().size(), 1u);
    Species* fish = reread.model.getSpecies("Fish");
    Species* tree = reread.model.getSpecies("Tree");
    EXPECT_EQ(rule->getTransitionMaps()[0]->getNumbers(), (std::map<Species*, float>{{tree, 1.0f}}));
    auto* settlers =
        dynamic_cast<SpeciesNumberMapParameter*>(rule->getParameter("Species settlement probabilities"));
    ASSERT_TRUE(settlers);
    // The weights 1 and 3 come back as their shares of the sum 4.
    EXPECT_EQ(settlers->getNumbers(), (std::map<Species*, float>{{fish, 0.25f}, {tree, 0.75f}}));
}

} // namespace
