// SpeciesImp's rules per site: the operations the site step, the model and
// the editing reach through the species, answered by its rule lists.
#include "engine/population/speciesimp.h"

#include "engine/population/speciesrulemaker.h"
#include "engine/core/visiblemodel.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/initializingbehaviorrule.h"

namespace Vantor {

// The vector is returned by value: reordering or erasing in it leaves the species' own list as it
// was, so changes have to go through the add, remove and change methods. The pointers in it are
// still the rules themselves.
std::vector<ParameterOwnerImp*> SpeciesImp::getSimPopRules(ModelSite* site)
{
    return mRuleLists.getSimPopRules(site);
}

std::vector<ParameterOwnerImp*> SpeciesImp::getInitPopRules(ModelSite* site)
{
    return mRuleLists.getInitPopRules(site);
}

std::vector<ParameterOwnerImp*> SpeciesImp::getSimImmRules(ModelSite* site)
{
    return mRuleLists.getSimImmRules(site);
}

std::vector<ParameterOwnerImp*> SpeciesImp::getInitImmRules(ModelSite* site)
{
    return mRuleLists.getInitImmRules(site);
}

void SpeciesImp::removeAllSimImmRules(ModelSite* site)
{
    mRuleLists.removeAllSimImmRules(site);
}

void SpeciesImp::removeAllSimPopRules(ModelSite* site)
{
    mRuleLists.removeAllSimPopRules(site);
}

bool SpeciesImp::changeSimPopRuleIndex(ModelSite* site, int from, int to)
{
    return mRuleLists.changeSimPopRuleIndex(site, from, to);
}

void SpeciesImp::removeSimPopRule(ModelSite* site, int index)
{
    mRuleLists.removeSimPopRule(site, index);
}

void SpeciesImp::removeSimPopRule(ModelSite* site, kelString ruleName)
{
    mRuleLists.removeSimPopRule(site, ruleName);
}

void SpeciesImp::removeAllInitPopRules(ModelSite* site)
{
    mRuleLists.removeAllInitPopRules(site);
}

void SpeciesImp::removeAllInitImmRules(ModelSite* site)
{
    mRuleLists.removeAllInitImmRules(site);
}

// Takes the simulation behaviour rule off the species; the initial and the model-function
// behaviour rules stay. With deleteRule false the rule is only deregistered, so the caller needs
// its own pointer to it beforehand.
void SpeciesImp::removeBehaviorRule(bool deleteRule)
{
    BehaviorRule* rule = mSimBehaviorRule;
    // Cleared before the rule is let go, so that code reached during the release cannot find the
    // departing rule through the species.
    mSimBehaviorRule = nullptr;
    if (deleteRule)
        SpeciesRuleGroup::releaseRule(rule);
    else
        SpeciesRuleGroup::deregisterRule(rule);
}

ParameterOwnerImp* SpeciesImp::addSimPopRule(kelString ruleName, VisibleModel* model,
                                             ModelSite* site, int index, kelString nickname)
{
    ParameterOwnerImp* rule = getRuleMaker().makePopulationRule(ruleName, nickname, model, this);
    return mRuleLists.addSimPopRule(rule, model, site, index);
}

// The caller gets a wrapper, while the model registers the behaviour rule inside it. If the loader
// makes nothing, nothing is registered and the result is null.
TraitInitializingRule* SpeciesImp::loadInitializingRule(kelXMLElement* ruleElement,
                                                        LoadContext& context)
{
    VisibleModel* model = context.model;
    BehaviorRule* rule = getRuleMaker().loadBehaviorRule(ruleElement, this, context);
    if (!rule)
        return nullptr;
    // A context may come without a model; the rule is then wrapped all the same, only
    // unregistered.
    if (model)
        model->registerParameterOwner(rule);
    return new InitializingBehaviorRule(rule);
}

// loadFromXML, addSimPopRule and loadInitializingRule all ask here, so answering another maker
// changes the rules of all three at once.
SpeciesRuleMaker& SpeciesImp::getRuleMaker()
{
    return SpeciesRuleMaker::families();
}

} // namespace Vantor
