// Environment: the published face of a named spatial variable of a model,
// discrete (a state name per place) or quantitative (a float per place), kept
// on every simulation site in one grid layer or one object layer.
//
// Interfaces without data; the environment subsystem implements them. Every
// operation raises VantorException "Illegal call of interface method" until a
// class implements it. The kinds' faces derive virtually, so that one
// implementation can take both its kind's face and the shared environment
// part, each of which is an Environment.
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

// An environment whose places each hold one of its named states.
class DiscreteEnvironment : public virtual Environment
{
public:
    // The state names in ascending index order.
    virtual kelStringVector getStates() const;

protected:
    DiscreteEnvironment() = default;
};

// An environment whose places each hold a float.
class QuantEnvironment : public virtual Environment
{
public:
    // The range and unit a quantitative environment's values are meant to
    // have. Reserved in the interface: no environment answers them yet and
    // nothing asks them.
    virtual float getMinimumValue() const;
    virtual float getMaximumValue() const;
    virtual kelString getUnits() const;

protected:
    QuantEnvironment() = default;
};

} // namespace Vantor
