/*
 * Implements three searches that append candidate positions: the focal point itself, random points
 * in a rectangle, and corners of grid cells with wanted states. The constructors of the two with
 * parameters register them, and each search reads their current values; without a site these two
 * add nothing. The environment search tests the focal cell, gathers matches ring by ring, and only
 * then filters and trims them by distance.
 */
#include "engine/population/positiongetters.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsite.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/ringwindow.h"
#include "toolkit/maths/random.h"

#include <algorithm>

namespace Vantor {

namespace {

const float kNotPlaced = 1e37f;

float clampInto(float value, float low, float high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

float squaredDistancePositiongetters(const kelPosition& a, const kelPosition& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

void SelfPosGetter::searchPositions(SimulationSite*, std::vector<kelPosition>& candidates,
                                    kelPosition focalPosition)
{
    // Both coordinates must reach the marker; a point with only one that large is still answered.
    if (focalPosition.x >= kNotPlaced && focalPosition.y >= kNotPlaced)
        return;
    candidates.push_back(focalPosition);
}

RandomInRectPosGetter::RandomInRectPosGetter(kelString name, kelString nickname,
                                             VisibleModel* model)
    : PositionGetter(std::move(name), std::move(nickname), model)
{
    // Named with its class because a virtual call made during construction would not reach a
    // derived override in any case.
    RandomInRectPosGetter::initParameters();
}

void RandomInRectPosGetter::initParameters()
{
    // Each parameter is created only while its pointer is null, so a repeated call adds no
    // duplicates.
    if (!mCount)
        mCount = addIntParameter("Number of positions to find", true, 0, 32767, 1);
    if (!mMinX)
        mMinX = addFloatParameter("Min X", false, 0.0f, 0.0f, 0.0f);
    if (!mMaxX)
        mMaxX = addFloatParameter("Max X", false, 0.0f, 0.0f, 0.0f);
    if (!mMinY)
        mMinY = addFloatParameter("Min Y", false, 0.0f, 0.0f, 0.0f);
    if (!mMaxY)
        mMaxY = addFloatParameter("Max Y", false, 0.0f, 0.0f, 0.0f);
}

void RandomInRectPosGetter::searchPositions(SimulationSite* site,
                                            std::vector<kelPosition>& candidates,
                                            kelPosition focalPosition)
{
    if (!site)
        return;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const size_t count = size_t(std::max(0, mCount->getInt()));
    const kelRect land = site->getLandscapeBounds();
    // Limits outside the landscape move to its edge: with land from 0 to 100, a range of -20 to
    // 150 becomes 0 to 100, and one of 120 to 150 collapses onto 100.
    const float minX = clampInto(mMinX->getFloat(), land.min.x, land.max.x);
    const float maxX = clampInto(mMaxX->getFloat(), land.min.x, land.max.x);
    const float minY = clampInto(mMinY->getFloat(), land.min.y, land.max.y);
    const float maxY = clampInto(mMaxY->getFloat(), land.min.y, land.max.y);
    int discarded = 0;
    // The bound counts discards over the whole search, not per point, and positions already in the
    // list count towards the number wanted.
    while (candidates.size() < count && discarded < kMaxDiscardedDraws) {
        const float x = (maxX - minX) * kelTools::randomFloat() + minX;
        const float y = (maxY - minY) * kelTools::randomFloat() + minY;
        if (x == focalPosition.x && y == focalPosition.y) {
            ++discarded;
            continue;
        }
        candidates.emplace_back(x, y);
    }
}

ClosestDiscreteEnvPosGetter::ClosestDiscreteEnvPosGetter(kelString name, kelString nickname,
                                                         VisibleModel* model)
    : PositionGetter(std::move(name), std::move(nickname), model)
{
    ClosestDiscreteEnvPosGetter::initParameters();
}

void ClosestDiscreteEnvPosGetter::initParameters()
{
    if (!mDistance)
        mDistance = addFloatParameter("Maximum search distance", false, 0.0f, 0.0f, 0.0f);
    if (!mCount)
        mCount = addIntParameter("Number of positions to find", true, 0, 32767, 1);
    if (!mOrder)
        mOrder = addBoolParameter("Order positions", false);
    if (!mEnvironment)
        mEnvironment = addEnvironmentParameter("Environment");
    if (!mStates)
        mStates = addStringVectorParameter("Environment states to search for");
}

void ClosestDiscreteEnvPosGetter::searchPositions(SimulationSite* site,
                                                  std::vector<kelPosition>& candidates,
                                                  kelPosition focalPosition)
{
    const float distance = mDistance->getFloat();
    const int count = mCount->getInt();
    if (!site || distance <= 0.0f || count <= 0)
        return;
    Environment* environment = mEnvironment->getEnvironment();
    const kelStringVector& wanted = mStates->getStrings();
    if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE || wanted.empty())
        return;

    int found = 0;
    // The candidate here is the focal position itself, not the corner of its cell. When one
    // position is wanted it settles the search without walking any ring.
    if (mWantedSet.holdsAt(site, environment, wanted, focalPosition.x, focalPosition.y)) {
        candidates.push_back(focalPosition);
        ++found;
        if (count == 1)
            return;
    }

    const GridSpatialInfo info = site->getEnvironmentGridSpatialInfo(environment);
    GridGeometry grid;
    // The grid is anchored at the landscape's lower corner, the same origin that turns rows and
    // columns back into positions below.
    grid.originX = site->getLandscapeBounds().min.x;
    grid.originY = site->getLandscapeBounds().min.y;
    grid.rows = info.rowCount;
    grid.columns = info.columnCount;
    grid.cellSize = info.cellSize;
    RingWindow window;
    if (!window.setUp(grid, focalPosition, distance))
        return;

    struct Match {
        kelPosition corner;
        float distance;
    };
    std::vector<Match> matches;
    // A ring is finished once begun, so the last one may bring more than count matches. The loop
    // also ends when forEachCell returns false, which covers a search that never finds enough.
    for (int r = 1; int(matches.size()) < count; ++r) {
        const bool more = window.forEachCell(r, [&](int row, int column) {
            if (mWantedSet.holdsAtRowCol(site, environment, wanted, row, column)) {
                // Column gives x and row gives y: with an origin of 100 and a cell size of 10,
                // column 3 lies at x = 130.
                const kelPosition corner(column * grid.cellSize + grid.originX,
                                         row * grid.cellSize + grid.originY);
                matches.push_back({corner, squaredDistancePositiongetters(corner, focalPosition)});
            }
        });
        if (!more)
            break;
    }

    const float limit = distance * distance;
    if (count == 1) {
        // The pointer into matches stays valid because the vector no longer grows. On equal
        // distances the cell met first is kept.
        const Match* kept = nullptr;
        for (const Match& match : matches) {
            if (match.distance <= limit && (!kept || match.distance < kept->distance))
                kept = &match;
        }
        if (kept)
            candidates.push_back(kept->corner);
        return;
    }

    // Several wanted: the nearest distinct cells within the distance, in the
    // order they were met or nearest first; a cell listed twice by a
    // clipped ring counts once, so no cell is likelier to be answered.
    std::vector<Match> within;
    for (const Match& match : matches) {
        // The same row and column yield identical corner coordinates, so comparing corners is
        // enough to recognise a repeated cell.
        const bool seen = std::any_of(within.begin(), within.end(), [&](const Match& m) {
            return m.corner == match.corner;
        });
        if (match.distance <= limit && !seen)
            within.push_back(match);
    }
    // Sorts a copy, since within must keep the ring order for the unordered case below. The stable
    // sort leaves equal distances in the order they were met.
    std::vector<Match> nearest = within;
    std::stable_sort(nearest.begin(), nearest.end(),
                     [](const Match& a, const Match& b) { return a.distance < b.distance; });
    // The focal position has already used a place if it matched: with a count of 3 and found at 1,
    // room is 2.
    const size_t room = size_t(std::max(0, count - found));
    if (nearest.size() > room)
        nearest.resize(room);
    if (!mOrder->getBool()) {
        // Keep the chosen cells in the order the rings met them.
        std::vector<Match> inRingOrder;
        // Walking within again and keeping the corners that survived the trim restores the ring
        // order: if within is A, B, C and nearest is C, A, the result is A, C.
        for (const Match& match : within) {
            if (std::any_of(nearest.begin(), nearest.end(),
                            [&](const Match& m) { return m.corner == match.corner; }))
                inRingOrder.push_back(match);
        }
        nearest.swap(inRingOrder);
    }
    for (const Match& match : nearest)
        candidates.push_back(match.corner);
}

} // namespace Vantor
