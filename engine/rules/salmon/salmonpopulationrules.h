// The salmon population rules. "Density Dependent Survival Filter" thins the
// fish of one life stage once a year with the Beverton-Holt survival
// s = (n / (n / K + 1 / P)) / n, K and P the rule's own or, for a negative
// K, the site's entries (missing: K 100, P 1).
#pragma once

#include "engine/rules/population/populationrule.h"
#include "engine/rules/salmon/salmonlifecyclerules.h"

namespace Vantor {

class FloatParameter;
class IntParameter;
class SiteNumberMapParameter;
class SpeciesTraitParameter;
class StringParameter;

class DensityDependentSurvivalPopRule : public PopulationRule
{
public:
    DensityDependentSurvivalPopRule(kelString name, kelString nickname, VisibleModel* model,
                                    Species* species);
    ~DensityDependentSurvivalPopRule() override;

    bool loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                        LoadContext& context) override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    // The Beverton-Holt survival per fish of n fish (n / K in single
    // precision, the rest in double).
    static float survival(int n, int capacity, float productivity);

private:
    IntParameter* mTimestep;
    IntParameter* mYear;
    IntParameter* mCapacity;
    FloatParameter* mProductivity;
    SiteNumberMapParameter* mSiteCapacity;
    SiteNumberMapParameter* mSiteProductivity;
    SpeciesTraitParameter* mStage;
    StringParameter* mStageName;
};

} // namespace Vantor
