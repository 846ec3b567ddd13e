/*
 * Takes one step per call relative to a target and falls back on a random step when that is
 * allowed. move asks the getter, reads the speed, and hands each candidate point to tryCandidate,
 * which alone moves the individual. The last usable candidate is remembered apart from whether it
 * was taken, because the heading trait is written from it at the end.
 */
#include "engine/rules/behavior/movement/directionalmoverule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/infogetter.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/traitrulesupport.h"

#include <cmath>

namespace Vantor {

DirectionalMoveBehRule::DirectionalMoveBehRule(kelString name, kelString nickname,
                                               VisibleModel* model, SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mToward = addBoolParameter("Move toward? (false = away)", true);
    mRandomIfNoTarget = addBoolParameter("Move random if no target?", true);
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
}

void DirectionalMoveBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                           kelStringVector& errors)
{
    // The ID only serves the messages, and a null getter gives an empty one. Both messages are
    // built before binding, whether or not they are needed.
    const kelString id = getter ? getter->getID() : kelString();
    const char* const rule = "Directional Movement rule";
    bindMoveGetter(useName, getter,
                   {{"Location getter", &mLocation,
                     wrongGetterTypeMessage(id, rule, "either Position or Individual getter")}},
                   unusedGetterMessage(useName, id, rule), errors);
}

std::vector<RuleBaseOld::GetterBinding> DirectionalMoveBehRule::getInfoGetterUseNames()
{
    return {{"Location getter", mLocation.getter()}};
}

bool DirectionalMoveBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    // The lambda puts the whole step inside asSimulationError, including the VantorException that
    // isInAllowedEnvironment raises when the site has no grid layer.
    asSimulationError([&]() { move(individual, site); });
    return true;
}

bool DirectionalMoveBehRule::tryCandidate(IndividualImp* individual, SimulationSiteImp* site,
                                          const kelPosition& from, const kelPosition& candidate,
                                          bool& tried)
{
    // Two results are kept apart: a point of (1e37, 1e37) leaves tried false, while a real point
    // refused by the environment gives tried true and the answer false.
    tried = !isNoPosition(candidate);
    if (!tried || !isInAllowedEnvironment(from, candidate, site))
        return false;
    site->moveIndividualTo(individual, candidate);
    return true;
}

void DirectionalMoveBehRule::move(IndividualImp* individual, SimulationSiteImp* site)
{
    // This copy is taken before any move, so the direction computed at the end still starts from
    // the old place.
    const kelPosition from = individual->getPosition();
    kelPosition target;
    const bool found = mLocation.find(site, individual, from, target);
    const float distance = getSpeed(individual);
    if (isMissing(distance) || std::fabs(distance) < 1e-7f)
        return;

    kelPosition candidate;
    bool haveCandidate = false;
    // Starts as the parameter's value and is cleared only by a successful step. A missing target,
    // an unusable point and a refused step therefore all lead to the random step.
    bool moveRandomly = mRandomIfNoTarget->getBool();
    if (found) {
        const kelPosition step = mToward->getBool()
                                     ? SimulationSiteImp::getPositionToward(from, target, distance)
                                     : site->getPositionAwayFrom(from, target, distance);
        bool tried = false;
        if (tryCandidate(individual, site, from, step, tried))
            moveRandomly = false;
        if (tried) {
            candidate = step;
            haveCandidate = true;
        }
    }
    if (moveRandomly) {
        const kelPosition step = site->getRandomPositionAtDistance(distance, from);
        bool tried = false;
        tryCandidate(individual, site, from, step, tried);
        // A usable random point replaces the earlier candidate even if it is refused too; an
        // unusable one leaves the earlier candidate standing.
        if (tried) {
            candidate = step;
            haveCandidate = true;
        }
    }

    Trait* heading = traitOfSpecies(mHeadingTrait, getSpecies(), VARIABLE_QUANTITATIVE);
    // For example, a step from (0, 0) to (3, 4) that is refused with random moves off still stores
    // the angle of (3, 4), though the individual has not moved.
    if (haveCandidate && heading)
        individual->setQuantTraitValue(heading, float((candidate - from).getAngle()));
}

} // namespace Vantor
