#include "engine/environment/environmentrule.h"

namespace Vantor {

EnvironmentRule* EnvironmentRule::makeEnvironmentRule(VisibleModel*, Environment*, kelString,
                                                      kelString)
{
    return nullptr;
}

} // namespace Vantor
