#include "engine/core/modelrule.h"

#include "engine/core/combinetraitvaluemodelrule.h"
#include "engine/core/modeltimer.h"
#include "engine/core/moveindivsbetweensitesmodelrule.h"
#include "engine/core/setfloatparameterwithfunctionmodelrule.h"
#include "engine/core/settlerandomsitemodelrule.h"
#include "engine/core/transmissionrules.h"
#include "engine/core/transplantmodelrule.h"
#include "engine/core/treebuilderrule.h"

#include "engine/parameters/loadcontext.h"
#include "tests/engine/support/modelrule_doubles.h"
#include "tests/support/alert_capture.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace Vantor;
using namespace ModelRuleDoubles;

std::unique_ptr<kelXMLElement> parse(const char* text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

struct Loaded {
    std::unique_ptr<ModelRule> rule;
    kelStringVector errors;
    std::vector<TempLinkedParamValue> links;
};

Loaded load(VisibleModel* model, const char* text)
{
    Loaded loaded;
    auto element = parse(text);
    LoadContext context(model, loaded.links, loaded.errors);
    loaded.rule.reset(ModelRule::loadModelRule(element.get(), context));
    return loaded;
}

float floatParameter(ParameterOwnerImp* owner, const char* name)
{
    float value = -1.0f;
    kelValue* parameter = owner->getParameter(name);
    if (parameter)
        parameter->getValue(&value, "float", 0);
    return value;
}

TEST(ModelRuleFactory, EveryNameMakesItsKind)
{
    RuleWorld world({"A"});
    struct Case {
        const char* name;
        std::function<bool(ModelRule*)> isKind;
    };
    const Case cases[] = {
        {"Tree Builder", [](ModelRule* r) { return dynamic_cast<TreeBuilderRule*>(r); }},
        {"Settle Random Site",
         [](ModelRule* r) { return dynamic_cast<SettleRandomSiteModelRule*>(r); }},
        {"HIV Transmission 1", [](ModelRule* r) { return dynamic_cast<HIVTransmission1Rule*>(r); }},
        {"HIV Transmission 2", [](ModelRule* r) { return dynamic_cast<HIVTransmission2Rule*>(r); }},
        {"Combine Site Trait Values",
         [](ModelRule* r) { return dynamic_cast<CombineTraitValueModelRule*>(r); }},
        {"Move Individuals Between Sites",
         [](ModelRule* r) { return dynamic_cast<MoveIndivsBetweenSitesModelRule*>(r); }},
        {"Set Float Parameter With Function",
         [](ModelRule* r) { return dynamic_cast<SetFloatParameterWithFunctionModelRule*>(r); }},
        {"Transplant", [](ModelRule* r) { return dynamic_cast<TransplantModelRule*>(r); }},
    };
    ASSERT_EQ(ModelRule::factoryTable().size(), std::size(cases));
    for (const Case& c : cases) {
        kelStringVector errors;
        std::unique_ptr<ModelRule> rule(
            ModelRule::makeModelRule(c.name, "nick", &world.model, &errors));
        ASSERT_NE(rule, nullptr) << c.name;
        EXPECT_TRUE(c.isKind(rule.get())) << c.name;
        EXPECT_EQ(rule->getRuleName(), c.name);
        EXPECT_EQ(rule->getNickname(), "nick");
        EXPECT_EQ(rule->getModel(), &world.model);
        EXPECT_TRUE(errors.empty()) << c.name;
    }
}

TEST(ModelRuleFactory, KindsDeclareTheirParametersInOrder)
{
    RuleWorld world({"A"});
    struct Case {
        const char* name;
        kelStringVector parameters;
    };
    const Case cases[] = {
        {"Tree Builder",
         {"Evolving species and traits", "Total timesteps for tree",
          "Timestep buffer for trait change", "No-split fraction", "Max number of reversals",
          "Max number of convergences", "Tree finished trait",
          "Max number of random trait changes", "Unique final populations", "Split times",
          "Trait change times"}},
        {"Settle Random Site", {"Species", "Timestep", "Number of immigrants"}},
        {"HIV Transmission 1",
         {"Species", "Minimum timestep for transmission", "Total timesteps for transmission",
          "Finished trait"}},
        {"HIV Transmission 2",
         {"Species", "Total timesteps for transmission", "Finished trait", "Origin site",
          "No-transmission fraction"}},
        {"Combine Site Trait Values", {"Combine trait 1", "Combine trait 2", "Sum trait"}},
        {"Move Individuals Between Sites", {}},
        {"Set Float Parameter With Function", {"Parameter id"}},
        {"Transplant",
         {"From site", "To site", "Species", "Number of individuals", "To any empty site?"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ModelRule> rule(ModelRule::makeModelRule(c.name, "n", &world.model, nullptr));
        ASSERT_NE(rule, nullptr);
        kelStringVector names;
        for (kelValue* parameter : rule->getParameters())
            names.push_back(parameter->getName());
        EXPECT_EQ(names, c.parameters) << c.name;
    }
}

TEST(ModelRuleFactory, NamesAreMatchedExactly)
{
    RuleWorld world({"A"});
    for (const char* name : {"tree builder", "Tree Builder ", "Transplants", ""}) {
        kelStringVector errors;
        EXPECT_EQ(ModelRule::makeModelRule(name, "n", &world.model, &errors), nullptr) << name;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "ModelRule '" + kelString(name) + "' is not a known rule.");
    }
}

TEST(ModelRuleLoader, NicknamesDefaultToTheNames)
{
    RuleWorld world({"A"});
    Loaded loaded = load(&world.model, "<ModelRule><RuleName>Transplant</RuleName>"
                                       "<Timer><TimerName>Periodic</TimerName></Timer>"
                                       "</ModelRule>");
    ASSERT_NE(loaded.rule, nullptr);
    EXPECT_EQ(loaded.rule->getNickname(), "Transplant");
    ASSERT_NE(loaded.rule->getTimer(), nullptr);
    EXPECT_EQ(loaded.rule->getTimer()->getNickname(), "Periodic");
    EXPECT_TRUE(loaded.errors.empty());
}

TEST(ModelRuleLoader, ReadsParametersAndTheTimersParameters)
{
    RuleWorld world({"A", "B"});
    Loaded loaded = load(&world.model,
                         "<ModelRule><RuleName>Transplant</RuleName><Nickname>Mover</Nickname>"
                         "<Parameter><ParameterName>Number of individuals</ParameterName>"
                         "<ParameterValue>2.5</ParameterValue></Parameter>"
                         "<Parameter><ParameterName>From site</ParameterName>"
                         "<ParameterValue>B</ParameterValue></Parameter>"
                         "<Timer><TimerName>Periodic</TimerName><Nickname>often</Nickname>"
                         "<Parameter><ParameterName>Timestep period</ParameterName>"
                         "<ParameterValue>7</ParameterValue></Parameter></Timer>"
                         "</ModelRule>");
    ASSERT_NE(loaded.rule, nullptr);
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front().constData();
    EXPECT_EQ(loaded.rule->getNickname(), "Mover");
    EXPECT_FLOAT_EQ(floatParameter(loaded.rule.get(), "Number of individuals"), 2.5f);
    kelString from;
    loaded.rule->getParameter("From site")->getValue(&from, "string", 0);
    EXPECT_EQ(from, "B");
    ModelTimer* timer = loaded.rule->getTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getNickname(), "often");
    int32_t period = 0;
    timer->getParameter("Timestep period")->getValue(&period, "int", 0);
    EXPECT_EQ(period, 7);
    // The timer's parameters are found through the rule.
    EXPECT_EQ(loaded.rule->getParameter("Timestep period"), timer->getParameter("Timestep period"));
}

TEST(ModelRuleLoader, TimerParameterErrorsAreReportedAndTheTimerStays)
{
    RuleWorld world({"A"});
    Loaded loaded = load(&world.model,
                         "<ModelRule><RuleName>Move Individuals Between Sites</RuleName>"
                         "<Timer><TimerName>Periodic</TimerName>"
                         "<Parameter><ParameterName>No such thing</ParameterName>"
                         "<ParameterValue>7</ParameterValue></Parameter></Timer>"
                         "</ModelRule>");
    ASSERT_NE(loaded.rule, nullptr);
    ASSERT_NE(loaded.rule->getTimer(), nullptr);
    ASSERT_FALSE(loaded.errors.empty());
    EXPECT_EQ(loaded.errors.back(), "Error loading parameters for model rule timer: Periodic");
}

TEST(ModelRuleLoader, AnUnknownTimerLeavesTheRuleWithoutOne)
{
    RuleWorld world({"A"});
    AlertCapture capture;
    Loaded loaded = load(&world.model, "<ModelRule><RuleName>Transplant</RuleName>"
                                       "<Timer><TimerName>Sometimes</TimerName></Timer>"
                                       "</ModelRule>");
    ASSERT_NE(loaded.rule, nullptr);
    EXPECT_EQ(loaded.rule->getTimer(), nullptr);
}

TEST(ModelRuleLoader, TheFunctionOfASetFloatRuleIsBoundByItsUseName)
{
    RuleWorld world({"A"});
    Loaded loaded = load(&world.model,
                         "<ModelRule><RuleName>Set Float Parameter With Function</RuleName>"
                         "<Function><Type>poly</Type><Id>mrdriver</Id></Function>"
                         "<Function><Type>sin</Type><Id>mrother</Id></Function>"
                         "<UseFunction><UseName>Other</UseName><FunctionID>mrother</FunctionID>"
                         "</UseFunction>"
                         "<UseFunction><UseName>Function</UseName><FunctionID>mrdriver</FunctionID>"
                         "</UseFunction>"
                         "<UseFunction><UseName>Function</UseName><FunctionID>mrnone</FunctionID>"
                         "</UseFunction>"
                         "</ModelRule>");
    ASSERT_NE(loaded.rule, nullptr);
    auto* rule = dynamic_cast<SetFloatParameterWithFunctionModelRule*>(loaded.rule.get());
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->getFunction(), rule->getFunctionTable().at("mrdriver"));
    EXPECT_EQ(rule->getFunctionBindings().count("Other"), 0u);
    EXPECT_EQ(loaded.errors, kelStringVector{"Could not find function mrnone for rule "
                                             "Set Float Parameter With Function"});
}

TEST(ModelRuleLoader, ARuleWritesTheElementItsLoaderReadsBack)
{
    RuleWorld world({"A", "B"});
    kelStringVector errors;
    std::unique_ptr<ModelRule> rule(
        ModelRule::makeModelRule("HIV Transmission 2", "spread", &world.model, &errors));
    ASSERT_TRUE(setText(*rule, "Species", "Fish"));
    ASSERT_TRUE(setText(*rule, "Origin site", "B"));
    ASSERT_TRUE(setFloat(*rule, "No-transmission fraction", 0.25f));
    ASSERT_TRUE(setInt(*rule, "Total timesteps for transmission", 40));
    rule->setTimer(ModelTimer::makeTimer("Periodic", "every", &world.model));
    std::unique_ptr<kelXMLElement> element(rule->makeXMLRepresentation());
    EXPECT_EQ(element->getName(), "ModelRule");

    std::vector<TempLinkedParamValue> links;
    LoadContext context(&world.model, links, errors);
    std::unique_ptr<ModelRule> again(ModelRule::loadModelRule(element.get(), context));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(again->getRuleName(), "HIV Transmission 2");
    EXPECT_EQ(again->getNickname(), "spread");
    ASSERT_NE(again->getTimer(), nullptr);
    EXPECT_EQ(again->getTimer()->getRuleName(), "Periodic");
    EXPECT_EQ(again->getTimer()->getNickname(), "every");
    for (const char* name : {"Species", "Origin site", "No-transmission fraction",
                             "Total timesteps for transmission", "Finished trait"}) {
        kelString before, after;
        rule->getParameter(name)->getValue(&before, "string", 3);
        again->getParameter(name)->getValue(&after, "string", 3);
        EXPECT_EQ(after, before) << name;
    }
}

} // namespace
