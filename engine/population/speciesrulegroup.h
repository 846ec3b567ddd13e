// SpeciesRuleGroup: one group of a species' rules (initial or simulation,
// immigration or population): the list of all rules of the group in load
// order, and per model site the rules that act there, in running order.
//
// Sites are keyed by object identity, so walks over the sites follow the
// map's order of site addresses. One rule object may stand in the lists of
// several sites, and the same site twice when a file names it twice.
//
// Ownership: the group owns every rule of its list of all rules. A rule taken
// out of a site's list is deleted only when no site list refers to it any
// more; while another site still runs it, it stays in the list of all rules.
// Deleting a rule first takes it out of its model's parameter owners when
// that model is still alive. Not locked: used by the thread that loads, edits
// and steps the model.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

namespace Vantor {

class ModelSite;
class ParameterOwnerImp;

class SpeciesRuleGroup
{
public:
    SpeciesRuleGroup() = default;
    SpeciesRuleGroup(const SpeciesRuleGroup&) = delete;
    SpeciesRuleGroup& operator=(const SpeciesRuleGroup&) = delete;
    ~SpeciesRuleGroup();

    // Copies: changing them changes nothing in the group.
    std::vector<ParameterOwnerImp*> getAllRules() const { return mAllRules; }
    int getNumberOfRules(ModelSite* site) const;
    std::vector<ParameterOwnerImp*> getRules(ModelSite* site) const;
    // The sites whose list holds the rule (by identity), in map order.
    std::vector<ModelSite*> getSites(ParameterOwnerImp* rule) const;

    // The group takes the rule over: inserted before index when
    // 0 <= index < count, else appended.
    void addRule(ParameterOwnerImp* rule, int index = -1);
    // Puts a rule of the group into the site's list, with the same index rule.
    void addRuleToSite(ModelSite* site, ParameterOwnerImp* rule, int index = -1);

    // False, changing nothing, when the site has no list, from equals to, or
    // either index lies outside the site's list. The list of all rules keeps
    // its order.
    bool changeRuleIndex(ModelSite* site, int from, int to);
    // Take one rule out of the site's list (see Ownership); nothing happens
    // for a site without a list, an index outside it or a rule name (exact
    // bytes) that no rule of the site has.
    void removeRule(ModelSite* site, int index);
    void removeRule(ModelSite* site, const kelString& ruleName);
    // Forgets the site's list; its rules stay in the group, owned and
    // registered.
    void removeAllRules(ModelSite* site);

    // Deregisters and deletes every rule of the group, in list order.
    void deleteAllRules();

    // Takes the rule out of its model's parameter owners when that model is
    // still alive; release also deletes it.
    static void deregisterRule(ParameterOwnerImp* rule);
    static void releaseRule(ParameterOwnerImp* rule);
    // releaseRule as the deleter of a smart pointer.
    struct Release {
        void operator()(ParameterOwnerImp* rule) const { releaseRule(rule); }
    };

private:
    bool isInAnySiteList(ParameterOwnerImp* rule) const;

    std::vector<ParameterOwnerImp*> mAllRules;
    std::map<ModelSite*, std::vector<ParameterOwnerImp*>> mSiteRules;
};

} // namespace Vantor
