// Rules that adjust a state to the neighbours'.
//
// "Match Neighbor State" (MatchNeighborStateBehRule): on odd time steps an
// individual takes the discrete state of "State Trait" that its first three
// neighbours (from the "Neighbor getter") share, or with "Chance Match 2
// Neighbors" the one two of them share; a "cool" one ("Cool Trait" "Yes")
// that agrees with all three takes a random state instead. A neighbour that
// is not there matches nothing, so fewer than three neighbours never make a
// full match. When it acts on an individual with neighbours it answers false
// (its subrules do not run).
//
// "Blink With Neighbors" (BlinkWithNeighborsBehRule): an excite-and-fire
// oscillator. The countdown counts up to "Excitation Threshold", then the
// individual fires for "Time To Fire" steps; a signal above "Reset Trigger"
// from conspecifics that fired in the previous step (100 / (d^2 + 1) each)
// restarts the countdown and, within "Excitation Buffer" of the threshold,
// schedules the next flash through the excitation.
//
// Both raise "Simulation error" when a trait refuses the value they write.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/collective/collectivesteering.h"

namespace Vantor {

class DiscreteTrait;
class FloatParameter;
class SpeciesTraitParameter;
class Trait;

class MatchNeighborStateBehRule : public BehaviorRule
{
public:
    MatchNeighborStateBehRule(kelString name, kelString nickname, VisibleModel* model,
                              SpeciesImp* species);
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    bool match(IndividualImp* individual, SimulationSiteImp* site);
    // The index of a state of the trait drawn uniformly; current when it has
    // no states.
    int randomState(Trait* trait, int current);

    SpeciesTraitParameter* mStateTrait;
    SpeciesTraitParameter* mCoolTrait;
    FloatParameter* mChance;
    NeighborGetterBinding mNeighbors;
    Trait* mStatesOf = nullptr;
    // The trait's states in order, each with the index its text stands for.
    DiscreteStateMatch mStates;
    size_t mStateCount = 0;
    DiscreteTraitState mCool;
};

class BlinkWithNeighborsBehRule : public BehaviorRule
{
public:
    BlinkWithNeighborsBehRule(kelString name, kelString nickname, VisibleModel* model,
                              SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

    // Truncation, plus 1 when the dropped fraction is at least 0.5 (3.5 reads
    // as 4, -2.7 as -2).
    static int wholeNumber(float value);

private:
    void blink(IndividualImp* individual, SimulationSiteImp* site);
    // The flashes of the previous step that the individual sees.
    double signal(IndividualImp* individual, SimulationSiteImp* site, Trait* lastFiring);

    SpeciesTraitParameter* mExcitationTrait;
    SpeciesTraitParameter* mCountdownTrait;
    SpeciesTraitParameter* mFiringTrait;
    SpeciesTraitParameter* mLastFiringTrait;
    FloatParameter* mThreshold;
    FloatParameter* mTimeToFire;
    FloatParameter* mResetTrigger;
    FloatParameter* mBuffer;
    DiscreteTraitStates mFiring;
};

} // namespace Vantor
