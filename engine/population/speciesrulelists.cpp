#include "engine/population/speciesrulelists.h"

#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterownerimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

std::vector<ModelSite*> joined(std::vector<ModelSite*> first, const std::vector<ModelSite*>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void replaceOwned(ParameterOwnerImp*& held, ParameterOwnerImp* rule)
{
    if (held == rule)
        return;
    ParameterOwnerImp* old = held;
    held = rule;
    SpeciesRuleGroup::releaseRule(old);
}

} // namespace

SpeciesRuleLists::~SpeciesRuleLists()
{
    replaceOwned(mSimBehaviorRule, nullptr);
    replaceOwned(mInitBehaviorRule, nullptr);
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

void SpeciesRuleLists::setSimBehaviorRule(ParameterOwnerImp* rule)
{
    replaceOwned(mSimBehaviorRule, rule);
}

void SpeciesRuleLists::setInitBehaviorRule(ParameterOwnerImp* rule)
{
    replaceOwned(mInitBehaviorRule, rule);
}

void SpeciesRuleLists::setBehaviorRuleMF(BehaviorRuleMF* rule, kelXMLElement* element)
{
    mBehaviorRuleMF = rule;
    mBehaviorRuleMFElement.reset(element);
}

void SpeciesRuleLists::removeBehaviorRule(bool deleteRule)
{
    ParameterOwnerImp* rule = mSimBehaviorRule;
    mSimBehaviorRule = nullptr;
    if (deleteRule)
        SpeciesRuleGroup::releaseRule(rule);
    else
        SpeciesRuleGroup::deregisterRule(rule);
}

} // namespace Vantor
