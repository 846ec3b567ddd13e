#include "engine/functions/behaviorrulemf.h"

namespace Vantor {

BehaviorRuleMF* BehaviorRuleMF::loadBehaviorRule(kelXMLElement*, VisibleModel*)
{
    return nullptr;
}

EnvironmentRuleMF* EnvironmentRuleMF::loadEnvironmentRule(kelXMLElement*, VisibleModel*)
{
    return nullptr;
}

} // namespace Vantor
