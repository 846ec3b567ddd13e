/*
 * Narrows a population count to the individuals on one side of a chosen object, by comparing
 * positions on a single axis after the common filter has run.
 */
#include "engine/parameters/popsizespatialstat.h"

#include "engine/core/individual.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/parameters/stringparameter.h"

namespace Vantor {

PopSizeSpatialStat::PopSizeSpatialStat(VisibleModel* model) : PopSizeStat(model)
{
    mSide = ObjectSideParameters::declare(*this);
}

void PopSizeSpatialStat::filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out)
{
    std::list<Individual*> passing;
    ModelStat::filterIndividuals(in, passing);
    // Cleared before the early return, so a missing object leaves no individuals and the count is
    // 0.
    out.clear();
    SpatialObject* object = StatObjects::objectWithId(
        chosenSimulationSite(), mSide.environment->getEnvironment(), mSide.objectId->getString());
    kelPosition at;
    if (!StatObjects::positionOf(object, at))
        return;
    const kelString side = mSide.relativePosition->getString();
    for (Individual* individual : passing) {
        const kelPosition p = individual->getPosition();
        // Up means larger y. With the object at x 5, an individual at x 5 is neither right nor
        // left; a side text matching none of the four selects nobody.
        if ((side.equals("right", false) && p.x > at.x) || (side.equals("left", false) && p.x < at.x) ||
            (side.equals("up", false) && p.y > at.y) || (side.equals("down", false) && p.y < at.y))
            out.push_back(individual);
    }
}

} // namespace Vantor
