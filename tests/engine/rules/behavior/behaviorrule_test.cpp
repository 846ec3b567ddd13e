/*
 * Checks trees of behaviour rules: the order in which they run, how subrules are found, how trees
 * are loaded from XML and written back, how a Condition chooses a rule, and when getters are
 * reset. Trees are either built by hand from rules that log their runs or loaded from text.
 * Subrules, cases and getters are handed over as raw pointers, and the tests do not delete them
 * afterwards. A getter may keep its answer until it is reset, so the last tests check that each
 * individual of a simulation starts with a reset tree.
 */
#include "engine/rules/behavior/behaviorrule.h"

#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrulefactory.h"
#include "engine/rules/behavior/condition.h"
#include "engine/rules/behavior/initializingbehaviorrule.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/maths/functions/kelfunction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Vantor;
using namespace BehaviorDoubles;

namespace {

// The parsed XML is gone when this returns, while the rule lives on. The result is null when the
// root itself cannot be made, and the messages are left in the caller's context.
std::unique_ptr<BehaviorRule> loadTree(const char* xml, LoadContext& context)
{
    auto element = parse(xml);
    return std::unique_ptr<BehaviorRule>(
        BehaviorRule::loadBehaviorRule(element.get(), {}, {}, nullptr, context));
}

// The rule makes a new element on each call and the caller has to delete it, hence the owning
// pointer.
kelString written(BehaviorRule& rule)
{
    std::unique_ptr<kelXMLElement> element(rule.makeXMLRepresentation());
    return element->toXMLString();
}

// A rule acts first and its subrules follow in order; the first false ends the run and becomes the
// result. With subrules true, false, true the log is "root;A;B;", so C is not reached, and a root
// that fails runs no subrule at all.
TEST(BehaviorRuleTree, SubrulesRunInOrderWhileTheResultStaysTrue)
{
    struct Row {
        bool own;
        std::vector<bool> subrules;
        const char* ran;
        bool result;
    };
    const Row rows[] = {
        {true, {}, "root;", true},
        {false, {}, "root;", false},
        {true, {true, false, true}, "root;A;B;", false},
        {false, {true, true}, "root;", false},
        {true, {true, true, true}, "root;A;B;C;", true},
    };
    for (const Row& row : rows) {
        std::string log;
        LoggingRule root("root", row.own, &log);
        // Three names, so a row may have at most three subrules.
        const char* names[] = {"A", "B", "C"};
        for (size_t i = 0; i < row.subrules.size(); ++i)
            root.addSubrule(new LoggingRule(names[i], row.subrules[i], &log));
        EXPECT_EQ(root.doRules(nullptr, nullptr), row.result) << row.ran;
        EXPECT_EQ(log, row.ran);
    }
}

// The holder calls only the action of the rule it wraps and does not go down the tree, so "A"
// stays out of the log although the root answers true. Subrules under such a rule have no effect.
TEST(BehaviorRuleTree, AsATraitsInitialisingRuleOnlyTheRootsOwnActionRuns)
{
    std::string log;
    auto* root = new LoggingRule("root", true, &log);
    root->addSubrule(new LoggingRule("A", true, &log));
    InitializingBehaviorRule holder(root);
    EXPECT_TRUE(holder.doRule(nullptr, nullptr));
    EXPECT_EQ(log, "root;");
    std::unique_ptr<kelXMLElement> element(holder.makeXMLRepresentation());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getName(), "InitializingBehaviorRule");
    EXPECT_EQ(element->getChildText("RuleName"), "root");
}

TEST(BehaviorRuleTree, SubrulesAreFoundByRuleNameOrIndex)
{
    std::string log;
    BehaviorRule root("", "", nullptr, nullptr);
    EXPECT_EQ(root.getSubrule(0), nullptr);
    auto* eat = new BehaviorRule("Eat Prey", "Lunch", nullptr, nullptr);
    // Its nickname is the other rule's name and it is added first, so a search that also looked at
    // nicknames would return it by mistake.
    auto* named = new BehaviorRule("Other", "Eat Prey", nullptr, nullptr);
    root.addSubrule(named);
    root.addSubrule(eat);
    // The kelString picks the search by name, which minds the case, while a plain int picks the
    // one by index. Both give null when nothing fits, including for a negative index.
    EXPECT_EQ(root.getSubrule(kelString("Eat Prey")), eat);
    EXPECT_EQ(root.getSubrule(kelString("eat prey")), nullptr);
    EXPECT_EQ(root.getSubrule(0), named);
    EXPECT_EQ(root.getSubrule(1), eat);
    EXPECT_EQ(root.getSubrule(-1), nullptr);
    EXPECT_EQ(root.getSubrule(2), nullptr);
    EXPECT_EQ(root.getSubRuleCount(), 2);
    // Subrules are child parameter owners of the rule.
    EXPECT_EQ(root.getChildOwners().size(), 2u);
}

TEST(BehaviorRuleChain, OnlyTheExactNameConditionIsKnownAndUnknownNamesAreReported)
{
    kelStringVector errors;
    std::unique_ptr<BehaviorRule> condition(
        BehaviorRule::makeBehaviorRule("Condition", "Choice", nullptr, nullptr, errors));
    ASSERT_NE(dynamic_cast<Condition*>(condition.get()), nullptr);
    EXPECT_EQ(condition->getRuleName(), "Condition");
    EXPECT_EQ(condition->getNickname(), "Choice");
    EXPECT_TRUE(errors.empty());

    for (const char* name : {"condition", "Condition ", "", "Eat prey"}) {
        // Emptied for each name, so that the single message counted below belongs to this name.
        errors.clear();
        EXPECT_EQ(BehaviorRule::makeBehaviorRule(name, name, nullptr, nullptr, errors), nullptr);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0], "Behavior Rule '" + kelString(name) + "' is not a known rule.");
    }
    // The chain lists the families' names, then "Condition".
    EXPECT_EQ(behaviorRuleChain().tables().size(), 9u);
    EXPECT_EQ(behaviorRuleChain().names().back(), "Condition");
}

// An unknown rule is left out together with everything below it, while its siblings are still
// loaded. Of three children two remain, so the one written third is found at index 1.
TEST(BehaviorRuleLoader, PlainContainersKeepTheirNamesAndUnknownChildrenAreLeftOut)
{
    OwnedLoadContext owned(nullptr);
    std::unique_ptr<BehaviorRule> root = loadTree(
        "<BehaviorRule><BehaviorRule><Nickname>one</Nickname></BehaviorRule>"
        "<BehaviorRule><RuleName>Leap Frog</RuleName><BehaviorRule/></BehaviorRule>"
        "<BehaviorRule><RuleName>Condition</RuleName></BehaviorRule></BehaviorRule>",
        owned.context);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getRuleName(), "");
    EXPECT_EQ(root->getNickname(), "");
    ASSERT_EQ(root->getSubRuleCount(), 2);
    EXPECT_EQ(root->getSubrule(0)->getNickname(), "one");
    // Without "Nickname" the nickname is the rule name, and is written so.
    EXPECT_EQ(root->getSubrule(1)->getNickname(), "Condition");
    ASSERT_EQ(owned.errors.size(), 1u) << joined(owned.errors);
    EXPECT_EQ(owned.errors[0], "Behavior Rule 'Leap Frog' is not a known rule.");
    // The expected text is parsed and written in the same way, so the comparison does not depend
    // on layout.
    EXPECT_EQ(written(*root),
              parse("<BehaviorRule><BehaviorRule><Nickname>one</Nickname></BehaviorRule>"
                    "<BehaviorRule><RuleName>Condition</RuleName><Nickname>Condition"
                    "</Nickname></BehaviorRule></BehaviorRule>")
                  ->toXMLString());

    // At the root there is nothing left to return when the name is unknown, so the answer is null
    // along with one message.
    OwnedLoadContext failing(nullptr);
    EXPECT_EQ(loadTree("<BehaviorRule><RuleName>Leap Frog</RuleName></BehaviorRule>", failing.context),
              nullptr);
    EXPECT_EQ(failing.errors.size(), 1u);
}

// Outer and inner rule each define a function under the id "f". A use of "f" binds to the
// outermost one, even in the inner rule that has its own, and the rule below them gets the same.
TEST(BehaviorRuleLoader, InnerRulesSeeTheOuterFunctionUnderASharedId)
{
    OwnedLoadContext owned(nullptr);
    std::unique_ptr<BehaviorRule> outer = loadTree(
        "<BehaviorRule><Nickname>outer</Nickname>"
        "<Function><Type>poly</Type><Id>f</Id></Function>"
        "<UseFunction><UseName>Rate</UseName><FunctionID>f</FunctionID></UseFunction>"
        "<BehaviorRule><Nickname>inner</Nickname>"
        "<Function><Type>poly</Type><Id>f</Id></Function>"
        "<UseFunction><UseName>Rate</UseName><FunctionID>f</FunctionID></UseFunction>"
        "<BehaviorRule><Nickname>below</Nickname>"
        "<UseFunction><UseName>Rate</UseName><FunctionID>f</FunctionID></UseFunction>"
        "</BehaviorRule></BehaviorRule></BehaviorRule>",
        owned.context);
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(owned.errors.empty()) << joined(owned.errors);
    BehaviorRule* inner = outer->getSubrule(0);
    ASSERT_NE(inner, nullptr);
    BehaviorRule* below = inner->getSubrule(0);
    ASSERT_NE(below, nullptr);
    kelFunction* outerFunction = outer->getFunctionTable().at("f");
    ASSERT_NE(outerFunction, nullptr);
    // The inner rule still keeps a separate function of its own in its table; only the binding
    // passes it over.
    EXPECT_NE(inner->getFunctionTable().at("f"), outerFunction);
    EXPECT_EQ(outer->getFunction("Rate"), outerFunction);
    EXPECT_EQ(inner->getFunction("Rate"), outerFunction);
    EXPECT_EQ(below->getFunction("Rate"), outerFunction);
    // The functions and their bindings are written back.
    const kelString text = written(*outer);
    EXPECT_NE(text.indexOf("<FunctionID>f</FunctionID>"), -1) << text.constData();
    EXPECT_NE(text.indexOf("<Id>f</Id>"), -1) << text.constData();
}

// A Condition whose cases run the logging rules A, B, C.
struct Cases {
    std::string log;
    // The flags belong to this struct and not to the Condition, which is declared last and is
    // therefore destroyed before them.
    std::vector<std::unique_ptr<InfoGetter>> getters;
    std::vector<InfoGetter*> visible;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    // Built from the two lists above, so it has to be declared after them.
    LoadContext comparisonContext{nullptr, links, errors};
    Condition condition{"Condition", "", nullptr, nullptr};

    // Makes a comparison whose outcome is the given value. One flag stands on both sides of an
    // "or", and a value or itself is that value again.
    Comparison* holds(bool value)
    {
        // The id comes from the number of flags so far, "flag0", then "flag1", so each comparison
        // finds its own.
        const std::string id = "flag" + std::to_string(getters.size());
        getters.emplace_back(new FixedFlag(id.c_str(), value));
        // Only the newest flag is offered to the loader, under the id that the text below uses.
        visible.assign(1, getters.back().get());
        const std::string xml =
            "<Comparison><ComparisonType>or</ComparisonType><InfoGetter>" + id +
            "</InfoGetter><InfoGetter>" + id + "</InfoGetter></Comparison>";
        auto element = parse(xml.c_str());
        return Comparison::loadComparison(element.get(), comparisonContext, visible, {});
    }
};

TEST(ConditionRule, RunsTheRuleOfTheFirstComparisonThatHolds)
{
    Cases none;
    // Without any case there is nothing to fail, so the rule succeeds.
    EXPECT_TRUE(none.condition.doRules(nullptr, nullptr));

    // The second case is the first that holds, so only B runs. C is left out although its
    // comparison holds too, and the Condition's result is whatever B answers.
    for (bool bResult : {true, false}) {
        Cases cases;
        cases.condition.addCase(cases.holds(false), new LoggingRule("A", true, &cases.log));
        cases.condition.addCase(cases.holds(true), new LoggingRule("B", bResult, &cases.log));
        cases.condition.addCase(cases.holds(true), new LoggingRule("C", true, &cases.log));
        EXPECT_EQ(cases.condition.doRules(nullptr, nullptr), bResult);
        EXPECT_EQ(cases.log, "B;");
    }

    Cases nothingHolds;
    nothingHolds.condition.addCase(nothingHolds.holds(false),
                                   new LoggingRule("A", false, &nothingHolds.log));
    // When no comparison holds, no rule runs and the result is true. A would answer false, so the
    // result also shows that it was not run.
    EXPECT_TRUE(nothingHolds.condition.doRules(nullptr, nullptr));
    EXPECT_EQ(nothingHolds.log, "");
}

// Comparisons and subrules are two lists matched by index. The direct subrule takes the first
// place, so the rules are direct, first, second against two comparisons: the comparison of "first"
// now decides over "direct", that of "second" over "first", and the rule "second" is left with
// none.
TEST(ConditionRule, DirectSubrulesPairWithTheFirstComparisonsAndAreWarnedAbout)
{
    OwnedLoadContext owned(nullptr);
    const char* caseOf = "<Case><Comparison><ComparisonType>=</ComparisonType>"
                         "<InfoGetter><InfoGetterName>Number Constant</InfoGetterName>"
                         "<InfoGetterID>%1</InfoGetterID></InfoGetter></Comparison>"
                         "<BehaviorRule><Nickname>%1</Nickname></BehaviorRule></Case>";
    const auto caseNamed = [caseOf](const char* name) {
        kelString text(caseOf);
        // The name becomes both the getter's id and the rule's nickname.
        text.replace("%1", name);
        return text;
    };
    kelString ghost = caseNamed("ghost");
    // Without its name the getter cannot be made, and nothing else has the id "ghost", so this
    // case has a rule but no usable comparison.
    ghost.replace("<InfoGetterName>Number Constant</InfoGetterName>", "");
    const kelString xml = "<BehaviorRule><RuleName>Condition</RuleName>"
                          "<BehaviorRule><Nickname>direct</Nickname></BehaviorRule>" +
                          caseNamed("first") + caseNamed("second") +
                          "<Case><BehaviorRule><Nickname>lonely</Nickname></BehaviorRule></Case>" +
                          ghost + "</BehaviorRule>";
    std::unique_ptr<BehaviorRule> rule = loadTree(xml.constData(), owned.context);
    auto* condition = dynamic_cast<Condition*>(rule.get());
    ASSERT_NE(condition, nullptr);

    ASSERT_EQ(condition->getComparisons().size(), 2u);
    ASSERT_EQ(condition->getSubRuleCount(), 3);
    EXPECT_EQ(condition->getSubrule(0)->getNickname(), "direct");
    EXPECT_EQ(condition->getSubrule(1)->getNickname(), "first");
    EXPECT_EQ(condition->getSubrule(2)->getNickname(), "second");
    // Only the first two messages and the last are fixed, because the getter that fails in the
    // ghost case may add messages of its own in between.
    ASSERT_GE(owned.errors.size(), 3u) << joined(owned.errors);
    EXPECT_EQ(owned.errors[0],
              "Extra subrules are defined within a Condition rule. This will mess up the condition");
    EXPECT_EQ(owned.errors[1], "One of the Case statements is missing either a comparison or a rule");
    EXPECT_EQ(owned.errors.back(),
              "One of the Case statements was not able to make either a comparison or a rule");

    // Written, the pairs are what runs: "second" has no comparison left.
    const kelString text = written(*condition);
    const int direct = text.indexOf("<Nickname>direct</Nickname>");
    const int first = text.indexOf("<Nickname>first</Nickname>");
    EXPECT_NE(direct, -1);
    EXPECT_LT(direct, first);
    // Writing such a tree does not bring it back as it was loaded, since a rule without a
    // comparison is not written.
    EXPECT_EQ(text.indexOf("<Nickname>second</Nickname>"), -1) << text.constData();
    // The direct subrule is written inside the first case.
    EXPECT_LT(text.indexOf("<Case>"), direct) << text.constData();
}

// The rules of a tree that read a shared getter once per individual.
class ReadsGetter : public BehaviorRule
{
public:
    // The getter is only borrowed. Some rule in the tree has to adopt it as well, or a reset of
    // the tree would not reach it.
    ReadsGetter(NumericalGetter* getter, std::vector<float>* seen)
        : BehaviorRule("Reads", "Reads", nullptr, nullptr), mGetter(getter), mSeen(seen)
    {
    }
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override
    {
        mSeen->push_back(mGetter->getNumber(individual, site));
        // Answers true whatever it read, so the reading does not stop the run.
        return true;
    }

private:
    NumericalGetter* mGetter;
    std::vector<float>* mSeen;
};

// The getters sit at three places: on the root, on the rule of a case and on a rule below that.
// One call at the root must pass through the Condition to reach them all.
TEST(BehaviorRuleTree, ResettingTheRootReachesEveryGetterIncludingThoseUnderCases)
{
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext comparisonContext{nullptr, links, errors};
    auto* rootGetter = new FixedNumber("root", 1);
    auto* caseGetter = new FixedNumber("case", 2);
    auto* deepGetter = new FixedNumber("deep", 3);

    BehaviorRule root("", "", nullptr, nullptr);
    root.adoptInfoGetter(rootGetter);
    auto* condition = new Condition("Condition", "", nullptr, nullptr);
    root.addSubrule(condition);
    auto* caseRule = new BehaviorRule("", "case", nullptr, nullptr);
    caseRule->adoptInfoGetter(caseGetter);
    auto* deep = new BehaviorRule("", "deep", nullptr, nullptr);
    deep->adoptInfoGetter(deepGetter);
    caseRule->addSubrule(deep);
    // Offering the root's getter lets the comparison refer to it by its id; the second operand is
    // made new from its name.
    std::vector<InfoGetter*> visible{rootGetter};
    auto element = parse("<Comparison><ComparisonType>more</ComparisonType>"
                         "<InfoGetter>root</InfoGetter><InfoGetter><InfoGetterName>Number Constant"
                         "</InfoGetterName><InfoGetterID>zero</InfoGetterID></InfoGetter>"
                         "</Comparison>");
    condition->addCase(
        Comparison::loadComparison(element.get(), comparisonContext, visible, {}), caseRule);
    // Makes sure that the comparison was loaded and the case taken, as the counts below rest on a
    // complete tree.
    ASSERT_EQ(condition->getComparisons().size(), 1u) << joined(errors);

    root.resetGetters();
    // The comparison uses this getter too, yet it must be reset once and not a second time through
    // the case.
    EXPECT_EQ(rootGetter->resets, 1);
    EXPECT_EQ(caseGetter->resets, 1);
    EXPECT_EQ(deepGetter->resets, 1);
}

// The answer has to cover the whole tree: a wrong false would say that nothing needs a reset while
// a getter further down still keeps an old answer.
TEST(BehaviorRuleTree, TellsWhetherAnyRuleHasGettersToReset)
{
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext comparisonContext{nullptr, links, errors};

    BehaviorRule plain("", "", nullptr, nullptr);
    plain.addSubrule(new BehaviorRule("", "child", nullptr, nullptr));
    EXPECT_FALSE(plain.hasGettersToReset());

    // A getter two levels down.
    BehaviorRule withDeepGetter("", "", nullptr, nullptr);
    auto* middle = new BehaviorRule("", "middle", nullptr, nullptr);
    withDeepGetter.addSubrule(middle);
    auto* deep = new BehaviorRule("", "deep", nullptr, nullptr);
    deep->adoptInfoGetter(new FixedNumber("deep", 3));
    middle->addSubrule(deep);
    EXPECT_TRUE(withDeepGetter.hasGettersToReset());

    // A Condition's comparison holds getters of its own.
    BehaviorRule withCase("", "", nullptr, nullptr);
    auto* condition = new Condition("Condition", "", nullptr, nullptr);
    withCase.addSubrule(condition);
    // An empty Condition brings no getters. The answer turns true below only through the
    // comparison, as the rule of the added case has none.
    EXPECT_FALSE(withCase.hasGettersToReset());
    auto element = parse("<Comparison><ComparisonType>more</ComparisonType>"
                         "<InfoGetter><InfoGetterName>Number Constant</InfoGetterName>"
                         "<InfoGetterID>one</InfoGetterID></InfoGetter>"
                         "<InfoGetter><InfoGetterName>Number Constant</InfoGetterName>"
                         "<InfoGetterID>zero</InfoGetterID></InfoGetter></Comparison>");
    // No getters are offered from outside, so the comparison makes both of its operands itself.
    condition->addCase(Comparison::loadComparison(element.get(), comparisonContext, {}, {}),
                       new BehaviorRule("", "case", nullptr, nullptr));
    ASSERT_EQ(condition->getComparisons().size(), 1u) << joined(errors);
    EXPECT_TRUE(withCase.hasGettersToReset());
}

// Answers how many searches it has run: a new number only after a reset.
class Searches : public Counted<NumericalGetter>
{
public:
    Searches() : Counted("searches") {}
    float getNumber(Individual*, SimulationSite*) override
    {
        // The flag stays set until a reset clears it. Asked twice without a reset, the getter
        // gives the same number; after a reset it gives the next one, so the numbers seen tell how
        // many resets came between.
        if (!gotInfo()) {
            ++searches;
            setGotInfo(true);
        }
        return float(searches);
    }
    int searches = 0;
};

// The same kind of getter is put into both trees of one species. The simulation tree is reset for
// each individual and the initialisation tree is not.
TEST(BehaviorRuleTree, EachIndividualOfTheSimulationTreeStartsWithFreshGetters)
{
    SpeciesImp species("Vole");
    std::vector<float> simSeen;
    std::vector<float> initSeen;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext comparisonContext{nullptr, links, errors};
    // Simulation tree: root -> Condition -> case rule that owns and reads
    // the getter.
    auto* simRoot = new BehaviorRule("", "", nullptr, &species);
    auto* flag = new FixedFlag("always", true);
    simRoot->adoptInfoGetter(flag);
    auto* condition = new Condition("Condition", "", nullptr, &species);
    simRoot->addSubrule(condition);
    auto* simGetter = new Searches;
    auto* reader = new ReadsGetter(simGetter, &simSeen);
    reader->adoptInfoGetter(simGetter);
    // The "and" has this one flag as its only operand, and the flag is true, so the case holds for
    // each individual and the reader runs.
    std::vector<InfoGetter*> visible{flag};
    auto element = parse("<Comparison><ComparisonType>and</ComparisonType>"
                         "<InfoGetter>always</InfoGetter></Comparison>");
    condition->addCase(
        Comparison::loadComparison(element.get(), comparisonContext, visible, {}), reader);
    species.setSimBehaviorRule(simRoot);
    // Initialisation tree: a reader directly.
    auto* initGetter = new Searches;
    auto* initReader = new ReadsGetter(initGetter, &initSeen);
    initReader->adoptInfoGetter(initGetter);
    species.setInitBehaviorRule(initReader);

    IndividualImp first(&species);
    IndividualImp second(&species);
    // The second argument chooses the tree: false runs the simulation rules and true the
    // initialisation rules. The null site does no harm, as no rule here looks at it.
    EXPECT_TRUE(first.doBehaviorRules(nullptr, false));
    EXPECT_TRUE(second.doBehaviorRules(nullptr, false));
    // The first individual reads 1, the reset follows, and the second reads 2. Without the reset
    // both would read 1, as they do in the initialisation tree below.
    EXPECT_EQ(simSeen, (std::vector<float>{1, 2}));
    EXPECT_EQ(simGetter->resets, 2);
    // The initialisation tree keeps its answers.
    EXPECT_TRUE(first.doBehaviorRules(nullptr, true));
    EXPECT_TRUE(second.doBehaviorRules(nullptr, true));
    EXPECT_EQ(initSeen, (std::vector<float>{1, 1}));
}

// Checks the same rule through a whole model step, with the getter two levels below the root, so
// that a reset which stopped at the root or its children would be noticed.
TEST(BehaviorRuleTree, AModelStepGivesEachIndividualFreshGettersDeepInTheTree)
{
    // The model site receives the address of this rectangle, so it is static and outlasts the
    // model.
    static kelRect square(0.f, 10.f, 0.f, 10.f, true);
    Model model;
    model.addModelSite(new ModelSiteImp("A", true, &square, true, 1.0f, 1, 1.0f));
    auto* species = new SpeciesFixtures::TestableSpecies("Vole");
    std::vector<float> seen;
    auto* root = new BehaviorRule("", "", nullptr, species);
    auto* middle = new BehaviorRule("", "middle", nullptr, species);
    root->addSubrule(middle);
    auto* getter = new Searches;
    auto* reader = new ReadsGetter(getter, &seen);
    reader->adoptInfoGetter(getter);
    middle->addSubrule(reader);
    species->setSimBehaviorRule(root);
    model.addSpecies(species);
    // The site and the species are in the model before this call; the simulation site looked up
    // next comes from the data it creates.
    model.createSimulationData(true);
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("A");
    // The three stand at x = 1, 2 and 3 with y = 1, well inside the square from 0 to 10.
    for (int i = 0; i < 3; ++i)
        site->createIndividual(species, kelPosition(1.f + float(i), 1.f), false);

    model.doStep();

    // Every individual ran a search of its own: the getter was reset after
    // each one, not kept from the individual before.
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(getter->resets, 3);
}

} // namespace
