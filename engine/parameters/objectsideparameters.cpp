/*
 * Registers the three settings with an owner and hands back pointers to them, which a statistic
 * keeps and reads when it calculates.
 */
#include "engine/parameters/objectsideparameters.h"

#include "engine/parameters/parameterownerimp.h"

namespace Vantor {

ObjectSideParameters ObjectSideParameters::declare(ParameterOwnerImp& owner)
{
    ObjectSideParameters parameters;
    parameters.environment = owner.addEnvironmentParameter(kEnvironment);
    parameters.objectId = owner.addStringParameter(kObjectId, false, nullptr, kelString());
    // ObjectBoundedAreaStat compares against these same words; a side changed only here would give
    // it an area of 0.
    const kelStringVector sides{"right", "left", "up", "down"};
    parameters.relativePosition = owner.addStringParameter(kRelativePosition, true, &sides, "right");
    return parameters;
}

} // namespace Vantor
