// "Bird Flock" (BirdFlockBehRule) and "Bird Movement" (BirdMoveBehRule): one
// bird per call flies at the speed of its "Speed trait" along its "Heading
// trait", pushed by fixed-strength steering steps over the neighbours its
// "Neighbor getter" finds: keep personal space, move toward the neighbours,
// align with their headings; "Bird Movement" adds a field of view, avoiding
// the closest neighbours, forming lines behind a leader, avoiding the side
// walls and a drift along x. The summed velocity is capped at the speed
// trait's maximum, the turn optionally limited, and the bird moves, reflects
// at the borders and stores heading (in [-pi, pi]) and speed.
//
// A bird without a heading or speed value (an unset trait) stays where it is.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/collective/collectivesteering.h"

class kelRect;

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class QuantTrait;
class SpeciesTraitParameter;
class Trait;

// The velocity a bird's steering steps sum, and what both rules read of it.
struct BirdVelocity {
    float vx = 0.f;
    float vy = 0.f;
    // A push of the strength along the angle.
    void push(float strength, float angle);
};

// The parts both bird rules have: the two traits, the shared steps and the
// speed cap.
class BirdSteering
{
public:
    // Personal space: a push away from each neighbour, in order, until the
    // first that is not strictly nearer than distance.
    static void keepPersonalSpace(BirdVelocity& v, const kelPosition& bird,
                                  const std::vector<Individual*>& list, float distance,
                                  float strength);
    // A push toward the mean position of the list (none when it is empty).
    static void moveTowardNeighbors(BirdVelocity& v, const kelPosition& bird,
                                    const std::vector<Individual*>& list, float strength);
    // The mean heading of the first min(count, size) neighbours times the
    // strength; nothing for no neighbour.
    static void alignWithNeighbors(BirdVelocity& v, const std::vector<Individual*>& list,
                                   Trait* heading, int count, float strength);

    // The finish of both rules: when v is not the starting velocity (h0, s0),
    // its direction and length capped at the speed trait's maximum, the turn
    // limited when limit holds; otherwise h0 and s0. Answers the heading.
    float finish(BirdVelocity& v, float h0, float s0, Trait* speedTrait, bool limit,
                 float maxChange, float& speed);

    // The maximum of the speed trait's definition; false for a trait that is
    // not quantitative (no cap then).
    bool speedCap(Trait* speedTrait, float& cap);

    // The settings both rules declare, in their order: "Personal space" and
    // its distance and strength; then the move toward the neighbours, the
    // heading limit and the alignment.
    void declarePersonalSpace(ParameterOwnerImp& owner);
    void declareTowardLimitAlign(ParameterOwnerImp& owner);

    BoolParameter* mPersonalSpace = nullptr;
    FloatParameter* mPersonalDistance = nullptr;
    FloatParameter* mPersonalStrength = nullptr;
    BoolParameter* mMoveToward = nullptr;
    FloatParameter* mMoveTowardStrength = nullptr;
    BoolParameter* mLimitHeading = nullptr;
    FloatParameter* mMaxHeadingChange = nullptr;
    BoolParameter* mAlign = nullptr;
    IntParameter* mAlignCount = nullptr;
    FloatParameter* mAlignStrength = nullptr;

private:
    Trait* mCapTrait = nullptr;
    QuantTrait* mCapDefinition = nullptr;
};

// The part both bird rules share: "Heading trait" and "Speed trait" declared
// first, the neighbour getter bound under the rule's family name, and the
// step that reads the bird's heading and speed (a bird missing either is
// left alone) and hands them, with the velocity they make, to fly. Errors of
// a step are reported as simulation errors.
class BirdRule : public BehaviorRule
{
public:
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

protected:
    // The bird being moved: its traits, its heading and speed, and the
    // velocity they give.
    struct Flight
    {
        Trait* headingTrait;
        Trait* speedTrait;
        float h0;
        float s0;
        BirdVelocity v;
    };

    BirdRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species, const char* family);
    virtual void fly(IndividualImp* individual, SimulationSiteImp* site, Flight& flight) = 0;

    SpeciesTraitParameter* mHeadingTrait;
    SpeciesTraitParameter* mSpeedTrait;
    NeighborGetterBinding mNeighbors;
    BirdSteering mSteering;

private:
    const char* mFamily;
};

class BirdFlockBehRule : public BirdRule
{
public:
    BirdFlockBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);

private:
    void fly(IndividualImp* individual, SimulationSiteImp* site, Flight& flight) override;
};

class BirdMoveBehRule : public BirdRule
{
public:
    BirdMoveBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);

private:
    void fly(IndividualImp* individual, SimulationSiteImp* site, Flight& flight) override;
    // Form line over the visible list: the push toward the point behind the
    // leader; true when the bird has got ahead of that point.
    bool formLine(BirdVelocity& v, IndividualImp* bird, SimulationSiteImp* site, Trait* heading,
                  Individual*& leader);
    void avoidWalls(BirdVelocity& v, float x, const kelRect& bounds);
    void moveInX(BirdVelocity& v, float x, const kelRect& bounds);

    BoolParameter* mAvoidClosest;
    IntParameter* mAvoidCount;
    FloatParameter* mAvoidStrength;
    BoolParameter* mFormLine;
    FloatParameter* mFormLineStrength;
    FloatParameter* mTargetDistance;
    FloatParameter* mLineViewAngle;
    BoolParameter* mMoveInX;
    FloatParameter* mMoveInXStrength;
    BoolParameter* mAvoidWalls;
    FloatParameter* mAvoidWallsStrength;
    FloatParameter* mAvoidWallsDistance;
    FloatParameter* mViewAngle;
    std::vector<Individual*> mVisible;
};

} // namespace Vantor
