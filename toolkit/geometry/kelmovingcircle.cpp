/*
 * Sets up an immovable projectile and a circle, and stores the bounds unchanged.
 */
#include "toolkit/geometry/kelmovingcircle.h"

kelMovingCircle::kelMovingCircle(float radius, float mass, const kelPosition& centre,
                                 const kelRect& bounds)
    : kelProjectile(mass, false), kelCircle(radius, centre), mBounds(bounds)
{
}
