/*
 * Exercises the rule lists of a species: four groups, each with one list of all its rules and an
 * ordered list for a site. Rules go into a group directly or through addSimPopRule, are then moved
 * or removed at a site, and the results are read from both kinds of list, from the model's
 * parameter owners and from the test maker's live set, which shows whether a rule object still
 * exists. Where a behaviour is common to the groups, the test loops over allGroups, which gives
 * their differently named operations one shape.
 */
#include "engine/population/speciesrulelists.h"

#include "engine/core/model.h"
#include "tests/engine/support/model_doubles.h"
#include "tests/engine/support/species_rule_doubles.h"
#include "tests/support/alert_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Vantor;
using namespace SpeciesRuleDoubles;

namespace {

// A model with two sites and one species that makes its rules through the
// test maker. The maker is declared first: the model deletes the species,
// whose rules tell the maker's live set.
struct SpeciesAtTwoSites {
    SpeciesAtTwoSites()
    {
        model.addModelSite(new ModelDoubles::TestModelSiteImp("Meadow", true));
        model.addModelSite(new ModelDoubles::TestModelSiteImp("Wood", true));
        meadow = model.getModelSite("Meadow");
        wood = model.getModelSite("Wood");
        species = new RuleTestSpecies("Vole", &maker);
        model.addSpecies(species);
    }

    // Only makes the rule, with the same text as rule name and nickname. Tests that need it in a
    // group's list, at a site or among the model's owners do those steps themselves.
    ParameterOwnerImp* rule(const char* name)
    {
        return maker.makePopulationRule(name, name, &model, species);
    }
    // Looks up the pointer value and never dereferences it, so a test can ask about a rule that
    // has already been deleted.
    bool isLive(ParameterOwnerImp* rule) const { return maker.live->count(rule) != 0; }
    // The owners are held in one local vector so that begin, end and the search result all belong
    // to the same container. Like isLive, it compares pointers only.
    bool isRegistered(ParameterOwnerImp* rule)
    {
        const std::vector<ParameterOwnerImp*> owners = model.getParameterOwners();
        return std::find(owners.begin(), owners.end(), rule) != owners.end();
    }
    // The rule names of a list, in order.
    static kelStringVector names(const std::vector<ParameterOwnerImp*>& rules)
    {
        kelStringVector out;
        for (ParameterOwnerImp* rule : rules)
            out.push_back(dynamic_cast<RuleBaseOld*>(rule)->getRuleName());
        return out;
    }

    TestRuleMaker maker;
    Model model;
    ModelSite* meadow = nullptr;
    ModelSite* wood = nullptr;
    RuleTestSpecies* species = nullptr;
};

// The four groups through the species' lists, by their own operation names.
struct GroupOps {
    const char* group;
    // Gives the group itself, for steps that have the same name in each group, such as addRule and
    // addRuleToSite.
    std::function<SpeciesRuleGroup&(SpeciesRuleLists&)> of;
    // Takes the site, the old index and the new index; the result tells whether a rule was moved.
    std::function<bool(SpeciesRuleLists&, ModelSite*, int, int)> changeIndex;
    std::function<std::vector<ParameterOwnerImp*>(SpeciesRuleLists&, ModelSite*)> rules;
    std::function<void(SpeciesRuleLists&, ModelSite*, int)> removeAt;
};

// The lambdas for the group spell out a reference as return type. A deduced return type would drop
// the reference and yield a separate group object, so rules added through it would not reach the
// species.
std::vector<GroupOps> allGroups()
{
    return {
        {"initial immigration", [](SpeciesRuleLists& l) -> SpeciesRuleGroup& { return l.initImmigration(); },
         [](SpeciesRuleLists& l, ModelSite* s, int f, int t) { return l.changeInitImmRuleIndex(s, f, t); },
         [](SpeciesRuleLists& l, ModelSite* s) { return l.getInitImmRules(s); },
         [](SpeciesRuleLists& l, ModelSite* s, int i) { l.removeInitImmRule(s, i); }},
        {"simulation immigration", [](SpeciesRuleLists& l) -> SpeciesRuleGroup& { return l.simImmigration(); },
         [](SpeciesRuleLists& l, ModelSite* s, int f, int t) { return l.changeSimImmRuleIndex(s, f, t); },
         [](SpeciesRuleLists& l, ModelSite* s) { return l.getSimImmRules(s); },
         [](SpeciesRuleLists& l, ModelSite* s, int i) { l.removeSimImmRule(s, i); }},
        {"initial population", [](SpeciesRuleLists& l) -> SpeciesRuleGroup& { return l.initPopulation(); },
         [](SpeciesRuleLists& l, ModelSite* s, int f, int t) { return l.changeInitPopRuleIndex(s, f, t); },
         [](SpeciesRuleLists& l, ModelSite* s) { return l.getInitPopRules(s); },
         [](SpeciesRuleLists& l, ModelSite* s, int i) { l.removeInitPopRule(s, i); }},
        {"simulation population", [](SpeciesRuleLists& l) -> SpeciesRuleGroup& { return l.simPopulation(); },
         [](SpeciesRuleLists& l, ModelSite* s, int f, int t) { return l.changeSimPopRuleIndex(s, f, t); },
         [](SpeciesRuleLists& l, ModelSite* s) { return l.getSimPopRules(s); },
         [](SpeciesRuleLists& l, ModelSite* s, int i) { l.removeSimPopRule(s, i); }},
    };
}

} // namespace

// Both sites exist but have no rules yet. Queries then give empty lists or 0, a move reports
// false, and removing by index or by name does nothing, so callers need not check first whether a
// site has a list.
TEST(SpeciesRuleLists, SiteWithoutRulesHasEmptyLists)
{
    SpeciesAtTwoSites f;
    SpeciesRuleLists& lists = f.species->getRuleLists();
    EXPECT_TRUE(lists.getInitImmRules(f.meadow).empty());
    EXPECT_EQ(lists.getNumberOfInitImmRules(f.meadow), 0);
    EXPECT_EQ(lists.getNumberOfSimPopRules(f.wood), 0);
    EXPECT_TRUE(f.species->getSimImmRules(f.wood).empty());
    EXPECT_FALSE(lists.changeSimPopRuleIndex(f.meadow, 0, 1));
    lists.removeSimPopRule(f.meadow, 0);
    lists.removeSimPopRule(f.meadow, kelString("Cull"));
    EXPECT_TRUE(lists.getAllSimPopRules().empty());
}

// Runs each case for each group, 24 combinations, with a new species every time because a move
// changes the order the next case would start from.
TEST(SpeciesRuleLists, ChangeIndexMovesWithinTheSiteInEveryGroup)
{
    struct Case {
        int from, to;
        bool moved;
        kelStringVector after;
    };
    // The target index counts positions after the rule has been taken out. Moving 0 to 2 takes "a"
    // out of a, b, c, which leaves b, c, and puts it back at 2, giving b, c, a. An equal index
    // counts as no move, and 3 is refused because the last valid position of three rules is 2.
    const Case cases[] = {
        {0, 2, true, {"b", "c", "a"}},
        {2, 0, true, {"c", "a", "b"}},
        {1, 1, false, {"a", "b", "c"}},
        {0, 3, false, {"a", "b", "c"}},
        {-1, 0, false, {"a", "b", "c"}},
        {1, -1, false, {"a", "b", "c"}},
    };
    for (const GroupOps& ops : allGroups()) {
        for (const Case& c : cases) {
            SpeciesAtTwoSites f;
            SpeciesRuleLists& lists = f.species->getRuleLists();
            SpeciesRuleGroup& group = ops.of(lists);
            for (const char* name : {"a", "b", "c"}) {
                ParameterOwnerImp* rule = f.rule(name);
                // Two separate steps: the first enters the rule in the group's list of all rules,
                // the second in the list of the meadow.
                group.addRule(rule);
                group.addRuleToSite(f.meadow, rule);
            }
            SCOPED_TRACE(std::string(ops.group) + " " + std::to_string(c.from) + "->" +
                         std::to_string(c.to));
            EXPECT_EQ(ops.changeIndex(lists, f.meadow, c.from, c.to), c.moved);
            EXPECT_EQ(f.names(ops.rules(lists, f.meadow)), c.after);
            // The order at a site is independent of the group's overall list, which stays as it
            // was filled even when the move succeeded.
            EXPECT_EQ(f.names(group.getAllRules()), (kelStringVector{"a", "b", "c"}));
            EXPECT_FALSE(ops.changeIndex(lists, f.wood, 0, 1));
        }
    }
}

TEST(SpeciesRuleLists, AddSimPopRulePlacesByIndexAndRegisters)
{
    struct Case {
        int index;
        kelStringVector site;
        kelStringVector all;
    };
    // With two rules present, -1 and 2 both append, 0 goes before "a" and 1 goes between "a" and
    // "b". With a single site in use the overall list ends up in the same order as the site's
    // list.
    const Case cases[] = {
        {-1, {"a", "b", "new"}, {"a", "b", "new"}},
        {2, {"a", "b", "new"}, {"a", "b", "new"}},
        {0, {"new", "a", "b"}, {"new", "a", "b"}},
        {1, {"a", "new", "b"}, {"a", "new", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SpeciesAtTwoSites f;
        for (const char* name : {"a", "b"})
            f.species->addSimPopRule(name, &f.model, f.meadow, -1, name);
        ParameterOwnerImp* rule = f.species->addSimPopRule("new", &f.model, f.meadow, c.index, "n");
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(f.names(f.species->getSimPopRules(f.meadow)), c.site);
        EXPECT_EQ(f.names(f.species->getRuleLists().getAllSimPopRules()), c.all);
        EXPECT_TRUE(f.isRegistered(rule));
        // The last argument of addSimPopRule becomes the name of the parameter owner, while the
        // lists above are compared by the rule name, "new".
        EXPECT_EQ(rule->getName(), kelString("n"));
    }
}

TEST(SpeciesRuleLists, AddSimPopRuleAtANewSiteMakesItsList)
{
    SpeciesAtTwoSites f;
    f.species->addSimPopRule("a", &f.model, f.meadow, -1, "a");
    // Index 5 lies beyond the end of the wood's still empty list, so the rule is appended there
    // and also comes last in the overall list.
    f.species->addSimPopRule("b", &f.model, f.wood, 5, "b");
    EXPECT_EQ(f.names(f.species->getSimPopRules(f.wood)), (kelStringVector{"b"}));
    EXPECT_EQ(f.names(f.species->getRuleLists().getAllSimPopRules()), (kelStringVector{"a", "b"}));
}

TEST(SpeciesRuleLists, AddSimPopRuleOfAnUnknownKindChangesNothing)
{
    SpeciesAtTwoSites f;
    // The count before the call is the reference, so the check does not depend on which owners the
    // model already has.
    const size_t owners = f.model.getParameterOwners().size();
    EXPECT_EQ(f.species->addSimPopRule("Unknown", &f.model, f.meadow, 0, "x"), nullptr);
    EXPECT_EQ(f.species->getRuleLists().getNumberOfSimPopRules(f.meadow), 0);
    EXPECT_TRUE(f.species->getRuleLists().getAllSimPopRules().empty());
    EXPECT_EQ(f.model.getParameterOwners().size(), owners);
}

// Uses a plain SpeciesImp instead of the test species, so the name goes to the rule family's own
// factory. An unknown name gives null and one alert to the user.
TEST(SpeciesRuleLists, FamilyFactoryTellsTheUserOfAnUnknownPopulationRule)
{
    AlertCapture alerts;
    SpeciesImp* species = new SpeciesImp("Vole");
    Model model;
    model.addSpecies(species);
    model.addModelSite(new ModelDoubles::TestModelSiteImp("Meadow", true));
    EXPECT_EQ(species->addSimPopRule("Cull Anything", &model, model.getModelSite("Meadow"), -1, "c"),
              nullptr);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second,
              kelString("Population Rule 'Cull Anything' for species 'Vole' is not a known rule."));
}

// Emptying a site's list is not the same as removing its rules one by one: the rule stays in the
// overall list, alive and registered, although no site uses it any more.
TEST(SpeciesRuleLists, RemoveAllForASiteKeepsTheRulesOwnedAndRegistered)
{
    SpeciesAtTwoSites f;
    ParameterOwnerImp* a = f.species->addSimPopRule("a", &f.model, f.meadow, -1, "a");
    f.species->getRuleLists().removeAllSimPopRules(f.meadow);
    EXPECT_TRUE(f.species->getSimPopRules(f.meadow).empty());
    EXPECT_EQ(f.names(f.species->getRuleLists().getAllSimPopRules()), (kelStringVector{"a"}));
    EXPECT_TRUE(f.isLive(a));
    EXPECT_TRUE(f.isRegistered(a));
}

TEST(SpeciesRuleLists, RemoveByIndexOrNameDeletesARuleNoOtherSiteHolds)
{
    for (const GroupOps& ops : allGroups()) {
        SCOPED_TRACE(ops.group);
        SpeciesAtTwoSites f;
        SpeciesRuleLists& lists = f.species->getRuleLists();
        SpeciesRuleGroup& group = ops.of(lists);
        ParameterOwnerImp* a = f.rule("a");
        ParameterOwnerImp* b = f.rule("b");
        for (ParameterOwnerImp* rule : {a, b}) {
            group.addRule(rule);
            group.addRuleToSite(f.meadow, rule);
            // Registered by hand so that the later check can show that the removal takes the rule
            // out of the model as well.
            f.model.registerParameterOwner(rule);
        }
        // Neither 5 nor -1 is an index of the two rules at the meadow, so both calls leave the
        // lists alone.
        ops.removeAt(lists, f.meadow, 5);
        ops.removeAt(lists, f.meadow, -1);
        EXPECT_EQ(group.getAllRules().size(), 2u);
        // Index 0 is "a". No other site holds it, so the removal at this site also takes it from
        // the overall list, deregisters it and deletes it.
        ops.removeAt(lists, f.meadow, 0);
        EXPECT_FALSE(f.isLive(a));
        EXPECT_FALSE(f.isRegistered(a));
        EXPECT_EQ(f.names(group.getAllRules()), (kelStringVector{"b"}));
        // Names are matched with regard to case: "B" finds nothing and "b" survives until the
        // exact name is given.
        group.removeRule(f.meadow, kelString("B"));
        EXPECT_TRUE(f.isLive(b));
        group.removeRule(f.meadow, kelString("b"));
        EXPECT_FALSE(f.isLive(b));
        EXPECT_TRUE(group.getAllRules().empty());
    }
}

TEST(SpeciesRuleLists, RemovingASharedRuleAtOneSiteKeepsItForTheOther)
{
    SpeciesAtTwoSites f;
    SpeciesRuleGroup& group = f.species->getRuleLists().simPopulation();
    ParameterOwnerImp* shared = f.rule("shared");
    // Entered once in the overall list although two sites will hold it.
    group.addRule(shared);
    group.addRuleToSite(f.meadow, shared);
    group.addRuleToSite(f.wood, shared);
    f.model.registerParameterOwner(shared);

    // The wood still holds the rule, so only the meadow's entry goes; object, registration and
    // overall list are untouched.
    f.species->getRuleLists().removeSimPopRule(f.meadow, kelString("shared"));
    EXPECT_TRUE(f.isLive(shared));
    EXPECT_TRUE(f.isRegistered(shared));
    EXPECT_TRUE(f.species->getSimPopRules(f.meadow).empty());
    EXPECT_EQ(f.species->getSimPopRules(f.wood), (std::vector<ParameterOwnerImp*>{shared}));
    EXPECT_EQ(group.getAllRules(), (std::vector<ParameterOwnerImp*>{shared}));

    // This was the last site holding the rule, so now the same kind of call deletes it.
    f.species->getRuleLists().removeSimPopRule(f.wood, 0);
    EXPECT_FALSE(f.isLive(shared));
    EXPECT_FALSE(f.isRegistered(shared));
    EXPECT_TRUE(group.getAllRules().empty());
}

TEST(SpeciesRuleLists, SitesOfARuleFollowTheGroupsThenTheMapOrder)
{
    SpeciesAtTwoSites f;
    SpeciesRuleLists& lists = f.species->getRuleLists();
    ParameterOwnerImp* rule = f.rule("r");
    lists.simPopulation().addRule(rule);
    lists.simPopulation().addRuleToSite(f.wood, rule);
    lists.simPopulation().addRuleToSite(f.meadow, rule);
    // Only the site entry is made in this second group. The lookup of sites therefore works from
    // the site lists and does not need the rule in the group's overall list.
    lists.initPopulation().addRuleToSite(f.wood, rule);

    // The sites come ordered by pointer value, not by the order of adding. Addresses differ
    // between runs, so the expected order is computed by sorting.
    std::vector<ModelSite*> byMap = {f.meadow, f.wood};
    std::sort(byMap.begin(), byMap.end());
    EXPECT_EQ(lists.getSimPopRuleSites(rule), byMap);
    EXPECT_EQ(lists.getInitPopRuleSites(rule), (std::vector<ModelSite*>{f.wood}));
    // Simulation sites come first, then the initial ones, without merging duplicates: the wood
    // stands in both groups and is listed twice, three entries in all.
    std::vector<ModelSite*> both = byMap;
    both.push_back(f.wood);
    EXPECT_EQ(lists.getSitesForPopRule(rule), both);
    EXPECT_TRUE(lists.getSitesForImmRule(rule).empty());
}

// Clearing or extending a returned vector must not reach the species, so the count at the site and
// the overall size both stay at 1.
TEST(SpeciesRuleLists, CopiesLeaveTheSpeciesUnchanged)
{
    SpeciesAtTwoSites f;
    f.species->addSimPopRule("a", &f.model, f.meadow, -1, "a");
    std::vector<ParameterOwnerImp*> copy = f.species->getSimPopRules(f.meadow);
    copy.clear();
    std::vector<ParameterOwnerImp*> all = f.species->getRuleLists().getAllSimPopRules();
    all.push_back(nullptr);
    EXPECT_EQ(f.species->getRuleLists().getNumberOfSimPopRules(f.meadow), 1);
    EXPECT_EQ(f.species->getRuleLists().getAllSimPopRules().size(), 1u);
}

TEST(SpeciesRuleLists, SpeciesDeletesAndDeregistersEveryRuleItOwns)
{
    // Maker and model are declared outside the inner block so that both can still be inspected
    // after the species is gone. The species lives on the stack and is therefore not given to the
    // model, which deletes the species it holds.
    TestRuleMaker maker;
    Model model;
    model.addModelSite(new ModelDoubles::TestModelSiteImp("Meadow", true));
    ModelSite* meadow = model.getModelSite("Meadow");
    {
        RuleTestSpecies species("Vole", &maker);
        for (SpeciesRuleGroup* group :
             {&species.getRuleLists().initImmigration(), &species.getRuleLists().simImmigration(),
              &species.getRuleLists().initPopulation(), &species.getRuleLists().simPopulation()}) {
            // The population maker serves the immigration groups too, since a group takes any
            // ParameterOwnerImp.
            ParameterOwnerImp* rule = maker.makePopulationRule("r", "r", &model, &species);
            group->addRule(rule);
            group->addRuleToSite(meadow, rule);
            model.registerParameterOwner(rule);
        }
        EXPECT_EQ(maker.live->size(), 4u);
    }
    EXPECT_TRUE(maker.live->empty());
    EXPECT_TRUE(model.getParameterOwners().empty());
}

TEST(SpeciesRuleLists, RemoveBehaviorRuleDeregistersAndDeletesOnlyWhenAsked)
{
    for (bool deleteRule : {false, true}) {
        SCOPED_TRACE(deleteRule);
        SpeciesAtTwoSites f;
        // Built directly rather than through the maker, but given the maker's live set so that
        // isLive can follow it.
        auto* rule = new TestBehaviorRule(f.maker.live, RuleElementNames{"Forage", "f"}, &f.model,
                                          f.species);
        f.species->setSimBehaviorRule(rule);
        f.model.registerParameterOwner(rule);
        f.species->removeBehaviorRule(deleteRule);
        EXPECT_EQ(f.species->getSimBehaviorRule(), nullptr);
        EXPECT_FALSE(f.isRegistered(rule));
        EXPECT_EQ(f.isLive(rule), !deleteRule);
        // When the species is told not to delete the rule, ownership passes to the caller, so the
        // test frees it after the last check.
        if (!deleteRule)
            delete rule;
    }
}
