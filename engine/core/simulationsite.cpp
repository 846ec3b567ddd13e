/*
 * Supplies the fallback behaviour of the site interface: apart from getLiveIndividuals, the
 * operations defined here do no work and raise the illegal-interface-call exception. A derived
 * class therefore overrides just what it supports, and a call to anything else fails at once
 * instead of returning an invented value. getLiveIndividuals is the exception: it is not virtual
 * and builds its result on the virtual getIndividuals, so it works in a class that overrides that
 * one method.
 */
#include "engine/core/simulationsite.h"

#include "engine/core/vantorexception.h"
#include "engine/population/individualimp.h"

namespace Vantor {

// The destructor is defined here, not in the header, so its code lives in one translation unit.
SimulationSite::~SimulationSite() = default;

kelString SimulationSite::getName()
{
    // No return statement follows, although the method has a return type: the body depends on this
    // call leaving by exception. The same holds for the other refusing methods that return a
    // value.
    VantorException::throwIllegalInterfaceCall();
}

uint32_t SimulationSite::getTimestep()
{
    VantorException::throwIllegalInterfaceCall();
}

kelRect SimulationSite::getLandscapeBounds()
{
    VantorException::throwIllegalInterfaceCall();
}

ModelSite* SimulationSite::getModelSite()
{
    VantorException::throwIllegalInterfaceCall();
}

bool SimulationSite::environmentHasChangedSinceLastStep(Environment*)
{
    VantorException::throwIllegalInterfaceCall();
}

uint32_t SimulationSite::getTimestepOfLastEnvChange(Environment*)
{
    VantorException::throwIllegalInterfaceCall();
}

GridSpatialInfo SimulationSite::getEnvironmentGridSpatialInfo(Environment*)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString SimulationSite::getDiscreteEnvironmentValueAtPoint(Environment*, float, float)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString SimulationSite::getDiscreteEnvironmentValueAtRowCol(Environment*, int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

float SimulationSite::getDiscreteEnvironmentArea(Environment*, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

void SimulationSite::getExtentOfContiguousArea(Environment*, float, float, float&, float&,
                                               kelString&)
{
    // The reference parameters are not written before the exception, so the caller's width, height
    // and state keep their earlier values.
    VantorException::throwIllegalInterfaceCall();
}

float SimulationSite::getLengthOfEdge(Environment*, float, float, kelPosition&, kelPosition&)
{
    VantorException::throwIllegalInterfaceCall();
}

float SimulationSite::getQuantEnvironmentValueAtPoint(Environment*, float, float)
{
    VantorException::throwIllegalInterfaceCall();
}

float SimulationSite::getQuantEnvironmentValueAtRowCol(Environment*, int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<SpatialObject*> SimulationSite::getEnvSpatialObjects(Environment*)
{
    VantorException::throwIllegalInterfaceCall();
}

SpatialObject* SimulationSite::getEnvSpatialObject(Environment*, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

SimulationSite::IndividualList* SimulationSite::getIndividuals(Species*)
{
    // getLiveIndividuals calls this method, so a class that does not override it raises the same
    // exception from there too.
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> SimulationSite::getLiveIndividuals(Species* species)
{
    // The result is a snapshot of pointers. Later births and deaths do not change the vector, and
    // the individuals themselves are not copied.
    std::vector<Individual*> out;
    // A null list means the site keeps none for this species; it gives an empty vector, not an
    // error.
    if (IndividualList* list = getIndividuals(species)) {
        out.reserve(list->size());
        // Each IndividualImp pointer is converted to its Individual base when it is stored, which
        // needs the complete class from individualimp.h.
        for (IndividualImp* individual : *list)
            out.push_back(individual);
    }
    return out;
}

void SimulationSite::getAllIndividualsRandomOrder(std::vector<IndividualImp*>&)
{
    VantorException::throwIllegalInterfaceCall();
}

bool SimulationSite::isEmpty(Species*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool SimulationSite::isEmpty()
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* SimulationSite::createIndividual(Species*, kelPosition, GenderType, bool)
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* SimulationSite::createIndividual(Species*, kelPosition, bool)
{
    // This overload refuses by itself and does not forward to the one with a gender, so a derived
    // class must override both to support both.
    VantorException::throwIllegalInterfaceCall();
}

void SimulationSite::deleteIndividual(Individual*)
{
    VantorException::throwIllegalInterfaceCall();
}

void SimulationSite::deleteAllIndividuals(Species*)
{
    VantorException::throwIllegalInterfaceCall();
}

void SimulationSite::deleteIndividualsInRect(kelRect, Species*, VisibleModel*)
{
    VantorException::throwIllegalInterfaceCall();
}

void SimulationSite::enableImmigration(Species*, bool)
{
    VantorException::throwIllegalInterfaceCall();
}

bool SimulationSite::relocateIndividual(Individual*, kelPosition)
{
    VantorException::throwIllegalInterfaceCall();
}

bool SimulationSite::recalculateIndivGeneticTrait(Individual*, Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> SimulationSite::crossIndividuals(Individual*, Individual*, int)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> SimulationSite::crossIndividuals(Individual*, Individual*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> SimulationSite::makeGametes(Individual*, int)
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* SimulationSite::makeSpecificGamete(Individual*, std::map<Locus*, int>,
                                               std::map<Chromosome*, int>)
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* SimulationSite::fuseGametes(Individual*, Individual*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool SimulationSite::setQuantTraitValue(kelString, float)
{
    VantorException::throwIllegalInterfaceCall();
}

bool SimulationSite::setDiscreteTraitValue(kelString, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
