/*
 * Checks model functions and behavior rules one at a time or wired into small networks. A test
 * makes a function, binds values to its text-named roles through setRoleModelfunction, and reads
 * the result with readBool, readFloat or readIndividuals; rules are run with evaluate and judged
 * by getOutcome and by what became of the fox. Tests that need individuals place them in a Meadow,
 * whose model site leads to its run-time site. The alert handler and the random state are shared
 * by the whole process, so a test that swaps the handler restores it, and a test that predicts
 * draws seeds the generator first.
 */
#include "engine/functions/behaviorrulemf.h"
#include "engine/functions/comparefunctions.h"
#include "engine/functions/deathtraitrules.h"
#include "engine/functions/individualfunctions.h"
#include "engine/functions/movementrules.h"
#include "engine/functions/reproductionrules.h"
#include "engine/functions/valuefunctions.h"
#include "engine/parameters/individualvectorparameter.h"
#include "tests/engine/support/engine_doubles.h"
#include "toolkit/base/alert.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

// Records what the engine would have shown.
struct AlertLogModelfunction {
    // The installed lambda holds this object's address, so the log must stay where it was built
    // for as long as the handler is active. A copy or a move would leave the handler writing to
    // the old place.
    AlertLogModelfunction()
    {
        previous = kelTools::setAlertHandler(
            [this](const kelString& title, const kelString& message) { said.push_back(title + "|" + message); });
    }
    // Restoring the earlier handler, not a default one, lets logs nest: the inner one hands back
    // to the outer. It also runs when an ASSERT leaves the test early.
    ~AlertLogModelfunction() { kelTools::setAlertHandler(previous); }
    kelTools::AlertHandler previous;
    kelStringVector said;
};

// Binds through a pointer and a type name, so T must be exactly the C++ type that the name stands
// for; the compiler does not compare the two. It returns void because ASSERT_NE needs that, and a
// failed assertion leaves only this helper while the calling test goes on.
template <typename T>
void setRoleModelfunction(ModelFunction& function, const char* role, T value, const char* type)
{
    kelValue* bound = function.getValueForRole(role);
    ASSERT_NE(bound, nullptr) << role;
    bound->setValue(&value, type);
}

// On a failed read this returns the initial false, which a test may well expect, so the
// EXPECT_TRUE here is what reports the failure.
bool readBool(kelValue& value)
{
    bool out = false;
    EXPECT_TRUE(value.getValue(&out, "bool", 4));
    return out;
}

// The start value -1 is not an expected result in these tests, so a failed read does not pass for
// a computed 0.
float readFloat(kelValue& value)
{
    float out = -1.0f;
    EXPECT_TRUE(value.getValue(&out, "float", 4));
    return out;
}

std::vector<Individual*> readIndividuals(kelValue& value)
{
    std::vector<Individual*> out;
    EXPECT_TRUE(value.getValue(&out, "individual vector", 4));
    return out;
}

// A model site whose run-time site a test provides.
class RunModelSite : public TestModelSite
{
public:
    using TestModelSite::TestModelSite;
    // The rules are given only a model site, and this override is their way from it to the
    // individuals. It returns null until runtime is set, and the pointer does not own the site.
    SimulationSite* getSimulationSite() override { return runtime; }
    SimulationSite* runtime = nullptr;
};

// A 10 x 10 landscape with an individual grid of 5 x 5 cells of size 2.
struct Meadow {
    // The two sites point at each other. The constructor of site takes the address of modelSite,
    // so modelSite is declared first, and the way back can only be set in the body, once site
    // exists. A copied Meadow would still point into the original.
    Meadow() : site(2.0f, &modelSite, 5, 5, EDGE_REFLECTING) { modelSite.runtime = &site; }
    Individual* add(TestSpecies& species, float x, float y)
    {
        return site.createNewIndividual(&species, kelPosition(x, y), GENDER_NONE, false);
    }
    RunModelSite modelSite{"Meadow", kelRect(0.0f, 10.0f, 0.0f, 10.0f, true)};
    TestSimulationSite site;
    TestSpecies fox{"Fox"};
    TestSpecies hare{"Hare"};
};

} // namespace

// Case is ignored but nothing is trimmed: "ADD" finds AddMF, while "add " with its trailing space
// gives null and an alert. Comparing the whole log with a one-element vector also demands that the
// alert is raised exactly once.
TEST(ModelFunctionFactory, NamesMatchWithoutCaseButExactly)
{
    struct Case {
        const char* name;
        const char* kind; // typeid name of the class, "" for none
    };
    const Case cases[] = {
        {"add", typeid(AddMF).name()},
        {"ADD", typeid(AddMF).name()},
        {"Add", typeid(AddMF).name()},
        {"add ", ""},
        {"Find Closest Individuals", typeid(FindClosestIndividualsMF).name()},
        {"union", typeid(Union).name()},
        {"INTERSECTION", typeid(Intersection).name()},
        {"individual's species", typeid(IndivSpecies).name()},
        {"sum", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertLogModelfunction alerts;
        std::unique_ptr<ModelFunction> function(ModelFunction::makeModelFunction(c.name, nullptr));
        // An empty kind marks a name that must be refused. Here the first character is tested,
        // since the pointer itself is not null in either case.
        if (*c.kind) {
            ASSERT_NE(function, nullptr);
            EXPECT_STREQ(typeid(*function).name(), c.kind);
            // Named after the table, not after the text asked for.
            EXPECT_EQ(function->getName(), kelString(c.name).toLower());
            EXPECT_TRUE(alerts.said.empty());
        } else {
            EXPECT_EQ(function, nullptr);
            EXPECT_EQ(alerts.said,
                      kelStringVector{"MODEL ERROR|Model function name " + kelString(c.name) + " not recognized."});
        }
    }
}

// Unlike function names, type names respect case: "float" makes a value and "Float" gives null.
// The third argument comes back as the ID of the value.
TEST(ModelFunctionFactory, ValueTypesMatchExactly)
{
    std::unique_ptr<kelValue> exact(ModelFunction::makeValueOfType("float", "x", "shared", nullptr));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->getID(), kelString("shared"));
    EXPECT_EQ(ModelFunction::makeValueOfType("Float", "x", "", nullptr), nullptr);
}

// Display names follow the same rule as function names, with case ignored and trailing spaces
// significant, but an unknown name raises a message of its own wording. The expected kind is
// compared by typeid, so a base class or a sibling rule in place of the right one fails.
TEST(BehaviorRuleFactory, DisplayNamesMatchWithoutCase)
{
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {"Cost of Living", typeid(CostOfLivingRuleMF).name()},
        {"COST OF LIVING", typeid(CostOfLivingRuleMF).name()},
        {"trait threshold death", typeid(TraitThresholdDeathRuleMF).name()},
        {"Set Quantitative Trait To", typeid(SetQuantTraitRuleMF).name()},
        {"random movement", typeid(RandomMoveRuleMF).name()},
        {"Target Movement", typeid(TargetMoveRuleMF).name()},
        {"TARGET POSITION MOVEMENT", typeid(TargetPositionMoveRuleMF).name()},
        {"Path Movement", typeid(PathMoveRuleMF).name()},
        {"clone", typeid(CloneRuleMF).name()},
        {"Reproduce Sexually", typeid(SexRuleMF).name()},
        {"eat food and store fat", typeid(EatFoodStoreFatRuleMF).name()},
        {"EAT FOOD", typeid(EatFoodRuleMF).name()},
        {"Clone ", ""},
        {"Cost of Living ", ""},
        {"Walk", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertLogModelfunction alerts;
        std::unique_ptr<BehaviorRuleMF> rule(BehaviorRuleMF::makeBehaviorRule(c.name, nullptr));
        if (*c.kind) {
            ASSERT_NE(rule, nullptr);
            EXPECT_STREQ(typeid(*rule).name(), c.kind);
        } else {
            EXPECT_EQ(rule, nullptr);
            EXPECT_EQ(alerts.said, kelStringVector{"MODEL ERROR|Behavior Rule '" + kelString(c.name) +
                                                   "' is not a known rule."});
        }
    }
}

TEST(CompareFloatsFunction, KindsAsTheTableGivesThem)
{
    struct Case {
        float a, b;
        int kind;
        bool expected;
    };
    // Kinds 0, 1, 4 and 5 act as greater, less, greater or equal, and less or equal. Kinds 2 and 6
    // are equal and not equal with a tolerance: 5e-8 apart still counts as equal, 1e-3 apart does
    // not. Kinds 3 and 9 answer true for 1 and 2, a pair that kinds 0, 2 and 4 would answer with
    // false.
    const Case cases[] = {
        {2, 1, 0, true},       {1, 1, 0, false},       {1, 2, 1, true},       {2, 2, 1, false},
        {0, 5e-8f, 2, true},   {0, 1e-3f, 2, false},   {2, 2, 4, true},       {1, 2, 4, false},
        {2, 2, 5, true},       {3, 2, 5, false},       {0, 5e-8f, 6, false},  {0, 1e-3f, 6, true},
        {1, 2, 3, true},       {1, 2, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " kind " << c.kind);
        CompareFloats function("compare floats", nullptr);
        setRoleModelfunction(function, "value 1", c.a, "float");
        setRoleModelfunction(function, "value 2", c.b, "float");
        setRoleModelfunction(function, "compare type", c.kind, "compare type");
        EXPECT_EQ(readBool(function), c.expected);
    }
    // Nothing bound: 1e37 equal to 1e37.
    CompareFloats unbound("compare floats", nullptr);
    EXPECT_TRUE(readBool(unbound));
}

// Union is true only while no value is false, and Intersection is true as soon as one value is
// true. Unbound values are neutral: they count as true for Union and as false for Intersection, so
// binding a single role, whatever its number, decides the result.
TEST(SetFunctions, UnionIsAllAndIntersectionIsAny)
{
    Union all("union", nullptr);
    Intersection any("intersection", nullptr);
    EXPECT_TRUE(readBool(all));
    EXPECT_FALSE(readBool(any));
    setRoleModelfunction(all, "value 3", false, "bool");
    setRoleModelfunction(any, "value 5", true, "bool");
    EXPECT_FALSE(readBool(all));
    EXPECT_TRUE(readBool(any));

    // The first false value stops the reading: the function bound to
    // "value 2" is not evaluated.
    Union early("union", nullptr);
    setRoleModelfunction(early, "value 1", false, "bool");
    ASSERT_TRUE(early.setValueForRole("value 2", new CompareFloats("compare floats", nullptr), true));
    // The cast is unchecked and relies on "value 2" holding the CompareFloats bound just above,
    // which is why that binding is asserted first.
    auto* watched = static_cast<kelFunction*>(early.getValueForRole("value 2"));
    EXPECT_FALSE(readBool(early));
    EXPECT_TRUE(watched->isDirty());
}

TEST(ValueFunctions, ArithmeticAndCleanableCaching)
{
    // The flag turns the product into a quotient. A divisor as small as 5e-8 counts as zero and
    // yields 0 instead of a huge number, while 0.001 still divides: 2 / 0.001 = 2000. That
    // comparison needs a tolerance because 0.001 has no exact float form.
    MultiplyMF divide("multiply", nullptr);
    setRoleModelfunction(divide, "divide by factor 2?", true, "bool");
    setRoleModelfunction(divide, "factor 1", 2.0f, "float");
    setRoleModelfunction(divide, "factor 2", 5e-8f, "float");
    EXPECT_EQ(readFloat(divide), 0.0f);
    setRoleModelfunction(divide, "factor 2", 0.001f, "float");
    EXPECT_NEAR(readFloat(divide), 2000.0f, 0.01f);

    // "add" over "subtract": a network; a string value for a float role is
    // refused and the default stays.
    AddMF add("add", nullptr);
    // The raw pointer is kept after binding so that the test can change the inputs of the inner
    // function later without going through add.
    auto* minus = new SubtractMF("subtract", nullptr);
    setRoleModelfunction(*minus, "minuend", 7.0f, "float");
    setRoleModelfunction(*minus, "subtrahend", 2.0f, "float");
    ASSERT_TRUE(add.setValueForRole("addend 1", minus, true));
    EXPECT_FALSE(add.setValueForRole("addend 2", new CompareStrings("compare strings", nullptr), true));
    // 7 - 2 = 5 from "addend 1", and the refused binding leaves "addend 2" at its default, which
    // must be 0 for the sum to be 5.
    EXPECT_EQ(readFloat(add), 5.0f);
    // Not cleanable: a change below is seen at the next read.
    setRoleModelfunction(*minus, "subtrahend", 3.0f, "float");
    EXPECT_EQ(readFloat(add), 4.0f);
    add.setCleanable(true);
    // This read leaves 7 - 3 = 4 as the kept result. The change of the subtrahend below does not
    // reach add by itself; only setDirty makes it compute again, giving 7 - 0 = 7.
    EXPECT_EQ(readFloat(add), 4.0f);
    setRoleModelfunction(*minus, "subtrahend", 0.0f, "float");
    EXPECT_EQ(readFloat(add), 4.0f) << "a cleanable result is kept until it is marked dirty";
    add.setDirty(true);
    EXPECT_EQ(readFloat(add), 7.0f);

    // With no individuals bound there is nothing to measure, and the result is 1e37, the value
    // this file also meets as the unbound float and as the unlimited distance.
    DistanceBetweenIndividuals distance("distance between individuals", nullptr);
    EXPECT_EQ(readFloat(distance), 1e37f);
}

// Both searches must keep the two nearest, but only the ordered one promises nearest first. The
// unordered result depends on the order of the candidates: from at5, at1, at3 the expected list is
// at3, at1, as if at3 had taken the place of at5, the farthest one kept so far.
TEST(IndividualSearch, OrderedAndUnorderedKeepTwo)
{
    Meadow m;
    // Squared distances from (5, 5): 1, 5 and 3.
    Individual* at1 = m.add(m.fox, 5.0f, 6.0f);
    Individual* at5 = m.add(m.fox, 7.0f, 6.0f);
    Individual* at3 = m.add(m.fox, 5.0f + std::sqrt(2.0f), 6.0f);
    struct Case {
        std::vector<Individual*> candidates;
        bool ordered;
        int count;
        std::vector<Individual*> expected;
    };
    const Case cases[] = {
        {{at1, at5, at3}, true, 2, {at1, at3}},
        {{at5, at1, at3}, true, 2, {at1, at3}},
        {{at1, at5, at3}, false, 2, {at1, at3}},
        {{at5, at1, at3}, false, 2, {at3, at1}},
        {{at5, at3, at1}, true, 1, {at1, at3}},
    };
    const kelPosition from(5.0f, 5.0f);
    for (const Case& c : cases) {
        std::vector<Individual*> result;
        // A count of 1 goes to the single search, which has its own function and takes no count.
        // Its result holds one individual, so the expected list is cut down to its first entry
        // below.
        if (c.ordered && c.count == 1)
            IndividualMF::findClosestIndividual(1e37f, from, c.candidates, result);
        else if (c.ordered)
            IndividualMF::findClosestIndividualsOrdered(1e37f, from, c.candidates, result, c.count);
        else
            IndividualMF::findClosestIndividuals(1e37f, from, c.candidates, result, c.count);
        const std::vector<Individual*> expected =
            c.count == 1 ? std::vector<Individual*>{c.expected.front()} : c.expected;
        EXPECT_EQ(result, expected);
    }
    // Within a distance of 2 (squared 4) the one at 5 is never eligible.
    std::vector<Individual*> near;
    IndividualMF::findClosestIndividualsOrdered(2.0f, from, {at5}, near, 2);
    EXPECT_TRUE(near.empty());
}

// Compares the grid-based search with a plain scan over the foxes. The fixed seed makes the 40
// populations the same on each run, so a failing trial number can be repeated, but adding,
// removing or reordering a draw changes the populations that follow.
TEST(IndividualSearch, ClosestMatchesBruteForceOverRandomPopulations)
{
    kelTools::sRandomState = -2718;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        Meadow m;
        std::vector<Individual*> foxes;
        const int population = 5 + int(kelTools::randomFloat() * 40);
        for (int i = 0; i < population; ++i) {
            // The two draws stand in one declaration, which fixes x before y. Written as arguments
            // of the same call, their order would be up to the compiler, and the populations could
            // differ between builds.
            const float x = kelTools::randomFloat() * 10.0f, y = kelTools::randomFloat() * 10.0f;
            if (kelTools::randomFloat() < 0.7f)
                foxes.push_back(m.add(m.fox, x, y));
            else
                m.add(m.hare, x, y);
        }
        if (foxes.empty())
            continue;
        // The remainder keeps the index valid should the product reach the number of foxes, for
        // instance by rounding; it would then wrap to the first fox.
        Individual* focal = foxes[size_t(kelTools::randomFloat() * float(foxes.size())) % foxes.size()];
        const int n = 1 + int(kelTools::randomFloat() * 6);
        // One trial in three uses a reach of 3, so that the distance limit cuts candidates off; in
        // the others only the count n limits the result.
        const float reach = trial % 3 == 0 ? 3.0f : 1e37f;

        FindClosestIndividualsMF search("find closest individuals", nullptr);
        setRoleModelfunction(search, "focal individual", focal, "individual");
        // The helper deduces T from its argument. The cast makes that ModelSite*, the type that
        // "site" stands for, instead of a pointer to the derived test class.
        setRoleModelfunction(search, "focal site", static_cast<ModelSite*>(&m.modelSite), "site");
        setRoleModelfunction(search, "species", std::vector<Species*>{&m.fox}, "species vector");
        setRoleModelfunction(search, "maximum individuals", float(n), "float");
        setRoleModelfunction(search, "search distance", reach, "float");
        setRoleModelfunction(search, "order individuals?", true, "bool");

        std::vector<std::pair<float, Individual*>> all;
        const kelPosition at = focal->getPosition();
        for (Individual* fox : foxes) {
            const float dx = fox->getPosition().x - at.x, dy = fox->getPosition().y - at.y;
            // The focal fox is no neighbour of itself, and a fox exactly at the reach still
            // counts. With a reach of 1e37 the square exceeds the float range and becomes
            // infinity, so the test lets the other foxes through.
            if (fox != focal && dx * dx + dy * dy <= reach * reach)
                all.emplace_back(dx * dx + dy * dy, fox);
        }
        // The stable sort leaves foxes at equal distance in the order they were added, so the
        // expected list is fully determined.
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Individual*> expected;
        for (size_t i = 0; i < all.size() && i < size_t(n); ++i)
            expected.push_back(all[i].second);
        EXPECT_EQ(readIndividuals(search), expected) << "n " << n;
    }
}

// The far fox is added before the near one, so the expected order can only come from sorting. The
// hare at distance 0.5 is nearer than both and must be missing because of its species.
TEST(IndividualSearch, DefaultCountMeansEveryoneWithinReach)
{
    Meadow m;
    Individual* focal = m.add(m.fox, 1.0f, 1.0f);
    Individual* far = m.add(m.fox, 9.0f, 9.0f);
    Individual* near = m.add(m.fox, 2.0f, 1.0f);
    m.add(m.hare, 1.5f, 1.0f);
    FindClosestIndividualsMF search("find closest individuals", nullptr);
    setRoleModelfunction(search, "focal individual", focal, "individual");
    setRoleModelfunction(search, "focal site", static_cast<ModelSite*>(&m.modelSite), "site");
    setRoleModelfunction(search, "species", std::vector<Species*>{&m.fox}, "species vector");
    setRoleModelfunction(search, "order individuals?", true, "bool");
    EXPECT_EQ(readIndividuals(search), (std::vector<Individual*>{near, far}));
    // The default of 1e37 does not fit into an int, and a plain conversion would be undefined, so
    // countFor must give INT_MAX. A count of 0 is taken literally and finds nobody; it does not
    // mean unlimited.
    EXPECT_EQ(FindClosestIndividualsMF::countFor(1e37f), INT_MAX);
    EXPECT_EQ(FindClosestIndividualsMF::countFor(0.0f), 0);
    setRoleModelfunction(search, "maximum individuals", 0.0f, "float");
    EXPECT_TRUE(readIndividuals(search).empty());
}

namespace {

// A rule that notes its run and answers as told.
class ScriptedRule : public BehaviorRuleMF
{
public:
    // The log is held by reference and shared by the rules of one run, so it must outlive them.
    ScriptedRule(const kelString& name, kelStringVector& log, bool outcome)
        : BehaviorRuleMF(name, nullptr), mLog(log), mOutcome(outcome)
    {
    }

protected:
    // Reached only if the rule's condition holds, so a name missing from the log means the rule
    // was skipped or never came up.
    bool doBehavior() override
    {
        mLog.push_back(getName());
        return mOutcome;
    }

private:
    kelStringVector& mLog;
    bool mOutcome;
};

// Makes addSubrule callable from the tests. It adds no behavior, so what is observed is the walk
// of BehaviorRuleMF itself.
class Container : public BehaviorRuleMF
{
public:
    Container() : BehaviorRuleMF("Behavior Rule", nullptr) {}
    using BehaviorRuleMF::addSubrule;
};

} // namespace

TEST(BehaviorRuleWalk, SubrulesRunInOrderUntilOneFailsOrACaseHolds)
{
    struct Sub {
        bool condition;
        bool outcome;
    };
    struct Case {
        const char* what;
        bool caseStatement;
        std::vector<Sub> subrules;
        bool focal;
        kelStringVector ran;
        bool outcome;
    };
    // In a plain sequence a subrule whose condition is false counts as a success and the walk goes
    // on; the first failure ends it and becomes the outcome. As a case statement, the first
    // subrule whose condition holds is the only one run, and its outcome is the result, even when
    // it fails. If none holds, or there are no subrules, the rule succeeds. Without a focal
    // individual nothing runs and the rule fails.
    const Case cases[] = {
        {"true, false, true", false, {{true, true}, {true, false}, {true, true}}, true, {"a", "b"}, false},
        {"all succeed", false, {{true, true}, {true, true}}, true, {"a", "b"}, true},
        {"a false condition succeeds", false, {{false, false}, {true, true}}, true, {"b"}, true},
        {"case: false, true, true", true, {{false, true}, {true, true}, {true, true}}, true, {"b"}, true},
        {"case: the chosen action fails", true, {{false, true}, {true, false}, {true, true}}, true, {"b"}, false},
        {"case: no condition holds", true, {{false, true}, {false, true}}, true, {}, true},
        {"no subrules", false, {}, true, {}, true},
        {"no focal individual", false, {{true, true}}, false, {}, false},
    };
    Meadow m;
    Individual* fox = m.add(m.fox, 1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kelStringVector ran;
        Container root;
        setRoleModelfunction(root, "execute subrules as case statement?", c.caseStatement, "bool");
        // Letters are given by position, including to subrules that will be skipped, so a log of
        // just "b" means the second one ran.
        char name = 'a';
        for (const Sub& sub : c.subrules) {
            auto* rule = new ScriptedRule(kelString(std::string(1, name++).c_str()), ran, sub.outcome);
            setRoleModelfunction(*rule, "condition", sub.condition, "bool");
            root.addSubrule(rule);
        }
        if (c.focal)
            setRoleModelfunction(root, "focal individual", fox, "individual");
        root.evaluate();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(root.getOutcome(), c.outcome);
        // The roles are numbered from 1: after three additions "subrule3" must exist. Without
        // subrules this asks for "subrule0", which must be null.
        EXPECT_EQ(root.getValueForRole("subrule" + kelString::fromInt(int(c.subrules.size()))) != nullptr,
                  !c.subrules.empty());
    }
}

// The network is fully wired before connectFocalValues runs. Pointers are compared, not contents:
// the subrule and the function bound below it must hold the very same value object as the root, so
// a later change of the focal individual reaches them without another connection.
TEST(BehaviorRuleWalk, FocalValuesReachTheSubrulesOnly)
{
    Container root;
    auto* set = new SetQuantTraitRuleMF("Set Quantitative Trait To", nullptr);
    auto* species = new IndivSpecies("individual's species", nullptr);
    ASSERT_TRUE(set->setValueForRole("value", new IndivQuantTrait("indiv quant trait value", nullptr), true));
    ASSERT_TRUE(root.setValueForRole("condition", new CompareStrings("compare strings", nullptr), true));
    auto* condition = static_cast<CompareStrings*>(root.getValueForRole("condition"));
    ASSERT_TRUE(condition->setValueForRole("value 1", species, true));
    root.addSubrule(set);
    root.connectFocalValues();

    kelValue* focal = root.getValueForRole("focal individual");
    EXPECT_EQ(set->getValueForRole("focal individual"), focal);
    auto* below = static_cast<ModelFunction*>(set->getValueForRole("value"));
    EXPECT_EQ(below->getValueForRole("focal individual"), focal);
    // The root's own condition does not see the focal individual.
    EXPECT_NE(species->getValueForRole("focal individual"), focal);
    // The role does qualify as a focal one, so what keeps it unconnected is its place under the
    // root's condition and not its name.
    EXPECT_TRUE(species->isFocalRole("focal individual"));
}

// For the random rule the test reads the coming draw, works out the fate from it, and compares
// outcome and survival with that. The later parts use rules set up to kill, each with one reason
// why it must not act.
TEST(DeathAndTraitRules, DrawsThresholdsAndMissingTraits)
{
    struct Case {
        const char* what;
        float probability;
        bool forSurvival;
    };
    const Case cases[] = {
        {"certain death", 1.0f, false},
        {"never", 0.0f, false},
        {"survival 0.3", 0.3f, true},
        {"survival 0.3 again", 0.3f, true},
        {"death 0.5", 0.5f, false},
    };
    int deaths = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Meadow m;
        Individual* fox = m.add(m.fox, 1.0f, 1.0f);
        ProbabilisticDeathRuleMF rule("Probabilistic Death", nullptr);
        setRoleModelfunction(rule, "probability of death", c.probability, "float");
        setRoleModelfunction(rule, "use probability for survival?", c.forSurvival, "bool");
        setRoleModelfunction(rule, "focal individual", fox, "individual");
        setRoleModelfunction(rule, "focal site", static_cast<ModelSite*>(&m.modelSite), "site");
        // A negative seed restarts the whole generator, so the rule's draw
        // is the one read here.
        const int32_t seed = -int32_t(31 + 7 * (&c - cases));
        kelTools::sRandomState = seed;
        const float draw = kelTools::randomFloat();
        // Reading the draw used it up, so the same seed is set again. This comes after the setup,
        // so that nothing but the rule draws in between, and the rule must take its death draw
        // first.
        kelTools::sRandomState = seed;
        const float p = c.forSurvival ? 1.0f - c.probability : c.probability;
        // Death happens when the draw is not above p. A survival probability of 0.3 becomes p =
        // 0.7, so a draw of 0.7 or less kills. The outcome is the opposite: a rule that killed its
        // individual has failed.
        const bool dies = !(p < draw);
        rule.evaluate();
        EXPECT_EQ(rule.getOutcome(), !dies) << "draw " << draw;
        EXPECT_EQ(fox->isAlive(), !dies);
        deaths += dies;
    }
    // The seeds give the drawn cases both ends.
    EXPECT_GT(deaths, 1);
    EXPECT_LT(deaths, 4);

    // A trait of another species, and a species without "Energy": nothing
    // happens and the rules succeed.
    Meadow m;
    Individual* fox = m.add(m.fox, 1.0f, 1.0f);
    TestTrait size("Size", TRAIT_INIT_DEFAULT_VALUE);
    TraitThresholdDeathRuleMF threshold("Trait Threshold Death", nullptr);
    // The trait belongs to the hare while the focal individual is a fox. With a threshold of -1e30
    // and "greater or equal", practically any trait value would kill, so survival shows that the
    // mismatch was noticed first.
    setRoleModelfunction(threshold, "trait", SpeciesTraitPair(&m.hare, &size), "species trait");
    setRoleModelfunction(threshold, "comparison type", int(COMPARE_GREATER_OR_EQUAL), "compare type");
    setRoleModelfunction(threshold, "threshold", -1e30f, "float");
    setRoleModelfunction(threshold, "focal individual", fox, "individual");
    setRoleModelfunction(threshold, "focal site", static_cast<ModelSite*>(&m.modelSite), "site");
    threshold.evaluate();
    EXPECT_TRUE(threshold.getOutcome());
    EXPECT_TRUE(fox->isAlive());

    // The rule is told to kill when energy runs out, but a fox without that trait has no energy to
    // run out of, and so it lives.
    CostOfLivingRuleMF cost("Cost of Living", nullptr);
    setRoleModelfunction(cost, "energy cost", 5.0f, "float");
    setRoleModelfunction(cost, "dies if no energy?", true, "bool");
    setRoleModelfunction(cost, "focal individual", fox, "individual");
    setRoleModelfunction(cost, "focal site", static_cast<ModelSite*>(&m.modelSite), "site");
    cost.evaluate();
    EXPECT_TRUE(cost.getOutcome());
    EXPECT_TRUE(fox->isAlive());

    // A false condition: the rule does nothing and counts as succeeded.
    ProbabilisticDeathRuleMF never("Probabilistic Death", nullptr);
    setRoleModelfunction(never, "probability of death", 1.0f, "float");
    setRoleModelfunction(never, "condition", false, "bool");
    setRoleModelfunction(never, "focal individual", fox, "individual");
    setRoleModelfunction(never, "focal site", static_cast<ModelSite*>(&m.modelSite), "site");
    never.evaluate();
    EXPECT_TRUE(never.getOutcome());
    EXPECT_TRUE(fox->isAlive());
}

// A value outside the range is not refused but moved to the nearest limit, -4 becoming 0. Setting
// a value leaves the stored default alone, which is why the reset brings back 1e37 and not the
// last value.
TEST(ModelFunctionRoles, DefaultsAreKeptForAResetAndRangesClampThem)
{
    FindClosestIndividualsMF search("find closest individuals", nullptr);
    kelValue* maximum = search.getValueForRole("maximum individuals");
    setRoleModelfunction(search, "maximum individuals", -4.0f, "float");
    EXPECT_EQ(readFloat(*maximum), 0.0f) << "clamped into [0, 1e37]";
    maximum->resetToDefault();
    EXPECT_EQ(readFloat(*maximum), 1e37f);

    CompareStrings strings("compare strings", nullptr);
    kelValue* caseSensitive = strings.getValueForRole("case sensitive?");
    setRoleModelfunction(strings, "case sensitive?", false, "bool");
    caseSensitive->resetToDefault();
    EXPECT_TRUE(readBool(*caseSensitive));
    // A function without a focal role answers false, and where the role exists its name is matched
    // without regard to case.
    EXPECT_FALSE(strings.isFocalRole("focal individual"));
    EXPECT_TRUE(search.isFocalRole("Focal Individual"));
}
