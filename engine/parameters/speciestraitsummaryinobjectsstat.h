// SpeciesTraitSummaryInObjectsStat ("MEAN_TRAIT_IN_OBJECTS" and the other
// four with "_IN_OBJECTS"): the trait summary over only the individuals inside
// the objects of an object environment at the chosen site. No environment
// chosen counts nobody.
#pragma once

#include "engine/parameters/speciestraitsummarystat.h"

namespace Vantor {

class EnvironmentParameter;

class SpeciesTraitSummaryInObjectsStat : public SpeciesTraitSummaryStat
{
public:
    static constexpr const char* kEnvironment = "Environment";

    SpeciesTraitSummaryInObjectsStat(const kelString& statId, VisibleModel* model);

    void setSummaryKind(const kelString& statId) override;

protected:
    void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
};

} // namespace Vantor
