#include "engine/parameters/popsizespatialstat.h"

#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/stringparameter.h"
#include "toolkit/geometry/kelprojectile.h"

namespace Vantor {

PopSizeSpatialStat::PopSizeSpatialStat(VisibleModel* model) : PopSizeStat(model)
{
    mEnvironment = addEnvironmentParameter(kEnvironment);
    mObjectId = addStringParameter(kObjectId, false, nullptr, kelString());
    const kelStringVector sides{"right", "left", "up", "down"};
    mRelativePosition = addStringParameter(kRelativePosition, true, &sides, "right");
}

void PopSizeSpatialStat::filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out)
{
    std::list<Individual*> passing;
    ModelStat::filterIndividuals(in, passing);
    out.clear();
    SimulationSite* site = chosenSimulationSite();
    Environment* environment = mEnvironment->getEnvironment();
    SpatialObject* object =
        site && environment ? site->getEnvSpatialObject(environment, mObjectId->getString()) : nullptr;
    kelProjectile* shape = object ? object->getShape() : nullptr;
    if (!shape)
        return;
    const kelPosition at = shape->getPosition();
    const kelString side = mRelativePosition->getString();
    for (Individual* individual : passing) {
        const kelPosition p = individual->getPosition();
        if ((side.equals("right", false) && p.x > at.x) || (side.equals("left", false) && p.x < at.x) ||
            (side.equals("up", false) && p.y > at.y) || (side.equals("down", false) && p.y < at.y))
            out.push_back(individual);
    }
}

} // namespace Vantor
