#include "engine/environment/immigrationrule.h"

#include "engine/core/modeltimer.h"
#include "engine/parameters/unknownrule.h"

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

ImmigrationRule* ImmigrationRule::loadImmigrationRule(kelXMLElement* element, Species*,
                                                      VisibleModel*,
                                                      std::vector<TempLinkedParamValue>&,
                                                      kelStringVector* errors)
{
    reportUnknownRule("ImmigrationRule", element, "RuleName", errors);
    return nullptr;
}

ImmigrationRule* ImmigrationRule::loadMixMatchImmigrationRule(
    kelXMLElement* element, Species*, VisibleModel*, std::vector<TempLinkedParamValue>&,
    kelStringVector* errors)
{
    reportUnknownRule("ImmigrationRule", element, "RuleName", errors);
    return nullptr;
}

} // namespace Vantor
