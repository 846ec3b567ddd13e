/*
 * Gives rules null-tolerant lookups from model objects to run-time sites, traits, layers and
 * shapes, so that a caller can test one result instead of each step. Most functions here are
 * stateless; the two classes keep small caches that refresh when what they watch changes.
 */
#include "engine/functions/functionhelpers.h"

#include "engine/core/individual.h"
#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/individualimp.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/environment/spatialobject.h"
#include "engine/population/individualsearch.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/maths/functions/kelfunction.h"

#include <cmath>

namespace Vantor {

// A null site is treated as having a null simulation site, so it clears the cached result and
// gives null. Comparing pointers avoids repeating the conversion for each individual evaluated on
// one site.
SimulationSiteImp* RuntimeSite::of(ModelSite* site)
{
    SimulationSite* runtime = site ? site->getSimulationSite() : nullptr;
    if (runtime != mSeen) {
        mSeen = runtime;
        mImp = IndividualSearch::implementationOf(runtime);
    }
    return mImp;
}

namespace FunctionHelpers {

// A wrong species and a wrong kind both give null, so a caller that must tell them apart can ask
// again with the trait's own type.
Trait* traitFor(Individual* individual, const SpeciesTraitPair& pair, VariableType kind)
{
    if (!individual || !pair.first || !pair.second || individual->getSpecies() != pair.first)
        return nullptr;
    return pair.second->getTraitType() == kind ? pair.second : nullptr;
}

bool contains(SpatialObject* object, const kelPosition& point)
{
    return StatObjects::isInside(object, point);
}

IndividualImp* implementation(Individual* individual)
{
    return individual ? individual->asIndividualImp() : nullptr;
}

ObjectEnvLayer* objectLayerOf(SimulationSiteImp* site, Environment* environment)
{
    if (!site || !environment || environment->getLayerType() != LAYER_OBJECT)
        return nullptr;
    return site->getObjectLayer(environment);
}

// Callers may rely on the centre staying as it was on failure, so it is assigned only once the
// shape kind is known.
bool centreOf(SpatialObject* object, kelPosition& centre)
{
    kelProjectile* shape = object ? object->getShape() : nullptr;
    if (!shape)
        return false;
    // The layers make circles and rectangles of these two kinds only.
    switch (shape->getShapeType()) {
    case kelSpatialObject::kCircle:
        centre = static_cast<kelMovingCircle*>(shape)->getCenter();
        return true;
    case kelSpatialObject::kRect:
        centre = static_cast<kelMovingRect*>(shape)->getCenter();
        return true;
    default:
        return false;
    }
}

kelMovingCircle* circleOf(SpatialObject* object)
{
    kelProjectile* shape = object ? object->getShape() : nullptr;
    return shape && shape->getShapeType() == kelSpatialObject::kCircle
               ? static_cast<kelMovingCircle*>(shape)
               : nullptr;
}

kelString idText(float number)
{
    // Going through an integer keeps all digits: 12345678 stays "12345678" instead of becoming a
    // shortened exponent form.
    return kelString::fromByteArray(QByteArray::number(qlonglong(std::llround(double(number)))));
}

void makeFractionList(kelValue* value)
{
    auto* list = dynamic_cast<DoubleVectorParameter*>(value);
    if (!list)
        return;
    list->setDefaultValues({});
    // Setting the default alone need not change the present value, so the reset makes the list
    // empty now.
    list->resetToDefault();
    list->setRange(true, 0.0, 1.0);
}

} // namespace FunctionHelpers

void CleanableOwnedFunctions::markDirty(const kelValueOwner& owner)
{
    const std::vector<kelValue*>& values = owner.getValues();
    // The number of values triggers a new scan; the starting size_t(-1) matches no real count, so
    // the first call scans.
    if (values.size() != mSeen) {
        mSeen = values.size();
        mFunctions.clear();
        for (kelValue* value : values) {
            // Functions the owner merely refers to are left out, so their state is not disturbed
            // from here.
            if (owner.ownsValue(value) && value->acceptsLinkType("model function")) {
                if (auto* function = dynamic_cast<kelFunction*>(value))
                    mFunctions.push_back(function);
            }
        }
    }
    for (kelFunction* function : mFunctions) {
        if (function->isCleanable())
            function->setDirty(true);
    }
}

} // namespace Vantor
