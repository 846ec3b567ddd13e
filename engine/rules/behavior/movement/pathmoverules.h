// The path moves: an individual keeps its heading (radians) in "Heading
// trait" and steps MoveBehRule::getSpeed along it; the heading bounces off
// the landscape's edge (MoveBehRule::bounceOffEdge).
//
// PathMoveBehRule ("Path Movement"): turns by +/- "Heading change amount"
// with "Probability of heading change"; no bounce on sticky edges.
// PathTurnTowardBehRule ("Path Turn Toward"): turns by at most "Maximum
// heading change" away from the neighbour its "Neighbor getter" finds (with
// "Avoid closest neighbors"), otherwise toward the target of its "Location
// getter", never stepping past that target; a step that would leave the
// allowed environment states is not taken and the heading reverses. It
// bounces on sticky edges too.
// PathMoveHomeEnvBehRule ("Path Movement with Home Environment"): turns as
// the path move, with another probability outside its home states; at the
// border of home it leaves only with "Probability of leaving home
// environment" and otherwise turns back without moving.
//
// An unset heading trait or a heading or speed that reads as the missing
// value moves nobody.
#pragma once

#include "engine/rules/behavior/movement/movebehrule.h"
#include "engine/rules/behavior/movement/movetargetgetter.h"

namespace Vantor {

class BoolParameter;

class PathMoveBehRule : public MoveBehRule
{
public:
    PathMoveBehRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void move(IndividualImp* individual, SimulationSiteImp* site);

    SpeciesTraitParameter* mHeadingTrait;
    FloatParameter* mChangeProbability;
    FloatParameter* mChangeAmount;
};

class PathTurnTowardBehRule : public MoveBehRule
{
public:
    PathTurnTowardBehRule(kelString name, kelString nickname, VisibleModel* model,
                          SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // "Location getter": a position or an individual getter; "Neighbor
    // getter": an individual getter.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

    // When "Environment" is set, `from` stands in an allowed state and `to`
    // does not: `to` becomes `from` and the answer is true. Otherwise false,
    // `to` untouched.
    bool isLeavingAllowedEnvironment(kelPosition from, kelPosition& to, SimulationSiteImp* site);

private:
    void move(IndividualImp* individual, SimulationSiteImp* site);

    SpeciesTraitParameter* mHeadingTrait;
    FloatParameter* mMaxChange;
    BoolParameter* mAvoidNeighbors;
    // Kept for model files; which neighbour is found is the getter's business.
    FloatParameter* mNeighborDistance;
    BoolParameter* mDifferentSpeed;
    FloatParameter* mTargetSpeed;
    MoveTargetGetter mLocation{MoveTargetGetter::kEither};
    MoveTargetGetter mNeighbor{MoveTargetGetter::kIndividuals};
};

class PathMoveHomeEnvBehRule : public MoveBehRule
{
public:
    PathMoveHomeEnvBehRule(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void move(IndividualImp* individual, SimulationSiteImp* site);

    SpeciesTraitParameter* mHeadingTrait;
    FloatParameter* mChangeProbability;
    FloatParameter* mChangeAmount;
    EnvironmentParameter* mHomeEnvironment;
    StringVectorParameter* mHomeStates;
    DiscreteStateSet mHomeSet;
    FloatParameter* mAlienTurnProbability;
    FloatParameter* mLeaveProbability;
    SpeciesTraitParameter* mCheckTrait;
};

} // namespace Vantor
