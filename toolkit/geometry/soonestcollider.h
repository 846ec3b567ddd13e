// findSoonestCollider: which of a set of projectiles a moving circular body
// meets first. Object layers hand it their projectiles; the movement rules of
// individuals then let the one found bounce the body.
//
// The projectiles stay with their owner; only a pointer to one is returned.
#pragma once

#include "toolkit/geometry/kelprojectile.h"

#include <vector>

namespace kelTools {

// The time a search starts from, and reports when nothing collided.
constexpr double kSoonestColliderStartTime = 100000.0;

// Asks every projectile for findCollision and keeps the one with the smallest
// time (the first of equal ones; those reporting no collision are skipped).
// time, contact and kind receive that projectile's answer (time 100000 and
// kind 0 when none collided). The result is that projectile, or null when
// none collided or timeSpan is not greater than its time.
kelProjectile* findSoonestCollider(const std::vector<kelProjectile*>& projectiles,
                                   const kelPosition& centre, const kelPosition& velocity,
                                   float radius, double timeSpan, double& time,
                                   kelPosition& contact, ObjectCollideType& kind);

} // namespace kelTools
