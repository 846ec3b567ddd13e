/*
 * Answers geometric questions about the objects of an environment at a site, and picks out the
 * individuals that stand inside them. The objects are fetched from the site, each one's shape is
 * tested by its type, and the point tests build up from one object to a list of objects to a list
 * of individuals. Nothing is stored between calls, and missing input gives an empty, false, null
 * or zero answer.
 */
#include "engine/parameters/statobjects.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/environment/quantspatialobject.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/geometry/kelspatialobject.h"

namespace Vantor {

namespace StatObjects {

std::vector<SpatialObject*> objectsOf(SimulationSite* site, Environment* environment)
{
    if (!site || !environment)
        return {};
    return site->getEnvSpatialObjects(environment);
}

bool isInside(SpatialObject* object, const kelPosition& point)
{
    kelProjectile* shape = object ? object->getShape() : nullptr;
    if (!shape)
        return false;
    switch (shape->getShapeType()) {
    case kelSpatialObject::kRect:
        // The cast is checked although the type already says rectangle, so a shape of another
        // class counts as containing nothing.
        if (auto* rect = dynamic_cast<kelMovingRect*>(shape))
            return rect->min.x <= point.x && point.x <= rect->max.x && rect->min.y <= point.y &&
                   point.y <= rect->max.y;
        return false;
    case kelSpatialObject::kCircle:
        if (auto* circle = dynamic_cast<kelMovingCircle*>(shape)) {
            const float dx = point.x - circle->getCenter().x;
            const float dy = point.y - circle->getCenter().y;
            // Comparing squares avoids a square root. With centre (0,0) and radius 5, the point
            // (3,4) gives 9 + 16 = 25 <= 25 and is inside.
            return dx * dx + dy * dy <= circle->getRadius() * circle->getRadius();
        }
        return false;
    default:
        return false;
    }
}

bool isInsideAny(const std::vector<SpatialObject*>& objects, const kelPosition& point)
{
    // Stops at the first hit, so an individual where two objects overlap is still kept once by
    // keepInside.
    for (SpatialObject* object : objects) {
        if (isInside(object, point))
            return true;
    }
    return false;
}

float areaOf(SpatialObject* object)
{
    kelProjectile* shape = object ? object->getShape() : nullptr;
    if (!shape)
        return 0.0f;
    if (shape->getShapeType() == kelSpatialObject::kRect) {
        // A rectangle from (2,1) to (5,3) gives (3 - 1) * (5 - 2) = 6.
        if (auto* rect = dynamic_cast<kelMovingRect*>(shape))
            return (rect->max.y - rect->min.y) * (rect->max.x - rect->min.x);
    }
    if (shape->getShapeType() == kelSpatialObject::kCircle) {
        if (auto* circle = dynamic_cast<kelMovingCircle*>(shape)) {
            const double radius = circle->getRadius();
            return float(radius * 3.1415926538 * radius);
        }
    }
    return 0.0f;
}

// The individuals must not be null, and out must be another list than in, since appending to the
// list being walked would lengthen the walk.
void keepInside(const std::list<Individual*>& in, const std::vector<SpatialObject*>& objects,
                std::list<Individual*>& out)
{
    for (Individual* individual : in) {
        if (isInsideAny(objects, individual->getPosition()))
            out.push_back(individual);
    }
}

void keepInside(const std::list<Individual*>& in, SimulationSite* site, Environment* environment,
                std::list<Individual*>& out)
{
    // Clearing comes before in is read, so passing the same list for both would lose its
    // individuals.
    out.clear();
    keepInside(in, objectsOf(site, environment), out);
}

SpatialObject* objectWithId(SimulationSite* site, Environment* environment, const kelString& id)
{
    return site && environment ? site->getEnvSpatialObject(environment, id) : nullptr;
}

bool positionOf(SpatialObject* object, kelPosition& at)
{
    kelProjectile* shape = object ? object->getShape() : nullptr;
    if (!shape)
        return false;
    // Written just on success; when there is no shape the caller's position keeps its old content.
    at = shape->getPosition();
    return true;
}

float valueOf(SpatialObject* object)
{
    // dynamic_cast of a null pointer gives null, so a null object also ends up as 0.
    auto* quantitative = dynamic_cast<QuantSpatialObject*>(object);
    return quantitative ? quantitative->getValue() : 0.0f;
}

bool isObjectEnvironment(Environment* environment)
{
    return environment && environment->getLayerType() == LAYER_OBJECT;
}

bool isQuantitative(Environment* environment)
{
    return environment && environment->getEnvVariableType() == VARIABLE_QUANTITATIVE;
}

} // namespace StatObjects

} // namespace Vantor
