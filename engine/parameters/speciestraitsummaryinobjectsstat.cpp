/*
 * Narrows the trait summary to individuals inside the objects of a chosen environment. It adds an
 * environment parameter, maps its own ids to the summary kinds of the base class, and filters in
 * two passes, the general filter first.
 */
#include "engine/parameters/speciestraitsummaryinobjectsstat.h"

#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"

namespace Vantor {

namespace {
// The position is the SummaryKind value, so the order must follow that enum.
const char* const kIds[] = {"MEAN_TRAIT_IN_OBJECTS", "MAX_TRAIT_IN_OBJECTS", "MIN_TRAIT_IN_OBJECTS",
                            "SUM_TRAIT_IN_OBJECTS", "STD_DEV_TRAIT_IN_OBJECTS"};
} // namespace

SpeciesTraitSummaryInObjectsStat::SpeciesTraitSummaryInObjectsStat(const kelString& statId,
                                                                   VisibleModel* model)
    : SpeciesTraitSummaryStat(statId, model)
{
    mEnvironment = addEnvironmentParameter(kEnvironment);
    // The base constructor matches only its own ids and has left the kind at the mean; for
    // "MAX_TRAIT_IN_OBJECTS" this call makes it 1, the maximum.
    SpeciesTraitSummaryInObjectsStat::setSummaryKind(statId);
}

void SpeciesTraitSummaryInObjectsStat::setSummaryKind(const kelString& statId)
{
    setKind(kMean);
    for (int kind = 0; kind < 5; ++kind) {
        if (statId == kIds[kind])
            setKind(kind);
    }
}

void SpeciesTraitSummaryInObjectsStat::filterIndividuals(std::list<Individual*>& in,
                                                         std::list<Individual*>& out)
{
    std::list<Individual*> passing;
    ModelStat::filterIndividuals(in, passing);
    StatObjects::keepInside(passing, chosenSimulationSite(), mEnvironment->getEnvironment(), out);
}

} // namespace Vantor
