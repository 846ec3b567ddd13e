// The moves toward (or away from) a target that a trait of the individual
// names: "Directional Movement Toward Individual via Trait" (the first
// individual of an individual trait) and "Directional Movement Toward
// Position via Trait" (a position trait). One step of MoveBehRule::getSpeed;
// toward a target the step never passes it, away from it the edge rule
// applies. Without a target the individual moves at random when "Move random
// if no target?" holds. These moves do not consult the allowed environment
// states and set no heading. A refused candidate is never taken.
#pragma once

#include "engine/rules/behavior/movement/movebehrule.h"

namespace Vantor {

class BoolParameter;

// What the two trait-directed moves share: the two switches and the move.
class TraitTargetMoveBehRule : public MoveBehRule
{
public:
    TraitTargetMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                           SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

protected:
    // The target's position; false when the individual has none.
    virtual bool findTarget(IndividualImp* individual, kelPosition& target) = 0;

    SpeciesTraitParameter* mTargetTrait = nullptr;

private:
    void move(IndividualImp* individual, SimulationSiteImp* site);

    BoolParameter* mToward;
    BoolParameter* mRandomIfNoTarget;
};

class DirMoveTowardIndivTraitBehRule : public TraitTargetMoveBehRule
{
public:
    DirMoveTowardIndivTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                                   SpeciesImp* species);

protected:
    bool findTarget(IndividualImp* individual, kelPosition& target) override;
};

class DirMoveTowardPosTraitBehRule : public TraitTargetMoveBehRule
{
public:
    DirMoveTowardPosTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species);

protected:
    bool findTarget(IndividualImp* individual, kelPosition& target) override;
};

} // namespace Vantor
