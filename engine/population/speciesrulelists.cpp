/*
 * Ties the four rule groups together where one call must span several: ordered teardown, adding a
 * simulation population rule, and site lookups across two groups.
 */
#include "engine/population/speciesrulelists.h"

#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterownerimp.h"

namespace Vantor {

namespace {

std::vector<ModelSite*> joined(std::vector<ModelSite*> first, const std::vector<ModelSite*>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

SpeciesRuleLists::~SpeciesRuleLists()
{
    // Explicit calls fix the order; the members' own destructors then find empty groups.
    mSimImm.deleteAllRules();
    mInitImm.deleteAllRules();
    mSimPop.deleteAllRules();
    mInitPop.deleteAllRules();
}

ParameterOwnerImp* SpeciesRuleLists::addSimPopRule(ParameterOwnerImp* rule, VisibleModel* model,
                                                   ModelSite* site, int index)
{
    if (!rule)
        return nullptr;
    // One index serves two lists of different lengths: with five rules in all and one at the site,
    // 2 inserts in the first and appends in the second.
    mSimPop.addRule(rule, index);
    mSimPop.addRuleToSite(site, rule, index);
    if (model)
        model->registerParameterOwner(rule);
    return rule;
}

std::vector<ModelSite*> SpeciesRuleLists::getSitesForImmRule(ParameterOwnerImp* rule) const
{
    return joined(mSimImm.getSites(rule), mInitImm.getSites(rule));
}

std::vector<ModelSite*> SpeciesRuleLists::getSitesForPopRule(ParameterOwnerImp* rule) const
{
    return joined(mSimPop.getSites(rule), mInitPop.getSites(rule));
}

} // namespace Vantor
