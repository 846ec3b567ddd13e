#include "engine/environment/immigrationrule.h"

#include "engine/core/modeltimer.h"

namespace Vantor {

ImmigrationRule::~ImmigrationRule()
{
    delete mTimer;
}

void ImmigrationRule::setTimer(ModelTimer* timer)
{
    if (timer == mTimer)
        return;
    delete mTimer;
    mTimer = timer;
}

} // namespace Vantor
