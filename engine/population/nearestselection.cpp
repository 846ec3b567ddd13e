/*
 * Scans a list of candidates once and appends the nearest one, or the nearest few, to the caller's
 * output. Three templates hold the selection logic and take the distance as a callable, so the
 * public overloads differ only in whether it is computed from positions or read from a table. The
 * forms with a count collect their choice in a held list, which the overloads taking distances
 * borrow from the caller and the others create per call. Output is appended to, not cleared, and
 * stays as it was when nothing lies within the distance.
 */
#include "engine/population/nearestselection.h"

#include "engine/core/individual.h"

#include <utility>

namespace Vantor {

namespace NearestSelection {

namespace {


float squaredDistanceNearestselection(const kelPosition& a, const kelPosition& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The earliest place among the farthest held.
size_t farthest(const std::vector<Held>& held)
{
    // Moves on only for a strictly greater distance, so for 4, 9, 9 it answers place 1. The list
    // must not be empty for the answer to be a valid place.
    size_t index = 0;
    for (size_t i = 1; i < held.size(); ++i) {
        if (held[i].second > held[index].second)
            index = i;
    }
    return index;
}

// Each choice below reads candidate i's squared distance as distanceOf(i).
template <typename DistanceOf>
void closest(const std::vector<Individual*>& candidates, DistanceOf distanceOf,
             std::vector<Individual*>& out, float distance)
{
    // Both sides are compared squared, which saves a square root per candidate: an offset of (3,
    // 4) gives 25 and just passes a distance of 5.
    const float limit = distance * distance;
    Individual* kept = nullptr;
    float keptDistance = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float d = distanceOf(i);
        // The test on kept lets the first candidate in range win whatever keptDistance starts
        // with; after that only a strictly nearer one replaces it.
        if (d <= limit && (!kept || d < keptDistance)) {
            kept = candidates[i];
            keptDistance = d;
        }
    }
    if (kept)
        out.push_back(kept);
}

// Fills held with the first count candidates in range, then lets each strictly nearer one take
// over the place of the farthest. With count 2 and distances 5, 3, 4, 1 the places go 5, 3 then 4,
// 3 then 1, 3, so the output need not be sorted nor follow the candidate order.
template <typename DistanceOf>
void closestUnordered(const std::vector<Individual*>& candidates, DistanceOf distanceOf,
                      std::vector<Individual*>& out, int count, float distance,
                      std::vector<Held>& held)
{
    if (count <= 0)
        return;
    const float limit = distance * distance;
    held.clear();
    size_t worst = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float d = distanceOf(i);
        if (d > limit)
            continue;
        if (held.size() < size_t(count)) {
            held.emplace_back(candidates[i], d);
            // worst means something only once the list is full, so it is first computed when the
            // last place is taken.
            if (held.size() == size_t(count))
                worst = farthest(held);
        } else if (d < held[worst].second) {
            held[worst] = Held(candidates[i], d);
            // The place just overwritten may no longer be the farthest, so it is searched again
            // before the next comparison.
            worst = farthest(held);
        }
    }
    for (const Held& h : held)
        out.push_back(h.first);
}

// Keeps held ascending by distance and no longer than count, so its back is the farthest. With
// count 2 and distances 5, 3, 4 it goes 5, then 3, 5, then 3, 4.
template <typename DistanceOf>
void closestOrdered(const std::vector<Individual*>& candidates, DistanceOf distanceOf,
                    std::vector<Individual*>& out, int count, float distance,
                    std::vector<Held>& held)
{
    if (count <= 0)
        return;
    const float limit = distance * distance;
    held.clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float d = distanceOf(i);
        if (d > limit)
            continue;
        if (held.size() == size_t(count)) {
            // An equal distance is turned away as well, which leaves the earlier candidate in its
            // place.
            if (!(d < held.back().second))
                continue;
            held.pop_back();
        }
        auto place = held.begin();
        // Walks past equal distances too, so a later candidate at the same distance lands behind
        // the earlier one.
        while (place != held.end() && !(place->second > d))
            ++place;
        held.insert(place, Held(candidates[i], d));
    }
    for (const Held& h : held)
        out.push_back(h.first);
}

// Reads each candidate's own position.
struct FromPositions
{
    const kelPosition& from;
    const std::vector<Individual*>& candidates;
    float operator()(size_t i) const { return squaredDistanceNearestselection(candidates[i]->getPosition(), from); }
};

// Reads the distances given.
struct Given
{
    // Needs an entry for each candidate index, since the subscript below checks no bounds.
    const std::vector<float>& distances;
    float operator()(size_t i) const { return distances[i]; }
};

} // namespace

void findClosest(const kelPosition& from, const std::vector<Individual*>& candidates,
                 std::vector<Individual*>& out, float distance)
{
    closest(candidates, FromPositions{from, candidates}, out, distance);
}

void findClosestUnordered(const kelPosition& from, const std::vector<Individual*>& candidates,
                          std::vector<Individual*>& out, int count, float distance)
{
    std::vector<Held> held;
    closestUnordered(candidates, FromPositions{from, candidates}, out, count, distance, held);
}

void findClosestOrdered(const kelPosition& from, const std::vector<Individual*>& candidates,
                        std::vector<Individual*>& out, int count, float distance)
{
    std::vector<Held> held;
    closestOrdered(candidates, FromPositions{from, candidates}, out, count, distance, held);
}

void findClosest(const std::vector<Individual*>& candidates,
                 const std::vector<float>& squaredDistances, std::vector<Individual*>& out,
                 float distance)
{
    closest(candidates, Given{squaredDistances}, out, distance);
}

void findClosestUnordered(const std::vector<Individual*>& candidates,
                          const std::vector<float>& squaredDistances,
                          std::vector<Individual*>& out, int count, float distance,
                          std::vector<Held>& held)
{
    closestUnordered(candidates, Given{squaredDistances}, out, count, distance, held);
}

void findClosestOrdered(const std::vector<Individual*>& candidates,
                        const std::vector<float>& squaredDistances,
                        std::vector<Individual*>& out, int count, float distance,
                        std::vector<Held>& held)
{
    closestOrdered(candidates, Given{squaredDistances}, out, count, distance, held);
}

} // namespace NearestSelection

} // namespace Vantor
