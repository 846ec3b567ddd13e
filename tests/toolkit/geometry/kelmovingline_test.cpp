/*
 * Checks a wall that can be hit, pushed, moved and pierced by openings. Collision search reports a
 * kind, a time and a contact point; bouncing then changes the velocities of body and wall, and
 * stepping carries the wall along until its bounds stop it. Axis-parallel walls are the ones that
 * take part, while a sloped wall lets everything pass. The two wall builders share one set of
 * bounds, so expected positions can be read against x 0 to 100 and y 0 to 20.
 */
#include "toolkit/geometry/kelmovingline.h"

#include "tests/toolkit/geometry/geometry_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const kelRect kBounds(0.f, 100.f, 0.f, 20.f, true);

// Spans x 0 to 10 at y = 10 with mass 1. By default it is fixed and solid.
kelMovingLine horizontalWall(bool movable = false, bool passable = false)
{
    return kelMovingLine(1.f, kelPosition(0.f, 10.f), kelPosition(10.f, 10.f), movable, passable,
                         kBounds);
}

kelMovingLine verticalWall(bool movable = false, bool passable = false)
{
    return kelMovingLine(1.f, kelPosition(10.f, 0.f), kelPosition(10.f, 10.f), movable, passable,
                         kBounds);
}

// One row of the collision table. The contact is compared for real collisions alone, so rows
// without one leave it empty.
struct CollisionCase
{
    const char* name;
    bool horizontal;
    kelPosition centre;
    kelPosition velocity;
    double timeSpan;
    kelTools::ObjectCollideType kind;
    // A row may expect no collision and still a finite time: a hit that comes after the span
    // reports its time, 9 with a span of 8.
    double time; // 1e37 for none
    kelPosition contact;
};

TEST(KelMovingLine, FindCollision)
{
    // The body has radius 1, so its edge meets the wall before its centre does: from y = 0 at
    // speed 1 the wall at y = 10 is reached after 9, not 10. From y = 20 at speed 2 it takes (20 -
    // 10 - 1) / 2 = 4.5, by which time x has moved from 5 to 9.5. In the end point row the centre
    // is at (11, 10) after 10, exactly one radius from (10, 10).
    const CollisionCase cases[] = {
        {"side hit", true, {5.f, 0.f}, {0.f, 1.f}, 20.0, kelTools::kSideCollision, 9.0, {5.f, 10.f}},
        {"side hit after the span", true, {5.f, 0.f}, {0.f, 1.f}, 8.0, kelTools::kNoCollision, 9.0, {}},
        {"side hit from above", true, {5.f, 20.f}, {1.f, -2.f}, 20.0, kelTools::kSideCollision, 4.5, {9.5f, 10.f}},
        {"side hit of a vertical wall", false, {0.f, 5.f}, {2.f, 0.f}, 20.0, kelTools::kSideCollision, 4.5, {10.f, 5.f}},
        // The side is missed (x = 11.2 on the wall's line); the second end
        // point is met.
        {"end point", true, {13.f, 0.f}, {-0.2f, 1.f}, 20.0, kelTools::kEndPointCollision, 10.0, {10.f, 10.f}},
        // Passing level with the end of a vertical wall: the end point is
        // met where the body's circle first reaches it.
        {"end point on a level path", false, {5.f, 10.5f}, {1.f, 0.f}, 20.0, kelTools::kEndPointCollision, 5.0 - std::sqrt(0.75), {10.f, 10.f}},
        {"moving away", true, {5.f, 0.f}, {0.f, -1.f}, 20.0, kelTools::kNoCollision, 1e37, {}},
        {"leading edge on the wall", true, {5.f, 9.f}, {0.f, 1.f}, 20.0, kelTools::kNoCollision, 1e37, {}},
        {"at rest", true, {5.f, 0.f}, {0.f, 0.f}, 20.0, kelTools::kNoCollision, 1e37, {}},
        {"passing beside", true, {20.f, 0.f}, {0.f, 1.f}, 20.0, kelTools::kNoCollision, 1e37, {}},
        // Moving parallel to the y axis beside the wall's end: no end-point
        // test is made for such a path.
        {"parallel to y beside the end", true, {10.5f, 0.f}, {0.f, 1.f}, 20.0, kelTools::kNoCollision, 1e37, {}},
    };
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const kelMovingLine wall = c.horizontal ? horizontalWall() : verticalWall();
        // Start values that no row expects, so a result left unwritten shows up as a failure.
        double time = -1.0;
        kelPosition contact(-5.f, -5.f);
        const auto kind = wall.findCollision(c.centre, c.velocity, 1.0, c.timeSpan, time, contact);
        EXPECT_EQ(kind, c.kind);
        // The tolerance grows with the expected time, since a fixed one would be meaningless at
        // 1e37.
        EXPECT_NEAR(time, c.time, c.time * 1e-5);
        if (kind != kelTools::kNoCollision) {
            EXPECT_NEAR(contact.x, c.contact.x, 1e-5);
            EXPECT_NEAR(contact.y, c.contact.y, 1e-5);
        }
    }
}

// The body's path x = 8 crosses this wall at (8, 8), well within the span, yet no collision is
// reported. Being movable makes no difference to the bounce either.
TEST(KelMovingLine, SlopedWallNeverCollidesOrBounces)
{
    kelMovingLine wall(1.f, kelPosition(0.f, 0.f), kelPosition(10.f, 10.f), true, false, kBounds);
    double time = 0.0;
    kelPosition contact;
    EXPECT_EQ(wall.findCollision(kelPosition(8.f, 0.f), kelPosition(0.f, 1.f), 1.0, 100.0, time,
                                 contact),
              kelTools::kNoCollision);
    EXPECT_EQ(time, 1e37);
    kelPosition velocity(3.f, 4.f);
    wall.bounceBody(velocity, 1.f);
    EXPECT_EQ(velocity, kelPosition(3.f, 4.f));
    EXPECT_FALSE(wall.isInOpening(kelPosition(5.f, 5.f), 0.5f, 1.f));
}

// A solid fixed wall turns round the velocity component across it and keeps the one along it. A
// passable wall changes nothing, and even a movable one picks up no velocity.
TEST(KelMovingLine, FixedAndPassableWallsBounce)
{
    struct Case { const char* name; kelMovingLine wall; kelPosition expected; };
    const Case cases[] = {
        {"horizontal", horizontalWall(), {3.f, -4.f}},
        {"vertical", verticalWall(), {-3.f, 4.f}},
        {"passable", horizontalWall(false, true), {3.f, 4.f}},
        {"passable movable", horizontalWall(true, true), {3.f, 4.f}},
    };
    // Taken by value because bounceBody can change the wall, while the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        kelPosition velocity(3.f, 4.f);
        c.wall.bounceBody(velocity, 1.f);
        EXPECT_EQ(velocity, c.expected);
        EXPECT_EQ(c.wall.getVelocity(), kelPosition(0.f, 0.f));
    }
}

TEST(KelMovingLine, MovableWallExchangesMomentumElastically)
{
    // With equal masses the components across the wall are swapped: the body's 2 goes to the wall
    // and the wall's 0 to the body. The x component runs along the wall and stays.
    kelMovingLine wall = horizontalWall(true);
    kelPosition velocity(1.f, 2.f);
    wall.bounceBody(velocity, 1.f);
    EXPECT_EQ(wall.getVelocity(), kelPosition(0.f, 2.f));
    EXPECT_EQ(velocity, kelPosition(1.f, 0.f));

    // Unequal masses, other axis: a wall of mass 3 at rest and a body of
    // mass 1 at 4 leave with 2 and -2.
    kelMovingLine heavy(3.f, kelPosition(10.f, 0.f), kelPosition(10.f, 10.f), false, false, kBounds);
    kelProjectile body(1.f, kelPosition(0.f, 5.f), true);
    body.setVelocity(kelPosition(4.f, 1.f));
    heavy.collideWith(body);
    EXPECT_EQ(heavy.getVelocity(), kelPosition(2.f, 0.f));
    EXPECT_EQ(body.getVelocity(), kelPosition(-2.f, 1.f));

    kelMovingLine passable = horizontalWall(true, true);
    body.setVelocity(kelPosition(0.f, 4.f));
    passable.collideWith(body);
    EXPECT_EQ(body.getVelocity(), kelPosition(0.f, 4.f));
}

TEST(KelMovingLine, StaysWithinItsBounds)
{
    kelMovingLine wall = horizontalWall(true);
    // The target is for the wall's midpoint; both ends shift by the same amount, here 5 upwards.
    EXPECT_TRUE(wall.moveWithinBounds(kelPosition(5.f, 15.f)));
    EXPECT_EQ(wall.getFirst(), kelPosition(0.f, 15.f));
    EXPECT_EQ(wall.getSecond(), kelPosition(10.f, 15.f));
    EXPECT_EQ(wall.getPosition(), kelPosition(5.f, 15.f));

    // False reports that the target was cut back. The wall still moves, as far as the bound at y =
    // 20.
    EXPECT_FALSE(wall.moveWithinBounds(kelPosition(5.f, 25.f)));
    EXPECT_EQ(wall.getFirst().y, 20.f);
    EXPECT_EQ(wall.getSecond().y, 20.f);
    EXPECT_EQ(wall.getPosition(), kelPosition(5.f, 20.f));

    kelMovingLine upright = verticalWall(true);
    EXPECT_FALSE(upright.moveWithinBounds(kelPosition(-3.f, 5.f)));
    EXPECT_EQ(upright.getFirst(), kelPosition(0.f, 0.f));
    EXPECT_EQ(upright.getSecond(), kelPosition(0.f, 10.f));
}

TEST(KelMovingLine, StepMovesTheWallAndStopsItAtItsBounds)
{
    kelMovingLine wall = horizontalWall(true);
    wall.setVelocity(kelPosition(0.f, 4.f));
    // A horizontal wall is timed along y: (18 - 10) / 4 = 2.
    EXPECT_FLOAT_EQ(wall.timeToReach(18.0), 2.f);
    wall.step(1.0);
    EXPECT_EQ(wall.getPreviousPosition(), kelPosition(5.f, 10.f));
    EXPECT_EQ(wall.getPosition(), kelPosition(5.f, 14.f));
    EXPECT_EQ(wall.getFirst().y, 14.f);
    EXPECT_EQ(wall.getVelocity(), kelPosition(0.f, 4.f));

    wall.step(2.0); // would reach 22, beyond bounds.max.y
    EXPECT_EQ(wall.getPosition(), kelPosition(5.f, 20.f));
    EXPECT_EQ(wall.getSecond().y, 20.f);
    EXPECT_EQ(wall.getVelocity(), kelPosition(0.f, 0.f));
    // The wall now stands still, so it reaches no other place and the "never" value comes back.
    EXPECT_EQ(wall.timeToReach(30.0), 1e37f);
}

// The second and third arguments of isInOpening are the open share and the width of one opening.
TEST(KelMovingLine, Openings)
{
    // Length 10, 40 % open in openings of width 1: four openings with gaps
    // of 1.5, starting after half a gap.
    const kelMovingLine wall(1.f, kelPosition(10.f, 0.f), kelPosition(0.f, 0.f), false, false,
                             kBounds);
    struct Case { float at; bool open; };
    // Openings repeat every 2.5: 0.75 to 1.75, 3.25 to 4.25, 5.75 to 6.75 and 8.25 to 9.25, with
    // borders counted as open. A further one would start at 10.75, but that lies past the wall's
    // end.
    const Case cases[] = {
        {0.5f, false}, {0.75f, true}, {1.25f, true}, {1.75f, true}, {2.f, false},
        {3.25f, true}, {4.3f, false}, {9.25f, true}, {9.5f, false}, {10.f, false},
        {10.75f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(wall.isInOpening(kelPosition(c.at, 0.f), 0.4f, 1.f), c.open);
    }
    // Fewer than one opening's worth open: no opening at all.
    EXPECT_FALSE(wall.isInOpening(kelPosition(5.f, 0.f), 0.05f, 1.f));
    EXPECT_FALSE(wall.isInOpening(kelPosition(5.f, 0.f), 0.4f, 0.f));

    const kelMovingLine upright(1.f, kelPosition(0.f, 0.f), kelPosition(0.f, 10.f), false, false,
                                kBounds);
    // On a vertical wall the same pattern runs along y: 1 falls into the first opening, 2 into the
    // gap behind it.
    EXPECT_TRUE(upright.isInOpening(kelPosition(0.f, 1.f), 0.4f, 1.f));
    EXPECT_FALSE(upright.isInOpening(kelPosition(0.f, 2.f), 0.4f, 1.f));
}

} // namespace
