/*
 * Gives the environment interface and its two kinds bodies that end in an exception, so that an
 * implementing class can override just the operations it supports and a call to one it leaves out
 * shows up at run time.
 */
#include "engine/core/environment.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

Environment::~Environment() = default;

kelXMLElement* Environment::makeXMLRepresentation()
{
    VantorException::throwIllegalInterfaceCall();
}

kelString Environment::getName()
{
    VantorException::throwIllegalInterfaceCall();
}

VariableType Environment::getEnvVariableType()
{
    VantorException::throwIllegalInterfaceCall();
}

EnvironmentLayerType Environment::getLayerType()
{
    VantorException::throwIllegalInterfaceCall();
}

float Environment::getCellSize()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> Environment::getAllInitializationRules()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> Environment::getAllSimulationRules()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ModelSite*> Environment::getSitesForRule(ParameterOwnerImp*)
{
    VantorException::throwIllegalInterfaceCall();
}

// The const is part of the signature: a method without it in a derived class would be a separate
// function, and a call through this interface would still raise.
kelStringVector DiscreteEnvironment::getStates() const
{
    VantorException::throwIllegalInterfaceCall();
}

float QuantEnvironment::getMinimumValue() const
{
    VantorException::throwIllegalInterfaceCall();
}

float QuantEnvironment::getMaximumValue() const
{
    VantorException::throwIllegalInterfaceCall();
}

kelString QuantEnvironment::getUnits() const
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
