#include "engine/rules/behavior/behaviorrule.h"

#include "engine/parameters/ruleelementnames.h"

namespace Vantor {

BehaviorRule* BehaviorRule::loadBehaviorRule(kelXMLElement* element, std::vector<InfoGetter*>,
                                             std::map<kelString, kelFunction*>, VisibleModel*,
                                             Species*, std::vector<TempLinkedParamValue>&,
                                             kelStringVector* errors)
{
    // No family of the factory chain is part of this build yet.
    if (errors)
        errors->push_back("Behavior Rule '" + RuleElementNames::of(element).ruleName +
                          "' is not a known rule.");
    return nullptr;
}

} // namespace Vantor
