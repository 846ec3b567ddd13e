/*
 * Narrows the individuals a population count works on to those inside objects of the chosen
 * environment; the inherited calculation then counts what is left.
 */
#include "engine/parameters/popsizeinobjectsstat.h"

#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"

namespace Vantor {

PopSizeInObjectsStat::PopSizeInObjectsStat(VisibleModel* model) : PopSizeStat(model)
{
    mEnvironment = addEnvironmentParameter(kEnvironment);
}

void PopSizeInObjectsStat::filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out)
{
    // The common filter runs first, so only individuals that pass it are tested against the
    // objects.
    std::list<Individual*> passing;
    ModelStat::filterIndividuals(in, passing);
    StatObjects::keepInside(passing, chosenSimulationSite(), mEnvironment->getEnvironment(), out);
}

} // namespace Vantor
