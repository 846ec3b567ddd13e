/*
 * Takes one step toward or away from a target that is read from a trait of the individual. The
 * base class chooses and makes the step in move, and asks findTarget, which each subclass supplies
 * for its own kind of trait, where the target is. The subclass constructors add the trait
 * parameter, so mTargetTrait is null until they have run. Having no target is a normal case and
 * leads to a random step or none.
 */
#include "engine/rules/behavior/movement/traittargetmoverules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"

namespace Vantor {

TraitTargetMoveBehRule::TraitTargetMoveBehRule(kelString name, kelString nickname,
                                               VisibleModel* model, SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mToward = addBoolParameter("Move toward? (false = away)", true);
    mRandomIfNoTarget = addBoolParameter("Move random if no target?", true);
}

bool TraitTargetMoveBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() { move(individual, site); });
    return true;
}

void TraitTargetMoveBehRule::move(IndividualImp* individual, SimulationSiteImp* site)
{
    const kelPosition from = individual->getPosition();
    kelPosition target;
    const bool hasTarget = findTarget(individual, target);
    const float distance = getSpeed(individual);
    if (isMissing(distance))
        return;
    kelPosition candidate;
    if (hasTarget) {
        // The step toward the target is a static call that knows no site, so it cannot apply an
        // edge rule. The steps away and at random go through the site, and the check before the
        // move catches a candidate that is no position.
        candidate = mToward->getBool() ? SimulationSiteImp::getPositionToward(from, target, distance)
                                       : site->getPositionAwayFrom(from, target, distance);
    } else if (mRandomIfNoTarget->getBool()) {
        candidate = site->getRandomPositionAtDistance(distance, from);
    } else {
        return;
    }
    if (!isNoPosition(candidate))
        site->moveIndividualTo(individual, candidate);
}

DirMoveTowardIndivTraitBehRule::DirMoveTowardIndivTraitBehRule(kelString name,
                                                               kelString nickname,
                                                               VisibleModel* model,
                                                               SpeciesImp* species)
    : TraitTargetMoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mTargetTrait = addSpeciesTraitParameter("Target individual trait");
}

bool DirMoveTowardIndivTraitBehRule::findTarget(IndividualImp* individual, kelPosition& target)
{
    Trait* trait = mTargetTrait->getTrait();
    // A trait of another kind is treated like an unset one: the individual has no target, and no
    // error is raised.
    if (!trait || trait->getTraitType() != VARIABLE_INDIVIDUAL)
        return false;
    const std::vector<Individual*> targets = individual->getIndividualTraitValue(trait);
    // Only the first individual of the trait counts. If it is null there is no target, even when
    // others follow it.
    if (targets.empty() || !targets.front())
        return false;
    target = targets.front()->getPosition();
    return true;
}

DirMoveTowardPosTraitBehRule::DirMoveTowardPosTraitBehRule(kelString name, kelString nickname,
                                                           VisibleModel* model,
                                                           SpeciesImp* species)
    : TraitTargetMoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mTargetTrait = addSpeciesTraitParameter("Target position trait");
}

bool DirMoveTowardPosTraitBehRule::findTarget(IndividualImp* individual, kelPosition& target)
{
    Trait* trait = mTargetTrait->getTrait();
    if (!trait || trait->getTraitType() != VARIABLE_POSITION)
        return false;
    // The target is written before it is judged, so a caller must ignore it when the answer is
    // false. A position with just one coordinate missing still counts as a target.
    target = individual->getPositionTraitValue(trait);
    // Only both coordinates at the missing value mean "no position".
    return !(isMissing(target.x) && isMissing(target.y));
}

} // namespace Vantor
