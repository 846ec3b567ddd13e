#include "engine/rules/behavior/behaviorrule.h"

#include "engine/parameters/ruleelementnames.h"

namespace Vantor {

BehaviorRule* BehaviorRule::loadBehaviorRule(kelXMLElement* element, std::vector<InfoGetter*>,
                                             std::map<kelString, kelFunction*>, Species*,
                                             LoadContext& context)
{
    // No family of the factory chain is part of this build yet.
    context.report("Behavior Rule '" + RuleElementNames::of(element).ruleName +
                          "' is not a known rule.");
    return nullptr;
}

} // namespace Vantor
