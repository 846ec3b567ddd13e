// Checks and geometry the model functions and rules share.
#pragma once

#include "engine/core/trait.h"
#include "engine/parameters/speciestraitparameter.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

class kelFunction;
class kelMovingCircle;
class kelValue;
class kelValueOwner;

namespace Vantor {

class Environment;
class Individual;
class IndividualImp;
class ModelSite;
class ObjectEnvLayer;
class SimulationSite;
class SimulationSiteImp;
class SpatialObject;

// The run-time site behind a model site, looked up again only when the model
// site's simulation site is another object than last time.
class RuntimeSite
{
public:
    SimulationSiteImp* of(ModelSite* site);

private:
    SimulationSite* mSeen = nullptr;
    SimulationSiteImp* mImp = nullptr;
};

// The cleanable model functions a rule owns, marked stale again before each
// evaluation of the rule so that they are read afresh; the list is found
// again only when the owner's values change.
class CleanableOwnedFunctions
{
public:
    void markDirty(const kelValueOwner& owner);

private:
    std::vector<kelFunction*> mFunctions;
    size_t mSeen = size_t(-1);
};

namespace FunctionHelpers {

// The individuals a rule acts on come from run-time sites, which hold only
// the engine's own kind.
IndividualImp* implementation(Individual* individual);
// The site's object layer of the environment; null when the environment is
// missing, keeps a grid, or the site holds no layer of it.
ObjectEnvLayer* objectLayerOf(SimulationSiteImp* site, Environment* environment);

// The trait of the pair when the individual is of the pair's species and the
// trait is of the kind; otherwise null.
Trait* traitFor(Individual* individual, const SpeciesTraitPair& pair, VariableType kind);
// A rectangle contains the point when left <= x <= right and top <= y <=
// bottom, a circle when the squared distance to its centre is at most its
// squared radius; other shapes contain nothing.
bool contains(SpatialObject* object, const kelPosition& point);
// The centre of a circle or of a rectangle; false, centre unchanged, for
// other shapes.
bool centreOf(SpatialObject* object, kelPosition& centre);
// The object's shape when it is a circle; otherwise null.
kelMovingCircle* circleOf(SpatialObject* object);
// An object id as the text an id is written in: the number rounded half
// away from zero, as a whole number (no exponent, so large ids still match).
kelString idText(float number);
// Makes a "double vector" role's value an empty list of fractions: empty by
// default, each number kept in [0, 1].
void makeFractionList(kelValue* value);

} // namespace FunctionHelpers

} // namespace Vantor
