/*
 * Turns a call to a model-editing operation that the object's class does not override into an
 * exception at run time. The operations are virtual but not pure, so a class can override the ones
 * it supports without having to define the rest. Each of these bodies calls
 * throwIllegalInterfaceCall and touches none of its arguments, which is why they are unnamed. The
 * bodies with a result hold no return statement, so they depend on that call not coming back;
 * flowing off their end would be undefined behaviour.
 */
#include "engine/core/constructablemodel.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

ConstructableModel::ConstructableModel() = default;

// With no members here, the copy consists of the VisibleModel part. A raw pointer added to this
// class later would be copied as a pointer, so both objects would then share its target.
ConstructableModel::ConstructableModel(const ConstructableModel& other) = default;

ConstructableModel& ConstructableModel::operator=(const ConstructableModel& other) = default;

ConstructableModel::~ConstructableModel() = default;

// The two loadModel overloads do not forward to one another, so a class that supports both must
// override both. Overriding just one also hides the other for calls made through the derived type.
bool ConstructableModel::loadModel(kelString, kelStringVector*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::loadModel(kelXMLElement*, kelString, kelStringVector*)
{
    VantorException::throwIllegalInterfaceCall();
}

// Even this query raises, so it cannot be used to probe whether a model supports loading.
bool ConstructableModel::getLastXMLLoadOk()
{
    VantorException::throwIllegalInterfaceCall();
}

void ConstructableModel::setExpDir(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

// An unsupported setting is not reported as false: the exception leaves before there is a result,
// so testing the bool is not enough to notice it.
bool ConstructableModel::setEdgeType(EdgeType)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setIntegratorType(kelTools::IntegratorType)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setSiteSimulationMode(SiteSimulationMode)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setResetMode(ResetMode)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setConstructingTree(bool)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setTransplantToEmptySitesOnly(bool)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setModelNeedsReset(bool)
{
    VantorException::throwIllegalInterfaceCall();
}

ParameterOwnerImp* ConstructableModel::addModelRule(kelString, int, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeModelRuleIndex(int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

// Removal by index and removal by name are told apart by the argument type alone, and each needs
// its own override.
void ConstructableModel::removeModelRule(int)
{
    VantorException::throwIllegalInterfaceCall();
}

void ConstructableModel::removeModelRule(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString ConstructableModel::getUniqueSiteName()
{
    VantorException::throwIllegalInterfaceCall();
}

// The rectangle comes by non-const reference, but the exception is raised before it is read or
// changed.
ModelSite* ConstructableModel::addSite(kelString, kelRect&, bool, int)
{
    VantorException::throwIllegalInterfaceCall();
}

ModelSite* ConstructableModel::addSite(int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeSiteIndex(int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeSiteIndex(kelString, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeSiteName(kelString, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::removeSite(kelString, bool)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setSelectedSite(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setSiteCanSimulate(kelString, bool)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString ConstructableModel::getUniqueSpeciesName()
{
    VantorException::throwIllegalInterfaceCall();
}

Species* ConstructableModel::addSpecies(kelString, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeSpeciesIndex(int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeSpeciesIndex(kelString, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeSpeciesName(kelString, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::removeSpecies(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString ConstructableModel::getUniqueEnvName()
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeEnvironmentIndex(int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeEnvironmentIndex(kelString, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::changeEnvironmentName(kelString, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::removeEnvironment(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setSuccessionProbabilityVector(Species*, std::vector<SpeciesProb>&)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::doEvent(kelString, kelString, kelString, Individual*, bool)
{
    VantorException::throwIllegalInterfaceCall();
}

// With no result to test, the exception is the one sign a caller gets that no cleaning up took
// place.
void ConstructableModel::cleanUpAfterRemovingSpeciesTrait(Species*, Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

void ConstructableModel::cleanUpAfterRemovingSiteTrait(ModelSite*, Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setIndivDiscreteTraitValue(SimulationSite*, Individual*, kelString,
                                                    kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setIndivQuantTraitValue(SimulationSite*, Individual*, kelString, float)
{
    VantorException::throwIllegalInterfaceCall();
}

bool ConstructableModel::setIndivSequence1(Individual*, Sequence*, std::vector<char>&)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
