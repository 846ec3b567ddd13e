/*
 * Finds the object layer that belongs to the rule's own environment on the given site and has that
 * layer remove the objects it lists, passing the rule's model along; a null site or a missing
 * layer ends the run unchanged.
 */
#include "engine/environment/clearobjectsenvrule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"

namespace Vantor {

ClearObjectsEnvRule::ClearObjectsEnvRule(kelString name, kelString nickname, VisibleModel* model,
                                         Environment* environment)
    : TimedEnvironmentRule(std::move(name), std::move(nickname), model, environment)
{
    declareTimestep();
}

void ClearObjectsEnvRule::doRule(SimulationSiteImp* site)
{
    ObjectEnvLayer* layer = site ? site->getObjectLayer(getEnvironment()) : nullptr;
    if (!layer)
        return;
    for (SpatialObject* object : layer->getSpatialObjects())
        layer->removeSpatialObject(object, true, getModel());
}

} // namespace Vantor
