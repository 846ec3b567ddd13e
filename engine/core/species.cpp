/*
 * Gives the operations of the species interface a body that raises the illegal-call exception. A
 * call therefore runs down to an implementing class's override, and reaches this code only where
 * that class has none. The bodies ignore their arguments and touch no state, so a caller gets an
 * exception and not an empty list or a null that could pass for a real answer.
 */
#include "engine/core/species.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

Species::~Species() = default;

kelXMLElement* Species::makeXMLRepresentation()
{
    // No return statement follows, here or in the other functions with a result, so this call must
    // not return: running off the end of a non-void function is undefined behaviour.
    VantorException::throwIllegalInterfaceCall();
}

kelString Species::getName()
{
    VantorException::throwIllegalInterfaceCall();
}

Sequence* Species::getSequence(const kelString&)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Sequence*> Species::getAllSequences()
{
    VantorException::throwIllegalInterfaceCall();
}

Locus* Species::getLocus(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Locus*> Species::getAllLoci()
{
    VantorException::throwIllegalInterfaceCall();
}

Chromosome* Species::getChromosome(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Chromosome*> Species::getAllChromosomes()
{
    VantorException::throwIllegalInterfaceCall();
}

short Species::getGeneticMultiplicity()
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* Species::copyIndividual(Individual*, bool, bool, SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> Species::crossIndividuals(Individual*, Individual*, int)
{
    VantorException::throwIllegalInterfaceCall();
}

// Does not forward to the overload with a count, so an implementation has to override both.
// Overriding just one also hides the other name for calls made through the implementing class.
std::vector<Individual*> Species::crossIndividuals(Individual*, Individual*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> Species::makeGametes(Individual*, int)
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* Species::fuseGametes(Individual*, Individual*)
{
    VantorException::throwIllegalInterfaceCall();
}

ParameterOwnerImp* Species::addSimPopRule(kelString, VisibleModel*, ModelSite*, int, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> Species::getSimPopRules(ModelSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Species::changeSimPopRuleIndex(ModelSite*, int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

void Species::removeSimPopRule(ModelSite*, int)
{
    VantorException::throwIllegalInterfaceCall();
}

void Species::removeSimPopRule(ModelSite*, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

void Species::removeAllSimPopRules(ModelSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> Species::getSimImmRules(ModelSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Species::changeSimImmRuleIndex(ModelSite*, int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

void Species::removeSimImmRule(ModelSite*, int)
{
    VantorException::throwIllegalInterfaceCall();
}

void Species::removeSimImmRule(ModelSite*, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

void Species::removeAllSimImmRules(ModelSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

// Raises the exception for either value of the flag; nothing is detached or deleted.
void Species::removeBehaviorRule(bool)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
