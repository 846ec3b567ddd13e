// DiscreteEnvironmentImp: an environment whose places hold a state name. The
// model makes it (Model::addEnvironment) and owns it; its states, default
// state and rules come with the environment subsystem's loader.
#pragma once

#include "engine/environment/environmentbase.h"

namespace Vantor {

class DiscreteEnvironmentImp : public EnvironmentBase
{
public:
    DiscreteEnvironmentImp(kelString name, EnvironmentLayerType layerType, float cellSize);

    VariableType getEnvVariableType() override { return VARIABLE_DISCRETE; }
    kelXMLElement* makeXMLRepresentation() override { return makeSettingsElement(); }
};

} // namespace Vantor
