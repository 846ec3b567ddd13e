/*
 * Moves one individual per doRule call. The hunger and chase values choose between asking mFood
 * for prey, asking mHome for a way back, or asking nobody. Whatever target comes out sets the
 * heading, and a single step along that heading follows through the helpers of MoveBehRule. State
 * between calls lives in the individual's heading and chase traits, so the rule object can serve
 * many individuals. The chase count is read first and stored last, after the move.
 */
#include "engine/rules/behavior/movement/dartfromhomeenvrule.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/infogetter.h"
#include "engine/rules/behavior/movement/movebehrule.h"
#include "engine/rules/behavior/traitrulesupport.h"

#include <cmath>

namespace Vantor {

namespace {
// A full turn and a little more: the heading turns all the way to the target.
const float kWholeTurn = 6.2831855f;
} // namespace

DartFromHomeEnvRule::DartFromHomeEnvRule(kelString name, kelString nickname, VisibleModel* model,
                                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mSpeed = addFloatParameter("Speed", true, 0.0f, 1e37f, 0.0f);
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    mEnvironment = addEnvironmentParameter("Environment");
    mHomeStates = addStringVectorParameter("Home environment state");
    mChaseTrait = addSpeciesTraitParameter("Chase time trait");
    mMaxChase = addIntParameter("Maximum chase time", true, 1, 32767, 5);
    mHungerTrait = addSpeciesTraitParameter("Hunger trait");
    mHungerThreshold = addFloatParameter("Hunger threshold", true, 0.0f, 1e37f, 0.0f);
}

void DartFromHomeEnvRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                        kelStringVector& errors)
{
    // Each slot accepts one kind, fixed where mFood and mHome are declared: individuals for food,
    // positions for home. A matching getter adds nothing to errors.
    bindMoveGetter(useName, getter,
                   {{"Food getter", &mFood,
                     "Food getter for Blue Jay behavior rule was not the right kind of info "
                     "getter"},
                    {"Home environment getter", &mHome,
                     "Home environment getter for Blue Jay behavior rule was not the right kind "
                     "of info getter"}},
                   "Unrecognized name '" + useName + "' for the info getter in Blue Jay behavior rule",
                   errors);
}

std::vector<RuleBaseOld::GetterBinding> DartFromHomeEnvRule::getInfoGetterUseNames()
{
    return {{"Food getter", mFood.getter()}, {"Home environment getter", mHome.getter()}};
}

// doRule asks this twice for different points: the start, to decide whether to head back, and the
// end of the step, to decide whether to stay put.
bool DartFromHomeEnvRule::isHome(SimulationSiteImp* site, Environment* environment,
                                 const kelPosition& point) const
{
    // Without a grid layer the site answers "MODEL ERROR", which is no home.
    return mHomeSet.holdsAt(site, environment, mHomeStates->typedValue(), point.x, point.y);
}

bool DartFromHomeEnvRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    const kelPosition from = individual->getPosition();
    const float speed = mSpeed->getFloat();
    const int maxChase = mMaxChase->getInt();
    Trait* headingTrait = mHeadingTrait->getTrait();
    float heading = 0.0f;
    // These early returns come before any trait is written or getter asked, so the individual is
    // left untouched and there is no cached answer to drop.
    if (!readQuant(individual, headingTrait, heading) || MoveBehRule::isMissing(heading))
        return true;
    Trait* chaseTrait = mChaseTrait->getTrait();
    float chase = 0.0f;
    if (chaseTrait && (!readQuant(individual, chaseTrait, chase) || MoveBehRule::isMissing(chase)))
        return true;
    float hunger = 0.0f;
    const bool hungry = readQuant(individual, mHungerTrait->getTrait(), hunger) &&
                        !MoveBehRule::isMissing(hunger) && hunger <= mHungerThreshold->getFloat();
    Environment* environment = mEnvironment->getEnvironment();

    kelPosition target;
    bool hasTarget = false;
    // With a maximum of 5 the stored count runs 1, 2, 3, 4, 5. The next call fails this test, sets
    // -6 and adds 1 below, storing -5, and five more calls bring it to 0. The count rises even
    // when no food is found. Without a chase trait it stays 0, so the chase has no time limit.
    if (hungry && chase >= 0.0f && chase < float(maxChase)) {
        hasTarget = mFood.find(site, individual, from, target);
        if (chaseTrait)
            chase += 1.0f;
    } else {
        // The chase is over (sated, or chased long enough): recover first.
        if (chase > 0.0f)
            chase = float(-1 - maxChase);
        // Only an individual standing outside its home states needs a way back; one already at
        // home keeps no target and wanders inside.
        if (environment && environment->getEnvVariableType() == VARIABLE_DISCRETE &&
            !isHome(site, environment, from))
            hasTarget = mHome.find(site, individual, from, target);
    }
    if (chase < 0.0f)
        chase += 1.0f;

    if (hasTarget) {
        const kelPosition toward = target - from;
        const float turned = VantorGlobals::turnToward(
            heading, VantorGlobals::getAngleWithXAxis(toward.x, toward.y), kWholeTurn);
        // An unchanged heading is not written back, but the step below uses the turned value in
        // either case.
        if (std::fabs(turned - heading) > 1e-7f)
            individual->setQuantTraitValue(headingTrait, turned);
        heading = turned;
    }
    HeadingStep step = MoveBehRule::stepAlongHeading(from, heading, speed, site);
    // The home test is skipped when there is a target, since a chase has to cross the border and a
    // return starts beyond it.
    if (!hasTarget && !isHome(site, environment, step.end)) {
        // The next step would leave home: look elsewhere and stay.
        individual->setQuantTraitValue(headingTrait, MoveBehRule::randomHeading());
        // Both ends must be set to the start: storeBouncedHeading compares them, and a difference
        // would overwrite the random heading just stored.
        step.end = from;
        step.target = from;
    }
    site->moveIndividualTo(individual, step.end);
    MoveBehRule::storeBouncedHeading(individual, headingTrait, step);
    if (chaseTrait)
        individual->setQuantTraitValue(chaseTrait, chase);
    mHome.reset();
    return true;
}

} // namespace Vantor
