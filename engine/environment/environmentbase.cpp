/*
 * Keeps the rules of one environment: reads them from the environment's XML element, hands them
 * out by site and writes them back. Old-style and function rules each have one set for
 * initialization and one for simulation, and within a set the flat list and the per-site map must
 * name the same rules. loadRules fills the sets through addRule and loadFunctionRules, and
 * addRuleElements turns them into elements again under the tags loadRules looks for. The
 * destructor deletes through the flat lists, so a rule missing there would leak.
 */
#include "engine/environment/environmentbase.h"

#include "engine/core/modelsite.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/environmentrule.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/functions/environmentrulemf.h"
#include "engine/parameters/ruleelementnames.h"
#include "toolkit/base/alert.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {

// Gives a copy, so a caller's list does not change when rules are added later; a site without
// rules gives an empty list.
template <typename Rule>
std::vector<Rule*> listFor(const std::map<ModelSite*, std::vector<Rule*>>& bySite,
                           ModelSite* site)
{
    const auto found = bySite.find(site);
    return found == bySite.end() ? std::vector<Rule*>() : found->second;
}

template <typename Rule>
bool holds(const std::vector<Rule*>& rules, const void* rule)
{
    return std::find(rules.begin(), rules.end(), rule) != rules.end();
}

} // namespace

EnvironmentBase::EnvironmentBase(kelString name, EnvironmentLayerType layerType, float cellSize)
    : mName(std::move(name)), mLayerType(layerType), mCellSize(cellSize)
{
}

EnvironmentBase::~EnvironmentBase()
{
    // Old-style rules are also registered with their model, so they go through
    // deleteOldStyleRules; this class does not register the function rules and simply deletes
    // them.
    deleteOldStyleRules(mInitRules);
    for (EnvironmentRuleMF* rule : mInitRulesMF.all)
        delete rule;
    deleteOldStyleRules(mSimulationRules);
    for (EnvironmentRuleMF* rule : mSimulationRulesMF.all)
        delete rule;
}

void EnvironmentBase::deleteOldStyleRules(OldRules& rules)
{
    // The model has to drop its pointer before the rule is deleted, or it would keep one to freed
    // memory. For the same reason the model a rule names must still exist when the environment is
    // destroyed.
    for (EnvironmentRule* rule : rules.all) {
        if (VisibleModel* model = rule->getModel())
            model->removeParameterOwner(rule);
        delete rule;
    }
    rules.all.clear();
    rules.bySite.clear();
}

bool EnvironmentBase::setName(kelString name)
{
    if (name.isEmpty())
        return false;
    mName = std::move(name);
    return true;
}

std::vector<ParameterOwnerImp*> EnvironmentBase::getAllInitializationRules()
{
    return std::vector<ParameterOwnerImp*>(mInitRules.all.begin(), mInitRules.all.end());
}

std::vector<ParameterOwnerImp*> EnvironmentBase::getAllSimulationRules()
{
    return std::vector<ParameterOwnerImp*>(mSimulationRules.all.begin(),
                                           mSimulationRules.all.end());
}

// Searches the two old-style sets, so a function rule gives an empty list. The sites come in the
// order of the map's keys, which are addresses, so the order can differ from run to run.
std::vector<ModelSite*> EnvironmentBase::getSitesForRule(ParameterOwnerImp* rule)
{
    std::vector<ModelSite*> out;
    for (const OldRules* rules : {&mInitRules, &mSimulationRules}) {
        for (const auto& entry : rules->bySite) {
            if (holds(entry.second, rule))
                out.push_back(entry.first);
        }
    }
    return out;
}

// The set owns the rule once the factory has made it; for an unknown name nothing is stored. The
// site must not be null, since addOldStyleElements later reads its name.
EnvironmentRule* EnvironmentBase::addRule(OldRules& rules, kelString ruleName,
                                          kelString nickname, ModelSite* site,
                                          VisibleModel* model)
{
    EnvironmentRule* rule =
        EnvironmentRule::makeEnvironmentRule(std::move(ruleName), std::move(nickname), model, this);
    if (!rule)
        return nullptr;
    rules.all.push_back(rule);
    rules.bySite[site].push_back(rule);
    if (model)
        model->registerParameterOwner(rule);
    return rule;
}

EnvironmentRule* EnvironmentBase::addInitializationRule(kelString ruleName, kelString nickname,
                                                        ModelSite* site, VisibleModel* model)
{
    return addRule(mInitRules, std::move(ruleName), std::move(nickname), site, model);
}

EnvironmentRule* EnvironmentBase::addSimulationRule(kelString ruleName, kelString nickname,
                                                    ModelSite* site, VisibleModel* model)
{
    return addRule(mSimulationRules, std::move(ruleName), std::move(nickname), site, model);
}

std::vector<EnvironmentRule*> EnvironmentBase::getInitializationRulesForSite(ModelSite* site) const
{
    return listFor(mInitRules.bySite, site);
}

std::vector<EnvironmentRule*> EnvironmentBase::getSimulationRulesForSite(ModelSite* site) const
{
    return listFor(mSimulationRules.bySite, site);
}

std::vector<EnvironmentRuleMF*>
EnvironmentBase::getInitializationRulesMFForSite(ModelSite* site) const
{
    return listFor(mInitRulesMF.bySite, site);
}

std::vector<EnvironmentRuleMF*> EnvironmentBase::getSimulationRulesMFForSite(ModelSite* site) const
{
    return listFor(mSimulationRulesMF.bySite, site);
}

bool EnvironmentBase::loadRules(kelXMLElement* element, LoadContext& context)
{
    bool result = loadOldStyleRules(element, "InitializationRule", true, context);
    loadFunctionRules(element, "InitializationRuleMF", mInitRulesMF, context);
    // The call stands before the && so that the simulation rules are read even when an
    // initialization rule failed; the other way round would skip them. Failures of function rules
    // do not reach the result.
    result = loadOldStyleRules(element, "SimulationRule", false, context) && result;
    loadFunctionRules(element, "SimulationRuleMF", mSimulationRulesMF, context);
    return result;
}

bool EnvironmentBase::loadOldStyleRules(kelXMLElement* element, const char* tag,
                                        bool initialization, LoadContext& context)
{
    bool result = true;
    kelXMLElementVector ruleElements;
    element->getChildrenWithTags(ruleElements, tag);
    // A rule that cannot be read is reported and skipped and the loop goes on, so one bad element
    // does not cost the others.
    for (kelXMLElement* ruleElement : ruleElements) {
        if (!ruleElement->getChild("RuleName")) {
            context.report("Environment rule without a rule name in environment " + mName);
            result = false;
            continue;
        }
        const RuleElementNames names = RuleElementNames::of(ruleElement);
        kelXMLElementVector siteElements;
        ruleElement->getChildrenWithTags(siteElements, "SiteName");
        if (siteElements.empty()) {
            context.report("No site specified for environment rule " + names.ruleName +
                           " in environment " + mName);
            result = false;
            continue;
        }
        // Two site names give two rule objects, each loading its parameters from the same element.
        // If one of the two sites is unknown, the other still gets its rule, and the result is
        // false.
        for (kelXMLElement* siteElement : siteElements) {
            // Without a model no site is found, so the code after the site test can use
            // context.model unchecked.
            ModelSite* site =
                context.model ? context.model->getModelSite(siteElement->getText()) : nullptr;
            if (!site) {
                context.report("Site name not recognized: " + siteElement->getText());
                result = false;
                continue;
            }
            EnvironmentRule* rule =
                initialization
                    ? addInitializationRule(names.ruleName, names.nickname, site, context.model)
                    : addSimulationRule(names.ruleName, names.nickname, site, context.model);
            if (!rule) {
                context.report("Environment rule name not recognized: " + names.ruleName);
                result = false;
                continue;
            }
            rule->loadFunctionsAndGetters(ruleElement, context);
            // A rule whose parameters fail to load stays in the set and keeps its site; the
            // failure shows in the report and the result.
            if (!rule->loadParametersAndBindings(ruleElement, nullptr, nullptr, context)) {
                context.report("Error loading parameters for environment rule: " +
                               names.ruleName);
                result = false;
            }
            context.model->registerParameterOwner(rule);
        }
    }
    return result;
}

void EnvironmentBase::loadFunctionRules(kelXMLElement* element, const char* tag,
                                        FunctionRules& rules, LoadContext& context)
{
    kelXMLElementVector ruleElements;
    element->getChildrenWithTags(ruleElements, tag);
    // The first element that cannot be used ends the loop: rules read before it stay, later ones
    // under this tag are not read. A missing or unknown site is told to the user by an alert
    // instead of through the context. A rule is bound to one site here.
    for (kelXMLElement* ruleElement : ruleElements) {
        kelXMLElement* siteElement = ruleElement->getChild("SiteName");
        if (!siteElement) {
            kelTools::alert("MODEL ERROR", "No site specified for rule for environment " + mName);
            return;
        }
        ModelSite* site =
            context.model ? context.model->getModelSite(siteElement->getText()) : nullptr;
        if (!site) {
            kelTools::alert("MODEL ERROR",
                            "Incorrect site specified for rule for environment " + mName);
            return;
        }
        EnvironmentRuleMF* rule = EnvironmentRuleMF::loadEnvironmentRule(ruleElement, context);
        if (!rule)
            return;
        // The functions bound to the rule's roles share its focal values,
        // which the site sets before each evaluation.
        rule->connectFocalValues();
        // The three lists grow together, after the last possible return, so that readElements[i]
        // belongs to all[i]. The clone gives the set a copy of its own that does not depend on the
        // tree being read.
        rules.all.push_back(rule);
        rules.bySite[site].push_back(rule);
        rules.readElements.emplace_back(ruleElement->clone());
    }
}

kelXMLElement* EnvironmentBase::makeSettingsElement()
{
    auto* element = new kelXMLElement("Environment");
    element->addChild(new kelXMLElement("EnvironmentName", mName));
    element->addChild(new kelXMLElement(
        "VariableType", getEnvVariableType() == VARIABLE_DISCRETE ? "discrete" : "quantitative"));
    element->addChild(new kelXMLElement("LayerType", mLayerType == LAYER_GRID ? "grid" : "object"));
    element->addChild(new kelXMLElement("CellSize", kelTools::formatShortest(mCellSize)));
    return element;
}

void EnvironmentBase::addRuleElements(kelXMLElement* element)
{
    addOldStyleElements(element, mInitRules, "InitializationRule");
    addOldStyleElements(element, mSimulationRules, "SimulationRule");
    // Written so that a saved model keeps them; the reader takes them from
    // anywhere among the environment's children.
    addFunctionElements(element, mInitRulesMF, "InitializationRuleMF");
    addFunctionElements(element, mSimulationRulesMF, "SimulationRuleMF");
}

void EnvironmentBase::addOldStyleElements(kelXMLElement* element, const OldRules& rules,
                                          const char* tag)
{
    // Writes one element per rule object and leaves out a rule that gives none. An element read
    // with two site names made two rules, so it comes back as two elements with one site name
    // each.
    for (EnvironmentRule* rule : rules.all) {
        kelXMLElement* ruleElement = rule->makeXMLRepresentation();
        if (!ruleElement)
            continue;
        // The tag tells which set the rule is in, and loadRules finds it again by that tag.
        ruleElement->setName(tag);
        for (const auto& entry : rules.bySite) {
            if (holds(entry.second, rule))
                ruleElement->addChild(new kelXMLElement("SiteName", entry.first->getName()));
        }
        element->addChild(ruleElement);
    }
}

void EnvironmentBase::addFunctionElements(kelXMLElement* element, const FunctionRules& rules,
                                          const char* tag)
{
    for (size_t i = 0; i < rules.all.size(); ++i) {
        EnvironmentRuleMF* rule = rules.all[i];
        kelXMLElement* ruleElement = rule->makeXMLRepresentation();
        // Cloned again, since the tag, and a site if it has none, are written into the element,
        // and the kept one must serve the next save unchanged.
        if (!ruleElement)
            ruleElement = rules.readElements[i]->clone();
        ruleElement->setName(tag);
        // The rule's own element may already carry its site.
        if (!ruleElement->getChild("SiteName")) {
            for (const auto& entry : rules.bySite) {
                if (holds(entry.second, rule))
                    ruleElement->addChild(new kelXMLElement("SiteName", entry.first->getName()));
            }
        }
        element->addChild(ruleElement);
    }
}

} // namespace Vantor
