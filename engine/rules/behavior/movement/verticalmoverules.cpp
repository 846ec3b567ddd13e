/*
 * Changes an individual's height, or its whole position, by three independent rules. Sinking
 * subtracts a speed from y and halts at a stop height, circulation swings y along a sine between
 * two heights, and jumping picks a random point in a rectangle. Sinking and circulation keep x.
 * Only circulation keeps state between calls, as an angle in a trait that has to agree with the
 * actual height.
 */
#include "engine/rules/behavior/movement/verticalmoverules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

// --- Sink ---------------------------------------------------------------------

SinkBehRule::SinkBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species)
    : MoveBehRule(std::move(name), std::move(nickname), model, species)
{
    mStopAtY = addBoolParameter("Stop at specified y position?", false);
    mStopY = addFloatParameter("Y position to stop", false, 0.0f, 0.0f, 0.0f);
}

bool SinkBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() { sink(individual, site); });
    return true;
}

// A positive speed lowers y and a negative one raises it. From y 5 with speed 3 and a stop at 0,
// the individual goes to 2 and on the next call to 0, since -1 lies past the stop.
void SinkBehRule::sink(IndividualImp* individual, SimulationSiteImp* site)
{
    const kelPosition from = individual->getPosition();
    const float d = getSpeed(individual);
    if (isMissing(d))
        return;
    float stop = mStopY->getFloat();
    if (!mStopAtY->getBool()) {
        const kelRect bounds = site->getLandscapeBounds();
        // Without a chosen stop, the landscape edge lying in the direction of motion serves as
        // one.
        stop = d >= 0.0f ? bounds.min.y : bounds.max.y;
    }
    // An individual already at or past the stop is left where it is and not pulled back to it.
    if ((d > 0.0f && stop >= from.y) || (d < 0.0f && from.y >= stop) || d == 0.0f)
        return;
    float y = from.y - d;
    if ((d > 0.0f && stop >= y) || (d < 0.0f && y >= stop))
        y = stop;
    kelPosition end(from.x, y);
    // The chosen stop is not compared with the landscape here, so the edge rule has to follow the
    // clamping.
    site->applyEdgeRule(end);
    site->moveIndividualTo(individual, end);
}

// --- Vertical Circulation -----------------------------------------------------

VerticalCirculationBehRule::VerticalCirculationBehRule(kelString name, kelString nickname,
                                                       VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mAngleTrait = addSpeciesTraitParameter("Angle trait");
    mMinY = addFloatParameter("Min Y", false, 0.0f, 0.0f, 0.0f);
    mMaxY = addFloatParameter("Max Y", false, 0.0f, 0.0f, 0.0f);
    mRadialSpeed = addFloatParameter("Radial speed", false, 0.0f, 0.0f, 0.0f);
}

bool VerticalCirculationBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    const float lo = mMinY->getFloat();
    const float hi = mMaxY->getFloat();
    // With heights 2 and 10 the radius is 4 and the centre 6.
    const float r = (hi - lo) * 0.5f;
    const float centre = hi - r;
    const kelPosition from = individual->getPosition();
    // Outside the band s / r would exceed 1 in size and have no arcsine. The stored angle stays
    // unchanged too.
    if (lo > from.y || from.y > hi)
        return true;
    Trait* trait = mAngleTrait->getTrait();
    if (!trait)
        return true;
    float angle = individual->getQuantTraitValue(trait);
    if (MoveBehRule::isMissing(angle))
        return true;
    const float s = from.y - centre;
    // The new height is computed from the angle, not from the old height, so an angle that no
    // longer fits would make the individual leap. If its sine is off by more than 0.05, the angle
    // is rebuilt from the height: y 8 around centre 6 with radius 4 gives 0.5 and so 0.5236.
    if (std::fabs(std::sin(angle) - s / r) > 0.05f) {
        // The arcsine covers only -pi/2 to pi/2. An angle from the other half of the circle is
        // mirrored, 0.5236 becoming 2.618, so that the individual keeps its direction of travel.
        const bool otherHalf = (angle > VantorGlobals::kHalfPi && angle < 4.7123889807) ||
                               angle < -VantorGlobals::kHalfPi;
        const float a = std::asin(s / r);
        angle = otherHalf ? float(VantorGlobals::kPi - double(a)) : a;
    }
    angle += mRadialSpeed->getFloat();
    if (angle > VantorGlobals::kTwoPi)
        angle = float(double(angle) - VantorGlobals::kTwoPi);
    individual->setQuantTraitValue(trait, angle);
    site->moveIndividualTo(individual, kelPosition(from.x, centre + r * std::sin(angle)));
    return true;
}

// --- Jump ---------------------------------------------------------------------

JumpMoveBehRule::JumpMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mChance = addFloatParameter("Chance to jump", false, 0.0f, 0.0f, 0.0f);
    mMinX = addFloatParameter("Min X", false, 0.0f, 0.0f, 0.0f);
    mMaxX = addFloatParameter("Max X", false, 0.0f, 0.0f, 0.0f);
    mMinY = addFloatParameter("Min Y", false, 0.0f, 0.0f, 0.0f);
    mMaxY = addFloatParameter("Max Y", false, 0.0f, 0.0f, 0.0f);
}

bool JumpMoveBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&]() {
        // The return leaves only the lambda, and the two numbers for the position are drawn only
        // if the jump takes place.
        if (kelTools::randomFloat() >= mChance->getFloat())
            return;
        const float minX = mMinX->getFloat(), minY = mMinY->getFloat();
        // Scales a random number to the range: between 10 and 30, a draw of 0.25 gives 15.
        const float x = minX + kelTools::randomFloat() * (mMaxX->getFloat() - minX);
        const float y = minY + kelTools::randomFloat() * (mMaxY->getFloat() - minY);
        site->moveIndividualTo(individual, kelPosition(x, y));
    });
    return true;
}

} // namespace Vantor
