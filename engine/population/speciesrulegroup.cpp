/*
 * Keeps the running order of rules per site beside one list that owns them. addRule fills the
 * owning list and addRuleToSite a site's list; neither does the other's work, so a new rule needs
 * both calls. Removal by index or name drops the site entry first, then deletes the rule through
 * releaseRule once no site list holds it.
 */
#include "engine/population/speciesrulegroup.h"

#include "engine/core/modelaccess.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterownerimp.h"
#include "engine/parameters/rulebaseold.h"

#include <algorithm>

namespace Vantor {

namespace {

template <typename T>
void insertAt(std::vector<T>& list, T item, int index)
{
    // With three entries, index 1 inserts before the second, while 3 or -1 appends.
    if (index >= 0 && index < int(list.size()))
        list.insert(list.begin() + index, item);
    else
        list.push_back(item);
}

} // namespace

SpeciesRuleGroup::~SpeciesRuleGroup()
{
    deleteAllRules();
}

int SpeciesRuleGroup::getNumberOfRules(ModelSite* site) const
{
    auto found = mSiteRules.find(site);
    return found == mSiteRules.end() ? 0 : int(found->second.size());
}

std::vector<ParameterOwnerImp*> SpeciesRuleGroup::getRules(ModelSite* site) const
{
    auto found = mSiteRules.find(site);
    return found == mSiteRules.end() ? std::vector<ParameterOwnerImp*>() : found->second;
}

std::vector<ModelSite*> SpeciesRuleGroup::getSites(ParameterOwnerImp* rule) const
{
    std::vector<ModelSite*> sites;
    for (const auto& entry : mSiteRules) {
        if (std::find(entry.second.begin(), entry.second.end(), rule) != entry.second.end())
            sites.push_back(entry.first);
    }
    return sites;
}

void SpeciesRuleGroup::addRule(ParameterOwnerImp* rule, int index)
{
    if (rule)
        insertAt(mAllRules, rule, index);
}

void SpeciesRuleGroup::addRuleToSite(ModelSite* site, ParameterOwnerImp* rule, int index)
{
    // The null test comes first because operator[] creates an empty list for a site not yet in the
    // map.
    if (rule)
        insertAt(mSiteRules[site], rule, index);
}

bool SpeciesRuleGroup::changeRuleIndex(ModelSite* site, int from, int to)
{
    auto found = mSiteRules.find(site);
    if (found == mSiteRules.end() || from == to || from < 0 || to < 0)
        return false;
    std::vector<ParameterOwnerImp*>& list = found->second;
    if (from >= int(list.size()) || to >= int(list.size()))
        return false;
    ParameterOwnerImp* rule = list[size_t(from)];
    // Erasing first makes to the rule's final position: in A B C D, moving from 0 to 2 gives B C A
    // D. The largest allowed to equals the shortened list's size, so the insert then lands at the
    // end.
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, rule);
    return true;
}

void SpeciesRuleGroup::removeRule(ModelSite* site, int index)
{
    auto found = mSiteRules.find(site);
    if (found == mSiteRules.end() || index < 0 || index >= int(found->second.size()))
        return;
    std::vector<ParameterOwnerImp*>& list = found->second;
    ParameterOwnerImp* rule = list[size_t(index)];
    // This entry must go before the search below, which would otherwise find it and keep the rule.
    list.erase(list.begin() + index);
    // Another site (or this one, named twice) still runs it: it stays.
    if (isInAnySiteList(rule))
        return;
    mAllRules.erase(std::remove(mAllRules.begin(), mAllRules.end(), rule), mAllRules.end());
    releaseRule(rule);
}

void SpeciesRuleGroup::removeRule(ModelSite* site, const kelString& ruleName)
{
    auto found = mSiteRules.find(site);
    if (found == mSiteRules.end())
        return;
    const std::vector<ParameterOwnerImp*>& list = found->second;
    for (size_t i = 0; i < list.size(); ++i) {
        auto* rule = dynamic_cast<RuleBaseOld*>(list[i]);
        if (rule && rule->getRuleName() == ruleName) {
            // The call shortens list and may delete the rule, so the loop must end here; only the
            // first match goes.
            removeRule(site, int(i));
            return;
        }
    }
}

void SpeciesRuleGroup::removeAllRules(ModelSite* site)
{
    mSiteRules.erase(site);
}

void SpeciesRuleGroup::deleteAllRules()
{
    mSiteRules.clear();
    std::vector<ParameterOwnerImp*> rules;
    // Both members are empty before the first delete, so a repeated call finds nothing to release.
    rules.swap(mAllRules);
    for (ParameterOwnerImp* rule : rules)
        releaseRule(rule);
}

void SpeciesRuleGroup::deregisterRule(ParameterOwnerImp* rule)
{
    VisibleModel* model = rule ? rule->getModel() : nullptr;
    // The rule's model pointer may outlast the model, so modelExists is asked before the pointer
    // is used.
    if (model && modelExists(model))
        model->removeParameterOwner(rule);
}

void SpeciesRuleGroup::releaseRule(ParameterOwnerImp* rule)
{
    deregisterRule(rule);
    delete rule;
}

bool SpeciesRuleGroup::isInAnySiteList(ParameterOwnerImp* rule) const
{
    for (const auto& entry : mSiteRules) {
        if (std::find(entry.second.begin(), entry.second.end(), rule) != entry.second.end())
            return true;
    }
    return false;
}

} // namespace Vantor
