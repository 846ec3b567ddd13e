/*
 * Checks population rules from the factory and the XML loader through to the kills they make on a
 * running site. Most tests build a fresh text model, make a rule by name, by element text or
 * directly, run it, and compare the individuals left with worked numbers. Running a rule for a
 * site goes through its timer, filters and species, while calling its action directly hands it a
 * ready list and skips them. The random tests share one global generator state, which has to be
 * seeded after the model is made and before individuals are added and the rule runs.
 */
#include "engine/rules/population/cullingrules.h"
#include "engine/rules/population/populationrule.h"

#include "engine/core/modeltimer.h"
#include "engine/core/vantorexception.h"
#include "toolkit/values/kelvalue.h"
#include "engine/population/traitfilter.h"
#include "tests/engine/rules/rules_fixture.h"
#include "tests/support/alert_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <map>
#include <typeinfo>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// A population rule of the model's species read from its element text.
std::unique_ptr<PopulationRule> loadRule(TextModel& m, const std::string& text,
                                         kelStringVector& errors)
{
    std::unique_ptr<kelXMLElement> element(
        kelXMLElement::fromText(kelString(text.c_str()), false, false));
    std::vector<TempLinkedParamValue> links;
    LoadContext context(&m.model, links, errors);
    std::unique_ptr<PopulationRule> rule(
        PopulationRule::loadPopulationRule(element.get(), m.fish(), context));
    // Binding follows the load and runs only if a rule was built. Its messages go to a list of
    // their own, so the tests that check errors see only what the load reported.
    kelStringVector bindErrors;
    if (rule)
        rule->setPtrParameterValues(bindErrors);
    return rule;
}

TEST(PopulationRuleFactory, NamesMatchExactlyInTheTablesOrder)
{
    TextModel m(modelText(""));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    // Created once the model has loaded, so it cannot hold alerts raised during that load.
    AlertCapture alerts;
    std::unique_ptr<PopulationRule> cull(
        PopulationRule::makePopulationRule("Cull Population at Random", "c", &m.model, m.fish()));
    ASSERT_TRUE(cull);
    // The typeid of the dereferenced pointer gives the class of the object itself, so a plain base
    // rule or a sibling class would fail here.
    EXPECT_EQ(typeid(*cull), typeid(CullRandomPopRule));
    EXPECT_EQ(cull->getSpecies(), m.fish());
    EXPECT_EQ(cull->getNickname(), "c");
    EXPECT_TRUE(alerts.alerts.empty());

    // Other capitals, a longer or a shorter name: nothing, and the family's alert.
    for (const char* name : {"cull population at random", "Cull Population at Random ",
                             "Clone all", "clone all", "SIR3"}) {
        // Emptied on each pass, so the size check below counts the alerts of this name alone.
        alerts.alerts.clear();
        EXPECT_EQ(PopulationRule::makePopulationRule(name, name, &m.model, m.fish()), nullptr);
        ASSERT_EQ(alerts.alerts.size(), 1u) << name;
        EXPECT_EQ(alerts.alerts[0].first, "MODEL ERROR");
        EXPECT_EQ(alerts.alerts[0].second, kelString("Population Rule '") + name +
                                               "' for species 'Fish' is not a known rule.");
    }

    // The table lists every display name in menu order, "SIR" apart from "SIR2".
    const kelStringVector names = PopulationRule::populationRuleKinds().names();
    // The size and the positions below are pinned, so adding, removing or moving a row of the
    // table shows up here.
    ASSERT_EQ(names.size(), 64u);
    EXPECT_EQ(names[0], "Cull Population at Random");
    EXPECT_EQ(names[8], "Clone All");
    // This display name also stands at index 13. The list keeps both rows, so a name alone does
    // not tell them apart.
    EXPECT_EQ(names[5], "Set Population Size by Site Trait");
    EXPECT_EQ(names[13], "Set Population Size by Site Trait");
    EXPECT_EQ(names[58], "SIR");
    EXPECT_EQ(names[59], "SIR2");
    EXPECT_EQ(names[63], "Save Trait To File");
    const auto* sir = PopulationRule::populationRuleKinds().find("SIR");
    const auto* sir2 = PopulationRule::populationRuleKinds().find("SIR2");
    ASSERT_TRUE(sir && sir2);
    EXPECT_NE(sir, sir2);
    EXPECT_STREQ(sir->name, "SIR");
    EXPECT_EQ(PopulationRule::salmonPopulationRuleKinds().names().size(), 2u);
    EXPECT_EQ(PopulationRule::saldrinPopulationRuleKinds().names().size(), 5u);
}

TEST(PopulationRuleLoader, ReadsFiltersAndTimerAndWritesThemBack)
{
    TextModel m(modelText(""));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    kelStringVector errors;
    const std::string text =
        "<PopulationRule><RuleName>Kill Random Individuals</RuleName>" +
        parameter("Number to kill", "2") +
        "<TraitFilter><TraitFilterType>Quantitative</TraitFilterType>" +
        speciesTraitParameter("Trait to filter", "Size") +
        parameter("Filter trait threshold", "5") +
        "</TraitFilter><TraitFilter><TraitFilterType>spiral</TraitFilterType></TraitFilter>"
        "<Timer><TimerName>Periodic</TimerName>" +
        parameter("Timestep period", "3") + parameter("First timestep", "1") +
        "</Timer></PopulationRule>";
    std::unique_ptr<PopulationRule> rule = loadRule(m, text, errors);
    ASSERT_TRUE(rule) << joined(errors);
    // The second filter's type, "spiral", builds no filter and adds no error either: two filter
    // elements are read and one filter is kept.
    EXPECT_TRUE(errors.empty()) << joined(errors);
    // The text gives no nickname, so the rule's own name serves as one.
    EXPECT_EQ(rule->getNickname(), "Kill Random Individuals");
    EXPECT_EQ(rule->getTraitFilters().size(), 1u);
    ASSERT_TRUE(rule->getTimer());
    // The timer's and the filters' parameters are found through the rule.
    EXPECT_TRUE(rule->getParameter("Timestep period"));
    EXPECT_TRUE(rule->getParameter("Filter trait threshold"));

    std::unique_ptr<kelXMLElement> written(rule->makeXMLRepresentation());
    ASSERT_TRUE(written->getChild("Timer"));
    EXPECT_EQ(written->getChild("Timer")->getChildText("TimerName"), "Periodic");
    kelXMLElementVector filters;
    written->getChildren(filters, {kelString("TraitFilter")});
    // The filter that was not built is not written back.
    EXPECT_EQ(filters.size(), 1u);

    // The round trip compares two written forms and not the input text, which also holds the
    // filter that was dropped. Once written, the text must come out the same after another read.
    kelStringVector again;
    std::unique_ptr<PopulationRule> reread = loadRule(m, written->toXMLString().constData(), again);
    ASSERT_TRUE(reread) << joined(again);
    std::unique_ptr<kelXMLElement> rewritten(reread->makeXMLRepresentation());
    EXPECT_EQ(rewritten->toXMLString(), written->toXMLString());
    ASSERT_TRUE(reread->getTimer());
    // With period 3 and first step 1, steps 0 to 7 cover the firings at 1, 4 and 7 and the idle
    // steps between them.
    for (uint32_t t = 0; t < 8; ++t)
        EXPECT_EQ(reread->getTimer()->firesAt(t), rule->getTimer()->firesAt(t)) << t;
}

TEST(PopulationRuleLoader, UnknownNamesAndBadParametersAreReported)
{
    TextModel m(modelText(""));
    AlertCapture alerts;
    kelStringVector errors;
    EXPECT_FALSE(loadRule(m, "<PopulationRule><RuleName>Clone all</RuleName></PopulationRule>",
                          errors));
    // An unknown name is reported twice: the loader adds this one error text, and the factory
    // raises the one alert checked below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Population rule name not recognized: Clone all");
    EXPECT_EQ(alerts.alerts.size(), 1u);

    // Cleared so that the search below sees only the messages of the second load.
    errors.clear();
    std::unique_ptr<PopulationRule> rule = loadRule(
        m,
        "<PopulationRule><RuleName>Random Death Rate</RuleName>" +
            parameter("No such parameter", "1") +
            "<Timer><TimerName>Periodic</TimerName>" + parameter("Nothing", "1") +
            "</Timer></PopulationRule>",
        errors);
    // Bad parameters are reported but do not stop the load: the rule is still returned, and so is
    // its timer, as the last check shows.
    ASSERT_TRUE(rule);
    bool ruleError = false;
    bool timerError = false;
    // Both messages are looked for anywhere in the list, so their order and any further messages
    // do not matter. The |= keeps a match found earlier in the loop.
    for (const kelString& error : errors) {
        ruleError |= error == "Error loading parameters for population rule: Random Death Rate";
        timerError |= error == "Error loading parameters for population rule timer: Periodic";
    }
    EXPECT_TRUE(ruleError) << joined(errors);
    EXPECT_TRUE(timerError) << joined(errors);
    EXPECT_TRUE(rule->getTimer());
}

TEST(PopulationRule, RunsOnAFilteredCopyOnlyWhenItsTimerFires)
{
    TextModel m(modelText(""));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    kelStringVector errors;
    // Kills every individual that passes "Size" > 5, in steps 1, 4, 7 ...
    std::unique_ptr<PopulationRule> rule = loadRule(
        m,
        "<PopulationRule><RuleName>Kill Random Individuals</RuleName>" +
            parameter("Number to kill", "100") +
            "<TraitFilter><TraitFilterType>quantitative</TraitFilterType>" +
            speciesTraitParameter("Trait to filter", "Size") +
            parameter("Filter trait threshold", "5") + parameter("Trait filter type", "greater than") +
            "</TraitFilter><Timer><TimerName>Periodic</TimerName>" +
            parameter("Timestep period", "3") + parameter("First timestep", "1") +
            "</Timer></PopulationRule>",
        errors);
    // The filter type is in lower case here and capitalised in the loader test, and both build a
    // filter, whereas rule names must match in case.
    ASSERT_TRUE(rule) << joined(errors);
    m.addFish(10, [](int i) { return float(i); }); // sizes 0 .. 9
    // Step 0 comes before the timer's first step, so the run that follows must leave all ten
    // alive.
    m.running()->setTimestep(0);
    rule->doRuleForSite(m.site());
    EXPECT_EQ(m.count(), 10u);
    m.running()->setTimestep(1);
    rule->doRuleForSite(m.site());
    // Sizes 6, 7, 8 and 9 pass the filter and die, leaving 10 - 4 = 6. The 100 to kill is limited
    // by the filtered list, not by the whole population.
    EXPECT_EQ(m.count(), 6u);
    Trait* size = m.fish()->getTrait("Size");
    // The bound includes 5 because the filter is strictly greater than: the individual of size
    // exactly 5 is never offered to the rule.
    for (IndividualImp* individual : *m.running()->getIndividuals(m.fish()))
        EXPECT_LE(individual->getQuantTraitValue(size), 5.0f);
}

TEST(PopulationRule, ARuleWhoseSpeciesWasRemovedDoesNothing)
{
    TextModel m(modelText(""));
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.addFish(5);
    KillRandomPopRule rule("Kill Random Individuals", "k", &m.model, m.fish());
    setFloat(rule, "Number to kill", 5.0f);
    // Only the rule is told of the removal. The species and its five individuals stay in the
    // model, so they can still be counted afterwards.
    rule.cleanUpAfterRemovingSpecies(m.fish());
    EXPECT_EQ(rule.getSpecies(), nullptr);
    // The number to kill equals the population, so a rule that still acted would empty the site.
    rule.doRuleForSite(m.site());
    EXPECT_EQ(m.count(), 5u);
    // The base class has no action of its own.
    PopulationRule base("b", "b", &m.model, m.fish());
    PopulationRule::IndividualVector none;
    EXPECT_THROW(base.doRule(none, m.running()), VantorException);
}

// A cull rule's kill counts over seeded runs: how often each count came up.
template <typename Setup>
std::map<size_t, int> killCounts(int runs, int population, Setup setup)
{
    std::map<size_t, int> counts;
    for (int run = 0; run < runs; ++run) {
        // A new model for each run gives every run the full population. It is declared before the
        // rule, so the rule is destroyed first.
        TextModel m(modelText(""));
        // Making a model seeds from the clock: each run takes its own seed after.
        kelTools::sRandomState = -(4242 + run);
        m.addFish(population);
        std::unique_ptr<PopulationRule> rule(setup(m));
        // A copy of the site's list, so kills made during the run do not change the list the rule
        // is working through. Calling doRule directly leaves out the timer and the filters.
        PopulationRule::IndividualVector all(m.running()->getIndividuals(m.fish())->begin(),
                                             m.running()->getIndividuals(m.fish())->end());
        rule->doRule(all, m.running());
        // The kills are the starting number less the survivors. The subtraction is unsigned, so it
        // holds only for rules that do not add individuals.
        ++counts[size_t(population) - m.count()];
    }
    return counts;
}

template <typename Rule>
std::function<PopulationRule*(TextModel&)> ruleWith(const char* name, float value)
{
    // The lambda keeps the name as a pointer, so callers must pass text that outlives it, as the
    // string literals below do. The caller owns the returned rule.
    return [name, value](TextModel& m) {
        auto* rule = new Rule("r", "r", &m.model, m.fish());
        setFloat(*rule, name, value);
        return rule;
    };
}

TEST(CullingRules, SeededKillCounts)
{
    struct Case {
        const char* what;
        std::function<PopulationRule*(TextModel&)> make;
        int population;
        std::map<size_t, double> expected; // kill count -> share
    };
    // Fractions are settled by chance in some rules: a maximum of 10.4 keeps 11 of 20 in 0.4 of
    // the runs and 10 otherwise, and half of 7 is 3.5, so 3 or 4 die equally often. The number to
    // kill differs: 0.3 is a chance of one kill, but 2.9 is cut to 2 in every run.
    const std::vector<Case> cases{
        {"max size 10.4 of 20", ruleWith<CullRandomPopRule>("Max population size", 10.4f), 20,
         {{10, 0.6}, {9, 0.4}}},
        {"proportion 0.5 of 7", ruleWith<CullRandomProportionPopRule>("Cull proportion", 0.5f), 7,
         {{3, 0.5}, {4, 0.5}}},
        {"number 0.3", ruleWith<KillRandomPopRule>("Number to kill", 0.3f), 10,
         {{0, 0.7}, {1, 0.3}}},
        {"number 2.9", ruleWith<KillRandomPopRule>("Number to kill", 2.9f), 10, {{2, 1.0}}},
        {"number 50 of 10", ruleWith<KillRandomPopRule>("Number to kill", 50.0f), 10, {{10, 1.0}}},
        {"death rate 0.1 of 100", ruleWith<RandomDeathRatePopRule>("Death rate", 0.1f), 100,
         {{10, 1.0}}},
        {"empty list", ruleWith<KillRandomPopRule>("Number to kill", 5.0f), 0, {{0, 1.0}}},
        // Counts past the range of int are held to it.
        {"max size 1e37", ruleWith<CullRandomPopRule>("Max population size", 1e37f), 10,
         {{0, 1.0}}},
        {"number 1e37", ruleWith<KillRandomPopRule>("Number to kill", 1e37f), 10, {{10, 1.0}}},
        {"death rate 1e37", ruleWith<RandomDeathRatePopRule>("Death rate", 1e37f), 10,
         {{10, 1.0}}},
    };
    // For a share of 0.5 the standard error over 400 runs is 0.025, so the tolerance of 0.08 is a
    // little over three of them. The seeds are fixed, so a result repeats from one test run to the
    // next.
    const int runs = 400;
    for (const Case& c : cases) {
        const std::map<size_t, int> counts = killCounts(runs, c.population, c.make);
        int seen = 0;
        for (const auto& entry : c.expected) {
            const auto found = counts.find(entry.first);
            // An expected count that did not come up is taken as 0, so it fails the share check
            // instead of being passed over.
            const int n = found == counts.end() ? 0 : found->second;
            seen += n;
            EXPECT_NEAR(double(n) / runs, entry.second, 0.08) << c.what << " kills " << entry.first;
        }
        EXPECT_EQ(seen, runs) << c.what << ": a kill count outside the expected ones";
    }
}

TEST(CullingRules, DeathRateCountsTheDeadAndIdlesOnZeroDivisors)
{
    for (const char* zero : {"", "Per number of individuals", "Timestep factor"}) {
        TextModel m(modelText(""));
        m.addFish(100);
        kelStringVector errors;
        std::string text = "<PopulationRule><RuleName>Random Death Rate</RuleName>" +
                           parameter("Death rate", "0.1") +
                           siteTraitParameter("Death count site trait", "Dead");
        if (*zero)
            text += parameter(zero, "0");
        // The text has no timer, and the rule still acts when it is run for the site.
        std::unique_ptr<PopulationRule> rule = loadRule(m, text + "</PopulationRule>", errors);
        ASSERT_TRUE(rule) << joined(errors);
        rule->doRuleForSite(m.site());
        // A rate of 0.1 on 100 individuals kills 10. With either divisor at 0 the rule leaves
        // everyone alive and the count at 0.
        const float expected = *zero ? 0.0f : 10.0f;
        // The rule records its dead in the site trait, and that number has to agree with the drop
        // in the population checked next.
        EXPECT_EQ(m.value("Dead"), expected) << zero;
        EXPECT_EQ(m.count(), size_t(100 - int(expected))) << zero;
    }
}

TEST(CullingRules, NegativeDrawnRateKillsNobody)
{
    // Rates drawn around 0 with a wide spread: a negative one kills nobody,
    // a positive one (far above 1) every individual.
    int none = 0;
    int all = 0;
    for (int run = 0; run < 20; ++run) {
        TextModel m(modelText(""));
        kelTools::sRandomState = -(77 + run);
        m.addFish(50);
        RandomDeathRatePopRule rule("r", "r", &m.model, m.fish());
        setFloat(rule, "Death rate variance", 1000.0f);
        // The list is copied before the run, because the rule removes individuals from the site
        // while it works.
        PopulationRule::IndividualVector list(m.running()->getIndividuals(m.fish())->begin(),
                                              m.running()->getIndividuals(m.fish())->end());
        rule.doRule(list, m.running());
        if (m.count() == 50u)
            ++none;
        else if (m.count() == 0u)
            ++all;
    }
    // A drawn rate between 0 and 1 could leave a population between 0 and 50. The spread is wide
    // enough that none of these 20 seeds gives such a run.
    EXPECT_EQ(none + all, 20);
    // Both outcomes have to occur, or the sum above could be met by runs of one sign only.
    EXPECT_GT(none, 0);
    EXPECT_GT(all, 0);
}

TEST(CullingRules, TraitRangeAndSelectivePredator)
{
    {
        // "Use range" with min and max 0 spares all but the value 0; the
        // chance 1 kills every one inside the range.
        TextModel m(modelText(""));
        m.addFish(6, [](int i) { return float(i % 3); }); // 0 1 2 0 1 2
        kelStringVector errors;
        // The ends of the range are not given in the text, so they keep their default of 0. The
        // intercept supplies the chance of 1.
        std::unique_ptr<PopulationRule> rule = loadRule(
            m,
            "<PopulationRule><RuleName>Death Rate by Quantitative Trait</RuleName>" +
                speciesTraitParameter("Trait", "Size") + parameter("Intercept", "1") +
                parameter("Use range", "true") +
                siteTraitParameter("Death count site trait", "Dead") + "</PopulationRule>",
            errors);
        ASSERT_TRUE(rule) << joined(errors);
        rule->doRuleForSite(m.site());
        // Two of the six have size 0 and die, so four remain and the count trait reads 2.
        EXPECT_EQ(m.count(), 4u);
        EXPECT_EQ(m.value("Dead"), 2.0f);
    }
    // The two passes differ only in the maximum chance, so the change in the number eaten comes
    // from that parameter.
    for (const char* maximum : {"1", "0"}) {
        // Selectivity 0 with eat chances 0 and 1 eats at every pick: exactly
        // the target; a maximum chance of 0 eats nobody.
        TextModel m(modelText(""));
        m.addFish(9, [](int i) { return float(i); });
        kelStringVector errors;
        std::unique_ptr<PopulationRule> rule = loadRule(
            m,
            "<PopulationRule><RuleName>Selective Culling</RuleName>" +
                speciesTraitParameter("Trait", "Size") + parameter("Fraction to cull", "0.5") +
                parameter("Maximum eat probability", maximum) +
                siteTraitParameter("Death count site trait", "Dead") + "</PopulationRule>",
            errors);
        ASSERT_TRUE(rule) << joined(errors);
        // With a maximum chance of 0 the target of 4 cannot be reached, so this call also shows
        // that the rule returns without meeting its target.
        rule->doRuleForSite(m.site());
        const size_t eaten = *maximum == '1' ? 4u : 0u; // the integer part of 9 × 0.5
        EXPECT_EQ(m.count(), 9u - eaten) << maximum;
        EXPECT_EQ(m.value("Dead"), float(eaten)) << maximum;
    }
}

} // namespace
