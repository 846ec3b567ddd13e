/*
 * Supplies the fallback bodies that a model class inherits for operations it does not override.
 * Nearly all of them raise the illegal-interface-call error at once, ignoring their arguments, so
 * a forgotten override shows up at the first call instead of as a plausible false, zero or null.
 * The exceptions are recordError, which does nothing, and setStatSite, which does real work. The
 * bodies do not call one another, so overriding one operation leaves its relatives raising.
 */
#include "engine/core/visiblemodel.h"

#include "engine/core/vantorexception.h"
#include "engine/parameters/modelstat.h"

namespace Vantor {

VisibleModel::VisibleModel() = default;

VisibleModel::VisibleModel(const VisibleModel& other) = default;

VisibleModel& VisibleModel::operator=(const VisibleModel& other) = default;

VisibleModel::~VisibleModel() = default;

bool VisibleModel::setModelName(kelString)
{
    // No return statement is needed after this call, here or in the bodies below, because
    // throwIllegalInterfaceCall is declared [[noreturn]]. Without that attribute the non-void
    // functions would seem to run off their end.
    VantorException::throwIllegalInterfaceCall();
}

kelString VisibleModel::getModelName()
{
    VantorException::throwIllegalInterfaceCall();
}

EdgeType VisibleModel::getEdgeType()
{
    VantorException::throwIllegalInterfaceCall();
}

kelTools::IntegratorType VisibleModel::getIntegratorType()
{
    VantorException::throwIllegalInterfaceCall();
}

SiteSimulationMode VisibleModel::getSiteSimulationMode()
{
    VantorException::throwIllegalInterfaceCall();
}

ResetMode VisibleModel::getResetMode()
{
    VantorException::throwIllegalInterfaceCall();
}

bool VisibleModel::getConstructingTree()
{
    VantorException::throwIllegalInterfaceCall();
}

bool VisibleModel::getTransplantToEmptySitesOnly()
{
    VantorException::throwIllegalInterfaceCall();
}

// Stays empty because it is called from catch blocks: an exception raised here would replace the
// handling of the first one.
void VisibleModel::recordError(const kelString&) {}

bool VisibleModel::getModelNeedsReset()
{
    VantorException::throwIllegalInterfaceCall();
}

kelString VisibleModel::getCurrentSimulationDataFile()
{
    VantorException::throwIllegalInterfaceCall();
}

// A model without run-time data has to override this to say so; the default raises and does not
// answer null.
VisibleSimulationData* VisibleModel::getVisibleSimulationData()
{
    VantorException::throwIllegalInterfaceCall();
}

TweakableSimulationData* VisibleModel::getTweakableSimulationData()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ModelSite*> VisibleModel::getAllModelSites()
{
    VantorException::throwIllegalInterfaceCall();
}

ModelSite* VisibleModel::getModelSite(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

// Not derived from getAllModelSites: a model that overrides only the list still raises when asked
// for the count. The same holds for the species, environment and rule counts.
int VisibleModel::getNumberOfModelSites()
{
    VantorException::throwIllegalInterfaceCall();
}

// Having no selected site is a different case from not supporting selection; only the second is
// answered by this body.
ModelSite* VisibleModel::getSelectedModelSite()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ModelSite*> VisibleModel::getMarkedModelSites(bool)
{
    VantorException::throwIllegalInterfaceCall();
}

bool VisibleModel::modelHasSite(ModelSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Species*> VisibleModel::getAllSpecies()
{
    VantorException::throwIllegalInterfaceCall();
}

Species* VisibleModel::getSpecies(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

int VisibleModel::getNumberOfSpecies()
{
    VantorException::throwIllegalInterfaceCall();
}

// The two overloads are separate virtual functions. A class that overrides just one leaves the
// other raising, and also hides it from calls made through the derived type.
bool VisibleModel::modelHasSpecies(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool VisibleModel::modelHasSpecies(Species*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Environment*> VisibleModel::getAllEnvironments()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Environment*> VisibleModel::getEnvironments(EnvironmentLayerType)
{
    VantorException::throwIllegalInterfaceCall();
}

Environment* VisibleModel::getEnvironment(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

int VisibleModel::getNumberOfEnvironments()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getParameterOwners()
{
    VantorException::throwIllegalInterfaceCall();
}

void VisibleModel::registerParameterOwner(ParameterOwnerImp*)
{
    VantorException::throwIllegalInterfaceCall();
}

// Raises like the rest, so it should not be reached from a destructor without a catch: destructors
// are noexcept by default, and an escaping exception ends the program.
void VisibleModel::removeParameterOwner(ParameterOwnerImp*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getAllSimulationModelRules()
{
    VantorException::throwIllegalInterfaceCall();
}

int VisibleModel::getNumberOfSimModelRules()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getAllInitModelRules()
{
    VantorException::throwIllegalInterfaceCall();
}

int VisibleModel::getNumberOfInitModelRules()
{
    VantorException::throwIllegalInterfaceCall();
}

// The argument is not looked at, so even a null species leads to the same error; this goes for the
// other event-rule queries as well.
std::vector<ParameterOwnerImp*> VisibleModel::getEventPopulationRules(Species*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getEventImmigrationRules(Species*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getEventBehaviorRules(Species*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getEventSiteRules(ModelSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getEventEnvironmentRules(Environment*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<ParameterOwnerImp*> VisibleModel::getEventModelRules()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<SpeciesProb> VisibleModel::getSuccessionProbabilityVector(Species*)
{
    VantorException::throwIllegalInterfaceCall();
}

ModelStat* VisibleModel::addStat(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

ModelStat* VisibleModel::getStat(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

void VisibleModel::setStatSite(kelStat* stat, ModelSite* site)
{
    // The cast needs the complete ModelStat type, hence the include above. It yields null both for
    // a null stat and for a statistic of another class, and in either case nothing happens.
    if (auto* modelStat = dynamic_cast<ModelStat*>(stat))
        modelStat->setSite(site);
}

// The returned pointer is part of the contract of an override; this body raises before there is
// any model to hand back.
VisibleModel* VisibleModel::doStep()
{
    VantorException::throwIllegalInterfaceCall();
}

void VisibleModel::initialize()
{
    VantorException::throwIllegalInterfaceCall();
}

void VisibleModel::reset()
{
    VantorException::throwIllegalInterfaceCall();
}

void VisibleModel::resetSelectedSite(ModelSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

// Does not fall back to resetSelectedSite for each site, so a model has to implement both.
void VisibleModel::resetAllSites()
{
    VantorException::throwIllegalInterfaceCall();
}

void VisibleModel::resetSimData()
{
    VantorException::throwIllegalInterfaceCall();
}

void VisibleModel::setTimestep(unsigned int)
{
    VantorException::throwIllegalInterfaceCall();
}

// An unsupported load is reported by exception, not by false, and errors is left untouched.
// Callers that look only at the result and the error list miss this case; storing and loading
// stored data behave alike.
bool VisibleModel::loadSimulationData(kelString, kelStringVector*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool VisibleModel::storeSimulationData(kelString, kelStringVector*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool VisibleModel::loadStoredSimulationData(kelString, kelStringVector*)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
