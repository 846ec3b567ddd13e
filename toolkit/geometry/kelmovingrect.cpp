/*
 * Sets up an immovable projectile and an ordered rectangle, and stores the bounds unchanged.
 */
#include "toolkit/geometry/kelmovingrect.h"

kelMovingRect::kelMovingRect(float minX, float maxX, float minY, float maxY, float mass,
                             const kelRect& bounds)
    : kelProjectile(mass, false), kelRect(minX, maxX, minY, maxY, true), mBounds(bounds)
{
}
