// The rules that count calls, step a picture number for views, or turn the
// individual into one of another species. All guard their work: an engine
// error keeps its text, any other failure becomes "Simulation error". A rule
// that removes the individual answers false, so nothing later runs for it.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesParameter;
class SpeciesTraitParameter;

// "Custom Increment Trait": counts every call in "Clicks trait", adds 1 to
// the individual's trait and removes the individual (counted in "Kills
// trait") once the trait reaches "Slope" × its max-value trait + "Intercept".
// A null individual is only counted.
class CustomIncTraitValBehRule : public BehaviorRule
{
public:
    CustomIncTraitValBehRule(kelString name, kelString nickname, VisibleModel* model,
                             SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    BoolParameter* mNotRandom; // kept in the file, takes no part
    SpeciesTraitParameter* mMaximum;
    FloatParameter* mSlope;
    FloatParameter* mIntercept;
    SiteTraitParameter* mClicks;
    SiteTraitParameter* mKills;
};

// "Animate": the trait runs 0, 1, ..., "Number of images" − 1, 0, ...
class AnimateTraitBehRule : public BehaviorRule
{
public:
    AnimateTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                        SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    IntParameter* mImages;
};

// "Flap": the discrete trait runs "1", "2", "3", "4", "1"; any other state is
// written back as it is. A refused state is a simulation error.
class FlapBehRule : public BehaviorRule
{
public:
    FlapBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait;
    DiscreteTraitStates mPositions;
};

// The species change both rules end with: removes the individual and makes a
// new one of the target species (set up as a newborn) in its place.
class SpeciesChanger
{
public:
    // False when the individual was removed; true, changing nothing, when it
    // is already of the target species.
    bool change(SpeciesParameter* target, IndividualImp* individual, SimulationSiteImp* site);

private:
    SpeciesImpCache mTarget;
};

// "Change Species": with probability "Transition probability" (above 1 acts
// as 1).
class ChangeSpeciesRule : public BehaviorRule
{
public:
    ChangeSpeciesRule(kelString name, kelString nickname, VisibleModel* model,
                      SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesParameter* mTarget;
    FloatParameter* mProbability;
    BoolParameter* mCopyValues; // kept in the file, takes no part
    SpeciesChanger mChanger;
};

// "Trait Threshold Change Species": when "Death trait" is at least (with
// "Above Max?") or at most "Trait value". A missing trait value changes
// nothing.
class TraitThresholdChangeSpeciesRule : public BehaviorRule
{
public:
    TraitThresholdChangeSpeciesRule(kelString name, kelString nickname, VisibleModel* model,
                                    SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesParameter* mTarget;
    SpeciesTraitParameter* mTrait;
    FloatParameter* mThreshold;
    BoolParameter* mAbove;
    BoolParameter* mCopyValues; // kept in the file, takes no part
    SpeciesChanger mChanger;
};

} // namespace Vantor
