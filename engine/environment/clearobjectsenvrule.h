// ClearObjectsEnvRule ("Clear Objects"): empties the object layer of its
// environment on a site, removing each object in id order with a
// "SpatialObjectDeleted" broadcast. On a site without an object layer for
// the environment it does nothing.
#pragma once

#include "engine/environment/environmentrule.h"

namespace Vantor {

class ClearObjectsEnvRule : public TimedEnvironmentRule
{
public:
    ClearObjectsEnvRule(kelString name, kelString nickname, VisibleModel* model,
                        Environment* environment);
    void doRule(SimulationSiteImp* site) override;
};

} // namespace Vantor
