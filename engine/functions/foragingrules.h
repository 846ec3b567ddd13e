// The foraging rules: an individual makes trips from a home base to the
// objects (patches) of an object environment. Two rules keep per-trip
// statistics in the individual's traits (the running net harvest, and the
// distances from home to the objects visited recently); two make decisions
// (the next object to visit, by its distance, and the nearest circular
// refuge). They keep no state of their own between runs: the statistics
// live in quantitative traits, the object lists in quantitative-list traits
// holding the objects' ids as numbers.
#pragma once

#include "engine/core/textreading.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/parameters/valuebyid.h"
#include "engine/population/discretestatematch.h"

namespace Vantor {

class ObjectEnvLayer;
class SpatialObject;

class AverageNetHarvestPerTripRuleMF : public BehaviorRuleMF
{
public:
    AverageNetHarvestPerTripRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    SpeciesTraitInput mHarvest;
    SpeciesTraitInput mDistance;
    SpeciesTraitInput mTrips;
    SpeciesTraitInput mAverage;
    FloatInput mHarvestMultiplier;
    FloatInput mDistanceMultiplier;
    BoolInput mClear;
    SpeciesTraitInput mBenefit;
    SpeciesTraitInput mCost;
};

// Draws objects at random, without putting them back, until one lies at an
// accepted distance: always within the 100% buffer of the optimal
// distance, with "zone 2 probability" within the zone 2 buffer. The chosen
// object takes "object value"; its centre may be published to two model
// values, its id appended to the chosen list.
class ChooseObjectByDistanceRuleMF : public BehaviorRuleMF
{
public:
    ChooseObjectByDistanceRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    bool accepts(float distance);
    void markChosen(SpatialObject* object, const kelPosition& centre, Environment* environment,
                    Individual* individual, Trait* chosenList);

    FloatInput mOptimal;
    FloatInput mFullBuffer;
    FloatInput mZone2Buffer;
    FloatInput mZone2Probability;
    EnvironmentInput mEnvironment;
    StringInput mObjectValue;
    StringInput mXValueName;
    StringInput mYValueName;
    WriteById<float> mXValue, mYValue;
    BoolInput mRepeat;
    SpeciesTraitInput mChosen;
    SpeciesTraitInput mIndicated;
    StringInput mIndicatedValue;
    DiscreteTraitState mIndicatedState;
    // The value given to a chosen object of a quantitative environment,
    // read from its text once per text.
    TextReading<float> mObjectNumber;
    std::vector<SpatialObject*> mCandidates;
};

class AverageDistancePerTripRuleMF : public BehaviorRuleMF
{
public:
    AverageDistancePerTripRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    SpeciesTraitInput mAverage;
    SpeciesTraitInput mDeviation;
    SpeciesTraitInput mTrips;
    SpeciesTraitInput mVisited;
    FloatInput mHomeX;
    FloatInput mHomeY;
    EnvironmentInput mEnvironment;
};

// The refuge is the only object, or among several the circle nearest to
// the individual (by its edge with "use edge?"). A refuge that is not a
// circle has no radius to hold the home base, so its status is "other
// status".
class ChooseHidingPlaceRuleMF : public BehaviorRuleMF
{
public:
    ChooseHidingPlaceRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    SpeciesTraitInput mHidingPosition;
    SpeciesTraitInput mStatus;
    StringInput mHomeStatus;
    StringInput mOtherStatus;
    DiscreteTraitState mHomeState;
    DiscreteTraitState mOtherState;
    SpeciesInput mPredator;
    EnvironmentInput mEnvironment;
    FloatInput mHomeX;
    FloatInput mHomeY;
    BoolInput mUseEdge;
};

} // namespace Vantor
