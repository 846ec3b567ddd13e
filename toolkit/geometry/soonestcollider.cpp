/*
 * Finds the earliest hit in one pass over the projectiles, keeping the best answer so far directly
 * in the output arguments.
 */
#include "toolkit/geometry/soonestcollider.h"

namespace kelTools {

kelProjectile* findSoonestCollider(const std::vector<kelProjectile*>& projectiles,
                                   const kelPosition& centre, const kelPosition& velocity,
                                   float radius, double timeSpan, double& time,
                                   kelPosition& contact, ObjectCollideType& kind)
{
    kelProjectile* soonest = nullptr;
    time = kSoonestColliderStartTime;
    kind = kNoCollision;
    for (kelProjectile* projectile : projectiles) {
        if (!projectile)
            continue;
        double hitTime = kelProjectile::kNoCollisionTime;
        // Each query works on its own copies, so a miss cannot disturb the best hit; contact stays
        // as the caller set it when nothing collides.
        kelPosition hitPoint = contact;
        const ObjectCollideType hitKind =
            projectile->findCollision(centre, velocity, radius, timeSpan, hitTime, hitPoint);
        // Written as a negated comparison so that a time that is not a number is skipped too.
        if (hitKind == kNoCollision || !(hitTime < time))
            continue;
        soonest = projectile;
        time = hitTime;
        contact = hitPoint;
        kind = hitKind;
    }
    if (!soonest || !(timeSpan > time))
        return nullptr;
    return soonest;
}

} // namespace kelTools
