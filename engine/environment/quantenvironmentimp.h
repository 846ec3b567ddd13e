// QuantEnvironmentImp: an environment whose places hold a float. The model
// makes it (Model::addEnvironment) and owns it; its default value and rules
// come with the environment subsystem's loader.
#pragma once

#include "engine/environment/environmentbase.h"

namespace Vantor {

class QuantEnvironmentImp : public EnvironmentBase
{
public:
    QuantEnvironmentImp(kelString name, EnvironmentLayerType layerType, float cellSize);

    VariableType getEnvVariableType() override { return VARIABLE_QUANTITATIVE; }
    kelXMLElement* makeXMLRepresentation() override { return makeSettingsElement(); }
};

} // namespace Vantor
