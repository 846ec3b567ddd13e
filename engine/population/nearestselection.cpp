#include "engine/population/nearestselection.h"

#include "engine/core/individual.h"

#include <utility>

namespace Vantor {

namespace NearestSelection {

namespace {

using Held = std::pair<Individual*, float>;

float squaredDistance(const kelPosition& a, const kelPosition& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The earliest place among the farthest held.
size_t farthest(const std::vector<Held>& held)
{
    size_t index = 0;
    for (size_t i = 1; i < held.size(); ++i) {
        if (held[i].second > held[index].second)
            index = i;
    }
    return index;
}

} // namespace

void findClosest(const kelPosition& from, const std::vector<Individual*>& candidates,
                 std::vector<Individual*>& out, float distance)
{
    const float limit = distance * distance;
    Individual* kept = nullptr;
    float keptDistance = 0.0f;
    for (Individual* candidate : candidates) {
        const float d = squaredDistance(candidate->getPosition(), from);
        if (d <= limit && (!kept || d < keptDistance)) {
            kept = candidate;
            keptDistance = d;
        }
    }
    if (kept)
        out.push_back(kept);
}

void findClosestUnordered(const kelPosition& from, const std::vector<Individual*>& candidates,
                          std::vector<Individual*>& out, int count, float distance)
{
    if (count <= 0)
        return;
    const float limit = distance * distance;
    std::vector<Held> held;
    size_t worst = 0;
    for (Individual* candidate : candidates) {
        const float d = squaredDistance(candidate->getPosition(), from);
        if (d > limit)
            continue;
        if (held.size() < size_t(count)) {
            held.emplace_back(candidate, d);
            if (held.size() == size_t(count))
                worst = farthest(held);
        } else if (d < held[worst].second) {
            held[worst] = Held(candidate, d);
            worst = farthest(held);
        }
    }
    for (const Held& h : held)
        out.push_back(h.first);
}

void findClosestOrdered(const kelPosition& from, const std::vector<Individual*>& candidates,
                        std::vector<Individual*>& out, int count, float distance)
{
    if (count <= 0)
        return;
    const float limit = distance * distance;
    std::vector<Held> held;
    for (Individual* candidate : candidates) {
        const float d = squaredDistance(candidate->getPosition(), from);
        if (d > limit)
            continue;
        if (held.size() == size_t(count)) {
            if (!(d < held.back().second))
                continue;
            held.pop_back();
        }
        auto place = held.begin();
        while (place != held.end() && !(place->second > d))
            ++place;
        held.insert(place, Held(candidate, d));
    }
    for (const Held& h : held)
        out.push_back(h.first);
}

} // namespace NearestSelection

} // namespace Vantor
