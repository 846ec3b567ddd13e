// "Species Rate": the species turnover seen in sampled areas of the site
// (the objects of an object-layer environment), averaged over the last
// "Time" steps into a site trait of the rule's own site.
#pragma once

#include "engine/rules/site/siterule.h"

#include <deque>
#include <vector>

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesVectorParameter;
class StringParameter;

class SpeciesRateSiteRule : public OwningSiteRule
{
public:
    static constexpr const char* kName = "Species Rate";
    SpeciesRateSiteRule(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site);
    void doRule(uint32_t timestep) override;
    void resetRule() override;

    // The count of one step by "Rate type": names new since the previous
    // step ("Immigration"), names gone ("Extinction"), half of both
    // ("Turnover"); 0 for any other text.
    static float rateCount(const kelString& type, const std::vector<Species*>& previous,
                           const std::vector<Species*>& current);

private:
    // The distinct species of the individuals inside the sampled objects, in
    // the order first seen.
    void sample(SimulationSiteImp* site, std::vector<Species*>& seen);

    SiteTraitParameter* mRate;
    StringParameter* mType;
    IntParameter* mTime;
    EnvironmentParameter* mEnvironment;
    BoolParameter* mAllSpecies;
    SpeciesVectorParameter* mSpecies;
    std::vector<Species*> mPrevious;
    std::vector<Species*> mCurrent;
    std::deque<float> mRates; // oldest first
};

} // namespace Vantor
