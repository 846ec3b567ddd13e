// Environment: the published face of a named spatial variable of a model,
// discrete (a state name per place) or quantitative (a float per place), kept
// on every simulation site in one grid layer or one object layer.
//
// An interface without data; the environment subsystem implements it. Every
// operation raises VantorException "Illegal call of interface method" until a
// class implements it.
#pragma once

#include "engine/core/trait.h"
#include "toolkit/xml/kelxmlsaver.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class ModelSite;
class ParameterOwnerImp;

enum EnvironmentLayerType {
    LAYER_GRID = 0,
    LAYER_OBJECT = 1
};

class Environment : public kelXMLSaver
{
public:
    ~Environment() override;

    kelXMLElement* makeXMLRepresentation() override;
    virtual kelString getName();
    // VARIABLE_DISCRETE or VARIABLE_QUANTITATIVE.
    virtual VariableType getEnvVariableType();
    virtual EnvironmentLayerType getLayerType();
    virtual float getCellSize();
    virtual std::vector<ParameterOwnerImp*> getAllInitializationRules();
    virtual std::vector<ParameterOwnerImp*> getAllSimulationRules();
    virtual std::vector<ModelSite*> getSitesForRule(ParameterOwnerImp* rule);

protected:
    Environment() = default;
};

} // namespace Vantor
