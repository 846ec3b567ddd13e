// ObjectSideParameters: the settings of the statistics that look at one side
// of one spatial object (the population there, the land there): the object
// environment, the object's id and the side ("right", "left", "up" or
// "down", compared without regard to case). Declared in one place so that
// every such statistic reads and writes them alike.
#pragma once

#include "toolkit/text/kelstring.h"

namespace Vantor {

class EnvironmentParameter;
class ParameterOwnerImp;
class StringParameter;

struct ObjectSideParameters
{
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kObjectId = "Object id";
    static constexpr const char* kRelativePosition = "Relative position";

    // Adds the three to the owner, which owns them from then on.
    static ObjectSideParameters declare(ParameterOwnerImp& owner);

    EnvironmentParameter* environment = nullptr;
    StringParameter* objectId = nullptr;
    StringParameter* relativePosition = nullptr;
};

} // namespace Vantor
