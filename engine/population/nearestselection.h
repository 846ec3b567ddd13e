// The choices of the nearest individuals among candidates that the closest
// searches make once their ring walk has gathered candidates. Distances are
// squared straight-line distances in the plane; a candidate exactly at the
// maximum distance counts as within it. Ties keep the earlier candidate.
#pragma once

#include "toolkit/geometry/kelposition.h"

#include <utility>
#include <vector>

namespace Vantor {

class Individual;

namespace NearestSelection {

// Appends the nearest candidate within distance (the first on ties), or
// nothing when none is within it.
void findClosest(const kelPosition& from, const std::vector<Individual*>& candidates,
                 std::vector<Individual*>& out, float distance);
// Appends up to count candidates within distance, nearer ones displacing
// the farthest held; in the order of the places they hold.
void findClosestUnordered(const kelPosition& from, const std::vector<Individual*>& candidates,
                          std::vector<Individual*>& out, int count, float distance);
// The same choice, appended nearest first.
void findClosestOrdered(const kelPosition& from, const std::vector<Individual*>& candidates,
                        std::vector<Individual*>& out, int count, float distance);

// A candidate held while choosing, with its squared distance.
using Held = std::pair<Individual*, float>;

// The same choices when each candidate's squared distance is known already
// (squaredDistances[i] that of candidates[i]), so that no candidate is read.
// held is the caller's room for the candidates being held, kept between
// searches so that choosing allocates nothing once it has grown.
void findClosest(const std::vector<Individual*>& candidates,
                 const std::vector<float>& squaredDistances, std::vector<Individual*>& out,
                 float distance);
void findClosestUnordered(const std::vector<Individual*>& candidates,
                          const std::vector<float>& squaredDistances,
                          std::vector<Individual*>& out, int count, float distance,
                          std::vector<Held>& held);
void findClosestOrdered(const std::vector<Individual*>& candidates,
                        const std::vector<float>& squaredDistances,
                        std::vector<Individual*>& out, int count, float distance,
                        std::vector<Held>& held);

} // namespace NearestSelection

} // namespace Vantor
