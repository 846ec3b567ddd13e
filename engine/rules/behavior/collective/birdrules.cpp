/*
 * Steers birds by adding pushes to a velocity vector and turning the sum back into a heading, a
 * speed and a move. BirdRule::doRule reads heading and speed from two traits and seeds the
 * velocity with them, then hands over to the fly method of the concrete rule. There the pushes
 * come first, then BirdSteering::finish, which caps the speed and may limit the turn, then the
 * move, and last the writing of both traits. This order must hold, because finish can change the
 * velocity that the move uses.
 */
#include "engine/rules/behavior/collective/birdrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/geometry/kelrect.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// Pi rounded to float: the default and the upper end of the heading-change
// and line-of-view settings.
constexpr float kFloatPi = 3.1415927f;
// The form-line window in which the bird counts as ahead of its target.
constexpr float kAheadLow = 1.8f;
// Close to two pi minus 1.8, so the window lies evenly around pi. An angle passes whichever way
// round it was measured: 2.5 and 3.78 are both inside.
constexpr double kAheadHigh = 4.483185355283716;

FloatParameter* addAngle(ParameterOwnerImp& owner, const char* name)
{
    // Half a turn is the largest difference two directions can have.
    return owner.addFloatParameter(name, true, 0.0f, kFloatPi, kFloatPi);
}

IntParameter* addCountBirdrules(ParameterOwnerImp& owner, const char* name)
{
    // The default of 1 uses just the first neighbour, and 0 uses none.
    return owner.addIntParameter(name, true, 0, 32767, 1);
}

// A push away from each of the first count neighbours, whatever their distance.
void avoidClosest(BirdVelocity& v, const kelPosition& bird, const std::vector<Individual*>& list,
                  int count, float strength)
{
    // A negative count is raised to 0 before the cast, since size_t(-1) would be huge and select
    // the whole list. A count of 5 with three neighbours gives 3.
    const size_t n = std::min(list.size(), size_t(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) {
        const kelPosition other = list[i]->getPosition();
        // The difference runs from the neighbour to the bird, so the push points away from the
        // neighbour.
        v.push(strength, Steering::directionAngle(bird.x - other.x, bird.y - other.y));
    }
}

} // namespace

void BirdVelocity::push(float strength, float angle)
{
    // Adds a vector given by length and direction: strength 2 at pi/2 adds about 0 to vx and 2 to
    // vy. A negative strength pushes the opposite way.
    vx += strength * std::cos(angle);
    vy += strength * std::sin(angle);
}

void BirdSteering::keepPersonalSpace(BirdVelocity& v, const kelPosition& bird,
                                     const std::vector<Individual*>& list, float distance,
                                     float strength)
{
    for (Individual* neighbor : list) {
        const kelPosition other = neighbor->getPosition();
        const float dx = bird.x - other.x;
        const float dy = bird.y - other.y;
        // Stops at the first neighbour outside the distance, so the list has to be ordered nearest
        // first. Squares are compared to avoid a root: at distance 2, offsets (1, 1) give 4 > 2
        // and push, while (2, 0) gives 4 > 4 and ends the loop.
        if (!(distance * distance > dx * dx + dy * dy))
            return;
        v.push(strength, Steering::directionAngle(dx, dy));
    }
}

void BirdSteering::moveTowardNeighbors(BirdVelocity& v, const kelPosition& bird,
                                       const std::vector<Individual*>& list, float strength)
{
    // Without neighbours there is no mean position, and the division below would be by zero.
    if (list.empty())
        return;
    double sumX = 0.0, sumY = 0.0;
    for (Individual* neighbor : list) {
        const kelPosition other = neighbor->getPosition();
        sumX += other.x;
        sumY += other.y;
    }
    const float meanX = float(sumX / double(list.size()));
    const float meanY = float(sumY / double(list.size()));
    // Only the direction to the mean position counts; the push has the same strength however far
    // away it is.
    v.push(strength, Steering::directionAngle(meanX - bird.x, meanY - bird.y));
}

void BirdSteering::alignWithNeighbors(BirdVelocity& v, const std::vector<Individual*>& list,
                                      Trait* heading, int count, float strength)
{
    const size_t n = std::min(list.size(), size_t(std::max(count, 0)));
    if (n == 0 || !heading)
        return;
    // Averages unit vectors and not angles, because headings wrap: 0.1 and 6.18 average to nearly
    // 0 this way, not to 3.14.
    float sumCos = 0.f, sumSin = 0.f;
    for (size_t i = 0; i < n; ++i) {
        const float h = list[i]->getQuantTraitValue(heading);
        sumCos += std::cos(h);
        sumSin += std::sin(h);
    }
    // The mean vector is not brought back to length 1, so neighbours that agree give the full
    // strength and neighbours that head in opposite directions cancel out.
    v.vx += strength * (sumCos / float(n));
    v.vy += strength * (sumSin / float(n));
}

bool BirdSteering::speedCap(Trait* speedTrait, float& cap)
{
    // The kind test and the cast are repeated only when the trait pointer differs from the last
    // one. The maximum itself is read at each call, so a changed limit takes effect at once.
    if (speedTrait != mCapTrait) {
        mCapTrait = speedTrait;
        mCapDefinition = isKind(speedTrait, VARIABLE_QUANTITATIVE)
                             ? dynamic_cast<QuantTrait*>(speedTrait)
                             : nullptr;
    }
    // A trait without a quantitative definition has no cap, and the caller's variable is left
    // untouched.
    if (!mCapDefinition)
        return false;
    cap = mCapDefinition->getMaxValue();
    return true;
}

float BirdSteering::finish(BirdVelocity& v, float h0, float s0, Trait* speedTrait, bool limit,
                           float maxChange, float& speed)
{
    const float startX = s0 * std::cos(h0);
    const float startY = s0 * std::sin(h0);
    // If no push altered the velocity, heading and speed go back exactly as read, with no
    // rounding, cap or turn limit. The exact comparison works because doRule seeds the velocity
    // with these same formulas; change both together.
    if (v.vx == startX && v.vy == startY) {
        speed = s0;
        return h0;
    }
    const float theta = Steering::directionAngle(v.vx, v.vy);
    speed = VantorGlobals::getSpeed(v.vx, v.vy);
    float cap = 0.f;
    // The cap shortens the vector but keeps its direction: a speed of 5 with a cap of 3 leaves
    // length 3 along theta. It comes before the turn limit, which takes the capped speed.
    if (speedCap(speedTrait, cap) && speed > cap) {
        speed = cap;
        v.vx = speed * std::cos(theta);
        v.vy = speed * std::sin(theta);
    }
    if (!limit)
        return theta;
    return Steering::limitHeading(h0, theta, speed, maxChange, v.vx, v.vy);
}

void BirdSteering::declarePersonalSpace(ParameterOwnerImp& owner)
{
    mPersonalSpace = owner.addBoolParameter("Personal space", false);
    mPersonalDistance = addPlainFloat(owner, "Personal space distance", 0.f);
    mPersonalStrength = addPlainFloat(owner, "Personal space strength", 0.f);
}

void BirdSteering::declareTowardLimitAlign(ParameterOwnerImp& owner)
{
    mMoveToward = owner.addBoolParameter("Move toward neighbors", false);
    mMoveTowardStrength = addPlainFloat(owner, "Move toward neighbors strength", 0.f);
    mLimitHeading = owner.addBoolParameter("Limit heading change", false);
    mMaxHeadingChange = addAngle(owner, "Maximum heading change");
    mAlign = owner.addBoolParameter("Align with neighbors", false);
    mAlignCount = addCountBirdrules(owner, "Number of neighbors to align with");
    mAlignStrength = addPlainFloat(owner, "Align with neighbors strength", 0.f);
}

// --- both bird rules --------------------------------------------------------------

BirdRule::BirdRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species,
                   const char* family)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFamily(family)
{
    // Declared in the base constructor, so these two come before the parameters of either bird
    // rule.
    mHeadingTrait = addSpeciesTraitParameter("Heading trait");
    mSpeedTrait = addSpeciesTraitParameter("Speed trait");
}

void BirdRule::setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors)
{
    mNeighbors.bind(mFamily, useName, getter, errors);
}

std::vector<RuleBaseOld::GetterBinding> BirdRule::getInfoGetterUseNames()
{
    return mNeighbors.useNames();
}

bool BirdRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&] {
        Flight flight{mHeadingTrait->getTrait(), mSpeedTrait->getTrait(), 0.f, 0.f, {0.f, 0.f}};
        // The return leaves only the lambda. A bird whose heading or speed cannot be read stays
        // where it is with both traits unchanged, and doRule still answers true.
        if (!readQuant(individual, flight.headingTrait, flight.h0) ||
            !readQuant(individual, flight.speedTrait, flight.s0))
            return;
        flight.v = BirdVelocity{flight.s0 * std::cos(flight.h0), flight.s0 * std::sin(flight.h0)};
        fly(individual, site, flight);
    });
    return true;
}

// --- Bird Flock ------------------------------------------------------------------

BirdFlockBehRule::BirdFlockBehRule(kelString name, kelString nickname, VisibleModel* model,
                                   SpeciesImp* species)
    : BirdRule(std::move(name), std::move(nickname), model, species, "Bird Flock")
{
    mSteering.declarePersonalSpace(*this);
    mSteering.declareTowardLimitAlign(*this);
}

void BirdFlockBehRule::fly(IndividualImp* individual, SimulationSiteImp* site, Flight& flight)
{
    // Taken once, so the pushes all work from the position the bird had before it moved.
    const kelPosition bird = individual->getPosition();
    if (mSteering.mPersonalSpace->getBool())
        BirdSteering::keepPersonalSpace(flight.v, bird, mNeighbors.neighbors(individual, site),
                                        mSteering.mPersonalDistance->getFloat(),
                                        mSteering.mPersonalStrength->getFloat());
    if (mSteering.mMoveToward->getBool())
        BirdSteering::moveTowardNeighbors(flight.v, bird, mNeighbors.neighbors(individual, site),
                                          mSteering.mMoveTowardStrength->getFloat());
    if (mSteering.mAlign->getBool())
        BirdSteering::alignWithNeighbors(flight.v, mNeighbors.neighbors(individual, site),
                                         flight.headingTrait, mSteering.mAlignCount->getInt(),
                                         mSteering.mAlignStrength->getFloat());
    // finish sets speed on each of its paths; the start value is only a fallback.
    float speed = flight.s0;
    float heading = mSteering.finish(flight.v, flight.h0, flight.s0, flight.speedTrait,
                                     mSteering.mLimitHeading->getBool(),
                                     mSteering.mMaxHeadingChange->getFloat(), speed);
    // The heading goes through the move and its reflection before it is stored, so the trait
    // writes must stay after this call.
    Steering::moveAndReflect(individual, site, flight.v.vx, flight.v.vy, heading);
    individual->setQuantTraitValue(flight.headingTrait, heading);
    individual->setQuantTraitValue(flight.speedTrait, speed);
}

// --- Bird Movement ---------------------------------------------------------------

BirdMoveBehRule::BirdMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species)
    : BirdRule(std::move(name), std::move(nickname), model, species, "Bird Movement")
{
    mAvoidClosest = addBoolParameter("Avoid closest neighbors", false);
    mAvoidCount = addCountBirdrules(*this, "Number of neighbors to avoid");
    mAvoidStrength = addPlainFloat(*this, "Avoid closest neighbors strength", 0.f);
    mSteering.declarePersonalSpace(*this);
    mSteering.declareTowardLimitAlign(*this);
    mFormLine = addBoolParameter("Form line", false);
    mFormLineStrength = addPlainFloat(*this, "Form line strength", 0.f);
    mTargetDistance = addPlainFloat(*this, "Target distance behind neighbor", 0.f);
    mLineViewAngle = addAngle(*this, "View angle (line)");
    mMoveInX = addBoolParameter("Move in x direction", false);
    mMoveInXStrength = addPlainFloat(*this, "Strength of tendency to move in x direction", 0.f);
    mAvoidWalls = addBoolParameter("Avoid walls", false);
    mAvoidWallsStrength = addPlainFloat(*this, "Avoid walls strength", 0.f);
    mAvoidWallsDistance = addPlainFloat(*this, "Avoid walls distance", 0.f);
    // With the default of 0 only neighbours exactly along the heading pass the view test in fly,
    // so most pushes need this raised.
    mViewAngle = addPlainFloat(*this, "View angle (general)", 0.f);
}

void BirdMoveBehRule::fly(IndividualImp* individual, SimulationSiteImp* site, Flight& flight)
{
    const kelPosition bird = individual->getPosition();

    // The list is a member that is refilled for each bird, so it must be emptied first. Filtering
    // keeps the neighbours' order, on which keepPersonalSpace, avoidClosest and formLine depend.
    mVisible.clear();
    const float viewAngle = mViewAngle->getFloat();
    for (Individual* neighbor : mNeighbors.neighbors(individual, site)) {
        const kelPosition other = neighbor->getPosition();
        const float bearing = Steering::directionAngle(other.x - bird.x, other.y - bird.y);
        // The angle is compared unhalved, so a setting of 1 sees 1 radian to each side of the
        // starting heading. The line view angle, by contrast, covers both sides together.
        if (Steering::angularDifference(bearing, flight.h0) <= viewAngle)
            mVisible.push_back(neighbor);
    }

    const bool formLine = mFormLine->getBool();
    if (!mVisible.empty()) {
        // Avoiding the closest neighbours takes precedence; personal space is considered only when
        // that option is off.
        if (mAvoidClosest->getBool()) {
            avoidClosest(flight.v, bird, mVisible, mAvoidCount->getInt(), mAvoidStrength->getFloat());
        } else if (mSteering.mPersonalSpace->getBool()) {
            // Forming a line halves both settings, so birds may come closer together: distance 4
            // and strength 2 become 2 and 1.
            const float share = formLine ? 0.5f : 1.0f;
            BirdSteering::keepPersonalSpace(flight.v, bird, mVisible,
                                            mSteering.mPersonalDistance->getFloat() * share,
                                            mSteering.mPersonalStrength->getFloat() * share);
        }
        if (mSteering.mMoveToward->getBool())
            BirdSteering::moveTowardNeighbors(flight.v, bird, mVisible,
                                              mSteering.mMoveTowardStrength->getFloat());
        if (mSteering.mAlign->getBool())
            BirdSteering::alignWithNeighbors(flight.v, mVisible, flight.headingTrait,
                                             mSteering.mAlignCount->getInt(),
                                             mSteering.mAlignStrength->getFloat());
    }

    const kelRect bounds = site->getLandscapeBounds();
    bool ahead = false;
    Individual* leader = nullptr;
    // With a line to form and a neighbour in view, wall avoidance is passed over, even if formLine
    // then finds no leader.
    if (formLine && !mVisible.empty())
        ahead = this->formLine(flight.v, individual, site, flight.headingTrait, leader);
    else if (mAvoidWalls->getBool())
        avoidWalls(flight.v, bird.x, bounds);
    // Comes after the other pushes because moveInX decides by the sign and size of the vx they
    // have produced.
    if (mMoveInX->getBool())
        moveInX(flight.v, bird.x, bounds);

    float speed = flight.s0;
    float heading = mSteering.finish(flight.v, flight.h0, flight.s0, flight.speedTrait,
                                     mSteering.mLimitHeading->getBool(),
                                     mSteering.mMaxHeadingChange->getFloat(), speed);
    kelPosition after;
    // Moves before the heading is settled, since a bird ahead of its target turns to face the
    // leader from its new position.
    const kelPosition before = Steering::moveByVelocity(individual, site, flight.v.vx, flight.v.vy, after);
    if (ahead && leader) {
        const kelPosition other = leader->getPosition();
        heading = Steering::directionAngle(other.x - after.x, other.y - after.y);
        // Only the stored speed drops to a third, say from 3 to 1; this step's move has already
        // used the full velocity.
        speed /= 3.0f;
    }
    // Reflection comes last so that it works on the final heading, including a turn toward the
    // leader.
    Steering::reflect(before, after, flight.v.vx, flight.v.vy, heading);
    individual->setQuantTraitValue(flight.headingTrait, heading);
    individual->setQuantTraitValue(flight.speedTrait, speed);
}

bool BirdMoveBehRule::formLine(BirdVelocity& v, IndividualImp* bird, SimulationSiteImp* site,
                               Trait* heading, Individual*& leader)
{
    const kelPosition from = bird->getPosition();
    // The line of view follows the velocity with the pushes so far, not the heading the bird
    // started with.
    const float thetaV = Steering::directionAngle(v.vx, v.vy);
    const float halfView = mLineViewAngle->getFloat() / 2.0f;
    float bearing = 0.f;
    leader = nullptr;
    for (Individual* neighbor : mVisible) {
        const kelPosition other = neighbor->getPosition();
        const float b = Steering::directionAngle(other.x - from.x, other.y - from.y);
        // The raw difference can wrap past two pi, hence the two-part test. With half a view of
        // 0.5, directions 0.1 and 6.1 differ by 6.0, which is above 5.78 and so in view. The first
        // match in list order becomes the leader.
        const float d = std::fabs(thetaV - b);
        if (d <= halfView || d >= VantorGlobals::kTwoPi - halfView) {
            leader = neighbor;
            bearing = b;
            break;
        }
    }
    if (!leader)
        return false;
    const kelPosition at = leader->getPosition();
    const float leaderHeading = heading ? leader->getQuantTraitValue(heading) : 0.f;
    // Turns the leader's heading by half a circle to point behind it. A leader at (10, 5) with
    // heading 0 and a target distance of 2 puts the target at (8, 5).
    const double behind = leaderHeading > 0.f ? leaderHeading - VantorGlobals::kPi
                                              : leaderHeading + VantorGlobals::kPi;
    const float distance = mTargetDistance->getFloat();
    kelPosition target(float(at.x + distance * std::cos(behind)),
                       float(at.y + distance * std::sin(behind)));
    // The edge rule is applied to the target before the direction to it is measured, so the bird
    // steers for the adjusted point.
    site->applyEdgeRule(target);
    const float psi = Steering::directionAngle(target.x - from.x, target.y - from.y);
    v.push(mFormLineStrength->getFloat(), psi);
    float difference = 0.f;
    if (psi > bearing)
        difference = psi - bearing;
    else if (psi < bearing)
        difference = bearing - psi;
    // Target and leader in nearly opposite directions mean the bird is between them. From (9, 5),
    // with the leader at (10, 5) and the target at (8, 5), the directions are pi and 0, and 3.14
    // falls inside the window.
    return difference > kAheadLow && difference < kAheadHigh;
}

void BirdMoveBehRule::avoidWalls(BirdVelocity& v, float x, const kelRect& bounds)
{
    const float distance = mAvoidWallsDistance->getFloat();
    const float strength = mAvoidWallsStrength->getFloat();
    // Only the two walls across the x axis count. With the left wall at 0 and a distance of 3, a
    // bird at x = 2 is pushed right. If both walls are in range the left one decides.
    if (distance > x - bounds.min.x)
        v.vx += strength;
    else if (distance > bounds.max.x - x)
        v.vx -= strength;
}

void BirdMoveBehRule::moveInX(BirdVelocity& v, float x, const kelRect& bounds)
{
    const float strength = mMoveInXStrength->getFloat();
    // A bird not yet moving to the right is pushed that way. One already doing so slows down near
    // the right edge: with the edge at 100, x = 98 and a personal distance of 3, a vx of 4 becomes
    // 2. The personal space distance is read here even when that option is off.
    if (!(v.vx > 0.f))
        v.vx += strength;
    else if (mSteering.mPersonalDistance->getFloat() > bounds.max.x - x)
        v.vx *= 0.5f;
    else
        v.vx += strength;
}

} // namespace Vantor
