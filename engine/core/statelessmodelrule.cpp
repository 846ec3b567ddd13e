/*
 * storeState and loadState leave the stream untouched and return true, so loading such a rule does
 * not move the read position.
 */
#include "engine/core/statelessmodelrule.h"

namespace Vantor {

StatelessModelRule::StatelessModelRule(kelString ruleName, kelString nickname,
                                       VisibleModel* model)
    : ModelRule(std::move(ruleName), std::move(nickname), model)
{
}

bool StatelessModelRule::storeState(kelStreamable*)
{
    return true;
}

bool StatelessModelRule::loadState(kelStreamable*)
{
    return true;
}

} // namespace Vantor
