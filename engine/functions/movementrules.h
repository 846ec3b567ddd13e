// The movement rules: each evaluation moves the focal individual by one
// step, in a random direction, toward or away from a target individual or
// point, or along a heading steered by an attractor, a repulsor and random
// turns. An environment may refuse a step (objects the individual must stay
// in or out of, grid states it must keep to or that are hard to enter). An
// absorbing border kills the mover, which then fails; every other outcome
// succeeds, moved or not.
#pragma once

#include "engine/core/textreading.h"
#include "engine/environment/discretestateset.h"
#include "engine/functions/behaviorrulemf.h"

namespace Vantor {

class DiscreteGridEnvLayer;
class IndividualImp;
class ObjectEnvLayer;

class MoveRuleMF : public BehaviorRuleMF
{
public:
    MoveRuleMF(const kelString& name, VisibleModel* model);

protected:
    float getSpeed(Individual* individual);
    bool canMoveTo(const kelPosition& from, const kelPosition& to, SimulationSiteImp* site);
    void addDistanceTravelled(const kelPosition& from, const kelPosition& to, Individual* individual);
    void setHeadingFromMove(const kelPosition& from, const kelPosition& to, Individual* individual);
    // Moves the individual, adds the distance and, with withHeading, sets the
    // heading from the step.
    void completeMove(SimulationSiteImp* site, Individual* individual, const kelPosition& from,
                      const kelPosition& to, bool withHeading);
    // The heading trait when it is a quantitative trait of the individual's
    // species, else null.
    Trait* headingTrait(Individual* individual);

private:
    bool canMoveInObjects(const kelPosition& from, const kelPosition& to, ObjectEnvLayer* layer);
    // layer: not null.
    bool canMoveInStates(const kelPosition& from, const kelPosition& to, DiscreteGridEnvLayer* layer);

    FloatInput mSpeed;
    SpeciesTraitInput mSpeedTrait;
    SpeciesTraitInput mHeadingTrait;
    EnvironmentInput mEnvironment;
    StringVectorInput mStates;
    StringVectorInput mRestricted;
    DiscreteStateSet mStateSet;
    DiscreteStateSet mRestrictedSet;
    DoubleVectorInput mProbabilities;
    BoolInput mStayIn;
    BoolInput mStayOut;
    SpeciesTraitInput mDistanceTrait;
};

class RandomMoveRuleMF : public MoveRuleMF
{
public:
    using MoveRuleMF::MoveRuleMF;

protected:
    bool doBehavior() override;
};

// Moves toward (or away from) a target; without one, or when the
// environment refuses that step, it may take a random step instead.
class TargetMoveRuleMF : public MoveRuleMF
{
public:
    TargetMoveRuleMF(const kelString& name, VisibleModel* model);

protected:
    // Without individualTarget the rule has no "target" role (its target is
    // a point that findTarget gives).
    TargetMoveRuleMF(const kelString& name, VisibleModel* model, bool individualTarget);
    bool doBehavior() override;
    // The target point; false when there is none.
    virtual bool findTarget(Individual* individual, SimulationSiteImp* site, kelPosition& target);

    BoolInput mToward;
    BoolInput mRandomIfNone;

private:
    IndividualInput mTarget;
};

// The target is a point: numbers, a position trait, or the first object of
// a target environment whose value matches.
class TargetPositionMoveRuleMF : public TargetMoveRuleMF
{
public:
    TargetPositionMoveRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool findTarget(Individual* individual, SimulationSiteImp* site, kelPosition& target) override;

private:
    BoolInput mHasTarget;
    FloatInput mTargetX;
    FloatInput mTargetY;
    EnvironmentInput mTargetEnvironment;
    StringInput mObjectValue;
    StringInput mCompareType;
    SpeciesTraitInput mPositionTrait;
    // The compare type and the number of a quantitative target, read from
    // their texts once per text, not for every mover.
    TextReading<CompareType> mCompareKind;
    TextReading<float> mNumber;
};

// Keeps a heading in the heading trait and turns it, by at most "maximum
// heading change" a step, away from a repulsor, toward an attractor and at
// random; a refused or reflected step bounces the heading.
class PathMoveRuleMF : public MoveRuleMF
{
public:
    PathMoveRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doBehavior() override;

private:
    IndividualInput mAttractive;
    FloatInput mAttractiveTurn;
    FloatInput mAttractiveSpeed;
    IndividualInput mRepulsive;
    FloatInput mRepulsiveTurn;
    FloatInput mRepulsiveSpeed;
    FloatInput mRandomTurn;
    FloatInput mRandomTurnProbability;
    FloatInput mMaximumTurn;
};

} // namespace Vantor
