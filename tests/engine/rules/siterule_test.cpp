/*
 * Checks site rules from their creation by name, through single steps, to saving and reading back.
 * Rule texts are wrapped into a model that the fixture loads. A test then either calls doRule
 * itself with a step number of its choice, or lets the model step, so that the rule's timer
 * decides. Rules of one site share its traits and run in list order, so an expected value often
 * depends on what an earlier rule wrote. Other tests cover failure: unknown names, steps that
 * throw and texts that load only in part.
 */
#include "engine/rules/site/siterule.h"
#include "engine/rules/site/traitsettingsiterules.h"

#include "engine/core/model.h"
#include "engine/core/modeltimer.h"
#include "engine/core/vantorexception.h"
#include "tests/engine/rules/rules_fixture.h"
#include "tests/support/alert_capture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <typeinfo>

namespace {

using namespace Vantor;
using namespace RulesFixture;

std::string siteRule(const char* name, const std::string& content)
{
    return std::string("<SiteRule><RuleName>") + name + "</RuleName>" + content + "</SiteRule>";
}

// Names must match in case and spacing, so "Copy Trait " with its trailing space finds nothing. A
// miss gives null and one alert. The salmon rules have a table of their own, which is why
// siteRuleKinds() does not contain "Store Salmon Density".
TEST(SiteRuleFactory, NamesMatchExactlyAndTheSalmonTableComesLast)
{
    TextModel m(modelText(""));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    AlertCapture alerts;
    std::unique_ptr<SiteRule> copy(SiteRule::makeSiteRule("Copy Trait", "c", &m.model, m.site()));
    ASSERT_TRUE(copy);
    // typeid compares the exact class, so a subclass would fail here, where a dynamic_cast would
    // accept it.
    EXPECT_EQ(typeid(*copy), typeid(CopyTraitSiteRule));
    EXPECT_EQ(copy->getSite(), m.site());
    EXPECT_TRUE(alerts.alerts.empty());
    for (const char* name : {"copy trait", "Copy Trait ", "succession", "store salmon density"}) {
        // Cleared for each name, so that the count of 1 below belongs to this lookup alone.
        alerts.alerts.clear();
        EXPECT_EQ(SiteRule::makeSiteRule(name, name, &m.model, m.site()), nullptr) << name;
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].second,
                  kelString("Site Rule '") + name + "' for site 'A' is not a known rule.");
    }
    const kelStringVector names = SiteRule::siteRuleKinds().names();
    ASSERT_EQ(names.size(), 30u);
    // The first, a middle and the last position fix the order of the table, so a new kind put
    // among them shifts these names.
    EXPECT_EQ(names[0], "Pick Random Discrete Trait Value");
    EXPECT_EQ(names[16], "Succession");
    EXPECT_EQ(names[29], "Reset Cell At G1");
    EXPECT_FALSE(SiteRule::siteRuleKinds().contains("Store Salmon Density"));
    EXPECT_TRUE(SiteRule::salmonSiteRuleKinds().contains("Store Salmon Density"));
    EXPECT_EQ(SiteRule::salmonSiteRuleKinds().names().size(), 9u);
}

TEST(SetTraitValueSiteRule, WritesFromTheFirstStepOnceAPeriod)
{
    struct Case {
        int first;
        int period;
        std::set<uint32_t> writes; // within steps 0 .. 14
    };
    // The sets fit a test of t % period == first: 2, 7 and 12 all leave 2 when divided by 5. A
    // first step of 5 with a period of 3 writes nothing, since a remainder by 3 is at most 2. A
    // period of 0 cannot divide and stands for every step from the first one on.
    const std::vector<Case> cases{
        {2, 5, {2, 7, 12}},
        {2, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {5, 3, {}},
        {0, 4, {0, 4, 8, 12}},
    };
    for (const Case& c : cases) {
        TextModel m(modelText(siteRule(
            "Set Trait Value", siteTraitParameter("Trait", "Level") + parameter("Value", "7") +
                                   parameter("First timestep", std::to_string(c.first)) +
                                   parameter("Timesteps per period", std::to_string(c.period)))));
        ASSERT_TRUE(m.loaded) << joined(m.errors);
        ASSERT_EQ(m.site()->getAllSiteRules().size(), 1u);
        SiteRule* rule = m.site()->getAllSiteRules()[0];
        std::set<uint32_t> writes;
        for (uint32_t t = 0; t < 15; ++t) {
            // Without this reset the 7 written in an earlier step would be taken for a write in
            // this one.
            m.set("Level", 0.0f);
            rule->doRule(t);
            if (m.value("Level") == 7.0f)
                writes.insert(t);
        }
        EXPECT_EQ(writes, c.writes) << c.first << " " << c.period;
    }
}

TEST(TraitSettingSiteRules, MoveCopyAddAndInitialize)
{
    TextModel m(modelText(
        siteRule("Move Trait Value",
                 siteTraitParameter("Move from trait", "Level") +
                     siteTraitParameter("Add to trait", "Other")) +
        siteRule("Copy Trait", siteTraitParameter("Copy from trait", "Other") +
                                   siteTraitParameter("Copy to trait", "Dead") +
                                   parameter("Scaling factor", "2")) +
        siteRule("Add To Trait Value", parameter("Trait name", "Dead") +
                                           parameter("Independent site trait name", "Other")) +
        siteRule("Initialize Trait Value", siteTraitParameter("Trait", "Level") +
                                               parameter("Value", "9") + parameter("Timestep", "1")) +
        siteRule("Move Trait Value", siteTraitParameter("Move from trait", "Weather") +
                                         siteTraitParameter("Add to trait", "Other"))));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    const auto rules = m.site()->getAllSiteRules();
    ASSERT_EQ(rules.size(), 5u);
    // At step 0 the move empties Level and raises Other to 4 + 3 = 7, the copy sets Dead to 2 * 7
    // = 14 and the addition brings it to 21. The last rule names the discrete trait Weather as its
    // source, and Other must stay as it is.
    m.set("Level", 3.0f);
    m.set("Other", 4.0f);
    // Steps run the rules in list order, each seeing what the earlier wrote.
    for (SiteRule* rule : rules)
        rule->doRule(0);
    EXPECT_EQ(m.value("Level"), 0.0f);
    EXPECT_EQ(m.value("Other"), 7.0f);
    EXPECT_EQ(m.value("Dead"), 14.0f + 7.0f);
    for (SiteRule* rule : rules)
        rule->doRule(1);
    EXPECT_EQ(m.value("Level"), 9.0f); // set only at time step 1, after the move
    // Still 7, because Level was 0 when the move ran in this step and the 9 was written only
    // afterwards.
    EXPECT_EQ(m.value("Other"), 7.0f);
}

TEST(TraitSettingSiteRules, CountsNormalNumbersAndDiscreteDraws)
{
    TextModel m(modelText(
        siteRule("Set Trait Value From Species Populations",
                 siteTraitParameter("Trait", "Level") + parameter("Constant", "1") +
                     "<Parameter><ParameterName>Species and scaling factors</ParameterName>"
                     "<ParameterValue><Species>Fish</Species><Number>0.5</Number></ParameterValue>"
                     "</Parameter>") +
        siteRule("Normal Random Number", siteTraitParameter("Trait", "Other") +
                                             parameter("Mean", "2") +
                                             parameter("Slope of linear trend", "1")) +
        siteRule("Pick Random Discrete Trait Value",
                 siteTraitParameter("Discrete trait", "Weather") +
                     parameter("Timestep period", "3"))));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    const auto rules = m.site()->getAllSiteRules();
    ASSERT_EQ(rules.size(), 3u);
    m.addFish(6);
    // The constant plus the scaled count: 1 + 0.5 * 6 = 4.
    rules[0]->doRule(0);
    EXPECT_EQ(m.value("Level"), 4.0f);
    // The trend adds the slope times the step to the mean: 2 + 1 * 5 = 7. The text gives no
    // spread, so the draw can be compared exactly.
    rules[1]->doRule(5);
    EXPECT_EQ(m.value("Other"), 7.0f);

    std::set<kelString> drawn;
    for (uint32_t t = 0; t < 300; ++t) {
        // Gives each step the same start, so that a change shows a draw in that step; off the
        // period of 3 the state must stay dry. The reset alone already puts "dry" into the set, so
        // the 100 drawing steps have to supply "wet" and "snow".
        m.running()->setDiscreteTraitValue(m.siteTraitNamed("Weather"), "dry");
        rules[2]->doRule(t);
        const kelString state = m.running()->getDiscreteTraitValue(m.siteTraitNamed("Weather"));
        if (t % 3 != 0) {
            EXPECT_EQ(state, "dry") << t;
        }
        drawn.insert(state);
    }
    EXPECT_EQ(drawn, (std::set<kelString>{"dry", "wet", "snow"}));
}

// A guarded rule whose step fails in the given way.
class FailingSiteRule : public TraitSettingSiteRule
{
public:
    // The model pointer is null, which is enough here because the step throws without using a
    // model.
    FailingSiteRule(ModelSiteImp* site, bool engineError)
        : TraitSettingSiteRule("Failing", "f", nullptr, site), mEngineError(engineError)
    {
    }

private:
    // Runs through doRule of the base class, which is where the exception is caught and turned
    // into a VantorException.
    void doGuardedRule(uint32_t) override
    {
        if (mEngineError)
            throw VantorException("Trait out of reach");
        throw std::runtime_error("other");
    }
    bool mEngineError;
};

// An engine error keeps its own message, and another standard exception becomes a VantorException
// saying "Simulation error". Callers of doRule can therefore handle both by catching one type.
TEST(TraitSettingSiteRules, GuardedStepsReportEngineErrors)
{
    TextModel m(modelText(""));
    for (bool engineError : {true, false}) {
        FailingSiteRule rule(m.site(), engineError);
        try {
            rule.doRule(0);
            // Reached only when doRule returns normally. An exception of another type would pass
            // the catch below and end the test as failed.
            ADD_FAILURE() << "no exception";
        } catch (const VantorException& error) {
            EXPECT_EQ(error.getMessage(), engineError ? "Trait out of reach" : "Simulation error");
        }
    }
    // A plain SiteRule has no step of its own, and running it must throw instead of doing nothing.
    SiteRule base("b", "b", &m.model, m.site());
    EXPECT_THROW(base.doRule(0), VantorException);
}

TEST(SiteRuleLoader, TimerAndParametersTravelAndFailuresAreReported)
{
    const std::string rule = siteRule(
        "Add To Trait Value",
        siteTraitParameter("Trait", "Level") + parameter("Value", "1") +
            "<Timer><TimerName>Periodic</TimerName>" + parameter("Timestep period", "2") +
            parameter("First timestep", "1") + "</Timer>");
    TextModel m(modelText(rule));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    SiteRule* loaded = m.site()->getAllSiteRules()[0];
    ASSERT_TRUE(loaded->getTimer());
    // The text gives no nickname, so the rule's name takes its place, and it is written out as
    // well.
    EXPECT_EQ(loaded->getNickname(), "Add To Trait Value");
    std::unique_ptr<kelXMLElement> written(loaded->makeXMLRepresentation());
    EXPECT_EQ(written->getChildText("Nickname"), "Add To Trait Value");
    ASSERT_TRUE(written->getChild("Timer"));

    // Steps run the rule only when its timer fires (1, 3, 5).
    for (int i = 0; i < 6; ++i)
        m.model.doStep();
    // Six steps are numbered 0 to 5, and the timer starts at 1 with a period of 2, so the rule
    // adds 1 three times.
    EXPECT_EQ(m.value("Level"), 3.0f);

    std::unique_ptr<kelXMLElement> saved(m.whole().makeXMLRepresentation());
    TextModel again(saved.get());
    ASSERT_TRUE(again.loaded) << joined(again.errors);
    std::unique_ptr<kelXMLElement> savedAgain(again.whole().makeXMLRepresentation());
    // The second saving is compared with the first and not with the source text, because saving
    // also writes what the text left out, such as the nickname. From then on, reading and saving
    // must change nothing.
    EXPECT_EQ(savedAgain->toXMLString(), saved->toXMLString());

    AlertCapture alerts;
    // The first rule is known but has an unknown parameter, the second has the wrong case and the
    // third has no name. Only the first enters the site, in spite of its error, which gives the
    // size of 1 below.
    TextModel bad(modelText(siteRule("Set Trait Value", parameter("No such", "1")) +
                            siteRule("set trait value", "") + "<SiteRule></SiteRule>"));
    // A set, because the checks ask only whether a message is present, not where it stands or what
    // else was reported.
    std::set<kelString> errors(bad.errors.begin(), bad.errors.end());
    EXPECT_TRUE(errors.count("Error loading parameters for site rule: Set Trait Value"))
        << joined(bad.errors);
    EXPECT_TRUE(errors.count("Site rule name not recognized: set trait value"));
    EXPECT_TRUE(errors.count("A site rule of site 'A' has no RuleName"));
    EXPECT_EQ(bad.site()->getAllSiteRules().size(), 1u);
}

} // namespace
