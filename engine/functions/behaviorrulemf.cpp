#include "engine/functions/behaviorrulemf.h"

namespace Vantor {

BehaviorRuleMF* BehaviorRuleMF::loadBehaviorRule(kelXMLElement*, LoadContext&)
{
    return nullptr;
}

EnvironmentRuleMF* EnvironmentRuleMF::loadEnvironmentRule(kelXMLElement*, LoadContext&)
{
    return nullptr;
}

} // namespace Vantor
