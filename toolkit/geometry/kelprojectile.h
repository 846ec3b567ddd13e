// kelProjectile: the point-mass state of a shape that can move and be hit.
//
// A mix-in: the moving shapes combine it with a static shape (circle,
// rectangle, wall), and the object layers of environments own those shapes.
// The state is position, velocity, acceleration and mass; coordinates are
// floats, times doubles. The mass setter keeps the mass > 0; the constructors
// take the mass as given.
//
// The base class takes part in no collision (findCollision reports none,
// bounceBody and collideWith do nothing); kelMovingLine is the one shape that
// bodies collide with. "No collision" always comes with the time 1e37.
//
// Used only from the model's stepping thread; nothing here is locked.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelspatialobject.h"

namespace kelTools {
// What a moving circular body meets of a wall.
enum ObjectCollideType : int { kNoCollision = 0, kSideCollision = 1, kEndPointCollision = 2 };
} // namespace kelTools

class kelProjectile
{
public:
    // The time that stands for "never".
    static constexpr double kNoCollisionTime = 1e37;

    kelProjectile(float mass, bool movable);
    kelProjectile(float mass, const kelPosition& position, bool movable);
    virtual ~kelProjectile() = default;

    // Shapes built on the projectile report their own kind.
    virtual int getShapeType() const { return kelSpatialObject::kOtherShape; }

    virtual bool setPosition(const kelPosition& position);
    virtual bool setVelocity(const kelPosition& velocity);
    virtual bool setAcceleration(const kelPosition& acceleration);
    virtual kelPosition getPosition() const { return mPosition; }
    virtual float getAngle() const { return 0.f; }
    virtual kelPosition getVelocity() const { return mVelocity; }
    virtual kelPosition getAcceleration() const { return mAcceleration; }
    virtual float getMass() const { return mMass; }
    // False, mass unchanged, unless the mass is > 0.
    virtual bool setMass(float mass);
    // Always true. The flag is kept as an int and read through its low byte.
    virtual bool setMovable(int movable);
    virtual bool isMovable() const { return (mMovable & 0xFF) != 0; }

    // velocity += acceleration * dt
    virtual void accelerate(double dt);
    // Lets a body of the given mass bounce off this shape; the body's velocity
    // is changed in place.
    virtual void bounceBody(kelPosition& bodyVelocity, float bodyMass);
    // Exchanges momentum with another projectile; both velocities may change.
    virtual void collideWith(kelProjectile& other);
    // One step of uniform acceleration (velocity and position, trapezoid rule).
    virtual void step(double dt);
    // Time until this projectile, moving without acceleration along the
    // straight path start..end (slope and intercept of that path's line),
    // comes within radius of point. False, with the time 1e37, when it never
    // does, when it accelerates, and when the path's slope is not finite.
    virtual bool timeToPointCollision(const kelPosition& point, float radius,
                                      const kelPosition& start, const kelPosition& end,
                                      double slope, double intercept, double& time) const;
    // When a circular body at centre, moving with velocity, first touches this
    // shape within timeSpan, and where.
    virtual kelTools::ObjectCollideType findCollision(const kelPosition& centre,
                                                      const kelPosition& velocity, double radius,
                                                      double timeSpan, double& time,
                                                      kelPosition& contact) const;

    double getSpeed() const;
    // The position after dt under the current velocity and acceleration; the
    // state is not changed.
    kelPosition predictPosition(double dt) const;

protected:
    kelPosition mPosition{0.f, 0.f};
    kelPosition mVelocity{0.f, 0.f};
    kelPosition mAcceleration{0.f, 0.f};
    float mMass;
    int mMovable;
};
