/*
 * Tests the survival filter whose probability comes from functions bound to it by name.
 * FilterWorld loads the rule from XML text holding two function definitions and the bindings under
 * test, then passes sends one fish with chosen trait values through it. The functions return a
 * trait value unchanged, so traits of 1 and 0 mean certain survival and certain death and no
 * tolerance is needed. Other tests cover rebinding, refused bindings, the missing function and
 * saving.
 */
#include "engine/parameters/loadcontext.h"
#include "engine/rules/salmon/salmonsurvivalfilters.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/maths/random.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelstringvalue.h"

#include <gtest/gtest.h>

using namespace SalmonTests;

namespace {

// A function whose value is a text, not a number.
class TextFunction : public kelFunction
{
public:
    // evaluate succeeds, so the type of the output is the one thing for which the rule can refuse
    // this function.
    TextFunction() : kelFunction("text", nullptr) { setOutput(new kelStringValue("out", "t")); }
    void setData(const kelString&) override {}
    bool evaluate() override { return true; }
};

// "s1" = x (poly 1,0) and "s2" = y (polyxy with only the y coefficient).
const char* const kFunctions =
    "<Function><Type>poly</Type><Id>s1</Id><Poly.Coefficients>1,0</Poly.Coefficients></Function>"
    "<Function><Type>polyxy</Type><Id>s2</Id><PolyXY.Order.X>1</PolyXY.Order.X>"
    "<PolyXY.Order.Y>1</PolyXY.Order.Y><PolyXY.Coefficients>0,1,0,0</PolyXY.Coefficients>"
    "</Function>";

// Ties the role useName of the rule to the function whose Id is id; the definition must be in the
// same rule text, as kFunctions provides.
std::string use(const char* useName, const char* id)
{
    return std::string("<UseFunction><UseName>") + useName + "</UseName><FunctionID>" + id +
           "</FunctionID></UseFunction>";
}

struct FilterWorld : SalmonModel {
    kelStringVector loadErrors;
    std::unique_ptr<BehaviorRule> load(const std::string& bindings)
    {
        // The function definitions come before the bindings that refer to their ids. The traits
        // are bound too: "Trait" feeds x and "Second trait" feeds y.
        const std::string text = "<BehaviorRule><RuleName>Salmon Survival Filter</RuleName>" +
                                 std::string(kFunctions) + bindings +
                                 speciesTraitParameter("Trait", "Len_Z") +
                                 speciesTraitParameter("Second trait", "Wt_Z") + "</BehaviorRule>";
        std::unique_ptr<kelXMLElement> element(
            kelXMLElement::fromText(kelString(text.c_str()), false, false));
        OwnedLoadContext owned(&model);
        std::unique_ptr<BehaviorRule> rule(
            BehaviorRule::loadBehaviorRule(element.get(), {}, {}, fishImp(), owned.context));
        // Replaced at each load, so the list holds the messages of the latest load only.
        loadErrors = owned.errors;
        return rule;
    }
    // Whether a fish with these trait values passes the rule.
    bool passes(BehaviorRule& rule, float len, float wt)
    {
        // A new fish is needed for every call, since a fish that fails is dead afterwards.
        IndividualImp* one = addOne();
        put(one, "Len_Z", len);
        put(one, "Wt_Z", wt);
        const bool passed = rule.doRule(one, running());
        EXPECT_EQ(passed, one->isAlive());
        return passed;
    }
};

} // namespace

TEST(SalmonSurvivalFunctionFilter, TheBoundFunctionGivesTheSurvival)
{
    FilterWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.load(use("Survival function", "s1") + use("Survival function 2", "s2"));
    ASSERT_TRUE(rule);
    EXPECT_TRUE(world.loadErrors.empty()) << joined(world.loadErrors);
    // No "Site": every fish is served by s1 = x, the fish's "Trait".
    for (int i = 0; i < 20; ++i) {
        // The two fish have opposite x and y, so a rule that used s2 here would get both answers
        // wrong. Repeating 20 times exposes a survival that is merely likely.
        EXPECT_TRUE(world.passes(*rule, 1.0f, 0.0f));
        EXPECT_FALSE(world.passes(*rule, 0.0f, 1.0f));
    }
    // In the site of "Site" the second function, s2 = y, serves instead.
    world.setText(*rule, "Site", "A");
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(world.passes(*rule, 0.0f, 1.0f));
        EXPECT_FALSE(world.passes(*rule, 1.0f, 0.0f));
    }
}

// A value bound anew to a role of the function, here one holding 0 for x
// (certain death), is the one the rule sets from the next fish on.
TEST(SalmonSurvivalFunctionFilter, ARoleBoundAnewIsTheOneSet)
{
    FilterWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.load(use("Survival function", "s1"));
    ASSERT_TRUE(rule);
    // This run before the rebinding matters: it gives the rule the chance to hold on to the old
    // value of x, which it must not go on using.
    EXPECT_TRUE(world.passes(*rule, 1.0f, 0.0f));
    kelFunction* survival = kelFunction::findFunction("s1");
    ASSERT_TRUE(survival);
    ASSERT_TRUE(survival->setValueForRole("x", new kelFloatValue(0.0f), true));
    for (int i = 0; i < 20; ++i) {
        // The new value holds 0 at first. A fish with 1 can pass only if the rule writes the trait
        // into the new value; writing to the old one would leave s1 at 0 and kill it.
        EXPECT_TRUE(world.passes(*rule, 1.0f, 0.0f));
        EXPECT_FALSE(world.passes(*rule, 0.0f, 1.0f));
    }
}

TEST(SalmonSurvivalFunctionFilter, RefusedBindingsAreReported)
{
    FilterWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.load(use("Survival function", "s1") + use("Growth", "s2"));
    ASSERT_TRUE(rule);
    // Only the unknown role is reported; the valid binding of s1 in the same text still takes
    // effect.
    ASSERT_EQ(world.loadErrors.size(), 1u) << joined(world.loadErrors);
    EXPECT_EQ(world.loadErrors[0],
              kelString("Unrecognized name 'Growth' for a function in Salmon Survival Filter"));
    EXPECT_FALSE(rule->getFunction("Growth"));

    // Declared after the rule, so it is destroyed first; a refused function must not stay bound.
    TextFunction text;
    kelStringVector errors;
    rule->bindFunction("Survival function", &text, errors);
    rule->bindFunction("Survival function 2", &text, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], kelString("Function for Salmon Survival Filter does not return a float - "
                                   "use a different function"));
    EXPECT_EQ(errors[1], kelString("Function2 for Salmon Survival Filter does not return a float - "
                                   "use a different function"));
    // The earlier float function still serves.
    EXPECT_NE(rule->getFunction("Survival function"), static_cast<kelFunction*>(&text));
    EXPECT_FALSE(rule->getFunction("Survival function 2"));
    EXPECT_TRUE(world.passes(*rule, 1.0f, 0.0f));
}

TEST(SalmonSurvivalFunctionFilter, WithoutAFunctionEveryFishPassesAndNothingIsDrawn)
{
    FilterWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.load("");
    ASSERT_TRUE(rule);
    // Setting the same state twice replays the same random sequence. If the filter drew a number
    // in between, the next draw would differ from the one noted here.
    kelTools::sRandomState = -5;
    const float next = kelTools::randomFloat();
    kelTools::sRandomState = -5;
    // Traits of 0 would mean death under s1, so passing shows that no function was consulted.
    EXPECT_TRUE(world.passes(*rule, 0.0f, 0.0f));
    EXPECT_EQ(kelTools::randomFloat(), next);
}

TEST(SalmonSurvivalFunctionFilter, ASavedRuleKeepsItsFunctions)
{
    FilterWorld world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    auto rule = world.load(use("Survival function", "s1"));
    ASSERT_TRUE(rule);
    std::unique_ptr<kelXMLElement> saved(rule->makeXMLRepresentation());
    OwnedLoadContext owned(&world.model);
    // The copy is loaded while the first rule and its s1 still exist, and this must raise no
    // error.
    std::unique_ptr<BehaviorRule> again(
        BehaviorRule::loadBehaviorRule(saved.get(), {}, {}, world.fishImp(), owned.context));
    ASSERT_TRUE(again);
    EXPECT_TRUE(owned.errors.empty()) << joined(owned.errors);
    EXPECT_TRUE(again->getFunction("Survival function"));
    // A rule without a function lets every fish pass, so this death proves that the restored
    // function is in use and still reads the trait.
    EXPECT_FALSE(world.passes(*again, 0.0f, 0.0f));
}
