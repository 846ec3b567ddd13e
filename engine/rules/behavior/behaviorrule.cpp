#include "engine/rules/behavior/behaviorrule.h"

#include "engine/parameters/unknownrule.h"

namespace Vantor {

BehaviorRule* BehaviorRule::loadBehaviorRule(kelXMLElement* element,
                                             const std::vector<ParameterOwnerImp*>&,
                                             const std::map<kelString, kelFunction*>&,
                                             VisibleModel*, Species*,
                                             std::vector<TempLinkedParamValue>&,
                                             kelStringVector* errors)
{
    reportUnknownRule("BehaviorRule", element, "RuleName", errors);
    return nullptr;
}

} // namespace Vantor
