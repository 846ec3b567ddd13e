/*
 * Follows bodies from their own motion to the choice of what they hit first. The base projectile
 * supplies mass, the movable flag, stepping, prediction and the time to reach a point, but
 * collides with nothing itself. The moving circle, rectangle and line are checked for their kind
 * and start state. Finally the search over a list of walls combines their single collision results
 * into the earliest one within a time span.
 */
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/geometry/soonestcollider.h"

#include "tests/toolkit/geometry/geometry_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Zero and negative masses are refused with false and the old mass stays, which keeps later
// divisions by mass defined.
TEST(KelProjectile, MassSetterKeepsMassPositive)
{
    kelProjectile projectile(2.f, false);
    EXPECT_FALSE(projectile.setMass(0.f));
    EXPECT_FALSE(projectile.setMass(-1.f));
    EXPECT_EQ(projectile.getMass(), 2.f);
    EXPECT_TRUE(projectile.setMass(0.5f));
    EXPECT_EQ(projectile.getMass(), 0.5f);
}

// 256 has an empty low byte, so it reads as not movable although the value is not zero; 3 reads as
// movable. The setter returns true in both cases, so its result says nothing about the flag.
TEST(KelProjectile, MovableFlagIsReadThroughItsLowByte)
{
    kelProjectile projectile(1.f, true);
    EXPECT_TRUE(projectile.isMovable());
    EXPECT_TRUE(projectile.setMovable(256));
    EXPECT_FALSE(projectile.isMovable());
    EXPECT_TRUE(projectile.setMovable(3));
    EXPECT_TRUE(projectile.isMovable());
}

TEST(KelProjectile, StepAndPredictionAgreeUnderUniformAcceleration)
{
    kelProjectile projectile(1.f, kelPosition(2.f, 3.f), false);
    projectile.setVelocity(kelPosition(1.f, 0.f));
    projectile.setAcceleration(kelPosition(0.f, 2.f));
    // Prediction leaves the projectile where it is, so the step below starts from the same state
    // and must land on the same point.
    const kelPosition predicted = projectile.predictPosition(2.0);
    // x moves 1 * 2, y moves 2 * 2^2 / 2.
    EXPECT_EQ(predicted, kelPosition(4.f, 7.f));
    EXPECT_EQ(projectile.getPosition(), kelPosition(2.f, 3.f));

    projectile.step(2.0);
    EXPECT_EQ(projectile.getPosition(), predicted);
    // The y velocity grows by 2 * 2 to 4, and the speed is then sqrt(1 + 16).
    EXPECT_EQ(projectile.getVelocity(), kelPosition(1.f, 4.f));
    EXPECT_DOUBLE_EQ(projectile.getSpeed(), std::sqrt(17.0));

    // Adds acceleration times time to the velocity: 4 + 2 * 0.5 = 5.
    projectile.accelerate(0.5);
    EXPECT_EQ(projectile.getVelocity(), kelPosition(1.f, 5.f));
}

TEST(KelProjectile, BaseShapeTakesPartInNoCollision)
{
    kelProjectile projectile(1.f, kelPosition(5.f, 5.f), false);
    double time = 0.0;
    kelPosition contact(7.f, 7.f);
    // The body heads straight for the projectile's position, so the missing collision comes from
    // the base class and not from the geometry. The time is still overwritten with 1e37.
    EXPECT_EQ(projectile.findCollision(kelPosition(5.f, 0.f), kelPosition(0.f, 1.f), 1.0, 10.0,
                                       time, contact),
              kelTools::kNoCollision);
    EXPECT_EQ(time, 1e37);
    kelPosition velocity(3.f, 4.f);
    projectile.bounceBody(velocity, 1.f);
    EXPECT_EQ(velocity, kelPosition(3.f, 4.f));
    EXPECT_EQ(projectile.getShapeType(), 4);
}

// The arguments are the point, the reach around it, both ends of the path and the path's slope.
// Failed calls answer false, and time is then 1e37.
TEST(KelProjectile, TimeToPointCollisionNeedsUniformMotion)
{
    // Moving along y = 0 towards a point one unit above the path: the circle
    // of radius 2 around it is entered sqrt(3) before the foot (10, 0).
    kelProjectile body(1.f, kelPosition(0.f, 0.f), true);
    body.setVelocity(kelPosition(2.f, 0.f));
    double time = 0.0;
    ASSERT_TRUE(body.timeToPointCollision(kelPosition(10.f, 1.f), 2.f, kelPosition(0.f, 0.f),
                                          kelPosition(20.f, 0.f), 0.0, 0.0, time));
    // Half the chord is sqrt(2 * 2 - 1 * 1) = sqrt(3), so the circle is entered at x of about
    // 8.27, which takes about 4.13 at speed 2.
    EXPECT_NEAR(time, (10.0 - std::sqrt(3.0)) / 2.0, 1e-6);

    // Out of reach of the path.
    EXPECT_FALSE(body.timeToPointCollision(kelPosition(10.f, 5.f), 2.f, kelPosition(0.f, 0.f),
                                           kelPosition(20.f, 0.f), 0.0, 0.0, time));
    EXPECT_EQ(time, 1e37);
    // The path ends before the circle around the point is reached.
    EXPECT_FALSE(body.timeToPointCollision(kelPosition(10.f, 1.f), 2.f, kelPosition(0.f, 0.f),
                                           kelPosition(5.f, 0.f), 0.0, 0.0, time));
    // A path parallel to the y axis has no finite slope.
    EXPECT_FALSE(body.timeToPointCollision(kelPosition(0.f, 10.f), 2.f, kelPosition(0.f, 0.f),
                                           kelPosition(0.f, 20.f), 1.0 / 0.0, 0.0, time));

    // The same path and point gave a time above; any acceleration breaks the uniform motion that
    // the formula assumes, so the answer is now no.
    body.setAcceleration(kelPosition(0.f, 1.f));
    EXPECT_FALSE(body.timeToPointCollision(kelPosition(10.f, 1.f), 2.f, kelPosition(0.f, 0.f),
                                           kelPosition(20.f, 0.f), 0.0, 0.0, time));
    EXPECT_EQ(time, 1e37);
}

TEST(KelMovingShapes, KindsBoundsAndStartState)
{
    const kelRect bounds(0.f, 100.f, 0.f, 50.f, true);
    const kelMovingCircle circle(2.f, 3.f, kelPosition(4.f, 5.f), bounds);
    EXPECT_EQ(circle.getShapeType(), 3);
    // Asked through the base class, the kind must be the same, since code holding a
    // kelSpatialObject relies on it.
    EXPECT_EQ(static_cast<const kelSpatialObject&>(circle).getShapeType(), 3);
    EXPECT_EQ(circle.getCenter(), kelPosition(4.f, 5.f));
    // The projectile position does not follow the centre: it starts at (0, 0) while the centre is
    // (4, 5). A line, by contrast, starts at its midpoint.
    EXPECT_EQ(circle.getPosition(), kelPosition(0.f, 0.f));
    EXPECT_FALSE(circle.isMovable());
    EXPECT_EQ(circle.getBounds().max, kelPosition(100.f, 50.f));

    // The first four numbers are x, x, y, y in any order, and the corners come out sorted.
    const kelMovingRect rect(8.f, 2.f, 9.f, 1.f, 1.f, bounds);
    EXPECT_EQ(rect.getShapeType(), 1);
    EXPECT_EQ(rect.min, kelPosition(2.f, 1.f));
    EXPECT_EQ(rect.max, kelPosition(8.f, 9.f));
    EXPECT_FALSE(rect.isMovable());

    const kelMovingLine line(1.f, kelPosition(0.f, 10.f), kelPosition(10.f, 10.f), true, false,
                             bounds);
    EXPECT_EQ(line.getShapeType(), 2);
    EXPECT_EQ(static_cast<const kelSpatialObject&>(line).getShapeType(), 2);
    EXPECT_EQ(line.getPosition(), kelPosition(5.f, 10.f));
    EXPECT_EQ(line.getPreviousPosition(), kelPosition(5.f, 10.f));
    EXPECT_TRUE(line.isMovable());
}

// The list order is deliberate. The far wall comes first and would be hit after 19, within the
// span, so taking the first hit would fail. The sloped wall crosses the path earlier but does not
// collide. The last wall ties with the near one, and the earlier entry of a tie is kept.
TEST(SoonestCollider, KeepsTheEarliestWallWithinTheTimeSpan)
{
    const kelRect bounds(0.f, 100.f, 0.f, 100.f, true);
    kelMovingLine far(1.f, kelPosition(0.f, 20.f), kelPosition(10.f, 20.f), false, false, bounds);
    kelMovingLine near(1.f, kelPosition(0.f, 10.f), kelPosition(10.f, 10.f), false, false, bounds);
    kelMovingLine sloped(1.f, kelPosition(0.f, 1.f), kelPosition(10.f, 11.f), false, false, bounds);
    kelMovingLine sameAsNear(1.f, kelPosition(0.f, 10.f), kelPosition(10.f, 10.f), false, false,
                             bounds);
    // The list does not own the walls. The result is one of these pointers, so the tests can
    // compare addresses.
    const std::vector<kelProjectile*> walls{&far, &sloped, &near, &sameAsNear};

    double time = 0.0;
    kelPosition contact;
    kelTools::ObjectCollideType kind = kelTools::kNoCollision;
    EXPECT_EQ(kelTools::findSoonestCollider(walls, kelPosition(5.f, 0.f), kelPosition(0.f, 1.f),
                                            1.f, 30.0, time, contact, kind),
              &near);
    EXPECT_DOUBLE_EQ(time, 9.0);
    EXPECT_EQ(contact, kelPosition(5.f, 10.f));
    EXPECT_EQ(kind, kelTools::kSideCollision);

    // Moving away from every wall.
    EXPECT_EQ(kelTools::findSoonestCollider(walls, kelPosition(5.f, 0.f), kelPosition(0.f, -1.f),
                                            1.f, 30.0, time, contact, kind),
              nullptr);
    // Without a collider the search reports 100000, not the 1e37 of a single wall's findCollision.
    // The outputs still held the previous hit, so this also shows that they are reset.
    EXPECT_EQ(time, 100000.0);
    EXPECT_EQ(kind, kelTools::kNoCollision);

    // The walls are out of reach within the time span.
    EXPECT_EQ(kelTools::findSoonestCollider(walls, kelPosition(5.f, 0.f), kelPosition(0.f, 1.f),
                                            1.f, 8.0, time, contact, kind),
              nullptr);
    EXPECT_EQ(time, 100000.0);
    EXPECT_EQ(kind, kelTools::kNoCollision);
}

} // namespace
