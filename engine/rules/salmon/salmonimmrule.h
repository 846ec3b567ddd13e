// "Salmon Immigration": founds a salmon population. At one chosen step it
// adds a number of fish at random places of the site, gives them their stage
// and birth river, and draws their additive genetic values and environmental
// deviations from the species' salmon block without parents (the site's own
// initial means with "Multiple rivers").
//
// The step is "Timestep" (or the site's entry of "Site timestep", 0 when
// missing, with "Multiple rivers") rounded half away from zero. Each fish's
// sex-chromosome choice is fixed by one coin per fish.
#pragma once

#include "engine/environment/immigrationrule.h"
#include "engine/population/discretestatematch.h"
#include "engine/rules/salmon/salmonmetaparameter.h"

#include <vector>

namespace Vantor {

class FloatParameter;
class SiteNumberMapParameter;
class SpeciesTraitParameter;
class StringParameter;

class SalmonImmRule : public ImmigrationRule
{
public:
    SalmonImmRule(kelString name, kelString nickname, VisibleModel* model, Species* species);

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

    // The step at which the fish arrive in the model site.
    int arrivalStep(ModelSiteImp* site) const;

private:
    FloatParameter* mTimestep = nullptr;
    SiteNumberMapParameter* mSiteTimestep = nullptr;
    IntParameter* mCount = nullptr;
    SpeciesTraitParameter* mStage = nullptr;
    StringParameter* mStageName = nullptr;
    SpeciesTraitParameter* mBirthRiver = nullptr;
    BoolParameter* mMultipleRivers = nullptr;
    DiscreteTraitState mStageState;
    DiscreteTraitState mRiverState;

    SalmonBlockCache mBlock;
    std::vector<kelPosition> mPositions;
    std::vector<IndividualImp*> mNewcomers;
};

} // namespace Vantor
