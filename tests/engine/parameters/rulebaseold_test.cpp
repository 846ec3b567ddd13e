/*
 * Drives RuleBaseOld through loading, binding, resetting, writing and destruction, using XML
 * parsed from text and getters made by hand. Loading takes two calls in a fixed order:
 * loadFunctionsAndGetters fills the rule's tables from the definitions, then
 * loadParametersAndBindings resolves the use names against those tables. Problems arrive by two
 * routes, as strings in the caller's error list or as alerts caught by AlertCapture, and the tests
 * check which route is taken. Getters handed over with adoptInfoGetter belong to the rule, so the
 * tests keep only plain pointers to them for comparison.
 */
#include "engine/parameters/rulebaseold.h"

#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "tests/engine/support/getter_doubles.h"
#include "tests/support/alert_capture.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace GetterDoubles;

namespace {

// A load context over a test's own link groups and error list.
struct Context {
    LoadContext context;
    Context(std::vector<TempLinkedParamValue>& links, kelStringVector& errors)
        : context(nullptr, links, errors)
    {
    }
    // The load methods are given a temporary Context. This conversion hands out a reference to its
    // member, which a temporary LoadContext could not supply to a non-const reference, and the
    // temporary lives until the full call has ended.
    operator LoadContext&() { return context; }
};

// A rule kind that keeps every getter binding it is given, in order, and
// writes them back.
class BindingRule : public RuleBaseOld
{
public:
    explicit BindingRule(kelString nickname = "My rule")
        : RuleBaseOld("Test Rule", std::move(nickname), nullptr)
    {
    }
    // The values in mParameters are deleted here, while the derived part still exists and before
    // the base destructor runs.
    ~BindingRule() override
    {
        for (kelValue* parameter : mParameters)
            delete parameter;
    }
    // Stores the pair as it comes, without looking at the use name or the getter and without
    // reporting errors, so a test sees exactly which bindings the base class resolved. The getter
    // stays owned by whoever adopted it.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector&) override
    {
        bindings.emplace_back(useName, getter);
    }
    std::vector<GetterBinding> getInfoGetterUseNames() override { return bindings; }

    std::vector<GetterBinding> bindings;
};

// The caller receives an unowned raw pointer and must pass it to adoptInfoGetter, or delete it.
// The id is what UseInfoGetter elements refer to; the nickname plays no part in the binding.
ScaleGetter* getterWithId(const kelString& id, const kelString& nickname = "Scale getter")
{
    auto* getter = new ScaleGetter(nickname);
    getter->setID(id, true);
    return getter;
}

} // namespace

TEST(RuleBaseOld, FunctionsByIdTheLaterWinsAndUnbuildableOnesAreReported)
{
    BindingRule rule;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    // Must exist before the load, since the unknown getter is announced as an alert during it.
    AlertCapture capture;
    // Four functions under three ids: rbf1 is defined twice, rbf2 has a type that cannot be built,
    // and rbf3 is plain. That leaves two table entries, rbf1 and rbf3.
    auto element = parse("<PopulationRule>"
                         "<Function><Type>poly</Type><Id>rbf1</Id><Name>first</Name></Function>"
                         "<Function><Type>no such type</Type><Id>rbf2</Id></Function>"
                         "<Function><Type>poly</Type><Id>rbf1</Id><Name>second</Name></Function>"
                         "<Function><Type>sin</Type><Id>rbf3</Id></Function>"
                         "<InfoGetter><InfoGetterName>Unknown Getter</InfoGetterName>"
                         "<InfoGetterID>g</InfoGetterID></InfoGetter>"
                         "</PopulationRule>");
    rule.loadFunctionsAndGetters(element.get(), Context(links, errors));

    const auto& table = rule.getFunctionTable();
    ASSERT_EQ(table.size(), 2u);
    ASSERT_NE(table.at("rbf1"), nullptr);
    EXPECT_EQ(table.at("rbf1")->getName(), "second");
    EXPECT_NE(table.at("rbf3"), nullptr);
    // The repeated rbf1 is replaced silently; only the function that could not be built leaves a
    // message. A failed function gets no null entry in the table either, as the size of 2 shows.
    EXPECT_EQ(errors, kelStringVector{"Could not make function rbf2 for rule Test Rule"});
    // The getter nobody knows is shown to the user and not kept.
    ASSERT_EQ(capture.alerts.size(), 1u);
    EXPECT_EQ(capture.alerts[0].first, "MODEL ERROR");
    EXPECT_EQ(capture.alerts[0].second, "Information Getter 'Unknown Getter' is not a known rule.");
    EXPECT_TRUE(rule.getInfoGetters().empty());
    EXPECT_TRUE(rule.getChildOwners().empty());
}

TEST(RuleBaseOld, BindingsFindTheirTargetsOrSayWhatIsMissing)
{
    BindingRule rule;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    // Two getters share the id prey on purpose. The binding below must pick the one adopted first,
    // the opposite of functions, where a later definition of the same id replaces the earlier one.
    ScaleGetter* first = getterWithId("prey");
    ScaleGetter* second = getterWithId("prey", "Other");
    ScaleGetter* mate = getterWithId("mate", "Mate");
    rule.adoptInfoGetter(first);
    rule.adoptInfoGetter(second);
    rule.adoptInfoGetter(mate);
    // Each binding covers one case: Rate is bound twice, Decay names a function that does not
    // exist, Lone has no id, Enemy differs from the getter's id only in case, and the last one has
    // no use name.
    auto element =
        parse("<PopulationRule>"
              "<Function><Type>poly</Type><Id>rbgrowth</Id></Function>"
              "<Function><Type>sin</Type><Id>rbwave</Id></Function>"
              "<UseFunction><UseName>Rate</UseName><FunctionID>rbgrowth</FunctionID></UseFunction>"
              "<UseFunction><UseName>Rate</UseName><FunctionID>rbwave</FunctionID></UseFunction>"
              "<UseFunction><UseName>Decay</UseName><FunctionID>rbmissing</FunctionID></UseFunction>"
              "<UseFunction><UseName>Lone</UseName></UseFunction>"
              "<UseInfoGetter><UseName>Food</UseName><InfoGetterID>prey</InfoGetterID></UseInfoGetter>"
              "<UseInfoGetter><UseName>Partner</UseName><InfoGetterID>mate</InfoGetterID></UseInfoGetter>"
              "<UseInfoGetter><UseName>Enemy</UseName><InfoGetterID>Prey</InfoGetterID></UseInfoGetter>"
              "<UseInfoGetter><InfoGetterID>mate</InfoGetterID></UseInfoGetter>"
              "</PopulationRule>");
    rule.loadFunctionsAndGetters(element.get(), Context(links, errors));
    // True in spite of the four messages checked below: a binding that fails is reported and
    // skipped, and does not make the load fail.
    EXPECT_TRUE(rule.loadParametersAndBindings(element.get(), nullptr, nullptr, Context(links, errors)));

    // The second binding of a use name replaces the first, so Rate ends at rbwave and not at
    // rbgrowth.
    EXPECT_EQ(rule.getFunction("Rate"), rule.getFunctionTable().at("rbwave"));
    EXPECT_EQ(rule.getFunction("Decay"), nullptr);
    // Rate alone remains. The failed Decay and Lone bindings leave no entry behind, not even a
    // null one.
    EXPECT_EQ(rule.getFunctionBindings().size(), 1u);
    // Of the four getter bindings only Food and Partner are passed to setInfoGetter, in document
    // order; the other two never reach it.
    ASSERT_EQ(rule.bindings.size(), 2u);
    EXPECT_EQ(rule.bindings[0], RuleBaseOld::GetterBinding("Food", first));
    EXPECT_EQ(rule.bindings[1], RuleBaseOld::GetterBinding("Partner", mate));
    // The order of the messages is part of the check: getter bindings are resolved before function
    // bindings, although the UseFunction elements come first in the XML. Prey is not found because
    // ids are compared with regard to case.
    EXPECT_EQ(errors, (kelStringVector{
                          "Could not find info getter Prey for rule Test Rule",
                          "UseInfoGetter without UseName or InfoGetterID for rule Test Rule",
                          "Could not find function rbmissing for rule Test Rule",
                          "UseFunction without UseName or FunctionID for rule Test Rule",
                      }));
}

TEST(RuleBaseOld, ASubruleBindsWhatItsParentDefined)
{
    // The parent is declared first and so destroyed last. The subrule holds pointers to the
    // parent's getter and function, which therefore outlive it.
    BindingRule parent("Parent");
    BindingRule subrule("Sub");
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    ScaleGetter* getter = getterWithId("g1");
    parent.adoptInfoGetter(getter);
    auto parentElement = parse("<BehaviorRule><Function><Type>poly</Type><Id>rbpf</Id></Function>"
                               "</BehaviorRule>");
    parent.loadFunctionsAndGetters(parentElement.get(), Context(links, errors));

    auto subElement =
        parse("<BehaviorRule>"
              "<UseFunction><UseName>F</UseName><FunctionID>rbpf</FunctionID></UseFunction>"
              "<UseInfoGetter><UseName>G</UseName><InfoGetterID>g1</InfoGetterID></UseInfoGetter>"
              "</BehaviorRule>");
    // The subrule has loaded no definitions of its own, so both ids can only be found in the two
    // parent tables passed here. The other tests pass null for them, which is allowed.
    EXPECT_TRUE(subrule.loadParametersAndBindings(subElement.get(), &parent.getInfoGetters(),
                                                  &parent.getFunctionTable(), Context(links, errors)));
    EXPECT_TRUE(errors.empty());
    // The same object, not a copy: both rules then work with one function.
    EXPECT_EQ(subrule.getFunction("F"), parent.getFunctionTable().at("rbpf"));
    ASSERT_EQ(subrule.bindings.size(), 1u);
    EXPECT_EQ(subrule.bindings[0].second, getter);
    // The subrule owns neither.
    EXPECT_TRUE(subrule.getFunctionTable().empty());
    EXPECT_TRUE(subrule.getInfoGetters().empty());
}

TEST(RuleBaseOld, ResultIsTheParametersResultOnly)
{
    std::vector<TempLinkedParamValue> links;
    {
        BindingRule rule;
        rule.addIntParameter("Count", false, 0, 0, 1);
        kelStringVector errors;
        // A good parameter next to a binding whose function x is defined nowhere, so that the two
        // outcomes can be told apart.
        auto element = parse(
            "<R><Parameter><ParameterName>Count</ParameterName><ParameterValue>4</ParameterValue>"
            "</Parameter><UseFunction><UseName>F</UseName><FunctionID>x</FunctionID></UseFunction></R>");
        // The unknown function adds one message, yet the result stays true because Count itself
        // was read.
        EXPECT_TRUE(rule.loadParametersAndBindings(element.get(), nullptr, nullptr, Context(links, errors)));
        EXPECT_EQ(errors.size(), 1u);
        int count = 0;
        rule.getParameter("Count")->getValue(&count, "int", 0);
        EXPECT_EQ(count, 4);
    }
    {
        // The same parameter again, but this rule never declares Count. An element for an
        // undeclared parameter is what turns the result false.
        BindingRule rule;
        kelStringVector errors;
        auto element =
            parse("<R><Parameter><ParameterName>Count</ParameterName><ParameterValue>4</ParameterValue>"
                  "</Parameter></R>");
        EXPECT_FALSE(rule.loadParametersAndBindings(element.get(), nullptr, nullptr, Context(links, errors)));
        EXPECT_EQ(errors, kelStringVector{"Parameter name not recognized: Count"});
    }
}

TEST(RuleBaseOld, GettersParametersAreFoundThroughTheRule)
{
    BindingRule rule;
    ScaleGetter* getter = getterWithId("g");
    rule.adoptInfoGetter(getter);
    // The look-up goes on into the adopted getters and returns the getter's own parameter object.
    // Spellings that differ only in case, scale here and Scale below, count as one name.
    EXPECT_EQ(rule.findParameter("scale"), getter->scale);
    // Found by name does not mean listed: getAllParameters leaves the getter's parameters out, so
    // its size becomes 1 only after Steps is added below.
    EXPECT_TRUE(rule.getAllParameters().empty());
    // The getter's name is taken: the rule's own declaration is refused.
    EXPECT_EQ(rule.addFloatParameter("Scale", false, 0, 0, 2.0f), nullptr);
    EXPECT_NE(rule.addIntParameter("Steps", false, 0, 0, 2), nullptr);
    EXPECT_EQ(rule.getAllParameters().size(), 1u);
}

TEST(RuleBaseOld, ResetGettersResetsEachGetter)
{
    BindingRule rule;
    auto* first = new ListIndividualGetter("One");
    auto* second = new ListIndividualGetter("Two");
    rule.adoptInfoGetter(first);
    rule.adoptInfoGetter(second);
    // Makes each getter hold a result first; without this the gotInfo checks after the reset would
    // prove nothing.
    first->getIndividuals(nullptr, {}, nullptr);
    second->getIndividuals(nullptr, {}, nullptr);
    rule.resetGetters();
    EXPECT_FALSE(first->gotInfo());
    EXPECT_FALSE(second->gotInfo());
    first->getIndividuals(nullptr, {}, nullptr);
    // One search before the reset and one after it: the reset made the getter search anew instead
    // of answering from what it had kept.
    EXPECT_EQ(first->searches, 2);
}

TEST(RuleBaseOld, WritesEverythingItReadsInReadingOrder)
{
    BindingRule rule;
    ScaleGetter* getter = getterWithId("prey");
    rule.adoptInfoGetter(getter);
    rule.addIntParameter("Steps", false, 0, 0, 2);
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context(nullptr, links, errors);
    // The UseFunction stands before the Function it names. That works because definitions are
    // loaded in a pass of their own, before any binding is resolved.
    auto source = parse("<PopulationRule>"
                        "<UseFunction><UseName>Rate</UseName><FunctionID>rbsaved</FunctionID></UseFunction>"
                        "<Function><Type>poly</Type><Id>rbsaved</Id><Name>growth</Name></Function>"
                        "</PopulationRule>");
    rule.loadFunctionsAndGetters(source.get(), Context(links, errors));
    rule.loadParametersAndBindings(source.get(), nullptr, nullptr, Context(links, errors));
    // Called directly, as the source has no UseInfoGetter element. BindingRule keeps the pair and
    // returns it from getInfoGetterUseNames, from which the writer makes the element.
    rule.setInfoGetter("Food", getter, errors);
    std::unique_ptr<kelXMLElement> element(new kelXMLElement("PopulationRule"));
    rule.addBaseXMLElements(element.get(), "RuleName");
    // Definitions are written before the bindings that use them, whatever order the source had:
    // Function came after UseFunction there and comes before it here.
    EXPECT_EQ(childNames(element.get()), (kelStringVector{"RuleName", "Nickname", "Function", "InfoGetter",
                                                          "Parameter", "UseFunction", "UseInfoGetter"}));
    EXPECT_EQ(element->getChildText("RuleName"), "Test Rule");
    EXPECT_EQ(element->getChildText("Nickname"), "My rule");
    kelXMLElement* binding = element->getChild("UseInfoGetter");
    EXPECT_EQ(binding->getChildText("UseName"), "Food");
    EXPECT_EQ(binding->getChildText("InfoGetterID"), "prey");
    EXPECT_EQ(element->getChild("Function")->getChildText("Name"), "growth");
    EXPECT_EQ(element->getChild("UseFunction")->getChildText("FunctionID"), "rbsaved");

    // Read back, the bindings find the written getter and function again.
    BindingRule copy;
    ScaleGetter* again = new ScaleGetter;
    // Gives the new getter the id prey from the written element. Without it the Food binding below
    // would find no target.
    again->configureFromXML(element->getChild("InfoGetter"), context);
    copy.adoptInfoGetter(again);
    // The copy must declare Steps before loading, because a written Parameter element without a
    // declared parameter makes the load return false.
    copy.addIntParameter("Steps", false, 0, 0, 2);
    {
        // The test getter is not one the factory makes: the copy holds the
        // one read above instead.
        AlertCapture capture;
        copy.loadFunctionsAndGetters(element.get(), Context(links, errors));
        EXPECT_EQ(capture.alerts.size(), 1u);
    }
    EXPECT_TRUE(copy.loadParametersAndBindings(element.get(), nullptr, nullptr, Context(links, errors)));
    // The alert for the test getter went to the capture only; the error list has stayed empty
    // through both loads.
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(copy.bindings.size(), 1u);
    EXPECT_EQ(copy.bindings[0], RuleBaseOld::GetterBinding("Food", again));
    ASSERT_NE(copy.getFunction("Rate"), nullptr);
    EXPECT_EQ(copy.getFunction("Rate")->getName(), "growth");
}

TEST(RuleBaseOld, BaseRuleWritesOnlyWhatItHas)
{
    // With empty names and nothing loaded the element has no children at all: empty texts are left
    // out rather than written as empty elements.
    RuleBaseOld rule("", "", nullptr);
    std::unique_ptr<kelXMLElement> own(rule.makeXMLRepresentation());
    EXPECT_EQ(own->getName(), "Generic Rule");
    EXPECT_EQ(own->childCount(), 0);
    EXPECT_TRUE(rule.getInfoGetterUseNames().empty());

    RuleBaseOld named("Kind", "", nullptr);
    kelStringVector errors;
    // A null getter on the plain base class: no UseInfoGetter element appears in the output below,
    // and only the rule's name is written.
    named.setInfoGetter("Use", nullptr, errors);
    std::unique_ptr<kelXMLElement> element(new kelXMLElement("Timer"));
    named.addBaseXMLElements(element.get(), "TimerName");
    EXPECT_EQ(childNames(element.get()), kelStringVector{"TimerName"});
}

TEST(RuleBaseOld, DeletesItsGettersAndFunctions)
{
    // Lives outside the inner block because it is read after the rule, and with it the getter, has
    // been destroyed.
    bool destroyed = false;
    {
        BindingRule rule;
        ScaleGetter* getter = getterWithId("g");
        getter->destroyed = &destroyed;
        rule.adoptInfoGetter(getter);
        std::vector<TempLinkedParamValue> links;
        kelStringVector errors;
        auto element = parse("<R><Function><Type>poly</Type><Id>rbdel</Id></Function>"
                             "<Function><Type>poly</Type><Id>rbdel</Id></Function></R>");
        rule.loadFunctionsAndGetters(element.get(), Context(links, errors));
        // Functions can also be found by id without going through a rule. While two share the id
        // rbdel, the look-up gives the one in the rule's table.
        EXPECT_EQ(kelFunction::findFunction("rbdel"), rule.getFunctionTable().at("rbdel"));
    }
    EXPECT_TRUE(destroyed);
    // Both functions, the replaced one too, are gone with the rule.
    EXPECT_EQ(kelFunction::findFunction("rbdel"), nullptr);
}
