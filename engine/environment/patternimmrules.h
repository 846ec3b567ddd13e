// The immigration rules that place their immigrants in a pattern of their
// own instead of through a placer: at a density over the cells of chosen
// states of a discrete grid environment, on a square lattice, in round
// patches set on a ring, and in the circular patches of an object
// environment with a number that depends on the distance from a home base.
// None of them uses "Placement attempts". An unset or unsuitable
// environment, or an empty list, makes the rule do nothing, without a
// message.
#pragma once

#include "engine/environment/immigrationrule.h"

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;
class FloatParameter;
class StringVectorParameter;

// At "Timestep": trunc("Density" x the area of the cells holding the listed
// states) immigrants, each at a uniform point of a cell picked at random (a
// state listed twice counts its cells twice). Guarded: an engine error such
// as "Error implementing environment" keeps its text, any other failure
// becomes "Simulation error".
class EnvironmentDensityImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~EnvironmentDensityImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mTimestep = nullptr;
    FloatParameter* mDensity = nullptr;
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
};

// At "Timestep": one immigrant at every point of the lattice from ("Min X",
// "Min Y") in steps of "Spacing", column by column, below the maximum
// edges. A spacing that would never move a coordinate places nobody, and a
// lattice stops after kMaxLatticePoints immigrants.
class FixedSquareImmRule : public ImmigrationRule
{
public:
    static constexpr int kMaxLatticePoints = 32767;

    using ImmigrationRule::ImmigrationRule;
    ~FixedSquareImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mTimestep = nullptr;
    FloatParameter* mMinX = nullptr;
    FloatParameter* mMaxX = nullptr;
    FloatParameter* mMinY = nullptr;
    FloatParameter* mMaxY = nullptr;
    FloatParameter* mSpacing = nullptr;
};

// At every call: "number of patches" round patches of "patch area" evenly
// set on a ring, each with the same stochastically rounded number of
// immigrants at uniform points of its disc.
class RingOfRoundPatchesImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~RingOfRoundPatchesImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mPatches = nullptr;
    FloatParameter* mPerPatch = nullptr;
    BoolParameter* mCenterX = nullptr;
    BoolParameter* mCenterY = nullptr;
    FloatParameter* mRingX = nullptr;
    FloatParameter* mRingY = nullptr;
    FloatParameter* mPatchArea = nullptr;
    FloatParameter* mRingRadius = nullptr;
};

// At every call: each circle of the object environment gets a number of
// immigrants quadratic in its distance d from the home base, plus a
// uniform wiggle, stochastically rounded, at uniform points of the disc of
// 0.95 times its radius.
class PikaForageImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~PikaForageImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
    FloatParameter* mHomeX = nullptr;
    FloatParameter* mHomeY = nullptr;
    FloatParameter* mOrder0 = nullptr;
    FloatParameter* mOrder1 = nullptr;
    FloatParameter* mOrder2 = nullptr;
    FloatParameter* mWiggle = nullptr;
};

} // namespace Vantor
