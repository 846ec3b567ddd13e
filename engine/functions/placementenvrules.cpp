/*
 * Fills the object layer of a patch with new shapes: rectangles and circles at random places, and
 * strips across the land at random or even spacing. Each doRule prepares a PatchTarget first,
 * since the land and the object list are read from it, then settles the number and size of the
 * shapes, deriving them from a fraction of the land's area when one is given. Random placing draws
 * a position, tests it against the objects in the layer and draws again until one is free or the
 * attempts run out. Rectangles and random strips share placeRect for that test, circles compare
 * distances, and evenly spaced strips are added without a test.
 */
#include "engine/functions/placementenvrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

const float kPiPlacementenvrules = 3.1415926538f;
// Serves as the top of the allowed range for roles that only have to be non-negative.
const float kLargestPlacementenvrules = 1e37f;

float areaOf(const kelRect& land)
{
    return (land.max.x - land.min.x) * (land.max.y - land.min.y);
}

// Touching edges do not overlap.
bool overlaps(const kelRect& c, const kelRect& e)
{
    // Two rectangles are apart when, on either axis, one ends at or before the start of the other.
    // Spans 0 to 10 and 10 to 20 give 10 >= 10 and so count as apart.
    return !(e.min.y >= c.max.y || c.min.y >= e.max.y || e.min.x >= c.max.x ||
             c.min.x >= e.max.x);
}

// Moves each side outward by the given amount. Only one rectangle of a tested pair may be grown,
// or the gap kept between them would double.
kelRect grown(const kelRect& rect, float by)
{
    return kelRect(rect.min.x - by, rect.max.x + by, rect.min.y - by, rect.max.y + by, true);
}

} // namespace

// A count of 2.3 leaves a remainder of 0.3, so a draw of 0.1 gives 3 and a draw of 0.5 gives 2. A
// negative count gives 0. The draw is taken even for a whole count, so the random sequence
// advances equally in both cases.
int PlacementEnvRuleMF::countOf(float count)
{
    const float whole = std::floor(std::max(0.0f, count));
    const float draw = kelTools::randomFloat();
    return int(whole) + (count - whole > draw ? 1 : 0);
}

bool PlacementEnvRuleMF::placeRect(const PatchTarget& target, const kelRect& rect, float buffer,
                                   bool& giveUp)
{
    const kelRect test = grown(rect, buffer);
    // The first obstacle in list order decides: an overlap met before a foreign shape returns
    // false with giveUp untouched, and the caller may draw again.
    for (SpatialObject* object : target.objects->getSpatialObjects()) {
        kelProjectile* shape = object->getShape();
        // This check must stay ahead of the cast below, which is valid only for a kRect shape.
        if (!shape || shape->getShapeType() != kelSpatialObject::kRect) {
            giveUp = true;
            return false;
        }
        // With a buffer of 2 and an existing right edge at 10, a new left edge at 12 is grown back
        // to 10, which only touches and is accepted.
        if (overlaps(test, *static_cast<kelMovingRect*>(shape)))
            return false;
    }
    addObject(target, new kelMovingRect(rect.min.x, rect.max.x, rect.min.y, rect.max.y, 1.0f,
                                        target.land));
    return true;
}

void RandomPlacementEnvRuleMF::declarePlacementRoles(const char* countRole, float countDefault)
{
    addFloatInput(countRole, &mCount.bound, true, 0.0f, kLargestPlacementenvrules, countDefault);
    addFloatInput("buffer", &mBuffer.bound, true, 0.0f, kLargestPlacementenvrules, 0.0f);
    // The default of -1 means no fraction: the placers use a fraction only when it lies strictly
    // between 0 and 1, and otherwise keep the size from their own roles.
    addFloatInput("fraction of area to sample", &mFraction.bound, false, 0.0f, 0.0f, -1.0f);
    addIntInput("placement attempts", &mAttempts.bound, true, 1, 32767, 10);
}

bool RandomPlacementEnvRuleMF::beginPlacement(PatchTarget& target, Plan& plan)
{
    if (!preparePatch(target))
        return false;
    // The plan keeps its count of 0 here, so the callers' loops never run and never reach the null
    // object list.
    if (!target.objects)
        return true;
    plan.count = countOf(mCount.read());
    plan.buffer = mBuffer.read();
    plan.attempts = mAttempts.read();
    plan.fraction = mFraction.read();
    return true;
}

// --- rectangles --------------------------------------------------------------

CreateRandNonOverlapRectsEnvRuleMF::CreateRandNonOverlapRectsEnvRuleMF(const kelString& name,
                                                                       VisibleModel* model)
    : RandomPlacementEnvRuleMF(name, model)
{
    addFloatInput("rectangle width", &mWidth.bound, true, 0.0f, kLargestPlacementenvrules, 0.0f);
    addFloatInput("rectangle height", &mHeight.bound, true, 0.0f, kLargestPlacementenvrules, 0.0f);
    declarePlacementRoles("number of rectangles", 0.0f);
}

bool CreateRandNonOverlapRectsEnvRuleMF::doRule()
{
    PatchTarget target;
    Plan plan;
    if (!beginPlacement(target, plan))
        return false;
    const int count = plan.count;
    const float buffer = plan.buffer;
    const int attempts = plan.attempts;
    const float fraction = plan.fraction;
    const kelRect& land = target.land;
    float width = mWidth.read();
    float height = mHeight.read();
    // The fraction replaces both given sides with those of a square. Land of 100 by 100, a
    // fraction of 0.25 and 25 rectangles give 100 of area each, so sides of 10. The test on count
    // avoids a division by zero.
    if (fraction > 0.0f && fraction < 1.0f && count > 0)
        width = height = std::sqrt(std::max(0.0f, areaOf(land) * fraction / float(count)));
    for (int i = 0; i < count; ++i) {
        // Starts afresh for each rectangle, so a foreign shape ends the attempts for this one
        // only.
        bool giveUp = false;
        for (int attempt = 0; attempt < attempts && !giveUp; ++attempt) {
            // The width is taken off the range so that the right edge stays on the land: on 0 to
            // 100 with a width of 10, x0 is drawn between 0 and 90.
            const float x0 = land.min.x + kelTools::randomFloat() * (land.max.x - width - land.min.x);
            const float y0 = land.min.y + kelTools::randomFloat() * (land.max.y - height - land.min.y);
            if (placeRect(target, kelRect(x0, x0 + width, y0, y0 + height, true), buffer, giveUp))
                break;
        }
    }
    return true;
}

// --- circles -----------------------------------------------------------------

CreateRandNonOverlapCirclesEnvRuleMF::CreateRandNonOverlapCirclesEnvRuleMF(const kelString& name,
                                                                           VisibleModel* model)
    : RandomPlacementEnvRuleMF(name, model)
{
    addFloatInput("circle radius", &mRadius.bound, true, 0.0f, kLargestPlacementenvrules, 1.0f);
    declarePlacementRoles("number of circles", 1.0f);
}

bool CreateRandNonOverlapCirclesEnvRuleMF::doRule()
{
    PatchTarget target;
    Plan plan;
    if (!beginPlacement(target, plan))
        return false;
    const int count = plan.count;
    const float buffer = plan.buffer;
    const int attempts = plan.attempts;
    const float fraction = plan.fraction;
    const kelRect& land = target.land;
    float radius = mRadius.read();
    // Solves pi * r * r = area per circle. Land of 100 by 100, a fraction of 0.2 and 10 circles
    // give 200 each and a radius of about 7.98.
    if (fraction > 0.0f && fraction < 1.0f && count > 0)
        radius = std::sqrt(std::max(0.0f, areaOf(land) * fraction / float(count) / kPiPlacementenvrules));
    // Centres keep the radius and the buffer away from the land's edge as well: on 0 to 100 with
    // radius 5 and buffer 2 they fall between 7 and 93.
    const float lowX = land.min.x + radius + buffer, highX = land.max.x - radius - buffer;
    const float lowY = land.min.y + radius + buffer, highY = land.max.y - radius - buffer;
    for (int i = 0; i < count; ++i) {
        bool giveUp = false;
        for (int attempt = 0; attempt < attempts && !giveUp; ++attempt) {
            const float x = lowX + kelTools::randomFloat() * (highX - lowX);
            const float y = lowY + kelTools::randomFloat() * (highY - lowY);
            bool free = true;
            for (SpatialObject* object : target.objects->getSpatialObjects()) {
                kelMovingCircle* other = FunctionHelpers::circleOf(object);
                if (!other) {
                    giveUp = true;
                    break;
                }
                const float dx = other->getCenter().x - x, dy = other->getCenter().y - y;
                const float reach = radius + other->getRadius() + buffer;
                // Comparing squares avoids a root. Radii 5 and 3 with a buffer of 1 give a reach
                // of 9, and a distance of exactly 9 is still free.
                if (dx * dx + dy * dy < reach * reach) {
                    free = false;
                    break;
                }
            }
            // The breaks above leave only the object loop, so both outcomes are handled here; on
            // giveUp the attempt loop's condition then stops it.
            if (giveUp || !free)
                continue;
            addObject(target, new kelMovingCircle(radius, 1.0f, kelPosition(x, y), land));
            break;
        }
    }
    return true;
}

// --- transects ---------------------------------------------------------------

TransectsRuleMF::TransectsRuleMF(const kelString& name, VisibleModel* model)
    : PlacementEnvRuleMF(name, model)
{
    addBoolInput("horizontal?", &mHorizontal.bound, true);
    addBoolInput("evenly spaced?", &mEvenlySpaced.bound, true);
    addIntInput("placement attempts", &mAttempts.bound, true, 1, 32767, 10);
    addFloatInput("buffer", &mBuffer.bound, true, 0.0f, kLargestPlacementenvrules, 0.0f);
    // A negative value marks this role and the next two as not given, which doRule counts to
    // decide what it has to derive.
    addFloatInput("fraction of area to sample", &mFraction.bound, false, 0.0f, 0.0f, -1.0f);
    addFloatInput("height or width", &mWidth.bound, false, 0.0f, 0.0f, -1.0f);
    addFloatInput("number of transects", &mCount.bound, false, 0.0f, 0.0f, -1.0f);
}

bool TransectsRuleMF::doRule()
{
    PatchTarget target;
    // A target without an object list is a failure here, whereas beginPlacement lets the random
    // placers succeed with nothing to place.
    if (!preparePatch(target) || !target.objects)
        return false;
    const kelRect& land = target.land;
    const bool horizontal = mHorizontal.read();
    const float area = areaOf(land);
    const float length = horizontal ? land.max.x - land.min.x : land.max.y - land.min.y;
    const float fraction = mFraction.read();
    float width = mWidth.read();
    const float given = mCount.read();
    // Fraction, width and number are tied together by the land's area, so two of them fix the
    // third and more than one gap cannot be solved.
    const int missing = int(fraction < 0.0f) + int(width < 0.0f) + int(given < 0.0f);
    if (fraction > 1.0f || missing > 1)
        return false;
    int count = 0;
    if (fraction > 0.0f) {
        // All three given could contradict each other and are refused. Past this point exactly one
        // of width and number is missing.
        if (missing == 0)
            return false;
        if (width < 0.0f) {
            count = kelTools::roundToInt(given);
            if (count <= 0 || length <= 0.0f)
                return false;
            // On land 100 wide and 50 high, a fraction of 0.2 in 4 horizontal strips gives 1000 /
            // (4 * 100), a width of 2.5.
            width = fraction * area / (float(count) * length);
        } else {
            if (width <= 0.0f || length <= 0.0f)
                return false;
            count = kelTools::roundToInt(fraction * area / (length * width));
        }
    } else {
        // Without a fraction both the width and the number must be given.
        if (width < 0.0f || given < 0.0f)
            return false;
        count = kelTools::roundToInt(given);
        // Strips that together need more than the land's area are refused: 6 strips of 100 by 10
        // need 6000 where the land has 5000.
        if (float(count) * length * width > area)
            return false;
    }
    const float spanMin = horizontal ? land.min.y : land.min.x;
    const float spanMax = horizontal ? land.max.y : land.max.x;
    // Turns a centre on the axis across the strips into a rectangle spanning the whole land on the
    // other axis. It reads width by reference, so width must be settled before it is used.
    auto transect = [&](float centre) {
        const float low = centre - width * 0.5f, high = centre + width * 0.5f;
        return horizontal ? kelRect(land.min.x, land.max.x, low, high, true)
                          : kelRect(low, high, land.min.y, land.max.y, true);
    };
    // A small fraction can round to no strips, which counts as success. Leaving here also keeps
    // the spacing below from dividing by zero.
    if (count <= 0)
        return true;
    if (mEvenlySpaced.read()) {
        // Half a spacing is left at both ends: 4 strips over a span of 50 are 12.5 apart, with
        // centres at 6.25, 18.75, 31.25 and 43.75.
        const float spacing = (spanMax - spanMin) / float(count);
        for (int i = 0; i < count; ++i) {
            const kelRect rect = transect(spanMin + spacing * 0.5f + float(i) * spacing);
            addObject(target, new kelMovingRect(rect.min.x, rect.max.x, rect.min.y, rect.max.y,
                                                1.0f, land));
        }
        return true;
    }
    const int attempts = mAttempts.read();
    const float buffer = mBuffer.read();
    // Half a width is kept from each end so that the strip stays on the land: width 10 on a span
    // of 0 to 50 gives centres from 5 to 45.
    const float low = spanMin + width * 0.5f, high = spanMax - width * 0.5f;
    for (int i = 0; i < count; ++i) {
        bool giveUp = false;
        for (int attempt = 0; attempt < attempts && !giveUp; ++attempt) {
            const float centre = low + kelTools::randomFloat() * (high - low);
            if (placeRect(target, transect(centre), buffer, giveUp))
                break;
        }
    }
    return true;
}

} // namespace Vantor
