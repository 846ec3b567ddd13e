// Rules that set traits of the focal individual from other traits, from the
// site or from its place: correlated pairs, a chance of a stage change, the
// speed inside a boundary layer and acclimation toward the site's value.
// None guards its work.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class FloatParameter;
class IndividualGetter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

// "Correlate Traits": Trait i := Slope i × (raw i / d + c × raw j / d) +
// Base i, d = 1 + |c|; false (the subrules do not run) when a trait is unset.
class CorrelateTraitsBehRule : public BehaviorRule
{
public:
    CorrelateTraitsBehRule(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait[2];
    SpeciesTraitParameter* mRaw[2];
    FloatParameter* mCorrelation;
    FloatParameter* mBase[2];
    FloatParameter* mSlope[2];
};

// "Probabilistic Change Stage": from "From stage" to "To stage" when a draw
// is at most "Probability of change" (times the site trait when it names
// this site).
class ProbabilisticChangeStageBehRule : public BehaviorRule
{
public:
    ProbabilisticChangeStageBehRule(kelString name, kelString nickname, VisibleModel* model,
                                    SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mStage;
    StringParameter* mFrom;
    StringParameter* mTo;
    FloatParameter* mProbability;
    SiteTraitParameter* mSiteTrait;
    DiscreteTraitState mFromState;
    DiscreteTraitState mToState;
};

// "Set Encounter Rate": appends the number of individuals the getter finds
// to the encounters list (dropping the oldest beyond the trait's list size)
// and sets the rate to the list's mean. An unbound getter finds nobody; a
// list size of 0 keeps the list empty and leaves the rate as it is.
class SetEncounterRateBehRule : public BehaviorRule
{
public:
    SetEncounterRateBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mEncounters;
    SpeciesTraitParameter* mRate;
    IndividualGetter* mGetter = nullptr;
    std::vector<kelPosition> mFrom;
};

// "Set Boundary Layer Velocity": the speed falls linearly from "Normal
// speed" at the layer's edge to "Minimum speed" at "Boundary Y".
class SetBoundaryLayerVelocityBehRule : public BehaviorRule
{
public:
    SetBoundaryLayerVelocityBehRule(kelString name, kelString nickname, VisibleModel* model,
                                    SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mSpeed;
    SpeciesTraitParameter* mHeading; // kept in the file, takes no part
    FloatParameter* mMinX;
    FloatParameter* mMaxX;
    FloatParameter* mBoundaryY;
    FloatParameter* mLayerSize;
    FloatParameter* mMinimumSpeed;
    FloatParameter* mNormalSpeed;
};

// "Acclimate Trait": the acclimated part moves toward the site's value at
// the acclimation rate, within the boundaries (the upper one wins).
class AcclimateTraitBehRule : public BehaviorRule
{
public:
    AcclimateTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                          SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mCurrent;
    SpeciesTraitParameter* mAcclimated;
    SpeciesTraitParameter* mGenetic;
    StringParameter* mEnvironmentName;
    FloatParameter* mRate;
    FloatParameter* mLower;
    FloatParameter* mUpper;
    TraitByName mEnvironmentTrait;
};

} // namespace Vantor
