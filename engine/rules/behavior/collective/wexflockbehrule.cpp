/*
 * Steers one individual per call from the neighbours that mNeighbors supplies through the getter
 * bound in setInfoGetter. doRule sums one distance-weighted unit vector per visible neighbour,
 * takes the sum's direction as the wanted heading and turns part of the way there. The position
 * changes first, through Steering::moveAndReflect, and the heading trait is written last.
 */
#include "engine/rules/behavior/collective/wexflockbehrule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

WexFlockBehRule::WexFlockBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mSpeed = addPlainFloat(*this, "Speed", 0.f);
    mFlexibility = addPlainFloat(*this, "Flexibility", 0.f);
    mViewAngle = addPlainFloat(*this, "View Angle", 0.f);
    mNoise = addPlainFloat(*this, "Noise", 0.f);
    mRepelRange = addPlainFloat(*this, "Repel Range", 0.f);
    mDirRange = addPlainFloat(*this, "Dir Range", 0.f);
    mPosRange = addPlainFloat(*this, "Pos Range", 0.f);
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
}

void WexFlockBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                    kelStringVector& errors)
{
    mNeighbors.bind("Wex Flock", useName, getter, errors);
}

std::vector<RuleBaseOld::GetterBinding> WexFlockBehRule::getInfoGetterUseNames()
{
    return mNeighbors.useNames();
}

bool WexFlockBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* headingTrait = mHeadingTrait->getTrait();
    float h = 0.f;
    // A missing heading ends the rule with the same true as a completed move, so the caller cannot
    // tell the two apart.
    if (!readQuant(individual, headingTrait, h))
        return true;
    if (h < 0.f)
        h = float(h + VantorGlobals::kTwoPi);
    const kelPosition p = individual->getPosition();
    const float viewAngle = mViewAngle->getFloat();
    const float repel = mRepelRange->getFloat();
    const float dirRange = mDirRange->getFloat();
    const float posRange = mPosRange->getFloat();

    double sumX = 0.0, sumY = 0.0;
    double adjustment = 0.0;
    for (Individual* neighbor : mNeighbors.neighbors(individual, site)) {
        const kelPosition n = neighbor->getPosition();
        const double dist = n.distanceTo(p.x, p.y);
        // Keeps a zero distance out of the divisions by dist below; the negated test also rejects
        // a NaN distance.
        if (!(dist > 0.0))
            continue;
        const float beta = Steering::directionAngle(n.x - p.x, n.y - p.y);
        const double delta = Steering::angularDifference(h, beta);
        if (delta > viewAngle)
            continue;
        double t = beta;
        // The nearest range that fits wins, so a "Dir Range" no larger than "Repel Range" never
        // takes effect. A neighbour beyond all three ranges still pulls, with t left at its
        // bearing.
        if (dist < repel) {
            // The opposite bearing, kept within one turn: 4.0 becomes 7.14, then 0.86.
            t = beta + VantorGlobals::kPi;
            if (t > VantorGlobals::kTwoPi)
                t -= VantorGlobals::kTwoPi;
        } else if (dist < dirRange) {
            t = neighbor->getQuantTraitValue(headingTrait);
        } else if (dist < posRange) {
            // Adds up over the neighbours: three ahead give 0.9 and so 1.9 times "Speed".
            adjustment += delta > double(float(VantorGlobals::kHalfPi)) ? -0.3 : 0.3;
        }
        // A neighbour at distance 2 weighs 0.5, one at distance 10 only 0.1.
        sumX += std::cos(t) / dist;
        sumY += std::sin(t) / dist;
    }

    // With no neighbour counted this stays the current heading, so turn is 0 and only noise
    // changes the course.
    double wanted = h;
    if (sumX != 0.0) {
        wanted = Steering::directionAngle(float(sumX), float(sumY));
        if (wanted < 0.0)
            wanted += VantorGlobals::kTwoPi;
    }
    // Takes the shorter way round: from 6.0 to 0.2 the difference is -5.8, which becomes 0.48, a
    // small turn across the zero direction.
    double turn = wanted - h;
    if (turn > VantorGlobals::kPi)
        turn -= VantorGlobals::kTwoPi;
    else if (turn < -VantorGlobals::kPi)
        turn += VantorGlobals::kTwoPi;

    const double u = kelTools::randomFloat();
    // With "Flexibility" 25, a turn of 0.8, "Noise" 0.4 and u = 0.75, the change is 0.1 + 0.2 =
    // 0.3.
    const float change =
        float((u - 0.5) * mNoise->getFloat() + (mFlexibility->getFloat() / 100.0) * turn);
    float heading = change + h;
    const float speed = float((adjustment + 1.0) * mSpeed->getFloat());
    float vx = speed * std::cos(heading);
    float vy = speed * std::sin(heading);
    Steering::moveAndReflect(individual, site, vx, vy, heading);
    if (heading < 0.f)
        heading = float(heading + VantorGlobals::kTwoPi);
    else if (heading > VantorGlobals::kTwoPi)
        heading = float(heading - VantorGlobals::kTwoPi);
    individual->setQuantTraitValue(headingTrait, heading);
    return true;
}

} // namespace Vantor
