/*
 * Scatters individuals at set points of a repeating interval. The firefly rule computes k, the
 * step within the interval, lets actAt choose a heading or speed for that k, then turns or moves
 * the individual and writes a drawing code; the heading and speed traits carry its plan from step
 * to step. The fish rule draws one heading when an interval begins and follows it at constant
 * speed, reflecting at edges, until the scatter time has passed.
 */
#include "engine/rules/behavior/collective/scatterrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/collective/collectivesteering.h"
#include "engine/rules/behavior/movement/movebehrule.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// Steps at the start of each interval in which the fireflies turn on the spot.
constexpr uint32_t kTurningSteps = 8;

IntParameter* addPlainInt(ParameterOwnerImp& owner, const char* name, int value)
{
    return owner.addIntParameter(name, false, 0, 0, value);
}

// An unset trait skips the write, and a refused value is ignored.
void write(IndividualImp* individual, Trait* trait, float value)
{
    if (trait)
        individual->setQuantTraitValue(trait, value);
}

} // namespace

// --- Firefly Scatter -------------------------------------------------------------

ScatterFirefliesBehRule::ScatterFirefliesBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    mSpeedTrait = addSpeciesTraitParameter("Speed trait");
    mDrawingCodeTrait = addSpeciesTraitParameter("Drawing Code trait");
    mExcitationTrait = addSpeciesTraitParameter("Excitation Trait");
    mInterval = addPlainInt(*this, "Scatter Interval", 100);
    mScatterTime = addPlainInt(*this, "Scatter Time", 10);
    mThreshold = addPlainFloat(*this, "Excitation Threshold", 10.f);
}

bool ScatterFirefliesBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&] { scatter(individual, site); });
    return true;
}

void ScatterFirefliesBehRule::scatter(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* headingTrait = mHeadingTrait->getTrait();
    Trait* speedTrait = mSpeedTrait->getTrait();
    float heading = 0.f, speed = 0.f;
    // An individual missing either value is skipped entirely, its drawing code included.
    if (!readQuant(individual, headingTrait, heading) || !readQuant(individual, speedTrait, speed))
        return;
    const int interval = mInterval->getInt();
    const uint32_t t = site->getTimestep();
    // Testing the interval first avoids a modulo by zero. The first interval passes without
    // scattering: with 100, steps 0 to 99 only write the drawing code, and step 100 is k 0.
    if (interval > 0 && t >= uint32_t(interval)) {
        const uint32_t k = t % uint32_t(interval);
        // Must come first, since the turn or move below uses the heading and speed it sets.
        actAt(k, individual, site, heading, speed);
        // While turning, speed is an angle in radians per step; from k 8 on the same trait is a
        // distance per step.
        if (k < kTurningSteps) {
            heading += speed;
            if (heading < 0.f)
                heading = float(heading + VantorGlobals::kTwoPi);
            else if (heading >= VantorGlobals::kTwoPi)
                heading = float(heading - VantorGlobals::kTwoPi);
            individual->setQuantTraitValue(headingTrait, heading);
        } else if (std::fabs(speed) > 0.f) {
            const kelPosition from = individual->getPosition();
            kelPosition to(from.x + std::cos(heading) * speed, from.y + std::sin(heading) * speed);
            const kelPosition wanted = to;
            site->applyEdgeRule(to);
            site->moveIndividualTo(individual, to);
            // A target changed by the edge rule ends the flight: the trait becomes 0 and the
            // individual rests until actAt sets a new speed. The local speed stays, so the drawing
            // code still shows this step as moving.
            if (to != wanted)
                individual->setQuantTraitValue(speedTrait, 0.f);
            write(individual, mExcitationTrait->getTrait(), 0.f);
        }
    }
    // Splits the circle into 16 parts, shifted by half a part. A heading of pi / 2 gives (0.25 -
    // 0.03125) * 16 = 3.5, so 3, or 103 while speed is not 0.
    int code = int(std::trunc((heading / VantorGlobals::kTwoPi - 0.03125) * 16.0));
    if (code < 0)
        code = 0;
    if (std::fabs(speed) > 0.f)
        code += 100;
    write(individual, mDrawingCodeTrait->getTrait(), float(code));
}

// Earlier branches win when their steps coincide. With a Scatter Time of 40, flight speed is set
// at k 8 and cleared at 20, a new target is picked at 32, and the individual stops and regroups at
// 40. k stays below the interval, so an interval of 40 or less never reaches that last step.
void ScatterFirefliesBehRule::actAt(uint32_t k, IndividualImp* individual,
                                    SimulationSiteImp* site, float& heading, float& speed)
{
    Trait* speedTrait = mSpeedTrait->getTrait();
    const int scatterTime = mScatterTime->getInt();
    if (k < kTurningSteps && speed == 0.f) {
        if (kelTools::randomFloat() < 0.5f) {
            // The constant is pi / 8, so turns go either way: a draw of 0.75 gives about 0.196
            // radians per step. A speed other than 0 is not drawn again.
            speed = float(kelTools::randomFloat() * VantorGlobals::kPi * 0.25 - 0.392699081725);
            individual->setQuantTraitValue(speedTrait, speed);
        }
        return;
    }
    const kelRect bounds = site->getLandscapeBounds();
    if (k == kTurningSteps) {
        // Integer division makes this 0 for a Scatter Time of 16 or 17, hence the test. With 40 it
        // is 12, and the speed is a twelfth of the landscape's diagonal.
        const int divisor = scatterTime / 2 - int(kTurningSteps);
        if (divisor == 0)
            return;
        const double width = double(bounds.max.x) - bounds.min.x;
        const double height = double(bounds.max.y) - bounds.min.y;
        speed = float(std::sqrt(width * width + height * height) / divisor);
        individual->setQuantTraitValue(speedTrait, speed);
    } else if (int64_t(k) == scatterTime / 2) {
        // Only the trait is cleared; the caller's speed remains, so a last move is still made in
        // this step.
        individual->setQuantTraitValue(speedTrait, 0.f);
    } else if (int64_t(k) == int64_t(std::trunc(scatterTime * 0.8))) {
        const float width = bounds.max.x - bounds.min.x;
        const float height = bounds.max.y - bounds.min.y;
        // The target keeps a tenth of each side away from the borders: 10 to 90 on a side from 0
        // to 100.
        const float loX = bounds.min.x + 0.1f * width, hiX = bounds.max.x - 0.1f * width;
        const float loY = bounds.min.y + 0.1f * height, hiY = bounds.max.y - 0.1f * height;
        const float tx = loX + kelTools::randomFloat() * (hiX - loX);
        const float ty = loY + kelTools::randomFloat() * (hiY - loY);
        const kelPosition at = individual->getPosition();
        const double distance = at.distanceTo(tx, ty);
        // Written so that a NaN distance returns too; 0 would divide by zero below.
        if (!(distance > 0.0))
            return;
        double h = std::acos((tx - at.x) / distance);
        // acos covers only 0 to pi, so a target with a smaller y needs the mirrored angle:
        // straight down gives pi / 2, then 3 pi / 2.
        if (at.y > ty)
            h = VantorGlobals::kTwoPi - h;
        heading = float(h);
        speed = float(distance / std::ceil(scatterTime / 3.0));
        individual->setQuantTraitValue(mHeadingTrait->getTrait(), heading);
        individual->setQuantTraitValue(speedTrait, speed);
    } else if (int64_t(k) == scatterTime) {
        individual->setQuantTraitValue(speedTrait, 0.f);
        speed = 0.f;
        regroup(individual, site);
    }
}

void ScatterFirefliesBehRule::regroup(IndividualImp* individual, SimulationSiteImp* site)
{
    const kelPosition at = individual->getPosition();
    mNear.clear();
    // mSpecies must already have an element, as only its front is replaced.
    mSpecies.front() = individual->getSpecies();
    site->getIndividualGrid().getIndividualsWithinDistance(at, 1.0f, mNear, mSpecies);
    if (mNear.size() > 1) {
        const kelPosition to = site->getRandomPositionAtDistance(2.0f, at);
        if (!MoveBehRule::isNoPosition(to))
            site->moveIndividualTo(individual, to);
    }
    const double threshold = std::trunc(mThreshold->getFloat());
    // A negative or NaN threshold gives 0, and the cap keeps the cast in range; 10.7 gives a bound
    // of 10.
    const unsigned bound = threshold > 0.0 ? unsigned(std::min(threshold, 2147483647.0)) : 0u;
    write(individual, mExcitationTrait->getTrait(), float(kelTools::randomInt(bound)));
}

// --- Fish Scatter ----------------------------------------------------------------

ScatterFishBehRule::ScatterFishBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    mSpeed = addPlainFloat(*this, "Speed", 0.f);
    mInterval = addPlainInt(*this, "Scatter Interval", 100);
    mScatterTime = addPlainInt(*this, "Scatter Time", 10);
}

bool ScatterFishBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return asSimulationError([&] { return swim(individual, site); });
}

// Answers false only for a fish that swam in this step. The first interval is not skipped, and the
// last scatter step is included: with Scatter Time 10 a fish swims at k 0 to 10, eleven steps.
bool ScatterFishBehRule::swim(IndividualImp* individual, SimulationSiteImp* site)
{
    const int interval = mInterval->getInt();
    TweakableSimulationData* data = getModel() ? getModel()->getTweakableSimulationData() : nullptr;
    if (interval <= 0 || !data)
        return true;
    const uint32_t k = data->getGlobalTimestep() % uint32_t(interval);
    if (int64_t(k) > mScatterTime->getInt())
        return true;
    Trait* headingTrait = mHeadingTrait->getTrait();
    float heading = 0.f;
    if (!readQuant(individual, headingTrait, heading))
        return true;
    if (k == 0) {
        heading = float(kelTools::randomFloat() * 2.0 * VantorGlobals::kPi);
        individual->setQuantTraitValue(headingTrait, heading);
    }
    const float speed = mSpeed->getFloat();
    float vx = speed * std::cos(heading);
    float vy = speed * std::sin(heading);
    // The reflected velocity is dropped, as the next step rebuilds it from the heading and the
    // fixed speed. Only the heading has to be stored, moved up by a full turn when negative to
    // match the range of the draw.
    if (Steering::moveAndReflect(individual, site, vx, vy, heading)) {
        if (heading < 0.f)
            heading = float(heading + VantorGlobals::kTwoPi);
        individual->setQuantTraitValue(headingTrait, heading);
    }
    return false;
}

} // namespace Vantor
