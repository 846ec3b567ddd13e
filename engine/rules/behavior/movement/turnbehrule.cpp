/*
 * Turns an individual by adding a fixed angle to, or subtracting it from, the heading held in one
 * of its quantitative traits. The constructor declares the three parameters and doRule reads them
 * anew on each call, so the trait alone carries the result from one turn to the next.
 */
#include "engine/rules/behavior/movement/turnbehrule.h"

#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/movement/movebehrule.h"
#include "toolkit/maths/random.h"

namespace Vantor {

TurnBehRule::TurnBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    // The float just below pi/2, as models have always stored it.
    mAmount = addFloatParameter("Heading change amount", false, 0.0f, 0.0f, 1.5707950592041016f);
    // The order fixes the case numbers in doRule (right 0, left 1, random 2), so both must change
    // together. Being static, the list outlives the constructor that passes its address on.
    static const kelStringVector directions{"right", "left", "random"};
    mDirection = addStringParameter("Turn direction", true, &directions, "left");
    // Positions in directions.
    mDirection->setChoices(directions);
}

bool TurnBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* trait = mHeadingTrait->getTrait();
    if (!mHeadingTrait->getSpecies() || !trait)
        return true;
    float heading = individual->getQuantTraitValue(trait);
    if (MoveBehRule::isMissing(heading))
        return true;
    const float amount = mAmount->getFloat();
    switch (mDirection->getChoice()) {
    case 0: // right
        heading -= amount;
        break;
    case 1: // left
        heading += amount;
        break;
    case 2: // random
        heading = kelTools::randomFloat() < 0.5f ? heading + amount : heading - amount;
        break;
    default:
        break;
    }
    // A heading of 3.0 turned left by 1.5708 gives 4.5708, which is stored as -1.7124 once a full
    // turn of 6.2832 is taken off.
    individual->setQuantTraitValue(trait, MoveBehRule::wrapAngle(heading));
    return true;
}

} // namespace Vantor
