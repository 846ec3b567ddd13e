// The rules that scatter a whole population on a fixed schedule of time
// steps, each interval of "Scatter Interval" steps counted by k = t mod I.
//
// "Firefly Scatter" (ScatterFirefliesBehRule): from the second interval on,
// in the first eight steps of each interval a resting firefly turns on the
// spot (its "Speed trait" holds a turn rate); at k = 8 it flies outward at the
// landscape's diagonal over (T div 2 - 8) per step, stops at k = T div 2,
// heads for a random point of the landscape's inner part at k = trunc(0.8 T),
// and at k = T stops, is moved away from crowding and gets a random
// excitation below "Excitation Threshold" (for "Blink With Neighbors"). Its
// "Drawing Code trait" gets the heading's sector 0..15, plus 100 while the
// speed trait is not 0. A scatter time whose half is 8 gives no outward
// flight, a target on the firefly itself no target flight, and a crowded
// firefly whose new point lies off the landscape stays where it is.
//
// "Fish Scatter" (ScatterFishBehRule): for k from 0 to "Scatter Time" of the
// model's time step the fish swims straight at "Speed" in a direction drawn
// at k = 0, reflects at the borders, and answers false so that its subrules
// do not run; outside that window it answers true.
//
// An interval below 1 never scatters. Either rule leaves an individual alone
// when its heading (or, for fireflies, speed) reads as missing.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"

namespace Vantor {

class FloatParameter;
class IntParameter;
class SpeciesTraitParameter;
class Trait;

class ScatterFirefliesBehRule : public BehaviorRule
{
public:
    ScatterFirefliesBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void scatter(IndividualImp* individual, SimulationSiteImp* site);
    // The schedule's action at k; changes heading and speed as they stand.
    void actAt(uint32_t k, IndividualImp* individual, SimulationSiteImp* site, float& heading,
               float& speed);
    void regroup(IndividualImp* individual, SimulationSiteImp* site);

    SpeciesTraitParameter* mHeadingTrait;
    SpeciesTraitParameter* mSpeedTrait;
    SpeciesTraitParameter* mDrawingCodeTrait;
    SpeciesTraitParameter* mExcitationTrait;
    IntParameter* mInterval;
    IntParameter* mScatterTime;
    FloatParameter* mThreshold;
    std::vector<IndividualImp*> mNear;
    std::vector<Species*> mSpecies = std::vector<Species*>(1);
};

class ScatterFishBehRule : public BehaviorRule
{
public:
    ScatterFishBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    bool swim(IndividualImp* individual, SimulationSiteImp* site);

    SpeciesTraitParameter* mHeadingTrait;
    FloatParameter* mSpeed;
    IntParameter* mInterval;
    IntParameter* mScatterTime;
};

} // namespace Vantor
