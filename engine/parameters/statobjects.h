// StatObjects: what the statistics that look at the objects of an object
// environment share: the objects of the environment at a site, whether a
// point lies inside one (rectangles and circles, bounds included; lines and
// points contain nothing) and the area they cover.
//
// A missing site, environment or object layer gives no objects, so the
// statistics answer with an empty or zero result instead of failing.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <list>
#include <vector>

namespace Vantor {

class Environment;
class Individual;
class SimulationSite;
class SpatialObject;

namespace StatObjects {

std::vector<SpatialObject*> objectsOf(SimulationSite* site, Environment* environment);
bool isInside(SpatialObject* object, const kelPosition& point);
bool isInsideAny(const std::vector<SpatialObject*>& objects, const kelPosition& point);
// Rectangles by their sides, circles as radius * 3.1415926538 * radius in
// double precision rounded to float; lines and points add nothing.
float areaOf(SpatialObject* object);
// Appends to out, in order, the individuals of in that are inside at least
// one of the objects.
void keepInside(const std::list<Individual*>& in, const std::vector<SpatialObject*>& objects,
                std::list<Individual*>& out);
// out becomes the individuals of in inside the environment's objects at the
// site; nobody without a site or environment.
void keepInside(const std::list<Individual*>& in, SimulationSite* site, Environment* environment,
                std::list<Individual*>& out);
// The object of that id, or null (also without a site or environment).
SpatialObject* objectWithId(SimulationSite* site, Environment* environment, const kelString& id);
// The current position of the object's shape; false without one.
bool positionOf(SpatialObject* object, kelPosition& at);
// The number of an object of a quantitative layer; 0 for any other object.
float valueOf(SpatialObject* object);
// Set and kept in an object layer, or set and quantitative.
bool isObjectEnvironment(Environment* environment);
bool isQuantitative(Environment* environment);

} // namespace StatObjects

} // namespace Vantor
