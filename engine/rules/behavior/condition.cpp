/*
 * Runs an ordered list of tests and hands the individual to the rule paired with the first test
 * that holds. The tests sit in mComparisons and the rules in the base class's subrule list, two
 * separate lists joined only by position, so both must grow together. loadCases builds each pair
 * from XML and passes it to addCase, which appends to both lists. doRules and
 * completeXMLRepresentation later walk the two lists side by side.
 */
#include "engine/rules/behavior/condition.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/comparison.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <memory>

namespace Vantor {

Condition::Condition(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
}

Condition::~Condition()
{
    // Only the comparisons are deleted here; the rules were handed to addSubrule and are not
    // touched.
    for (Comparison* comparison : mComparisons)
        delete comparison;
}

void Condition::addCase(Comparison* comparison, BehaviorRule* rule)
{
    // This call owns both pointers from the start, so half a case is freed rather than stored.
    // Keeping one half without the other would shift every later pair by one position.
    if (!comparison || !rule) {
        delete comparison;
        delete rule;
        return;
    }
    mComparisons.push_back(comparison);
    addSubrule(rule);
}

void Condition::loadCases(kelXMLElement* element, const std::vector<InfoGetter*>& visibleGetters,
                          const std::map<kelString, kelFunction*>& visibleFunctions,
                          SpeciesImp* species, LoadContext& context)
{
    if (getSubRuleCount() > 0)
        context.report("Extra subrules are defined within a Condition rule. This will mess up the "
                       "condition");
    kelXMLElementVector cases;
    element->getChildren(cases, {kelString("Case")});
    for (kelXMLElement* entry : cases) {
        kelXMLElement* comparisonElement = entry->getChild("Comparison");
        kelXMLElement* ruleElement = entry->getChild("BehaviorRule");
        if (!comparisonElement || !ruleElement) {
            context.report("One of the Case statements is missing either a comparison or a rule");
            continue;
        }
        // The unique_ptrs hold both halves until each is known to exist, so a half built beside a
        // failed one is freed at the continue.
        std::unique_ptr<Comparison> comparison(
            Comparison::loadComparison(comparisonElement, context, visibleGetters,
                                       visibleFunctions));
        std::unique_ptr<BehaviorRule> rule(
            loadBehaviorRule(ruleElement, visibleGetters, visibleFunctions, species, context));
        if (!comparison || !rule) {
            context.report("One of the Case statements was not able to make either a comparison "
                           "or a rule");
            continue;
        }
        addCase(comparison.release(), rule.release());
    }
}

bool Condition::doRules(IndividualImp* individual, SimulationSiteImp* site)
{
    const std::vector<BehaviorRule*>& rules = getSubrules();
    // The shorter list sets the limit. One direct subrule and two cases give two comparisons and
    // three rules: comparison 0 runs the direct subrule, comparison 1 the first case's rule, and
    // the third rule is not reached.
    const size_t cases = std::min(mComparisons.size(), rules.size());
    for (size_t i = 0; i < cases; ++i) {
        // The search ends at the first hit even when its rule answers false; later comparisons are
        // not evaluated.
        if (mComparisons[i]->getBoolean(individual, site))
            return rules[i]->doRules(individual, site);
    }
    return true;
}

void Condition::resetGetters()
{
    for (Comparison* comparison : mComparisons)
        comparison->resetGetter();
    BehaviorRule::resetGetters();
}

bool Condition::hasGettersToReset() const
{
    // One comparison is enough for true, without asking whether it holds a getter.
    return !mComparisons.empty() || BehaviorRule::hasGettersToReset();
}

void Condition::completeXMLRepresentation(kelXMLElement* element)
{
    // The common content, so that whatever the element held (getters,
    // functions, bindings) is written back; a Condition declares no
    // parameters of its own.
    addBaseXMLElements(element, "RuleName");
    const std::vector<BehaviorRule*>& rules = getSubrules();
    const size_t cases = std::min(mComparisons.size(), rules.size());
    for (size_t i = 0; i < cases; ++i) {
        auto* entry = new kelXMLElement("Case");
        entry->addChild(mComparisons[i]->makeXMLRepresentation());
        entry->addChild(rules[i]->makeXMLRepresentation());
        element->addChild(entry);
    }
}

} // namespace Vantor
